#pragma once

// The query panel's link to a stored-query list: the panel shows the store's current query.
#include "querybuilder/yqrybase.h"

namespace zv {

class TQueryPanelCore;

// Loads the store's current query into the panel, keeps its name and description in step, and
// supplies or takes the panel's stored text. It remembers the item the panel shows, so an
// announcement that leaves that item current (an earlier item deleted) keeps unsaved edits.
// It supplies or takes text only for the item it shows, and after that query failed to load it
// supplies none until a load succeeds, so that no save writes an empty or foreign query over a
// query's content.
class ZV_EXPORT TYQPBaseLink : public TYQueryBaseLink {
public:
    explicit TYQPBaseLink(TQueryPanelCore *AQueryPanel) : FQueryPanel(AQueryPanel) {}

    TQueryPanelCore *QueryPanel() const { return FQueryPanel; }
    // The item whose query the panel holds; nullptr when none (compared, never read).
    const TYQueryItem *ShownQuery() const { return FShown; }
    // Called by the panel around loading Item: Loaded false before, true once it loaded.
    void SetShown(const TYQueryItem *Item, bool Loaded);

    void QueryChanged(int Index) override;
    void QueryIndexChanged() override;
    void QueryListChanged(TQBOperation Operation, int Index) override;
    bool GetQueryContent(QStringList &Strings) override;
    bool PutQueryContent(const QStringList &Strings) override;
    bool ShowsQuery(const TYQueryItem *Item) const override;

private:
    // A request that names no item, or names the one the panel shows.
    bool ConcernsShown() const;

    TQueryPanelCore *FQueryPanel;
    const TYQueryItem *FShown = nullptr;
    bool FLoadFailed = false;
};

} // namespace zv
