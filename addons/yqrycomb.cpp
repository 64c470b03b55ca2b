/*
 * Implements the combo box and list box that mirror a query store. The store notifies the
 * control's link, which forwards each notice to LoadItems, ReloadItem or SelectCurrentQuery. These
 * change the widget only through Select, SetItems and SetItemText, which block the widget's
 * signals, so a refresh never looks like a user's pick. A real pick reaches UserSelected, which
 * sets the store's item index, and then the control's event fires. A store named in the component
 * stream is recorded by DefineQueryBase and attached in Loaded.
 */
#include "addons/yqrycomb.h"

#include "platform/componentstream.h"
#include "platform/uiservices.h"

#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace zv {

// TYQueryControlLink

void TYQueryControlLink::QueryChanged(int Index) {
    FControl.ReloadItem(Index);
}

void TYQueryControlLink::QueryIndexChanged() {
    FControl.SelectCurrentQuery();
}

// The operation and index are ignored: any change to the list rebuilds every item.
void TYQueryControlLink::QueryListChanged(TQBOperation, int) {
    FControl.LoadItems();
}

TYComboBaseLink::TYComboBaseLink(TYQueryCombo *AQueryCombo) : TYQueryControlLink(*AQueryCombo) {}

TYListBaseLink::TYListBaseLink(TYQueryList *AQueryList) : TYQueryControlLink(*AQueryList) {}

// TYQueryControl

TYQueryControl::~TYQueryControl() = default;

// The link gets the store first, so QueryBase() returns it in the calls below. Items are reloaded
// only for an active store, but the selection is taken from the store either way.
void TYQueryControl::SetQueryBase(TYQueryBase *Value) {
    FLink->SetQueryBase(Value);
    if (!Value)
        return;
    if (Value->Active())
        LoadItems();
    SelectCurrentQuery();
}

void TYQueryControl::LoadItems() {
    // The index is read before SetItems clears the widget. With 3 selected, a new list of 2 names
    // selects nothing (-1), while a list of 5 keeps row 3 even if another query now sits there.
    const int Selected = SelectedIndex();
    QStringList Names;
    if (const TYQueryBase *Store = QueryBase())
        for (int i = 0; i < Store->Count(); ++i)
            Names << Store->Queries(i)->QueryName();
    SetItems(Names);
    Select(Selected < Names.size() ? Selected : -1);
}

void TYQueryControl::ReloadItem(int Index) {
    const TYQueryBase *Store = QueryBase();
    // The index is checked against both the widget and the store, so a notice arriving before the
    // items were rebuilt indexes past neither.
    if (!Store || Index < 0 || Index >= ItemCount() || Index >= Store->Count())
        return;
    const int Selected = SelectedIndex();
    SetItemText(Index, Store->Queries(Index)->QueryName());
    Select(Selected);
}

void TYQueryControl::SelectCurrentQuery() {
    if (const TYQueryBase *Store = QueryBase())
        Select(Store->ItemIndex());
}

void TYQueryControl::DefineQueryBase(TFiler &Filer) {
    FQueryBaseRef.Define(Filer, QStringLiteral("QueryBase"), QueryBase());
}

void TYQueryControl::ResolveQueryBase(const QObject &Control) {
    if (FQueryBaseRef.Named())
        SetQueryBase(FQueryBaseRef.Resolve<TYQueryBase>(&Control));
}

void TYQueryControl::UserSelected() {
    const int Index = SelectedIndex();
    // An index of -1 (nothing selected) never moves the store.
    if (TYQueryBase *Store = QueryBase(); Store && Index >= 0)
        Store->SetItemIndex(Index);
}

// TYQueryCombo

TYQueryCombo::TYQueryCombo(QWidget *AOwner) : TComponentT<QComboBox>(AOwner) {
    setEditable(false);
    SetLink(std::make_unique<TYComboBaseLink>(this));
    // QComboBox::activated fires only for the user's choice, not for setCurrentIndex, so Select
    // never reaches the store this way.
    connect(this, &QComboBox::activated, this, [this] {
        Guarded([this] {
            UserSelected();
            Fire(FOnChange, this);
        });
    });
}

TYQueryCombo::~TYQueryCombo() {
    // Passing nullptr detaches the link from the store before the widget is destroyed.
    // SetQueryBase then returns at once without touching the items.
    SetQueryBase(nullptr);
}

void TYQueryCombo::DefineProperties(TFiler &Filer) {
    TComponentT<QComboBox>::DefineProperties(Filer);
    DefineQueryBase(Filer);
}

void TYQueryCombo::Loaded() {
    TComponentT<QComboBox>::Loaded();
    ResolveQueryBase(*this);
}

void TYQueryCombo::Select(int Index) {
    const QSignalBlocker Blocker(this);
    // An index past the last item becomes -1, which clears the selection.
    setCurrentIndex(Index < count() ? Index : -1);
}

void TYQueryCombo::SetItems(const QStringList &Names) {
    const QSignalBlocker Blocker(this);
    clear();
    addItems(Names);
}

void TYQueryCombo::SetItemText(int Index, const QString &Name) {
    const QSignalBlocker Blocker(this);
    setItemText(Index, Name);
}

// TYQueryList

TYQueryList::TYQueryList(QWidget *AOwner) : TComponentT<QListWidget>(AOwner) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    SetLink(std::make_unique<TYListBaseLink>(this));
    // currentRowChanged also fires for setCurrentRow called by code, so CurrentRowChanged filters
    // on FUserInput.
    connect(this, &QListWidget::currentRowChanged, this, &TYQueryList::CurrentRowChanged);
}

TYQueryList::~TYQueryList() {
    SetQueryBase(nullptr);
}

void TYQueryList::DefineProperties(TFiler &Filer) {
    TComponentT<QListWidget>::DefineProperties(Filer);
    DefineQueryBase(Filer);
}

void TYQueryList::Loaded() {
    TComponentT<QListWidget>::Loaded();
    ResolveQueryBase(*this);
}

void TYQueryList::CurrentRowChanged() {
    // FUserInput is true only inside the three overridden input handlers.
    if (!FUserInput)
        return;
    Guarded([this] {
        UserSelected();
        Fire(FOnClick, this);
    });
}

void TYQueryList::mousePressEvent(QMouseEvent *Event) {
    // The flag is restored to its previous value when the handler returns, even if it throws.
    const QScopedValueRollback<bool> User(FUserInput, true);
    QListWidget::mousePressEvent(Event);
}

void TYQueryList::mouseMoveEvent(QMouseEvent *Event) {
    const QScopedValueRollback<bool> User(FUserInput, true);
    QListWidget::mouseMoveEvent(Event);
}

void TYQueryList::keyPressEvent(QKeyEvent *Event) {
    const QScopedValueRollback<bool> User(FUserInput, true);
    QListWidget::keyPressEvent(Event);
}

void TYQueryList::Select(int Index) {
    const QSignalBlocker Blocker(this);
    setCurrentRow(Index < count() ? Index : -1);
}

void TYQueryList::SetItems(const QStringList &Names) {
    const QSignalBlocker Blocker(this);
    clear();
    addItems(Names);
}

void TYQueryList::SetItemText(int Index, const QString &Name) {
    const QSignalBlocker Blocker(this);
    // item(Index) relies on ReloadItem having checked Index against ItemCount.
    item(Index)->setText(Name);
}

} // namespace zv
