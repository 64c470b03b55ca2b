/*
 * Builds and drives the data model wizard: a dialog with a stack of seven pages that edits a
 * TYCustomDBStructure in place while the user moves through it. Next and Back go through ShowPage,
 * which runs each page's show handler so the page is rebuilt from the model and the database info.
 * Checking table names adds or removes model tables. The automatic link search runs synchronously
 * on the search page. The links and fields pages bind the model to the design panel and to the
 * fields tree. TWizardFieldsTree hands drops, keys and right clicks to the form. Signals are
 * blocked while code changes the list or the tree, and the matching handlers are then called
 * directly.
 */
#include "wizard/UMFMainForm.h"

#include "datamodel/ZVConsts.h"
#include "datamodel/ydbstruc_engine.h"
#include "datamodel/ydbstruc_widgets.h"
#include "modeleditor/YListPnl.h"
#include "modeleditor/YListPnl_names.h"
#include "modeleditor/ydmdlg_tree.h"
#include "modeleditor/ystdspnl.h"
#include "platform/jpegimage.h"
#include "platform/strutils.h"
#include "platform/uiservices.h"
#include "wizard/UMFCaptions.h"
#include "wizard/UMFMainForm_search.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zv {

namespace {

QLabel *NewLabel(QWidget *Parent, const char *Name, const QString &Text) {
    auto *Label = new QLabel(Text, Parent);
    Label->setObjectName(QLatin1String(Name));
    Label->setTextFormat(Qt::PlainText);
    Label->setWordWrap(true);
    return Label;
}

// Reads the JPEG resource and decodes it through DecodeJpeg. A resource that can't be opened gives
// an empty pixmap, so the page shows no picture instead of failing.
QPixmap Picture(const QString &Resource) {
    QFile File(Resource);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    return QPixmap::fromImage(DecodeJpeg(File.readAll()));
}

bool AskWizard(const QString &Text) {
    return UIServices().AskYesNo(SWizardCaption(), Text, false);
}

// Object names that the constructor gives to the stack's pages by index, in the order the pages
// are added.
const char *const PageNames[] = {"tbsTab1", "tbsTab2", "tbsTab3", "tbsTab4",
                                 "tbsTab5", "tbsTab6", "tbsTab7"};

} // namespace

// The fields tree

TWizardFieldsTree::TWizardFieldsTree(QWidget *Parent, TMainForm *Form)
    : QTreeWidget(Parent), FForm(Form) {}

// The base call runs first and may accept the drag. The event is then ignored unless the drag
// started in this tree and CanDropNode allows dropping the current item onto the item under the
// cursor.
void TWizardFieldsTree::dragMoveEvent(QDragMoveEvent *Event) {
    QTreeWidget::dragMoveEvent(Event);
    if (Event->source() != this || !CanDropNode(currentItem(), itemAt(Event->position().toPoint())))
        Event->ignore();
}

void TWizardFieldsTree::dropEvent(QDropEvent *Event) {
    Guarded([&] {
        if (Event->source() == this)
            FForm->tvFieldsDragDrop(currentItem(), itemAt(Event->position().toPoint()));
    });
    // The form has already moved the node. Accepting with IgnoreAction keeps the view that started
    // the drag from removing the dragged row, as it would after a move.
    Event->setDropAction(Qt::IgnoreAction);
    Event->accept();
}

// The form sees the key first. The tree's own handling runs only when tvFieldsKeyDown reports that
// it did nothing with the key.
void TWizardFieldsTree::keyPressEvent(QKeyEvent *Event) {
    bool Consumed = false;
    Guarded([&] { Consumed = FForm->tvFieldsKeyDown(Event->key(), Event->modifiers()); });
    if (!Consumed)
        QTreeWidget::keyPressEvent(Event);
}

// Buttons other than the right one go to the base handler.
void TWizardFieldsTree::mousePressEvent(QMouseEvent *Event) {
    if (Event->button() != Qt::RightButton) {
        QTreeWidget::mousePressEvent(Event);
        return;
    }
    // A right click makes the item under the cursor current, or no item over empty space, and
    // opens the fields menu at that point. The base handler is skipped for right clicks.
    setCurrentItem(itemAt(Event->position().toPoint()));
    Guarded([&] { FForm->PopupFieldsMenu(Event->globalPosition().toPoint()); });
}

// The window

