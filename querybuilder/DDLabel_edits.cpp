// The in-place editors of the drop-down words.
#include "DDLabel.h"

#include "datamodel/ZVConsts.h"
#include "datamodel/zvglobal.h"
#include "platform/numtext.h"
#include "platform/uiservices.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace zv {

namespace {

// The separator of a date or time format: its first character that is no field letter.
QChar FormatSeparator(const QString &Format, QChar Default) {
    // Letters, quotes and spaces are skipped, so "dd.MM.yyyy" gives '.'; a format made only of
    // those gives Default.
    for (const QChar C : Format)
        if (!C.isLetter() && C != u'\'' && C != u' ')
            return C;
    return Default;
}

bool IsPrintableText(const QString &Text) {
    // Backspace counts as printable, so it reaches KeyTextPasses, which lets it into numeric
    // editors.
    return std::all_of(Text.begin(), Text.end(), [](QChar C) { return C.isPrint() || C == u'\b'; });
}

} // namespace

// TDropDownCustomEdit

TDropDownCustomEdit::TDropDownCustomEdit(QWidget *AParent) : TDropDownLabel(AParent) {}

TDropDownCustomEdit::~TDropDownCustomEdit() {
    // The filter is removed before the editor is disposed, so no event of the editor reaches
    // eventFilter while this label is torn down.
    BeginDestroy();
    if (FEditor)
        FEditor->removeEventFilter(this);
    DisposeControl(FEditor);
}

// Replaces any earlier editor. The new one starts hidden, follows the label's BiDiMode, and sends
// its keys, focus loss and double clicks through eventFilter; WatchDblClick decides whether double
// clicks are handled.
void TDropDownCustomEdit::SetEditor(QWidget *Editor, bool WatchDblClick) {
    if (FEditor)
        FEditor->removeEventFilter(this);
    DisposeControl(FEditor);
    FEditor = Editor;
    FWatchDblClick = WatchDblClick;
    Editor->hide();
    Editor->setLayoutDirection(BiDiMode());
    Editor->installEventFilter(this);
}

TSilentEdit *TDropDownCustomEdit::MakeLineEdit() {
    // The box is created on the label's parent, as a sibling, so AdjustPosition can place it with
    // the label's own x() and y(); each text change resizes it to fit.
    auto *Box = new TSilentEdit(parentWidget());
    connect(Box, &QLineEdit::textChanged, this, [this] { Guarded([this] { AdjustPlacement(); }); });
    SetEditor(Box, true);
    return Box;
}

bool TDropDownCustomEdit::ControlValid() const {
    // False when there is no editor or when it no longer shares the label's parent, whose
    // coordinates AdjustPosition relies on.
    return FEditor && FEditor->parentWidget() == parentWidget();
}

// The word hides once the editor holds the value, so a value the editor cannot show leaves
// the word where it was.
void TDropDownCustomEdit::ShowControl() {
    EnsureControl();
    ShowEditControl();
    hide();
    AdjustPlacement();
    // Raising puts the editor above the label's siblings. The focus makes keys reach it, and a
    // later focus loss ends the edit through EditExit.
    FEditor->raise();
    FEditor->setFocus(Qt::OtherFocusReason);
}

void TDropDownCustomEdit::HideControl() {
    if (FEditor)
        FEditor->hide();
    show();
}

bool TDropDownCustomEdit::IsEditMode() const {
    // isHidden, unlike isVisible, reports only an explicit hide, so a shown editor counts even
    // while an ancestor is hidden.
    return FEditor && !FEditor->isHidden();
}

void TDropDownCustomEdit::ValueChanged() {
    // Case conversion uses the user's locale and runs before the caption is rebuilt, so the
    // caption shows the converted value.
    if (AutoUpperCase())
        FValue = UserLocale().toUpper(FValue);
    else if (AutoLowerCase())
        FValue = UserLocale().toLower(FValue);
    SetCaption(UserText());
}

