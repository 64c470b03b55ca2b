// Links, link lines and the join path search.
#include "ydbstruc.h"
#include "ydbstruc_caches.h"

#include "ZVConsts.h"
#include "platform/strutils.h"
#include "utility/YStrings.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <atomic>

namespace zv {

// TDSLink

TDSLink::TDSLink() = default;

TDSLink::~TDSLink() {
    if (FModel)
        FModel->FLinks.Remove(this);
    if (FInTableLists)
        LeaveTables();
}

void TDSLink::LeaveTables() {
    // Two removals also take both entries of a link of a table to itself.
    if (FTable1)
        FTable1->FLinks.Remove(this);
    if (FTable2)
        FTable2->FLinks.Remove(this);
    FInTableLists = false;
}

void TDSLink::SetTable(TDSTable *&Slot, TDSTable *Value) {
    if (Value == Slot)
        return;
    if (FModel)
        FModel->CheckOwnTable(Value);
    if (FInTableLists) {
        if (Slot)
            Slot->FLinks.Remove(this);
        if (Value)
            Value->FLinks.Add(this);
    }
    Slot = Value;
    // The table at the other end now reaches another table through this link.
    TDSTable *Other = &Slot == &FTable1 ? FTable2 : FTable1;
    if (FInTableLists && Other && Other->FDBStruct)
        Other->FDBStruct->LinksChanged(Other);
}

void TDSLink::SetTable1(TDSTable *Value) {
    SetTable(FTable1, Value);
}

void TDSLink::SetTable2(TDSTable *Value) {
    SetTable(FTable2, Value);
}

void TDSLink::SetFields1(const QStringList &Value) {
    FFields1 = Value;
    ApplyDefOperator();
}

TYCustomDBStructure *TDSLink::DBStruct() const {
    return FTable1 ? FTable1->DBStruct() : nullptr;
}

void TDSLink::ApplyDefOperator() {
    FOperators = QStringList(FFields1.size(), QStringLiteral("="));
}

bool TDSLink::ContainsTableEx(const TDSTable *Table, bool &LeftJoin) const {
    LeftJoin = Table == FTable1;
    return Table == FTable1 || Table == FTable2;
}

QString TDSLink::DisplayName() const {
    const auto Side = [](const TDSTable *Table, const QStringList &Fields) {
        return (Table ? Table->TableAlias() : QString()) + u'.' + CommaText(Fields);
    };
    return Side(FTable1, FFields1) + QLatin1String("->") + Side(FTable2, FFields2);
}

// TDSPath

TDSPath::TDSPath(TYCustomDBStructure *ADbStruct) : FDBStruct(ADbStruct) {}

TDSTable *TDSPath::Tables(int Index) const {
    if (Index < 0 || Index >= TableCount())
        throw EYDBStructError(dbseInvalidTableIndex, SDBSEInvalidTableIndex(), {Index});
    return FTables.Items(Index);
}

TDSTable *TDSPath::StartPoint() const {
    return FTables.IsEmpty() ? nullptr : FTables.First();
}

TDSTable *TDSPath::EndPoint() const {
    return FTables.IsEmpty() ? nullptr : FTables.Last();
}

void TDSPath::Assign(const TDSPath &APath) {
    FDBStruct = APath.FDBStruct;
    FTables.Assign(APath.FTables);
}

// Links of the model

TDSLink *TYCustomDBStructure::Links(int Index) const {
    if (Index < 0 || Index >= LinkCount())
        throw EYDBStructError(dbseInvalidLinkIndex, SDBSEInvalidLinkIndex(), {Index});
    return FLinks.Items(Index);
}

int TYCustomDBStructure::AddLinkByRef(TDSLink *ALink) {
    if (!ALink)
        throw EYDBStructError(0, SDBSENoObject());
    if (ALink->FModel || ALink->FInTableLists)
        throw EYDBStructError(0, SDBSEAlreadyInModel());
    CheckOwnTable(ALink->FTable1);
    CheckOwnTable(ALink->FTable2);
    const int Index = FLinks.Add(ALink);
    ALink->FModel = this;
    ALink->FTable1->FLinks.Add(ALink);
    ALink->FTable2->FLinks.Add(ALink);
    ALink->FInTableLists = true;
    if (ALink->FOperators.isEmpty())
        ALink->ApplyDefOperator();
    Changed();
    return Index;
}

void TYCustomDBStructure::DelLink(int LinkIndex) {
    RemoveLinks({Links(LinkIndex)});
    Changed();
}

TDSLink *TYCustomDBStructure::FindLink(const QString &Tbl1Name, const QString &Tbl2Name) const {
    const auto Named = [](const TDSTable *Table, const QString &Name) {
        return Table && Table->TableName() == Name;
    };
    for (TDSLink *Link : FLinks)
        if ((Named(Link->FTable1, Tbl1Name) && Named(Link->FTable2, Tbl2Name)) ||
            (Named(Link->FTable2, Tbl1Name) && Named(Link->FTable1, Tbl2Name)))
            return Link;
    return nullptr;
}

namespace {

// The text before the first Sep, and the rest after it (empty without Sep).
std::pair<QString, QString> SplitAtFirst(const QString &Text, QChar Sep) {
    const qsizetype P = Text.indexOf(Sep);
    return P < 0 ? std::pair(Text, QString()) : std::pair(Text.left(P), Text.mid(P + 1));
}

} // namespace

namespace {

using TTablesByName = QHash<QString, TDSTable *>;

// The model's tables by their exact names, the first of a name winning.
TTablesByName TablesByExactName(const TYCustomDBStructure &Model) {
    TTablesByName Tables;
    for (TDSTable *Table : *Model.Tables())
        if (Table && !Tables.contains(Table->TableName()))
            Tables.insert(Table->TableName(), Table);
    return Tables;
}

// The table a link line names: the one of exactly that name, as a database may hold "Orders"
// and orders apart, else the first of the name in any letter case.
TDSTable *LinkTable(const TYCustomDBStructure &Model, const TTablesByName &Exact,
                    const QString &Name) {
    TDSTable *Table = Exact.value(Name);
    return Table ? Table : Model.TableByName(tnTableName, Name);
}

// The link of a line "Table1-Table2:a=b,c<>d"; null when it names an unknown table.
std::unique_ptr<TDSLink> ReadLinkLine(const TYCustomDBStructure &Model, const TTablesByName &Exact,
                                      const QString &Expr) {
    // Two-character comparisons come first, so "<=" is not read as "<".
    static const std::array<QLatin1String, 7> Comparisons = {
        QLatin1String("!="), QLatin1String("<>"), QLatin1String("<="), QLatin1String(">="),
        QLatin1String("="),  QLatin1String("<"),  QLatin1String(">")};

    const auto [Head, Tail] = SplitAtFirst(Expr, u':');
    const auto [Name1, Name2] = SplitAtFirst(Head, u'-');
    TDSTable *Table1 = LinkTable(Model, Exact, Name1);
    TDSTable *Table2 = LinkTable(Model, Exact, Name2);
    if (!Table1 || !Table2)
        return nullptr;
    auto Link = std::make_unique<TDSLink>();
    Link->SetTable1(Table1);
    Link->SetTable2(Table2);
    for (const QString &Item : SplitCommaText(Tail)) {
        const auto Op = std::find_if(Comparisons.begin(), Comparisons.end(),
                                     [&Item](QLatin1String C) { return Item.contains(C); });
        if (Op == Comparisons.end())
            continue;
        const qsizetype P = Item.indexOf(*Op);
        const QString Left = Item.left(P);
        const QString Right = Item.mid(P + Op->size());
        // "a = b" splits into three items; the lone "=" names no columns.
        if (Left.isEmpty() || Right.isEmpty())
            continue;
        if (!IsIdentifier(Left) || !IsIdentifier(Right))
            Link->SetQuoteFields(true);
        Link->Fields1().append(QLatin1String("fld:") + Left);
        Link->Fields2().append(QLatin1String("fld:") + Right);
        Link->Operators().append(*Op);
    }
    return Link;
}

} // namespace

void TYCustomDBStructure::AddLinkByExpr(const QString &Expr) {
    LoadLinksFromStrings({Expr});
}

void TYCustomDBStructure::LoadLinksFromStrings(const QStringList &LinkList) {
    if (LinkList.isEmpty())
        return;
    const TTablesByName Exact = TablesByExactName(*this);
    for (const QString &Line : LinkList)
        if (std::unique_ptr<TDSLink> Link = ReadLinkLine(*this, Exact, Line))
            AddLinkByRef(std::move(Link));
}

void TYCustomDBStructure::SaveLinksToStrings(QStringList &Strings) const {
    for (const TDSLink *Link : FLinks) {
        QStringList Comparisons;
        for (qsizetype i = 0; i < Link->FFields1.size(); ++i)
            Comparisons.append(Link->FFields1[i] + Link->FOperators.value(i) +
                               Link->FFields2.value(i));
        Strings.append(Link->FTable1->TableName() + u'-' + Link->FTable2->TableName() + u':' +
                       Comparisons.join(u','));
    }
}

void TDSTable::TLinkList::Notify(TDSLink *Item, TPointerListAction Action) {
    Q_UNUSED(Action);
    if (FOwner->FDBStruct)
        FOwner->FDBStruct->LinksChanged(FOwner);
    if (Item && Item->FModel && Item->FModel != FOwner->FDBStruct)
        Item->FModel->FCaches->LinkIndexValid = false;
}

// A listed table's neighbours are read again by the next search. One met only through links
// may be on its way out, so the index is built anew.
void TYCustomDBStructure::LinksChanged(TDSTable *Table) {
    if (!FCaches->LinkIndexValid)
        return;
    TLinkIndex &Index = FCaches->LinkIndex;
    if (Table->FIndexBuild == Index.Build && Table->FListedCount > 0)
        MarkDirty(Table->FIndexPos);
    else
        FCaches->LinkIndexValid = false;
}

void TYCustomDBStructure::MarkDirty(int Pos) {
    TLinkIndex &Index = FCaches->LinkIndex;
    if (!Index.Marked[Pos]) {
        Index.Marked[Pos] = true;
        Index.Dirty.push_back(Pos);
    }
}

void TYCustomDBStructure::LinkTableListed(TDSTable *Table) {
    if (!FCaches->LinkIndexValid)
        return;
    TLinkIndex &Index = FCaches->LinkIndex;
    if (Table->FIndexBuild == Index.Build) { // met as a linked table before it was listed
        FCaches->LinkIndexValid = false;
        return;
    }
    int Pos = static_cast<int>(Index.Tables.size());
    if (Index.Free.empty()) {
        Index.Tables.push_back(Table);
        Index.Spans.emplace_back();
        Index.Marked.push_back(false);
        Index.Reached.push_back(0);
        Index.Parent.push_back(-1);
        Index.Queue.push_back(0);
    } else {
        Pos = Index.Free.back();
        Index.Free.pop_back();
        Index.Tables[Pos] = Table;
    }
    Table->FIndexBuild = Index.Build;
    Table->FIndexPos = Pos;
    MarkDirty(Pos);
}

// A table that leaves with links is still met through them: the index is built anew.
void TYCustomDBStructure::LinkTableUnlisted(TDSTable *Table) {
    if (!FCaches->LinkIndexValid)
        return;
    TLinkIndex &Index = FCaches->LinkIndex;
    if (Table->FIndexBuild != Index.Build || !Table->FLinks.IsEmpty()) {
        FCaches->LinkIndexValid = false;
        return;
    }
    const int Pos = Table->FIndexPos;
    Index.Tables[Pos] = nullptr;
    Index.Spans[Pos].Count = 0;
    Index.Free.push_back(Pos);
    Table->FIndexBuild = 0;
}

// The neighbours of the table at Pos from its links; false when one of them is not indexed.
bool TYCustomDBStructure::ReadNeighbours(int Pos) {
    TLinkIndex &Index = FCaches->LinkIndex;
    const TDSTable *Table = Index.Tables[Pos];
    TLinkIndex::TSpan &Span = Index.Spans[Pos];
    Span.Count = 0;
    if (!Table)
        return true;
    if (Table->FLinks.Count() > Span.Room) {
        Index.Unused += static_cast<std::size_t>(Span.Room);
        Span.First = static_cast<int>(Index.Pool.size());
        Span.Room = Table->FLinks.Count();
        Index.Pool.resize(Index.Pool.size() + static_cast<std::size_t>(Span.Room));
    }
    for (const TDSLink *Link : Table->FLinks) {
        const TDSTable *Other = Link->FTable1 == Table ? Link->FTable2 : Link->FTable1;
        if (Other && Other->FIndexBuild != Index.Build)
            return false;
        Index.Pool[static_cast<std::size_t>(Span.First + Span.Count++)] =
            Other ? Other->FIndexPos : -1;
    }
    return true;
}

TYCustomDBStructure::TLinkIndex &TYCustomDBStructure::LinkIndex() {
    TLinkIndex &Index = FCaches->LinkIndex;
    if (FCaches->LinkIndexValid) {
        bool Read = true;
        for (const int Pos : Index.Dirty) {
            Index.Marked[Pos] = false;
            Read = Read && ReadNeighbours(Pos);
        }
        Index.Dirty.clear();
        // Past half of Pool left behind, a new layout is cheaper to walk.
        if (Read && Index.Unused <= Index.Pool.size() / 2)
            return Index;
    }
    // Build numbers are unique across models, so a table listed in two models never takes
    // the other model's position for one of this model's.
    static std::atomic<std::uint64_t> LastBuild{0};
    Index.Build = ++LastBuild;
    Index.Tables.clear();
    Index.Free.clear();
    Index.Dirty.clear();
    const auto PosOf = [&Index](TDSTable *Table) {
        if (Table->FIndexBuild != Index.Build) {
            Table->FIndexBuild = Index.Build;
            Table->FIndexPos = static_cast<int>(Index.Tables.size());
            Index.Tables.push_back(Table);
        }
        return Table->FIndexPos;
    };
    for (TDSTable *Table : *Tables())
        if (Table)
            PosOf(Table);
    // A linked table missing from Tables is indexed when it is met, as the search meets it.
    Index.Spans.clear();
    Index.Pool.clear();
    Index.Unused = 0;
    for (std::size_t i = 0; i < Index.Tables.size(); ++i) {
        TDSTable *Table = Index.Tables[i];
        const int Count = Table->FLinks.Count();
        Index.Spans.push_back({static_cast<int>(Index.Pool.size()), Count, Count});
        for (const TDSLink *Link : Table->FLinks) {
            TDSTable *Other = Link->FTable1 == Table ? Link->FTable2 : Link->FTable1;
            Index.Pool.push_back(Other ? PosOf(Other) : -1);
        }
    }
    Index.Marked.assign(Index.Tables.size(), false);
    Index.Reached.assign(Index.Tables.size(), 0);
    Index.Parent.assign(Index.Tables.size(), -1);
    Index.Queue.assign(Index.Tables.size(), 0);
    FCaches->LinkIndexValid = true;
    return Index;
}

// Join path search: breadth first over the tables, each table entered once. Taking the tables
// in the order they are reached and each table's links in their order, the first table found
// with a link to the target ends the same chain that a search keeping every partial chain,
// level by level, finds first.
TDSPath *TYCustomDBStructure::GetPath(const QString &Tbl1Alias, const QString &Tbl2Alias) {
    TDSTable *Start = TableByName(tnTableAlias, Tbl1Alias);
    if (!Start)
        throw EYDBStructError(dbseNoTable, SDBSENoTable(), {Tbl1Alias});
    TDSTable *Target = TableByName(tnTableAlias, Tbl2Alias);
    if (!Target)
        throw EYDBStructError(dbseNoTable, SDBSENoTable(), {Tbl2Alias});

    TLinkIndex &Index = LinkIndex();
    // A table listed in another model too holds the position of the index built last.
    if (Start->FIndexBuild != Index.Build || Target->FIndexBuild != Index.Build) {
        FCaches->LinkIndexValid = false;
        LinkIndex();
    }
    const int From = Start->FIndexPos;
    const int To = Target->FIndexPos;
    const std::uint64_t Search = ++Index.Search;
    const TLinkIndex::TSpan *Spans = Index.Spans.data();
    const int *Pool = Index.Pool.data();
    std::uint64_t *Reached = Index.Reached.data();
    int *Parent = Index.Parent.data();
    // Each table enters the queue once, and the queue has room for every table.
    int *Queue = Index.Queue.data();
    std::size_t Tail = 0;
    Reached[From] = Search;
    Parent[From] = -1;
    Queue[Tail++] = From;
    for (std::size_t Head = 0; Head < Tail; ++Head) {
        const int Table = Queue[Head];
        const int *Next = Pool + Spans[Table].First;
        for (const int *End = Next + Spans[Table].Count; Next != End; ++Next) {
            const int Other = *Next;
            if (Other == To) {
                std::vector<TDSTable *> &Chain = Index.Chain;
                Chain.assign(1, Target);
                for (int T = Table; T >= 0; T = Parent[T])
                    Chain.push_back(Index.Tables[T]);
                FCurPath->Clear();
                std::for_each(Chain.rbegin(), Chain.rend(),
                              [this](TDSTable *T) { FCurPath->AddTable(T); });
                return FCurPath.get();
            }
            if (Other >= 0 && Reached[Other] != Search) {
                Reached[Other] = Search;
                Parent[Other] = Table;
                Queue[Tail++] = Other;
            }
        }
    }
    return nullptr;
}

} // namespace zv