TMainForm::TMainForm(TYCustomDBStructure *AModel, QWidget *AParent)
    : QDialog(AParent), FModel(AModel) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(SWizardCaption());
    resize(568, 438);
    setMinimumSize(550, 430);

    // The page stack takes all spare height above a separator line and the bottom row of buttons.
    auto *Layout = new QVBoxLayout(this);
    pcPages = new QStackedWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    Layout->addWidget(pcPages, 1);
    auto *Bevel = new QFrame(this);
    Bevel->setFrameShape(QFrame::HLine);
    Bevel->setFrameShadow(QFrame::Sunken);
    Layout->addWidget(Bevel);
    auto *Bottom = new QHBoxLayout;
    Bottom->addStretch(1);
    const auto AddButton = [&](const char *Name, const QString &Caption,
                               void (TMainForm::*Action)()) {
        auto *Button = new QPushButton(Caption, this);
        Button->setObjectName(QLatin1String(Name));
        // No push button is auto-default, so Enter goes only to Next. EnableNavigation makes Next
        // the default on every page except the fields page.
        Button->setAutoDefault(false);
        connect(Button, &QPushButton::clicked, this,
                [this, Action] { Guarded([&] { (this->*Action)(); }); });
        Bottom->addWidget(Button);
        return Button;
    };
    btnCancel = AddButton("btnCancel", QStringLiteral("&Cancel"), &TMainForm::btnCancelClick);
    btnBack = AddButton("btnBack", QStringLiteral("< &Back"), &TMainForm::btnBackClick);
    btnNext = AddButton("btnNext", SNextCaption(), &TMainForm::btnNextClick);
    btnNext->setDefault(true);
    Layout->addLayout(Bottom);

    QLabel *Title = nullptr;
    QLabel *Text = nullptr;
    // NewPicturePage returns the page without adding it and hands back its two labels, which are
    // named and filled here. Pages from NewPage add themselves to the stack.
    pcPages->addWidget(NewPicturePage(QStringLiteral(":/wizard/welcome.jpg"), Title, Text));
    Title->setObjectName(QStringLiteral("lblMainPage1"));
    Title->setText(SMainPage1());
    Text->setObjectName(QStringLiteral("lblPage1"));
    Text->setText(SPage1());
    // The creation order fixes each page's stack index, which ShowPage and the navigation compare
    // with the pg constants.
    CreateTablesPage();
    CreateLinkModePage();
    CreateSearchPage();
    CreateLinksPage();
    CreateFieldsPage();
    pcPages->addWidget(NewPicturePage(QStringLiteral(":/wizard/finish.jpg"), Title, Text));
    Title->setObjectName(QStringLiteral("lblMainPage5"));
    Title->setText(SMainPage5());
    Text->setObjectName(QStringLiteral("lblPage5"));
    Text->setText(SPage5());
    for (int i = 0; i < pgCount; ++i)
        pcPages->widget(i)->setObjectName(QLatin1String(PageNames[i]));

    // Back stays off on the welcome page until EnableNavigation runs after the first move.
    btnBack->setEnabled(false);
    pcPages->setCurrentIndex(pgWelcome);
}

TMainForm::~TMainForm() {
    // The surface lets go of the model before the window's children go.
    ysdRelationsPanel->SetDBStruct(nullptr);
}

// Adds to the stack a page whose vertical layout holds a white header (bold title, wrapped text
// and an icon) and then a separator line. The Create methods cast Page->layout() back to
// QVBoxLayout and append their controls below these.
QWidget *TMainForm::NewPage(const QString &Title, const QString &Text, const QString &Picture) {
    auto *Page = new QWidget(pcPages);
    auto *Layout = new QVBoxLayout(Page);
    Layout->setContentsMargins(0, 0, 0, 0);
    auto *Header = new QFrame(Page);
    Header->setMinimumHeight(54);
    Header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Header->setAutoFillBackground(true);
    QPalette White = Header->palette();
    White.setColor(QPalette::Window, Qt::white);
    Header->setPalette(White);
    auto *HeaderLayout = new QHBoxLayout(Header);
    auto *Texts = new QVBoxLayout;
    auto *TitleLabel = new QLabel(Title, Header);
    TitleLabel->setTextFormat(Qt::PlainText);
    QFont Bold = TitleLabel->font();
    Bold.setBold(true);
    TitleLabel->setFont(Bold);
    Texts->addWidget(TitleLabel);
    auto *TextLabel = new QLabel(Text, Header);
    TextLabel->setTextFormat(Qt::PlainText);
    TextLabel->setWordWrap(true);
    Texts->addWidget(TextLabel);
    HeaderLayout->addLayout(Texts, 1);
    auto *Icon = new QLabel(Header);
    Icon->setObjectName(QStringLiteral("imgHeader"));
    Icon->setFixedSize(46, 45);
    // Picture picks the icon resource. For example, "tables" loads :/wizard/header-tables.xpm.
    Icon->setPixmap(QPixmap(QStringLiteral(":/wizard/header-%1.xpm").arg(Picture)));
    Icon->setAlignment(Qt::AlignCenter);
    HeaderLayout->addWidget(Icon);
    Layout->addWidget(Header);
    auto *Line = new QFrame(Page);
    Line->setFrameShape(QFrame::HLine);
    Line->setFrameShadow(QFrame::Sunken);
    Layout->addWidget(Line);
    pcPages->addWidget(Page);
    return Page;
}

// Lays out the picture on the left and an empty title and text on the right. Title and Text are
// set to the new labels for the caller to name and fill.
QWidget *TMainForm::NewPicturePage(const QString &Resource, QLabel *&Title, QLabel *&Text) {
    auto *Page = new QWidget(pcPages);
    auto *Layout = new QHBoxLayout(Page);
    auto *Image = new QLabel(Page);
    Image->setObjectName(QStringLiteral("imgPicture"));
    Image->setFixedSize(193, 345);
    Image->setPixmap(Picture(Resource));
    Layout->addWidget(Image, 0, Qt::AlignTop);
    auto *Texts = new QVBoxLayout;
    Title = NewLabel(Page, "", QString());
    QFont Font(QStringLiteral("Verdana"), 12);
    Font.setBold(true);
    Title->setFont(Font);
    Texts->addWidget(Title);
    Text = NewLabel(Page, "", QString());
    Texts->addWidget(Text);
    Texts->addStretch(1);
    Layout->addLayout(Texts, 1);
    return Page;
}

// Like the bottom buttons, each tool button runs its action through Guarded when clicked.
QToolButton *TMainForm::NewButton(QWidget *Parent, const char *Name, const QString &Caption,
                                  void (TMainForm::*Action)()) {
    auto *Button = new QToolButton(Parent);
    Button->setObjectName(QLatin1String(Name));
    Button->setText(Caption);
    Button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(Button, &QToolButton::clicked, this,
            [this, Action] { Guarded([&] { (this->*Action)(); }); });
    return Button;
}

