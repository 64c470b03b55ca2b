/*
 * Builds the titles editor dialog: one table widget per section of the default titles, placed in
 * tabs, or a single table when the defaults have no sections. Init reads the section names from
 * FDefTitles, fills each grid from the defaults and the given titles, and replaces whatever an
 * earlier call built, so SetDefTitles has to come first. SaveToTitlesSections walks FGrids in
 * creation order and pairs each grid with FSectionNames by position. Buttons and context-menu
 * actions run load and save through Guarded; a load rebuilds the grids through Init and then fires
 * OnChange.
 */
#include "titledit.h"

#include "platform/strutils.h"
#include "platform/textfile.h"
#include "platform/uiservices.h"
#include "utility/YStrings.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zv {

namespace {

const QString TitlesFilter = QStringLiteral("ZV Titles (*.ttl)");
// Opening also lists query files, while saving offers TitlesFilter alone.
const QString OpenFilter = TitlesFilter + QStringLiteral(";;Query files (*.qry)");

// The name with ".ttl" when it has no extension; for opening only when the name as given does
// not exist.
QString WithDefaultExt(const QString &FileName, bool Opening) {
    const QFileInfo File(FileName);
    // Example: "names" becomes "names.ttl" when saving; when opening, an existing file called
    // "names" is opened as given, otherwise "names.ttl" is used. "a.qry" stays as it is, and an
    // empty name (dialog cancelled) stays empty so callers can test for it.
    if (FileName.isEmpty() || !File.suffix().isEmpty() || (Opening && File.exists()))
        return FileName;
    return FileName + QStringLiteral(".ttl");
}

QPushButton *AddButton(QLayout *Layout, const QString &Name, const QString &Caption) {
    auto *Button = new QPushButton(Caption);
    Button->setObjectName(Name);
    Button->setFixedSize(75, 25);
    Layout->addWidget(Button);
    return Button;
}

} // namespace

// TYTitlesGrid

