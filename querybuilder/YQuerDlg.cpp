/*
 * Lets the user build the inner query of a condition value in a query panel of its own, with one
 * result field and a Distinct box. SetParentQPanel copies the outer panel's handlers, model,
 * titles, appearance and SQL options into the inner panel. LoadQuery then reads the stored form
 * and, when there is no compared field, falls back on the model that SetParentQPanel gave. OK runs
 * CheckResultType and accepts only if it does not throw, and SaveQuery gives back the stored form,
 * SQL and text. The Distinct box and the panel's soSelectDistinct option are kept in step in both
 * directions.
 */
#include "querybuilder/YQuerDlg.h"

#include "datamodel/ysqldialect.h"
#include "platform/uiservices.h"
#include "querybuilder/titledit_merge.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace zv {

namespace {

// The values SQL compares with each other: 1 text, 2 numbers, 3 dates and times, 4 Booleans;
// 0 for a type compared only with itself.
int ComparedKind(TFieldType Type) {
    // Wide fixed chars and wide memos count as text along with the listed string types, so a
    // ftWideMemo result can be compared with a plain string field.
    if (ZVStringTypes.Contains(Type) || Type == ftFixedWideChar || Type == ftWideMemo)
        return 1;
    // Every numeric representation falls into one kind, so an integer result passes against a
    // ftBCD or ftSingle compared field.
    if (TSQLDialect::IsIntegerType(Type) || ZVFloatTypes.Contains(Type) || Type == ftBCD ||
        Type == ftFMTBcd || Type == ftExtended || Type == ftSingle)
        return 2;
    if (ZVDateTimeTypes.Contains(Type) || Type == ftOraTimeStamp || Type == ftTimeStampOffset)
        return 3;
    return Type == ftBoolean ? 4 : 0;
}

// An unknown type is not checked.
bool Comparable(TFieldType A, TFieldType B) {
    // A kind-0 type passes only through A == B, because the last test needs a nonzero kind on both
    // sides; ftUnknown on either side always passes.
    return A == ftUnknown || B == ftUnknown || A == B ||
           (ComparedKind(A) != 0 && ComparedKind(A) == ComparedKind(B));
}

QString KindName(TFieldType Type) {
    // Indexed by the kind; slot 0 is never read, because kind 0 takes the other branch.
    static const char *const Names[] = {nullptr, "text", "numbers", "dates and times", "Booleans"};
    const int Kind = ComparedKind(Type);
    // For a type of no shared kind, the error names the type itself, with the first two characters
    // of its type name dropped.
    return Kind ? QString::fromLatin1(Names[Kind]) : FldTypeToStr(Type).mid(2);
}

// The type of what the result field gives: a count's, or its field's when it is the field or
// an aggregate keeping its type; ftUnknown for any other formula.
TFieldType ResultType(const TResultField &Result) {
    // Upper-casing and removing spaces lets "sum( @1 )" match "SUM(@1)" below.
    const QString Formula = Result.Formula().toUpper().remove(u' ');
    // Any COUNT, whatever its argument, gives an integer, so "COUNT(DISTINCT @1)" is treated as
    // ftInteger.
    if (Formula.startsWith(QLatin1String("COUNT(")))
        return ftInteger;
    // Only the first dataset field is looked at; the loop needs it, and without it every formula
    // other than a COUNT gives ftUnknown.
    const TDSField *Field = Result.DSFields()->Count() > 0 ? Result.DSFields()->Items(0) : nullptr;
    for (const char *Kept : {"@1", "SUM(@1)", "MIN(@1)", "MAX(@1)", "AVG(@1)"})
        if (Field && Formula == QLatin1String(Kept))
            return Field->FieldType();
    // Any other formula, for example "@1+@2" or "UPPER(@1)", gives ftUnknown, which Comparable
    // lets through unchecked.
    return ftUnknown;
}

} // namespace

