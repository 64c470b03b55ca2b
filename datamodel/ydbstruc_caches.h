#pragma once

// The model's private caches: indexes that lookups and the join path search build on first use
// and drop when what they index changes.
#include "utility/YStrings.h"
#include "ydbstruc.h"

#include <QHash>
#include <QLocale>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace zv {

// The tables' neighbours, laid out flat as a walk reads them: table i's span of Pool lists, in
// the order of its links, the positions of their other tables (-1 for a link without one).
// A table whose links grow past its span's room moves to the end of Pool; Unused counts the
// entries left behind. Positions of tables that left are kept in Free for the next table;
// Dirty lists, once each, the positions whose links changed since the last search (Marked[i]
// while i is listed). Also the working lists of the join path search.
struct TYCustomDBStructure::TLinkIndex {
    struct TSpan {
        int First = 0;
        int Count = 0;
        int Room = 0;
    };
    std::uint64_t Build = 0;
    std::vector<TDSTable *> Tables;
    std::vector<TSpan> Spans;
    std::vector<int> Pool;
    std::size_t Unused = 0;
    std::vector<int> Free;
    std::vector<int> Dirty;
    std::vector<bool> Marked;
    std::uint64_t Search = 0;
    std::vector<std::uint64_t> Reached;
    std::vector<int> Parent;
    std::vector<int> Queue;
    std::vector<TDSTable *> Chain;
};
inline constexpr std::uint8_t IndexedTableTexts = 3;

// TableByName for What 0 to 2 (the texts the setters of TDSTable set): the text, ASCII case
// ignored, to its first table in list order and the number of tables that have it. A text is
// rebuilt (Built false) when its first table leaves it while others keep it, or when a
// renamed table joins tables that have it. Foreign: a listed table of another model (or of
// none), whose setters do not reach this one, so the index cannot be kept; lookups walk.
struct TYCustomDBStructure::TTableIndex {
    struct TEntry {
        TDSTable *First = nullptr;
        int Count = 0;
    };
    bool Foreign = false;
    using TMap = std::unordered_map<QString, TEntry, TAsciiCaseHash, TAsciiCaseEqual>;
    std::array<TMap, IndexedTableTexts> First;
    std::array<bool, IndexedTableTexts> Built{};
};

// What the field name keys depend on besides the fields: the locale, the identifier quotes and
// the model's settings that full names follow. Compared member by member at every lookup.
struct TYCustomDBStructure::TFieldNameSettings {
    QLocale Locale;
    QChar Quote1;
    QChar Quote2;
    QString FullTableName;
    QString DBOwner;
    QString Database;
    bool MultiDB = false;
    bool operator==(const TFieldNameSettings &) const = default;
};

// FieldByName for fnFullName (First[0]) and fnSQLExpr (First[1]): each key to its first field
// in list order, made under Settings. Foreign: a field or a table of one of them belongs to
// another model (or to none), whose changes do not reach this one, so lookups walk.
struct TYCustomDBStructure::TFieldNameIndex {
    TFieldNameSettings Settings;
    bool Foreign = false;
    std::array<std::unordered_map<QString, TDSField *, TAsciiCaseHash, TAsciiCaseEqual>, 2> First;
    std::array<bool, 2> Built{};
};

struct TYCustomDBStructure::TCaches {
    // Built by the first join path search, then kept in step with the tables and links.
    TLinkIndex LinkIndex;
    bool LinkIndexValid = false;
    // Built by the first lookup, then kept in step with the tables and their texts.
    TTableIndex TableIndex;
    bool TableIndexValid = false;
    // FieldByID: each ID to its first field in list order. Built by the first lookup, then kept
    // in step with fields appended; dropped when a field leaves, moves or takes another ID.
    // Lookups walk while the list holds fields of another model, whose ID changes do not reach
    // this one.
    QHash<std::int32_t, TDSField *> FieldsByID;
    bool FieldsByIDValid = false;
    int ForeignFields = 0;
    // Built by the first lookup, dropped at every change of the field list, of a field's texts
    // and tables, and of a table's texts: each counted in FieldNameChanges; the index holds
    // while FieldNamesBuiltAt equals it.
    TFieldNameIndex FieldNames;
    std::uint64_t FieldNameChanges = 1;
    std::uint64_t FieldNamesBuiltAt = 0;
    // FieldLookupStamp: set anew, from one count of the process, whenever the index is dropped.
    std::uint64_t FieldLookupStamp = 0;
    // GetLastFieldID, kept while valid.
    std::int32_t LastFieldID = 0;
    bool LastFieldIDValid = true;
};

} // namespace zv
