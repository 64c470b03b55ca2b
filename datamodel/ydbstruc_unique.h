#pragma once

// What a model reader has read so far, so that a text naming one object twice is refused:
// fields, tables and conditions are found by these identifiers, so a second one would bind
// what refers to it to the wrong object, silently.
#include "ydbstruc.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <set>
#include <tuple>

namespace zv {

// What the writers check before they write anything: a text whose reader would refuse a table's
// alias (empty, or another's too) is never written. Raises EYDBStructError naming the table.
void CheckTableAliases(const TYCustomDBStructure &Model);

class TUniqueIdentifiers {
public:
    // Each raises EYDBStructError when the identifier was added before. An ID of 0 is none: a
    // field or condition without one. Field, when given, is kept as the first of its ID (of 0
    // too), so that FieldsByID serves as the model's index of the fields read.
    void AddFieldID(std::int32_t ID, TDSField *Field = nullptr);
    // Also raises for an empty alias, which no field or link could name; aliases compare
    // ignoring ASCII case.
    void AddTableAlias(const TDSTable &Table);
    bool HasTableAlias(const QString &Alias) const;
    // The same two tables joined on the same fields.
    void AddLink(const TDSLink &Link);
    void AddConditionID(std::int32_t ID);
    // Each field ID added to its first field.
    QHash<std::int32_t, TDSField *> &FieldsByID() { return FFieldIDs; }

private:
    QHash<std::int32_t, TDSField *> FFieldIDs;
    QSet<QString> FAliases;
    std::set<std::tuple<const TDSTable *, const TDSTable *, QStringList, QStringList, QStringList>>
        FLinks;
    QSet<std::int32_t> FConditionIDs;
};

} // namespace zv
