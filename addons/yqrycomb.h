#pragma once

// A combo box and a list box that list a store's queries by name, in the store's order, and
// make the query the user picks the store's current one.
#include "platform/component.h"
#include "platform/componentstream.h"
#include "querybuilder/yqrybase.h"

#include <QComboBox>
#include <QListWidget>

#include <memory>

namespace zv {

class TYQueryControl;

// Keeps a query control's items and selection in step with the store.
class ZV_EXPORT TYQueryControlLink : public TYQueryBaseLink {
public:
    explicit TYQueryControlLink(TYQueryControl &Control) : FControl(Control) {}
    void QueryChanged(int Index) override;
    void QueryIndexChanged() override;
    void QueryListChanged(TQBOperation Operation, int Index) override;

private:
    TYQueryControl &FControl;
};

// What the combo box and the list box share. Selections made by code never move the store:
// they run with the control's signals blocked, and only a user's choice reaches the store.
class ZV_EXPORT TYQueryControl {
public:
    virtual ~TYQueryControl();

    // The store, nullptr once it is destroyed. Attaching an open store lists its queries; the
    // store's current query is then selected, none for a closed store (whose items stay).
    TYQueryBase *QueryBase() const { return FLink->QueryBase(); }
    void SetQueryBase(TYQueryBase *Value);

    // The items anew, one per query; the selected index stays when it is still in range.
    void LoadItems();
    // The item of the query at Index shows its name again; the selection stays.
    void ReloadItem(int Index);
    void SelectCurrentQuery();

protected:
    // QueryBase in the component stream, by name; the control's Loaded resolves it.
    void DefineQueryBase(TFiler &Filer);
    void ResolveQueryBase(const QObject &Control);

    void SetLink(std::unique_ptr<TYQueryControlLink> Link) { FLink = std::move(Link); }
    // A user's choice: the store follows.
    void UserSelected();

    virtual int SelectedIndex() const = 0;
    virtual int ItemCount() const = 0;
    // The primitives below run with the control's signals blocked.
    virtual void Select(int Index) = 0;
    virtual void SetItems(const QStringList &Names) = 0;
    virtual void SetItemText(int Index, const QString &Name) = 0;

private:
    std::unique_ptr<TYQueryControlLink> FLink;
    TComponentReference FQueryBaseRef; // the store named in the stream, found in Loaded
};

class TYQueryCombo;
class TYQueryList;

class ZV_EXPORT TYComboBaseLink : public TYQueryControlLink {
public:
    explicit TYComboBaseLink(TYQueryCombo *AQueryCombo);
};

class ZV_EXPORT TYListBaseLink : public TYQueryControlLink {
public:
    explicit TYListBaseLink(TYQueryList *AQueryList);
};

// A drop-down list (not editable) of the store's queries.
class ZV_EXPORT TYQueryCombo : public TComponentT<QComboBox>, public TYQueryControl {
    Q_OBJECT
public:
    explicit TYQueryCombo(QWidget *AOwner = nullptr);
    ~TYQueryCombo() override;

    // Fired after a user's choice moved the store.
    const TNotifyEvent &OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

    void DefineProperties(TFiler &Filer) override;
    void Loaded() override;

protected:
    int SelectedIndex() const override { return currentIndex(); }
    int ItemCount() const override { return count(); }
    void Select(int Index) override;
    void SetItems(const QStringList &Names) override;
    void SetItemText(int Index, const QString &Name) override;

private:
    TNotifyEvent FOnChange;
};

// A single-selection list box of the store's queries. Only a row the user picks with the mouse
// or the keyboard moves the store; setCurrentRow by the application does not.
class ZV_EXPORT TYQueryList : public TComponentT<QListWidget>, public TYQueryControl {
    Q_OBJECT
public:
    explicit TYQueryList(QWidget *AOwner = nullptr);
    ~TYQueryList() override;

    // Fired after a user's choice moved the store.
    const TNotifyEvent &OnClick() const { return FOnClick; }
    void SetOnClick(TNotifyEvent Value) { FOnClick = std::move(Value); }

    void DefineProperties(TFiler &Filer) override;
    void Loaded() override;

protected:
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

    int SelectedIndex() const override { return currentRow(); }
    int ItemCount() const override { return count(); }
    void Select(int Index) override;
    void SetItems(const QStringList &Names) override;
    void SetItemText(int Index, const QString &Name) override;

private:
    void CurrentRowChanged();

    TNotifyEvent FOnClick;
    // Set while the list handles the user's mouse or key input.
    bool FUserInput = false;
};

} // namespace zv
