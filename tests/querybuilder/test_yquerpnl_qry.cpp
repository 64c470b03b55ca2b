// The ".qry" stored query form: writing, reading every version, failures that leave the panel
// as it was, files and folder listings.
#include "queryfixture.h"
#include "testutil.h"

#include "querybuilder/yquerpnl_qry.h"

#include "platform/strutils.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

using namespace zv;

namespace {

// Each panel, the fixture's or an extra copy, must be attached to the model before it loads text.
// A panel with no model refuses a stored form, as the failure test checks.
class TQryTest : public ::testing::Test {
protected:
    void SetUp() override { Attach(Panel); }
    void Attach(TQueryPanelCore &P) {
        P.SetDbStruct(&M.Model);
        P.SetActive(true);
    }
    // Rows gives the row tree as one string: brackets as their link type with the rows in
    // parentheses, "-" before a disabled row, ":" for a parameter value, "|" between two values,
    // "#" and an ID for a predefined condition, and "?" for a row without a field.
    QString Rows(const TQueryPanelCore &P) const { return DescribeRows(P.Root(), M.Model); }
    QString SQLText() const { return Panel.QResult()->SQL().join(u' '); }
    // Loads the bound model again from a file of its text as Edit changed it.
    void ReloadModel(const std::function<void(TYDBStructure &)> &Edit) {
        // Edited starts as a copy of the bound model, made through the model's text.
        TYDBStructure Edited;
        QStringList Text;
        M.Model.SaveToStrings(Text);
        Edited.LoadFromStrings(Text);
        Edit(Edited);
        QTemporaryDir Dir;
        const QString File = Dir.filePath(QStringLiteral("edited.dbs"));
        Edited.SaveToFile(File);
        // Loading the edited file into M.Model, rather than swapping in Edited, gives the panel a
        // second load of the same model object, and the panel must follow it. Dir is removed only
        // when the function returns, after this load.
        M.Model.LoadFromFile(File);
    }

    // A query with every row kind, nested brackets of all four link types, a parameter with a
    // value format, a sub-query, captions, result fields, and texts that look like structure.
    void BuildFullQuery() {
        TFilterBracket *Root = Panel.Root();
        TSimpleCond *Name = Panel.AddCondition(Root, M.Name);
        Name->SetOperator(M.Equal);
        // The backslashes, and later the CR LF, tab and "[", are texts that could be mistaken for
        // escapes or section lines when stored.
        Name->SetValue(1, QStringLiteral("\\\\server\\share"));
        Name->SetCaption(1, QStringLiteral("the share"));
        TFilterBracket *Any = Root->AddNewBracket();
        Any->SetLinkType(fltAny);
        TSimpleCond *Qty = Panel.AddCondition(Any, M.Qty);
        Qty->SetOperator(M.Between);
        Qty->SetValueIsParam(1, true);
        Qty->GetParam(1)->SetValue(QStringLiteral("7"));
        // The parameter carries both a value and a value format, so both must survive the stored
        // form.
        Qty->GetParam(1)->SetValueFormat(QStringLiteral("%@v%"));
        Qty->SetValue(2, QStringLiteral("line\r\nbreak\tand [bracket"));
        TFilterBracket *None = Any->AddNewBracket();
        None->SetLinkType(fltNone);
        Panel.AddCustomCondition(None, M.Big);
        TFilterBracket *NotAll = None->AddNewBracket();
        NotAll->SetLinkType(fltNotAll);
        TSimpleCond *Sub = Panel.AddCondition(NotAll, M.Qty);
        Sub->SetOperator(M.InQuery);
        QString Text;
        // ProcessSubQuery builds the sub-query's stored form from the SQL into SubQuery(), and
        // Text receives its readable text, which this query does not use.
        Panel.ProcessSubQuery(QStringLiteral("select t.qty from t where t.name = 'a, \"b\"'"),
                              Sub->SubQuery(), Text);
        Sub->SetValue(1, QStringLiteral("select t.qty from t where t.name = 'a, \"b\"'"));
        Panel.QResult()->RFields()->AddBySQLExpr(QString(), QStringLiteral("t.name"), stAscending,
                                                 1);
        Panel.QResult()->RFields()->RField(0)->SetCaption(QStringLiteral("\\tab\there"));
        Panel.SetQueryName(QStringLiteral("Full [query]"));
        // The description lines look like section headers, hold a backslash, control characters
        // and a CR LF, and end with an empty line and a blank one.
        Panel.SetDescription(
            QStringList{QStringLiteral("[RFields]"), QStringLiteral("  [Query Panel]"),
                        QStringLiteral("back\\slash"), QStringLiteral("tab\there"),
                        QStringLiteral("line\r\nbreak"), QStringLiteral("unit\x1F|separator"),
                        QString(), QStringLiteral("  ")});
        Panel.SetUserData({QStringLiteral("[Row]"), QStringLiteral("RowType=0")});
        Panel.SetTitle(QStringLiteral("ttlAll"), QStringLiteral("every one"));
        // Disabling the first row shows up as the "-" in the expected Rows text.
        Name->SetEnabled(false);
    }