void TMainForm::CreateTablesPage() {
    QWidget *Page = NewPage(SMainPage2(), SPage2(), QStringLiteral("tables"));
    auto *Layout = static_cast<QVBoxLayout *>(Page->layout());
    pnlDatabase = new QWidget(Page);
    pnlDatabase->setObjectName(QStringLiteral("pnlDatabase"));
    auto *Row = new QHBoxLayout(pnlDatabase);
    Row->setContentsMargins(0, 0, 0, 0);
    Row->addWidget(new QLabel(QStringLiteral("Database:"), pnlDatabase));
    cbDatabase = new QComboBox(pnlDatabase);
    cbDatabase->setObjectName(QStringLiteral("cbDatabase"));
    cbDatabase->setMaxVisibleItems(20);
    Row->addWidget(cbDatabase, 1);
    Layout->addWidget(pnlDatabase);
    clbSelectedTables = new QListWidget(Page);
    clbSelectedTables->setObjectName(QStringLiteral("clbSelectedTables"));
    // Top-to-bottom flow with wrapping lays the table names out in columns that reflow when the
    // window is resized.
    clbSelectedTables->setFlow(QListView::TopToBottom);
    clbSelectedTables->setWrapping(true);
    clbSelectedTables->setResizeMode(QListView::Adjust);
    Layout->addWidget(clbSelectedTables, 1);
    auto *Buttons = new QHBoxLayout;
    Buttons->addWidget(NewButton(Page, "sbSelectAll", QStringLiteral("&Select All"),
                                 &TMainForm::btnSelectAllClick));
    Buttons->addWidget(
        NewButton(Page, "sbClearAll", QStringLiteral("Cl&ear All"), &TMainForm::btnClearAllClick));
    Buttons->addStretch(1);
    Layout->addLayout(Buttons);

    // Picking another database rebuilds the list through DBChanged. Checking or unchecking an item
    // adds or removes its table through clbSelectedTablesClickCheck.
    connect(cbDatabase, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([&] { DBChanged(); }); });
    connect(clbSelectedTables, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *Item) { Guarded([&] { clbSelectedTablesClickCheck(Item); }); });
}

void TMainForm::CreateLinkModePage() {
    QWidget *Page = NewPage(SMainPage2_1(), SPage2_1(), QStringLiteral("linkmode"));
    auto *Layout = static_cast<QVBoxLayout *>(Page->layout());
    Layout->addWidget(NewLabel(Page, "lblPage2_1_text", SPage2_1_text()));
    rbAuto = new QRadioButton(SAutoMode(), Page);
    rbAuto->setObjectName(QStringLiteral("rbAuto"));
    // Automatic mode is checked from the start, so Next on this page runs the search unless the
    // user picks manual mode.
    rbAuto->setChecked(true);
    Layout->addWidget(rbAuto);
    rbCustom = new QRadioButton(SCustomMode(), Page);
    rbCustom->setObjectName(QStringLiteral("rbCustom"));
    Layout->addWidget(rbCustom);
    Layout->addStretch(1);
}

void TMainForm::CreateSearchPage() {
    QWidget *Page = NewPage(SMainPage2_2(), SPage2_2(), QStringLiteral("search"));
    auto *Layout = static_cast<QVBoxLayout *>(Page->layout());
    Layout->addStretch(1);
    Layout->addWidget(NewLabel(Page, "lblPage2_2_ProgressCaption", SProgressCaption()));
    lblProgress = NewLabel(Page, "lblProgress", QString());
    Layout->addWidget(lblProgress);
    ProgressBar1 = new QProgressBar(Page);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Layout->addWidget(ProgressBar1);
    btStop = new QPushButton(QStringLiteral("Stop"), Page);
    btStop->setObjectName(QStringLiteral("btStop"));
    btStop->setAutoDefault(false);
    connect(btStop, &QPushButton::clicked, this, [this] { btStopClick(); });
    Layout->addWidget(btStop, 0, Qt::AlignRight);
    Layout->addStretch(1);
}

