#include "querywindow.h"

#include "datamodel/ydbstruc_engine.h"
#include "datamodel/zvglobal.h"
#include "platform/uiservices.h"

#include <QInputDialog>
#include <QMenuBar>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolBar>

namespace {

// Value as the user writes a value of the parameter's type.
QString UserForm(const zv::TSQLParam &Param, const QString &Value) {
    zv::TSQLParam Sample(Param.Condition(), Param.ValueIndex());
    Sample.SetParamType(Param.ParamType());
    Sample.SetValue(Value);
    return Sample.UserText();
}

// The forms an answer for the parameter is read in, shown with the question: a date or time as
// the user writes it or in the ISO form that the rows show, a number as the user writes it.
QString AnswerForms(const zv::TSQLParam &Param) {
    const zv::TFieldType Type = Param.ParamType();
    const zv::TDateTime Day = zv::EncodeDate(2024, 12, 31), Time = 14.5 / 24;
    if (zv::ZVDateTimeTypes.Contains(Type)) {
        const QString Iso = Type == zv::ftDate   ? QStringLiteral("2024-12-31")
                            : Type == zv::ftTime ? QStringLiteral("14:30:00")
                                                 : QStringLiteral("2024-12-31 14:30:00");
        const zv::TDateTime Sample = Type == zv::ftDate   ? Day
                                     : Type == zv::ftTime ? Time
                                                          : Day + Time;
        const QString Own = UserForm(Param, zv::ZvDateTimeToStr(Sample));
        return Own == Iso ? Iso : QObject::tr("%1 or %2").arg(Own, Iso);
    }
    if (zv::ZVFloatTypes.Contains(Type) || Type == zv::ftBCD || Type == zv::ftFMTBcd)
        return UserForm(Param, QStringLiteral("1234.5"));
    return QString();
}

} // namespace

TQueryWindow::TQueryWindow(QWidget *AParent) : QMainWindow(AParent) {
    setWindowTitle(tr("Query"));
    // The model learns about the database through the adapter over the same connection the
    // queries run on.
    FInfo.SetSQLConnection(&FConnection);
    FModel.SetDatabaseInfo(&FInfo);

    FPanel = new zv::TYQueryPanel;
    FPanel->SetDbStruct(&FModel);
    // A field word says its table: "Orders › Ship date".
    zv::TQPAppearance *Look = FPanel->Appearance();
    Look->SetOptions(Look->Options().Include(zv::aoShowGroupName));
    Look->SetNameSeparator(QStringLiteral(" › "));
    FPanel->SetActive(true);

    FSQLText = new QPlainTextEdit;
    FSQLText->setReadOnly(true);
    FRowsView = new QTableView;
    FRowsView->setModel(&FRows);
    auto *Split = new QSplitter(Qt::Vertical);
    Split->addWidget(FPanel);
    Split->addWidget(FSQLText);
    Split->addWidget(FRowsView);
    Split->setStretchFactor(0, 3);
    Split->setStretchFactor(2, 2);
    setCentralWidget(Split);

    FSyntax = new QComboBox;
    FSyntax->addItem(tr("SQL-92 joins"), zv::ssSQL2);
    FSyntax->addItem(tr("Joins in WHERE"), zv::ssSQL1);
    FSyntax->addItem(tr("Oracle"), zv::ssOracle);
    FSyntax->addItem(tr("Access"), zv::ssAccess);
    FSyntax->addItem(tr("NexusDB"), zv::ssNexusDB);
    BuildMenus();
}

void TQueryWindow::BuildMenus() {
    // Every step runs guarded: an exception reaches the application's handler, never Qt's loop.
    const auto Add = [this](QMenu *Menu, const QString &Text, const char *Name,
                            void (TQueryWindow::*Step)()) {
        QAction *Action = Menu->addAction(Text);
        Action->setObjectName(QLatin1String(Name));
        connect(Action, &QAction::triggered, this,
                [this, Step] { zv::Guarded([&] { (this->*Step)(); }); });
        return Action;
    };
    QMenu *Query = menuBar()->addMenu(tr("&Query"));
    QAction *Run = Add(Query, tr("&Run"), "actRun", &TQueryWindow::RunQuery);
    Run->setShortcut(QKeySequence(Qt::Key_F5));
    Add(Query, tr("Result &fields..."), "actResultFields", &TQueryWindow::EditResultFields);
    Query->addSeparator();
    Add(Query, tr("&Open..."), "actOpen", &TQueryWindow::OpenQuery);
    Add(Query, tr("&Save..."), "actSave", &TQueryWindow::SaveQuery);
    Add(Query, tr("&Import SELECT..."), "actImport", &TQueryWindow::ImportSelect);
    QMenu *Model = menuBar()->addMenu(tr("&Model"));
    Add(Model, tr("&Edit..."), "actEditModel", &TQueryWindow::EditModel);

    QToolBar *Tools = addToolBar(tr("Query"));
    Tools->addWidget(FSyntax);
    Tools->addAction(Run);
}

