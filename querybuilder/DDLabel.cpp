/*
 * Implements the plain clickable word and the base drop-down word. TWordLabel sizes itself to its
 * measured text through a per-font cache, paints it, and turns a left press followed by a release
 * inside it into Click, which fires OnClick. TDropDownLabel extends Click: with Ctrl it fires
 * OnAltClick, otherwise it toggles between DropDown and DropUp. DropDown fires BeforeDropDown,
 * sets FDropped, runs ShowControl, then fires AfterDropDown; DropUp runs DoBeforeDropUp,
 * AcceptInput and HideControl, clears FDropped and ends with DoAfterDropUp. QPointer checks after
 * each handler stop the sequence once the word is gone.
 */
#include "DDLabel.h"

#include "platform/tcolor.h"
#include "platform/uiservices.h"

#include <QCoreApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace zv {

// TWordLabel

TWordLabel::TWordLabel(QWidget *AParent) : TComponentT<QWidget>(AParent) {
    setFocusPolicy(Qt::NoFocus);
    // With the text still empty, the word starts 0 wide and one font line high.
    AdjustBounds();
}

TWordLabel::~TWordLabel() = default;

void TWordLabel::SetText(const QString &Value) {
    // Equal text returns here, so there is no new measurement and no repaint.
    if (Value == FText)
        return;
    FText = Value;
    AdjustBounds();
    update();
}

QSize TWordLabel::sizeHint() const {
    return FSizeHint;
}

namespace {

// Sizes of texts in a font.
struct TTextSizes {
    QFont Font;
    QHash<QString, QSize> Sizes;
};

// The fonts' stores live with the application: fonts are not kept beyond it.
std::vector<TTextSizes> *TextSizeStores = nullptr;

// Registered through qAddPostRoutine, so the stores are freed while the application object is
// destroyed, before Qt itself goes.
void FreeTextSizeStores() {
    delete TextSizeStores;
    TextSizeStores = nullptr;
}

// The size of Text in Font. Shaping a text costs far more than a look-up, and the words of a
// panel's rows repeat the same few fonts and texts (fields, operators, "_____"), so sizes are
// kept for all words; a store is emptied when it grows large.
QSize MeasuredText(const QFont &Font, const QString &Text) {
    // A store that reaches a limit is emptied whole rather than trimmed; for example, a ninth font
    // clears all eight stores and becomes the only one.
    constexpr std::size_t MaxFonts = 8;
    constexpr qsizetype MaxTexts = 4096;
    if (!TextSizeStores) {
        TextSizeStores = new std::vector<TTextSizes>;
        qAddPostRoutine(FreeTextSizeStores);
    }
    std::vector<TTextSizes> &Stores = *TextSizeStores;
    auto It = std::find_if(Stores.begin(), Stores.end(),
                           [&Font](const TTextSizes &S) { return S.Font == Font; });
    if (It == Stores.end()) {
        if (Stores.size() >= MaxFonts)
            Stores.clear();
        It = Stores.insert(Stores.end(), {Font, {}});
    }
    if (const auto Known = It->Sizes.constFind(Text); Known != It->Sizes.cend())
        return *Known;
    // The 4097th distinct text of a font empties that font's store first, so the store then holds
    // just that text.
    if (It->Sizes.size() >= MaxTexts)
        It->Sizes.clear();
    const QFontMetrics Metrics(Font);
    // Width is the text's horizontal advance and height the font's line height; insert returns the
    // stored value, which is also the result.
    return *It->Sizes.insert(Text, {Metrics.horizontalAdvance(Text), Metrics.height()});
}

} // namespace

// Measured on each change of text and font, as a panel places its rows often.
void TWordLabel::AdjustBounds() {
    FSizeHint = MeasuredText(font(), FText);
    resize(FSizeHint);
}

void TWordLabel::Click(Qt::KeyboardModifiers Modifiers) {
    Q_UNUSED(Modifiers);
    Fire(FOnClick, this);
}

void TWordLabel::paintEvent(QPaintEvent *Event) {
    Q_UNUSED(Event);
    QPainter Painter(this);
    Painter.setPen(palette().color(foregroundRole()));
    Painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FText);
}

void TWordLabel::changeEvent(QEvent *Event) {
    // Sizes are cached per font, so a font change must measure again.
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        AdjustBounds();
}

void TWordLabel::mousePressEvent(QMouseEvent *Event) {
    if (Event->button() == Qt::LeftButton)
        FPressed = true;
}

void TWordLabel::mouseReleaseEvent(QMouseEvent *Event) {
    // A release counts only after a left press on the word; a release outside it clears FPressed
    // without clicking.
    if (Event->button() != Qt::LeftButton || !FPressed)
        return;
    FPressed = false;
    if (rect().contains(Event->position().toPoint())) {
        const Qt::KeyboardModifiers Modifiers = Event->modifiers();
        Guarded([&] { Click(Modifiers); });
    }
}

void TWordLabel::mouseDoubleClickEvent(QMouseEvent *Event) {
    if (Event->button() == Qt::LeftButton)
        Guarded([&] { Fire(FOnDblClick, this); });
}

// TDropDownLabel

TDropDownLabel::TDropDownLabel(QWidget *AParent) : TWordLabel(AParent) {
    SetText(EmptyCaption());
    setCursor(Qt::PointingHandCursor);
}

TDropDownLabel::~TDropDownLabel() {
    BeginDestroy();
}

void TDropDownLabel::SetCaption(const QString &Value) {
    // An empty value shows "_____", so the caption is never empty.
    SetText(Value.isEmpty() ? EmptyCaption() : Value);
}

