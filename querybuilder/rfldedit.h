#pragma once

// The result fields dialog: the model's fields as a tree, the result fields as an editable
// grid (number, caption, expression) and the sorted fields as a second grid. It edits a copy
// of a result field list: Load before showing, Save after OK.
//
// The expression column accepts raw SQL for the SELECT list (sub-selects included) unless
// rfdDisableExpressions is set; applications facing untrusted users set that option.
#include "querybuilder/yquerpnl_rfields.h"

#include "platform/component.h"
#include "platform/tset.h"

#include <QDialog>

#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTableWidget;
class QTreeWidget;
class QWidget;

namespace zv {

class TYQueryPanel;

enum TRFDOption : std::uint8_t {
    rfdShowSorting,
    rfdOnlySorting,
    rfdDisableExpressions,
    rfdListFunc,
    rfdCountDistinctFunc
};
using TRFDOptions = TSet<TRFDOption>;

class ZV_EXPORT TdlgRFieldsEditor : public TComponentT<QDialog> {
    Q_OBJECT

public:
    // Tags of the Add menu's items.
    enum {
        tagAsIs = 0,
        tagAdd = 1,
        tagSub = 2,
        tagMul = 3,
        tagDiv = 4,
        tagSum = 5,
        tagCount = 6,
        tagMin = 7,
        tagMax = 8,
        tagAverage = 9,
        tagList = 10,
        tagCountDistinct = 11
    };

    explicit TdlgRFieldsEditor(QWidget *Parent = nullptr);
    ~TdlgRFieldsEditor() override;

    // The panel whose titles, help file and help context the dialog uses.
    TYQueryPanel *Pnl() const { return FPnl; }
    void SetPnl(TYQueryPanel *Value) { FPnl = Value; }
    TYCustomDBStructure *DBStructure() const { return FDBStructure; }
    // Fills the tree with the model's fields usable in results.
    void SetDBStructure(TYCustomDBStructure *Value);
    // 0 no limit; 1 each addition replaces the list; n at most n fields.
    int MaxFieldCount() const { return FMaxFieldCount; }
    void SetMaxFieldCount(int Value);
    bool EnableAddition() const;
    TRFDOptions Options() const { return FOptions; }
    // rfdOnlySorting brings rfdShowSorting.
    void SetOptions(TRFDOptions Value);
    // Modal: deleting a field asks first; the stay-on-top dialog deletes without asking.
    bool AskOnDelete() const { return FAskOnDelete; }
    void SetAskOnDelete(bool Value) { FAskOnDelete = Value; }
    const TNotifyEvent &OnHelpClick() const { return FOnHelpClick; }
    void SetOnHelpClick(TNotifyEvent Value) { FOnHelpClick = std::move(Value); }

    void Load(const TRFieldList &ResultFields);
    void Save(TRFieldList &ResultFields) const;
    const TRFieldList &RFields() const { return *FRFields; }
    // The sorted fields in the order of the sorted grid.
    const std::vector<TResultField *> &SortFields() const { return FSortFields; }

    // Widgets and actions, for the panel and tests.
    QTreeWidget *FieldsTree() const { return FTree; }
    QTableWidget *RFieldsGrid() const { return FRGrid; }
    QTableWidget *SortGrid() const { return FSortGrid; }
    QPushButton *AddButton() const { return FAddBtn; }
    QPushButton *OkButton() const { return FOkBtn; }
    QMenu *AddMenu() const { return FAddMenu; }
    QMenu *SortMenu() const { return FSortMenu; }
    QMenu *RFieldMenu() const { return FRFieldMenu; }
    // The Add menu's item of a tag.
    QAction *AddAction(int Tag) const;
    QAction *JustSortingAction() const { return FJustSortingAct; }
    QAction *NewRFieldAction() const { return FNewAct; }
    QAction *DelRFieldAction() const { return FDelAct; }
    QAction *SortRFieldAction() const { return FSortAct; }
    QAction *RemoveAllAction() const { return FRemoveAllAct; }
    QAction *NotSortedAction() const { return FNotSortedAct; }
    QAction *AscendingAction() const { return FAscAct; }
    QAction *DescendingAction() const { return FDescAct; }

    // Selects the tree item of the field.
    void SelectField(const TDSField *Field);
    void RenderAll();
    void EnableButtons();
    void Help();

protected:
    void showEvent(QShowEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void BuildWidgets();
    void BuildMenus();
    void ApplyTitles();
    void ApplyOptions();
    void ModelObjectRemoving(const TObject *AObject);
    void ModelDestroyed();
    QString Title(const char *Name) const;
    // Connects the action's trigger to Action through Guarded.
    template <class F> void OnTrigger(QAction *A, F Action);

    TDSField *SelectedField() const;
    TResultField *CurrentRField() const;
    TResultField *CurrentSortField() const;
    bool HasFields() const;

    void AddOneField(int Tag);
    void AddOnlySorting();
    void AddWithOperator(int Tag);
    TResultField *AddRField(const QString &Formula, const QString &Caption);
    void NewResultField();
    void DelResultField();
    void DelRField(TResultField *Field);
    void SortResultField();
    void SortField(TResultField *Field, TSortingType Direction);
    void SetSortDirection(TSortingType Direction);
    void RemoveAll();
    void TreeActivated();
    void ToggleSortDirection();
    void OpenSortMenu(const QPoint &Pos);
    void OpenRFieldMenu(const QPoint &Pos);
    void AddButtonClick();

    void FillSortList();
    void FillRGrid();
    void ShowRField(int Row);
    void FillSortGrid();
    void ShowSortField(int Row);
    void SelectRGridRow(int Row);
    void RGridItemChanged(int Row, int Column);
    void RGridRowMoved(int From, int To);
    void SortGridRowMoved(int From, int To);
    void RenumberSortFields();

    TYQueryPanel *FPnl = nullptr;
    TYCustomDBStructure *FDBStructure = nullptr;
    std::unique_ptr<TRFieldList> FRFields;
    std::vector<TResultField *> FSortFields;
    int FMaxFieldCount = 0;
    TRFDOptions FOptions;
    bool FAskOnDelete = true;
    bool FRendering = false;
    TNotifyEvent FOnHelpClick;

    QSplitter *FSplitter = nullptr;
    QLabel *FFieldsLabel = nullptr;
    QTreeWidget *FTree = nullptr;
    QPushButton *FAddBtn = nullptr;
    QWidget *FResultArea = nullptr;
    QLabel *FRFieldsLabel = nullptr;
    QTableWidget *FRGrid = nullptr;
    QWidget *FSortArea = nullptr;
    QLabel *FSortLabel = nullptr;
    QTableWidget *FSortGrid = nullptr;
    QPushButton *FOkBtn = nullptr;
    QPushButton *FCancelBtn = nullptr;
    QPushButton *FHelpBtn = nullptr;

    QMenu *FAddMenu = nullptr;
    QAction *FJustSortingAct = nullptr;
    QAction *FOperatorLine = nullptr;
    QMenu *FSortMenu = nullptr;
    QActionGroup *FSortGroup = nullptr;
    QAction *FNotSortedAct = nullptr;
    QAction *FAscAct = nullptr;
    QAction *FDescAct = nullptr;
    QMenu *FRFieldMenu = nullptr;
    QAction *FNewAct = nullptr;
    QAction *FDelAct = nullptr;
    QAction *FSortAct = nullptr;
    QAction *FRemoveAllAct = nullptr;
};

} // namespace zv
