#pragma once

#include "zvexport.h"

#include <QString>

#include <cstdint>

class QColor;
class QPalette;

namespace zv {

// A colour as components store it: 0x00BBGGRR for an RGB value, 0xFF0000nn for the system
// colour nn (resolved through the palette when used), or clNone. The numbers are the stored
// form, so streamed colour properties keep their values.
struct ZV_EXPORT TColor {
    std::int32_t Value = 0;

    static constexpr TColor FromRGB(int R, int G, int B) {
        return TColor{(R & 0xFF) | ((G & 0xFF) << 8) | ((B & 0xFF) << 16)};
    }
    constexpr bool IsSystem() const { return (std::uint32_t(Value) >> 24) == 0xFF; }
    constexpr bool IsNone() const;

    friend constexpr bool operator==(TColor, TColor) = default;
};

inline constexpr TColor clBlack{0x000000};
inline constexpr TColor clNavy{0x800000};
inline constexpr TColor clGray{0x808080};
inline constexpr TColor clSilver{0xC0C0C0};
inline constexpr TColor clBlue{0xFF0000};
inline constexpr TColor clWhite{0xFFFFFF};
inline constexpr TColor clNone{0x1FFFFFFF};
inline constexpr TColor clDefault{0x20000000};
// System colours.
inline constexpr TColor clBtnFace{std::int32_t(0xFF00000F)};
inline constexpr TColor clWindow{std::int32_t(0xFF000005)};
inline constexpr TColor clWindowText{std::int32_t(0xFF000008)};
inline constexpr TColor clHighlight{std::int32_t(0xFF00000D)};
inline constexpr TColor clHighlightText{std::int32_t(0xFF00000E)};
inline constexpr TColor clBtnShadow{std::int32_t(0xFF000010)};
inline constexpr TColor clBtnText{std::int32_t(0xFF000012)};
inline constexpr TColor clBtnHighlight{std::int32_t(0xFF000014)};

constexpr bool TColor::IsNone() const {
    return *this == clNone;
}

// The colour as drawn: an RGB value as it is, a system colour through the palette (clWindow is
// Base, clBtnHighlight Light, clBtnFace Button, ...); clNone and clDefault give an invalid
// QColor, which callers treat as "keep your own".
ZV_EXPORT QColor ColorToQColor(TColor Color, const QPalette &Palette);

// The stored text of a colour: its name ("clBlue") where it has one, else the number.
ZV_EXPORT QString ColorToString(TColor Color);
// Reads a name (ASCII case ignored) or a number; false for anything else.
ZV_EXPORT bool StringToColor(const QString &Text, TColor &Color);

} // namespace zv
