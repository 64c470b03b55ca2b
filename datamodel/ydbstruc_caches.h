#pragma once

// The model's private caches: indexes that lookups and the join path search build on first use
// and drop when what they index changes.
#include "ydbstruc.h"

#include <QHash>

#include <array>
#include <cstdint>
#include <vector>

namespace zv {

// The tables' neighbours in the order of each table's links (table i: Next[First[i]] to
// Next[First[i + 1] - 1], -1 for a link without its other table), and the working lists of
// the join path search.
struct TYCustomDBStructure::TLinkIndex {
    std::uint64_t Build = 0;
    std::vector<TDSTable *> Tables;
    std::vector<int> First;
    std::vector<int> Next;
    std::uint64_t Search = 0;
    std::vector<std::uint64_t> Reached;
    std::vector<int> Parent;
    std::vector<int> Queue;
};
inline constexpr std::uint8_t IndexedTableTexts = 3;

// TableByName for What 0 to 2 (the texts the setters of TDSTable set): the ASCII-lowered
// text to its first table in list order. Foreign: a listed table of another model (or of
// none), whose setters do not reach this one, so the index cannot be kept; lookups walk.
struct TYCustomDBStructure::TTableIndex {
    bool Foreign = false;
    std::array<QHash<QString, TDSTable *>, IndexedTableTexts> First;
    std::array<bool, IndexedTableTexts> Built{};
};

struct TYCustomDBStructure::TCaches {
    // Rebuilt by the first join path search after the links or the tables changed.
    TLinkIndex LinkIndex;
    bool LinkIndexValid = false;
    // Rebuilt by the first lookup after the tables or their texts changed.
    TTableIndex TableIndex;
    bool TableIndexValid = false;
    // GetLastFieldID, kept while valid.
    std::int32_t LastFieldID = 0;
    bool LastFieldIDValid = true;
};

} // namespace zv