    TQueryModel M;
    TQueryPanelCore Panel;
};

TEST_F(TQryTest, RoundTripGivesTheSameText) {
    BuildFullQuery();
    const QStringList First = StoredForm(Panel);
    TQueryPanelCore Copy;
    Attach(Copy);
    Copy.LoadFromStrings(First);
    // Reading the stored form and writing it again must give the very same text, line for line.
    EXPECT_EQ(StoredForm(Copy).join(u'\n'), First.join(u'\n'));
    EXPECT_EQ(Rows(Copy), Rows(Panel));
    // Two details of this string: ":" stands for the first Between value, which is a parameter,
    // and "#1" is the predefined condition in the none bracket.
    EXPECT_EQ(Rows(Copy),
              QStringLiteral("all(-Name Equal \\\\server\\share; any(Qty Between :|"
                             "line\r\nbreak\tand [bracket; none(#1; notall(Qty "
                             "InQuery select t.qty from t where t.name = 'a, \"b\"'))))"));
    EXPECT_EQ(Copy.Description(), Panel.Description());
    EXPECT_EQ(Copy.UserData(), Panel.UserData());
    EXPECT_EQ(Copy.QueryName(), Panel.QueryName());
    EXPECT_EQ(Copy.GetTitle(QStringLiteral("ttlAll")), QStringLiteral("every one"));
    ASSERT_EQ(Copy.QResult()->RFields()->Count(), 1);
    EXPECT_EQ(Copy.QResult()->RFields()->RField(0)->Caption(), QStringLiteral("\\tab\there"));
    const auto *Qty = static_cast<TFilterCond *>(
        static_cast<TFilterBracket *>(Copy.Root()->GetRow(1))->GetRow(0));
    EXPECT_EQ(Qty->GetParam(1)->Value(), QStringLiteral("7"));
    EXPECT_EQ(Qty->GetParam(1)->ValueFormat(), QStringLiteral("%@v%"));
    EXPECT_EQ(static_cast<TFilterCond *>(Copy.Root()->GetRow(0))->GetCaption(1),
              QStringLiteral("the share"));
    // Loading clears Modified, and the form version after loading is 3.7.
    EXPECT_EQ(Copy.Modified(), false);
    EXPECT_EQ(Copy.FormVersion(), 3.7);
    // The texts that look like structure were escaped.
    EXPECT_EQ(First.contains(QStringLiteral("\\[RFields]")), true);
    EXPECT_EQ(First.contains(QStringLiteral("Value2=\\line\\r\\nbreak\\tand [bracket")), true);
    EXPECT_EQ(First.contains(QStringLiteral("\\unit\\x1f|separator")), true);
}

// Brackets nest 256 levels deep in a stored form, and not one more.
TEST_F(TQryTest, StoredBracketsNestToTheLimit) {
    // Nested(n) gives n brackets, each the only row of the one before, in sections named Row,
    // Row1., Row1.1. and so on. The loop starts at 1 because the root is the first bracket.
    const auto Nested = [](int Brackets) {
        QString Text = QStringLiteral("[Row]\nRowType=1\nLinkType=0\nRowCount=1\n");
        QString Name;
        for (int I = 1; I < Brackets; ++I) {
            Name += QStringLiteral("1.");
            Text += QStringLiteral("[Row%1]\nRowType=1\nLinkType=0\nRowCount=1\n").arg(Name);
        }
        return Text.split(u'\n');
    };
    Panel.LoadFromStrings(Nested(256));
    int Depth = 0;
    // The walk follows the first row of each bracket down to one with no rows, counting the
    // brackets passed.
    for (const TFilterRow *Row = Panel.Root(); Row; ++Depth) {
        const auto *B = static_cast<const TFilterBracket *>(Row);
        Row = B->RowCount() > 0 ? B->GetRow(0) : nullptr;
    }
    EXPECT_EQ(Depth, 256);
    // One level more than 256 is refused with this message.
    ExpectMessage<EYQueryPanelError>(
        [&] { Panel.LoadFromStrings(Nested(257)); },
        QStringLiteral("Brackets of a stored query nest deeper than 256"));
}

TEST_F(TQryTest, LoadingFiresOnceAndClearsModified) {
    BuildFullQuery();
    const QStringList Text = StoredForm(Panel);
    TQueryPanelCore Copy;
    Attach(Copy);
    Copy.SetModified(true);
    TEventLog Log;
    // The log records the panel's events. The filter keeps only change and params, which must fire
    // once each for the whole load, not once per row.
    Log.Attach(Copy);
    Copy.LoadFromStrings(Text);
    EXPECT_EQ(Log.Events.filter(QRegularExpression(QStringLiteral("^(change|params)$"))),
              QStringList({"change", "params"}));
    EXPECT_EQ(Copy.Modified(), false);
    EXPECT_EQ(Copy.State(), stIdle);
    // An empty text leaves an empty root bracket, and the form version still reads 3.7.
    Copy.LoadFromStrings({});
    EXPECT_EQ(Rows(Copy), QStringLiteral("all()"));
    EXPECT_EQ(Copy.FormVersion(), 3.7);
}

// An empty text clears the rows and leaves the query's name, description and user data.
TEST_F(TQryTest, AnEmptyTextClearsOnlyTheRows) {
    BuildFullQuery();
    const QStringList Description = Panel.Description();
    // Only the rows and the result fields are cleared. The header values set by BuildFullQuery
    // stay as they were.
    Panel.LoadFromStrings({});
    EXPECT_EQ(Rows(Panel), QStringLiteral("all()"));
    EXPECT_EQ(Panel.QResult()->RFields()->Count(), 0);
    EXPECT_EQ(Panel.QueryName(), QStringLiteral("Full [query]"));
    EXPECT_EQ(Panel.Description(), Description);
    EXPECT_EQ(Panel.UserData(), QStringList({"[Row]", "RowType=0"}));
}

// A row whose text stores no sub-query options has those of a new row: the panel's.
TEST_F(TQryTest, MissingSubQueryOptionsAreANewRowsOptions) {
    const TSQLOptions Options{soQuoteAliases, soBracketJoins, soSortByNames};
    // The panel's options are what a new row takes, so a loaded row without a stored line must end
    // up with these.
    Panel.SetSQLOptions(Options);
    const QString Row = QStringLiteral(
        "[Row]\nRowType=1\nLinkType=1\nRowCount=1\n[Row1.]\nRowType=0\nFldName=t.name\n"
        "Operator=Equal\nValue1=a\n");
    // Row37 is the same row, with its field named by ID instead of by field name.
    const QString Row37 = QString(Row).replace(QStringLiteral("FldName=t.name"),
                                               "FieldID=" + QString::number(M.Name->ID()));
    const struct {
        const char *Name;
        QString Text;
        TSQLOptions Expected;
    } Cases[] = {
        {"1.1", Row, Options},
        {"3.7 without the line", QStringLiteral("[Main]\nVersion=3.7\n") + Row37, Options},
        {"3.7 with none", QStringLiteral("[Main]\nVersion=3.7\n") + Row37 + "SubQueryOptions=0\n",
         TSQLOptions()},
    };
    for (const auto &Case : Cases) {
        Panel.LoadFromStrings(Case.Text.split(u'\n'));
        const auto *Cond = static_cast<const TFilterCond *>(Panel.Root()->GetRow(0));
        EXPECT_EQ(SQLOptionsToInt(Cond->SubQueryOptions()), SQLOptionsToInt(Case.Expected))
            << Case.Name;
    }
}

TEST_F(TQryTest, VersionThresholds) {
    // Rows11 names its field by SQL name and holds Param1=1 and a double space in the value.
    // Rows20 names the field by ID, with Param1 filled in per case.
    const QString Rows11 = QStringLiteral(
        "[Row]\nRowType=1\nLinkType=1\nRowCount=1\n[Row1.]\nRowType=0\nFldName=t.name\n"
        "Operator=Equal\nValue1=a  b\nParam1=1\nCaption1=cap\nSubQuery=x\n");
    const QString Rows20 = QStringLiteral(
        "[Row]\nRowType=1\nLinkType=1\nRowCount=1\n[Row1.]\nRowType=0\nFieldID=%1\n"
        "Operator=Equal\nValue1=a  b\nParam1=%2\nVFormat1=%@v\nCaption1=cap\nSubQuery=x\n");
    const QString Id = QString::number(M.Name->ID());
    const struct {
        const char *Name;
        QString Text;
        const char *Rows;
        const char *Caption;
    } Cases[] = {
        {"no [Main]", Rows11, "any(Name Equal a  b)", "a  b"},
        {"1.2", QStringLiteral("[Main]\nVersion=1.2\n") + Rows11, "any(Name Equal :)",
         "Parameter Name"},
        {"1.4 by SQL", QStringLiteral("[Main]\nVersion=1.4\n") + Rows11, "any(Name Equal :)",
         "Parameter Name"},
        {"2 by ID", QStringLiteral("[Main]\nVersion=2\n") + Rows20.arg(Id, "0"),
         "any(Name Equal a b)", "a b"},
        {"2.1 captions", QStringLiteral("[Main]\nVersion=2.1\n") + Rows20.arg(Id, "0"),
         "any(Name Equal a b)", "cap"},
        {"3.6", QStringLiteral("[Main]\nVersion=3.6\n") + Rows20.arg(Id, "0"),
         "any(Name Equal a b)", "cap"},
        {"3.7 keeps blanks", QStringLiteral("[Main]\nVersion=3.7\n") + Rows20.arg(Id, "0"),
         "any(Name Equal a  b)", "cap"},
    };
    for (const auto &Case : Cases) {
        Panel.LoadFromStrings(Case.Text.split(u'\n'));
        EXPECT_EQ(Rows(Panel), QString::fromLatin1(Case.Rows)) << Case.Name;
        const auto *Row = static_cast<TFilterCond *>(Panel.Root()->GetRow(0));
        EXPECT_EQ(Row->GetCaption(1), QString::fromLatin1(Case.Caption)) << Case.Name;
    }
    // Below 1.4 fields are found by full name; a full name that no field has gives none.
    Panel.LoadFromStrings(
        QString(Rows11).replace(QStringLiteral("t.name"), QStringLiteral("Name")).split(u'\n'));
    // The "?" shows that the row loaded without a field.
    EXPECT_EQ(Rows(Panel), QStringLiteral("any(? Equal a  b)"));
}

// A row's line is found by its name in any case; the first line of that name counts, and its
// value is all after the first "=".
TEST_F(TQryTest, RowLinesAreFoundByNameInAnyCase) {
    // Head ends just after FieldID, and each case supplies the lines that follow.
    const QString Head = QStringLiteral("[Main]\nVersion=3.7\n[Row]\nRowType=1\nLinkType=1\n"
                                        "RowCount=1\n[Row1.]\nRowType=0\nFieldID=%1\n")
                             .arg(M.Name->ID());
    const struct {
        const char *Lines;
        const char *Rows;
    } Cases[] = {
        {"operator=Equal\nVALUE1=a", "any(Name Equal a)"},
        {"Operator=Equal\nValue1=a\nValue1=b\nOperator=Like", "any(Name Equal a)"},
        {"Operator=Equal\nValue1=a=b", "any(Name Equal a=b)"},
        {"Operator =Like\nOperator=Equal\nValue1 =x\nValue1\nValue1=c", "any(Name Equal c)"},
    };
    for (const auto &Case : Cases) {
        Panel.LoadFromStrings((Head + QString::fromLatin1(Case.Lines)).split(u'\n'));
        EXPECT_EQ(Rows(Panel), QString::fromLatin1(Case.Rows)) << Case.Lines;
    }
}

TEST_F(TQryTest, BracketsAgreeWithTheirRows) {
    // The inner bracket is stored with Enabled=0, yet the Rows text shows it with no "-". The
    // written form then reads back to the same text.
    const QString Text =
        QStringLiteral("[Main]\nVersion=3.6\n[Row]\nRowType=1\nLinkType=0\nRowCount=1\n"
                       "[Row1.]\nRowType=1\nEnabled=0\nLinkType=1\nRowCount=1\n"
                       "[Row1.1.]\nRowType=0\nFieldID=%1\nOperator=Equal\n")
            .arg(M.Name->ID());
    Panel.LoadFromStrings(Text.split(u'\n'));
    EXPECT_EQ(Rows(Panel), QStringLiteral("all(any(Name Equal ))"));
    const QStringList First = StoredForm(Panel);
    TQueryPanelCore Copy;
    Attach(Copy);
    Copy.LoadFromStrings(First);
    EXPECT_EQ(StoredForm(Copy), First);
}

TEST_F(TQryTest, TitlesByVersion) {
    // In version 2.1 the titles come by position from [Titles], where Title2 sets ttlAll, and the
    // [Query Panel] section is ignored.
    Panel.LoadFromStrings(
        QStringLiteral("[Main]\nVersion=2.1\n[Titles]\nTitle2=every\nTitle3=some\n"
                       "[Query Panel]\nttlAll=ignored\n")
            .split(u'\n'));
    EXPECT_EQ(Panel.GetTitle(QStringLiteral("ttlAll")), QStringLiteral("every"));
    // In 3.6 the [Query Panel] section is read by name, even when it comes before [Main].
    Panel.LoadFromStrings(
        QStringLiteral("[Query Panel]\nttlAll=sectioned\n\n[Main]\nVersion=3.6\n").split(u'\n'));
    EXPECT_EQ(Panel.GetTitle(QStringLiteral("ttlAll")), QStringLiteral("sectioned"));
    Panel.SetSaveTitles(false);
    // With SaveTitles off, the stored titles are not read, so ttlAll keeps the text from the
    // previous load.
    Panel.LoadFromStrings(
        QStringLiteral("[Query Panel]\nttlAll=other\n\n[Main]\nVersion=3.6\n").split(u'\n'));
    EXPECT_EQ(Panel.GetTitle(QStringLiteral("ttlAll")), QStringLiteral("sectioned"));
}

TEST_F(TQryTest, FailuresLeaveThePanelAsItWas) {
    BuildFullQuery();
    Panel.SetModified(true);
    // Before is the text every failed load must leave unchanged, together with Modified, State and
    // Active.
    const QStringList Before = StoredForm(Panel);
    TEventLog Log;
    Log.Attach(Panel);
    QString Deep = QStringLiteral("[Row]\nRowType=1\nLinkType=0\nRowCount=1\n");
    QString Name;
    // Deep holds 301 brackets, the root and 300 inside it, well past the 256 levels the reader
    // accepts.
    for (int I = 0; I < 300; ++I) {
        Name += QStringLiteral("1.");
        Deep += QStringLiteral("[Row%1]\nRowType=1\nLinkType=0\nRowCount=1\n").arg(Name);
    }
    const struct {
        const char *Name;
        QString Text;
    } Cases[] = {
        {"malformed RowCount", QStringLiteral("[Row]\nRowType=1\nLinkType=0\nRowCount=x\n")},
        {"missing RowType", QStringLiteral("[Row]\nLinkType=0\nRowCount=0\n")},
        {"malformed version", QStringLiteral("[Main]\nVersion=new\n")},
        {"condition as root", QStringLiteral("[Row]\nRowType=0\nFieldID=1\n")},
        {"huge RowCount", QStringLiteral("[Row]\nRowType=1\nLinkType=0\nRowCount=999999999\n")},
        {"negative RowCount", QStringLiteral("[Row]\nRowType=1\nLinkType=0\nRowCount=-5\n")},
        {"deep nesting", Deep},
        {"LinkType out of range", QStringLiteral("[Row]\nRowType=1\nLinkType=4\nRowCount=0\n")},
        {"negative LinkType", QStringLiteral("[Row]\nRowType=1\nLinkType=-1\nRowCount=0\n")},
        {"bad CondID", QStringLiteral("[Row]\nRowType=1\nLinkType=0\nRowCount=1\n"
                                      "[Row1.]\nRowType=2\nCondID=one\n")},
        {"bad escape", QStringLiteral("[Main]\nVersion=3.7\nQueryName=\\bad\\x4\n")},
        {"bad result field count", QStringLiteral("[RFields]\nCount=99999\n")},
    };
    for (const auto &Case : Cases) {
        // Every case must throw, and after each throw the checks below confirm that nothing the
        // load touched has stayed changed.
        EXPECT_ANY_THROW(Panel.LoadFromStrings(Case.Text.split(u'\n'))) << Case.Name;
        EXPECT_EQ(StoredForm(Panel), Before) << Case.Name;
        EXPECT_EQ(Panel.Modified(), true) << Case.Name;
        EXPECT_EQ(Panel.State(), stIdle) << Case.Name;
        EXPECT_EQ(Panel.Active(), true) << Case.Name;
    }
    EXPECT_ANY_THROW(Panel.LoadFromFile(QStringLiteral("/nonexistent/q.qry")));
    EXPECT_EQ(StoredForm(Panel), Before);
    // A copy filled with zero bytes names itself when opened.
    QTemporaryDir Dir;
    const QString Zeros = Dir.filePath(QStringLiteral("zeros.qry"));
    // A file of 4096 zero bytes has no section line, so it fails with this message, and the
    // error's facts name the file.
    ASSERT_TRUE(WriteFileBytes(Zeros, QByteArray(4096, '\0')));
    try {
        Panel.LoadFromFile(Zeros);
        ADD_FAILURE();
    } catch (const EYQueryPanelError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("The text holds no section of a stored query"));
        EXPECT_EQ(E.Facts(), QStringList{QStringLiteral("File: ") + Zeros});
    }
    EXPECT_EQ(StoredForm(Panel), Before);
    // No failed load fired any event, not even the one read from the file.
    EXPECT_EQ(Log.Events, QStringList());
    TQueryPanelCore NoModel;
    try {
        NoModel.LoadFromStrings(Before);
        ADD_FAILURE();
    } catch (const EYQueryPanelError &E) {
        // A panel with no model refuses the same form that loaded elsewhere, with error code 3.
        EXPECT_EQ(E.ErrorCode(), 3);
    }
}