TYTitlesGrid::TYTitlesGrid(QWidget *Parent) : QTableWidget(0, 2, Parent) {
    setHorizontalHeaderLabels({QStringLiteral("English"), QStringLiteral("Translated")});
    QFont Bold = horizontalHeader()->font();
    Bold.setBold(true);
    horizontalHeader()->setFont(Bold);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(18);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With CurrentChanged among the triggers, moving onto a cell starts editing it.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

// Texts holds views into Titles, which is fine here because both live only for this call.
void TYTitlesGrid::Fill(const QStringList &Defaults, const QStringList &Titles) {
    const TTitleIndex Texts(Titles);
    // Blocked so that filling the cells emits no itemChanged, which NewGrid's handler would turn
    // into OnChange events.
    const QSignalBlocker Blocker(this);
    // Rebuilt in row order: TitleLines relies on FNames[Row] belonging to row Row.
    FNames.clear();
    setRowCount(static_cast<int>(Defaults.size()));
    for (int Row = 0; Row < rowCount(); ++Row) {
        const QString &Line = Defaults[Row];
        FNames << LineName(Line);
        auto *English = new QTableWidgetItem(LineValue(Line));
        // The English column is read-only, so only column 1 can be edited.
        English->setFlags(English->flags() & ~Qt::ItemIsEditable);
        setItem(Row, 0, English);
        // A name that Titles does not give yields an empty view, so the cell starts empty.
        setItem(Row, 1, new QTableWidgetItem(Texts.Text(FNames.back()).toString()));
    }
    // With no default lines there are no rows and no current cell.
    if (rowCount() > 0)
        setCurrentCell(0, 1);
}

QStringList TYTitlesGrid::TitleLines() const {
    QStringList Lines;
    Lines.reserve(rowCount());
    for (int Row = 0; Row < rowCount(); ++Row)
        Lines << FNames[Row] + u'=' + item(Row, 1)->text();
    return Lines;
}

// T_dlgTitlesEdit

T_dlgTitlesEdit::T_dlgTitlesEdit(QWidget *Parent)
    : TComponentT<QDialog>(Parent, Qt::Tool), pnlMain(new QWidget(this)),
      pmTitles(new QMenu(this)) {
    setWindowTitle(QStringLiteral("Titles editor"));
    resize(427, 345);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    auto *MainLayout = new QVBoxLayout(pnlMain);
    MainLayout->setContentsMargins(0, 0, 0, 0);

    auto *pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFixedHeight(33);
    auto *Buttons = new QHBoxLayout(pnlBottom);
    Buttons->setContentsMargins(8, 4, 8, 4);
    QPushButton *Load =
        AddButton(Buttons, QStringLiteral("pbLoadFromFile"), QStringLiteral("&Load..."));
    QPushButton *Save =
        AddButton(Buttons, QStringLiteral("pbSaveToFile"), QStringLiteral("&Save..."));
    Buttons->addStretch();
    QPushButton *Ok = AddButton(Buttons, QStringLiteral("btOK"), QStringLiteral("OK"));
    QPushButton *Cancel = AddButton(Buttons, QStringLiteral("btCancel"), QStringLiteral("Cancel"));
    Ok->setDefault(true);

    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(pnlMain, 1);
    Layout->addWidget(pnlBottom);

    pmTitles->setObjectName(QStringLiteral("pmTitles"));
    QAction *miLoad = pmTitles->addAction(QStringLiteral("&Load From File..."));
    miLoad->setObjectName(QStringLiteral("miLoadFromFile"));
    miLoad->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    QAction *miSave = pmTitles->addAction(QStringLiteral("&Save To File"));
    miSave->setObjectName(QStringLiteral("miSaveToFile"));
    miSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    for (QAction *Action : {miLoad, miSave}) {
        // Added to the dialog with this context, Ctrl+O and Ctrl+S work only while focus is inside
        // the dialog.
        Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(Action);
    }

    // Both buttons and both menu actions share these wrappers, so each path goes through Guarded
    // in the same way.
    const auto LoadNow = [this] { Guarded([this] { LoadFromFile(); }); };
    const auto SaveNow = [this] { Guarded([this] { SaveToFile(); }); };
    connect(Load, &QPushButton::clicked, this, LoadNow);
    connect(miLoad, &QAction::triggered, this, LoadNow);
    connect(Save, &QPushButton::clicked, this, SaveNow);
    connect(miSave, &QAction::triggered, this, SaveNow);
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TYTitlesGrid *T_dlgTitlesEdit::NewGrid(QWidget *Parent) {
    auto *Grid = new TYTitlesGrid(Parent);
    connect(Grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *Item) {
        // Fill blocks signals and column 0 is read-only, so this fires only for edits the user
        // makes to translations.
        if (Item->column() == 1)
            Guarded([this] { Fire(FOnChange, this); });
    });
    // Creation order here follows FSectionNames in Init, which SaveToTitlesSections relies on.
    FGrids.push_back(Grid);
    return Grid;
}

void T_dlgTitlesEdit::Init(const QStringList &Titles) {
    // What the last call built goes; it may be on the stack of the event that led here.
    if (FContent) {
        // Hidden now because deleteLater removes the widget only once control returns to the event
        // loop.
        FContent->hide();
        FContent->deleteLater();
    }
    // These belong to the old content; SaveToTitlesSections must see only what this call builds.
    FPageControl = nullptr;
    FGrids.clear();
    FSectionNames.clear();
    // Section names come from FDefTitles, so a later SetDefTitles takes effect only at the next
    // Init.
    ReadSLSections(FDefTitles, FSectionNames);
    if (FSectionNames.isEmpty()) {
        NewGrid(pnlMain)->Fill(FDefTitles, Titles);
        FContent = FGrids.front();
    } else {
        FPageControl = new QTabWidget(pnlMain);
        // Each grid receives only its own section's lines, from both the defaults and Titles.
        TSectionReader Defaults(FDefTitles);
        TSectionReader Texts(Titles);
        for (const QString &Name : FSectionNames) {
            TYTitlesGrid *Grid = NewGrid(FPageControl);
            Grid->Fill(Defaults.ReadFirst(Name), Texts.ReadFirst(Name));
            FPageControl->addTab(Grid, Name);
        }
        FContent = FPageControl;
    }
    pnlMain->layout()->addWidget(FContent);
}

void T_dlgTitlesEdit::SaveToTitlesSections(QStringList &Strings) const {
    Strings.clear();
    // Without tabs, the lines of the single grid are written plainly, with no header.
    if (!FPageControl) {
        for (const TYTitlesGrid *Grid : FGrids)
            Strings << Grid->TitleLines();
        return;
    }
    for (std::size_t i = 0; i < FGrids.size(); ++i) {
        // Example: the section "Query Panel" gives "[Query Panel]", then its lines, then an empty
        // line, the same layout the merge in LoadTitles produces.
        Strings << u'[' + FSectionNames[static_cast<qsizetype>(i)] + u']';
        Strings << FGrids[i]->TitleLines();
        Strings << QString();
    }
}

void T_dlgTitlesEdit::LoadFromFile() {
    const QString FileName = WithDefaultExt(
        UIServices().OpenFileName(this, QStringLiteral("Open"), QString(), OpenFilter), true);
    if (FileName.isEmpty())
        return;
    QStringList Titles;
    // A count of zero means the file names none of the default titles; raising here leaves the
    // current grids untouched.
    if (LoadTitlesFromFileLines(FDefTitles, Titles, LoadTextLines(FileName)) == 0)
        throw Exception(QStringLiteral("No titles could be read from \"%1\": it holds none of "
                                       "the editor's titles in their sections")
                            .arg(QDir::toNativeSeparators(FileName)));
    // Fired after Init because Fill blocks the grids' signals, so rebuilding announces no change
    // by itself.
    Init(Titles);
    Fire(FOnChange, this);
}

void T_dlgTitlesEdit::SaveToFile() {
    const QString FileName = WithDefaultExt(
        UIServices().SaveFileName(this, QStringLiteral("Save As"), QString(), TitlesFilter), false);
    if (FileName.isEmpty())
        return;
    QStringList Titles;
    SaveToTitlesSections(Titles);
    // Texts are escaped here, so a line break stays inside its title in the file.
    SaveTextLines(FileName, TitlesFileLines(Titles));
}

void T_dlgTitlesEdit::contextMenuEvent(QContextMenuEvent *Event) {
    // Opens the menu at the pointer without blocking; the same actions also work through their
    // shortcuts.
    pmTitles->popup(Event->globalPos());
}

} // namespace zv
