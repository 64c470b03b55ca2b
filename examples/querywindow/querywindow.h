#pragma once

// A window with a query panel over a data model and an SQLite database: the end user composes
// the conditions, the window builds the SQL in the chosen syntax, runs it with QtSql and shows
// the rows. Its menu saves and opens queries (".qry"), imports a SELECT statement, opens the
// result fields dialog and edits the model in the model editor.
#include "addons/dbexpinf.h"
#include "datamodel/ydbstruc.h"
#include "platform/db.h"
#include "querybuilder/yquerpnl.h"

#include <QComboBox>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSqlQueryModel>
#include <QTableView>

class TQueryWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit TQueryWindow(QWidget *AParent = nullptr);

    // Opens the SQLite database the queries run on.
    void OpenDatabase(const QString &FileName);
    // The model from a ".dbs" file, or from the database's own tables and links.
    void LoadModel(const QString &FileName);
    void ModelFromDatabase();

    zv::TYQueryPanel *Panel() const { return FPanel; }
    // The SQL of the last run and its rows.
    QString SQLText() const { return FSQLText->toPlainText(); }
    const QSqlQueryModel &Rows() const { return FRows; }

    // The menu's steps.
    void RunQuery();
    void OpenQuery();
    void SaveQuery();
    void ImportSelect();
    void EditResultFields();
    void EditModel();

private:
    void BuildMenus();
    // Asks for the parameter's value, which it keeps for the next run; false when cancelled.
    bool AskParamValue(zv::TSQLParam *Param);

    zv::TSQLConnection FConnection;
    zv::TdbExpressInfo FInfo;
    zv::TYDBStructure FModel;
    zv::TYQueryPanel *FPanel;
    QComboBox *FSyntax;
    QPlainTextEdit *FSQLText;
    QSqlQueryModel FRows;
    QTableView *FRowsView;
};