// A stored form whose sub-queries nest Levels deep: each level a condition whose sub-query is
// the form of the level below.
QStringList NestedForm(TQueryModel &M, int Levels) {
    QStringList Form;
    // The loop runs Levels + 1 times. Level 0 is the innermost condition, on Name; each later
    // level is a Qty InQuery condition whose sub-query is the form built one step before. The
    // values carry quotes to test how they are stored.
    for (int I = 0; I <= Levels; ++I) {
        TQueryPanelCore P;
        P.SetDbStruct(&M.Model);
        TSimpleCond *Cond = P.AddCondition(P.Root(), I == 0 ? M.Name : M.Qty);
        Cond->SetOperator(I == 0 ? M.Equal : M.InQuery);
        Cond->SetValue(1, QStringLiteral("O'Brien \"%1\"").arg(I));
        Cond->SubQuery() = Form;
        Form = StoredForm(P);
    }
    return Form;
}

// The reader checks the sub-queries' forms too: a form nested deeper than the limit is refused,
// also when it is loaded as the sub-query of a panel that is itself one.
TEST_F(TQryTest, StoredSubQueriesNestOnlyToTheLimit) {
    const int Max = TQueryPanelCore::MaxSubQueryLevel;
    const QString Refused = QStringLiteral("Sub-queries nest deeper than %1 levels").arg(Max);
    const QStringList AtLimit = NestedForm(M, Max);
    // A form exactly at the limit loads and writes back unchanged.
    Panel.LoadFromStrings(AtLimit);
    EXPECT_EQ(StoredForm(Panel), AtLimit);

    TQueryPanelCore Inner;
    Attach(Inner);
    Inner.SetSubQueryLevel(1);
    // Max + 1 levels is refused on the top panel. AtLimit is refused on Inner too, because Inner
    // is itself at level 1, which adds one to every level of its form.
    for (auto [Target, Form] : {std::pair{&Panel, NestedForm(M, Max + 1)}, {&Inner, AtLimit}})
        ExpectMessage<EYQueryPanelError>([&] { Target->LoadFromStrings(Form); }, Refused);
    EXPECT_EQ(StoredForm(Panel), AtLimit);
    // A level above Max is refused even when set directly.
    EXPECT_THROW(Inner.SetSubQueryLevel(Max + 1), EYQueryPanelError);
}

