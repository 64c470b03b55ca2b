/*
 * A query panel widget: a scroll area whose canvas holds row bands, the add-row label and the
 * current row's painting. The panel also streams its published properties. Row height, check box
 * size and character widths are measured on first use and cached; font and style changes reset
 * them. A placing pass runs RowsPlacing, then the rows, then RowsPlaced. RowsPlacing hides the
 * empty wanted bands. RowsPlaced sizes the canvas and the bands, updates the wanted bands, and
 * then shows the held bands again.
 */
#include "querybuilder/yquerpnl.h"

#include "platform/componentstream.h"
#include "platform/imagelist.h"
#include "platform/uiservices.h"
#include "querybuilder/DDLabel.h"
#include "querybuilder/titledit.h"
#include "querybuilder/titledit_merge.h"
#include "querybuilder/yqrybase.h"

#include <QEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <limits>
#include <utility>

namespace zv {

// Check box

TYFlatCheckBox::TYFlatCheckBox(QWidget *AParent) : QCheckBox(AParent) {
    // The box never takes keyboard focus, by click or by tab.
    setFocusPolicy(Qt::NoFocus);
}

// The hint is only the indicator, with no room for text.
QSize TYFlatCheckBox::sizeHint() const {
    return {style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this),
            style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this)};
}

// Panel

TYQueryPanel::TYQueryPanel(QWidget *AOwner)
    : TComponentT<QScrollArea>(AOwner), FCanvas(new QWidget) {
    // Each of the 256 cached character widths starts as -1 (unknown); a font change sets them back
    // to -1.
    FCharWidths.fill(-1);
    setFocusPolicy(Qt::StrongFocus);
    // The canvas keeps the size RowsPlaced gives it instead of following the viewport.
    setWidgetResizable(false);
    setWidget(FCanvas);
    // Until the first placing, the canvas is exactly as large as the viewport.
    FCanvas->resize(viewport()->size());
    // This lets eventFilter see the canvas's paint and mouse events.
    FCanvas->installEventFilter(this);
    // Scrolling moves the wanted bands, so the rows entering them get controls.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { Guarded([this] { UpdateBands(); }); });
    BuildMenus();
}

TYQueryPanel::~TYQueryPanel() {
    // This is disconnected first, so that a scroll change during the teardown below cannot reach
    // UpdateBands.
    verticalScrollBar()->disconnect(this);
    BeginDestroy();
    BeginPanelDestroy();
    FreeRoot();
}

void TYQueryPanel::SetImages(TImageList *Value) {
    // Setting the same list again returns early, so its free notification is not registered twice.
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
    // When the image list is destroyed, the pointer is cleared so it does not dangle.
    if (Operation == opRemove && AComponent == FImages)
        FImages = nullptr;
}

namespace {

const std::array<const char *, 3> SubQueryHintNames = {"sqhNone", "sqhText", "sqhSQL"};
const std::array<const char *, 7> SQLOptionNames = {
    "soASCIIRFields",      "soSelectDistinct", "soQuoteAliases", "soBracketJoins",
    "soBracketConditions", "soSortByNames",    "soFilter"};
const std::array<const char *, 5> SQLSyntaxNames = {"ssSQL1", "ssSQL2", "ssOracle", "ssAccess",
                                                    "ssNexusDB"};
// The order matches On[] in DefineFont: 0 bold, 1 italic, 2 underline, 3 strike-out.
const std::array<const char *, 4> FontStyleNames = {"fsBold", "fsItalic", "fsUnderline",
                                                    "fsStrikeOut"};

// A font as its name, size in points and style set, each written when it differs from Default.
void DefineFont(TFiler &Filer, const QString &Prefix, QFont &Font, const QFont &Default) {
    Filer.DefineString(
        Prefix + QStringLiteral("Name"), [&Font] { return Font.family(); },
        [&Font](const QString &V) { Font.setFamily(V); }, Default.family());
    Filer.DefineInteger(
        Prefix + QStringLiteral("Size"), [&Font] { return Font.pointSize(); },
        [&Font](qint64 V) { Font.setPointSize(static_cast<int>(std::clamp<qint64>(V, 1, 1000))); },
        Default.pointSize());
    Filer.DefineProperty(
        Prefix + QStringLiteral("Style"),
        [&Font](TReader &R) {
            // Styles not named in the stream stay off, so reading replaces the whole style set.
            bool On[4] = {};
            for (const QString &Member : R.ReadSet())
                On[NameIndex(R, FontStyleNames, Member)] = true;
            Font.setBold(On[0]);
            Font.setItalic(On[1]);
            Font.setUnderline(On[2]);
            Font.setStrikeOut(On[3]);
        },
        [&Font](TWriter &W) {
            const bool On[4] = {Font.bold(), Font.italic(), Font.underline(), Font.strikeOut()};
            // Members are written in table order, for example "fsBold, fsUnderline".
            QStringList Members;
            for (int i = 0; i < 4; ++i)
                if (On[i])
                    Members << QLatin1String(FontStyleNames[i]);
            W.WriteSet(Members);
        },
        Font.bold() != Default.bold() || Font.italic() != Default.italic() ||
            Font.underline() != Default.underline() || Font.strikeOut() != Default.strikeOut());
}

} // namespace

