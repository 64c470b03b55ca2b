// The wizard window over database information answering from memory: navigation, the tables
// page, the search as the Next click runs it, the fields page.
#include "datamodel/ydbstruc_widgets.h"
#include "modeleditor/YEditLnk.h"
#include "modeleditor/editorfixture.h"
#include "modeleditor/ystdspnl.h"
#include "wizard/UMFCaptions.h"
#include "wizard/UMFMainForm.h"
#include "wizard/UMFMainForm_search.h"
#include "wizardfixture.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using namespace zv;

namespace {

// Drives the wizard window by clicking its named buttons and checking its list items, over a model
// whose database information holds three tables of db1 in memory. The fixture fills that
// information and switches the model to several databases before the form exists. The form is
// built on the first Form() call, and Press is the usual first call, so a test can still change
// Info or Model before the form reads them. The helpers read the results back as plain strings:
// the checked table names, the model tables, the saved links and the field tree. Questions and
// dialogs go to Services, which records them and answers Yes.
class WizardForm : public ::testing::Test {
protected:
    // Three tables in db1, with db1 current. Multi-database mode is set before the information is
    // handed to the model.
    WizardForm() {
        Info.AddTable("db1", "Customers", {{"Id", ftAutoInc}, {"Name", ftString}});
        Info.AddTable("db1", "Orders", {{"Id", ftInteger}, {"CustId", ftInteger}});
        Info.AddTable("db1", "Products", {{"Code", ftString}, {"Price", ftFloat}});
        Info.SetCurrentDBName("db1");
        Model.DMOptions()->SetMultiDB(true);
        Model.SetDatabaseInfo(&Info);
    }

    // The first call builds the form. TablesPageKeepsItsTables adds a model table before this
    // call, and the tables page later shows that table checked.
    TMainForm &Form() {
        if (!FForm)
            FForm = std::make_unique<TMainForm>(&Model);
        return *FForm;
    }
    // Controls are looked up by object name on each call, so the helpers stay valid after the
    // pages change.
    QListWidget *Tables() { return Control<QListWidget>(&Form(), "clbSelectedTables"); }
    QPushButton *Next() { return Control<QPushButton>(&Form(), "btnNext"); }
    QTreeWidget *Tree() { return Control<QTreeWidget>(&Form(), "tvFields"); }
    void Press(const char *Button, int Times = 1) {
        for (int i = 0; i < Times; ++i)
            Click(&Form(), Button);
    }
    // Checks the listed table as a click on its box does.
    void Check(int Row, bool On = true) {
        // Sets the state on the item directly. The form reacts to the item change, as Next
        // becoming enabled after Check(0) shows.
        Tables()->item(Row)->setCheckState(On ? Qt::Checked : Qt::Unchecked);
    }
    // Checks the first Count tables of the tables page and chooses a custom model on the next.
    void ChooseCustomModelOfTables(int Count) {
        // The first Next leaves the welcome page for the tables page, whose rows are the current
        // database's tables.
        Press("btnNext");
        for (int Row = 0; Row < Count; ++Row)
            Check(Row);
        // Goes on to the link mode page. Choosing a custom model there makes the next Next skip
        // the search.
        Press("btnNext");
        Control<QRadioButton>(&Form(), "rbCustom")->setChecked(true);
    }
    // The fields page of a custom model that holds the table Orders of the second database,
    // the first database current again.
    void ToFieldsPageWithOrdersOfDb2() {
        // Added before the form is built, so the database box lists db2 as its second entry.
        Info.AddTable("db2", "Orders", {{"Total", ftFloat}});
        Press("btnNext");
        // Selects db2, whose list shows its only table Orders at row 0, checks it, and then
        // returns to db1.
        Control<QComboBox>(&Form(), "cbDatabase")->setCurrentIndex(1);
        Check(0);
        Control<QComboBox>(&Form(), "cbDatabase")->setCurrentIndex(0);
        Press("btnNext");
        Control<QRadioButton>(&Form(), "rbCustom")->setChecked(true);
        // Two presses: link mode to links (the custom model skips the search), then links to
        // fields.
        Press("btnNext", 2);
    }
    // Only the rows of the database selected in the box are listed, so a table checked in another
    // database does not appear here.
    QStringList CheckedTables() {
        QStringList Names;
        for (int i = 0; i < Tables()->count(); ++i)
            if (Tables()->item(i)->checkState() == Qt::Checked)
                Names << Tables()->item(i)->text();
        return Names;
    }
    // Gives the model's tables in model order as database and table, for example "db1.Customers",
    // with the database name in the letter case it was stored.
    QStringList ModelTables() const {
        QStringList Names;
        for (int i = 0; i < Model.TableCount(); ++i)
            Names << Model.Tables()->Items(i)->DatabaseName() + u'.' +
                         Model.Tables()->Items(i)->TableName();
        return Names;
    }
    // One line per link, as the model saves it, for example "Customers-Orders:Id=Id".
    QStringList Links() const {
        QStringList Lines;
        Model.SaveLinksToStrings(Lines);
        return Lines;
    }
    // Each top-level node is its text, then a colon and its children's texts joined by commas. A
    // node with no children is its text alone, for example "Customers:Id,Name" or "New Group".
    QStringList TreeTexts() {
        QStringList Texts;
        for (int i = 0; i < Tree()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *Node = Tree()->topLevelItem(i);
            QStringList Children;
            for (int j = 0; j < Node->childCount(); ++j)
                Children << Node->child(j)->text(0);
            Texts << Node->text(0) + (Children.isEmpty() ? QString() : ":" + Children.join(','));
        }
        return Texts;
    }

