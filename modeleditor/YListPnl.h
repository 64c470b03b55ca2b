#pragma once

// The list chooser: a combo of databases or model tables over a list of tables, fields or
// operators to pick from, a typed list in its place when the database is not connected, and an
// optional "Automatically add fields" box.
#include "modeleditor/YListPnl_names.h"
#include "platform/tset.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace zv {

class TDSTable;
class TYCustomDBStructure;
class TYDBInfo;

enum TListPanelOption : std::uint8_t { lpoShowAddFieldsCheckBox, lpoAutoAddFields, lpoMultiSelect };
using TListPanelOptions = TSet<TListPanelOption>;

class ZV_EXPORT TdlgListPnl : public QDialog {
    Q_OBJECT

public:
    explicit TdlgListPnl(QWidget *AParent = nullptr);
    ~TdlgListPnl() override;

    // The component asked for names; not owned.
    TYDBInfo *DBInfo() const { return FDBInfo; }
    void SetDBInfo(TYDBInfo *Value) { FDBInfo = Value; }
    // The chosen items, filled whenever the dialog closes.
    const QStringList &SelectedItems() const { return FSelectedItems; }

    // The steps of AddTablesDlg and AddFieldsDlg around the modal loop.
    void PrepareAddTables(TYDBInfo *ADBInfo, const TListPanelOptions &Options);
    void TakeAddTables(QStringList &Tables, QString &DatabaseName,
                       TListPanelOptions &Options) const;
    void PrepareAddFields(TYCustomDBStructure *DBStruct, const QString &TableName,
                          const TListPanelOptions &Options);
    void TakeAddFields(QStringList &Fields, QString &TableName) const;

    // Lists the tables of the database the combo names, which becomes the current one.
    void DatabaseChanged();
    // Lists the fields of the table the combo names (its full name), or of the typed text.
    void TableChanged();
    // The selected lines of the list in list order, or the typed items when the list is hidden.
    void FillSelectedItemsList();
    // Replaces the list's lines by Names in name order.
    void SetListItems(const QStringList &Names);
    // Multi-select with the first line selected, or single select on the first line.
    void SetMultiSelect(bool MultiSelect);

    // Controls callers fill themselves (the wizard, the operators chooser).
    QWidget *pnlGroups() const { return FpnlGroups; }
    QLabel *lblGroups() const { return FlblGroups; }
    QComboBox *cbGroups() const { return FcbGroups; }
    QWidget *pnlAutoAddFields() const { return FpnlAutoAddFields; }
    QCheckBox *chbAutoAddFields() const { return FchbAutoAddFields; }
    QGroupBox *gbItems() const { return FgbItems; }
    QListWidget *lbList() const { return FlbList; }
    QPlainTextEdit *memList() const { return FmemList; }
    QPushButton *OK() const { return FOK; }
    QPushButton *pbCancel() const { return FpbCancel; }

    void done(int Result) override;

private:
    void GroupsLeft();
    void SetConnectedLook(bool Connected);

    TYDBInfo *FDBInfo = nullptr;
    QStringList FSelectedItems;
    // The database whose tables the list shows.
    QString FListedDatabase;
    QWidget *FpnlGroups;
    QLabel *FlblGroups;
    QComboBox *FcbGroups;
    QWidget *FpnlAutoAddFields;
    QCheckBox *FchbAutoAddFields;
    QGroupBox *FgbItems;
    QListWidget *FlbList;
    QPlainTextEdit *FmemList;
    QPushButton *FOK;
    QPushButton *FpbCancel;
};

// A table as the data of a combo line, and the table of the combo's current line (nullptr
// when no line is current).
ZV_EXPORT QVariant TableItemData(TDSTable *Table);
ZV_EXPORT TDSTable *ComboTable(const QComboBox *Combo);

// The dialog while one of the routines runs.
extern ZV_EXPORT TdlgListPnl *dlgListPnl;

// Chooses a database and tables or views of it; true on OK, when Tables, DatabaseName and the
// lpoAutoAddFields member of Options are set. Code 11 without DBInfo.
ZV_EXPORT bool AddTablesDlg(TYDBInfo *DBInfo, QStringList &Tables, QString &DatabaseName,
                            TListPanelOptions &Options);
// Chooses a model table and fields of it; true on OK, when Fields and TableName are set. Code 11
// when the model has no DatabaseInfo. Title and TablesLabel, when not empty, replace the
// window title and the label of the table combo.
ZV_EXPORT bool AddFieldsDlg(TYCustomDBStructure *DBStruct, QStringList &Fields, QString &TableName,
                            const TListPanelOptions &Options, const QString &Title = {},
                            const QString &TablesLabel = {});

} // namespace zv