QString TDropDownCustomEdit::UserText() const {
    return UserValueText(FValue, FValueType, ListValue(), UserDecimalSeparator());
}

void TDropDownCustomEdit::BiDiModeChanged() {
    if (FEditor)
        FEditor->setLayoutDirection(BiDiMode());
}

void TDropDownCustomEdit::AdjustPlacement() {
    if (!FEditor)
        return;
    AdjustSizes();
    AdjustPosition();
}

void TDropDownCustomEdit::AdjustSizes() {
    const QFontMetrics Metrics(font());
    // The width is the text plus one 'W' and 6 pixels, leaving room for the next typed character;
    // the height is the font's line or the editor's minimum, whichever is larger.
    FEditor->resize(Metrics.horizontalAdvance(GetEditText() + u'W') + 6,
                    std::max(Metrics.height(), FEditor->minimumSizeHint().height()));
}

void TDropDownCustomEdit::AdjustPosition() {
    // Right to left, the right edges line up; otherwise the left edges do.
    const int X =
        FEditor->layoutDirection() == Qt::RightToLeft ? x() + width() - FEditor->width() : x();
    // Centres the editor vertically on the label: an editor 24 high over a label 18 high moves 3
    // pixels up.
    FEditor->move(X, y() - (FEditor->height() - height()) / 2);
}

QString TDropDownCustomEdit::ValueOfText(const QString &Text) const {
    return InvariantValueText(Text, FValueType, ListValue(), UserDecimalSeparator());
}

void TDropDownCustomEdit::EditExit(Qt::FocusReason Reason) {
    // A menu or another window taking the focus leaves the editor open.
    if (Reason == Qt::PopupFocusReason || Reason == Qt::ActiveWindowFocusReason)
        return;
    // Any other focus loss closes the editor as Return does.
    DropUp(true);
}

void TDropDownCustomEdit::EditDblClick() {
    if (!FOnEditDblClick)
        return;
    QString Text = GetEditText();
    // The handler may change Text, which is written back, and may destroy this label, so the
    // QPointer guards the write.
    const QPointer<TDropDownCustomEdit> Self(this);
    FOnEditDblClick(this, Text);
    if (Self)
        SetEditText(Text);
}

// Returns true to swallow the key. Return and Enter close with DropUp(true), Escape with
// DropUp(false).
bool TDropDownCustomEdit::EditKeyPress(const QKeyEvent *Event) {
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        DropUp(true);
        return true;
    case Qt::Key_Escape:
        DropUp(false);
        return true;
    default:
        break;
    }
    // Characters only: shortcuts (Ctrl+V) and keys without text (Delete, arrows) pass.
    const QString Text = Event->text();
    if (Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) ||
        Text.isEmpty() || !IsPrintableText(Text))
        return false;
    // A rejected character is swallowed: in a float editor with ',' as decimal separator, 'a' is
    // dropped while '5', ',' and ';' go through.
    return !KeyTextPasses(Text, FValueType, UserDecimalSeparator());
}

bool TDropDownCustomEdit::eventFilter(QObject *Watched, QEvent *Event) {
    // Events of any other object go to the base class.
    if (!FEditor || Watched != FEditor.data())
        return TDropDownLabel::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::KeyPress: {
        bool Handled = true; // a key whose handling failed goes no further
        Guarded([&] { Handled = EditKeyPress(static_cast<QKeyEvent *>(Event)); });
        return Handled;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason Reason = static_cast<QFocusEvent *>(Event)->reason();
        Guarded([&] { EditExit(Reason); });
        // Returning false lets the editor handle its focus loss as well.
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // Only editors set up with WatchDblClick react; the date picker is set up without it.
        if (FWatchDblClick)
            Guarded([this] { EditDblClick(); });
        return false;
    default:
        return false;
    }
}

// TSilentEdit

TSilentEdit::TSilentEdit(QWidget *Parent) : QLineEdit(Parent) {
    setFrame(false);
}