    TAnsweringServices Services;
    TWizardMemoryInfo Info;
    TYDBStructure Model;

private:
    // Declared last, so it is destroyed before Model, Info and Services, which the form uses.
    std::unique_ptr<TMainForm> FForm;
};

} // namespace

// Walks forward and back through every page with Customers and Orders checked, then finishes.
TEST_F(WizardForm, NavigationThroughThePages) {
    EXPECT_EQ(Form().CurrentPage(), TMainForm::pgWelcome);
    Press("btnNext");
    EXPECT_EQ(Form().CurrentPage(), TMainForm::pgTables);
    EXPECT_FALSE(Next()->isEnabled()) << "nothing checked";
    Check(0);
    EXPECT_TRUE(Next()->isEnabled());
    Check(1);
    Press("btnNext");
    EXPECT_EQ(Form().CurrentPage(), TMainForm::pgLinkMode);
    // The default link mode searches on Next. Only the pair Customers and Orders shares a field
    // name, Id, so the search gives one link.
    Press("btnNext");
    EXPECT_EQ(Form().CurrentPage(), TMainForm::pgLinks) << "the search page is passed through";
    EXPECT_EQ(Links(), QStringList{"Customers-Orders:Id=Id"});
    // Back from the links page skips the search page.
    Press("btnBack");
    EXPECT_EQ(Form().CurrentPage(), TMainForm::pgLinkMode) << "Back from the links page";
    // The first press passes through the search to the links page; the second reaches the fields
    // page.
    Press("btnNext", 2);
    EXPECT_EQ(Form().CurrentPage(), TMainForm::pgFields);
    EXPECT_EQ(Next()->text(), SNextCaption());
    Press("btnNext");
    EXPECT_EQ(Form().CurrentPage(), TMainForm::pgFinish);
    EXPECT_EQ(Next()->text(), SFinishCaption());
    Press("btnBack");
    EXPECT_EQ(Form().CurrentPage(), TMainForm::pgFields);
    EXPECT_EQ(Next()->text(), SNextCaption());
    // From the fields page the first press only shows the Finish page; the second press accepts
    // the dialog.
    Press("btnNext");
    EXPECT_EQ(Form().result(), QDialog::Rejected) << "the click that shows Finish only arms it";
    Press("btnNext");
    EXPECT_EQ(Form().result(), QDialog::Accepted);
    // The search ran a second time at the double press above, and the link count stays at one.
    EXPECT_EQ(Links(), QStringList{"Customers-Orders:Id=Id"}) << "the second pass adds no link";
}

// A custom model goes from link mode straight to an empty links page without searching.
TEST_F(WizardForm, ManualModeSkipsTheSearch) {
    ChooseCustomModelOfTables(2);
    Press("btnNext");
    EXPECT_EQ(Form().CurrentPage(), TMainForm::pgLinks);
    EXPECT_EQ(Links(), QStringList());
}