TdlgSubQuery::TdlgSubQuery(QWidget *Parent) : TComponentT<QDialog>(Parent, Qt::Tool) {
    setObjectName(QStringLiteral("dlgSubQuery"));
    setWindowTitle(QStringLiteral("Sub-Query Dialog"));
    setSizeGripEnabled(true);

    auto *Main = new QVBoxLayout(this);
    auto *Top = new QHBoxLayout;
    FResultLabel = new QLabel(QStringLiteral("Result Field"), this);
    FResultLabel->setObjectName(QStringLiteral("lblResultField"));
    FResultLabel->setTextFormat(Qt::PlainText);
    FResultField = new TDropDownLabel(this);
    FResultField->setObjectName(QStringLiteral("ddlResultField"));
    FResultField->setCursor(Qt::PointingHandCursor);
    FResultField->SetCaption(QStringLiteral("<----------->"));
    // Opening the label runs the panel's result-fields dialog in place of a list of its own; the
    // handler's arguments are ignored.
    FResultField->SetOnCustomDropDown(
        [this](TObject *, QString &, bool &) { ResultFieldDropDown(); });
    FDistinct = new QCheckBox(QStringLiteral("Distinct"), this);
    FDistinct->setObjectName(QStringLiteral("cbDistinct"));
    Top->addWidget(FResultLabel);
    Top->addWidget(FResultField);
    Top->addStretch(1);
    Top->addWidget(FDistinct);
    // Also when showing sets the box: it applies the option the panel already has.
    connect(FDistinct, &QCheckBox::toggled, this, [this](bool Checked) {
        Guarded([&] {
            // The whole option set is read, changed in one flag and written back, so the other
            // options stay as they were.
            TSQLOptions Options = FQPanel->SQLOptions();
            if (Checked)
                Options.Include(soSelectDistinct);
            else
                Options.Exclude(soSelectDistinct);
            FQPanel->SetSQLOptions(Options);
        });
    });
    Main->addLayout(Top);

    FQPanel = new TYQueryPanel(this);
    FQPanel->setObjectName(QStringLiteral("QPanel"));
    FQPanel->setCursor(Qt::PointingHandCursor);
    FQPanel->Canvas()->setAutoFillBackground(true);
    FQPanel->Canvas()->setBackgroundRole(QPalette::Base);
    TQPAppearance &A = *FQPanel->Appearance();
    A.SetAddRowColor(clBlack);
    A.SetLinkTypes({fltAll, fltAny, fltNone, fltNotAll});
    A.SetNameSeparator(QStringLiteral("."));
    A.SetOptions({aoFlatButtons, aoRoundButtons, aoNonEmptyBrackets, aoPopupField, aoPopupValue,
                  aoShowGroupName, aoAllowKeyboard, aoSortListData, aoShowAddRow,
                  aoShowCheckBoxes});
    Main->addWidget(FQPanel, 1);

    auto *Bottom = new QHBoxLayout;
    Bottom->addStretch(1);
    FOkBtn = new QPushButton(QStringLiteral("OK"), this);
    FOkBtn->setObjectName(QStringLiteral("btOK"));
    FOkBtn->setDefault(true);
    FCancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    FCancelBtn->setObjectName(QStringLiteral("btCancel"));
    Bottom->addWidget(FOkBtn);
    Bottom->addWidget(FCancelBtn);
    Main->addLayout(Bottom);
    connect(FOkBtn, &QPushButton::clicked, this, [this] {
        // CheckResultType throws before accept, so a result that cannot be compared leaves the
        // dialog open.
        Guarded([this] {
            CheckResultType();
            accept();
        });
    });
    // Cancel closes without any type check.
    connect(FCancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    resize(460, 293);
    // Centred on the primary screen's free area; when no screen is reported, the dialog keeps its
    // default position.
    if (const QScreen *Screen = QGuiApplication::primaryScreen())
        move(Screen->availableGeometry().center() - rect().center());
}

TdlgSubQuery::~TdlgSubQuery() {
    BeginDestroy();
}

void TdlgSubQuery::SetParentQPanel(TYQueryPanel *Value) {
    // A null value only clears the pointer; the inner panel keeps whatever it was given before.
    FParentQPanel = Value;
    if (!Value)
        return;
    TYQueryPanel &P = *FQPanel;
    P.SetOnActive(Value->OnActive());
    P.SetOnChange(Value->OnChange());
    P.SetOnChangeValue(Value->OnChangeValue());
    P.SetOnSetValue(Value->OnSetValue());
    P.SetOnCustomValue(Value->OnCustomValue());
    P.SetOnValueDblClick(Value->OnValueDblClick());
    P.SetOnConditionChange(Value->OnConditionChange());
    P.SetOnBuildSQL(Value->OnBuildSQL());
    P.SetDbStruct(Value->DbStruct());
    // The outer panel's titles are merged over the inner panel's defaults, so the titles read on
    // the next lines are the outer ones.
    LoadTitlesFromStrings(P.DefTitles(), P.Titles(), Value->Titles());
    P.Appearance()->Assign(*Value->Appearance());
    P.SetSQLOptions(Value->SQLOptions());
    P.SetSaveTitles(false);
    // The label and the Cancel caption are retitled only here, so without a parent panel they keep
    // their built-in texts.
    FResultLabel->setText(P.GetTitle(QStringLiteral("ttlResultField")) + u':');
    FCancelBtn->setText(P.GetTitle(QStringLiteral("ttlCancelBtnCaption")));
}

void TdlgSubQuery::LoadQuery(const QStringList &QueryStrings) {
    FQPanel->LoadFromStrings(QueryStrings);
    TRFieldList &List = *FQPanel->QResult()->RFields();
    // The dialog always keeps one result field to return; an empty list gets one.
    if (List.Count() == 0) {
        TYCustomDBStructure *Model = FQPanel->DbStruct();
        TDSField *Field = FComparedField;
        // Throws only when there is neither a compared field nor a model with a field to fall back
        // on.
        if (!Field && (!Model || Model->Fields()->Count() == 0))
            throw EListError::OutOfBounds(0);
        if (!Field)
            Field = Model->Fields()->Items(0);
        // A plain "@1" over the field, captioned with its display name, so it reads like the field
        // itself.
        List.Add(QStringLiteral("@1"), {Field}, Field->DisplayName());
    }
    ShowResultFieldCaption();
}

void TdlgSubQuery::SaveQuery(QStringList &QueryStrings, QString &SQLText, QString &QueryText) {
    QStringList Strings;
    // The results are gathered in locals and moved out only after BuildQuery and QueryText have
    // returned, so a throw leaves the caller's three strings untouched.
    FQPanel->SaveToStrings(Strings);
    FQPanel->BuildQuery();
    QString SQL = FQPanel->QResult()->SQL().join(QLatin1String("\r\n"));
    QString Text = FQPanel->QueryText();
    QueryStrings = std::move(Strings);
    SQLText = std::move(SQL);
    QueryText = std::move(Text);
}

void TdlgSubQuery::SetComparedField(TDSField *Field, TFieldType Type) {
    FComparedField = Field;
    FComparedType = Type;
}

void TdlgSubQuery::CheckResultType() const {
    const TRFieldList &List = *FQPanel->QResult()->RFields();
    // With no compared field, or no result field, there is nothing to check.
    if (!FComparedField || List.Count() == 0)
        return;
    const TResultField &Result = *List.RField(0);
    // Only the first result field is checked. For example, "AVG(@1)" over a float field, compared
    // with a date field, gives kinds 2 and 3, and the error names "numbers" and "dates and times".
    const TFieldType Type = ResultType(Result);
    if (!Comparable(Type, FComparedType))
        throw EYQueryPanelError(
            0, QStringLiteral("Result field \"%s\" (%s) cannot be compared with field \"%s\" (%s)"),
            {Result.Caption(), KindName(Type), FComparedField->DisplayName(),
             KindName(FComparedType)});
}

void TdlgSubQuery::ShowResultFieldCaption() {
    FResultField->SetCaption(FQPanel->QResult()->RFields()->Caption());
}

void TdlgSubQuery::ResultFieldDropDown() {
    // After a confirmed edit, the first field's alias is cleared.
    if (FQPanel->ShowResultFieldsDlg(1, {})) {
        // The user may have deleted the only field before confirming.
        TRFieldList &List = *FQPanel->QResult()->RFields();
        if (List.Count() > 0)
            List.RField(0)->SetAlias(QString());
    }
    // Runs also when the dialog was cancelled, so the caption always matches the list.
    ShowResultFieldCaption();
}

void TdlgSubQuery::showEvent(QShowEvent *Event) {
    QDialog::showEvent(Event);
    Guarded([this] {
        // Checking the box fires toggled only if its state changes, and that handler writes back
        // the same option.
        FDistinct->setChecked(FQPanel->SQLOptions().Contains(soSelectDistinct));
        QPalette Pal = FResultField->palette();
        Pal.setColor(QPalette::WindowText, Qt::blue);
        FResultField->setPalette(Pal);
        QFont Font = FResultField->font();
        Font.setUnderline(true);
        FResultField->setFont(Font);
        // The inner panel is activated on each showing.
        FQPanel->SetActive(true);
    });
}

} // namespace zv
