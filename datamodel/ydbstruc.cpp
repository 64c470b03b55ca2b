/*
 * Holds a database model: its tables, fields, links, field groups, operators and conditions, owned
 * by TYCustomDBStructure, with lookup caches in FCaches that the model's list notifications keep
 * in step or invalidate. Objects leave through batch removers (RemoveLinks, RemoveFields,
 * RemoveTables, RemoveOperators), which announce each object once, take it out of every model,
 * table, group and field list that can hold it, and only then delete it. Table and field lookups
 * by text use lazily built indexes; a change counter, FieldNameChanges, stamps the field-name
 * index, and any table or field from another model makes lookups fall back to linear scans. The
 * file also sets up the editor hook and defines the properties written to the component stream.
 */
#include "ydbstruc.h"
#include "ydbstruc_caches.h"

#include "ZVConsts.h"
#include "platform/componentstream.h"
#include "platform/strutils.h"
#include "utility/YStrings.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <iterator>
#include <limits>
#include <unordered_set>
#include <utility>

namespace zv {

namespace {

// A function-local static, created on first use; SetEditStructureHook swaps it and EditStructure
// calls a copy of it.
TEditStructureHook &EditHook() {
    static TEditStructureHook Hook;
    return Hook;
}

// Used for table aliases: "Order Items" becomes "Order_Items".
QString BlanksToUnderscores(QString Text) {
    return Text.replace(u' ', u'_');
}

// The objects to remove, each once, in the order given; looked up in a sorted copy, which
// costs no allocation per object (a model's whole content is removed at each load).
template <class T> class TDoomed {
public:
    // Nulls are dropped and each pointer is kept once, at its first place: {a, nullptr, b, a}
    // gives Items() {a, b}. std::less<> gives a total order on unrelated pointers, which the plain
    // < operator does not promise.
    explicit TDoomed(const std::vector<T *> &Items) {
        std::copy_if(Items.begin(), Items.end(), std::back_inserter(FSorted),
                     [](const T *Item) { return Item != nullptr; });
        std::sort(FSorted.begin(), FSorted.end(), std::less<>());
        FSorted.erase(std::unique(FSorted.begin(), FSorted.end()), FSorted.end());
        // One flag per sorted slot, set the first time its pointer is met, so later repeats are
        // skipped.
        std::vector<bool> Taken(FSorted.size());
        for (T *Item : Items) {
            if (!Item)
                continue;
            const auto At = std::lower_bound(FSorted.begin(), FSorted.end(), Item, std::less<>()) -
                            FSorted.begin();
            if (!Taken[std::size_t(At)]) {
                Taken[std::size_t(At)] = true;
                FItems.push_back(Item);
            }
        }
    }
    const std::vector<T *> &Items() const { return FItems; }
    // A binary search in the sorted copy, O(log n) per test.
    bool Contains(const T *Item) const {
        return std::binary_search(FSorted.begin(), FSorted.end(), Item, std::less<>());
    }
    // The predicate refers to this object, so it must not be used after the TDoomed is gone; the
    // removers pass it to RemoveIf while it is still in scope.
    auto Test() const {
        return [this](const T *Item) { return Contains(Item); };
    }

private:
    std::vector<T *> FItems;
    std::vector<const T *> FSorted;
};

// A snapshot of the list, so a remover can work on its entries while it takes them out of that
// same list.
template <class L> auto ToVector(const L &List) {
    return std::vector(List.begin(), List.end());
}

[[noreturn]] void RaiseNoObject() {
    throw EYDBStructError(0, SDBSENoObject());
}
[[noreturn]] void RaiseAlreadyInModel() {
    throw EYDBStructError(0, SDBSEAlreadyInModel());
}

} // namespace

// Returns the previous hook, so a caller can put it back later.
TEditStructureHook SetEditStructureHook(TEditStructureHook Hook) {
    return std::exchange(EditHook(), std::move(Hook));
}

namespace {

// Adds Field to the fields by ID unless an earlier field has its ID.
void IndexFieldID(QHash<std::int32_t, TDSField *> &Index, TDSField *Field) {
    // operator[] inserts a null entry for a new ID, so only the first field with an ID fills it.
    // Fields with IDs 5, 7, 5 map 5 to the first of them.
    TDSField *&First = Index[Field->ID()];
    if (!First)
        First = Field;
}

} // namespace

// The model's Fields: marks its fields as listed and keeps the last-ID cache and the fields by ID
// in step.
class TYCustomDBStructure::TModelFieldList : public TDSFieldList {
public:
    using TDSFieldList::TDSFieldList;

protected:
    // Every add or remove advances FieldNameChanges, which makes FieldNameIndex rebuild.
    // ForeignFields counts fields of another model; while it is above zero, FieldByID scans the
    // list, since their ID changes reach only their own model's caches. An appended field comes
    // last in list order, so an earlier field with the same ID keeps its slot and the index can be
    // extended in place; a field inserted anywhere else may come before one with its ID, so the
    // index is dropped.
    void Notify(TDSField *Item, TPointerListAction Action) override {
        TCaches &Caches = *DbStruct()->FCaches;
        ++Caches.FieldNameChanges;
        if (!Item)
            return;
        Item->FListed = Action == plAdded;
        if (Item->FDBStruct != DbStruct())
            Caches.ForeignFields += Action == plAdded ? 1 : -1;
        if (Action == plAdded) {
            Caches.LastFieldID = std::max(Caches.LastFieldID, Item->ID());
            if (Last() != Item)
                Caches.FieldsByIDValid = false;
            else if (Caches.FieldsByIDValid)
                IndexFieldID(Caches.FieldsByID, Item);
        } else {
            // Removing the field that held the highest ID leaves the maximum unknown;
            // GetLastFieldID recounts it.
            if (Item->ID() >= Caches.LastFieldID)
                Caches.LastFieldIDValid = false;
            // A later field with the same ID may now be the first, so the ID index is rebuilt when
            // next used.
            if (Caches.FieldsByID.value(Item->ID()) == Item)
                Caches.FieldsByIDValid = false;
        }
    }
    // A new order can change which field is first for an ID, and lookups return the first match.
    void Reordered() override {
        DbStruct()->FCaches->FieldsByIDValid = false;
        ++DbStruct()->FCaches->FieldNameChanges;
    }
};

// The model's Tables: counts the entries of each table, and erases through the model.
class TYCustomDBStructure::TModelTableList : public TSimpleDSTableList {
public:
    explicit TModelTableList(TYCustomDBStructure *AModel) : FModel(AModel) {}