// Set before the form exists. The database's link list then stands in for the name search.
TEST_F(WizardForm, TheDatabasesOwnLinksReplaceTheSearch) {
    Info.Links = {"Orders-Customers:CustId=Id"};
    Press("btnNext");
    Press("sbSelectAll");
    Press("btnNext", 2);
    // Back and Next again load the list a second time and append it, so the same link appears
    // twice.
    Press("btnBack");
    Press("btnNext");
    EXPECT_EQ(Links(), (QStringList{"Orders-Customers:fld:CustId=fld:Id",
                                    "Orders-Customers:fld:CustId=fld:Id"}))
        << "each visit loads the list again";
}

TEST_F(WizardForm, TablesPageKeepsItsTables) {
    // The database name "DB1" differs from "db1" only in letter case. The tables page still shows
    // Products checked, so the match ignores case.
    Model.Tables()->Items(Model.AddTable("Products", "Products"))->SetDatabaseName("DB1");
    Press("btnNext");
    EXPECT_EQ(CheckedTables(), QStringList{"Products"}) << "a model table of the database";
    Check(0);
    Press("btnBack");
    Press("btnNext");
    // Going back and forward keeps the checks, because they come from the model's tables.
    EXPECT_EQ(CheckedTables(), (QStringList{"Customers", "Products"}));
    Press("sbSelectAll");
    // Customers was added at its check, after the earlier Products, and Orders comes last from
    // Select All.
    EXPECT_EQ(ModelTables(), (QStringList{"DB1.Products", "db1.Customers", "db1.Orders"}));
    // Row 2 is Products. Unchecking it removes the "DB1.Products" table, matched without regard to
    // case.
    Check(2, false);
    EXPECT_EQ(ModelTables(), (QStringList{"db1.Customers", "db1.Orders"}))
        << "a table found again is removed";
    // Clear All empties the model, and with nothing checked Next is disabled again.
    Press("sbClearAll");
    EXPECT_EQ(Model.TableCount(), 0);
    EXPECT_FALSE(Next()->isEnabled());
}

TEST_F(WizardForm, TableWithoutDatabaseBelongsToTheOnlyOne) {
    // A model table with no database name is shown checked while db1 is the only database.
    Model.AddTable("Orders", "Orders");
    Press("btnNext");
    EXPECT_EQ(CheckedTables(), QStringList{"Orders"});
    // Added after the form is built. Back and Next rebuild the page, which now sees two databases
    // and matches the loose table to neither.
    Info.AddTable("db2", "Orders", {{"Id", ftInteger}});
    Press("btnBack");
    Press("btnNext");
    EXPECT_EQ(CheckedTables(), QStringList()) << "two databases: it belongs to neither";
}

TEST_F(WizardForm, SameNamedTablesOfTwoDatabases) {
    Info.AddTable("db2", "Orders", {{"Number", ftInteger}, {"CustId", ftInteger}});
    Info.AddTable("db2", "Customers", {{"CustId", ftInteger}});
    Press("btnNext");
    // Row 1 is db1's Orders; the rows are Customers, Orders, Products.
    Check(1);
    auto *Databases = Control<QComboBox>(&Form(), "cbDatabase");
    EXPECT_EQ(Databases->count(), 2);
    Databases->setCurrentIndex(1);
    // db2's list starts unchecked even though db1's Orders is checked.
    EXPECT_EQ(CheckedTables(), QStringList());
    Check(0);
    Check(1);
    EXPECT_EQ(ModelTables(), (QStringList{"db1.Orders", "db2.Customers", "db2.Orders"}));
    // Link mode, then search to links, then fields.
    Press("btnNext", 3);
    EXPECT_EQ(Form().CurrentPage(), TMainForm::pgFields);
    // One group per model table in model order, each with the fields of its own database, so the
    // two Orders groups hold different fields.
    EXPECT_EQ(TreeTexts(),
              (QStringList{"Orders:Id,CustId", "Customers:CustId", "Orders:Number,CustId"}));
}

TEST_F(WizardForm, CancelDuringTheSearchStopsItAndCloses) {
    // A fourth table gives the search more pairs than the first one.
    Info.AddTable("db1", "Items", {{"Id", ftInteger}});
    int Requests = 0;
    // The second field request comes inside the first pair, and Cancel is pressed at that moment.
    Info.OnFields = [&](const QString &) {
        if (++Requests == 2)
            Press("btnCancel");
    };
    Press("btnNext");
    Press("sbSelectAll");
    Press("btnNext", 2);
    EXPECT_EQ(Form().result(), QDialog::Rejected);
    EXPECT_EQ(Form().CurrentPage(), TMainForm::pgSearch);
    // No field request follows the cancel, so no pair after the current one is started.
    EXPECT_EQ(Requests, 2) << "the search ends after the pair it was in";
}

