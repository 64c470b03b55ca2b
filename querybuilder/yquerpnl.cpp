#include "querybuilder/yquerpnl.h"

#include "platform/componentstream.h"
#include "platform/imagelist.h"
#include "platform/uiservices.h"
#include "querybuilder/DDLabel.h"
#include "querybuilder/titledit.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>

namespace zv {

// Check box

TYFlatCheckBox::TYFlatCheckBox(QWidget *AParent) : QCheckBox(AParent) {
    setFocusPolicy(Qt::NoFocus);
}

QSize TYFlatCheckBox::sizeHint() const {
    return {style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this),
            style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this)};
}

// Panel

TYQueryPanel::TYQueryPanel(QWidget *AOwner)
    : TComponentT<QScrollArea>(AOwner), FCanvas(new QWidget) {
    setFocusPolicy(Qt::StrongFocus);
    setWidgetResizable(false);
    setWidget(FCanvas);
    FCanvas->resize(viewport()->size());
}

TYQueryPanel::~TYQueryPanel() {
    BeginDestroy();
    BeginPanelDestroy();
    FreeRoot();
}

void TYQueryPanel::SetImages(TImageList *Value) {
    if (Value == FImages)
        return;
    if (FImages)
        RemoveFreeNotification(FImages);
    FImages = Value;
    if (Value)
        FreeNotification(Value);
}

void TYQueryPanel::Notification(QObject *AComponent, TOperation Operation) {
    TComponentT<QScrollArea>::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages)
        FImages = nullptr;
}

void TYQueryPanel::DefineProperties(TFiler &Filer) {
    TComponentT<QScrollArea>::DefineProperties(Filer);
    const auto Int = [&](const char *Name, auto Get, auto Set, qint64 Default) {
        Filer.DefineInteger(
            QString::fromLatin1(Name), [this, Get] { return qint64((this->*Get)()); },
            [this, Set](qint64 V) { (this->*Set)(static_cast<int>(V)); }, Default);
    };
    Int("RowSpace", &TYQueryPanel::RowSpace, &TYQueryPanel::SetRowSpace, 3);
    Int("TabSpace", &TYQueryPanel::TabSpace, &TYQueryPanel::SetTabSpace, 20);
    Int("ElemSpace", &TYQueryPanel::ElemSpace, &TYQueryPanel::SetElemSpace, 5);
    Int("HeaderLeft", &TYQueryPanel::HeaderLeft, &TYQueryPanel::SetHeaderLeft, 5);
    Int("HeaderTop", &TYQueryPanel::HeaderTop, &TYQueryPanel::SetHeaderTop, 5);
    // Always stored.
    Int("MaxPopupItemCount", &TYQueryPanel::MaxPopupItemCount, &TYQueryPanel::SetMaxPopupItemCount,
        -1);
    Appearance()->DefineProperties(Filer, QStringLiteral("Appearance."));
    Filer.DefineString(
        QStringLiteral("MainTableName"), [this] { return MainTableName(); },
        [this](const QString &V) { SetMainTableName(V); });
    Filer.DefineProperty(
        QStringLiteral("RFields"), [this](TReader &R) { SetStreamedRFields(R.ReadStrings()); },
        [this](TWriter &W) {
            QStringList Sections;
            QResult()->RFields()->SaveToStrings(Sections);
            W.WriteStrings(Sections);
        },
        true);
    // Read only: the option set of older streams.
    Filer.DefineProperty(
        QStringLiteral("Options"),
        [this](TReader &R) {
            QStringList Names;
            try {
                Names = R.ReadSet();
            } catch (const Exception &) {
                throw EYQueryPanelError(0, QStringLiteral("Invalid property value"));
            }
            ApplyLegacyOptions(*this, Names);
        },
        nullptr, false);
}

int TYQueryPanel::RowHeight() const {
    return QFontMetrics(font()).height() + 1;
}

int TYQueryPanel::ClientWidth() const {
    return viewport()->width();
}

QSize TYQueryPanel::CheckBoxSize() const {
    return {style()->pixelMetric(QStyle::PM_IndicatorWidth),
            style()->pixelMetric(QStyle::PM_IndicatorHeight)};
}

void TYQueryPanel::RepaintPanel() {
    FCanvas->update();
}

void TYQueryPanel::ScrollIntoView(TFilterRow *Row) {
    if (Row && Row->View() && Active() && Row->Visible())
        ensureVisible(0, Row->RowRect().bottom(), 0, 0);
}

