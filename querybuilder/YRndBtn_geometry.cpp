/*
 * Pure helpers behind the rounded button's painting and hit test. Each maps a size or state flags
 * to a shape, point, size or choice, and none keeps state.
 */
#include "YRndBtn_geometry.h"

namespace zv {

TRndBtnShape RndBtnShape(int Height, bool Rounded) {
    if (!Rounded)
        return {};
    // Example: height 18 gives corner 13 and a shift of (2, 3). Square corners keep the default
    // shift of (1, 1).
    const int Corner = Height * 3 / 4;
    return {Corner, 2, Corner / 4};
}

bool RndBtnHit(const QSize &Size, const QPoint &Pos) {
    return Pos.x() >= 0 && Pos.x() < Size.width() && Pos.y() >= 0 && Pos.y() <= Size.height();
}

QPoint RndBtnCaptionPos(const QSize &Size, int TextWidth, int TextHeight, bool Shifted) {
    const int Shift = Shifted ? 1 : 0;
    return {(Size.width() - TextWidth) / 2 + Shift, (Size.height() - TextHeight) / 2 + Shift};
}

QSize RndBtnAutoSize(int TextWidth, int TextHeight) {
    return {TextWidth + 10, TextHeight + 1};
}

TRndBtnFill RndBtnFill(TButtonState State, bool Hover) {
    if (State == bsDown)
        return rbfPressed;
    return Hover ? rbfOver : rbfFace;
}

bool RndBtnFrame3D(bool AllowPress, bool Flat, bool Hover) {
    // Example: a flat button with AllowPress gets the 3-D frame only while hovered.
    return AllowPress && !(Flat && !Hover);
}

bool RndBtnWhiteCaption(bool AllowPress, TButtonState State) {
    return !AllowPress && State == bsDown;
}

} // namespace zv
