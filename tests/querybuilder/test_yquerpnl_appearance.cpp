/*
 * Tests a query panel's appearance settings and the title-string tables. The appearance tests
 * cover several things: the defaults at construction, and that setters call the refresh callback
 * only on a real change or at the end of an update bracket. They also cover which properties
 * AssignTo carries over, and how the two-valued Style and a legacy string reader map onto
 * LogOpStyle. The title tests pin the 58-line default table, name lookup and the positional legacy
 * readers. They also check that each loading route keeps every default key. The helpers in the
 * anonymous namespace build lists, pull out names and diff a list against the default table.
 */
#include "platform/strutils.h"
#include "querybuilder/titledit_merge.h"
#include "querybuilder/yquerpnl.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zv;

namespace {

// An appearance whose panel refreshes are counted.
struct TCounted {
    TQPAppearance Appearance;
    int Refreshes = 0;
    TCounted() {
        // The lambda holds this, so every refresh the appearance asks for bumps the counter of the
        // object that was constructed.
        Appearance.SetOnRefreshPanel([this] { ++Refreshes; });
    }
};

// Builds a list from UTF-8 literals so test inputs and expectations stay one line each.
QStringList Lines(std::initializer_list<const char *> Items) {
    QStringList Result;
    for (const char *Item : Items)
        Result << QString::fromUtf8(Item);
    return Result;
}

// The names of the title lines, in order.
QStringList Names(const QStringList &Titles) {
    QStringList Result;
    // Lines without '=', such as section headers and the blank spacer, are skipped, so only
    // name=text entries yield a name.
    for (const QString &Line : Titles)
        if (Line.contains(u'='))
            Result << LineName(Line);
    return Result;
}

// The lines of Titles that differ from the default table, line by line.
QStringList Changed(const QStringList &Titles) {
    QStringList Result;
    // QList::value returns an empty string past the end of the default table, so any non-empty
    // extra line counts as changed.
    for (qsizetype i = 0; i < Titles.size(); ++i)
        if (Titles[i] != DefTitlesArray().value(i))
            Result << Titles[i];
    return Result;
}

QStringList DefaultTitles() {
    QStringList Titles;
    // LoadDefTitles replaces whatever the list held, as the Titles test shows by turning {"x"}
    // into the full table.
    LoadDefTitles(Titles);
    return Titles;
}

} // namespace

TEST(QPAppearance, ValuesAtCreation) {
    const TQPAppearance A;
    // Checking both the raw bits and the option set ties the defaults to the enum's bit positions
    // as well as to its names.
    EXPECT_EQ(A.Options().ToBits(), 0x875Fu);
    EXPECT_EQ(A.Options(),
              (TQPAppearanceOptions{aoFlatButtons, aoRoundButtons, aoNonEmptyBrackets, aoPopupField,
                                    aoPopupValue, aoAllowKeyboard, aoShowAddRow, aoShowCheckBoxes,
                                    aoAllowParams, aoFieldsMenuOnAdd}));
    EXPECT_EQ(A.ActiveRowColor(), clBtnHighlight);
    EXPECT_EQ(A.ControlBorderColor(), clBlack);
    for (TColor C :
         {A.FieldColor(), A.OperatorColor(), A.ValueColor(), A.BoolOpColor(), A.AddRowColor()})
        EXPECT_EQ(C, clBlue);
    EXPECT_EQ(A.ButtonColor(), clNone);
    EXPECT_EQ(A.LinkTypes(), (TFilterLinkTypes{fltAll, fltAny, fltNone, fltNotAll}));
    EXPECT_EQ(A.MainBtnCaption(), QString());
    EXPECT_EQ(A.NameSeparator(), QStringLiteral("."));
    EXPECT_EQ(A.LogOpStyle(), losHidden);
    // A fresh appearance has no panel attached.
    EXPECT_EQ(A.QueryPanel(), nullptr);
}

