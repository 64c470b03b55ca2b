#pragma once

// The stored-query list: a store of named queries with a current one, and the links through
// which observers (a query panel, query combo and list boxes) follow it. The store keeps no
// content itself; a descendant reads the list and moves each query's text.
#include "datamodel/zvglobal.h"
#include "platform/component.h"
#include "platform/zvexport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace zv {

class TYQueryBase;

// Codes: 0 a bad index (the list-index message), 1 "Query base is not specified".
class ZV_EXPORT EYQueryBaseError : public EYZelvoError {
public:
    using EYZelvoError::EYZelvoError;
};

// What happened to the list.
enum TQBOperation : std::uint8_t { qboListLoaded, qboListCleared, qboItemAdded, qboItemDeleted };

// A stored query: a name, a description and content that a descendant loads and saves.
class ZV_EXPORT TYQueryItem : public TObject {
public:
    TYQueryItem() = default;
    ~TYQueryItem() override;
    TYQueryItem(const TYQueryItem &) = delete;
    TYQueryItem &operator=(const TYQueryItem &) = delete;

    // Setting a different text tells the store's links QueryChanged(the item's index).
    const QString &QueryName() const { return FQueryName; }
    void SetQueryName(const QString &Value);
    const QString &Description() const { return FDescription; }
    void SetDescription(const QString &Value);
    TYQueryBase *QueryBase() const { return FQueryBase; }
    void SetQueryBase(TYQueryBase *Value) { FQueryBase = Value; }

    // The stored text; the base class stores nothing.
    virtual void LoadContent(QStringList &Strings);
    virtual void SaveContent(const QStringList &Strings);

    // Ask the store's links for the text or hand it to them, naming this item as the one
    // concerned (the store's ContentItem); code 1 without a store.
    bool TakeContent(QStringList &Strings);
    bool GiveContent(const QStringList &Strings);
    // Makes the item the store's current query, which its observers then load: true when one
    // shows it. An item that is current already, or made current while the store fills (its
    // observers not told), loads its content and hands it to the links: true when one took it.
    bool Load();
    // Stores the text a link supplies for this item (a panel supplies only the query it shows),
    // and takes the query name and description that text holds. Without a supplier, a name or
    // description set since the item was listed is written into the item's own stored text,
    // the rest of it kept. True when a text was written; an item that stores no text yet is
    // never given an empty one.
    bool Save();

private:
    void Changed();
    TYQueryBase &CheckedBase() const;

    bool SaveOwnText();

    QString FQueryName;
    QString FDescription;
    QPointer<TYQueryBase> FQueryBase;
    // The name or description changed while the item was in a store and is not saved yet.
    bool FHeaderEdited = false;
};

// An observer of a store. Destroying it leaves the store; a store destroyed first detaches it.
class ZV_EXPORT TYQueryBaseLink : public TObject {
public:
    TYQueryBaseLink() = default;
    ~TYQueryBaseLink() override;
    TYQueryBaseLink(const TYQueryBaseLink &) = delete;
    TYQueryBaseLink &operator=(const TYQueryBaseLink &) = delete;

    TYQueryBase *QueryBase() const { return FQueryBase; }
    void SetQueryBase(TYQueryBase *Value);

    // A query's name or description changed.
    virtual void QueryChanged(int Index);
    // Another query became current.
    virtual void QueryIndexChanged();
    virtual void QueryListChanged(TQBOperation Operation, int Index);
    // Content requests: true when this link supplied or took the text.
    virtual bool GetQueryContent(QStringList &Strings);
    virtual bool PutQueryContent(const QStringList &Strings);
    // Whether the link shows Item's content, loaded; none does here.
    virtual bool ShowsQuery(const TYQueryItem *Item) const;

private:
    friend class TYQueryBase;
    TYQueryBase *FQueryBase = nullptr;
};

// The store. Links are told in the order they joined, each from a snapshot of the list (a link
// may leave while being told); all of them are told even when one raises, and the first
// exception is raised again afterwards.
class ZV_EXPORT TYQueryBase : public TComponent {
    Q_OBJECT
public:
    explicit TYQueryBase(QObject *AOwner = nullptr);
    ~TYQueryBase() override;

