#pragma once

// The small button at the start of every condition row: flat or raised, rounded or square,
// painted by itself; it clicks when the left button is released over it or on the
// accelerator of its caption.
#include "YRndBtn_geometry.h"

#include "platform/component.h"
#include "platform/tcolor.h"

#include <QAbstractButton>

namespace zv {

// A mouse button pressed or released at (X, Y) of the control, with the keys held.
using TMouseEvent = std::function<void(TObject *Sender, Qt::MouseButton Button,
                                       Qt::KeyboardModifiers Shift, int X, int Y)>;
// The mouse moved to (X, Y) of the control, with the buttons and keys held.
using TMouseMoveEvent = std::function<void(TObject *Sender, Qt::MouseButtons Buttons,
                                           Qt::KeyboardModifiers Shift, int X, int Y)>;

// The fill is the button's colour (the parent's background while ParentColor holds), the
// hover colour while the mouse is over it, the pressed colour while held down. The frame is a
// gray line, or with AllowPress a 3-D frame (on a flat button only while hovered). The button
// is never opaque: its rounded corners show the parent.
class ZV_EXPORT TYRndBtn : public TComponentT<QAbstractButton> {
    Q_OBJECT

public:
    explicit TYRndBtn(QWidget *AParent = nullptr);
    ~TYRndBtn() override;

    // Sizes the button to its caption when the caption or the font changes.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // Pressed, the caption shifts and a 3-D frame shows.
    bool AllowPress() const { return FAllowPress; }
    void SetAllowPress(bool Value);
    QString Caption() const { return text(); }
    void SetCaption(const QString &Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    bool Rounded() const { return FRounded; }
    void SetRounded(bool Value);
    TColor OverColor() const { return FOverColor; }
    void SetOverColor(TColor Value);
    TColor PressedColor() const { return FPressedColor; }
    void SetPressedColor(TColor Value);
    // Setting a colour ends ParentColor.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    // Kept, not used in painting; only -1 or more is taken.
    int Margin() const { return FMargin; }
    void SetMargin(int Value);

    TButtonState State() const;
    // The mouse is over the button (the hover look).
    bool MouseInControl() const { return FMouseInControl; }

    const TNotifyEvent &OnClick() const { return FOnClick; }
    void SetOnClick(TNotifyEvent Value) { FOnClick = std::move(Value); }
    // A double click; its two presses and releases click as well.
    const TNotifyEvent &OnDblClick() const { return FOnDblClick; }
    void SetOnDblClick(TNotifyEvent Value) { FOnDblClick = std::move(Value); }
    // Each runs before the button takes the press, move or release itself.
    const TMouseEvent &OnMouseDown() const { return FOnMouseDown; }
    void SetOnMouseDown(TMouseEvent Value) { FOnMouseDown = std::move(Value); }
    const TMouseMoveEvent &OnMouseMove() const { return FOnMouseMove; }
    void SetOnMouseMove(TMouseMoveEvent Value) { FOnMouseMove = std::move(Value); }
    const TMouseEvent &OnMouseUp() const { return FOnMouseUp; }
    void SetOnMouseUp(TMouseEvent Value) { FOnMouseUp = std::move(Value); }

protected:
    bool hitButton(const QPoint &Pos) const override;
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    // Runs Handler with the event's button, keys and position.
    void FireMouse(const TMouseEvent &Handler, const QMouseEvent *Event);
    void MouseEnter();
    void MouseLeave();
    // After a release or an enabled change, hover follows where the mouse is.
    void UpdateHover();
    void AdjustSize();
    QColor FaceColor() const;

    bool FAutoSize = false;
    bool FAllowPress = false;
    bool FDragging = false;
    int FMargin = -1;
    bool FFlat = true;
    bool FRounded = true;
    bool FMouseInControl = false;
    bool FParentColor = true;
    TColor FColor = clBtnFace;
    TColor FPressedColor = clBlack;
    TColor FOverColor = clSilver;
    TNotifyEvent FOnClick;
    TNotifyEvent FOnDblClick;
    TMouseEvent FOnMouseDown;
    TMouseMoveEvent FOnMouseMove;
    TMouseEvent FOnMouseUp;
};

} // namespace zv