void TMainForm::CreateLinksPage() {
    QWidget *Page = NewPage(SMainPage3(), SPage3(), QStringLiteral("links"));
    auto *Layout = static_cast<QVBoxLayout *>(Page->layout());
    ysdRelationsPanel = new TYStructDesignPanel(Page);
    ysdRelationsPanel->setObjectName(QStringLiteral("ysdRelationsPanel"));
    // Hint texts are handed to the panel as Name=Text strings.
    ysdRelationsPanel->SetActionHints(
        {QStringLiteral("SelectTableHint=Click inside table to select it"),
         QStringLiteral("SelectLinkHint=Click on link line to select it"),
         QStringLiteral(
             "IdleHint=To add/delete links - make right click and select necessary operation"),
         QStringLiteral("AddLinkStage1Hint=Select a field in the first linking table"),
         QStringLiteral("AddLinkStage2Hint=Select a field in the second linking table")});
    ysdRelationsPanel->SetShowFullScreenButton(true);
    ysdRelationsPanel->SetShowActionHints(true);
    Layout->addWidget(ysdRelationsPanel, 1);
    auto *Buttons = new QHBoxLayout;
    sbAddLink =
        NewButton(Page, "sbAddLink", QStringLiteral("&Add Link"), &TMainForm::sbAddLinkClick);
    // Add Link is a toggle whose checked state follows the panel's add-link stage, not the click.
    sbAddLink->setCheckable(true);
    sbEditLink =
        NewButton(Page, "sbEditLink", QStringLiteral("&Edit Link"), &TMainForm::sbEditLinkClick);
    sbDelLink =
        NewButton(Page, "sbDelLink", QStringLiteral("&Delete Link"), &TMainForm::sbDelLinkClick);
    sbDelLink->setEnabled(false);
    Buttons->addWidget(sbAddLink);
    Buttons->addWidget(sbEditLink);
    Buttons->addWidget(sbDelLink);
    Buttons->addStretch(1);
    Layout->addLayout(Buttons);

    pmTables = new QMenu(this);
    pmTables->setObjectName(QStringLiteral("pmTables"));
    const auto AddItem = [this](const QString &Caption, QKeySequence Key,
                                void (TMainForm::*Action)()) {
        QAction *Item = pmTables->addAction(Caption);
        Item->setShortcut(Key);
        // The items are also added to the panel with a widget-with-children context. Their
        // shortcuts therefore work whenever the panel or a child has focus, without the menu being
        // open.
        Item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        ysdRelationsPanel->addAction(Item);
        connect(Item, &QAction::triggered, this,
                [this, Action] { Guarded([&] { (this->*Action)(); }); });
        return Item;
    };
    miAddLink = AddItem(QStringLiteral("Add new link"), QKeySequence(Qt::CTRL | Qt::Key_L),
                        &TMainForm::sbAddLinkClick);
    miEditLink = AddItem(QStringLiteral("Edit active link"), QKeySequence(Qt::CTRL | Qt::Key_E),
                         &TMainForm::sbEditLinkClick);
    miDelLink = AddItem(QStringLiteral("Delete active link"), QKeySequence(Qt::CTRL | Qt::Key_D),
                        &TMainForm::sbDelLinkClick);
    ysdRelationsPanel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ysdRelationsPanel, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { pmTables->popup(ysdRelationsPanel->mapToGlobal(Pos)); });

    // The panel's callbacks keep the Add Link toggle and the edit and delete controls in step when
    // a link is selected, or when an add starts or ends on the panel itself. The blockers keep
    // setChecked from emitting its signals.
    ysdRelationsPanel->SetOnSelectLink([this](TObject *) { EnableTablesControls(); });
    ysdRelationsPanel->SetOnAddLinkStart([this](TObject *) {
        QSignalBlocker Block(sbAddLink);
        sbAddLink->setChecked(true);
        EnableTablesControls();
    });
    ysdRelationsPanel->SetOnAddLinkFinish([this](TObject *, TLinkRep *) {
        QSignalBlocker Block(sbAddLink);
        sbAddLink->setChecked(false);
        sbEditLink->setEnabled(true);
        EnableTablesControls();
    });
}

void TMainForm::CreateFieldsPage() {
    QWidget *Page = NewPage(SMainPage4(), SPage4(), QStringLiteral("fields"));
    auto *Layout = static_cast<QVBoxLayout *>(Page->layout());
    // The tree gets the form so that its drop, key and right-click overrides can call back into
    // it.
    tvFields = new TWizardFieldsTree(Page, this);
    tvFields->setObjectName(QStringLiteral("tvFields"));
    tvFields->setHeaderHidden(true);
    // InternalMove limits drags to this tree. The move itself is done by tvFieldsDragDrop, not by
    // the view.
    tvFields->setDragDropMode(QAbstractItemView::InternalMove);
    // Editing starts only from the edit key or from tvFieldsKeyDown, never from clicks.
    tvFields->setEditTriggers(QAbstractItemView::EditKeyPressed);
    Layout->addWidget(tvFields, 1);
    auto *Buttons = new QHBoxLayout;
    sbAddDataField = NewButton(Page, "sbAddDataField", QStringLiteral("&Add Field"),
                               &TMainForm::sbAddDataFieldClick);
    sbAddVirtualField = NewButton(Page, "sbAddVirtualField", QStringLiteral("Add &Virtual Field"),
                                  &TMainForm::sbAddVirtualFieldClick);
    sbDeleteField = NewButton(Page, "sbDeleteField", QStringLiteral("&Delete Field"),
                              &TMainForm::sbDeleteFieldClick);
    sbAddGroup =
        NewButton(Page, "sbAddGroup", QStringLiteral("Add &Group"), &TMainForm::sbAddGroupClick);
    sbDeleteGroup = NewButton(Page, "sbDeleteGroup", QStringLiteral("D&elete Group"),
                              &TMainForm::sbDeleteGroupClick);
    for (QToolButton *Button :
         {sbAddDataField, sbAddVirtualField, sbDeleteField, sbAddGroup, sbDeleteGroup})
        Buttons->addWidget(Button);
    Buttons->addStretch(1);
    Layout->addLayout(Buttons);

    // The menu shows the tree's keys; the tree's key handler alone acts on them, so a key
    // never runs twice.
    pmFields = new QMenu(this);
    pmFields->setObjectName(QStringLiteral("pmFields"));
    const auto AddItem = [this](const QString &Caption, QKeySequence Key,
                                void (TMainForm::*Action)()) {
        QAction *Item = pmFields->addAction(Caption);
        Item->setShortcut(Key);
        Item->setShortcutContext(Qt::WidgetShortcut);
        connect(Item, &QAction::triggered, this,
                [this, Action] { Guarded([&] { (this->*Action)(); }); });
        return Item;
    };
    miAddDataField = AddItem(QStringLiteral("&Add Field"), QKeySequence(Qt::Key_Insert),
                             &TMainForm::sbAddDataFieldClick);
    miAddVirtualField =
        AddItem(QStringLiteral("Add &Virtual Field"), QKeySequence(Qt::ALT | Qt::Key_Insert),
                &TMainForm::sbAddVirtualFieldClick);
    miDeleteField =
        AddItem(QStringLiteral("&Delete Field"), QKeySequence(), &TMainForm::sbDeleteFieldClick);
    pmFields->addSeparator();
    miAddGroup = AddItem(QStringLiteral("Add &Group"), QKeySequence(Qt::CTRL | Qt::Key_G),
                         &TMainForm::sbAddGroupClick);
    miDeleteGroup =
        AddItem(QStringLiteral("De&lete Group"), QKeySequence(), &TMainForm::sbDeleteGroupClick);
    miOrderGroupFields = AddItem(QStringLiteral("Order fields in group"), QKeySequence(),
                                 &TMainForm::miOrderGroupFieldsClick);

    // A new current node updates FCurField and FCurGroup and the button and menu states.
    // SelectNode does the same by hand when it changes the current node with signals blocked.
    connect(tvFields, &QTreeWidget::currentItemChanged, this, [this] {
        Guarded([&] {
            ShowField();
            EnableFieldPopupItems();
        });
    });
    connect(tvFields, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *Node) {
        Guarded([&] {
            // An edited text is written back only when the node is the current field or the
            // current group: it becomes the field's display name or the group's name. The root
            // group is never renamed from here.
            if (FieldTreeField(Node) && FieldTreeField(Node) == FCurField)
                FCurField->SetDisplayName(Node->text(0));
            else if (FieldTreeGroup(Node) && FieldTreeGroup(Node) == FCurGroup &&
                     FCurGroup != FModel->RootGroup())
                FCurGroup->SetGroupName(Node->text(0));
        });
    });
}

