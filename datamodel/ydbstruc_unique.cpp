/*
 * Refuses a second object under an identifier already taken. TUniqueIdentifiers keeps one set per
 * kind: field IDs mapped to their first field, table aliases in ASCII lower case, link tuples and
 * condition IDs. Each Add raises EYDBStructError on a repeat. CheckTableAliases runs every table
 * of a model through a fresh instance.
 */
#include "ydbstruc_unique.h"

#include "ZVConsts.h"
#include "platform/strutils.h"

namespace zv {

namespace {

// An ID of 0 is none.
void AddID(QSet<std::int32_t> &IDs, std::int32_t ID, const QString &Message) {
    // Zero is skipped before the lookup, so any number of conditions may have none.
    if (ID == 0)
        return;
    if (IDs.contains(ID))
        throw EYDBStructError(0, Message, {ID});
    IDs.insert(ID);
}

} // namespace

void CheckTableAliases(const TYCustomDBStructure &Model) {
    TUniqueIdentifiers Aliases;
    for (const TDSTable *Table : *Model.Tables()) {
        try {
            Aliases.AddTableAlias(*Table);
        } catch (Exception &E) {
            // The bare throw rethrows the same object, so it keeps its type along with the added
            // table fact.
            E.AddFact(QStringLiteral("Table"), Table->TableName());
            throw;
        }
    }
}

void TUniqueIdentifiers::AddFieldID(std::int32_t ID, TDSField *Field) {
    const qsizetype Count = FFieldIDs.size();
    // operator[] inserts nullptr for an absent ID, so a grown size tells a new ID in one lookup.
    // For example, with an empty hash and ID 5 the size goes from 0 to 1 and Field is stored. A
    // second 0 leaves the size unchanged, raises nothing and keeps the first field.
    TDSField *&First = FFieldIDs[ID];
    if (FFieldIDs.size() > Count)
        First = Field;
    else if (ID != 0)
        throw EYDBStructError(0, SDBSEDuplicateFieldID(), {ID});
}

void TUniqueIdentifiers::AddTableAlias(const TDSTable &Table) {
    const QString &Alias = Table.TableAlias();
    if (Alias.isEmpty())
        throw EYDBStructError(0, SDBSEEmptyAlias());
    // "Orders" and "ORDERS" both become "orders", so adding the second raises.
    const QString Key = LowerAscii(Alias);
    if (FAliases.contains(Key))
        throw EYDBStructError(0, SDBSEDuplicateAlias(), {Alias});
    FAliases.insert(Key);
}

bool TUniqueIdentifiers::HasTableAlias(const QString &Alias) const {
    return FAliases.contains(LowerAscii(Alias));
}

void TUniqueIdentifiers::AddLink(const TDSLink &Link) {
    // Tables compare by pointer and the three lists element by element in order; emplace's second
    // is false when the tuple is already held.
    if (!FLinks
             .emplace(Link.Table1(), Link.Table2(), Link.Fields1(), Link.Fields2(),
                      Link.Operators())
             .second)
        throw EYDBStructError(0, SDBSEDuplicateLink(),
                              {Link.Table1()->TableAlias(), Link.Table2()->TableAlias()});
}

void TUniqueIdentifiers::AddConditionID(std::int32_t ID) {
    AddID(FConditionIDs, ID, SDBSEDuplicateCondID());
}

} // namespace zv