// The published properties in their order; each is written when it differs from its default.
void TYQueryPanel::DefineProperties(TFiler &Filer) {
    TComponentT<QScrollArea>::DefineProperties(Filer);
    // Int, Text and Flag wrap a getter and setter member pointer pair into a filer definition. Int
    // converts between int and qint64.
    const auto Int = [&](const char *Name, auto Get, auto Set, qint64 Default) {
        Filer.DefineInteger(
            QString::fromLatin1(Name), [this, Get] { return qint64((this->*Get)()); },
            [this, Set](qint64 V) { (this->*Set)(static_cast<int>(V)); }, Default);
    };
    const auto Text = [&](const char *Name, auto Get, auto Set) {
        Filer.DefineString(
            QString::fromLatin1(Name), [this, Get] { return (this->*Get)(); },
            [this, Set](const QString &V) { (this->*Set)(V); });
    };
    const auto Flag = [&](const char *Name, auto Get, auto Set, bool Default) {
        Filer.DefineBoolean(
            QString::fromLatin1(Name), [this, Get] { return (this->*Get)(); },
            [this, Set](bool V) { (this->*Set)(V); }, Default);
    };
    // Always stored: a default no value can equal.
    constexpr qint64 Always = std::numeric_limits<qint64>::min();
    // The appearance's properties are stored under the "Appearance." prefix.
    Appearance()->DefineProperties(Filer, QStringLiteral("Appearance."));
    FDbStructRef.Define(Filer, QStringLiteral("DbStruct"), DbStruct(), !IsActiveX());
    FQueryBaseRef.Define(Filer, QStringLiteral("QueryBase"), QueryBase());
    Text("MainTableName", &TYQueryPanel::MainTableName, &TYQueryPanel::SetMainTableName);
    Filer.DefineStrings(
        QStringLiteral("Description.Strings"), [this] { return Description(); },
        [this](const QStringList &V) { SetDescription(V); });
    // The titles are written through StreamedTitles together with the default titles, and read
    // back through SetStreamedTitles.
    Filer.DefineStrings(
        QStringLiteral("Titles.Strings"), [this] { return StreamedTitles(Titles(), DefTitles()); },
        [this](const QStringList &V) { SetStreamedTitles(V); });
    Flag("SaveTitles", &TYQueryPanel::SaveTitles, &TYQueryPanel::SetSaveTitles, true);
    Int("RowSpace", &TYQueryPanel::RowSpace, &TYQueryPanel::SetRowSpace, 3);
    Int("TabSpace", &TYQueryPanel::TabSpace, &TYQueryPanel::SetTabSpace, 20);
    Int("ElemSpace", &TYQueryPanel::ElemSpace, &TYQueryPanel::SetElemSpace, 5);
    Int("HeaderLeft", &TYQueryPanel::HeaderLeft, &TYQueryPanel::SetHeaderLeft, 5);
    Int("HeaderTop", &TYQueryPanel::HeaderTop, &TYQueryPanel::SetHeaderTop, 5);
    Text("HelpFileName", &TYQueryPanel::HelpFileName, &TYQueryPanel::SetHelpFileName);
    // Always is passed as the default, so this value is written in every stream.
    Int("MaxPopupItemCount", &TYQueryPanel::MaxPopupItemCount, &TYQueryPanel::SetMaxPopupItemCount,
        Always);
    Int("RFEHelpContext", &TYQueryPanel::RFEHelpContext, &TYQueryPanel::SetRFEHelpContext, Always);
    Text("QueryName", &TYQueryPanel::QueryName, &TYQueryPanel::SetQueryName);
    DefineSet<TSQLOption>(
        Filer, QStringLiteral("SQLOptions"), SQLOptionNames, SQLOptions(),
        [this](TSQLOptions V) { SetSQLOptions(V); }, true);
    DefineEnum<TSQLSyntax>(
        Filer, QStringLiteral("SQLSyntax"), SQLSyntaxNames, SQLSyntax(),
        [this](TSQLSyntax V) { SetSQLSyntax(V); }, true);
    Text("SQLTopClause", &TYQueryPanel::SQLTopClause, &TYQueryPanel::SetSQLTopClause);
    Text("SQLLimitClause", &TYQueryPanel::SQLLimitClause, &TYQueryPanel::SetSQLLimitClause);
    Flag("SaveSQLOptions", &TYQueryPanel::SaveSQLOptions, &TYQueryPanel::SetSaveSQLOptions, false);
    SubQueryAppearance()->DefineProperties(Filer, QStringLiteral("SubQueryAppearance."));
    DefineFont(Filer, QStringLiteral("SubQueryFont."), FSubQueryFont, QFont());
    // sqhSQL acts as the default here: the hint is written only when it holds another value.
    DefineEnum<TSubQueryHint>(
        Filer, QStringLiteral("SubQueryHint"), SubQueryHintNames, SubQueryHint(),
        [this](TSubQueryHint V) { SetSubQueryHint(V); }, SubQueryHint() != sqhSQL);
    Filer.DefineStrings(
        QStringLiteral("UserData.Strings"), [this] { return UserData(); },
        [this](const QStringList &V) { SetUserData(V); });
    FImagesRef.Define(Filer, QStringLiteral("Images"), FImages);
    // Result fields are always written, as the sections that QResult's RFields save to strings.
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
                // Any exception while reading the set is rethrown as a panel error with code 0.
                throw EYQueryPanelError(0, QStringLiteral("Invalid property value"));
            }
            ApplyLegacyOptions(*this, Names);
        },
        nullptr, false);
}