// Navigation

int TMainForm::CurrentPage() const {
    return pcPages->currentIndex();
}

// Every handler that needs the database goes through this. A model without database info raises
// the model's own error instead of a null access.
TYDBInfo &TMainForm::WizardDBInfo() const {
    if (!FModel->DatabaseInfo())
        throw EYDBStructError(dbseDbInfoNotSpecified, SDBSEDbInfoNotSpecified());
    return *FModel->DatabaseInfo();
}

// Unlike WizardDBInfo, this treats missing database info as simply not connected.
bool TMainForm::Connected() const {
    return FModel->DatabaseInfo() && FModel->DatabaseInfo()->Connected();
}

// Only a show that comes from the program, not one from the window system such as a restore,
// centers the window on its screen and puts focus on Next.
void TMainForm::showEvent(QShowEvent *Event) {
    QDialog::showEvent(Event);
    if (Event->spontaneous())
        return;
    if (const QScreen *Screen = screen())
        move(Screen->availableGeometry().center() - rect().center());
    btnNext->setFocus();
}

// Switches the stack first and then refreshes the page from the model. The welcome, link-mode and
// finish pages need no refresh.
void TMainForm::ShowPage(int Page) {
    pcPages->setCurrentIndex(Page);
    switch (Page) {
    case pgTables:
        tbsTab2Show();
        break;
    case pgSearch:
        tbsTab4Show();
        break;
    case pgLinks:
        tbsTab5Show();
        break;
    case pgFields:
        tbsTab6Show();
        break;
    default:
        break;
    }
}

void TMainForm::EnableNavigation() {
    const int Page = CurrentPage();
    btnBack->setEnabled(Page > pgWelcome);
    // On the tables page Next stays off while no item is checked, so the wizard can't go on
    // without a table.
    btnNext->setEnabled(Page != pgTables || AnyTableChecked());
    // Enter stays inside the fields tree.
    btnNext->setDefault(Page != pgFields);
}

void TMainForm::btnNextClick() {
    if (FFinishArmed) {
        accept();
        return;
    }
    const int Page = CurrentPage();
    // Reaching the last page arms Finish: the caption changes, and the next click accepts the
    // dialog instead of moving. For example, from the fields page the next page is the last, so
    // Next shows the finish page and becomes Finish.
    if (Page + 1 >= pgCount - 1) {
        btnNext->setText(SFinishCaption());
        FFinishArmed = true;
    }
    // In automatic mode both buttons are disabled and the search runs synchronously inside
    // ShowPage(pgSearch). If Cancel or closing the window set FClosing meanwhile, nothing more is
    // shown. Otherwise the links page follows at once, and EnableNavigation turns the buttons back
    // on.
    if (Page == pgLinkMode && rbAuto->isChecked()) {
        btnNext->setEnabled(false);
        btnBack->setEnabled(false);
        ShowPage(pgSearch);
        if (FClosing)
            return;
        ShowPage(pgLinks);
    } else if (Page == pgLinkMode) {
        // Manual mode skips the search page.
        ShowPage(pgLinks);
    } else {
        ShowPage(std::min(Page + 1, pgCount - 1));
    }
    EnableNavigation();
}

void TMainForm::btnBackClick() {
    const int Page = CurrentPage();
    FFinishArmed = false;
    btnNext->setText(SNextCaption());
    // Back from the links page skips the search page, the way Next reached it. Back also disarms
    // Finish and restores the Next caption.
    ShowPage(Page == pgLinks ? pgLinkMode : std::max(Page - 1, 0));
    EnableNavigation();
}

void TMainForm::btnCancelClick() {
    reject();
}

// Sets FStopped, so a running search's callback returns false, and FClosing, so btnNextClick stops
// after the search.
void TMainForm::reject() {
    FStopped = true;
    FClosing = true;
    QDialog::reject();
}

// Closing the window sets the same two flags as Cancel.
void TMainForm::closeEvent(QCloseEvent *Event) {
    FStopped = true;
    FClosing = true;
    QDialog::closeEvent(Event);
}

// Tables page

QString TMainForm::CurrentDatabase() const {
    // An empty combo, or one at index -1 because no name matched, falls back to the model's
    // default database.
    const QString Text = cbDatabase->currentText();
    return Text.isEmpty() ? FModel->DMOptions()->DefaultDatabase() : Text;
}

