/*
 * Implements the stored-query store, its items and its observer links. TYQueryBase owns the items,
 * keeps the current index and a list of links; changes reach the links through NotifyLinks, which
 * stays silent while FBaseUpdating is set, and content requests go through AskLinks until a link
 * answers true. An item knows its store through FQueryBase: name and description changes report
 * back through ItemChanged, and TakeContent or GiveContent set FContentItem for the length of a
 * request. Open fills the list with ReadQueries, announces it and selects the first item; links
 * and store detach from each other when either is destroyed.
 */
#include "querybuilder/yqrybase.h"

#include "platform/strutils.h"
#include "querybuilder/yquerpnl_qry.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace zv {

namespace {

// Code 1, raised by items that have no store.
EYQueryBaseError NoQueryBase() {
    return EYQueryBaseError(1, QStringLiteral("Query base is not specified"));
}

// Runs steps that must all happen, keeping the first exception one raised for the end.
class TFirstFailure {
public:
    // Catches every exception and keeps only the first. Example: if step A raises X and a later
    // step B raises Y, both run, and Rethrow raises X.
    template <class F> void Run(F &&Action) {
        try {
            std::forward<F>(Action)();
        } catch (...) {
            if (!FFirst)
                FFirst = std::current_exception();
        }
    }
    // True once any step has failed.
    explicit operator bool() const { return static_cast<bool>(FFirst); }
    void Rethrow() const {
        if (FFirst)
            std::rethrow_exception(FFirst);
    }

private:
    std::exception_ptr FFirst;
};

} // namespace

// TYQueryItem

TYQueryItem::~TYQueryItem() = default;

void TYQueryItem::SetQueryName(const QString &Value) {
    // An equal value returns early, so setting the same name tells nobody.
    if (Value == FQueryName)
        return;
    FQueryName = Value;
    Changed();
}

void TYQueryItem::SetDescription(const QString &Value) {
    if (Value == FDescription)
        return;
    FDescription = Value;
    Changed();
}

void TYQueryItem::LoadContent(QStringList &) {}

void TYQueryItem::SaveContent(const QStringList &) {}

void TYQueryItem::Changed() {
    // An item without a store returns before FHeaderEdited is set, so edits made before it joined
    // are never written by SaveOwnText.
    if (!FQueryBase)
        return;
    FHeaderEdited = true;
    FQueryBase->ItemChanged(this);
}

TYQueryBase &TYQueryItem::CheckedBase() const {
    if (!FQueryBase)
        throw NoQueryBase();
    return *FQueryBase;
}

bool TYQueryItem::TakeContent(QStringList &Strings) {
    TYQueryBase &Base = CheckedBase();
    // The rollback restores the previous FContentItem on return or on an exception, so a nested
    // request leaves the outer item in place.
    QScopedValueRollback<const TYQueryItem *> Concerned(Base.FContentItem, this);
    return Base.NeedContent(Strings);
}

bool TYQueryItem::GiveContent(const QStringList &Strings) {
    TYQueryBase &Base = CheckedBase();
    QScopedValueRollback<const TYQueryItem *> Concerned(Base.FContentItem, this);
    return Base.GiveContent(Strings);
}

bool TYQueryItem::Load() {
    TYQueryBase &Base = CheckedBase();
    // An item not in the store (index -1), or one that is already current, skips this block and
    // loads directly.
    if (const int Index = Base.IndexOf(this); Index >= 0 && Index != Base.ItemIndex()) {
        Base.SetItemIndex(Index);
        // Told of it, the links load it as they load any query that becomes current.
        if (!Base.FBaseUpdating)
            return Base.Shown(this);
    }
    QStringList Strings;
    LoadContent(Strings);
    return GiveContent(Strings);
}

bool TYQueryItem::Save() {
    QStringList Strings;
    // No link supplied this item's text, so only a pending name or description edit is written.
    if (!TakeContent(Strings))
        return SaveOwnText();
    SaveContent(Strings);
    QString Name;
    QStringList Lines;
    ReadStoredHeader(Strings, Name, Lines);
    // A text with no name in its header leaves the name and description unchanged.
    if (!Name.isEmpty()) {
        SetQueryName(Name);
        SetDescription(ListText(Lines));
    }
    // Cleared after the setters, because they set it again through Changed.
    FHeaderEdited = false;
    return true;
}

bool TYQueryItem::SaveOwnText() {
    if (!FHeaderEdited)
        return false;
    QStringList Strings;
    LoadContent(Strings);
    // An item that stores no text is never given one made only of a header.
    if (Strings.isEmpty())
        return false;
    // The current name and description are written into the loaded text before it is stored back.
    WriteStoredHeader(Strings, FQueryName, SplitListText(FDescription));
    SaveContent(Strings);
    FHeaderEdited = false;
    return true;
}

// TYQueryBaseLink