void TQueryWindow::OpenDatabase(const QString &FileName) {
    FConnection.SetDriverName(QStringLiteral("QSQLITE"));
    FConnection.SetParams({QStringLiteral("Database=") + FileName});
    FConnection.Open();
}

void TQueryWindow::LoadModel(const QString &FileName) {
    FModel.LoadFromFile(FileName);
    // SQLite compares Booleans as 1 and 0: conditions write those instead of 'true' and 'false'.
    zv::SetEngineBooleans(*FModel.SQLFormats(), FConnection.DriverName());
}

void TQueryWindow::ModelFromDatabase() {
    FModel.RetriveDataModelInfo();
}

void TQueryWindow::RunQuery() {
    FPanel->SetSQLSyntax(static_cast<zv::TSQLSyntax>(FSyntax->currentData().toInt()));
    FPanel->BuildQuery();
    const QString SQL = FPanel->QResult()->SQL().join(u'\n');
    FSQLText->setPlainText(SQL);
    QSqlQuery Query(FConnection.Handle());
    if (!Query.prepare(SQL))
        throw zv::Exception(Query.lastError().text());
    // Each parameter (":Param1", ...) takes the value the user gives for it, bound as the
    // statement would hold it as a literal: a date in the model's date format, a number as one.
    for (int i = 0; i < FPanel->QResult()->ParamCount(); ++i) {
        zv::TSQLParam *Param = FPanel->QResult()->Param(i);
        if (!AskParamValue(Param))
            return;
        Query.bindValue(u':' + Param->ParamName(), Param->BindValue());
    }
    Query.exec();
    FRows.setQuery(std::move(Query));
    if (FRows.lastError().isValid())
        throw zv::Exception(FRows.lastError().text());
    // The columns take the captions of the result fields, unless the statement selects "*".
    const zv::TRFieldList &Fields = FPanel->QResult()->ResultFields();
    if (!Fields.JustSorting())
        for (int i = 0; i < Fields.Count(); ++i)
            FRows.setHeaderData(i, Qt::Horizontal, Fields.RField(i)->Caption());
}

bool TQueryWindow::AskParamValue(zv::TSQLParam *Param) {
    // The first answer is the value the row had before it was made a parameter.
    if (Param->Value().isEmpty())
        Param->SetValue(Param->Condition()->GetValue(Param->ValueIndex()));
    QInputDialog Ask(this);
    Ask.setWindowTitle(tr("Parameter"));
    const QString Forms = AnswerForms(*Param);
    Ask.setLabelText(Forms.isEmpty() ? Param->DisplayName() + u':'
                                     : tr("%1 (as %2):").arg(Param->DisplayName(), Forms));
    // Dates and numbers are read and typed as the user writes them.
    Ask.setTextValue(Param->UserText());
    if (zv::UIServices().ExecDialog(Ask) != QDialog::Accepted)
        return false;
    Param->SetUserText(Ask.textValue());
    return true;
}

void TQueryWindow::OpenQuery() {
    if (FPanel->Modified()) {
        switch (zv::UIServices().AskSaveChanges(tr("Open query"),
                                                tr("Save the changes to the query?"))) {
        case zv::scaSave:
            SaveQuery();
            if (FPanel->Modified())
                return; // not saved
            break;
        case zv::scaDiscard:
            break;
        case zv::scaCancel:
            return;
        }
    }
    const QString FileName =
        zv::UIServices().OpenFileName(this, tr("Open query"), QString(), tr("Queries (*.qry)"));
    if (FileName.isEmpty())
        return;
    FPanel->LoadFromFile(FileName);
    // The statement and rows shown were the replaced query's.
    FSQLText->clear();
    FRows.clear();
}

void TQueryWindow::SaveQuery() {
    const QString FileName =
        zv::UIServices().SaveFileName(this, tr("Save query"), QString(), tr("Queries (*.qry)"));
    if (!FileName.isEmpty())
        FPanel->SaveToFile(FileName);
}

void TQueryWindow::ImportSelect() {
    bool Ok = false;
    const QString SQL = QInputDialog::getMultiLineText(this, tr("Import SELECT"),
                                                       tr("SELECT statement:"), SQLText(), &Ok);
    if (Ok)
        FPanel->ParseSQL(SQL.split(u'\n'));
}

void TQueryWindow::EditResultFields() {
    FPanel->ShowResultFieldsDlg(0, {zv::rfdShowSorting});
}

void TQueryWindow::EditModel() {
    // The editor works on a copy and hands it back on OK; the panel follows the model.
    FModel.EditStructure();
}