// The combo is refilled with signals blocked, so DBChanged runs only once, after the current name
// is picked. The match ignores ASCII case and leaves index -1 when no name matches.
void TMainForm::tbsTab2Show() {
    QStringList Names;
    WizardDBInfo().GetDatabaseNames(Names);
    {
        QSignalBlocker Block(cbDatabase);
        cbDatabase->clear();
        cbDatabase->addItems(Names);
        const QString Current = WizardDBInfo().CurrentDBName();
        int Index = -1;
        for (int i = 0; i < Names.size() && Index < 0; ++i)
            if (SameTextAscii(Names[i], Current))
                Index = i;
        cbDatabase->setCurrentIndex(Index);
    }
    // The database row is shown only when the info lists at least one database.
    pnlDatabase->setVisible(!Names.isEmpty());
    DBChanged();
}

// Rebuilds the table list for the chosen database. ListedTables is expected to give, for each
// entry in Names and at the same index, the model table standing for it or null. The last argument
// tells it whether at most one database is listed. Signals stay blocked, so the check states set
// here don't add or remove tables.
void TMainForm::DBChanged() {
    const QString Database = CurrentDatabase();
    // The database info is switched only when there is a name to switch to.
    if (!Database.isEmpty())
        SwitchDatabase(WizardDBInfo(), Database);
    QStringList Names;
    WizardDBInfo().GetTableNames(Names);
    const std::vector<TDSTable *> Tables =
        ListedTables(*FModel, Database, Names, cbDatabase->count() <= 1);
    QSignalBlocker Block(clbSelectedTables);
    clbSelectedTables->clear();
    for (int i = 0; i < Names.size(); ++i) {
        auto *Item = new QListWidgetItem(Names[i], clbSelectedTables);
        Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
        Item->setCheckState(Tables[i] ? Qt::Checked : Qt::Unchecked);
        // Each item keeps its model table, or null, in its UserRole data.
        SetItemTable(i, Tables[i]);
    }
    EnableNavigation();
}

// The table pointer is stored as an integer in UserRole. Null means the name has no table in the
// model yet.
TDSTable *TMainForm::ItemTable(int Index) const {
    return reinterpret_cast<TDSTable *>(
        clbSelectedTables->item(Index)->data(Qt::UserRole).value<quintptr>());
}

void TMainForm::SetItemTable(int Index, TDSTable *Table) {
    clbSelectedTables->item(Index)->setData(Qt::UserRole,
                                            QVariant::fromValue(reinterpret_cast<quintptr>(Table)));
}

bool TMainForm::AnyTableChecked() const {
    for (int i = 0; i < clbSelectedTables->count(); ++i)
        if (clbSelectedTables->item(i)->checkState() == Qt::Checked)
            return true;
    return false;
}

void TMainForm::clbSelectedTablesClickCheck(QListWidgetItem *Item) {
    const int Index = clbSelectedTables->row(Item);
    if (Item->checkState() == Qt::Checked)
        SelectTable(Index);
    else
        UnselectTable(Index);
}

// A model table is added only for an item that has none, so a repeated check can't add a
// duplicate. The item's data is set with signals blocked because setData emits itemChanged, which
// would re-enter clbSelectedTablesClickCheck.
void TMainForm::SelectTable(int Index) {
    if (!ItemTable(Index)) {
        const QString Name = clbSelectedTables->item(Index)->text();
        TDSTable *Table = FModel->Tables()->Items(FModel->AddTable(Name, Name));
        Table->SetDatabaseName(CurrentDatabase());
        MakeTableAliasUnique(*Table);
        QSignalBlocker Block(clbSelectedTables);
        SetItemTable(Index, Table);
    }
    // Next here follows the model's table count, not the items' check states.
    btnNext->setEnabled(FModel->TableCount() > 0);
}

void TMainForm::UnselectTable(int Index) {
    // Only this page adds or removes tables while it is shown, so the item's table is current.
    if (TDSTable *Table = ItemTable(Index)) {
        // The table is erased only if the model still holds it, and the item's data is cleared
        // with signals blocked for the same reason as in SelectTable.
        const int ModelIndex = FModel->Tables()->IndexOf(Table);
        if (ModelIndex >= 0)
            FModel->Tables()->Erase(ModelIndex);
        QSignalBlocker Block(clbSelectedTables);
        SetItemTable(Index, nullptr);
    }
    btnNext->setEnabled(FModel->TableCount() > 0);
}

// Each check is set with signals blocked and SelectTable is called directly, so every item is
// handled exactly once. Items that already have a table keep it.
void TMainForm::btnSelectAllClick() {
    for (int i = 0; i < clbSelectedTables->count(); ++i) {
        {
            QSignalBlocker Block(clbSelectedTables);
            clbSelectedTables->item(i)->setCheckState(Qt::Checked);
        }
        SelectTable(i);
    }
}

// Unchecks every item and removes its table in the same way.
void TMainForm::btnClearAllClick() {
    for (int i = 0; i < clbSelectedTables->count(); ++i) {
        {
            QSignalBlocker Block(clbSelectedTables);
            clbSelectedTables->item(i)->setCheckState(Qt::Unchecked);
        }
        UnselectTable(i);
    }
}

// Search page

void TMainForm::tbsTab4Show() {
    // The search runs only in automatic mode. FStopped is reset so that an earlier stop doesn't
    // end this search at once.
    if (!rbAuto->isChecked())
        return;
    FStopped = false;
    ProgressBar1->setValue(0);
    // FindLinks reports a percentage and the table pair being compared. Processing events here
    // keeps the window responsive and lets Stop, Cancel or closing set FStopped, which ends the
    // search at the next callback.
    FindLinks(*FModel, WizardDBInfo(), [this](int Percent, const QString &Pair) {
        // The bar ignores values out of its range; the count ends above 100 for four tables.
        ProgressBar1->setValue(std::min(Percent, 100));
        lblProgress->setText(Pair);
        lblProgress->repaint();
        QCoreApplication::processEvents();
        return !FStopped;
    });
}