    bool Active() const { return FActive; }
    int Count() const { return static_cast<int>(FQueries.size()); }
    int ItemIndex() const { return FItemIndex; }
    // A change fires BeforeScroll, tells the links QueryIndexChanged, then fires AfterScroll;
    // an index outside the list raises code 0.
    void SetItemIndex(int Value);
    // The item at ItemIndex; nullptr when none is current.
    TYQueryItem *CurrentQuery() const;
    // Raises EListError for a bad index.
    TYQueryItem *Queries(int Index) const;

    void AddLink(TYQueryBaseLink *Link);
    void DelLink(TYQueryBaseLink *Link);

    // Reads the list and makes the first query current; nothing when already open.
    virtual void Open();
    // Frees the items (references to them become void) and tells the links qboListCleared.
    virtual void Close();
    // A new item of the store's kind, not yet added; the base store makes none.
    virtual std::unique_ptr<TYQueryItem> NewQuery();
    // Removes and frees the item. Deleting the current item makes the item now at its index
    // current, else the one before, else none; deleting an earlier item keeps the same item
    // current under its new index. Each move is announced as by SetItemIndex.
    virtual void DeleteQuery(int Index);
    // DeleteQuery as the descendant overrides it.
    void EraseQuery(int Index) { DeleteQuery(Index); }

    // Takes the item, points it to this store and tells the links qboItemAdded and
    // QueryChanged; returns its index.
    int AddItem(std::unique_ptr<TYQueryItem> Item);
    // The first item with that name, ignoring case; -1 when none.
    int IndexByName(const QString &AQueryName) const;
    // The item's position; -1 when it is not in this store.
    int IndexOf(const TYQueryItem *Item) const;
    // Frees every item; nobody is told, and no item stays current.
    void ClearQueries();

    // Content requests go to the links in order until one answers true, also while updating.
    bool NeedContent(QStringList &Strings);
    bool GiveContent(const QStringList &Strings);
    // Whether a link shows Item's content.
    bool Shown(const TYQueryItem *Item) const;
    // During a content request made by an item, that item; nullptr otherwise.
    const TYQueryItem *ContentItem() const { return FContentItem; }

    const TNotifyEvent &BeforeScroll() const { return FBeforeScroll; }
    void SetBeforeScroll(TNotifyEvent Value) { FBeforeScroll = std::move(Value); }
    const TNotifyEvent &AfterScroll() const { return FAfterScroll; }
    void SetAfterScroll(TNotifyEvent Value) { FAfterScroll = std::move(Value); }
    const TNotifyEvent &BeforeOpen() const { return FBeforeOpen; }
    void SetBeforeOpen(TNotifyEvent Value) { FBeforeOpen = std::move(Value); }
    const TNotifyEvent &AfterOpen() const { return FAfterOpen; }
    void SetAfterOpen(TNotifyEvent Value) { FAfterOpen = std::move(Value); }
    const TNotifyEvent &BeforeClose() const { return FBeforeClose; }
    void SetBeforeClose(TNotifyEvent Value) { FBeforeClose = std::move(Value); }
    const TNotifyEvent &AfterClose() const { return FAfterClose; }
    void SetAfterClose(TNotifyEvent Value) { FAfterClose = std::move(Value); }

protected:
    // Fills the list through AddItem, with FBaseUpdating set for the time (QScopedValueRollback)
    // so that nobody is told of each item.
    virtual void ReadQueries() = 0;
    virtual void DoBeforeScroll();
    virtual void DoAfterScroll();
    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoAfterClose();

    // Tell the links; nothing while FBaseUpdating is set.
    void IndexChanged();
    void ListChanged(TQBOperation Operation, int Index);
    void QueryChanged(int Index);

    // While set, the store tells its links nothing.
    bool FBaseUpdating = false;

private:
    friend class TYQueryItem;
    void ItemChanged(const TYQueryItem *Item);
    void CheckIndex(int Index) const;
    // Moves the current index with scroll events and tells the links; -1 is allowed.
    void Scroll(int Value);
    template <class F> void NotifyLinks(F &&Call);
    template <class F> bool AskLinks(F &&Call);

    std::vector<TYQueryBaseLink *> FLinks;
    const TYQueryItem *FContentItem = nullptr;
    int FItemIndex = -1;
    bool FActive = false;
    TNotifyEvent FBeforeScroll;
    TNotifyEvent FAfterScroll;
    TNotifyEvent FBeforeOpen;
    TNotifyEvent FAfterOpen;
    TNotifyEvent FBeforeClose;
    TNotifyEvent FAfterClose;
    std::vector<std::unique_ptr<TYQueryItem>> FQueries;
};

} // namespace zv