TEST_F(TQryTest, FilesAreUtf8WithoutMarkAndReadInEveryEncoding) {
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("q.qry"));
    Panel.SetQueryName(QStringLiteral("Café"));
    Panel.SaveToFile(File);
    QFile Raw(File);
    ASSERT_EQ(Raw.open(QIODevice::ReadOnly), true);
    const QByteArray Bytes = Raw.readAll();
    Raw.close();
    EXPECT_EQ(Bytes.startsWith("\xEF\xBB\xBF"), false);
    // The saved file has no UTF-8 mark and ends its lines with CR LF.
    EXPECT_EQ(Bytes.contains("QueryName=Caf\xC3\xA9\r\n"), true);
    const struct {
        const char *Name;
        QByteArray Bytes;
    } Cases[] = {
        {"UTF-8", QByteArray("[Main]\r\nQueryName=Caf\xC3\xA9\r\nVersion=3.6\r\n")},
        {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF[Main]\r\nQueryName=Caf\xC3\xA9\r\n")},
        {"Windows-1252", QByteArray("[Main]\r\nQueryName=Caf\xE9\r\n")},
    };
    for (const auto &Case : Cases) {
        ASSERT_TRUE(WriteFileBytes(File, Case.Bytes));
        Panel.SetQueryName(QString());
        Panel.LoadFromFile(File);
        EXPECT_EQ(Panel.QueryName(), QStringLiteral("Café")) << Case.Name;
    }
}

