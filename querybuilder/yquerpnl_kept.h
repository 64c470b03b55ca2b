#pragma once

// Values that are a function of a template's text alone, kept across builds and imports.
#include "utility/YStrings.h"

#include <QHashFunctions>
#include <QString>

#include <memory>
#include <unordered_map>
#include <utility>

namespace zv {

// Holds at most 256 values and starts anew when full: a model has a few operators and every
// build or import uses them again. Keep one per thread. Callers hold the values they use, so
// a nested call that starts the store anew frees none of them.
template <class T> class TKeptByText {
public:
    // The value kept for Text and Count, made by Make() (which gives it shared) the first time.
    template <class F> std::shared_ptr<const T> Get(const QString &Text, int Count, F &&Make) {
        TKey Key{Text, Count};
        if (const auto Found = FKept.find(Key); Found != FKept.end())
            return Found->second;
        if (FKept.size() >= 256)
            FKept.clear();
        std::shared_ptr<const T> Value = Make();
        FKept.emplace(std::move(Key), Value);
        return Value;
    }

private:
    using TKey = std::pair<QString, int>;
    struct THash {
        std::size_t operator()(const TKey &Key) const {
            return AsciiCaseHash(Key.first, QHashSeed::globalSeed()) ^ std::size_t(Key.second);
        }
    };
    std::unordered_map<TKey, std::shared_ptr<const T>, THash> FKept;
};

} // namespace zv