void TYQueryPanel::FocusPanel() {
    if (!hasFocus() && focusPolicy() != Qt::NoFocus)
        setFocus();
}

void TYQueryPanel::ProcessAddRowClick(TDSField *Field) {
    TFilterRow *Current = CurrentRow();
    TFilterBracket *Bracket = !Current || Current->IsRoot() ? Root() : Current->ParentBracket();
    if (Bracket)
        AddCondition(Bracket, Field);
}

void TYQueryPanel::PlaceAddRowLabel() {
    const bool Show = Active() && Root() && Appearance()->Options().Contains(aoShowAddRow);
    if (!Show) {
        if (FAddRowLabel)
            FAddRowLabel->hide();
        return;
    }
    if (!FAddRowLabel) {
        FAddRowLabel = new TWordLabel(FCanvas);
        FAddRowLabel->setCursor(Qt::PointingHandCursor);
        FAddRowLabel->SetOnClick([this](TObject *) { ProcessAddRowClick(); });
    }
    TWordLabel &L = *FAddRowLabel;
    L.SetText(QStringLiteral("< ") + GetTitle(QStringLiteral("ttlClickToAdd")) +
              QStringLiteral(" >"));
    QPalette Pal = L.palette();
    const QColor Color = ColorToQColor(Appearance()->AddRowColor(), palette());
    if (Color.isValid())
        Pal.setColor(QPalette::WindowText, Color);
    L.setPalette(Pal);
    L.setEnabled(isEnabled());
    L.resize(L.sizeHint());
    const TFilterRow *Last = GetLastRow();
    const bool Empty = Root()->RowCount() == 0 && Appearance()->Options().Contains(aoHideRootRow);
    const QRect Rect = Last && !Empty ? Last->RowRect().adjusted(0, 2, 0, -2) : QRect();
    const int Top = Empty ? HeaderTop() + 2 : Rect.bottom() + 1 + RowSpace() + 2;
    // The last row's button: its left, or right to left its right edge.
    int Left = HeaderLeft();
    if (Last && Last->View()) {
        const TRowPlacement P = [&] {
            TRowPlaceInput In = Last->PlaceInput();
            In.Button = QSize(Rect.height(), Rect.height());
            return PlaceRowGeometry(In);
        }();
        Left = RightToLeft() ? P.Button.right() + 1 - L.width() : P.Button.left();
    }
    L.move(Left, Top);
    L.show();
}

void TYQueryPanel::RowsPlaced() {
    PlaceAddRowLabel();
    // The canvas holds the rows and the add-row label, at least the viewport; right to left
    // the rows are placed against the viewport's width. Rows grow downwards: the last row
    // and the label give the height.
    const QSize View = viewport()->size();
    int Bottom = 0;
    if (const TFilterRow *Last = Active() ? GetLastRow() : nullptr; Last && Last->View())
        Bottom = Last->RowRect().bottom();
    if (FAddRowLabel && !FAddRowLabel->isHidden()) {
        Bottom = std::max(Bottom, FAddRowLabel->geometry().bottom());
        NoteContentRight(FAddRowLabel->geometry().right());
    }
    const int Width = RightToLeft() ? View.width() : std::max(View.width(), FContentRight + 1);
    FCanvas->resize(Width, std::max(View.height(), Bottom + 1 + HeaderTop()));
}

void TYQueryPanel::resizeEvent(QResizeEvent *Event) {
    QScrollArea::resizeEvent(Event);
    Guarded([this] {
        if (RightToLeft())
            PlaceAllRows();
        else
            RowsPlaced();
    });
}

void TYQueryPanel::changeEvent(QEvent *Event) {
    QScrollArea::changeEvent(Event);
    Guarded([&] {
        if (Event->type() == QEvent::EnabledChange && FAddRowLabel)
            FAddRowLabel->setEnabled(isEnabled());
        else if (Event->type() == QEvent::LayoutDirectionChange ||
                 Event->type() == QEvent::FontChange)
            PlaceAllRows();
    });
}

bool TYQueryPanel::EditTitles() {
    T_dlgTitlesEdit Dialog(this);
    Dialog.SetDefTitles(DefTitles());
    Dialog.Init(Titles());
    if (UIServices().ExecDialog(Dialog) != QDialog::Accepted)
        return false;
    QStringList Edited;
    Dialog.SaveToTitlesSections(Edited);
    Edited.removeAll(QString());
    Titles() = Edited;
    return true;
}

} // namespace zv
