#pragma once

// The rounded button's geometry and look apart from any widget: corner, frame shift, hit test,
// caption position, size to caption, and which colours and frame a state shows.
#include "platform/zvexport.h"

#include <QPoint>
#include <QSize>

#include <cstdint>

namespace zv {

enum TButtonState : std::uint8_t { bsUp, bsDisabled, bsDown, bsExclusive };

struct TRndBtnShape {
    int Corner = 0; // width and height of the corner ellipses; 0 for square corners
    int Dx = 1;     // how far the dark half of a 3-D frame stands from the light half
    int Dy = 1;
};

// Rounded: corners of three quarters of the height, a frame shift of (2, corner / 4).
ZV_EXPORT TRndBtnShape RndBtnShape(int Height, bool Rounded);
// The bottom edge counts as inside, the right edge does not.
ZV_EXPORT bool RndBtnHit(const QSize &Size, const QPoint &Pos);
// Top-left corner of the centred caption; a pressed look shifts it by (1, 1).
ZV_EXPORT QPoint RndBtnCaptionPos(const QSize &Size, int TextWidth, int TextHeight, bool Shifted);
ZV_EXPORT QSize RndBtnAutoSize(int TextWidth, int TextHeight);

enum TRndBtnFill : std::uint8_t { rbfFace, rbfOver, rbfPressed };
ZV_EXPORT TRndBtnFill RndBtnFill(TButtonState State, bool Hover);
// A 3-D frame only with AllowPress, and on a flat button only while hovered; else gray.
ZV_EXPORT bool RndBtnFrame3D(bool AllowPress, bool Flat, bool Hover);
// Pressed without a pressed look, the caption turns white over the pressed colour.
ZV_EXPORT bool RndBtnWhiteCaption(bool AllowPress, TButtonState State);

} // namespace zv