void TSilentEdit::keyPressEvent(QKeyEvent *Event) {
    QLineEdit::keyPressEvent(Event);
    // After QLineEdit has handled them, Return and Enter are marked accepted so they go no further
    // to the parent widgets.
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)
        Event->accept();
}

void TSilentEdit::paintEvent(QPaintEvent *Event) {
    QLineEdit::paintEvent(Event);
    QPainter Painter(this);
    Painter.setPen(palette().color(QPalette::Shadow));
    // Without a frame, a one-pixel outline in the Shadow colour marks the box; the rectangle is
    // shrunk by one so its right and bottom lines fall inside the widget.
    Painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// TDropDownEdit

QLineEdit *TDropDownEdit::Edit() const {
    return static_cast<QLineEdit *>(EditControl());
}

static int EditMaxLength(int MaxLength) {
    // A length of 0 or less means no limit of its own; 32767 is QLineEdit's default maximum.
    return MaxLength > 0 ? MaxLength : 32767;
}

void TDropDownEdit::SetMaxLength(int Value) {
    if (Value == FMaxLength)
        return;
    FMaxLength = Value;
    // An editor that already exists takes the new length at once; one made later gets it in
    // CreateControl.
    if (Edit())
        Edit()->setMaxLength(EditMaxLength(Value));
}

void TDropDownEdit::CreateControl() {
    MakeLineEdit()->setMaxLength(EditMaxLength(FMaxLength));
}

void TDropDownEdit::ShowEditControl() {
    Edit()->setText(UserText());
    Edit()->show();
}

void TDropDownEdit::AcceptInput() {
    QLineEdit *Box = Edit();
    if (!Box || Box->isHidden())
        return;
    // ValueOfText raises EConvertError for text that is no number of the value type, and the value
    // stays as it was.
    SetValue(ValueOfText(Box->text()));
}

QString TDropDownEdit::GetEditText() const {
    return Edit() ? Edit()->text() : QString();
}

void TDropDownEdit::SetEditText(const QString &Value) {
    if (Edit())
        Edit()->setText(Value);
}

// TDropDownMaskEdit

QLineEdit *TDropDownMaskEdit::Edit() const {
    return static_cast<QLineEdit *>(EditControl());
}

void TDropDownMaskEdit::CreateControl() {
    MakeLineEdit();
}

// The input of an earlier drop-down is not shown again: a word without value opens empty.
void TDropDownMaskEdit::ShowEditControl() {
    QLineEdit *Box = Edit();
    // The date and time separators come from the user's formats, defaulting to '/' and ':', so the
    // mask's '/' and ':' show as the user writes them.
    FMask = TranslateEditMask(FEditMask, FormatSeparator(UserShortDateFormat(), u'/'),
                              FormatSeparator(UserLongTimeFormat(), u':'));
    Box->setInputMask(FMask.InputMask);
    // An empty caption opens an empty box; a formatted value is itself the formatted text;
    // otherwise the caption is put into the box through SetEditText.
    if (Caption() == EmptyCaption()) {
        Box->setText(QString());
    } else if (FUseFormattedValue) {
        SetEditText(FValue);
    } else {
        Box->setText(FValue);
        SetEditText(Caption());
    }
    Box->setCursorPosition(0); // a masked box is full: typing overwrites from the start
    Box->show();
}

void TDropDownMaskEdit::AcceptInput() {
    QLineEdit *Box = Edit();
    if (!Box || Box->isHidden())
        return;
    // A required position left empty makes the input unacceptable and raises EMaskError, so
    // nothing is stored.
    if (!Box->hasAcceptableInput())
        throw EMaskError(SMaskInputError());
    const QString Formatted = FMask.FormattedText(Box->displayText());
    // The stored value is the formatted text, or the plain text, which drops the literals when the
    // mask does not save them; the caption always shows the formatted text.
    const QString NewValue = FUseFormattedValue ? Formatted : FMask.PlainText(Box->displayText());
    SetValue(ValueOfText(NewValue));
    SetCaption(Formatted);
}

QString TDropDownMaskEdit::GetEditText() const {
    // The display text goes through the mask, so blanks in optional positions read as spaces.
    return Edit() ? FMask.FormattedText(Edit()->displayText()) : QString();
}

void TDropDownMaskEdit::SetEditText(const QString &Value) {
    // EditText turns spaces in optional positions back into the blank character, so later
    // characters keep their positions.
    if (Edit())
        Edit()->setText(FMask.EditText(Value));
}

// TDropDownDateTimeEdit

TDropDownDateTimeEdit::TDropDownDateTimeEdit(QWidget *AParent) : TDropDownCustomEdit(AParent) {
    // A double click on the word itself edits as one in the editor would.
    SetOnDblClick([this](TObject *) { EditDblClick(); });
}

QDateTimeEdit *TDropDownDateTimeEdit::Picker() const {
    return static_cast<QDateTimeEdit *>(EditControl());
}

void TDropDownDateTimeEdit::SetKind(TDateTimeEditKind Value) {
    if (Value == FKind)
        return;
    FKind = Value;
    if (Picker())
        ApplyKind();
}

void TDropDownDateTimeEdit::ApplyKind() {
    // The date kind shows the user's short date format, the time kind the long time format.
    Picker()->setDisplayFormat(FKind == ekDate ? UserShortDateFormat() : UserLongTimeFormat());
}

void TDropDownDateTimeEdit::CreateControl() {
    SetEditor(new QDateTimeEdit(parentWidget()), false);
    ApplyKind();
}

void TDropDownDateTimeEdit::ShowEditControl() {
    QDateTimeEdit *Box = Picker();
    const QDateTime Shown =
        FValue.isEmpty() ? QDateTime::currentDateTime() : DateTimeToQt(ZvStrToDateTime(FValue));
    if (FKind == ekDate)
        Box->setDate(Shown.date());
    else
        Box->setTime(Shown.time());
    Box->show();
}

double TDropDownDateTimeEdit::CurrentValue() const {
    if (FKind == ekDate) {
        const QDate D = Picker()->date();
        // Only the field of the kind is encoded: a time kind ignores the picker's date.
        return EncodeDate(D.year(), D.month(), D.day());
    }
    const QTime T = Picker()->time();
    return EncodeTime(T.hour(), T.minute(), T.second(), T.msec());
}

void TDropDownDateTimeEdit::AcceptInput() {
    if (!Picker() || Picker()->isHidden())
        return;
    const QString Text = ZvDateTimeToStr(CurrentValue());
    // An unchanged value leaves both value and caption untouched.
    if (Text == FValue)
        return;
    SetValue(Text);
    // The caption shows the picker's text in the user's format.
    SetCaption(GetEditText());
}

QString TDropDownDateTimeEdit::GetEditText() const {
    if (!Picker())
        return QString();
    return FKind == ekDate ? UserLocale().toString(Picker()->date(), UserShortDateFormat())
                           : UserLocale().toString(Picker()->time(), UserLongTimeFormat());
}

void TDropDownDateTimeEdit::SetEditText(const QString &Value) {
    QDateTimeEdit *Box = Picker();
    if (!Box)
        return;
    if (FKind == ekDate) {
        // Text in the user's format is read first; text it cannot read falls back to
        // ZvStrToDateTime.
        const QDate D = UserLocale().toDate(Value, UserShortDateFormat());
        Box->setDate(D.isValid() ? D : DateTimeToQt(ZvStrToDateTime(Value)).date());
    } else {
        const QTime T = UserLocale().toTime(Value, UserLongTimeFormat());
        Box->setTime(T.isValid() ? T : DateTimeToQt(ZvStrToDateTime(Value)).time());
    }
}

void TDropDownDateTimeEdit::AdjustSizes() {
    const QFontMetrics Metrics(font());
    // Ten digit widths plus 20 pixels: with a digit 7 pixels wide, the picker is 90 wide.
    Picker()->resize(10 * Metrics.horizontalAdvance(u'0') + 20, Picker()->sizeHint().height());
}

} // namespace zv