// The model before the store: the store's current query loads on the model.
void TYQueryPanel::Loaded() {
    // The named components are resolved in this order: the model, then the query store, then the
    // images. RefreshMainTable runs last, once the model is in place.
    TComponentT<QScrollArea>::Loaded();
    if (FDbStructRef.Named())
        SetDbStruct(FDbStructRef.Resolve<TYCustomDBStructure>(this));
    if (FQueryBaseRef.Named())
        SetQueryBase(FQueryBaseRef.Resolve<TYQueryBase>(this));
    if (FImagesRef.Named())
        SetImages(FImagesRef.Resolve<TImageList>(this));
    RefreshMainTable();
}

int TYQueryPanel::RowHeight() const {
    // The font's line height plus one, cached until a font change resets it to -1.
    if (FRowHeight < 0)
        FRowHeight = QFontMetrics(font()).height() + 1;
    return FRowHeight;
}

int TYQueryPanel::ClientWidth() const {
    return viewport()->width();
}

QSize TYQueryPanel::CheckBoxSize() const {
    // An invalid size means the size has not been measured yet. RowsPlacing and a style change
    // both reset it.
    if (!FCheckBoxSize.isValid())
        FCheckBoxSize = {style()->pixelMetric(QStyle::PM_IndicatorWidth),
                         style()->pixelMetric(QStyle::PM_IndicatorHeight)};
    return FCheckBoxSize;
}

QWidget *TYQueryPanel::RowBand(int Index) {
    // Every missing band up to Index is created; for example, Index 2 with no bands makes three.
    // Each new band spans the canvas width with a height of 0.
    while (static_cast<int>(FBands.size()) <= Index) {
        auto *Band = new QWidget(FCanvas);
        Band->resize(FCanvas->width(), 0);
        // While a hold is open, a new band stays hidden until the outermost ReleaseBands.
        if (FHoldDepth > 0)
            FHeldBands.push_back(Band);
        else
            Band->show();
        FBands.push_back(Band);
        // The add-row label stays above the bands, which may reach below the last row.
        if (FAddRowLabel)
            FAddRowLabel->raise();
    }
    return FBands[static_cast<std::size_t>(Index)];
}

QRect TYQueryPanel::CanvasRect(const QWidget *W) const {
    // The widget's origin is mapped to canvas coordinates, so W must lie inside the canvas.
    return {W->mapTo(FCanvas, QPoint()), W->size()};
}