    // Goes through DelTable, so the table's links and fields go with it and the change events
    // fire.
    void Erase(int Index) override { FModel->DelTable(Index); }

protected:
    // A null entry says nothing about which table moved, so it counts as a reorder. FListedCount
    // counts the entries of a table in a model's Tables; it can be listed twice, and TableListed
    // is told whether it was appended at the end.
    void Notify(TDSTable *Item, TPointerListAction Action) override {
        if (!Item) {
            Reordered();
            return;
        }
        Item->FListedCount += Action == plAdded ? 1 : -1;
        if (Action == plAdded)
            FModel->TableListed(Item, Last() == Item);
        else
            FModel->TableUnlisted(Item);
    }
    // The table and link indexes depend on list order, so both are rebuilt when next used.
    void Reordered() override { FModel->DropIndexes(); }

private:
    TYCustomDBStructure *FModel;
};

// TSimpleDSTableList

void TSimpleDSTableList::Erase(int Index) {
    // The entry is taken out of this list first. A table that its model still lists is then
    // removed through DelTable, which also removes its links and fields; any other table is
    // deleted here.
    TDSTable *Table = Items(Index);
    Delete(Index);
    TYCustomDBStructure *Model = Table ? Table->DBStruct() : nullptr;
    if (Model && Table->FListedCount > 0)
        Model->DelTable(Model->Tables()->IndexOf(Table));
    else
        delete Table;
}

// Table aliases joined by commas; a null entry gives an empty piece, as in "a,,c".
QString TSimpleDSTableList::CommaText() const {
    QStringList Aliases;
    for (const TDSTable *Table : *this)
        Aliases.append(Table ? Table->TableAlias() : QString());
    return Aliases.join(u',');
}

// TDSFieldList, TDSFieldGroup, TDSFieldGroupList

TDSFieldList::TDSFieldList(TYCustomDBStructure *ADbStruct) : FDbStruct(ADbStruct) {}

TDSFieldGroup::TDSFieldGroup(TYCustomDBStructure *ADbStruct) : TDSFieldList(ADbStruct) {}

// Only fields that still point at this group are detached, so none keeps a pointer to the deleted
// group.
TDSFieldGroup::~TDSFieldGroup() {
    for (TDSField *Field : *this)
        if (Field && Field->FGroup == this)
            Field->FGroup = nullptr;
}

// Goes through Insert, so a field already in the group moves to the end rather than being listed
// twice; the result is its new index.
int TDSFieldGroup::Add(TDSField *AField) {
    Insert(Count(), AField);
    return Count() - 1;
}

// The index is clamped to the end. When the field is already here, its old entry goes first and an
// index behind it shifts by one: with [a, b, c], Insert(3, a) deletes a, gives index 2 and yields
// [b, c, a].
void TDSFieldGroup::Insert(int Index, TDSField *AField) {
    Index = std::min(Index, Count());
    // A field listed here already moves to its new place.
    if (AField && AField->FGroup == this) {
        const int Old = IndexOf(AField);
        if (Old >= 0) {
            Delete(Old);
            Index -= Old < Index ? 1 : 0;
        }
    }
    TDSFieldList::Insert(Index, AField);
}

// Group order decides which field is found; nullptr when none is used in the result.
TDSField *TDSFieldGroup::GetFirstResultField() const {
    for (TDSField *Field : *this)
        if (Field && Field->UseInResult())
            return Field;
    return nullptr;
}

// A field belongs to one group at a time: an add takes it out of its former group first, which
// clears its group pointer in that group's Notify, and then points it here. A removal clears the
// pointer only when it still names this group.
void TDSFieldGroup::Notify(TDSField *Item, TPointerListAction Action) {
    if (!Item)
        return;
    if (Action == plRemoved) {
        if (Item->FGroup == this)
            Item->FGroup = nullptr;
    } else if (Item->FGroup != this) {
        if (Item->FGroup)
            Item->FGroup->Remove(Item);
        Item->FGroup = this;
    }
}

TDSFieldGroupList::TDSFieldGroupList(TYCustomDBStructure *ADbStruct) : FDbStruct(ADbStruct) {}

// The group joins the field's model when a field is given, else the list's. The unique_ptr frees
// the group if anything before Add raises.
int TDSFieldGroupList::AddGroup(const QString &GroupName, TDSField *DSField) {
    auto Group = std::make_unique<TDSFieldGroup>(DSField ? DSField->DBStruct() : FDbStruct);
    Group->SetGroupName(GroupName);
    if (DSField)
        Group->Add(DSField);
    return Add(Group.release());
}

// The first group whose name matches with ASCII case ignored.
TDSFieldGroup *TDSFieldGroupList::FindByName(const QString &S) const {
    for (int i = 0; i < Count(); ++i)
        if (TDSFieldGroup *Group = Items(i); Group && SameTextAscii(Group->GroupName(), S))
            return Group;
    return nullptr;
}

// Index receives the field's place inside the group that was found, and -1 when no group holds it.
TDSFieldGroup *TDSFieldGroupList::FindByField(const TDSField *DSField, int &Index) const {
    for (int i = 0; i < Count(); ++i) {
        if (TDSFieldGroup *Group = Items(i)) {
            Index = Group->IndexOf(DSField);
            if (Index >= 0)
                return Group;
        }
    }
    Index = -1;
    return nullptr;
}

// One line per entry, an empty one for a null entry, so line numbers match the group indexes.
void TDSFieldGroupList::GetGroupNames(QStringList &Strings) const {
    Strings.clear();
    for (int i = 0; i < Count(); ++i)
        Strings.append(Items(i) ? Items(i)->GroupName() : QString());
}

// Each group leaving the list, whether removed, extracted or deleted, is announced through
// ObjectRemoving; AnnounceRemoval keeps quiet while the model is being destroyed.
void TDSFieldGroupList::Notify(TObject *Ptr, TListNotification Action) {
    if (Ptr && Action != lnAdded && FDbStruct)
        FDbStruct->AnnounceRemoval(Ptr);
}

// TDSTable

TDSTable::TDSTable(TYCustomDBStructure *ADBStructure) : FDBStruct(ADBStructure) {}

TDSTable::~TDSTable() {
    // A link of the table to itself is listed twice.
    const TDoomed<TDSLink> Links(ToVector(FLinks));
    // The list is emptied before any link is deleted, so none of its entries names a deleted link.
    FLinks.Clear();
    for (TDSLink *Link : Links.Items())
        delete Link;
}

// std::exchange passes the old name, so the table index can forget it. An empty alias takes the
// name.
void TDSTable::SetTableName(const QString &Value) {
    TextChanged(tnTableName, std::exchange(FTableName, Value));
    if (FAlias.isEmpty())
        SetTableAlias(Value);
}

void TDSTable::SetDisplayName(const QString &Value) {
    TextChanged(tnDisplayName, std::exchange(FDisplayName, Value));
}

// The alias is stored with underscores for blanks; its old value goes to TextChanged.
void TDSTable::SetTableAlias(const QString &Value) {
    TextChanged(tnTableAlias, std::exchange(FAlias, BlanksToUnderscores(Value)));
}

// The database name can enter the fields' SQL texts, so the field-name index is rebuilt on its
// next use.
void TDSTable::SetDatabaseName(const QString &Value) {
    FDatabaseName = Value;
    if (FDBStruct)
        ++FDBStruct->FCaches->FieldNameChanges;
}

// Quoting changes the fields' SQL texts, so the field-name index is rebuilt on its next use.
void TDSTable::SetQuoted(bool Value) {
    FQuoted = Value;
    if (FDBStruct)
        ++FDBStruct->FCaches->FieldNameChanges;
}

// A table outside any model has no index to update. Only tables that TableIndex marked as this
// model's own update the table index in place; a change to any other table is picked up when the
// index is rebuilt.
void TDSTable::TextChanged(std::uint8_t What, const QString &Old) {
    if (!FDBStruct)
        return;
    ++FDBStruct->FCaches->FieldNameChanges;
    if (FNameIndexed)
        FDBStruct->TableTextChanged(this, What, Old);
}

// The invalid index goes into the error as its argument.
TDSLink *TDSTable::Links(int Index) const {
    if (Index < 0 || Index >= LinkCount())
        throw EYDBStructError(dbseInvalidLinkIndex, SDBSEInvalidLinkIndex(), {Index});
    return FLinks.Items(Index);
}

// The link is marked as listed by its tables; the result is its index here.
int TDSTable::AddLinkRef(TDSLink *ALink) {
    if (ALink)
        ALink->FInTableLists = true;
    return FLinks.Add(ALink);
}

// A link of a model goes through RemoveLinks, which takes it out of the model and of the lists of
// both its tables before deleting it.
void TDSTable::DelLink(int LinkIndex) {
    TDSLink *Link = Links(LinkIndex);
    if (Link && Link->FModel)
        Link->FModel->RemoveLinks({Link});
    else
        delete Link;
}

// The first link, in list order, with Table at either end.
TDSLink *TDSTable::LinkByTable(const TDSTable *Table) const {
    for (TDSLink *Link : FLinks)
        if (Link && (Link->Table1() == Table || Link->Table2() == Table))
            return Link;
    return nullptr;
}

// The alias must match exactly, case included.
TDSLink *TDSTable::LinkByTableAlias(const QString &TableAlias) const {
    const auto Named = [&TableAlias](const TDSTable *Table) {
        return Table && Table->TableAlias() == TableAlias;
    };
    for (TDSLink *Link : FLinks)
        if (Link && (Named(Link->Table1()) || Named(Link->Table2())))
            return Link;
    return nullptr;
}

// Left, top, width and height, as in "10,20,300,200".
QString TDSTable::DesignPositions() const {
    return QString::asprintf("%d,%d,%d,%d", FDesignLeft, FDesignTop, FDesignWidth, FDesignHeight);
}

// Reads up to four comma-separated integers, each trimmed of control characters and blanks; the
// fourth part takes the rest of the text. Parts that are missing stay 0: "10,20" gives left 10,
// top 20, width 0 and height 0.
void TDSTable::SetDesignPositions(const QString &Value) {
    std::array<std::int32_t, 4> Parts{};
    qsizetype Start = 0;
    for (std::size_t i = 0; i < Parts.size(); ++i) {
        const qsizetype Comma = i + 1 < Parts.size() ? Value.indexOf(u',', Start) : -1;
        Parts[i] = XStrToInt(TrimCtl(Value.mid(Start, Comma < 0 ? -1 : Comma - Start)));
        if (Comma < 0)
            break;
        Start = Comma + 1;
    }
    std::tie(FDesignLeft, FDesignTop, FDesignWidth, FDesignHeight) =
        std::tie(Parts[0], Parts[1], Parts[2], Parts[3]);
}

// Table name and alias: "Orders - O".
QString TDSTable::CompoundName() const {
    return FTableName + QLatin1String(" - ") + FAlias;
}

// The model's default owner, when one is set, prefixes the name: "dbo.Orders".
QString TDSTable::FullName() const {
    const QString Owner = FDBStruct ? FDBStruct->DMOptions()->DefaultDBOwner() : QString();
    return Owner.isEmpty() ? FTableName : Owner + u'.' + FTableName;
}

// A table without a database name keeps the current database. SwitchDatabase drops the field cache
// when the name changes, so same-named tables of two databases report their own fields.
void UseTableDatabase(TYDBInfo &Info, const TDSTable &Table) {
    if (!Table.DatabaseName().isEmpty())
        SwitchDatabase(Info, Table.DatabaseName());
}

// TDSField

// The field's tables, which enter its SQL expression and full name.
void TDSField::TTableList::Notify(TDSTable *, TPointerListAction) {
    // The field's tables enter its SQL text, so any change to them advances FieldNameChanges.
    FOwner->KeyChanged();
}

void TDSField::TTableList::Reordered() {
    FOwner->KeyChanged();
}

TDSField::TDSField(TYCustomDBStructure *ADBStructure) : FDBStruct(ADBStructure) {}

// The field leaves its group, so the group lists no deleted field.
TDSField::~TDSField() {
    if (FGroup)
        FGroup->Remove(this);
}

// Only a field that the model lists affects its caches; the highest ID and the ID index are both
// rebuilt when next used.
void TDSField::SetID(std::int32_t Value) {
    if (Value == FID)
        return;
    FID = Value;
    if (FListed && FDBStruct) {
        FDBStruct->FCaches->LastFieldIDValid = false;
        FDBStruct->FCaches->FieldsByIDValid = false;
    }
}

void TDSField::KeyChanged() {
    if (FDBStruct)
        ++FDBStruct->FCaches->FieldNameChanges;
}

void TDSField::SetFieldExpr(const QString &Value) {
    FFieldExpr = Value;
    KeyChanged();
}

void TDSField::SetFieldName(const QString &Value) {
    // A virtual field has no name of its own and raises; for any other kind the name is the
    // expression.
    if (FFieldKind == yfkVirtual)
        throw EYDBStructError(dbseAssignVirtFldName, SDBSEAssignVirtFldName());
    SetFieldExpr(Value);
}

void TDSField::SetFieldKind(TYFieldKind Value) {
    FFieldKind = Value;
    KeyChanged();
}

void TDSField::SetQuoted(bool Value) {
    FQuoted = Value;
    KeyChanged();
}

// The group's Add sets the field's group pointer through Notify; nullptr only takes the field out
// of its group.
void TDSField::SetGroup(TDSFieldGroup *Value) {
    if (Value == FGroup)
        return;
    if (FGroup)
        FGroup->Remove(this);
    if (Value)
        Value->Add(this);
}

// Turning conditions on for a field without operators gives it the operators that apply to it.
void TDSField::SetUseInConditions(bool Value) {
    if (Value == FUseInConditions)
        return;
    FUseInConditions = Value;
    if (Value && OperatCount() == 0)
        AddAppliedOperators();
}

// Only a virtual field can be an aggregate, so its kind must be set before this; any other field
// stays non-aggregate.
void TDSField::SetIsAggregate(bool Value) {
    FIsAggregate = Value && FFieldKind == yfkVirtual;
}

// The group name, the separator and the display name, as in "Customer/Name" with "/"; a field
// outside any named group gives its display name alone.
QString TDSField::GetCompoundName(const QString &Separator) const {
    const QString Group = GroupName();
    return Group.isEmpty() ? FDisplayName : Group + Separator + FDisplayName;
}

QString TDSField::GroupName() const {
    return FGroup ? FGroup->GroupName() : QString();
}

// A virtual or tableless field gives its expression alone; else the first table's name prefixes
// it, as in "Orders.ID".
QString TDSField::FullName() const {
    if (FFieldKind == yfkVirtual || FTables.IsEmpty() || !FTables.First())
        return FFieldExpr;
    return FTables.First()->TableName() + u'.' + FFieldExpr;
}

// An operator is listed once; adding one that is already there returns its index.
int TDSField::AddOperator(TDSOperator *Operator) {
    const int Index = FOperators.IndexOf(Operator);
    return Index >= 0 ? Index : FOperators.Add(Operator);
}

void TDSField::DelOperator(int OpIndex) {
    FOperators.Delete(OpIndex);
}

void TDSField::RemoveOperator(const TDSOperator *Operator) {
    FOperators.Remove(Operator);
}

void TDSField::MoveOperat(int CurIndex, int NewIndex) {
    FOperators.Move(CurIndex, NewIndex);
}

int TDSField::IndexOfOperator(const TDSOperator *Operator) const {
    return FOperators.IndexOf(Operator);
}

// Operator names joined by commas; a null entry gives an empty piece.
QString TDSField::GetOperatorNames() const {
    QStringList Names;
    for (const TDSOperator *Operator : FOperators)
        Names.append(Operator ? Operator->Name() : QString());
    return Names.join(u',');
}

// TYCustomDBStructure: construction and destruction

TYCustomDBStructure::TYCustomDBStructure(QObject *AOwner)
    : TComponent(AOwner), FCaches(std::make_unique<TCaches>()),
      FCurPath(std::make_unique<TDSPath>(this)), FFields(std::make_unique<TModelFieldList>(this)),
      FTables(std::make_unique<TModelTableList>(this)),
      FConditions(std::make_unique<TDSConditionList>(this)),
      FFieldGroups(std::make_unique<TDSFieldGroupList>(this)),
      FRootGroup(std::make_unique<TDSFieldGroup>(this)),
      FSQLFormats(std::make_unique<TSQLFormats>()), FNullField(std::make_unique<TDSField>(this)),
      FNullOperator(std::make_unique<TDSOperator>()),
      FNullCondition(std::make_unique<TDSCondition>(this)),
      FExOperators{xoInList, xoBetween, xoStartsWith, xoContains}, FDMEButtons{dmbOpenSave},
      FDMOptions(std::make_unique<TDMOptions>()) {
    // The null field, operator and condition get the "unrecognized" texts. The null field takes
    // its applied operators last, after the default operators have been added.
    FNullField->SetFieldType(ftString);
    FNullField->SetFieldName(SUnrecognizedField());
    FNullField->SetDisplayName(SUnrecognizedField());
    FNullOperator->SetSQLExpr(QStringLiteral("@f @1"));
    FNullOperator->SetName(SUnrecognizedOperator());
    FNullOperator->SetDisplayName(FNullOperator->Name());
    FNullCondition->SetDisplayFormat(SUnrecognizedCondition());
    LoadDefsOpertors();
    AddDefOperators(false);
    FNullField->AddAppliedOperators();
}

TYCustomDBStructure::~TYCustomDBStructure() {
    // BeginDestroy comes first, so AnnounceRemoval and Changed stay silent while everything goes.
    // Links go before fields and tables, and fields before tables, so no remover meets an object
    // whose parts were deleted.
    BeginDestroy();
    RemoveLinks(ToVector(FLinks));
    RemoveFields(ToVector(*FFields));
    FFieldGroups->Clear();
    FConditions->Clear();
    RemoveTables(ToVector(*FTables));
    FNullField->FOperators.Clear();
    RemoveOperators(ToVector(FOperators));
}

// Change notification and removal

void TYCustomDBStructure::Changed() {
    // No change event while FUpdating is set or the model is being destroyed.
    if (!FUpdating && !IsDestroying())
        Fire(FOnChange, this);
}

// One event per object removed: deleting a table with three fields fires four.
void TYCustomDBStructure::FireChanged(qsizetype Times) {
    for (qsizetype i = 0; i < Times; ++i)
        Changed();
}

void TYCustomDBStructure::AnnounceRemoval(TObject *AObject) {
    if (!IsDestroying())
        emit ObjectRemoving(AObject);
}

// Every link is announced first, while it is still fully in place. It then leaves the model's list
// and the lists of the tables at both its ends, each table walked once through the set, and is
// marked as held by no model and no table list before it is deleted.
void TYCustomDBStructure::RemoveLinks(const std::vector<TDSLink *> &Doomed) {
    const TDoomed<TDSLink> Links(Doomed);
    for (TDSLink *Link : Links.Items())
        AnnounceRemoval(Link);
    FLinks.RemoveIf(Links.Test());
    std::unordered_set<TDSTable *> Tables;
    for (TDSLink *Link : Links.Items())
        Tables.insert({Link->FTable1, Link->FTable2});
    for (TDSTable *Table : Tables)
        if (Table)
            Table->FLinks.RemoveIf(Links.Test());
    for (TDSLink *Link : Links.Items()) {
        Link->FModel = nullptr;
        Link->FInTableLists = false;
        delete Link;
    }
}

// Each field leaves the model's list and then the group it is in; the group's Notify clears its
// group pointer, so the field's destructor finds no group to leave.
void TYCustomDBStructure::RemoveFields(const std::vector<TDSField *> &Doomed) {
    const TDoomed<TDSField> Fields(Doomed);
    for (TDSField *Field : Fields.Items())
        AnnounceRemoval(Field);
    FFields->RemoveIf(Fields.Test());
    std::unordered_set<TDSFieldGroup *> Groups;
    for (TDSField *Field : Fields.Items())
        if (Field->FGroup)
            Groups.insert(Field->FGroup);
    for (TDSFieldGroup *Group : Groups)
        Group->RemoveIf(Fields.Test());
    for (TDSField *Field : Fields.Items())
        delete Field;
}

// Operators leave the model's list and the list of every field, the null field included, before
// they are deleted.
void TYCustomDBStructure::RemoveOperators(const std::vector<TDSOperator *> &Doomed) {
    const TDoomed<TDSOperator> Operators(Doomed);
    for (TDSOperator *Operator : Operators.Items())
        AnnounceRemoval(Operator);
    FOperators.RemoveIf(Operators.Test());
    for (TDSField *Field : *FFields)
        if (Field)
            Field->FOperators.RemoveIf(Operators.Test());
    FNullField->FOperators.RemoveIf(Operators.Test());
    for (TDSOperator *Operator : Operators.Items())
        delete Operator;
}

// The tables' links go first; TDoomed deletes a link listed twice, or one between two doomed
// tables, only once. Then every field that uses any doomed table, then the tables themselves,
// after the conditions, the default main table and the current path drop them. The result is the
// number of fields removed, which the callers use to count change events.
qsizetype TYCustomDBStructure::RemoveTables(const std::vector<TDSTable *> &Doomed) {
    const TDoomed<TDSTable> Tables(Doomed);
    std::vector<TDSLink *> Links;
    for (TDSTable *Table : Tables.Items())
        Links.insert(Links.end(), Table->FLinks.begin(), Table->FLinks.end());
    RemoveLinks(Links);

    std::vector<TDSField *> Fields;
    for (TDSField *Field : *FFields)
        if (Field && std::any_of(Field->Tables()->begin(), Field->Tables()->end(), Tables.Test()))
            Fields.push_back(Field);
    RemoveFields(Fields);

    for (TDSTable *Table : Tables.Items())
        AnnounceRemoval(Table);
    FTables->RemoveIf(Tables.Test());
    LetGoOfTables(Tables.Test());
    for (TDSTable *Table : Tables.Items())
        delete Table;
    return static_cast<qsizetype>(Fields.size());
}

// A current path with any doomed table in it is cleared as a whole.
void TYCustomDBStructure::LetGoOfTables(const std::function<bool(const TDSTable *)> &Doomed) {
    for (int i = 0; i < FConditions->Count(); ++i)
        if (TDSCondition *Condition = FConditions->Items(i))
            Condition->Tables()->RemoveIf(Doomed);
    FNullCondition->Tables()->RemoveIf(Doomed);
    if (FDefaultMainTable && Doomed(FDefaultMainTable))
        FDefaultMainTable = nullptr;
    for (int i = 0; i < FCurPath->TableCount(); ++i)
        if (Doomed(FCurPath->Tables(i))) {
            FCurPath->Clear();
            break;
        }
}

// Tables

TSimpleDSTableList *TYCustomDBStructure::Tables() const {
    return FTables.get();
}

int TYCustomDBStructure::TableCount() const {
    return FTables->Count();
}

// The alias starts as the table name, with underscores for blanks. A name with a blank is marked
// quoted.
int TYCustomDBStructure::AddTable(const QString &ATableName, const QString &ADisplayName) {
    auto Table = std::make_unique<TDSTable>(this);
    Table->SetTableName(ATableName);
    Table->SetTableAlias(ATableName);
    Table->SetDisplayName(ADisplayName);
    // A name with a blank is written only quoted; a stored model keeps what it says.
    Table->SetQuoted(ATableName.contains(u' '));
    const int Index = FTables->Add(Table.release());
    Changed();
    return Index;
}

// Rejects null and a table already in some model's Tables; the model takes it over and fires one
// change event.
int TYCustomDBStructure::AddTableRef(TDSTable *Table) {
    if (!Table)
        RaiseNoObject();
    if (Table->FListedCount > 0)
        RaiseAlreadyInModel();
    Table->FDBStruct = this;
    const int Index = FTables->Add(Table);
    Changed();
    return Index;
}

void TYCustomDBStructure::DelTable(int TblIndex) {
    // One change event for the table and one for each field removed with it.
    const qsizetype FieldCount = RemoveTables({FTables->Items(TblIndex)});
    FireChanged(FieldCount + 1);
}

void TYCustomDBStructure::ClearTables() {
    // The count is taken before the tables are removed: one event per table and one per field.
    const qsizetype TableCount = FTables->Count();
    const qsizetype FieldCount = RemoveTables(ToVector(*FTables));
    FireChanged(FieldCount + TableCount);
}

// A table must be listed in this model; nullptr clears it.
void TYCustomDBStructure::SetDefaultMainTable(TDSTable *Value) {
    if (Value)
        CheckOwnTable(Value);
    FDefaultMainTable = Value;
}

void TYCustomDBStructure::CheckOwnTable(const TDSTable *Table) const {
    // Raises unless this model owns the table and lists it.
    if (!Table || Table->FDBStruct != this || Table->FListedCount <= 0)
        throw EYDBStructError(0, SDBSETableNotInModel());
}

// Fields

TDSFieldList *TYCustomDBStructure::Fields() const {
    return FFields.get();
}

// A field that is not a data field keeps its own type and size. A data field needs the database
// information: without it the call raises; while not connected it reads as a string of size 30;
// else the first table's database becomes current and the field is looked up in that table's field
// list, whose cache serves repeated calls.
void TYCustomDBStructure::ReadFieldInfo(const TDSField &Field, TFieldType &AType,
                                        std::int32_t &ASize) const {
    AType = Field.FieldType();
    ASize = Field.FieldSize();
    if (Field.FieldKind() != yfkData)
        return;
    if (!FDBInfo)
        throw EYDBStructError(dbseDbInfoNotSpecified, SDBSEDbInfoNotSpecified());
    if (!FDBInfo->Connected()) {
        AType = ftString;
        ASize = 30;
        return;
    }
    // A data field without a table fails here with the list index error.
    const TDSTable &Table = *Field.Tables()->First();
    UseTableDatabase(*FDBInfo, Table); // a model may span several databases
    const QString TableName = Table.TableName();
    const TDBFieldInfo *Info = FDBInfo->GetFieldList(TableName).FindByName(Field.FieldExpr());
    if (!Info)
        throw EYDBStructError(dbseCantFindFieldInTbl, SDBSECantFindFieldInTbl(),
                              {Field.FieldExpr(), TableName});
    AType = Info->FieldType;
    ASize = Info->FieldSize;
}

std::int32_t TYCustomDBStructure::NextFieldID() const {
    // Computed in 64 bits, so the highest ID plus one cannot overflow: a last ID of 2147483647
    // raises.
    const qint64 Next = qint64(GetLastFieldID()) + 1;
    if (Next > std::numeric_limits<std::int32_t>::max())
        throw EYDBStructError(0, SDBSENoFreeID());
    return static_cast<std::int32_t>(Next);
}

int TYCustomDBStructure::AddField(TYFieldKind AFieldKind, const QString &ASQLExpr,
                                  const QString &ADisplayName, TDSTable *ATable) {
    // Until release the unique_ptr owns the field, so a failure in ReadFieldInfo or NextFieldID
    // leaves the model unchanged.
    auto Field = std::make_unique<TDSField>(this);
    Field->FFieldKind = AFieldKind;
    Field->FFieldExpr = ASQLExpr;
    Field->FDisplayName = ADisplayName;
    if (AFieldKind == yfkVirtual) {
        // A virtual field reads as a string of size 100, and its tables come from the tables its
        // expression names.
        Field->FFieldType = ftString;
        Field->FFieldSize = 100;
        ExcludeTablesBySQLExpr(ASQLExpr, Field->FTables, &Field->FDBFields);
    } else if (ATable) {
        CheckOwnTable(ATable);
        Field->FTables.Add(ATable);
        // As with tables, an expression with a blank is marked quoted.
        Field->FQuoted = ASQLExpr.contains(u' ');
    }
    ReadFieldInfo(*Field, Field->FFieldType, Field->FFieldSize);
    Field->FID = NextFieldID();
    // Data fields of these binary types start outside the result.
    static const TFieldTypes NoResultTypes{ftVarBytes, ftBlob, ftTypedBinary};
    if (AFieldKind == yfkData && NoResultTypes.Contains(Field->FFieldType))
        Field->FUseInResult = false;
    // The field enters the model's list and then the root group.
    const int Index = FFields->Add(Field.get());
    FRootGroup->Add(Field.release());
    Changed();
    return Index;
}

// Rejects null and a field already listed. Its tables must all be this model's own, and type and
// size are read before the field is touched, so a failure leaves it as it was. An ID of 0 gets the
// next free one; any other ID is kept as it is.
int TYCustomDBStructure::AddFieldRef(TDSField *Field) {
    if (!Field)
        RaiseNoObject();
    if (Field->FListed)
        RaiseAlreadyInModel();
    for (const TDSTable *Table : *Field->Tables())
        CheckOwnTable(Table);
    TFieldType Type;
    std::int32_t Size;
    ReadFieldInfo(*Field, Type, Size);
    const std::int32_t ID = Field->FID == 0 ? NextFieldID() : Field->FID;
    Field->FDBStruct = this;
    Field->FID = ID;
    Field->FFieldType = Type;
    Field->FFieldSize = Size;
    return FFields->Add(Field);
}

void TYCustomDBStructure::DelField(int FldIndex) {
    RemoveFields({FFields->Items(FldIndex)});
    Changed();
}

void TYCustomDBStructure::ClearFields() {
    // One change event per field; the groups are cleared after their fields are gone.
    const qsizetype FieldCount = FFields->Count();
    RemoveFields(ToVector(*FFields));
    FireChanged(FieldCount);
    FFieldGroups->Clear();
}

std::int32_t TYCustomDBStructure::GetLastFieldID() const {
    // Counted again only after the cache was marked stale; an empty list gives 0, so the first new
    // field gets ID 1.
    if (!FCaches->LastFieldIDValid) {
        FCaches->LastFieldID = 0;
        for (const TDSField *Field : *FFields)
            if (Field)
                FCaches->LastFieldID = std::max(FCaches->LastFieldID, Field->ID());
        FCaches->LastFieldIDValid = true;
    }
    return FCaches->LastFieldID;
}

// Named groups in list order, null entries skipped, with the root group first or last.
std::vector<TDSFieldGroup *> TYCustomDBStructure::GroupsInListOrder(bool RootFirst) const {
    std::vector<TDSFieldGroup *> Groups;
    Groups.reserve(std::size_t(FFieldGroups->Count()) + 1);
    if (RootFirst)
        Groups.push_back(FRootGroup.get());
    for (int i = 0; i < FFieldGroups->Count(); ++i)
        if (TDSFieldGroup *Group = FFieldGroups->Items(i))
            Groups.push_back(Group);
    if (!RootFirst)
        Groups.push_back(FRootGroup.get());
    return Groups;
}

// Groups are searched in the order FRootFieldsFirst sets; when none has a result field the null
// field comes back, never nullptr.
TDSField *TYCustomDBStructure::GetFirstResultField() const {
    for (const TDSFieldGroup *Group : GroupsInListOrder(FRootFieldsFirst))
        if (TDSField *Field = Group->GetFirstResultField())
            return Field;
    return FNullField.get();
}

bool TYCustomDBStructure::Empty() const {
    // A model with a single field counts as empty.
    return FFields->Count() < 2;
}

void TYCustomDBStructure::ClearStructure() {
    // Links, fields and tables are cleared, each firing its events, then conditions and operators;
    // the default operators come back, and the null field takes its applied operators again.
    const qsizetype LinkCount = FLinks.Count();
    RemoveLinks(ToVector(FLinks));
    FireChanged(LinkCount);
    ClearFields();
    ClearTables();
    FConditions->Clear();
    ClearOperators();
    AddDefOperators(false);
    FNullField->AddAppliedOperators();
}

// Lookups

namespace {

// Any code not handled below gives the full name.
QString TableText(const TDSTable &Table, std::uint8_t What) {
    switch (What) {
    case tnTableName:
        return Table.TableName();
    case tnTableAlias:
        return Table.TableAlias();
    case tnDisplayName:
        return Table.DisplayName();
    case tnCompoundName:
        return Table.CompoundName();
    case tnFromExpr:
        return Table.FromExpr();
    default:
        return Table.FullName();
    }
}

// Whether the table's text What is Name, ASCII case ignored. A compound name is compared piece
// by piece: a lookup by it makes no text per table.
bool HasTableText(const TDSTable &Table, std::uint8_t What, const QString &Name) {
    if (What != tnCompoundName)
        return SameTextAscii(TableText(Table, What), Name);
    // The length test comes first. With name "Orders" and alias "O", only a text of 6 + 3 + 1 = 10
    // characters can match, such as "orders - o".
    const QString &TblName = Table.TableName(), &Alias = Table.TableAlias();
    if (Name.size() != TblName.size() + 3 + Alias.size())
        return false;
    const QStringView Text(Name);
    return CompareTextAscii(Text.first(TblName.size()), TblName) == 0 &&
           Text.sliced(TblName.size(), 3) == u" - " &&
           CompareTextAscii(Text.last(Alias.size()), Alias) == 0;
}

// Any code not handled below gives the SQL expression.
QString FieldText(const TDSField &Field, std::uint8_t What) {
    switch (What) {
    case fnFieldExpr:
        return Field.FieldExpr();
    case fnDisplayName:
        return Field.DisplayName();
    case fnFullName:
        return Field.FullName();
    default:
        return Field.SQLExpr();
    }
}

} // namespace

// When the index is stale, each table is marked as name-indexed when this model owns it, Foreign
// records whether any is not, and every map is marked unbuilt. The map for What is built on first
// use: each text maps to the number of tables with it and to the first of them in list order.
const TYCustomDBStructure::TTableIndex &TYCustomDBStructure::TableIndex(std::uint8_t What) const {
    TTableIndex &Index = FCaches->TableIndex;
    if (!FCaches->TableIndexValid) {
        Index.Foreign = false;
        for (TDSTable *Table : *FTables) {
            if (!Table)
                continue;
            Table->FNameIndexed = Table->FDBStruct == this;
            Index.Foreign = Index.Foreign || !Table->FNameIndexed;
        }
        Index.Built.fill(false);
        FCaches->TableIndexValid = true;
    }
    if (!Index.Built[What]) {
        TTableIndex::TMap &First = Index.First[What];
        First.clear();
        First.reserve(FTables->Count());
        for (TDSTable *Table : *FTables) {
            if (!Table)
                continue;
            TTableIndex::TEntry &Entry = First[TableText(*Table, What)];
            if (Entry.Count++ == 0)
                Entry.First = Table;
        }
        Index.Built[What] = true;
    }
    return Index;
}

// Both are rebuilt when next used.
void TYCustomDBStructure::DropIndexes() {
    FCaches->LinkIndexValid = false;
    FCaches->TableIndexValid = false;
}

// A table appended to Tables is the last of its texts; one put elsewhere, or listed twice,
// drops the index.
void TYCustomDBStructure::TableListed(TDSTable *Table, bool Appended) {
    // An insert away from the end, a second entry of one table or a table of another model leaves
    // the first table per text unknown, so the indexes are rebuilt.
    if (!Appended || Table->FListedCount != 1 || Table->FDBStruct != this) {
        DropIndexes();
        return;
    }
    LinkTableListed(Table);
    if (!FCaches->TableIndexValid)
        return;
    TTableIndex &Index = FCaches->TableIndex;
    Table->FNameIndexed = true;
    // Only maps that were built are extended; the others are built in full when first used.
    for (std::uint8_t What = 0; What < IndexedTableTexts; ++What) {
        if (!Index.Built[What])
            continue;
        TTableIndex::TEntry &Entry = Index.First[What][TableText(*Table, What)];
        if (Entry.Count++ == 0)
            Entry.First = Table;
    }
}

// A table of another model leaving may let lookups use the index again: it is built anew.
void TYCustomDBStructure::TableUnlisted(TDSTable *Table) {
    // A table still listed elsewhere in Tables keeps its texts, so the indexes are rebuilt rather
    // than adjusted.
    if (Table->FListedCount != 0) {
        DropIndexes();
        return;
    }
    LinkTableUnlisted(Table);
    const bool Indexed = std::exchange(Table->FNameIndexed, false);
    if (!FCaches->TableIndexValid)
        return;
    // A table that was not indexed was foreign, so the index is rebuilt to work out Foreign again.
    if (!Indexed) {
        FCaches->TableIndexValid = false;
        return;
    }
    for (std::uint8_t What = 0; What < IndexedTableTexts; ++What)
        ForgetTableText(Table, What, TableText(*Table, What));
}

void TYCustomDBStructure::TableTextChanged(TDSTable *Table, std::uint8_t What, const QString &Old) {
    // Codes beyond the indexed texts have no map; a stale index is rebuilt anyway.
    if (What >= IndexedTableTexts || !FCaches->TableIndexValid)
        return;
    TTableIndex &Index = FCaches->TableIndex;
    ForgetTableText(Table, What, Old);
    if (!Index.Built[What])
        return;
    // Where other tables have the new text, the first of them in list order is not known.
    TTableIndex::TEntry &Entry = Index.First[What][TableText(*Table, What)];
    if (Entry.Count++ == 0)
        Entry.First = Table;
    else
        Index.Built[What] = false;
}

// Takes Table out of the tables whose text What is Text.
void TYCustomDBStructure::ForgetTableText(TDSTable *Table, std::uint8_t What, const QString &Text) {
    // A text that has no entry leaves the map in doubt, so it is rebuilt. When other tables keep
    // the text and this table was their first, the next first is unknown, and the map is rebuilt
    // as well.
    TTableIndex &Index = FCaches->TableIndex;
    if (!Index.Built[What])
        return;
    const auto Entry = Index.First[What].find(Text);
    if (Entry == Index.First[What].end()) {
        Index.Built[What] = false;
        return;
    }
    if (--Entry->second.Count == 0)
        Index.First[What].erase(Entry);
    else if (Entry->second.First == Table)
        Index.Built[What] = false;
}

TDSTable *TYCustomDBStructure::TableByName(std::uint8_t What, const QString &TblName) const {
    // Codes beyond tnFullName find nothing.
    if (What > tnFullName)
        return nullptr;
    // The index serves only when no table is foreign; else the tables are scanned and compared
    // with ASCII case ignored.
    if (What < IndexedTableTexts) {
        const TTableIndex &Index = TableIndex(What);
        if (!Index.Foreign) {
            const auto Found = Index.First[What].find(TblName);
            return Found == Index.First[What].end() ? nullptr : Found->second.First;
        }
    }
    for (TDSTable *Table : *FTables)
        if (Table && HasTableText(*Table, What, TblName))
            return Table;
    return nullptr;
}

namespace {

// Whether every character of Text is ASCII and none is a capital: such a text is its own lower
// case in every locale.
bool IsAsciiLower(QStringView Text) {
    // Lets FieldNameKey skip the locale's lower casing for plain ASCII text.
    return std::all_of(Text.begin(), Text.end(), [](QChar C) {
        return C.unicode() < 0x80 && AsciiLower(C.unicode()) == C.unicode();
    });
}

// A field's full name or SQL expression as FieldByName compares it: the full name as it is (the
// index ignores ASCII case); the SQL expression in lower case, without identifier quotes, so
// that no ASCII capital is left in it.
QString FieldNameKey(std::uint8_t What, const QLocale &Locale, QChar Quote1, QChar Quote2,
                     const QString &Text) {
    // With both quote symbols set to the double quote, "Order".ID gives the key order.id, as does
    // order.id.
    if (What != fnSQLExpr)
        return Text;
    QString Key = IsAsciiLower(Text) ? Text : Locale.toLower(Text);
    const auto IsQuote = [Quote1, Quote2](QChar C) { return C == Quote1 || C == Quote2; };
    if (std::any_of(std::as_const(Key).begin(), std::as_const(Key).end(), IsQuote))
        Key.removeIf(IsQuote);
    return Key;
}

} // namespace

// Every setting that can change a field's full name or SQL text; FieldNameIndex rebuilds when any
// of them differs from those it was built with.
TYCustomDBStructure::TFieldNameSettings TYCustomDBStructure::FieldNameSettings() const {
    return {QLocale(),
            FSQLFormats->QuoteSymbol1(),
            FSQLFormats->QuoteSymbol2(),
            FSQLFormats->FullTableName(),
            FDMOptions->DefaultDBOwner(),
            FDMOptions->DefaultDatabase(),
            FDMOptions->MultiDB()};
}

const TYCustomDBStructure::TFieldNameIndex *
TYCustomDBStructure::FieldNameIndex(std::uint8_t What, const TFieldNameSettings &Settings) const {
    TFieldNameIndex &Index = FCaches->FieldNames;
    // Rebuilt when a change was counted since the last build or the settings differ. The stamp
    // comes from a counter shared by all models, so no two builds get the same stamp.
    if (FCaches->FieldNamesBuiltAt != FCaches->FieldNameChanges || Index.Settings != Settings) {
        Index.Settings = Settings;
        Index.Built.fill(false);
        Index.Foreign =
            std::any_of(FFields->begin(), FFields->end(), [this](const TDSField *Field) {
                return Field && (Field->FDBStruct != this ||
                                 std::any_of(Field->FTables.begin(), Field->FTables.end(),
                                             [this](const TDSTable *Table) {
                                                 return Table && Table->FDBStruct != this;
                                             }));
            });
        FCaches->FieldNamesBuiltAt = FCaches->FieldNameChanges;
        static std::atomic<std::uint64_t> Stamps = 0;
        FCaches->FieldLookupStamp = ++Stamps;
    }
    // nullptr when any field or field table belongs to another model: the caller scans instead.
    if (Index.Foreign)
        return nullptr;
    // Slot 0 serves full names, slot 1 SQL texts; within a slot the first field in list order wins
    // each key.
    const std::size_t Slot = What == fnSQLExpr ? 1 : 0;
    if (!Index.Built[Slot]) {
        auto &First = Index.First[Slot];
        First.clear();
        First.reserve(FFields->Count());
        for (TDSField *Field : *FFields) {
            if (!Field)
                continue;
            TDSField *&Entry = First[FieldNameKey(What, Settings.Locale, Settings.Quote1,
                                                  Settings.Quote2, FieldText(*Field, What))];
            if (!Entry)
                Entry = Field;
        }
        Index.Built[Slot] = true;
    }
    return &Index;
}

TDSField *TYCustomDBStructure::FieldByName(std::uint8_t What, const QString &FldName) const {
    // Codes beyond fnSQLExpr find nothing. Full names and SQL texts use the index when there is
    // one; the expression and the display name are always scanned.
    if (What > fnSQLExpr)
        return nullptr;
    if (What == fnFullName || What == fnSQLExpr) {
        const TFieldNameSettings Settings = FieldNameSettings();
        if (const TFieldNameIndex *Index = FieldNameIndex(What, Settings)) {
            const auto &First = Index->First[What == fnSQLExpr ? 1 : 0];
            const auto Found = First.find(
                FieldNameKey(What, Settings.Locale, Settings.Quote1, Settings.Quote2, FldName));
            return Found == First.end() ? nullptr : Found->second;
        }
    }
    const QLocale Locale;
    const QString Quotes = QString(FSQLFormats->QuoteSymbol1()) + FSQLFormats->QuoteSymbol2();
    // The scan lowers both texts with the locale; SQL texts are compared by EqualToSymbols with
    // the quote symbols, the other texts with ASCII case ignored.
    const QString Key = Locale.toLower(FldName);
    for (TDSField *Field : *FFields) {
        if (!Field)
            continue;
        const QString Text = FieldText(*Field, What);
        if (What == fnSQLExpr ? EqualToSymbols(Locale.toLower(Text), Key, Quotes)
                              : SameTextAscii(Text, FldName))
            return Field;
    }
    return nullptr;
}

std::uint64_t TYCustomDBStructure::FieldNameChanges() const {
    return FCaches->FieldNameChanges;
}

std::uint64_t TYCustomDBStructure::FieldLookupStamp() const {
    // Also brings the field-name index up to date; 0 means that lookups scan.
    return FieldNameIndex(fnSQLExpr, FieldNameSettings()) ? FCaches->FieldLookupStamp : 0;
}

TDSField *TYCustomDBStructure::FieldByID(std::int32_t AID) const {
    TCaches &Caches = *FCaches;
    // While fields of another model are listed, their ID changes reach only their own model's
    // caches, so the list is scanned.
    if (Caches.ForeignFields > 0) {
        for (TDSField *Field : *FFields)
            if (Field && Field->ID() == AID)
                return Field;
        return nullptr;
    }
    if (!Caches.FieldsByIDValid) {
        Caches.FieldsByID.clear();
        Caches.FieldsByID.reserve(FFields->Count());
        for (TDSField *Field : *FFields)
            if (Field)
                IndexFieldID(Caches.FieldsByID, Field);
        Caches.FieldsByIDValid = true;
    }
    // An unknown ID gives nullptr.
    return Caches.FieldsByID.value(AID);
}

void TYCustomDBStructure::GetTableNames(std::uint8_t What,
                                        TObjectStrings<TDSTable> &ATables) const {
    ATables.Clear();
    // Codes beyond tnFromExpr list nothing.
    if (What > tnFromExpr)
        return;
    QSet<QString> Seen;
    for (TDSTable *Table : *FTables) {
        if (!Table)
            continue;
        const QString Text = TableText(*Table, What);
        // Table names are listed once, compared as the framework's lists do: case ignored.
        if (What == tnTableName) {
            const QString Key = Text.toCaseFolded();
            if (Seen.contains(Key))
                continue;
            Seen.insert(Key);
        }
        ATables.Add(Text, Table);
    }
}

void TYCustomDBStructure::GetFieldNames(std::uint8_t What,
                                        TObjectStrings<TDSField> &AFields) const {
    AFields.Clear();
    if (What > fnOperatorSQLExpr)
        return;
    // The operator codes list only fields that have operators and use the text three codes lower.
    const bool WithOperators = What >= fnOperatorDisplayName;
    for (TDSField *Field : *FFields) {
        if (!Field || (WithOperators && Field->OperatCount() == 0))
            continue;
        AFields.Add(FieldText(*Field, WithOperators ? What - 3 : What), Field);
    }
}

// Database information

void TYCustomDBStructure::SetDatabaseInfo(TYDBInfo *Value) {
    // The free notification makes the deletion of the database component clear FDBInfo. Even when
    // the value is unchanged, the stored settings and formats are applied again unless the model
    // is loading.
    if (Value != FDBInfo) {
        if (FDBInfo)
            RemoveFreeNotification(FDBInfo);
        FDBInfo = Value;
        if (FDBInfo)
            FreeNotification(FDBInfo);
    }
    if (!IsLoading()) {
        UpdateDatabaseInfo();
        UpdateSQLFormats();
    }
}

void TYCustomDBStructure::UpdateDatabaseInfo() {
    if (!FDBInfo)
        return;
    try {
        // Through LoadStoredInfo, so an empty password in the stored settings keeps the one the
        // component holds. Settings it refuses are dropped, and either way they are cleared, so
        // they are applied only once.
        FDBInfo->LoadStoredInfo(FSpecInfo);
    } catch (...) {
        // Settings that the component cannot take are dropped, as a failed load of them is.
    }
    FSpecInfo.clear();
}

void TYCustomDBStructure::UpdateSQLFormats() {
    // Only an empty format takes the component's pattern; one already set stays.
    if (FDBInfo && FSQLFormats->FullTableName().isEmpty())
        FSQLFormats->SetFullTableName(FDBInfo->TableNameFormat());
}

void TYCustomDBStructure::Notification(QObject *AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // The model does not keep a pointer to a database component that is being removed.
    if (Operation == opRemove && FDBInfo && AComponent == static_cast<QObject *>(FDBInfo))
        FDBInfo = nullptr;
}

// Editor and help

bool TYCustomDBStructure::EditStructure() {
    // A copy is called, so a hook replaced during the edit stays alive until it returns.
    const TEditStructureHook Hook = EditHook();
    if (!Hook)
        throw EYDBStructError(0, SDBSENoEditor());
    return Hook(this);
}

void TYCustomDBStructure::SEHelpClickHandle(TObject *Sender) {
    Q_UNUSED(Sender);
    Fire(FOnSEHelpClick, this);
}

// Component stream: the published properties

namespace {

// A character property written as a string of one character.
void DefineChar(TFiler &Filer, const QString &Name, std::function<QChar()> Get,
                std::function<void(QChar)> Set, QChar Default) {
    // Written as a string of one character; an empty string reads as the null character.
    Filer.DefineString(
        Name, [Get] { return QString(Get()); },
        [Set](const QString &V) { Set(V.isEmpty() ? QChar() : V[0]); }, QString(Default));
}

const std::array<const char *, 2> DMEButtonNames = {"dmbOpenSave", "dmbConnect"};
const std::array<const char *, 4> ExOperatorNames = {"xoInList", "xoBetween", "xoStartsWith",
                                                     "xoContains"};

} // namespace

// The last argument of DefineSet says whether to write the set: only when it differs from its
// default. The other definitions pass their default value.
void TYCustomDBStructure::DefineProperties(TFiler &Filer) {
    TComponent::DefineProperties(Filer);
    DefineSet<TDMEButton>(
        Filer, QStringLiteral("DMEButtons"), DMEButtonNames, FDMEButtons,
        [this](TDMEButtons V) { FDMEButtons = V; }, !(FDMEButtons == TDMEButtons{dmbOpenSave}));
    // The lambdas hold the options object by reference; it lives as long as the model.
    TDMOptions &O = *FDMOptions;
    Filer.DefineBoolean(
        QStringLiteral("DMOptions.MultiDB"), [&O] { return O.MultiDB(); },
        [&O](bool V) { O.SetMultiDB(V); }, false);
    Filer.DefineString(
        QStringLiteral("DMOptions.DefaultDBOwner"), [&O] { return O.DefaultDBOwner(); },
        [&O](const QString &V) { O.SetDefaultDBOwner(V); });
    Filer.DefineString(
        QStringLiteral("DMOptions.DefaultDatabase"), [&O] { return O.DefaultDatabase(); },
        [&O](const QString &V) { O.SetDefaultDatabase(V); });
    Filer.DefineBoolean(
        QStringLiteral("DMOptions.StoreDBInfo"), [&O] { return O.StoreDBInfo(); },
        [&O](bool V) { O.SetStoreDBInfo(V); }, true);
    DefineStruct(Filer);
}

QString TYCustomDBStructure::ClassName() const {
    // The namespace is dropped: "zv::TYDBStructure" gives "TYDBStructure".
    return QString::fromLatin1(metaObject()->className()).section(u':', -1);
}

// TYDBStructure

TYDBStructure::TYDBStructure(QObject *AOwner) : TYCustomDBStructure(AOwner) {}

void TYDBStructure::DefineProperties(TFiler &Filer) {
    TYCustomDBStructure::DefineProperties(Filer);
    Filer.DefineString(
        QStringLiteral("HelpFileName"), [this] { return HelpFileName(); },
        [this](const QString &V) { SetHelpFileName(V); });
    Filer.DefineInteger(
        QStringLiteral("SEHelpContext"), [this] { return SEHelpContext(); },
        [this](qint64 V) { SetSEHelpContext(static_cast<std::int32_t>(V)); });
    Filer.DefineBoolean(
        QStringLiteral("StoreStruct"), [this] { return StoreStruct(); },
        [this](bool V) { SetStoreStruct(V); }, true);
    DefineSQLFormats(Filer);
    Filer.DefineBoolean(
        QStringLiteral("AutoAddFields"), [this] { return AutoAddFields(); },
        [this](bool V) { SetAutoAddFields(V); }, true);
    DefineOperatorProperties(Filer);
    Filer.DefineString(
        QStringLiteral("InitialSEPath"), [this] { return InitialSEPath(); },
        [this](const QString &V) { SetInitialSEPath(V); });
}

void TYCustomDBStructure::DefineOperatorProperties(TFiler &Filer) {
    Filer.DefineStrings(
        QStringLiteral("DefOperators.Strings"), [this] { return DefOperators(); },
        [this](const QStringList &V) { SetDefOperators(V); });
    // Written only when the set differs from all four operators.
    DefineSet<TExOperator>(
        Filer, QStringLiteral("ExOperators"), ExOperatorNames, ExOperators(),
        [this](TExOperators V) { SetExOperators(V); },
        !(ExOperators() == TExOperators{xoInList, xoBetween, xoStartsWith, xoContains}));
}

void TYCustomDBStructure::DefineSQLFormats(TFiler &Filer) {
    TSQLFormats &F = *SQLFormats();
    // Each property's default is read from a default-built TSQLFormats when it is defined and
    // passed on as a value, so nothing refers to this local after the call returns.
    const TSQLFormats Defaults;
    const auto Text = [&](const char *Name, const QString &(TSQLFormats::*Get)() const,
                          void (TSQLFormats::*Set)(const QString &)) {
        Filer.DefineString(
            QLatin1String("SQLFormats.") + QLatin1String(Name), [&F, Get] { return (F.*Get)(); },
            [&F, Set](const QString &V) { (F.*Set)(V); }, (Defaults.*Get)());
    };
    const auto Char = [&](const char *Name, QChar (TSQLFormats::*Get)() const,
                          void (TSQLFormats::*Set)(QChar)) {
        DefineChar(
            Filer, QLatin1String("SQLFormats.") + QLatin1String(Name),
            [&F, Get] { return (F.*Get)(); }, [&F, Set](QChar V) { (F.*Set)(V); },
            (Defaults.*Get)());
    };
    const auto Flag = [&](const char *Name, bool (TSQLFormats::*Get)() const,
                          void (TSQLFormats::*Set)(bool)) {
        Filer.DefineBoolean(
            QLatin1String("SQLFormats.") + QLatin1String(Name), [&F, Get] { return (F.*Get)(); },
            [&F, Set](bool V) { (F.*Set)(V); }, (Defaults.*Get)());
    };
    Text("Date", &TSQLFormats::Date, &TSQLFormats::SetDate);
    Text("Time", &TSQLFormats::Time, &TSQLFormats::SetTime);
    Text("DateTime", &TSQLFormats::DateTime, &TSQLFormats::SetDateTime);
    Char("QuoteSymbol1", &TSQLFormats::QuoteSymbol1, &TSQLFormats::SetQuoteSymbol1);
    Char("QuoteSymbol2", &TSQLFormats::QuoteSymbol2, &TSQLFormats::SetQuoteSymbol2);
    Text("FalseValue", &TSQLFormats::FalseValue, &TSQLFormats::SetFalseValue);
    Text("TrueValue", &TSQLFormats::TrueValue, &TSQLFormats::SetTrueValue);
    Text("FullTableName", &TSQLFormats::FullTableName, &TSQLFormats::SetFullTableName);
    Flag("QuoteBool", &TSQLFormats::QuoteBool, &TSQLFormats::SetQuoteBool);
    Flag("QuoteDate", &TSQLFormats::QuoteDate, &TSQLFormats::SetQuoteDate);
    Flag("UseOuterKeyword", &TSQLFormats::UseOuterKeyword, &TSQLFormats::SetUseOuterKeyword);
    Text("LowerFunc", &TSQLFormats::LowerFunc, &TSQLFormats::SetLowerFunc);
    Char("WildcardChar", &TSQLFormats::WildcardChar, &TSQLFormats::SetWildcardChar);
    Flag("UseAsInFrom", &TSQLFormats::UseAsInFrom, &TSQLFormats::SetUseAsInFrom);
}

} // namespace zv