// Links page

void TMainForm::ShowModelOnSurface() {
    // Deactivating before rebinding lets the panel redraw the model with whatever tables and links
    // the earlier pages left.
    ysdRelationsPanel->Deactivate();
    ysdRelationsPanel->SetDBStruct(FModel);
    ysdRelationsPanel->Activate();
}

void TMainForm::tbsTab5Show() {
    ShowModelOnSurface();
    EnableTablesControls();
}

void TMainForm::EnableTablesControls() {
    // Adding a link needs a connection and at least two tables. Editing and deleting need an
    // active link on the panel.
    const bool CanAdd = Connected() && FModel->TableCount() >= 2;
    const bool HasLink = ysdRelationsPanel->ActiveLink() != nullptr;
    sbAddLink->setEnabled(CanAdd);
    miAddLink->setEnabled(CanAdd);
    sbEditLink->setEnabled(HasLink);
    sbDelLink->setEnabled(HasLink);
    miEditLink->setEnabled(HasLink);
    miDelLink->setEnabled(HasLink);
}

// Cancels an add in progress, or starts one. The toggle is then set from the panel's stage rather
// than from the click, so it shows the panel's real state.
void TMainForm::sbAddLinkClick() {
    if (ysdRelationsPanel->AddLinkStage() != alsIdle)
        ysdRelationsPanel->CancelAddLink();
    else
        ysdRelationsPanel->StartAddLink();
    QSignalBlocker Block(sbAddLink);
    sbAddLink->setChecked(ysdRelationsPanel->AddLinkStage() != alsIdle);
    EnableTablesControls();
}

void TMainForm::sbEditLinkClick() {
    ysdRelationsPanel->EditActiveLink();
    EnableTablesControls();
}

void TMainForm::sbDelLinkClick() {
    // Asks with both tables' names before deleting. With no active link nothing is asked and
    // nothing is deleted.
    const TLinkRep *Line = ysdRelationsPanel->ActiveLink();
    if (Line && AskWizard(QStringLiteral("Delete Link between tables \"%1\" and \"%2\"?")
                              .arg(Line->DSLink()->Table1()->TableName(),
                                   Line->DSLink()->Table2()->TableName())))
        ysdRelationsPanel->DeleteActiveLink();
    EnableTablesControls();
}

// Fields page

void TMainForm::tbsTab6Show() {
    // Binds the model to the panel, whose ActiveTable presets the table in sbAddDataFieldClick. A
    // model with no fields and no groups first gets one group per table. The tree is rebuilt with
    // new nodes, so FCurField and FCurGroup are cleared. Signals stay blocked during the rebuild,
    // and the state is refreshed once afterwards.
    ShowModelOnSurface();
    if (FModel->Fields()->Count() == 0 && FModel->FieldGroups()->Count() == 0)
        GroupFieldsByTable();
    FCurField = nullptr;
    FCurGroup = nullptr;
    {
        QSignalBlocker Block(tvFields);
        FieldsToTreeView(*FModel, tvFields, false, false);
        MakeNodesEditable(tvFields);
    }
    ShowField();
    EnableFieldPopupItems();
}

void TMainForm::GroupFieldsByTable() {
    TYDBInfo &Info = WizardDBInfo();
    // Tables, not names: same-named tables of two databases each get their group.
    for (int i = 0; i < FModel->TableCount(); ++i) {
        TDSTable *Table = FModel->Tables()->Items(i);
        auto *Group = new TDSFieldGroup(FModel);
        Group->SetGroupName(Table->TableName());
        FModel->FieldGroups()->Add(Group);
        // The database info is switched to the table's own database before its field names are
        // asked for. Each table, even one sharing a name with another, gets its own group.
        UseTableDatabase(Info, *Table);
        QStringList Names;
        Info.GetFieldNamesByTable(Table->TableName(), Names);
        for (const QString &Name : std::as_const(Names)) {
            // Each column becomes a data field whose name and display name are the column name,
            // with its applicable operators added. For example, a table of three columns gives a
            // group of three fields.
            TDSField *Field = FModel->Fields()->Items(FModel->AddField(yfkData, Name, Name, Table));
            Field->AddAppliedOperators();
            Group->Add(Field);
        }
    }
}

// Adding data fields needs a connection. Deleting needs a current field node or group node.
void TMainForm::EnableFieldsControls() {
    QTreeWidgetItem *Node = tvFields->currentItem();
    sbAddDataField->setEnabled(Connected());
    sbDeleteField->setEnabled(FieldTreeField(Node) != nullptr);
    sbDeleteGroup->setEnabled(FieldTreeGroup(Node) != nullptr);
}

void TMainForm::EnableFieldPopupItems() {
    QTreeWidgetItem *Node = tvFields->currentItem();
    const bool FieldNode = FieldTreeField(Node) != nullptr;
    const bool GroupNode = FieldTreeGroup(Node) != nullptr;
    miDeleteField->setEnabled(FieldNode);
    miDeleteGroup->setEnabled(GroupNode);
    miOrderGroupFields->setEnabled(GroupNode);
    const QKeySequence CtrlDel(Qt::CTRL | Qt::Key_Delete);
    miDeleteField->setShortcut(FieldNode ? CtrlDel : QKeySequence());
    // Ctrl+Del is shown on Delete Field when a field node is current, and on Delete Group
    // otherwise, including when no node is current.
    miDeleteGroup->setShortcut(FieldNode ? QKeySequence() : CtrlDel);
}

// A field node also makes its group current. Any other node gives no field and whatever group
// FieldTreeGroup returns for it.
void TMainForm::ShowField() {
    QTreeWidgetItem *Node = tvFields->currentItem();
    if (TDSField *Field = FieldTreeField(Node)) {
        FCurField = Field;
        FCurGroup = Field->Group();
    } else {
        FCurField = nullptr;
        FCurGroup = FieldTreeGroup(Node);
    }
    EnableFieldsControls();
}

