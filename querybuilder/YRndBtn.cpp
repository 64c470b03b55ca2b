/*
 * Implements the self-painted rounded button. Setters store flags and colours and repaint;
 * paintEvent turns state, hover and those flags into fill, caption and frame through the RndBtn*
 * helpers. The mouse overrides run the user handler first, inside Guarded, and then
 * QAbstractButton's own handling. A QPointer check after each handler stops further work when the
 * handler deleted the button. Hover lives in FMouseInControl. FDragging keeps hover on while the
 * left button is held, so leaving during a press does not drop the hover look.
 */
#include "YRndBtn.h"

#include "platform/uiservices.h"

#include <QMouseEvent>
#include <QPainter>

namespace zv {

TYRndBtn::TYRndBtn(QWidget *AParent) : TComponentT<QAbstractButton>(AParent) {
    // The default size is 25 by 18. NoFocus leaves keyboard focus where it was when the button is
    // clicked.
    setGeometry(0, 0, 25, 18);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Moves without a button held reach OnMouseMove too.
    setMouseTracking(true);
    // QAbstractButton emits clicked after a release inside hitButton or on the caption's
    // accelerator; OnClick runs from there.
    connect(this, &QAbstractButton::clicked, this,
            [this] { Guarded([this] { Fire(FOnClick, this); }); });
}

TYRndBtn::~TYRndBtn() {
    BeginDestroy();
}

void TYRndBtn::SetAutoSize(bool Value) {
    if (Value == FAutoSize)
        return;
    FAutoSize = Value;
    // Turning AutoSize on resizes the button to its caption at once; turning it off keeps the
    // current size.
    AdjustSize();
}

void TYRndBtn::SetAllowPress(bool Value) {
    if (Value == FAllowPress)
        return;
    FAllowPress = Value;
    update();
}

void TYRndBtn::SetCaption(const QString &Value) {
    if (Value == text())
        return;
    setText(Value); // also takes the accelerator marked with "&"
    AdjustSize();
    update();
}

void TYRndBtn::SetFlat(bool Value) {
    if (Value == FFlat)
        return;
    FFlat = Value;
    update();
}

void TYRndBtn::SetRounded(bool Value) {
    if (Value == FRounded)
        return;
    FRounded = Value;
    update();
}

void TYRndBtn::SetOverColor(TColor Value) {
    if (Value == FOverColor)
        return;
    FOverColor = Value;
    update();
}

void TYRndBtn::SetPressedColor(TColor Value) {
    if (Value == FPressedColor)
        return;
    FPressedColor = Value;
    update();
}

void TYRndBtn::SetColor(TColor Value) {
    // Unlike the other setters this has no equality check. Any colour, even the current one, ends
    // ParentColor.
    FColor = Value;
    FParentColor = false;
    update();
}

void TYRndBtn::SetParentColor(bool Value) {
    FParentColor = Value;
    update();
}

void TYRndBtn::SetMargin(int Value) {
    // Values below -1 are ignored without notice.
    if (Value < -1 || Value == FMargin)
        return;
    FMargin = Value;
    update();
}

TButtonState TYRndBtn::State() const {
    // Disabled wins over down; bsExclusive is never returned.
    if (!isEnabled())
        return bsDisabled;
    return isDown() ? bsDown : bsUp;
}

bool TYRndBtn::hitButton(const QPoint &Pos) const {
    return RndBtnHit(size(), Pos);
}

void TYRndBtn::AdjustSize() {
    if (!FAutoSize)
        return;
    const QFontMetrics Metrics(font());
    // Example: a caption 40 pixels wide in a font 13 high gives 50 by 14.
    resize(RndBtnAutoSize(Metrics.horizontalAdvance(text()), Metrics.height()));
}

// A colour that does not resolve (clNone) leaves the face colour.
QColor TYRndBtn::FaceColor() const {
    const QColor Own = FParentColor ? QColor() : ColorToQColor(FColor, palette());
    return Own.isValid() ? Own : palette().color(QPalette::Window);
}

void TYRndBtn::paintEvent(QPaintEvent *Event) {
    Q_UNUSED(Event);
    QPainter Painter(this);
    Painter.setRenderHint(QPainter::Antialiasing, false);
    // Example: height 18, rounded, gives corner 13 and a frame shift of (2, 3).
    const TRndBtnShape Shape = RndBtnShape(height(), FRounded);
    const TButtonState Current = State();
    auto DrawShape = [&](const QRect &R) {
        if (Shape.Corner > 0)
            Painter.drawRoundedRect(R, Shape.Corner / 2.0, Shape.Corner / 2.0);
        else
            Painter.drawRect(R);
    };

    QColor Fill;
    switch (RndBtnFill(Current, FMouseInControl)) {
    case rbfPressed:
        Fill = ColorToQColor(FPressedColor, palette());
        break;
    case rbfOver:
        Fill = ColorToQColor(FOverColor, palette());
        break;
    case rbfFace:
        break;
    }
    Painter.setPen(Qt::NoPen);
    // A pressed or hover colour that does not resolve falls back to the face colour.
    Painter.setBrush(Fill.isValid() ? Fill : FaceColor());
    DrawShape(rect());

    const QFontMetrics Metrics(font());
    // The caption moves by (1, 1) only with AllowPress while down.
    const QPoint At = RndBtnCaptionPos(size(), Metrics.horizontalAdvance(text()), Metrics.height(),
                                       FAllowPress && Current == bsDown);
    // Without AllowPress a held button shows white text over the pressed colour, which is black by
    // default.
    Painter.setPen(RndBtnWhiteCaption(FAllowPress, Current) ? QColor(Qt::white)
                                                            : palette().color(foregroundRole()));
    Painter.drawText(At.x(), At.y() + Metrics.ascent(), text());

    // The outline leaves out the right and bottom pixel of its rectangle's size.
    Painter.setBrush(Qt::NoBrush);
    const QRect Outline(0, 0, width() - 1, height() - 1);
    if (!RndBtnFrame3D(FAllowPress, FFlat, FMouseInControl)) {
        Painter.setPen(ColorToQColor(clGray, palette()));
        DrawShape(Outline);
        return;
    }
    // Light top-left and dark bottom-right halves (swapped while down), cut by moving the clip.
    const bool Down = Current == bsDown;
    // The clip moved by (-1, -1) cuts off the outline's right and bottom edges, so the first pen
    // colour lands on the top and left. The clip moved by (Dx, Dy) cuts off the top and left, so
    // the second colour lands on the bottom and right. With the shift (2, 3) the second pass also
    // skips 2 columns on the left and 3 rows at the top.
    Painter.setClipRect(rect().translated(-1, -1));
    Painter.setPen(Down ? Qt::black : Qt::white);
    DrawShape(Outline);
    Painter.setClipRect(rect().translated(Shape.Dx, Shape.Dy));
    Painter.setPen(Down ? Qt::white : Qt::black);
    DrawShape(Outline);
}

void TYRndBtn::FireMouse(const TMouseEvent &Handler, const QMouseEvent *Event) {
    if (!Handler)
        return;
    // The event's floating position is rounded to whole pixels.
    const QPoint P = Event->position().toPoint();
    Guarded([&] { Handler(this, Event->button(), Event->modifiers(), P.x(), P.y()); });
}

void TYRndBtn::mousePressEvent(QMouseEvent *Event) {
    const QPointer<TYRndBtn> Self(this);
    FireMouse(FOnMouseDown, Event);
    // The handler may delete the button; the QPointer is then null and the base handling is
    // skipped.
    if (!Self)
        return;
    QAbstractButton::mousePressEvent(Event);
    // FDragging marks a left press on an enabled button, so MouseLeave keeps the hover look until
    // the release.
    if (Event->button() == Qt::LeftButton && isEnabled())
        FDragging = true;
}

void TYRndBtn::mouseReleaseEvent(QMouseEvent *Event) {
    const QPointer<TYRndBtn> Self(this);
    FireMouse(FOnMouseUp, Event);
    if (!Self)
        return;
    if (Event->button() == Qt::LeftButton && FDragging) {
        FDragging = false;
        // Ending a drag clears hover. UpdateHover below sets it again when the mouse is still over
        // a flat button. A raised button stays unhovered until the next enter.
        FMouseInControl = false;
    }
    QAbstractButton::mouseReleaseEvent(Event); // clicks when released over the button
    // The click handler runs inside the base release and may delete the button, hence the second
    // check.
    if (Self)
        UpdateHover();
}

void TYRndBtn::mouseMoveEvent(QMouseEvent *Event) {
    if (FOnMouseMove) {
        const QPointer<TYRndBtn> Self(this);
        const QPoint P = Event->position().toPoint();
        Guarded([&] { FOnMouseMove(this, Event->buttons(), Event->modifiers(), P.x(), P.y()); });
        if (!Self)
            return;
    }
    // The base handling updates the down state as the mouse moves in and out of the button while
    // it is pressed.
    QAbstractButton::mouseMoveEvent(Event);
}

// The second press of a double click has come as a press already: this only tells.
void TYRndBtn::mouseDoubleClickEvent(QMouseEvent *Event) {
    // The base is not called, so this event neither presses nor clicks the button; only OnDblClick
    // runs.
    Event->accept();
    Guarded([this] { Fire(FOnDblClick, this); });
}

void TYRndBtn::enterEvent(QEnterEvent *Event) {
    QAbstractButton::enterEvent(Event);
    MouseEnter();
}

void TYRndBtn::leaveEvent(QEvent *Event) {
    QAbstractButton::leaveEvent(Event);
    MouseLeave();
}

void TYRndBtn::MouseEnter() {
    // A disabled button never takes the hover look. The flag check avoids repainting again while
    // already hovered.
    if (!isEnabled() || FMouseInControl)
        return;
    FMouseInControl = true;
    update();
}

void TYRndBtn::MouseLeave() {
    // While dragging, leaving the button keeps the hover look until the release.
    if (!isEnabled() || !FMouseInControl || FDragging)
        return;
    FMouseInControl = false;
    update();
}

void TYRndBtn::UpdateHover() {
    if (!FFlat || !isEnabled())
        return;
    if (underMouse())
        MouseEnter();
    else
        MouseLeave();
}

void TYRndBtn::changeEvent(QEvent *Event) {
    QAbstractButton::changeEvent(Event);
    // Enabling or disabling rechecks hover. A font change resizes the button only when AutoSize is
    // on.
    if (Event->type() == QEvent::EnabledChange) {
        UpdateHover();
        update();
    } else if (Event->type() == QEvent::FontChange) {
        AdjustSize();
        update();
    }
}

} // namespace zv