void TYQueryPanel::RepaintPanel() {
    FCanvas->update();
}

void TYQueryPanel::ScrollIntoView(TFilterRow *Row) {
    if (Row && Row->View() && Active() && Row->Visible()) {
        // The whole row, coming into view from above or from below.
        const QRect R = Row->RowRect();
        // The viewport is centred on the row with a margin of half its height plus one. For a row
        // at top 100 and height 20, the centre is 109 and the margin 11, keeping y 98 to 120 in
        // view.
        ensureVisible(0, R.center().y(), 0, R.height() / 2 + 1);
        // The bands follow the new position at once.
        UpdateBands();
    }
}

void TYQueryPanel::FocusPanel() {
    if (!hasFocus() && focusPolicy() != Qt::NoFocus)
        setFocus();
}

void TYQueryPanel::ProcessAddRowClick(TDSField *Field) {
    TFilterRow *Current = CurrentRow();
    // The new condition becomes a sibling of the current row. When there is no current row, or the
    // current row is the root, it goes into the root.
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
    // The label is rebuilt when it is missing, or when its kind (drop-down popup or not) no longer
    // matches aoFieldsMenuOnAdd.
    if (!FAddRowLabel || (qobject_cast<TDropDownPopup *>(FAddRowLabel) != nullptr) !=
                             Appearance()->Options().Contains(aoFieldsMenuOnAdd))
        CreateAddRowLabel();
    TWordLabel &L = *FAddRowLabel;
    L.SetText(QStringLiteral("< ") + GetTitle(QStringLiteral("ttlClickToAdd")) +
              QStringLiteral(" >"));
    QPalette Pal = L.palette();
    const QColor Color = ColorToQColor(Appearance()->AddRowColor(), palette());
    // When the option's color is invalid, the palette's text color is kept.
    if (Color.isValid())
        Pal.setColor(QPalette::WindowText, Color);
    L.setPalette(Pal);
    L.setEnabled(isEnabled());
    if (auto *List = qobject_cast<TDropDownLabel *>(&L))
        List->SetBiDiMode(layoutDirection());
    L.resize(L.sizeHint());
    const TFilterRow *Last = GetLastRow();
    // Empty means that no row shows at all, so the label goes just below the header top.
    const bool Empty = Root()->RowCount() == 0 && Appearance()->Options().Contains(aoHideRootRow);
    const QRect Rect = Last && !Empty ? Last->RowRect().adjusted(0, 2, 0, -2) : QRect();
    // The label goes below the last row; for example, a row at top 40 with height 20 and RowSpace
    // 3 gives Top 65.
    const int Top =
        Empty ? HeaderTop() + 2 : Last->RowRect().top() + Last->RowRect().height() + RowSpace() + 2;
    // The last row's button: its left, or right to left its right edge.
    int Left = HeaderLeft();
    if (Last && Last->View()) {
        const TRowPlacement P = [&] {
            TRowPlaceInput In = Last->PlaceInput();
            // The button is laid out as a square whose side is the row height minus 4; a row of
            // height 20 gives a 16 by 16 button.
            In.Button = QSize(Rect.height(), Rect.height());
            return PlaceRowGeometry(In);
        }();
        // In right-to-left layout, the label's right edge lines up with the button's right edge.
        Left = RightToLeft() ? P.Button.right() + 1 - L.width() : P.Button.left();
    }
    L.move(Left, Top);
    L.show();
}

void TYQueryPanel::HoldEmptyBands(int First, int Last) {
    // The depth rises even when no band is hidden, so every call must be paired with ReleaseBands.
    ++FHoldDepth;
    // The range is clipped to the bands that exist, and a negative First starts at 0.
    const int End = std::min(Last, static_cast<int>(FBands.size()) - 1);
    for (int I = std::max(First, 0); I <= End; ++I) {
        QWidget *Band = FBands[static_cast<std::size_t>(I)];
        const QObjectList &Children = Band->children();
        // Bands that are already hidden, or that have any visible child widget, are left alone.
        if (Band->isHidden() || std::any_of(Children.begin(), Children.end(), [](QObject *C) {
                return C->isWidgetType() && !static_cast<QWidget *>(C)->isHidden();
            }))
            continue;
        Band->hide();
        FHeldBands.push_back(Band);
    }
}