TEST_F(WizardForm, FieldsPageGroupsOnceAndEditsTheTree) {
    ChooseCustomModelOfTables(2);
    // Links page, then the fields page grouped by table.
    Press("btnNext", 2);
    EXPECT_EQ(TreeTexts(), (QStringList{"Customers:Id,Name", "Orders:Id,CustId"}));
    ASSERT_EQ(Model.Fields()->Count(), 4);
    EXPECT_GT(Model.Fields()->Items(0)->OperatCount(), 0) << "operators of its type";
    // Back and Next again leave the two table groups as they are, with no second grouping.
    Press("btnBack");
    Press("btnNext");
    EXPECT_EQ(Model.FieldGroups()->Count(), 2) << "no second grouping";

    // Ctrl+G runs once: the key handler alone acts on the menu's keys.
    Tree()->setCurrentItem(nullptr);
    QTest::keyClick(Tree(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(Model.FieldGroups()->Count(), 3);
    EXPECT_EQ(TreeTexts().first(), "New Group");

    Tree()->setCurrentItem(nullptr);
    // With no current node the virtual field goes to the top level, last, and into the root group.
    Press("sbAddVirtualField");
    EXPECT_EQ(TreeTexts().last(), "New Field") << "nothing selected: top level";
    EXPECT_EQ(Model.RootGroup()->Count(), 1);

    // After "New Group" was inserted at the top, node 1 is Customers and its child 0 is Id.
    Tree()->setCurrentItem(Tree()->topLevelItem(1)->child(0));
    QTest::keyClick(Tree(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Services.Questions, QStringList{SWizardCaption() + ": Delete field?"});
    EXPECT_EQ(TreeTexts()[1], "Customers:Name");
    EXPECT_EQ(Tree()->currentItem()->text(0), "Name") << "the node now at the deleted place";
    // The count stays at four: four fields, plus the virtual field, minus Id.
    EXPECT_EQ(Model.Fields()->Count(), 4);
}

TEST_F(WizardForm, AddFieldTakesTheChosenTablesDatabase) {
    ToFieldsPageWithOrdersOfDb2();
    // Replaces the chooser. It answers the field Total of the table shown as "Orders - Orders".
    Form().SetAddFieldsRunner([](TYCustomDBStructure *, QStringList &Fields, QString &TableName,
                                 const TListPanelOptions &) {
        Fields = {"Total"};
        TableName = "Orders - Orders";
        return true;
    });
    // db1 is made current again, yet Total exists only in db2's Orders. The float type therefore
    // proves the field was looked up in the table's own database.
    Info.SetCurrentDBName("db1");
    Info.Update();
    Tree()->setCurrentItem(nullptr);
    Press("sbAddDataField");
    EXPECT_EQ(Services.Errors, QStringList());
    ASSERT_EQ(Model.RootGroup()->Count(), 1);
    EXPECT_EQ(Model.RootGroup()->First()->FieldType(), ftFloat) << "the type from db2";
}

TEST_F(WizardForm, AddFieldChooserListsTheFieldsOfTheTablesDatabase) {
    ToFieldsPageWithOrdersOfDb2();
    QStringList Shown;
    Services.OnExec = [&](QDialog &Chooser) {
        auto *Tables = Control<QComboBox>(&Chooser, "cbGroups");
        Tables->setCurrentIndex(Tables->findText("Orders - Orders"));
        // Setting the index from code does not emit activated, so the signal is emitted here to
        // make the chooser fill the list for that table.
        emit Tables->activated(Tables->currentIndex());
        auto *List = Control<QListWidget>(&Chooser, "lbList");
        Shown << RowTexts(List);
        if (List->count() > 0)
            List->item(0)->setSelected(true);
        Chooser.accept();
    };
    SwitchDatabase(Info, "db1");
    Tree()->setCurrentItem(nullptr);
    Press("sbAddDataField");
    EXPECT_EQ(Services.Errors, QStringList());
    // Only db2's Orders has Total, so the list came from the table's database and not from the
    // current one.
    EXPECT_EQ(Shown, QStringList{"Total"});
    ASSERT_EQ(Model.RootGroup()->Count(), 1);
    EXPECT_EQ(Model.RootGroup()->First()->FieldType(), ftFloat);
}

// For each name, in order, gives the model table it matches in the database, or nullptr when there
// is none. The database name is matched regardless of letter case.
TEST(WizardTablesMatching, ListedTables) {
    TYDBStructure Model;
    const auto Add = [&](const QString &Database, const QString &Name) {
        TDSTable *Table = Model.Tables()->Items(Model.AddTable(Name, Name));
        Table->SetDatabaseName(Database);
        return Table;
    };
    TDSTable *Orders = Add("DB1", "orders");
    TDSTable *Other = Add("db2", "Items");
    TDSTable *Loose = Add("", "Items");
    const QStringList Names{"Orders", "Items", "Parts"};
    // With true, a table with no database name also answers, so Loose matches Items. With false
    // only Orders of "DB1" matches.
    EXPECT_EQ(ListedTables(Model, "db1", Names, true),
              (std::vector<TDSTable *>{Orders, Loose, nullptr}));
    EXPECT_EQ(ListedTables(Model, "db1", Names, false),
              (std::vector<TDSTable *>{Orders, nullptr, nullptr}));
    EXPECT_EQ(ListedTables(Model, "db2", Names, false),
              (std::vector<TDSTable *>{nullptr, Other, nullptr}));
    // Names in another letter case are other tables where the database lists both.
    TDSTable *Capital = Add("DB1", "Orders");
    // When the model holds both spellings, the exact spelling wins, so "ORDERS" finds neither of
    // them.
    EXPECT_EQ(ListedTables(Model, "db1", {"Orders", "orders"}, false),
              (std::vector<TDSTable *>{Capital, Orders}));
    EXPECT_EQ(ListedTables(Model, "db1", {"ORDERS", "orders"}, false),
              (std::vector<TDSTable *>{nullptr, Orders}));
}

TEST_F(WizardForm, AddFieldThroughTheListChooser) {
    // One table, Customers. The two presses reach the fields page.
    ChooseCustomModelOfTables(1);
    Press("btnNext", 2);
    QStringList Shown;
    Services.OnExec = [&](QDialog &Chooser) {
        Shown << Chooser.windowTitle() << Control<QLabel>(&Chooser, "lblGroups")->text()
              << Control<QComboBox>(&Chooser, "cbGroups")->currentText();
        auto *List = Control<QListWidget>(&Chooser, "lbList");
        Shown << RowTexts(List).join(',');
        List->clearSelection();
        // Row 1 is Name, so Name is added to the Customers group a second time.
        List->item(1)->setSelected(true);
        Chooser.accept();
    };
    // With the Customers group current, the new field goes into that group.
    Tree()->setCurrentItem(Tree()->topLevelItem(0));
    Press("sbAddDataField");
    EXPECT_EQ(Shown, (QStringList{"Fields list", "Tables", "Customers - Customers", "Id,Name"}));
    EXPECT_EQ(TreeTexts(), QStringList{"Customers:Id,Name,Name"});
}

TEST_F(WizardForm, DeleteLinkAsksFirst) {
    Press("btnNext");
    Check(0);
    Check(1);
    // Link mode, then the search, which finds the one link Customers to Orders.
    Press("btnNext", 2);
    auto *Surface = Control<TYStructDesignPanel>(&Form(), "ysdRelationsPanel");
    ASSERT_EQ(Surface->LinksRep().Count(), 1);
    Surface->SetActiveLink(Surface->LinksRep().Items(0));
    EXPECT_TRUE(Control<QToolButton>(&Form(), "sbDelLink")->isEnabled());
    Press("sbDelLink");
    EXPECT_EQ(Services.Questions,
              QStringList{SWizardCaption() +
                          ": Delete Link between tables \"Customers\" and \"Orders\"?"});
    EXPECT_EQ(Model.LinkCount(), 0);
    // With the link gone, nothing is active, so delete is disabled again.
    EXPECT_FALSE(Control<QToolButton>(&Form(), "sbDelLink")->isEnabled());
}

TEST_F(WizardForm, AddAndEditLinkThroughTheLinkEditor) {
    ChooseCustomModelOfTables(2);
    Press("btnNext");
    ASSERT_EQ(Form().CurrentPage(), TMainForm::pgLinks);
    // The form is shown and exposed so that the list rows have screen geometry for the mouse
    // events.
    Form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
    auto *Surface = Control<TYStructDesignPanel>(&Form(), "ysdRelationsPanel");
    ASSERT_EQ(Surface->TablesRep().Count(), 2);
    ASSERT_EQ(Surface->LinksRep().Count(), 0);
    // A press on a field's row in a box, as the user chooses it.
    const auto PressRow = [&](int Box, const QString &Field) {
        TTableRepListBox *List = Surface->TablesRep().Items(Box)->FieldsLB();
        const QPoint Row = List->visualItemRect(List->item(List->IndexOfField(Field))).center();
        SendMouse(List->viewport(), QEvent::MouseMove, Row);
        SendMouse(List->viewport(), QEvent::MouseButtonPress, Row, Qt::LeftButton, Qt::LeftButton);
        SendMouse(List->viewport(), QEvent::MouseButtonRelease, Row, Qt::NoButton, Qt::LeftButton);
    };

    Press("sbAddLink");
    EXPECT_TRUE(Control<QToolButton>(&Form(), "sbAddLink")->isChecked());
    PressRow(0, QStringLiteral("Id"));
    // Registered before the second row press, so that the link editor the press opens is answered
    // with OK.
    WhenModal<TdlgEditLink>([](TdlgEditLink *Editor) { Editor->bbOK()->click(); });
    PressRow(1, QStringLiteral("CustId"));
    ASSERT_EQ(Model.LinkCount(), 1);
    EXPECT_EQ(Model.Links(0)->Fields1(), QStringList{QStringLiteral("Id")});
    EXPECT_EQ(Model.Links(0)->Fields2(), QStringList{QStringLiteral("CustId")});
    EXPECT_FALSE(Control<QToolButton>(&Form(), "sbAddLink")->isChecked());
    EXPECT_EQ(Surface->LinksRep().Count(), 1);

    ASSERT_TRUE(Control<QToolButton>(&Form(), "sbEditLink")->isEnabled());
    // Registered before the click that opens the editor. It clears the link's pairs and sets Name
    // <> CustId.
    WhenModal<TdlgEditLink>([](TdlgEditLink *Editor) {
        Editor->pbClearClick();
        Editor->AddLink(QStringLiteral("Name"), QStringLiteral("CustId"), QStringLiteral("<>"));
        Editor->CheckEnabled();
        Editor->bbOK()->click();
    });
    Press("sbEditLink");
    EXPECT_EQ(Model.Links(0)->Fields1(), QStringList{QStringLiteral("Name")});
    EXPECT_EQ(Model.Links(0)->Operators(), QStringList{QStringLiteral("<>")});
}

TEST_F(WizardForm, HeaderPicturesAreTheWizardsOwn) {
    // One picture per header page, each its own, at the header's size.
    QList<QImage> Pictures;
    // Five pages carry a header picture. Each must be 46 by 45 pixels and differ from the others.
    for (int Page : {TMainForm::pgTables, TMainForm::pgLinkMode, TMainForm::pgSearch,
                     TMainForm::pgLinks, TMainForm::pgFields}) {
        const QLabel *Header = Control<QStackedWidget>(&Form(), "pcPages")
                                   ->widget(Page)
                                   ->findChild<QLabel *>(QStringLiteral("imgHeader"));
        ASSERT_NE(Header, nullptr) << Page;
        const QImage Picture = Header->pixmap().toImage();
        EXPECT_EQ(Picture.size(), QSize(46, 45)) << Page;
        EXPECT_FALSE(Pictures.contains(Picture)) << Page;
        Pictures << Picture;
    }
    // The sheet is 246 pixels wide, five pictures of 46 with four gaps of 4. The pictures start at
    // i*50, that is 0, 50, …, 200.
    QImage Sheet(46 * 5 + 4 * 4, 45, QImage::Format_ARGB32);
    Sheet.fill(Qt::white);
    QPainter Painter(&Sheet);
    for (int i = 0; i < Pictures.size(); ++i)
        Painter.drawImage(i * 50, 0, Pictures[i]);
    Painter.end();
    // Saved four times larger, 984 by 180.
    EXPECT_TRUE(
        Sheet.scaled(Sheet.size() * 4).save(PicturePath(QStringLiteral("wizard-headers.png"))));
}