TYQueryBaseLink::~TYQueryBaseLink() {
    // Leaving here removes the link so that the store never calls a destroyed link.
    SetQueryBase(nullptr);
}

void TYQueryBaseLink::SetQueryBase(TYQueryBase *Value) {
    if (Value == FQueryBase)
        return;
    // Moving to another store leaves the old one first; the link is never in two stores at once.
    if (FQueryBase)
        FQueryBase->DelLink(this);
    FQueryBase = Value;
    if (FQueryBase)
        FQueryBase->AddLink(this);
}

void TYQueryBaseLink::QueryChanged(int) {}

void TYQueryBaseLink::QueryIndexChanged() {}

void TYQueryBaseLink::QueryListChanged(TQBOperation, int) {}

// These defaults do nothing or answer false, so a link overrides only the requests it serves.
bool TYQueryBaseLink::ShowsQuery(const TYQueryItem *) const {
    return false;
}

bool TYQueryBaseLink::GetQueryContent(QStringList &) {
    return false;
}

bool TYQueryBaseLink::PutQueryContent(const QStringList &) {
    return false;
}

// TYQueryBase

TYQueryBase::TYQueryBase(QObject *AOwner) : TComponent(AOwner) {}

TYQueryBase::~TYQueryBase() {
    // Clearing each pointer stops the link's destructor from calling DelLink on a destroyed store.
    for (TYQueryBaseLink *Link : FLinks)
        Link->FQueryBase = nullptr;
}

TYQueryItem *TYQueryBase::CurrentQuery() const {
    // An index of -1, or one past the end, yields nullptr.
    return FItemIndex >= 0 && FItemIndex < Count() ? FQueries[FItemIndex].get() : nullptr;
}

TYQueryItem *TYQueryBase::Queries(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError::OutOfBounds(Index);
    return FQueries[Index].get();
}

void TYQueryBase::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EYQueryBaseError(0, EListError::OutOfBounds(Index).Message());
}

void TYQueryBase::SetItemIndex(int Value) {
    // The equality test comes before the range check, so SetItemIndex(-1) while nothing is current
    // passes silently; any other -1 raises code 0.
    if (Value == FItemIndex)
        return;
    CheckIndex(Value);
    Scroll(Value);
}

void TYQueryBase::Scroll(int Value) {
    // If BeforeScroll raises, the index stays unchanged; AfterScroll fires even when a link
    // raises, and that exception is raised after it.
    DoBeforeScroll();
    FItemIndex = Value;
    TFirstFailure Failure;
    Failure.Run([this] { IndexChanged(); });
    DoAfterScroll();
    Failure.Rethrow();
}

void TYQueryBase::AddLink(TYQueryBaseLink *Link) {
    // Null and duplicate links are ignored.
    if (Link && std::find(FLinks.begin(), FLinks.end(), Link) == FLinks.end())
        FLinks.push_back(Link);
}

void TYQueryBase::DelLink(TYQueryBaseLink *Link) {
    // Removes the link wherever it occurs; a link that is not listed changes nothing.
    std::erase(FLinks, Link);
}

void TYQueryBase::Open() {
    if (FActive)
        return;
    DoBeforeOpen();
    TFirstFailure Failure;
    Failure.Run([this] { ReadQueries(); });
    // FActive stays false and AfterOpen does not fire, so a later Open can try again.
    if (Failure) {
        // A list read halfway is dropped, so a later Open does not list the same queries twice.
        ClearQueries();
        Failure.Rethrow();
    }
    // A link that raises here does not stop the opening; its exception is raised at the end.
    Failure.Run([this] { ListChanged(qboListLoaded, -1); });
    FActive = true;
    // An empty list leaves ItemIndex at -1.
    if (Count() > 0)
        Failure.Run([this] { SetItemIndex(0); });
    DoAfterOpen();
    Failure.Rethrow();
}

void TYQueryBase::Close() {
    // Runs whether or not the store is open; an exception from any step stops the rest, unlike
    // Open.
    DoBeforeClose();
    FActive = false;
    ClearQueries();
    ListChanged(qboListCleared, -1);
    DoAfterClose();
}

std::unique_ptr<TYQueryItem> TYQueryBase::NewQuery() {
    return nullptr;
}

void TYQueryBase::DeleteQuery(int Index) {
    CheckIndex(Index);
    // Saved before erasing, because the index of every later item drops by one.
    const int Current = FItemIndex;
    FQueries.erase(FQueries.begin() + Index);
    TFirstFailure Failure;
    Failure.Run([&] { ListChanged(qboItemDeleted, Index); });
    // Example with five items: current 3, delete 1, and Scroll(2) keeps the same item. Delete 3
    // and the new item at 3 becomes current; delete 4 and index 3 becomes current. Deleting the
    // only item scrolls to -1. Deleting an item after the current one scrolls nothing.
    if (Index < Current)
        Failure.Run([&] { Scroll(Current - 1); });
    else if (Index == Current)
        Failure.Run([&] { Scroll(Index < Count() ? Index : Count() - 1); });
    Failure.Rethrow();
}