// Sets the current node with signals blocked, then does what the currentItemChanged handler would,
// so the state updates exactly once. A null node leaves no current item.
void TMainForm::SelectNode(QTreeWidgetItem *Node) {
    {
        QSignalBlocker Block(tvFields);
        tvFields->clearSelection();
        tvFields->setCurrentItem(Node);
    }
    ShowField();
    EnableFieldPopupItems();
}

void TMainForm::AddFieldNode(TDSField *Field) {
    // With nothing selected the field is in the root group, so its node is at the top level.
    SelectNode(zv::AddFieldNode(tvFields, Field));
}

// With no current group, new fields and virtual fields go to the root group.
TDSFieldGroup *TMainForm::TargetGroup() const {
    return FCurGroup ? FCurGroup : FModel->RootGroup();
}

// TableName starts as the compound name of the table active on the panel, or empty.
void TMainForm::sbAddDataFieldClick() {
    QStringList Names;
    QString TableName;
    if (TTableRep *Box = ysdRelationsPanel->ActiveTable())
        TableName = Box->DSTable()->CompoundName();
    // The dialog, or FAddFieldsRunner when set, fills Names and may change TableName. The fields
    // are added to the target group for the table found by that compound name. Each new node is
    // selected in turn, so the last one ends up current.
    const TListPanelOptions Options{lpoMultiSelect};
    const bool Chosen = FAddFieldsRunner
                            ? FAddFieldsRunner(FModel, Names, TableName, Options)
                            : AddFieldsDlg(FModel, Names, TableName, Options,
                                           QStringLiteral("Fields list"), QStringLiteral("Tables"));
    if (!Chosen)
        return;
    TDSTable *Table = FModel->TableByName(tnCompoundName, TableName);
    for (TDSField *Field : AddDataFieldsTo(*FModel, *TargetGroup(), Table, Names))
        AddFieldNode(Field);
}

void TMainForm::sbAddVirtualFieldClick() {
    AddFieldNode(AddVirtualFieldTo(*FModel, *TargetGroup()));
}

void TMainForm::sbDeleteFieldClick() {
    QTreeWidgetItem *Node = tvFields->currentItem();
    TDSField *Field = FieldTreeField(Node);
    // The field must still be in the model and the user must agree. FCurField is cleared before
    // the field goes so that no handler uses it, and DeleteNode gives the node to select next.
    if (!Field || FModel->Fields()->IndexOf(Field) < 0 ||
        !AskWizard(QStringLiteral("Delete field?")))
        return;
    FCurField = nullptr;
    FModel->DelField(FModel->Fields()->IndexOf(Field));
    SelectNode(DeleteNode(tvFields, Node));
}

void TMainForm::sbDeleteGroupClick() {
    QTreeWidgetItem *Node = tvFields->currentItem();
    TDSFieldGroup *Group = FieldTreeGroup(Node);
    if (!Group || !AskWizard(QStringLiteral("Delete group?")))
        return;
    FCurField = nullptr;
    // FCurGroup is cleared only when it is the group being deleted. DeleteGroupWithFields removes
    // the group's fields along with it.
    if (FCurGroup == Group)
        FCurGroup = nullptr;
    DeleteGroupWithFields(*FModel, Group);
    SelectNode(DeleteNode(tvFields, Node));
}

// A new group gets a fixed name that the user can then edit in the tree.
void TMainForm::sbAddGroupClick() {
    auto *Group = new TDSFieldGroup(FModel);
    Group->SetGroupName(QStringLiteral("New Group"));
    FModel->FieldGroups()->Add(Group);
    SelectNode(AddGroupNode(tvFields, Group));
}

void TMainForm::miOrderGroupFieldsClick() {
    OrderGroupNode(tvFields, tvFields->currentItem());
}

// Answers true whenever FieldTreeKeyAction maps the key to an action, so the tree's own handler is
// skipped. Add-field keys are swallowed without effect while not connected.
bool TMainForm::tvFieldsKeyDown(int Key, Qt::KeyboardModifiers Modifiers) {
    QTreeWidgetItem *Node = tvFields->currentItem();
    switch (FieldTreeKeyAction(Key, Modifiers, Node)) {
    case fkaNone:
        return false;
    case fkaEditGroup:
        // An edit already running has the keys; this starts one.
        tvFields->editItem(Node);
        break;
    case fkaAddDataField:
        if (Connected())
            sbAddDataFieldClick();
        break;
    case fkaAddVirtualField:
        if (Connected())
            sbAddVirtualFieldClick();
        break;
    case fkaDeleteField:
        sbDeleteFieldClick();
        break;
    case fkaDeleteGroup:
        sbDeleteGroupClick();
        break;
    case fkaAddGroup:
        sbAddGroupClick();
        break;
    }
    return true;
}

// DropNode changes the model and the tree with signals blocked. Only a real move selects the
// dragged node and refreshes the state.
void TMainForm::tvFieldsDragDrop(QTreeWidgetItem *Dragged, QTreeWidgetItem *Target) {
    bool Moved = false;
    {
        QSignalBlocker Block(tvFields);
        Moved = DropNode(*FModel, tvFields, Dragged, Target);
    }
    if (Moved)
        SelectNode(Dragged);
}

// The state is refreshed from the node the right click made current before the menu opens, so the
// menu's items and shortcuts match that node.
void TMainForm::PopupFieldsMenu(const QPoint &GlobalPos) {
    ShowField();
    EnableFieldPopupItems();
    pmFields->popup(GlobalPos);
}

} // namespace zv
