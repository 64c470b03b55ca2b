// Replacing a model's content all or nothing.
#include "ydbstruc.h"

#include <QMetaMethod>

#include <algorithm>
#include <utility>
#include <vector>

namespace zv {

// The content a reader builds. While the reader runs it stands in the model in place of the
// model's own content, so the reader fills the model through its usual operations; a failed
// read then puts the old content back untouched. The version and the root-fields option start
// as the model's, so a reader that does not set them keeps them.
class TYCustomDBStructure::TContent {
public:
    explicit TContent(TYCustomDBStructure &Model)
        : FModel(Model), FConditions(std::make_unique<TDSConditionList>(nullptr)),
          FFieldGroups(std::make_unique<TDSFieldGroupList>(nullptr)),
          FRootGroup(std::make_unique<TDSFieldGroup>(&Model)), FVersion(Model.FVersion),
          FRootFieldsFirst(Model.FRootFieldsFirst) {}
    TContent(const TContent &) = delete;
    TContent &operator=(const TContent &) = delete;

    // Frees what it holds without announcing it: nothing outside knows these objects.
    ~TContent() {
        FFieldGroups.reset();
        FRootGroup.reset();
        FConditions.reset();
        FreeItems();
    }

    // Exchanges this content with the model's.
    void Exchange() {
        ExchangeItems(*FModel.Fields(), FFields);
        ExchangeItems(*FModel.Tables(), FTables);
        ExchangeItems(FModel.FOperators, FOperators);
        ExchangeItems(FModel.FLinks, FLinks);
        std::swap(FModel.FConditions, FConditions);
        std::swap(FModel.FFieldGroups, FFieldGroups);
        std::swap(FModel.FRootGroup, FRootGroup);
        std::swap(FModel.FDefaultMainTable, FDefaultMainTable);
        std::swap(FModel.FVersion, FVersion);
        std::swap(FModel.FRootFieldsFirst, FRootFieldsFirst);
    }

    // Moves this content into the model's lists, which are empty. The root group object stays
    // the model's; it takes the fields.
    void MoveToModel() {
        MoveItems(FOperators, FModel.FOperators);
        MoveItems(FTables, *FModel.Tables());
        MoveItems(FLinks, FModel.FLinks);
        MoveItems(FFields, *FModel.Fields());
        MoveObjects(*FFieldGroups, *FModel.FFieldGroups);
        MoveObjects(*FConditions, *FModel.FConditions);
        MoveRootFields();
        FModel.FDefaultMainTable = FDefaultMainTable;
        FModel.FVersion = FVersion;
        FModel.FRootFieldsFirst = FRootFieldsFirst;
    }

    // After a read, with this content exchanged in: the model keeps the tables, fields,
    // operators and links read in its lists, and its own group and condition lists take the
    // groups and conditions read in place of the old ones, which leave as ClearStructure takes
    // them. The old tables, fields, operators and links are freed here without announcing them,
    // so this serves only while nothing listens to ObjectRemoving.
    void KeepRead() {
        std::swap(FModel.FConditions, FConditions);
        std::swap(FModel.FFieldGroups, FFieldGroups);
        std::swap(FModel.FRootGroup, FRootGroup);
        FModel.FConditions->Clear();
        FModel.FFieldGroups->Clear();
        FModel.FRootGroup->Clear();
        MoveObjects(*FFieldGroups, *FModel.FFieldGroups);
        MoveObjects(*FConditions, *FModel.FConditions);
        MoveRootFields();
        FModel.FNullField->FOperators.Clear();
        LeaveOldTables();
        FreeItems();
    }

private:
    // The model's own root group takes the fields of this content's.
    void MoveRootFields() {
        std::vector<TDSField *> RootFields(FRootGroup->begin(), FRootGroup->end());
        FRootGroup->Clear();
        for (TDSField *Field : RootFields)
            FModel.FRootGroup->Add(Field);
    }
    // The model lets go of the old tables.
    void LeaveOldTables() {
        std::vector<const TDSTable *> Old(FTables.begin(), FTables.end());
        std::sort(Old.begin(), Old.end());
        FModel.LetGoOfTables([&Old](const TDSTable *Table) {
            return std::binary_search(Old.begin(), Old.end(), Table);
        });
    }
    // Frees the tables, fields, operators and links of the lists this content holds.
    void FreeItems() {
        for (TDSLink *Link : FLinks)
            Link->FModel = nullptr;
        for (TDSLink *Link : std::exchange(FLinks, {}))
            delete Link;
        for (TDSField *Field : std::exchange(FFields, {}))
            delete Field;
        for (TDSTable *Table : std::exchange(FTables, {}))
            delete Table;
        for (TDSOperator *Operator : std::exchange(FOperators, {}))
            delete Operator;
    }

    template <class T, class L> static void ExchangeItems(L &List, std::vector<T *> &Items) {
        std::vector<T *> Old(List.begin(), List.end());
        List.Clear();
        for (T *Item : Items)
            List.Add(Item);
        Items.swap(Old);
    }
    template <class T, class L> static void MoveItems(std::vector<T *> &Items, L &List) {
        for (T *Item : Items)
            List.Add(Item);
        Items.clear();
    }
    // Out of an owning list whose model is nullptr, so nothing is announced.
    template <class L> static void MoveObjects(L &From, L &To) {
        for (int i = 0; i < From.Count(); ++i) {
            auto *Item = From.Items(i);
            From.SetItem(i, nullptr);
            To.Add(Item);
        }
        From.Clear();
    }

    TYCustomDBStructure &FModel;
    std::vector<TDSField *> FFields;
    std::vector<TDSTable *> FTables;
    std::vector<TDSOperator *> FOperators;
    std::vector<TDSLink *> FLinks;
    std::unique_ptr<TDSConditionList> FConditions;
    std::unique_ptr<TDSFieldGroupList> FFieldGroups;
    std::unique_ptr<TDSFieldGroup> FRootGroup;
    TDSTable *FDefaultMainTable = nullptr;
    double FVersion;
    bool FRootFieldsFirst;
};

void TYCustomDBStructure::ReplaceContent(const std::function<void()> &Read,
                                         const std::function<void()> &Commit) {
    const bool WasUpdating = FUpdating;
    FUpdating = true;
    TContent Content(*this);
    Content.Exchange();
    try {
        Read();
    } catch (...) {
        Content.Exchange();
        FUpdating = WasUpdating;
        throw;
    }
    emit ContentReplacing();
    if (isSignalConnected(QMetaMethod::fromSignal(&TYCustomDBStructure::ObjectRemoving))) {
        Content.Exchange();
        // The old content leaves as ClearStructure takes it, each object announced.
        RemoveLinks(std::vector<TDSLink *>(FLinks.begin(), FLinks.end()));
        ClearFields();
        ClearTables();
        FConditions->Clear();
        ClearOperators();
        Content.MoveToModel();
    } else {
        Content.KeepRead();
    }
    if (Commit)
        Commit();
    FNullField->AddAppliedOperators();
    FUpdating = false;
    emit ContentReplaced();
    Changed();
}

} // namespace zv
