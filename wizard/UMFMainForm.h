#pragma once

// The wizard window: seven pages over the wizard's own model (welcome, tables, link mode, link
// search, links, fields, finish). Every change goes straight into the model; the caller hands
// the model on only when the window closes through Finish.
#include "datamodel/ydbstruc.h"
#include "modeleditor/ydmdlg.h"

#include <QDialog>
#include <QTreeWidget>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace zv {

class TMainForm;
class TYStructDesignPanel;

// The fields tree hands its drops, keys and right clicks to the window.
class TWizardFieldsTree : public QTreeWidget {
    Q_OBJECT

public:
    TWizardFieldsTree(QWidget *Parent, TMainForm *Form);

protected:
    void dragMoveEvent(QDragMoveEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;

private:
    TMainForm *FForm;
};

class TMainForm : public QDialog {
    Q_OBJECT

public:
    enum TPage { pgWelcome, pgTables, pgLinkMode, pgSearch, pgLinks, pgFields, pgFinish, pgCount };

    // The model (not owned) must have a database information.
    explicit TMainForm(TYCustomDBStructure *AModel, QWidget *AParent = nullptr);
    ~TMainForm() override;

    TYCustomDBStructure *Model() const { return FModel; }
    int CurrentPage() const;
    // The list chooser of Add Field; replaceable so a test answers without a modal dialog.
    void SetAddFieldsRunner(TAddFieldsRunner Value) { FAddFieldsRunner = std::move(Value); }

    // Handlers, public so tests drive them as the buttons do.
    void btnNextClick();
    void btnBackClick();
    void btnCancelClick();
    void btnSelectAllClick();
    void btnClearAllClick();
    void btStopClick() { FStopped = true; }
    void sbAddLinkClick();
    void sbEditLinkClick();
    void sbDelLinkClick();
    void sbAddDataFieldClick();
    void sbAddVirtualFieldClick();
    void sbDeleteFieldClick();
    void sbAddGroupClick();
    void sbDeleteGroupClick();
    void miOrderGroupFieldsClick();
    // The tree's keys; true when the key was one of the tree's own.
    bool tvFieldsKeyDown(int Key, Qt::KeyboardModifiers Modifiers);
    void tvFieldsDragDrop(QTreeWidgetItem *Dragged, QTreeWidgetItem *Target);
    void PopupFieldsMenu(const QPoint &GlobalPos);

    void reject() override;

protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;

private:
    // A page under a white header: title, text and the header picture named Picture
    // (":/wizard/header-<Picture>.xpm").
    QWidget *NewPage(const QString &Title, const QString &Text, const QString &Picture);
    QWidget *NewPicturePage(const QString &Picture, QLabel *&Title, QLabel *&Text);
    void CreateTablesPage();
    void CreateLinkModePage();
    void CreateSearchPage();
    void CreateLinksPage();
    void CreateFieldsPage();
    QToolButton *NewButton(QWidget *Parent, const char *Name, const QString &Caption,
                           void (TMainForm::*Action)());

    TYDBInfo &WizardDBInfo() const;
    bool Connected() const;
    // Shows the page and runs its enter handler.
    void ShowPage(int Page);
    void EnableNavigation();

    // Tables page.
    QString CurrentDatabase() const;
    void tbsTab2Show();
    void DBChanged();
    void clbSelectedTablesClickCheck(QListWidgetItem *Item);
    void SelectTable(int Index);
    void UnselectTable(int Index);
    TDSTable *ItemTable(int Index) const;
    void SetItemTable(int Index, TDSTable *Table);
    // Whether any item of the tables list is checked.
    bool AnyTableChecked() const;

    // Search page.
    void tbsTab4Show();

    // Links page.
    void tbsTab5Show();
    void EnableTablesControls();
    void ShowModelOnSurface();

    // Fields page.
    void tbsTab6Show();
    void GroupFieldsByTable();
    void EnableFieldsControls();
    void EnableFieldPopupItems();
    void ShowField();
    void SelectNode(QTreeWidgetItem *Node);
    void AddFieldNode(TDSField *Field);
    TDSFieldGroup *TargetGroup() const;

    TYCustomDBStructure *FModel;
    TAddFieldsRunner FAddFieldsRunner;
    bool FStopped = false;
    // Set by the click that shows the last page; the next click on Next closes with OK.
    bool FFinishArmed = false;
    bool FClosing = false;
    TDSField *FCurField = nullptr;
    TDSFieldGroup *FCurGroup = nullptr;

    QStackedWidget *pcPages;
    QPushButton *btnCancel;
    QPushButton *btnBack;
    QPushButton *btnNext;
    QWidget *pnlDatabase;
    QComboBox *cbDatabase;
    QListWidget *clbSelectedTables;
    QRadioButton *rbAuto;
    QRadioButton *rbCustom;
    QLabel *lblProgress;
    QProgressBar *ProgressBar1;
    QPushButton *btStop;
    TYStructDesignPanel *ysdRelationsPanel;
    QMenu *pmTables;
    QAction *miAddLink;
    QAction *miEditLink;
    QAction *miDelLink;
    QToolButton *sbAddLink;
    QToolButton *sbEditLink;
    QToolButton *sbDelLink;
    TWizardFieldsTree *tvFields;
    QMenu *pmFields;
    QAction *miAddDataField;
    QAction *miAddVirtualField;
    QAction *miDeleteField;
    QAction *miAddGroup;
    QAction *miDeleteGroup;
    QAction *miOrderGroupFields;
    QToolButton *sbAddDataField;
    QToolButton *sbAddVirtualField;
    QToolButton *sbDeleteField;
    QToolButton *sbAddGroup;
    QToolButton *sbDeleteGroup;
};

} // namespace zv