int TYQueryBase::AddItem(std::unique_ptr<TYQueryItem> Item) {
    if (!Item)
        return -1;
    // The item points to this store before the links hear of it, so its own setters report from
    // then on.
    Item->SetQueryBase(this);
    FQueries.push_back(std::move(Item));
    const int Index = Count() - 1;
    TFirstFailure Failure;
    Failure.Run([&] { ListChanged(qboItemAdded, Index); });
    // Both notifications are attempted even if the first raises.
    Failure.Run([&] { QueryChanged(Index); });
    Failure.Rethrow();
    return Index;
}

int TYQueryBase::IndexByName(const QString &AQueryName) const {
    // Case is ignored and the first match wins.
    const auto It = std::find_if(FQueries.begin(), FQueries.end(), [&](const auto &Item) {
        return Item->QueryName().compare(AQueryName, Qt::CaseInsensitive) == 0;
    });
    return It == FQueries.end() ? -1 : static_cast<int>(It - FQueries.begin());
}

int TYQueryBase::IndexOf(const TYQueryItem *Item) const {
    const auto It = std::find_if(FQueries.begin(), FQueries.end(),
                                 [&](const auto &Own) { return Own.get() == Item; });
    return It == FQueries.end() ? -1 : static_cast<int>(It - FQueries.begin());
}

void TYQueryBase::ClearQueries() {
    FItemIndex = -1;
    FQueries.clear();
}

void TYQueryBase::ItemChanged(const TYQueryItem *Item) {
    // Items that are not in this store are ignored.
    const int Index = IndexOf(Item);
    if (Index >= 0)
        QueryChanged(Index);
}

template <class F> void TYQueryBase::NotifyLinks(F &&Call) {
    if (FBaseUpdating)
        return;
    // A copy, because a link may join or leave during a call; a link that joins is not told in
    // this round.
    const std::vector<TYQueryBaseLink *> Snapshot = FLinks;
    TFirstFailure Failure;
    for (TYQueryBaseLink *Link : Snapshot) {
        // A link that left during an earlier call is not told.
        if (std::find(FLinks.begin(), FLinks.end(), Link) != FLinks.end())
            Failure.Run([&] { Call(*Link); });
    }
    Failure.Rethrow();
}

template <class F> bool TYQueryBase::AskLinks(F &&Call) {
    // No FBaseUpdating check here, and exceptions pass straight out; std::any_of stops at the
    // first link that answers true.
    const std::vector<TYQueryBaseLink *> Snapshot = FLinks;
    return std::any_of(Snapshot.begin(), Snapshot.end(), [&](TYQueryBaseLink *Link) {
        return std::find(FLinks.begin(), FLinks.end(), Link) != FLinks.end() && Call(*Link);
    });
}

void TYQueryBase::IndexChanged() {
    NotifyLinks([](TYQueryBaseLink &Link) { Link.QueryIndexChanged(); });
}

void TYQueryBase::ListChanged(TQBOperation Operation, int Index) {
    NotifyLinks([=](TYQueryBaseLink &Link) { Link.QueryListChanged(Operation, Index); });
}

void TYQueryBase::QueryChanged(int Index) {
    NotifyLinks([=](TYQueryBaseLink &Link) { Link.QueryChanged(Index); });
}

bool TYQueryBase::Shown(const TYQueryItem *Item) const {
    // Iterates FLinks directly, with no snapshot, since ShowsQuery is a const query.
    return std::any_of(FLinks.begin(), FLinks.end(),
                       [Item](const TYQueryBaseLink *Link) { return Link->ShowsQuery(Item); });
}

bool TYQueryBase::NeedContent(QStringList &Strings) {
    return AskLinks([&](TYQueryBaseLink &Link) { return Link.GetQueryContent(Strings); });
}

bool TYQueryBase::GiveContent(const QStringList &Strings) {
    return AskLinks([&](TYQueryBaseLink &Link) { return Link.PutQueryContent(Strings); });
}

void TYQueryBase::DoBeforeScroll() {
    // The Do* methods fire the matching events; descendants override them to add work before or
    // after.
    Fire(FBeforeScroll, this);
}

void TYQueryBase::DoAfterScroll() {
    Fire(FAfterScroll, this);
}

void TYQueryBase::DoBeforeOpen() {
    Fire(FBeforeOpen, this);
}

void TYQueryBase::DoAfterOpen() {
    Fire(FAfterOpen, this);
}

void TYQueryBase::DoBeforeClose() {
    Fire(FBeforeClose, this);
}

void TYQueryBase::DoAfterClose() {
    Fire(FAfterClose, this);
}

} // namespace zv