TEST(QPAppearance, SettersRefreshThePanelOnlyWhenTheValueChanges) {
    using TSet = std::function<void(TQPAppearance &)>;
    // ButtonColor, MainBtnCaption and NameSeparator never refresh. The other setters refresh only
    // when the stored value differs, so re-setting a default or the current value gives zero.
    const struct {
        const char *Name;
        TSet Set;
        int Refreshes;
    } Cases[] = {
        {"FieldColorSame", [](auto &A) { A.SetFieldColor(clBlue); }, 0},
        {"FieldColor", [](auto &A) { A.SetFieldColor(clNavy); }, 1},
        {"ActiveRowColor", [](auto &A) { A.SetActiveRowColor(clWindow); }, 1},
        {"ControlBorderColor", [](auto &A) { A.SetControlBorderColor(clGray); }, 1},
        {"OperatorColor", [](auto &A) { A.SetOperatorColor(clGray); }, 1},
        {"ValueColor", [](auto &A) { A.SetValueColor(clGray); }, 1},
        {"BoolOpColor", [](auto &A) { A.SetBoolOpColor(clGray); }, 1},
        {"AddRowColor", [](auto &A) { A.SetAddRowColor(clGray); }, 1},
        {"LinkTypes", [](auto &A) { A.SetLinkTypes({fltAll}); }, 1},
        {"LinkTypesSame", [](auto &A) { A.SetLinkTypes(A.LinkTypes()); }, 0},
        {"Options", [](auto &A) { A.SetOptions({aoShowAddRow}); }, 1},
        {"OptionsSame", [](auto &A) { A.SetOptions(DefaultAppearanceOptions()); }, 0},
        {"LogOpStyle", [](auto &A) { A.SetLogOpStyle(losBeforeCond); }, 1},
        {"LogOpStyleSame", [](auto &A) { A.SetLogOpStyle(losHidden); }, 0},
        {"ButtonColorPlain", [](auto &A) { A.SetButtonColor(clSilver); }, 0},
        {"MainBtnCaptionPlain", [](auto &A) { A.SetMainBtnCaption(QStringLiteral("x")); }, 0},
        {"NameSeparatorPlain", [](auto &A) { A.SetNameSeparator(QStringLiteral(":")); }, 0},
        {"Update", [](auto &A) { A.BeginUpdate(), A.SetFieldColor(clNavy), A.EndUpdate(); }, 1},
        {"EmptyUpdate", [](auto &A) { A.BeginUpdate(), A.EndUpdate(); }, 1},
        {"NoNesting",
         [](auto &A) {
             // Updates do not nest. The second BeginUpdate changes nothing and the first EndUpdate
             // already refreshes, which is 1. SetFieldColor then refreshes on its own, which is 2,
             // and the trailing EndUpdate refreshes again, which is 3. EmptyUpdate shows that
             // EndUpdate refreshes even when nothing changed.
             A.BeginUpdate(), A.BeginUpdate(), A.EndUpdate(), A.SetFieldColor(clNavy);
             A.EndUpdate();
         },
         3},
    };
    for (const auto &Case : Cases) {
        // A fresh TCounted per case keeps the refresh counts from adding up across cases.
        TCounted C;
        Case.Set(C.Appearance);
        EXPECT_EQ(C.Refreshes, Case.Refreshes) << Case.Name;
    }
    TQPAppearance Lone; // no panel: nothing to refresh
    // With no refresh callback set, the setter still stores the value.
    Lone.SetFieldColor(clNavy);
    EXPECT_EQ(Lone.FieldColor(), clNavy);
}

TEST(QPAppearance, AssignToCopiesEightPropertiesAndRefreshesOnce) {
    TQPAppearance Source;
    Source.SetActiveRowColor(clWindow);
    Source.SetControlBorderColor(clGray);
    Source.SetFieldColor(clNavy);
    Source.SetOperatorColor(clSilver);
    Source.SetValueColor(clWhite);
    Source.SetBoolOpColor(clBlack);
    Source.SetOptions({aoHideRootRow});
    Source.SetLogOpStyle(losBeforeCond);
    Source.SetButtonColor(clGray);
    Source.SetAddRowColor(clGray);
    Source.SetLinkTypes({fltNone});
    Source.SetMainBtnCaption(QStringLiteral("Main"));
    Source.SetNameSeparator(QStringLiteral("->"));

    TCounted Dest;
    Source.AssignTo(Dest.Appearance);
    const TQPAppearance &D = Dest.Appearance;
    // One refresh for the whole assignment, not one per changed property.
    EXPECT_EQ(Dest.Refreshes, 1);
    EXPECT_EQ(D.ActiveRowColor(), clWindow);
    EXPECT_EQ(D.ControlBorderColor(), clGray);
    EXPECT_EQ(D.FieldColor(), clNavy);
    EXPECT_EQ(D.OperatorColor(), clSilver);
    EXPECT_EQ(D.ValueColor(), clWhite);
    EXPECT_EQ(D.BoolOpColor(), clBlack);
    EXPECT_EQ(D.Options(), TQPAppearanceOptions{aoHideRootRow});
    EXPECT_EQ(D.LogOpStyle(), losBeforeCond);
    // From here down, Dest keeps its own defaults. AssignTo carries only the six colours above,
    // Options and LogOpStyle, and leaves ButtonColor, AddRowColor, LinkTypes, MainBtnCaption and
    // NameSeparator alone.
    EXPECT_EQ(D.ButtonColor(), clNone);
    EXPECT_EQ(D.AddRowColor(), clBlue);
    EXPECT_EQ(D.LinkTypes(), (TFilterLinkTypes{fltAll, fltAny, fltNone, fltNotAll}));
    EXPECT_EQ(D.MainBtnCaption(), QString());
    EXPECT_EQ(D.NameSeparator(), QStringLiteral("."));

    TCounted Same; // nothing differs: still one refresh
    TQPAppearance().AssignTo(Same.Appearance);
    EXPECT_EQ(Same.Refreshes, 1);
}

