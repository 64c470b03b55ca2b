/*
 * Converts TColor values to QColors for drawing and to and from their stored text, with one table
 * of named colours serving both text directions.
 */
#include "tcolor.h"

#include <QColor>
#include <QPalette>

#include <array>

namespace zv {

namespace {

struct TColorName {
    TColor Color;
    const char *Name;
};

constexpr std::array<TColorName, 16> ColorNames{{
    {clBlack, "clBlack"},
    {clNavy, "clNavy"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clBlue, "clBlue"},
    {clWhite, "clWhite"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    {clBtnFace, "clBtnFace"},
    {clWindow, "clWindow"},
    {clWindowText, "clWindowText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clBtnHighlight, "clBtnHighlight"},
}};

QPalette::ColorRole SystemRole(TColor Color) {
    // The low byte picks the palette role; system colours that are not listed, clBtnFace (0x0F)
    // among them, fall back to Button.
    switch (Color.Value & 0xFF) {
    case 0x05:
        return QPalette::Base;
    case 0x08:
        return QPalette::Text;
    case 0x0D:
        return QPalette::Highlight;
    case 0x0E:
        return QPalette::HighlightedText;
    case 0x10:
        return QPalette::Dark;
    case 0x12:
        return QPalette::ButtonText;
    case 0x14:
        return QPalette::Light;
    default:
        return QPalette::Button;
    }
}

} // namespace

QColor ColorToQColor(TColor Color, const QPalette &Palette) {
    if (Color == clNone || Color == clDefault)
        return {};
    if (Color.IsSystem())
        return Palette.color(SystemRole(Color));
    // Red is the low byte: clNavy, 0x800000, gives red 0, green 0 and blue 128.
    return QColor(Color.Value & 0xFF, (Color.Value >> 8) & 0xFF, (Color.Value >> 16) & 0xFF);
}

QString ColorToString(TColor Color) {
    for (const TColorName &Entry : ColorNames)
        if (Entry.Color == Color)
            return QString::fromLatin1(Entry.Name);
    // Other values are written as signed decimals; the system colour 0xFF000001 becomes -16777215.
    return QString::number(Color.Value);
}

bool StringToColor(const QString &Text, TColor &Color) {
    for (const TColorName &Entry : ColorNames)
        if (Text.compare(QLatin1String(Entry.Name), Qt::CaseInsensitive) == 0) {
            Color = Entry.Color;
            return true;
        }
    bool Ok = false;
    // Only the number is trimmed, so " clBlue" fails; on failure Color is left as it was.
    const int Value = Text.trimmed().toInt(&Ok);
    if (Ok)
        Color = TColor{Value};
    return Ok;
}

} // namespace zv
