#pragma once

// The link editor: the pairs of one link (a first-table operand, a comparison, a second-table
// operand), its join type and quoting, and the second table of a link that has none yet.
#include "platform/zvexport.h"

#include <QDialog>
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace zv {

class TDSLink;
class TDSTable;
class TYCustomDBStructure;
class TYDBInfo;

// A captioned group of radio buttons in columns; item i is button id i.
class ZV_EXPORT TRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    TRadioGroup(const QString &Caption, const QStringList &Items, int Columns, QWidget *AParent);

    // The checked item; -1 when none.
    int ItemIndex() const;
    void SetItemIndex(int Index);
    QRadioButton *Button(int Index) const;

private:
    QButtonGroup *FButtons;
};

class ZV_EXPORT TdlgEditLink : public QDialog {
    Q_OBJECT

public:
    explicit TdlgEditLink(QWidget *AParent = nullptr);
    ~TdlgEditLink() override;

    // The steps of EditLinkDlg around the modal loop: Setup fills the controls and the working
    // lists from the link; Apply writes them into it.
    void Setup(TYCustomDBStructure *ADBStruct, TDSLink *ALink);
    void Apply(TDSLink *ALink) const;

    // Pair Index as text: the operands without prefix around the operator.
    QString GetJoinExpr(int Index) const;
    // Appends a pair; an operand holding a blank switches quoting on.
    void AddLink(const QString &Left, const QString &Right, const QString &Operator);
    void CheckEnabled();

    // What the buttons and the table combo do.
    void cbTables2Change();
    void pbAddClick();
    void pbDeleteClick();
    void pbClearClick();
    void pbAutoClick();

    // Working copies of the link's parallel lists.
    QStringList Fields1;
    QStringList Fields2;
    QStringList Operators;
    // The model's database-information component; not owned.
    TYDBInfo *DBInfo = nullptr;

    QPushButton *bbOK() const { return FbbOK; }
    QPushButton *bbCancel() const { return FbbCancel; }
    QWidget *pnlTop() const { return FpnlTop; }
    QComboBox *cbTables2() const { return FcbTables2; }
    QPushButton *pbAuto() const { return FpbAuto; }
    QWidget *pnlFields1() const { return FpnlFields1; }
    QLabel *lblFields1() const { return FlblFields1; }
    QListWidget *lbFields1() const { return FlbFields1; }
    QLineEdit *edExpression1() const { return FedExpression1; }
    QListWidget *lbOperators() const { return FlbOperators; }
    QWidget *pnlFields2() const { return FpnlFields2; }
    QLabel *lblFields2() const { return FlblFields2; }
    QListWidget *lbFields2() const { return FlbFields2; }
    QLineEdit *edExpression2() const { return FedExpression2; }
    TRadioGroup *rgLeftSide() const { return FrgLeftSide; }
    TRadioGroup *rgRightSide() const { return FrgRightSide; }
    QPushButton *pbAdd() const { return FpbAdd; }
    QListWidget *lbJoinedFields() const { return FlbJoinedFields; }
    QPushButton *pbDelete() const { return FpbDelete; }
    QPushButton *pbClear() const { return FpbClear; }
    QCheckBox *cbQuoteFields() const { return FcbQuoteFields; }
    TRadioGroup *rbJoinType() const { return FrbJoinType; }

private:
    QWidget *NewFieldsPanel(QLabel *&Label, QListWidget *&List, const QString &Name);
    bool Connected() const;
    // Lists the table's fields; the current database follows the table's when it names one.
    void ListFields(const TDSTable &Table, QListWidget *List) const;
    QString Operand(QLineEdit *Edit, QListWidget *List, TRadioGroup *Side) const;

    // Names "A&uto" took out of the field lists, which "C&lear" hands back.
    QStringList FAutoTaken1;
    QStringList FAutoTaken2;
    QPushButton *FbbOK;
    QPushButton *FbbCancel;
    QWidget *FpnlTop;
    QComboBox *FcbTables2;
    QPushButton *FpbAuto;
    QWidget *FpnlFields1;
    QLabel *FlblFields1;
    QListWidget *FlbFields1;
    QLineEdit *FedExpression1;
    QListWidget *FlbOperators;
    QWidget *FpnlFields2;
    QLabel *FlblFields2;
    QListWidget *FlbFields2;
    QLineEdit *FedExpression2;
    TRadioGroup *FrgLeftSide;
    TRadioGroup *FrgRightSide;
    QPushButton *FpbAdd;
    QListWidget *FlbJoinedFields;
    QPushButton *FpbDelete;
    QPushButton *FpbClear;
    QCheckBox *FcbQuoteFields;
    TRadioGroup *FrbJoinType;
};

// The dialog while EditLinkDlg runs.
extern ZV_EXPORT TdlgEditLink *dlgEditLink;

// Edits the link in a modal dialog; true when the user confirmed and the link was changed.
// Code 11 when the model has no DatabaseInfo, before anything is shown.
ZV_EXPORT bool EditLinkDlg(TYCustomDBStructure *ADBStruct, TDSLink *ALink);

} // namespace zv