void TDropDownLabel::SetValue(const QString &AValue) {
    if (AValue == FValue)
        return;
    FValue = AValue;
    ValueChanged();
}

void TDropDownLabel::ValueChanged() {
    SetCaption(FValue);
}

void TDropDownLabel::SetFocused(bool Value) {
    FFocused = Value;
    update();
}

void TDropDownLabel::SetBiDiMode(Qt::LayoutDirection Value) {
    if (Value == FBiDiMode)
        return;
    FBiDiMode = Value;
    BiDiModeChanged();
}

void TDropDownLabel::SetEditMode(bool Value) {
    // Edit mode comes from IsEditMode; it is always false in this class, so false does nothing
    // here and true drops down.
    if (Value == IsEditMode())
        return;
    if (Value)
        DropDown();
    else
        DropUp(true);
}

void TDropDownLabel::DropDown() {
    if (FFixed)
        return;
    // BeforeDropDown may free the word.
    const QPointer<TDropDownLabel> Self(this);
    Fire(FBeforeDropDown, this);
    if (!Self)
        return;
    // FDropped is set before ShowControl because ShowControl may drop up at once, as this class's
    // ShowControl does. That clears FDropped, so AfterDropDown does not fire in that case.
    FDropped = true;
    ShowControl();
    if (Self && FDropped)
        Fire(FAfterDropDown, this);
}

void TDropDownLabel::DropUp(bool Accept) {
    // This stops a nested DropUp while one is already running, such as one caused by the focus
    // loss when the editor is hidden.
    if (FDroppingUp)
        return;
    const QPointer<TDropDownLabel> Self(this);
    {
        // Set while the control closes; cleared however that ends: by an exception, or with
        // the word freed by a handler.
        struct TGuard {
            QPointer<TDropDownLabel> Label;
            ~TGuard() {
                if (Label)
                    Label->FDroppingUp = false;
            }
        } Guard{this};
        FDroppingUp = true;
        DoBeforeDropUp(Accept);
        if (!Self)
            return;
        if (Accept)
            AcceptInput();
        HideControl();
    }
    if (parentWidget())
        parentWidget()->update();
    // FDropped is cleared and FDroppingUp reset before DoAfterDropUp, so its handler sees the word
    // closed and may drop it down again.
    FDropped = false;
    DoAfterDropUp(Accept);
}

void TDropDownLabel::CloseEdit(bool Accept) {
    if (IsEditMode())
        DropUp(Accept);
}

void TDropDownLabel::ShowControl() {
    bool Accept = true;
    // The handler starts from the current value with Accept true. DropUp then calls AcceptInput,
    // which adopts FCustomValue if it is not empty.
    FCustomValue = FValue;
    const QPointer<TDropDownLabel> Self(this);
    if (FOnCustomDropDown) {
        FOnCustomDropDown(this, FCustomValue, Accept);
        if (!Self)
            return;
    }
    DropUp(Accept);
    // Clearing keeps a custom value from carrying over to a later AcceptInput.
    if (Self)
        FCustomValue.clear();
}

void TDropDownLabel::AcceptInput() {
    // An empty custom value leaves the value as it was, so this path can never set the value to
    // empty.
    if (!FCustomValue.isEmpty())
        SetValue(FCustomValue);
}

void TDropDownLabel::DoBeforeDropUp(bool &Accept) {
    if (FBeforeDropUp) {
        // Whatever the handler writes into Discarded is thrown away; only Accept is used.
        QString Discarded;
        FBeforeDropUp(this, Discarded, Accept);
    }
}

void TDropDownLabel::DoAfterDropUp(bool Accepted) {
    if (FAfterDropUp)
        FAfterDropUp(this, Accepted);
}

void TDropDownLabel::DoRightClick() {
    Fire(FOnRightClick, this);
}

void TDropDownLabel::DoGetGroupImageIndex(const QString &GroupName, int &Index) {
    Index = -1;
    if (FOnGetGroupImageIndex)
        FOnGetGroupImageIndex(GroupName, Index);
}

void TDropDownLabel::DoGetItemImageIndex(const QString &GroupName, const QString &ItemName,
                                         int &Index) {
    Index = -1;
    if (FOnGetItemImageIndex)
        FOnGetItemImageIndex(GroupName, ItemName, Index);
}

void TDropDownLabel::EnsureControl() {
    if (!ControlValid())
        CreateControl();
}

void TDropDownLabel::DisposeControl(QWidget *Control) {
    if (!Control)
        return;
    Control->hide();
    // Hidden at once and freed later in the event loop, so a control that is inside one of its own
    // events is not destroyed there.
    Control->deleteLater();
}

void TDropDownLabel::Click(Qt::KeyboardModifiers Modifiers) {
    const QPointer<TDropDownLabel> Self(this);
    // OnClick fires first; its handler may free the word.
    TWordLabel::Click(Modifiers);
    if (!Self)
        return;
    if (Modifiers & Qt::ControlModifier) {
        if (FOnAltClick)
            FOnAltClick(this);
    } else if (FDropped) {
        DropUp(false);
    } else {
        DropDown();
    }
}

void TDropDownLabel::paintEvent(QPaintEvent *Event) {
    TWordLabel::paintEvent(Event);
    if (!FFocused)
        return;
    QPainter Painter(this);
    Painter.setPen(ColorToQColor(clNavy, palette()));
    // Shrinking by one pixel keeps the right and bottom lines of the frame inside the widget.
    Painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TDropDownLabel::mousePressEvent(QMouseEvent *Event) {
    TWordLabel::mousePressEvent(Event);
    // Right clicks act on the press; left clicks act on the release.
    if (Event->button() == Qt::RightButton)
        Guarded([this] { DoRightClick(); });
}

} // namespace zv
