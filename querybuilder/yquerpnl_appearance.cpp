/*
 * Holds a query panel's appearance settings and the panel's title tables. Most setters go through
 * Change, which stores a differing value and then calls the FOnRefreshPanel hook, unless an update
 * bracket is open. AssignTo and the stream reader both write through these setters.
 * DefineProperties binds each setting to a named stream property, and the name tables below give
 * the identifiers used for enumerators. The title helpers work on "name=text" lines: the default
 * table is built once, SetTitle rewrites a line that already exists, and the legacy loaders set
 * titles by position through LegacyTitleKeys.
 */
#include "yquerpnl_appearance.h"

#include "platform/componentstream.h"
#include "platform/strutils.h"

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>

namespace zv {

namespace {

// Written names of the options, listed in the order of TQPAppearanceOption so that position i
// names the enumerator of value i; keep the two in step.
const std::array<const char *, 16> OptionNames = {
    "aoFlatButtons",    "aoRoundButtons",   "aoNonEmptyBrackets", "aoPopupField",
    "aoPopupValue",     "aoShowGroupName",  "aoAllowKeyboard",    "aoSortListData",
    "aoShowAddRow",     "aoShowCheckBoxes", "aoAllowParams",      "aoDisableRFieldExpr",
    "aoHideRowButtons", "aoShowGroupRows",  "aoHideRootRow",      "aoFieldsMenuOnAdd"};
// The names of TFilterLinkType and of TLogicalOperatorStyle, each in the same order as its enum.
const std::array<const char *, 4> LinkTypeNames = {"fltAll", "fltAny", "fltNone", "fltNotAll"};
const std::array<const char *, 3> LogOpStyleNames = {"losHidden", "losBeforeCond", "losAfterCond"};

} // namespace

TQPAppearanceOptions DefaultAppearanceOptions() {
    // Every new appearance starts FOptions from this value, through the field initialiser in the
    // class.
    return TQPAppearanceOptions::FromBits(0x875F);
}

// TQPAppearance

TQPAppearance::TQPAppearance(TYQueryPanel *AQuerPnl) : FQueryPanel(AQuerPnl) {}

// Each setter compares before it stores, so only the properties that differ change. The bracket
// turns their refreshes into the single one that EndUpdate makes, and that refresh happens even
// when nothing differed.
void TQPAppearance::AssignTo(TQPAppearance &Dest) const {
    Dest.BeginUpdate();
    try {
        Dest.SetActiveRowColor(FActiveRowColor);
        Dest.SetControlBorderColor(FControlBorderColor);
        Dest.SetFieldColor(FFieldColor);
        Dest.SetOperatorColor(FOperatorColor);
        Dest.SetValueColor(FValueColor);
        Dest.SetBoolOpColor(FBoolOpColor);
        Dest.SetOptions(FOptions);
        Dest.SetLogOpStyle(FLogOpStyle);
    } catch (...) {
        // If a setter throws, the bracket is still closed before the exception goes on, so Dest
        // does not keep holding back its refreshes.
        Dest.EndUpdate();
        throw;
    }
    Dest.EndUpdate();
}

void TQPAppearance::BeginUpdate() {
    FUpdating = true;
}

// The flag is cleared before the refresh, because RefreshPanel does nothing while the flag is set.
void TQPAppearance::EndUpdate() {
    FUpdating = false;
    RefreshPanel();
}

void TQPAppearance::RefreshPanel() {
    // The hook is an empty std::function until an owner sets one, so it is tested before the call.
    if (!FUpdating && FOnRefreshPanel)
        FOnRefreshPanel();
}

// This maps onto FLogOpStyle through SetLogOpStyle, so a refresh follows only a real change:
// psAndOr with losBeforeCond stored changes nothing and refreshes nothing.
void TQPAppearance::SetStyle(TQPStyle Value) {
    if (Value == psGroups)
        SetLogOpStyle(losHidden);
    else if (FLogOpStyle == losHidden)
        SetLogOpStyle(losAfterCond);
}

void TQPAppearance::ReadStyle(const QString &Ident) {
    if (!Ident.isEmpty())
        SetStyle(SameTextAscii(Ident, QStringLiteral("psGroups")) ? psGroups : psAndOr);
}

// Titles

const QStringList &DefTitlesArray() {
    // A function-local static: it is built on the first call and then shared by all callers, who
    // receive it by const reference.
    static const QStringList Lines{
        QStringLiteral("[Query Panel]"),
        QStringLiteral("ttlFilter=Choose records where @ of the following apply"),
        QStringLiteral("ttlBracket=@ of the following apply"),
        QStringLiteral("ttlAll=all"),
        QStringLiteral("ttlAny=any"),
        QStringLiteral("ttlNone=none"),
        QStringLiteral("ttlNotAll=not all"),
        QStringLiteral("ttlAddCond=Add new &condition"),
        QStringLiteral("ttlAddBracket=Open new &bracket"),
        QStringLiteral("ttlAfterCurrent=after current"),
        QStringLiteral("ttlInsideCurrent=inside current"),
        QStringLiteral("ttlDelRow=&Delete row"),
        QStringLiteral("ttlEnableDisable=&Enable/Disable row"),
        QStringLiteral("ttlClickToAdd=Click here to add new condition"),
        QStringLiteral("ttlSubQueryCaption=Sub-query"),
        QStringLiteral("ttlResultField=Result field"),
        QStringLiteral("ttlAnd=and"),
        QStringLiteral("ttlOr=or"),
        QStringLiteral("ttlConstant=Constant value"),
        QStringLiteral("ttlParameter=Parameter"),
        QStringLiteral("ttlCustomCond=Add custom condition"),
        QStringLiteral("ttlTrue=True"),
        QStringLiteral("ttlFalse=False"),
        QStringLiteral(" "),
        QStringLiteral("[Result Fields Editor]"),
        QStringLiteral("ttlRFETitle=Result Fields Editor"),
        QStringLiteral("ttlFields=&Available fields"),
        QStringLiteral("ttlResFields=Result fields"),
        QStringLiteral("ttlMakeFldHint=Create result field"),
        QStringLiteral("ttlDelFldHint=Delete result field"),
        QStringLiteral("ttlNewFldHint=New result field"),
        QStringLiteral("ttlAddRFldHint=Add to result field"),
        QStringLiteral("ttlSubRFldHint=Subtract from result field"),
        QStringLiteral("ttlMulRFldHint=Multiply by result field"),
        QStringLiteral("ttlDivRFldHint=Divide by result field"),
        QStringLiteral("ttlSortRFldHint=Sort result field"),
        QStringLiteral("ttlNotSorted=Not Sorted"),
        QStringLiteral("ttlAscending=Ascending"),
        QStringLiteral("ttlDescending=Descending"),
        QStringLiteral("ttlSortCaption=Sorted fields"),
        QStringLiteral("ttlSortingColName=Sorting type"),
        QStringLiteral("ttlFieldNmColName=Field Name"),
        QStringLiteral("ttlFieldExprColName=Expression"),
        QStringLiteral("ttlMgsDeleteField=Delete Field \"%s\"?"),
        QStringLiteral("ttlOkBtnCaption=OK"),
        QStringLiteral("ttlCancelBtnCaption=Cancel"),
        QStringLiteral("ttlAsIs=as is"),
        QStringLiteral("ttlJustSorting=just sorting"),
        QStringLiteral("ttlAddBtnCaption=&Add"),
        QStringLiteral("ttlAddBtnHint=Add result field"),
        QStringLiteral("ttlHelpBtnCaption=&Help"),
        QStringLiteral("ttlSUMCaption=Sum"),
        QStringLiteral("ttlCOUNTCaption=Count"),
        QStringLiteral("ttlMINCaption=Minimum"),
        QStringLiteral("ttlMAXCaption=Maximum"),
        QStringLiteral("ttlAVERAGECaption=Average"),
        QStringLiteral("ttlLISTCaption=List"),
        QStringLiteral("ttlCOUNTDISTINCTCaption=Distinct count"),
    };
    return Lines;
}

void LoadDefTitles(QStringList &DefTitles) {
    DefTitles = DefTitlesArray();
}

const QStringList &LegacyTitleKeys() {
    // Positions follow the legacy numbering, not the default table's order: position 6 is
    // ttlAddBracket and position 7 is ttlAddCond, the reverse of their order in the table.
    static const QStringList Keys{
        QStringLiteral("ttlFilter"),       QStringLiteral("ttlBracket"),
        QStringLiteral("ttlAll"),          QStringLiteral("ttlAny"),
        QStringLiteral("ttlNone"),         QStringLiteral("ttlNotAll"),
        QStringLiteral("ttlAddBracket"),   QStringLiteral("ttlAddCond"),
        QStringLiteral("ttlDelRow"),       QStringLiteral("ttlFields"),
        QStringLiteral("ttlResFields"),    QStringLiteral("ttlMakeFldHint"),
        QStringLiteral("ttlDelFldHint"),   QStringLiteral("ttlSortTypeHint"),
        QStringLiteral("ttlNotSorted"),    QStringLiteral("ttlAscending"),
        QStringLiteral("ttlDescending"),   QStringLiteral("ttlSortCaption"),
        QStringLiteral("ttlRename"),       QStringLiteral("ttlDelete"),
        QStringLiteral("ttlWithoutGroup"), QStringLiteral("ttlAllResFieds"),
    };
    return Keys;
}

QString GetTitle(const QStringList &Titles, const QString &Name) {
    return ListValue(Titles, Name);
}

void SetTitle(QStringList &Titles, const QString &Name, const QString &Value) {
    // IndexOfName gives a negative index when no line carries Name, and then no line is added.
    // Otherwise the line keeps its own name part and only the text after "=" is replaced, so
    // "ttlAll=all" set to "every" becomes "ttlAll=every".
    const qsizetype Index = IndexOfName(Titles, Name);
    if (Index >= 0)
        Titles[Index] = LineName(Titles[Index]) + u'=' + Value;
}

namespace {

// Position indexes LegacyTitleKeys, so it must lie in 0..21; both callers keep their loops within
// that range. TrimCtl only decides whether the value is skipped, and the untrimmed Value is what
// gets stored.
void SetLegacyTitle(QStringList &Titles, int Position, const QString &Value) {
    if (!TrimCtl(Value).isEmpty())
        SetTitle(Titles, LegacyTitleKeys()[Position], Value);
}

} // namespace

void LoadOldTitlesFromStrings(QStringList &Titles, const QStringList &Strings) {
    // Last counts the lines of Strings, not the Title entries, and the loop includes it. With 5
    // lines, Title0 to Title5 are looked up, which is six positions. With 30 lines, Last is capped
    // at 21, the last key.
    const qsizetype Last = std::min<qsizetype>(Strings.size(), LegacyTitleKeys().size() - 1);
    for (int i = 0; i <= Last; ++i)
        SetLegacyTitle(Titles, i, ListValue(Strings, QStringLiteral("Title%1").arg(i)));
}

void MergeDFMTitles(QStringList &Titles, const QStringList &Strings) {
    // This loop stops before Count, unlike the one above: 3 lines give positions 0 to 2, and 30
    // lines give positions 0 to 21.
    const qsizetype Count = std::min<qsizetype>(Strings.size(), LegacyTitleKeys().size());
    for (int i = 0; i < Count; ++i)
        SetLegacyTitle(Titles, i, Strings[i]);
}

void TQPAppearance::DefineProperties(TFiler &Filer, const QString &Prefix) {
    const auto Color = [&](const char *Name, TColor TQPAppearance::*Field,
                           void (TQPAppearance::*Setter)(TColor), std::optional<TColor> Default) {
        // The last argument is true when no Default is given or when the field differs from it.
        // FieldColor at clBlue passes false and at clRed passes true, while ActiveRowColor and
        // ControlBorderColor always pass true. A value read back goes through the setter, so it
        // refreshes like any other change.
        DefineColor(
            Filer, Prefix + QLatin1String(Name), this->*Field,
            [this, Setter](TColor V) { (this->*Setter)(V); },
            !Default || !(this->*Field == *Default));
    };
    Color("ActiveRowColor", &TQPAppearance::FActiveRowColor, &TQPAppearance::SetActiveRowColor,
          std::nullopt);
    Color("ControlBorderColor", &TQPAppearance::FControlBorderColor,
          &TQPAppearance::SetControlBorderColor, std::nullopt);
    Color("FieldColor", &TQPAppearance::FFieldColor, &TQPAppearance::SetFieldColor, clBlue);
    // LinkTypes and Options always pass true, whatever their value.
    DefineSet<TFilterLinkType>(
        Filer, Prefix + QStringLiteral("LinkTypes"), LinkTypeNames, FLinkTypes,
        [this](TFilterLinkTypes V) { SetLinkTypes(V); }, true);
    Color("OperatorColor", &TQPAppearance::FOperatorColor, &TQPAppearance::SetOperatorColor,
          clBlue);
    Color("ValueColor", &TQPAppearance::FValueColor, &TQPAppearance::SetValueColor, clBlue);
    Color("BoolOpColor", &TQPAppearance::FBoolOpColor, &TQPAppearance::SetBoolOpColor, clBlue);
    Color("AddRowColor", &TQPAppearance::FAddRowColor, &TQPAppearance::SetAddRowColor, clBlue);
    Color("ButtonColor", &TQPAppearance::FButtonColor, &TQPAppearance::SetButtonColor, clNone);
    Filer.DefineString(
        Prefix + QStringLiteral("MainBtnCaption"), [this] { return FMainBtnCaption; },
        [this](const QString &V) { SetMainBtnCaption(V); });
    DefineSet<TQPAppearanceOption>(
        Filer, Prefix + QStringLiteral("Options"), OptionNames, FOptions,
        [this](TQPAppearanceOptions V) { SetOptions(V); }, true);
    // The flag comes from FLogOpStyle at this call, so losHidden passes false.
    DefineEnum<TLogicalOperatorStyle>(
        Filer, Prefix + QStringLiteral("LogOpStyle"), LogOpStyleNames, FLogOpStyle,
        [this](TLogicalOperatorStyle V) { SetLogOpStyle(V); }, FLogOpStyle != losHidden);
    Filer.DefineString(
        Prefix + QStringLiteral("NameSeparator"), [this] { return FNameSeparator; },
        [this](const QString &V) { SetNameSeparator(V); });
    // Older forms only.
    Filer.DefineProperty(
        Prefix + QStringLiteral("Style"), [this](TReader &R) { ReadStyle(R.ReadIdent()); },
        [](TWriter &) {}, false);
}

} // namespace zv