// The two numbers go both ways for the stored options. IntToSQLOptions(1|4) gives the empty set,
// so those bits map to no option, and -1 gives what 122 gives, so only the bits of the five
// options in 122 are read.
TEST(SQLOptionsNumber, BothWays) {
    const struct {
        TSQLOptions Options;
        int Number;
    } Cases[] = {
        {{}, 0},
        {{soSelectDistinct, soBracketJoins}, 18},
        {{soSelectDistinct, soQuoteAliases, soBracketJoins, soBracketConditions, soSortByNames},
         122},
        {{soASCIIRFields, soFilter, soQuoteAliases}, 8},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(SQLOptionsToInt(Case.Options), Case.Number);
    EXPECT_EQ(IntToSQLOptions(18), TSQLOptions({soSelectDistinct, soBracketJoins}));
    EXPECT_EQ(IntToSQLOptions(1 | 4), TSQLOptions());
    EXPECT_EQ(IntToSQLOptions(-1), IntToSQLOptions(122));
}

TEST_F(TQryTest, OptionsReplaceOnlyTheStoredMembers) {
    Panel.SetSaveSQLOptions(true);
    Panel.SetSQLOptions({soASCIIRFields, soFilter, soSortByNames});
    // Options=18 replaces only the members a stored number holds. soASCIIRFields and soFilter
    // stay, while soSortByNames, being stored but not in 18, is dropped.
    Panel.LoadFromStrings({QStringLiteral("[Main]"), QStringLiteral("Options=18")});
    EXPECT_EQ(Panel.SQLOptions(),
              TSQLOptions({soASCIIRFields, soFilter, soSelectDistinct, soBracketJoins}));
    EXPECT_EQ(StoredForm(Panel).contains(QStringLiteral("Options=18")), true);
    Panel.SetSaveSQLOptions(false);
    // With SaveSQLOptions off, an Options line is still written, but reading one leaves the
    // options as they are, as Options=64 shows next.
    EXPECT_EQ(StoredForm(Panel).contains(QStringLiteral("Options=")), true);
    Panel.LoadFromStrings({QStringLiteral("[Main]"), QStringLiteral("Options=64")});
    EXPECT_EQ(Panel.SQLOptions(),
              TSQLOptions({soASCIIRFields, soFilter, soSelectDistinct, soBracketJoins}));
    Panel.SetSaveSQLOptions(true);
    // With SaveSQLOptions back on, a number that does not parse makes the load throw.
    EXPECT_ANY_THROW(
        Panel.LoadFromStrings({QStringLiteral("[Main]"), QStringLiteral("Options=x")}));
}

// A name and description written into a stored text change only those lines, written as the
// text's version reads them back.
TEST(StoredHeader, WrittenAsTheVersionReadsIt) {
    const struct {
        const char *Name;
        QString Before;
        QString QueryName;
        QStringList Description;
        QString After;
        QString ReadName;
    } Cases[] = {
        {"escaping version",
         "[Main]\nVersion=3.7\nQueryName=Old\n\n[Description]\nold\n\n[Row]\nRowType=1",
         "New\tname",
         {"a", "[b"},
         "[Main]\nVersion=3.7\nQueryName=\\New\\tname\n\n[Description]\na\n\\[b\n\n[Row]\nRowType="
         "1",
         "New\tname"},
        {"older version",
         "[Main]\nVersion=3.6\n\n[Row]\nRowType=1",
         "a\nb",
         {"d"},
         "[Main]\nQueryName=a b\nVersion=3.6\n\n[Description]\nd\n\n[Row]\nRowType=1",
         "a b"},
        {"no section Main",
         "[Row]\nRowType=1",
         "N",
         {},
         "[Main]\nQueryName=N\n\n[Row]\nRowType=1",
         "N"},
    };
    for (const auto &C : Cases) {
        QStringList Lines = C.Before.split(u'\n');
        WriteStoredHeader(Lines, C.QueryName, C.Description);
        EXPECT_EQ(Lines, C.After.split(u'\n')) << C.Name;
        QString Name;
        QStringList Description;
        ReadStoredHeader(Lines, Name, Description);
        EXPECT_EQ(Name, C.ReadName) << C.Name;
        EXPECT_EQ(Description, C.Description) << C.Name;
    }
}

TEST(ReadQueries, ListsQryFilesByNameIgnoringCase) {
    QTemporaryDir Dir;
    const auto Write = [&](const char *Name, const char *Text) {
        // SaveTextFile writes each file. Only files ending in .qry, in any case, are listed, so
        // neither notes.txt nor the directory x.qry counts.
        SaveTextFile(Dir.filePath(QString::fromLatin1(Name)), QString::fromLatin1(Text));
    };
    Write("b.qry", "[Main]\nQueryName=Second\n");
    Write("A.b.QRY", "[Main]\nQueryName=\n");
    Write("c.qry", "[Main]\nVersion=3.7\nQueryName=\\Tab\\there\n");
    Write("notes.txt", "[Main]\nQueryName=Not a query\n");
    ASSERT_EQ(QDir(Dir.path()).mkdir(QStringLiteral("x.qry")), true);
    QStringList Names{QStringLiteral("kept")};
    QStringList FileNames;
    ReadQueries(Dir.path(), Names, FileNames);
    // The names are added after the existing "kept". A file with an empty QueryName is listed by
    // its base name, "A.b", and the escaped 3.7 name of c.qry is decoded.
    EXPECT_EQ(Names, QStringList({"kept", "A.b", "Second", "Tab\there"}));
    EXPECT_EQ(FileNames, QStringList({"A.b", "b", "c"}));
    QStringList None, NoFiles;
    QTemporaryDir Empty;
    // An empty folder adds nothing to either list.
    ReadQueries(Empty.path(), None, NoFiles);
    EXPECT_EQ(None, QStringList());
}

} // namespace