TEST(QPAppearance, StyleIsTheTwoValuedFaceOfLogOpStyle) {
    const struct {
        TLogicalOperatorStyle From;
        TQPStyle Read;
        TQPStyle Write;
        TLogicalOperatorStyle After;
    } Cases[] = {
        {losHidden, psGroups, psGroups, losHidden},
        {losHidden, psGroups, psAndOr, losAfterCond},
        {losBeforeCond, psAndOr, psGroups, losHidden},
        {losBeforeCond, psAndOr, psAndOr, losBeforeCond},
        {losAfterCond, psAndOr, psGroups, losHidden},
        {losAfterCond, psAndOr, psAndOr, losAfterCond},
    };
    // Reading gives psGroups only for losHidden; both visible styles read as psAndOr. Writing
    // psGroups always yields losHidden. Writing psAndOr keeps a visible style but turns losHidden
    // into losAfterCond.
    for (const auto &Case : Cases) {
        TQPAppearance A;
        A.SetLogOpStyle(Case.From);
        EXPECT_EQ(A.Style(), Case.Read) << int(Case.From);
        A.SetStyle(Case.Write);
        EXPECT_EQ(A.LogOpStyle(), Case.After) << int(Case.From) << " " << int(Case.Write);
    }

    const struct {
        const char *Ident;
        TLogicalOperatorStyle From;
        TLogicalOperatorStyle After;
    } Legacy[] = {
        {"psGroups", losBeforeCond, losHidden}, {"PSGROUPS", losAfterCond, losHidden},
        {"psAndOr", losHidden, losAfterCond},   {"psAndOr", losBeforeCond, losBeforeCond},
        {"psOther", losHidden, losAfterCond},   {"", losHidden, losHidden},
        {"", losBeforeCond, losBeforeCond},
    };
    // ReadStyle treats "psGroups" case-insensitively as losHidden, and any other non-empty
    // identifier like psAndOr. An empty identifier leaves the style as it was.
    for (const auto &Case : Legacy) {
        TQPAppearance A;
        A.SetLogOpStyle(Case.From);
        A.ReadStyle(QString::fromUtf8(Case.Ident));
        EXPECT_EQ(A.LogOpStyle(), Case.After) << Case.Ident << " " << int(Case.From);
    }
}

TEST(Titles, TheDefaultTableAndItsLegacyKeys) {
    const QStringList &Table = DefTitlesArray();
    ASSERT_EQ(Table.size(), 58);
    EXPECT_EQ(Table[0], QStringLiteral("[Query Panel]"));
    EXPECT_EQ(Table[23], QStringLiteral(" "));
    EXPECT_EQ(Table[24], QStringLiteral("[Result Fields Editor]"));
    EXPECT_EQ(Table[43], QStringLiteral("ttlMgsDeleteField=Delete Field \"%s\"?"));
    // removeDuplicates returns how many entries it dropped, so zero means each key name in the
    // table is unique.
    EXPECT_EQ(Names(Table).removeDuplicates(), 0);
    EXPECT_EQ(LegacyTitleKeys().size(), 22);
    // Five of the 22 legacy keys name no title in the table; the positional readers below skip
    // those positions.
    QStringList Unknown;
    for (const QString &Key : LegacyTitleKeys())
        if (!Names(Table).contains(Key))
            Unknown << Key;
    EXPECT_EQ(Unknown, Lines({"ttlSortTypeHint", "ttlRename", "ttlDelete", "ttlWithoutGroup",
                              "ttlAllResFieds"}));

    QStringList Titles = Lines({"x"});
    LoadDefTitles(Titles);
    EXPECT_EQ(Titles, Table);
    // Lookup ignores case, and an unknown name yields an empty string.
    EXPECT_EQ(GetTitle(Titles, QStringLiteral("TTLALL")), QStringLiteral("all"));
    EXPECT_EQ(GetTitle(Titles, QStringLiteral("ttlNoSuch")), QString());
    SetTitle(Titles, QStringLiteral("ttlall"), QStringLiteral("alle"));
    // Setting an unknown name adds no line, so the table stays at 58. A known name keeps its
    // stored spelling and only the text changes.
    SetTitle(Titles, QStringLiteral("ttlNoSuch"), QStringLiteral("x"));
    EXPECT_EQ(Titles[3], QStringLiteral("ttlAll=alle"));
    EXPECT_EQ(Titles.size(), 58);
}

