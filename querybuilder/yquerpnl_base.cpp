/*
 * Connects a query panel to a store of saved queries. The store's announcements reach
 * TYQPBaseLink, which reloads, renames or clears the panel, and the link answers the store's
 * content requests from the panel's strings. FShown and FLoadFailed are the shared state:
 * LoadCurBaseQuery marks its item as unloaded before loading and as loaded only after success, so
 * a throw leaves the link refusing to supply text.
 */
#include "querybuilder/yquerpnl_base.h"

#include "platform/strutils.h"
#include "querybuilder/yquerpnl_core.h"

#include <exception>

namespace zv {

// TYQPBaseLink

void TYQPBaseLink::SetShown(const TYQueryItem *Item, bool Loaded) {
    FShown = Item;
    FLoadFailed = !Loaded;
}

void TYQPBaseLink::QueryChanged(int Index) {
    // Only a change to the current item concerns the panel; changes to other items are ignored.
    if (Index != QueryBase()->ItemIndex())
        return;
    const TYQueryItem *Item = QueryBase()->Queries(Index);
    // One change event for both.
    FQueryPanel->BeginUpdate();
    FQueryPanel->SetDescription(SplitListText(Item->Description()));
    FQueryPanel->SetQueryName(Item->QueryName());
    FQueryPanel->EndUpdate();
}

void TYQPBaseLink::QueryIndexChanged() {
    const TYQueryItem *Current = QueryBase()->CurrentQuery();
    // A null current item leaves the panel as it is. The same item is reloaded only after a failed
    // load, so unsaved edits survive repeated announcements.
    if (Current && (Current != FShown || FLoadFailed))
        FQueryPanel->LoadCurBaseQuery();
}

void TYQPBaseLink::QueryListChanged(TQBOperation Operation, int) {
    // A cleared list forgets the shown item without clearing the panel. A deletion clears the
    // panel only when the shown item itself is no longer in the list.
    if (Operation == qboListCleared) {
        SetShown(nullptr, true);
    } else if (Operation == qboItemDeleted && FShown && QueryBase()->IndexOf(FShown) < 0) {
        // The query the panel showed is gone; the store announces its successor next.
        SetShown(nullptr, true);
        FQueryPanel->ClearStoredQuery();
    }
}

bool TYQPBaseLink::ConcernsShown() const {
    const TYQueryItem *Item = QueryBase()->ContentItem();
    return !Item || Item == FShown;
}

bool TYQPBaseLink::ShowsQuery(const TYQueryItem *Item) const {
    return Item == FShown && !FLoadFailed;
}

bool TYQPBaseLink::GetQueryContent(QStringList &Strings) {
    if (FLoadFailed || !ConcernsShown())
        return false;
    FQueryPanel->SaveToStrings(Strings);
    return true;
}

bool TYQPBaseLink::PutQueryContent(const QStringList &Strings) {
    if (!ConcernsShown())
        return false;
    FQueryPanel->LoadFromStrings(Strings);
    // Loading text into the panel counts as a successful load and clears any earlier failure.
    SetShown(FShown, true);
    return true;
}

// The panel's side

TYQueryBase *TQueryPanelCore::QueryBase() const {
    return FBaseLink->QueryBase();
}

void TQueryPanelCore::SetQueryBase(TYQueryBase *Value) {
    if (Value == QueryBase())
        return;
    FBaseLink->SetQueryBase(Value);
    // The shown item is forgotten so that the new store's current query is never taken for the one
    // already shown.
    FBaseLink->SetShown(nullptr, true);
    if (Value && Value->Active())
        LoadCurBaseQuery();
}

void TQueryPanelCore::ClearStoredQuery() {
    ClearAll();
    FQueryName.clear();
    FDescription.clear();
}

void TQueryPanelCore::LoadCurBaseQuery() {
    const TYQueryBase *Store = QueryBase();
    TYQueryItem *Item = Store ? Store->CurrentQuery() : nullptr;
    if (!Item)
        return;
    // The item is marked unloaded first, so if anything below throws, the link stays failed and
    // supplies no text.
    FBaseLink->SetShown(Item, false);
    BeginUpdate();
    // The failure is held so that EndUpdate and the reset of FModified happen before it is
    // rethrown. SetShown(Item, true) is reached only on success.
    std::exception_ptr Failure;
    try {
        QStringList Strings;
        Item->LoadContent(Strings);
        LoadFromStrings(Strings);
        SetQueryName(Item->QueryName());
        FDescription = SplitListText(Item->Description());
    } catch (...) {
        // Never another query under this one's name.
        ClearStoredQuery();
        Failure = std::current_exception();
    }
    EndUpdate();
    FModified = false;
    if (Failure)
        std::rethrow_exception(Failure);
    FBaseLink->SetShown(Item, true);
}

} // namespace zv