namespace {

// A loaded sub-query value's hint follows the panel's SubQueryHint.
TEST_F(TQryTest, SubQueryHintsOnLoad) {
    TSimpleCond *Sub = Panel.AddCondition(Panel.Root(), M.Qty);
    Sub->SetOperator(M.InQuery);
    QString Text;
    // The double space in the SQL shows that the sqhSQL hint holds the SQL as laid out again, with
    // CR LF between clauses, not the stored text.
    const QString SQL = QStringLiteral("select t.qty  from t");
    Panel.ProcessSubQuery(SQL, Sub->SubQuery(), Text);
    Sub->SetValue(1, SQL);
    const QStringList Form = StoredForm(Panel);
    const struct {
        TSubQueryHint Hint;
        QString Expected;
    } Cases[] = {
        {sqhNone, QString()}, {sqhText, Text}, {sqhSQL, QStringLiteral("select t.qty\r\nfrom t")}};
    for (const auto &Case : Cases) {
        TQueryPanelCore Copy;
        Attach(Copy);
        Copy.SetSubQueryHint(Case.Hint);
        Copy.LoadFromStrings(Form);
        const auto *Loaded = static_cast<TFilterCond *>(Copy.Root()->GetRow(0));
        EXPECT_EQ(Loaded->GetHint(1), Case.Expected) << int(Case.Hint);
    }
}

// Date and time values read as dates wherever the panel shows them: the value word, the
// readable text, a loaded query (also one stored with the serial number as caption) and the
// readable text of a stored sub-query; the value itself stays the serial number.
TEST_F(TQryTest, DatesAndTimesReadAsDates) {
    TDSField *At = M.AddField("t.at", "At", ftTime, {M.Equal});
    // Day is the date's serial number written as text, which is what a date value holds.
    const QString Day = ZvDateTimeToStr(EncodeDate(2024, 3, 1));
    const struct {
        TDSField *Field;
        QString Value, Caption;
    } Cases[] = {
        {M.Born, Day, "3/1/24"},
        {M.Stamp, ZvDateTimeToStr(EncodeDate(2024, 3, 1) + 0.5), "3/1/24 12:00:00 PM"},
        {M.Stamp, Day, "3/1/24"},
        {At, "0.75", "6:00:00 PM"},
        {M.Born, "soon", "soon"},
    };
    for (const auto &Case : Cases) {
        Panel.ClearRows();
        TSimpleCond *C = Panel.AddCondition(Panel.Root(), Case.Field);
        C->SetValue(1, Case.Value);
        EXPECT_EQ(C->GetValue(1), Case.Value);
        EXPECT_EQ(C->GetCaption(1), Case.Caption) << Case.Value.toStdString();
    }
    Panel.ClearRows();
    TSimpleCond *C = Panel.AddCondition(Panel.Root(), M.Born);
    C->SetOperator(M.Between);
    C->SetValue(1, Day);
    C->SetValue(2, ZvDateTimeToStr(EncodeDate(2024, 3, 31)));
    const QString Sentence = QStringLiteral("Born is between 3/1/24 and 3/31/24");
    // The sentence is taken from the query text after its first CR LF line.
    EXPECT_EQ(Panel.QueryText().section(QStringLiteral("\r\n"), 1).trimmed(), Sentence);
    QStringList Form = StoredForm(Panel);
    EXPECT_EQ(Form.contains(QStringLiteral("Caption1=3/1/24")), true)
        << Form.join(u'\n').toStdString();
    // The Caption1 line is stored once as the readable date and once as the serial number. Both
    // must load as the readable date.
    for (const QString &Stored : {QStringLiteral("3/1/24"), Day}) {
        Form.replaceInStrings(QRegularExpression(QStringLiteral("^Caption1=.*")),
                              QStringLiteral("Caption1=") + Stored);
        TQueryPanelCore Copy;
        Attach(Copy);
        Copy.LoadFromStrings(Form);
        EXPECT_EQ(static_cast<TFilterCond *>(Copy.Root()->GetRow(0))->GetCaption(1), "3/1/24")
            << Stored.toStdString();
        // The readable text that the panel makes from a stored sub-query form shows the dates as
        // dates too.
        EXPECT_EQ(Panel.GetSubQueryText(Form).contains(Sentence), true)
            << Panel.GetSubQueryText(Form).toStdString();
    }
}

// A second load of the bound model: each row, parameter, predefined condition and result field
// finds its field, operator and condition again by identifier, with the new display names;
// only the row on the field that left is unrecognized, and the build names it.
TEST_F(TQryTest, AQueryFollowsItsModelLoadedAgain) {
    TFilterBracket *Root = Panel.Root();
    TSimpleCond *Name = Panel.AddCondition(Root, M.Name);
    Name->SetOperator(M.Equal);
    Name->SetValue(1, QStringLiteral("tea"));
    Name->SetCaption(1, QStringLiteral("the tea"));
    TSimpleCond *Qty = Panel.AddCondition(Root, M.Qty);
    Qty->SetOperator(M.Between);
    Qty->SetValueIsParam(1, true);
    Qty->GetParam(1)->SetValue(QStringLiteral("7"));
    Qty->SetValue(2, QStringLiteral("9"));
    Panel.AddCustomCondition(Root, M.Big);
    // The Total row is the one whose field the reload deletes.
    Panel.AddCondition(Root, M.Total)->SetValue(1, QStringLiteral("10"));
    Panel.QResult()->RFields()->AddBySQLExpr(QString(), QStringLiteral("t.name"), stAscending, 1);
    Panel.SetModified(false);
    const std::int32_t NameID = M.Name->ID();

    const std::int32_t TotalID = M.Total->ID();
    ReloadModel([&](TYDBStructure &Edited) {
        // The Name field gets a new display name, and the field with TotalID is removed.
        Edited.FieldByID(NameID)->SetDisplayName(QStringLiteral("Customer"));
        for (int I = 0; I < Edited.Fields()->Count(); ++I)
            if (Edited.Fields()->Items(I)->ID() == TotalID)
                Edited.DelField(I);
    });

    // Each row is found again by ID and shown with the new display name Customer. The Total row is
    // left with no field and shows "?".
    EXPECT_EQ(Rows(Panel),
              QStringLiteral("all(Customer Equal tea; Qty Between :|9; #%1; ? Equal 10)")
                  .arg(M.Model.Conditions()->Items(0)->ID()));
    // Following the reload does not mark the query modified.
    EXPECT_EQ(Panel.Modified(), false);
    const auto *KeptQty = static_cast<TFilterCond *>(Panel.Root()->GetRow(1));
    ASSERT_NE(KeptQty->GetParam(1), nullptr);
    EXPECT_EQ(KeptQty->GetParam(1)->Value(), QStringLiteral("7"));
    EXPECT_EQ(Panel.QResult()->Params().Count(), 1);
    EXPECT_EQ(static_cast<TFilterCond *>(Panel.Root()->GetRow(0))->GetCaption(1),
              QStringLiteral("the tea"));
    ASSERT_EQ(Panel.QResult()->RFields()->Count(), 1);
    // The result field now refers to the field object of the reloaded model.
    EXPECT_EQ(*Panel.QResult()->RFields()->RField(0)->DSFields()->begin(),
              M.Model.FieldByID(NameID));
    EXPECT_TRUE(Panel.QueryText().contains(QStringLiteral("Customer is equal to the tea")))
        << Panel.QueryText().toStdString();
    // Building fails on the fourth row, the one whose field left, and the message gives its number
    // and its text.
    ExpectMessage<EYQueryPanelError>(
        [&] { Panel.BuildQuery(); },
        QStringLiteral("Not enough information for building query: condition 4 "
                       "\"Unrecognized field is equal to 10\" has no field"));
}

// A main table other than the model's default is the panel's again after the reload, and the
// statement starts from it.
TEST_F(TQryTest, TheMainTableIsKeptAcrossAModelReload) {
    // Items(0) is the default, so choosing "u" makes the panel's main table differ from the
    // default.
    M.Model.SetDefaultMainTable(M.Model.Tables()->Items(0));
    M.Model.AddTable(QStringLiteral("u"), QStringLiteral("u"));
    Panel.SetMainTableName(QStringLiteral("u"));
    ASSERT_EQ(Panel.MainTable(), M.Model.Tables()->Items(1));
    ReloadModel([](TYDBStructure &) {});
    EXPECT_EQ(Panel.MainTableName(), QStringLiteral("u"));
    // After the reload the name is unchanged and resolves to the table object of the reloaded
    // model.
    EXPECT_EQ(Panel.MainTable(), M.Model.TableByName(tnTableName, QStringLiteral("u")));
    Panel.BuildQuery();
    // The statement's FROM clause names u, not the default table.
    EXPECT_TRUE(SQLText().contains(QStringLiteral("FROM       u"))) << SQLText().toStdString();
}

// A date kept across a reload in which its field became text reads as the date's text in the
// model's format, in the sentence and in the SQL, a parameter's value too; where the new type
// reads no such text, the build names the row. Never the serial number.
TEST_F(TQryTest, AKeptDateReadsAsItsTextWhenItsFieldTurnsToText) {
    const QString Day = ZvDateTimeToStr(EncodeDate(2023, 5, 14));
    TDSField *Due = M.AddField("t.due", "Due", ftDate, {M.Greater});
    const std::int32_t BornID = M.Born->ID(), StampID = M.Stamp->ID(), DueID = Due->ID();
    const auto Add = [&](TDSField *Field, TDSOperator *Op, const QString &Value) {
        TSimpleCond *C = Panel.AddCondition(Panel.Root(), Field);
        C->SetOperator(Op);
        C->SetValue(1, Value);
        return C;
    };
    Add(M.Born, M.Greater, Day);
    Add(M.Stamp, M.Equal, ZvDateTimeToStr(EncodeDate(2023, 5, 14) + 0.5));
    TSimpleCond *Asked = Add(M.Born, M.Equal, QString());
    Asked->SetValueIsParam(1, true);
    Asked->GetParam(1)->SetValue(Day);
    Add(Due, M.Greater, Day);

    // The model's date format is set before the reload, so the edited copy takes it along.
    M.Model.SQLFormats()->SetDate(QStringLiteral("dd.mm.yyyy"));
    ReloadModel([&](TYDBStructure &Edited) {
        for (const std::int32_t ID : {BornID, StampID})
            Edited.FieldByID(ID)->SetFieldType(ftString);
        Edited.FieldByID(DueID)->SetFieldType(ftInteger);
    });
    // The date values now read as text in the model's date format, and the stamp reads with its
    // time, never as a serial number.
    EXPECT_EQ(Rows(Panel), QStringLiteral("all(Born Greater 14.05.2023; "
                                          "Stamp Equal 2023-05-14 12:00:00; Born Equal :; "
                                          "Due Greater 14.05.2023)"));
    // The parameter's value was turned into the date's text as well.
    EXPECT_EQ(static_cast<TFilterCond *>(Panel.Root()->GetRow(2))->GetParam(1)->Value(),
              QStringLiteral("14.05.2023"));
    EXPECT_TRUE(Panel.QueryText().contains(QStringLiteral("Born is greater than 14.05.2023")))
        << Panel.QueryText().toStdString();
    try {
        Panel.BuildQuery();
        ADD_FAILURE() << SQLText().toStdString();
    } catch (const EConvertError &E) {
        EXPECT_EQ(E.Facts(),
                  QStringList(QStringLiteral("Condition: 4 \"Due is greater than 14.05.2023\"")));
    }
    // With that row disabled the build succeeds, and the text fields compare against the quoted
    // date texts.
    Panel.Root()->GetRow(3)->SetEnabled(false);
    Panel.BuildQuery();
    const QString SQL = SQLText();
    EXPECT_TRUE(SQL.contains(QStringLiteral("t.born > '14.05.2023'")) &&
                SQL.contains(QStringLiteral("t.stamp = '2023-05-14 12:00:00'")))
        << SQL.toStdString();
}

} // namespace