void TYQueryPanel::ReleaseBands() {
    // Only the outermost release shows the bands. The exchange empties the list, so each band is
    // shown once.
    if (--FHoldDepth > 0)
        return;
    for (QWidget *Band : std::exchange(FHeldBands, {}))
        Band->show();
}

void TYQueryPanel::RowsPlacing() {
    // The pass rebuilds the right edge through NoteContentRight, and the check box size is
    // measured again.
    FContentRight = 0;
    FCheckBoxSize = QSize();
    // Only one hold is taken per placing pass; RowsPlaced releases it.
    if (!FPlacingHolds) {
        FPlacingHolds = true;
        HoldEmptyBands(FWantedFirst, FWantedLast);
    }
}

void TYQueryPanel::RowsPlaced() {
    // Last, once the bands that the canvas's new size brings are filled as well.
    const auto Release = qScopeGuard([this] {
        if (std::exchange(FPlacingHolds, false))
            ReleaseBands();
    });
    PlaceAddRowLabel();
    // A load hides the rows while it replaces them: the canvas keeps its size meanwhile, or
    // the scroll bar would go and come back, laying out and repainting the whole panel twice.
    // The new rows show from the top, as on a canvas that shrank.
    if (!Active() && State() == stLoading) {
        verticalScrollBar()->setValue(0);
        UpdateBands();
        return;
    }
    // The canvas holds the rows and the add-row label, at least the viewport; right to left
    // the rows are placed against the viewport's width. Rows grow downwards: the last row
    // and the label give the height.
    const QSize View = viewport()->size();
    int Bottom = 0;
    // A bottom is taken from the last row only when the panel is active and the row has a view.
    if (const TFilterRow *Last = Active() ? GetLastRow() : nullptr; Last && Last->View())
        Bottom = Last->RowRect().bottom();
    if (FAddRowLabel && !FAddRowLabel->isHidden()) {
        Bottom = std::max(Bottom, FAddRowLabel->geometry().bottom());
        NoteContentRight(FAddRowLabel->geometry().right());
    }
    // Left to right, the width grows to the content; for example, a 300 viewport with content
    // reaching 450 gives 451.
    const int Width = RightToLeft() ? View.width() : std::max(View.width(), FContentRight + 1);
    // HeaderTop is added as a bottom margin below the lowest content.
    FCanvas->resize(Width, std::max(View.height(), Bottom + 1 + HeaderTop()));
    // Bands take the new width and keep their heights.
    for (QWidget *Band : FBands)
        if (Band->width() != Width)
            Band->resize(Width, Band->height());
    UpdateBands();
}

void TYQueryPanel::resizeEvent(QResizeEvent *Event) {
    QScrollArea::resizeEvent(Event);
    Guarded([this] {
        // In right-to-left layout, rows are placed against the viewport width, so a resize places
        // all of them again. Left to right, only the canvas is resized.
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
        else if (Event->type() == QEvent::LayoutDirectionChange)
            DirectionChanged();
        else if (Event->type() == QEvent::FontChange) {
            // Every cached font measure is reset before the rows are placed again with the new
            // font.
            FCharWidths.fill(-1);
            FRowHeight = -1;
            PlaceAllRows();
        } else if (Event->type() == QEvent::StyleChange) {
            // The check box size is measured again on the next request.
            FCheckBoxSize = QSize();
        }
    });
}

// Menus are windows of their own: the direction does not reach them by itself. The rows take
// it when they are placed.
void TYQueryPanel::DirectionChanged() {
    // Menus that are not created yet are skipped.
    for (QMenu *Menu : {FMainPopup, FRowPopup, FValuePopup, FMainCondMenu, FRowCondMenu})
        if (Menu)
            Menu->setLayoutDirection(layoutDirection());
    PlaceAllRows();
}

bool TYQueryPanel::EditTitles() {
    T_dlgTitlesEdit Dialog(this);
    Dialog.SetDefTitles(DefTitles());
    Dialog.Init(Titles());
    // When the dialog is not accepted, the titles stay unchanged.
    if (UIServices().ExecDialog(Dialog) != QDialog::Accepted)
        return false;
    QStringList Edited;
    Dialog.SaveToTitlesSections(Edited);
    // Empty sections are dropped before the edited titles replace the current ones.
    Edited.removeAll(QString());
    Titles() = Edited;
    return true;
}

} // namespace zv
