#include "querybuilder/YQuerDlg.h"

#include "platform/uiservices.h"
#include "querybuilder/titledit_merge.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace zv {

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
    connect(FOkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    resize(460, 293);
    if (const QScreen *Screen = QGuiApplication::primaryScreen())
        move(Screen->availableGeometry().center() - rect().center());
}

TdlgSubQuery::~TdlgSubQuery() {
    BeginDestroy();
}

void TdlgSubQuery::SetParentQPanel(TYQueryPanel *Value) {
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
    LoadTitlesFromStrings(P.DefTitles(), P.Titles(), Value->Titles());
    P.Appearance()->Assign(*Value->Appearance());
    P.SetSQLOptions(Value->SQLOptions());
    P.SetSaveTitles(false);
    FResultLabel->setText(P.GetTitle(QStringLiteral("ttlResultField")) + u':');
    FCancelBtn->setText(P.GetTitle(QStringLiteral("ttlCancelBtnCaption")));
}

void TdlgSubQuery::LoadQuery(const QStringList &QueryStrings) {
    FQPanel->LoadFromStrings(QueryStrings);
    TRFieldList &List = *FQPanel->QResult()->RFields();
    if (List.Count() == 0) {
        TYCustomDBStructure *Model = FQPanel->DbStruct();
        if (!Model || Model->Fields()->Count() == 0)
            throw EListError::OutOfBounds(0);
        TDSField *Field = Model->Fields()->Items(0);
        List.Add(QStringLiteral("@1"), {Field}, Field->DisplayName());
    }
    ShowResultFieldCaption();
}

void TdlgSubQuery::SaveQuery(QStringList &QueryStrings, QString &SQLText, QString &QueryText) {
    QStringList Strings;
    FQPanel->SaveToStrings(Strings);
    FQPanel->BuildQuery();
    QString SQL = FQPanel->QResult()->SQL().join(QLatin1String("\r\n"));
    QString Text = FQPanel->QueryText();
    QueryStrings = std::move(Strings);
    SQLText = std::move(SQL);
    QueryText = std::move(Text);
}

void TdlgSubQuery::ShowResultFieldCaption() {
    FResultField->SetCaption(FQPanel->QResult()->RFields()->Caption());
}

void TdlgSubQuery::ResultFieldDropDown() {
    if (FQPanel->ShowResultFieldsDlg(1, {})) {
        // The user may have deleted the only field before confirming.
        TRFieldList &List = *FQPanel->QResult()->RFields();
        if (List.Count() > 0)
            List.RField(0)->SetAlias(QString());
    }
    ShowResultFieldCaption();
}

void TdlgSubQuery::showEvent(QShowEvent *Event) {
    QDialog::showEvent(Event);
    Guarded([this] {
        FDistinct->setChecked(FQPanel->SQLOptions().Contains(soSelectDistinct));
        QPalette Pal = FResultField->palette();
        Pal.setColor(QPalette::WindowText, Qt::blue);
        FResultField->setPalette(Pal);
        QFont Font = FResultField->font();
        Font.setUnderline(true);
        FResultField->setFont(Font);
        FQPanel->SetActive(true);
    });
}

} // namespace zv
