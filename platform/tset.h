#pragma once

#include <bitset>
#include <cstddef>
#include <initializer_list>
#include <ostream>

namespace zv {

// A set of enumeration members, one bit per ordinal (like a Pascal set).
template <class E, std::size_t N = 64> class TSet {
public:
    constexpr TSet() = default;
    TSet(std::initializer_list<E> Items) {
        for (E Item : Items)
            Include(Item);
    }

    static TSet Range(E First, E Last) {
        TSet Result;
        for (std::size_t i = Ord(First); i <= Ord(Last); ++i)
            Result.FBits.set(i);
        return Result;
    }

    bool Contains(E Item) const { return Ord(Item) < N && FBits.test(Ord(Item)); }
    TSet &Include(E Item) {
        FBits.set(Ord(Item));
        return *this;
    }
    TSet &Exclude(E Item) {
        if (Ord(Item) < N)
            FBits.reset(Ord(Item));
        return *this;
    }
    bool Empty() const { return FBits.none(); }
    std::size_t Count() const { return FBits.count(); }

    TSet operator+(const TSet &Other) const { return TSet(FBits | Other.FBits); }
    TSet operator-(const TSet &Other) const { return TSet(FBits & ~Other.FBits); }
    TSet operator*(const TSet &Other) const { return TSet(FBits & Other.FBits); }
    bool operator==(const TSet &Other) const { return FBits == Other.FBits; }
    // True when every member of this set is in Other.
    bool SubsetOf(const TSet &Other) const { return (FBits & ~Other.FBits).none(); }

    // The bits as an integer (ordinal i at bit i), for sets of up to 64 members.
    unsigned long long ToBits() const { return FBits.to_ullong(); }
    static TSet FromBits(unsigned long long Bits) { return TSet(std::bitset<N>(Bits)); }

    // The member ordinals, "[1, 4]", so test failures show what differs.
    friend void PrintTo(const TSet &Set, std::ostream *Out) {
        *Out << '[';
        const char *Separator = "";
        for (std::size_t i = 0; i < N; ++i)
            if (Set.FBits.test(i)) {
                *Out << Separator << i;
                Separator = ", ";
            }
        *Out << ']';
    }

private:
    explicit TSet(const std::bitset<N> &Bits) : FBits(Bits) {}
    static constexpr std::size_t Ord(E Item) { return static_cast<std::size_t>(Item); }

    std::bitset<N> FBits;
};

} // namespace zv