TEST(Titles, LegacyReadersSetByPositionUntrimmedAndSkipBlanks) {
    using TRead = void (*)(QStringList &, const QStringList &);
    // Both readers map position i onto the i-th legacy key: Title2 and the DFM list's third line
    // both set ttlAll. Whitespace-only values are skipped, but kept text is not trimmed, as "
    // jede" and " any " show. Positions whose key names no title, such as 13 and 18, change
    // nothing.
    const struct {
        const char *Name;
        TRead Read;
        QStringList Strings;
        QStringList Expected; // name=text lines that differ from the defaults
    } Cases[] = {
        // Title i is read for i up to and including the number of lines.
        {"OneLineLooksAtTitle0And1", LoadOldTitlesFromStrings, Lines({"Title2=alle"}), {}},
        {"TwoLinesReachTitle2", LoadOldTitlesFromStrings, Lines({"Title2=alle", "x=y"}),
         Lines({"ttlAll=alle"})},
        {"ThreeLinesReachTitle3", LoadOldTitlesFromStrings,
         Lines({"Title2=alle", "Title3= jede", "Title4=keine"}),
         Lines({"ttlAll=alle", "ttlAny= jede"})},
        {"BlankAndUnknownSkipped",
         LoadOldTitlesFromStrings,
         Lines({"Title0=  ", "Title13=sort", "Title1=", "a", "b", "c", "d", "e", "f", "g", "h", "i",
                "j", "k", "l"}),
         {}},
        {"ManyLinesStopAtPosition21",
         LoadOldTitlesFromStrings,
         Lines({"Title22=x", "Title21=y", "", "", "", "", "", "", "", "", "", "", "",
                "",          "",          "", "", "", "", "", "", "", "", "", ""}),
         {}},
        {"DfmPositions", MergeDFMTitles, Lines({"Filter @", "", " any ", "\t"}),
         Lines({"ttlFilter=Filter @", "ttlAll= any "})},
        {"DfmUnknownKeysIgnored",
         MergeDFMTitles,
         Lines({"", "", "", "", "", "", "", "", "", "", "", "", "", "sort", "", "", "", "",
                "rename"}),
         {}},
    };
    for (const auto &Case : Cases) {
        // Each case starts from fresh defaults and is judged only by the lines it changed.
        QStringList Titles = DefaultTitles();
        Case.Read(Titles, Case.Strings);
        EXPECT_EQ(Changed(Titles), Case.Expected) << Case.Name;
    }

    // A positional list of 30 lines: only the first 22 count.
    QStringList Thirty;
    for (int i = 0; i < 30; ++i)
        Thirty << QStringLiteral("text%1").arg(i);
    QStringList Titles = DefaultTitles();
    MergeDFMTitles(Titles, Thirty);
    // Positions 0, 6 and 17 land on ttlFilter, ttlAddBracket and ttlSortCaption.
    EXPECT_EQ(GetTitle(Titles, QStringLiteral("ttlFilter")), QStringLiteral("text0"));
    EXPECT_EQ(GetTitle(Titles, QStringLiteral("ttlAddBracket")), QStringLiteral("text6"));
    EXPECT_EQ(GetTitle(Titles, QStringLiteral("ttlSortCaption")), QStringLiteral("text17"));
    const QStringList Set = Changed(Titles);
    EXPECT_EQ(Set.size(), 17); // five of the 22 keys name no title
    // None of the texts from position 22 on reached the table.
    for (int i = 22; i < 30; ++i)
        EXPECT_TRUE(Set.filter(QStringLiteral("=text%1").arg(i)).isEmpty()) << i;
}

TEST(Titles, EveryRouteButTheEditorKeepsEveryDefaultKey) {
    const QStringList Defaults = DefaultTitles();
    QStringList Merged;
    // An empty value and an unknown key in the merged section neither drop a default key nor add a
    // line.
    LoadTitlesFromStrings(Defaults, Merged, Lines({"[PanelTitles]", "ttlAll=", "extra=1"}));
    QStringList Old = Defaults;
    LoadOldTitlesFromStrings(Old, Lines({"Title0=a", "Title1=b", "Title2=c"}));
    QStringList Dfm = Defaults;
    MergeDFMTitles(Dfm, Lines({"a", "b", "c"}));
    // std::as_const makes all four pointers const, so the initializer list has one element type.
    for (const QStringList *Titles :
         {&Defaults, &std::as_const(Merged), &std::as_const(Old), &std::as_const(Dfm)}) {
        // Same names in the same order, and no title left empty, for each route.
        EXPECT_EQ(Names(*Titles), Names(Defaults));
        for (const QString &Name : Names(Defaults))
            EXPECT_FALSE(GetTitle(*Titles, Name).isEmpty()) << Name.toStdString();
    }
}
