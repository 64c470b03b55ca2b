// The design surface with real widgets: boxes, lines, selection, the add-link interaction,
// hints, full-screen mode, and the surface following its model.
#include "modeleditor/ystdspnl.h"

#include "editorfixture.h"
#include "modeleditor/YEditLnk.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace zv;

namespace {

// A model answered from memory on a surface in a window, below a label.
struct TSurfaceHost {
    // The model gets its database info before any table is added, so each box can list its fields
    // when the panel is activated. The label goes in first so the panel sits at layout index 1,
    // which the full-screen test checks after the panel comes back.
    TSurfaceHost() {
        Model.SetDatabaseInfo(&Info);
        Host.setObjectName(QStringLiteral("Host"));
        auto *Layout = new QVBoxLayout(&Host);
        Layout->addWidget(new QLabel(QStringLiteral("above"), &Host));
        Panel = new TYStructDesignPanel(&Host);
        Panel->SetDBStruct(&Model);
        // Stretch factor 1 gives the panel all the height the label leaves, so boxes and lines use
        // the panel's real size once the host is shown.
        Layout->addWidget(Panel, 1);
        // The 440 px width sets where arranging wraps boxes to a new row in tests that don't
        // resize the panel themselves.
        Host.resize(440, 600);
    }

    // A table with its fields in the database.
    TDSTable *Table(const QString &Name, QRect Design, const QStringList &Fields) {
        Info.FieldsOf[Name] = Fields;
        return AddTable(Model, Name, Design);
    }
    // Index order follows the panel's list of boxes, which matches the model's table order in
    // every test here.
    TTableRep *Box(int Index) const { return Panel->TablesRep().Items(Index); }
    TTableRep *Box(const TDSTable *Table) const { return Panel->FindTblRepByDSTable(Table); }
    TLinkRep *Line(int Index) const { return Panel->LinksRep().Items(Index); }
    // Waits until the window is exposed, so mouse events, drags and grabs hit real geometry;
    // callers assert the result because a timeout makes every later check meaningless.
    bool Show() {
        Host.show();
        return QTest::qWaitForWindowExposed(&Host);
    }

    // Members are destroyed in reverse order, so Host, and the panel it owns, go before Model and
    // Info; the panel never outlives the model or info it reads. Services keeps the error texts
    // that the add-link tests read from Errors.
    TRecordingUIServices Services;
    TMemoryDBInfo Info;
    TYDBStructure Model;
    QWidget Host;
    // Owned by Host through its Qt parent, so it is deleted with Host.
    TYStructDesignPanel *Panel = nullptr;
};

// Each test gets a fresh host. Tests that need several setups in one loop build a local
// TSurfaceHost for each case instead.
class Surface : public ::testing::Test, public TSurfaceHost {
protected:
    // A(ID, NAME) left of B(ID, A_ID, NOTE), linked B.A_ID = A.ID.
    void TwoTables() {
        // A spans x 12..121 and B x 300..409, both at y 40, so the line runs horizontally from A's
        // right side to B's left side.
        A = Table("A", {12, 40, 110, 160}, {"ID", "NAME"});
        B = Table("B", {300, 40, 110, 160}, {"ID", "A_ID", "NOTE"});
        // B is listed first, so B is table 1 and its box is the line's TableRep1 and owns
        // LinkNodes1.
        AddLink(Model, B, A, {"fld:A_ID"}, {"fld:ID"});
    }

    TDSTable *A = nullptr;
    TDSTable *B = nullptr;
};

// Returns the centre of the field's row in the list viewport's coordinates; IndexOfField maps the
// field name to its row.
QPoint RowCenter(const TTableRep *Box, const QString &Field) {
    const TTableRepListBox *List = Box->FieldsLB();
    return List->visualItemRect(List->item(List->IndexOfField(Field))).center();
}

// Presses the left button on the field's row (or below the rows for an empty name).
void PressField(const TTableRep *Box, const QString &Field) {
    // For an empty name the press lands 2 px above the viewport's bottom. With only a few rows in
    // a 160 px box, that point is below the last row, and the tests use it to check that a press
    // on no field changes nothing.
    const QPoint Pos = Field.isEmpty() ? QPoint(20, Box->FieldsLB()->viewport()->height() - 2)
                                       : RowCenter(Box, Field);
    // Only a press is sent, with no release, because the add-link interaction acts on the press.
    // It goes to the viewport because that is the widget that gets the list's mouse events.
    SendMouse(Box->FieldsLB()->viewport(), QEvent::MouseButtonPress, Pos, Qt::LeftButton,
              Qt::LeftButton);
}

// Active boxes are told apart only by title colours: navy with white text when active, grey with
// black text when not.
QColor TitleColor(const TTableRep *Box, QPalette::ColorRole Role) {
    return Box->TitleBar()->palette().color(Role);
}

} // namespace

TEST_F(Surface, ActivationShowsBoxesAndLines) {
    TwoTables();
    TDSTable *C = Table("C", {12, 300, 110, 160}, {"ID"});
    // Activation builds one box per model table and one line per model link, and makes the first
    // of each active.
    Panel->Activate();
    ASSERT_EQ(Panel->TablesRep().Count(), 3);
    EXPECT_EQ(Box(0)->Title(), "A - A");
    EXPECT_EQ(RowTexts(Box(1)->FieldsLB()), (QStringList{"ID", "A_ID", "NOTE"}));
    // The box takes the stored design rectangle exactly, with no shift for borders or title.
    EXPECT_EQ(Box(1)->geometry(), QRect(300, 40, 110, 160));
    EXPECT_EQ(Panel->LinksRep().Count(), 1);
    // Line ends follow the model's table order for the link, not the order of the boxes: B was
    // given first in AddLink.
    EXPECT_EQ(Line(0)->TableRep1(), Box(B));
    EXPECT_EQ(Line(0)->TableRep2(), Box(A));
    EXPECT_EQ(Panel->ActiveTable(), Box(0));
    EXPECT_EQ(Panel->ActiveLink(), Line(0));
    EXPECT_EQ(TitleColor(Box(0), QPalette::Window), QColor(0, 0, 128));
    EXPECT_EQ(TitleColor(Box(0), QPalette::WindowText), QColor(Qt::white));
    // C has no link and isn't active, so it shows the inactive colours.
    EXPECT_EQ(TitleColor(Box(C), QPalette::Window), QColor(128, 128, 128));
    EXPECT_EQ(TitleColor(Box(C), QPalette::WindowText), QColor(Qt::black));
    // B's end faces A on the left, A's end faces B on the right, at the linked rows.
    const TLinkNode &EndB = Line(0)->LinkNodes1().LinkNodes(0);
    const TLinkNode &EndA = Line(0)->LinkNodes2().LinkNodes(0);
    // Worked: B's left edge is 300, and its end sits one pixel outside it at 299, with MarginSign
    // -1 pointing away to the left, towards A.
    EXPECT_EQ(EndB.X, 299);
    EXPECT_EQ(EndB.MarginSign, -1);
    // Worked: A spans 12 + 110, so its right edge ends before 122, and its end sits at 12 + 110 +
    // 1 = 123, pointing right.
    EXPECT_EQ(EndA.X, 123);
    EXPECT_EQ(EndA.MarginSign, 1);
    // B's end is at A_ID (row 1) and A's end at ID (row 0); both boxes start at y 40, so the ends
    // differ by exactly one row height.
    EXPECT_EQ(EndB.Y - EndA.Y, TTableRepListBox::RowHeight);
    EXPECT_EQ(Box(0)->FieldsLB()->visualItemRect(Box(0)->FieldsLB()->item(1)).height(),
              TTableRepListBox::RowHeight);
}

TEST_F(Surface, FillingTheFieldList) {
    struct TCase {
        const char *Name;
        bool HasInfo;
        bool Connected;
        QString Error;
        QString DatabaseName;
        QStringList Rows;
        QStringList CurrentNames;
    };
    // Rows are what a box lists: the fields, a "<Not connected>" row when there is no connection
    // or no info, or an error row followed by the quoted message. CurrentNames are the database
    // names the info was set to while fields were fetched.
    const TCase Cases[] = {
        {"connected", true, true, {}, "shop", {"ID", "NAME"}, {"shop"}},
        {"no database name", true, true, {}, {}, {"ID", "NAME"}, {}},
        {"not connected", true, false, {}, "shop", {"<Not connected>"}, {}},
        {"no component", false, true, {}, "shop", {"<Not connected>"}, {}},
        {"failing",
         true,
         true,
         "Table is locked",
         "shop",
         {"Error! :", "\"Table is locked\""},
         {"shop"}},
    };
    for (const TCase &C : Cases) {
        // A fresh host per case keeps Info flags and model contents from leaking into the next
        // case.
        TSurfaceHost Host;
        Host.Info.IsConnected = C.Connected;
        Host.Info.FieldError = C.Error;
        TDSTable *T1 = Host.Table("T1", {12, 10, 110, 160}, {"ID", "NAME"});
        TDSTable *T2 = Host.Table("T2", {300, 10, 110, 160}, {"ID"});
        T1->SetDatabaseName(C.DatabaseName);
        T2->SetDatabaseName(C.DatabaseName);
        AddLink(Host.Model, T1, T2, {"fld:ID"}, {"fld:ID"});
        // The info is removed after the tables exist, so activation runs with tables but no info
        // component.
        if (!C.HasInfo)
            Host.Model.SetDatabaseInfo(nullptr);
        Host.Panel->Activate();
        EXPECT_EQ(RowTexts(Host.Box(0)->FieldsLB()), C.Rows) << C.Name;
        // Both tables carry the same database name and each fill records it once, hence the list
        // doubled. It stays empty when the name is empty or the database isn't connected.
        EXPECT_EQ(Host.Info.CurrentNames,
                  C.HasInfo ? C.CurrentNames + C.CurrentNames : QStringList())
            << C.Name;
        // Without info no line is built, even though the model holds the link.
        EXPECT_EQ(Host.Panel->LinksRep().Count(), C.HasInfo ? 1 : 0) << C.Name;
    }
}

TEST_F(Surface, SameNamedTablesOfTwoDatabasesShowTheirOwnFields) {
    // The in-memory info keys these fields by database and table name, so the two tables named T
    // each list their own fields.
    Info.FieldsOf["a/T"] = {"A1"};
    Info.FieldsOf["b/T"] = {"B1", "B2"};
    AddTable(Model, "T", {12, 40, 110, 160})->SetDatabaseName("a");
    AddTable(Model, "T", {300, 40, 110, 160})->SetDatabaseName("b");
    Panel->Activate();
    EXPECT_EQ(RowTexts(Box(0)->FieldsLB()), QStringList{"A1"});
    EXPECT_EQ(RowTexts(Box(1)->FieldsLB()), (QStringList{"B1", "B2"}));
}

TEST_F(Surface, OneTableWithoutSizeArrangesAllWhileHidden) {
    struct TCase {
        const char *Name;
        // An empty SecondDesign means B has no stored size, which makes the panel arrange all
        // three tables, not only B.
        QRect SecondDesign;
        std::vector<QPoint> Expected;
    };
    const TCase Cases[] = {
        {"one without size", {}, {{12, 10}, {162, 10}, {12, 190}}},
        {"all sized", {90, 80, 110, 160}, {{300, 300}, {90, 80}, {50, 50}}},
    };
    // Worked for the first case, with the panel 400 wide: A goes to (12,10), B to 12 + 110 + 40 =
    // 162, and C would start at 312 and end at 422, past 400, so it wraps to y 10 + 160 + 20 =
    // 190. When every table is sized, the stored positions stay.
    for (const TCase &C : Cases) {
        TSurfaceHost Host;
        Host.Table("A", {300, 300, 110, 160}, {"ID"});
        Host.Table("B", C.SecondDesign, {"ID"});
        Host.Table("C", {50, 50, 110, 160}, {"ID"});
        // The panel is sized by hand because the host is never shown, and arranging needs the
        // width.
        Host.Panel->resize(400, 500);
        Host.Panel->Activate();
        // Confirms the arrangement happened while nothing was on screen.
        ASSERT_TRUE(Host.Host.isHidden());
        for (int i = 0; i < 3; ++i) {
            const TDSTable *Table = Host.Model.Tables()->Items(i);
            // Arranged positions are written back into the model's design values, not only onto
            // the boxes.
            EXPECT_EQ(QPoint(Table->DesignLeft(), Table->DesignTop()), C.Expected[i]) << C.Name;
            EXPECT_EQ(QSize(Table->DesignWidth(), Table->DesignHeight()), QSize(110, 160))
                << C.Name;
            EXPECT_EQ(Host.Box(i)->pos(), C.Expected[i]) << C.Name;
        }
    }
}

TEST_F(Surface, DraggingByTheTitleStopsAtTheTop) {
    TwoTables();
    Panel->Activate();
    ASSERT_TRUE(Show());
    TTableRep *BoxB = Box(B);
    const int EndY = Line(0)->LinkNodes1().LinkNodes(0).Y;
    // Worked: the grip moves from (20,5) to (-10,-95), a shift of (-30,-100), so B at (300,40)
    // would reach (270,-60); the top stops it at y 0.
    Drag(BoxB->TitleBar(), {20, 5}, {-10, -95});
    EXPECT_EQ(BoxB->pos(), QPoint(270, 0));
    EXPECT_EQ(B->DesignLeft(), 270);
    EXPECT_EQ(B->DesignTop(), 0);
    EXPECT_EQ(Panel->ActiveTable(), BoxB);
    // The line's end moved with the box.
    EXPECT_EQ(Line(0)->LinkNodes1().LinkNodes(0).Y, EndY - 40);
    EXPECT_EQ(Line(0)->LinkNodes1().LinkNodes(0).X, 269);
}

TEST_F(Surface, SizingAtTheBordersStoresTheSize) {
    struct TCase {
        const char *Name;
        QPoint From;
        QPoint To;
        QRect Expected;
    };
    // Worked: "left" moves the left border by -30, which would put x at -18; it stops at 0 and the
    // right edge stays at 122, so the width is 122. "top" moves y from 40 to 20 and the height
    // grows by 20. The last case would make the width negative, so it stops at MinWidth.
    const TCase Cases[] = {
        {"bottom right", {109, 159}, {139, 199}, {12, 40, 140, 200}},
        {"left, stopped at 0", {0, 80}, {-30, 80}, {0, 40, 122, 160}},
        {"top", {50, 0}, {50, -20}, {12, 20, 110, 180}},
        {"not below the least size", {109, 80}, {-200, 80}, {12, 40, TTableRep::MinWidth, 160}},
    };
    for (const TCase &C : Cases) {
        TSurfaceHost Host;
        TDSTable *TA = Host.Table("A", {12, 40, 110, 160}, {"ID"});
        TDSTable *TB = Host.Table("B", {300, 40, 110, 160}, {"ID"});
        AddLink(Host.Model, TA, TB, {"fld:ID"}, {"fld:ID"});
        Host.Panel->Activate();
        ASSERT_TRUE(Host.Show());
        // The press lands on the box's border, not its title, which sizes the box instead of
        // moving it.
        Drag(Host.Box(0), C.From, C.To);
        EXPECT_EQ(Host.Box(0)->geometry(), C.Expected) << C.Name;
        EXPECT_EQ(TA->DesignPositions(), QStringLiteral("%1,%2,%3,%4")
                                             .arg(C.Expected.x())
                                             .arg(C.Expected.y())
                                             .arg(C.Expected.width())
                                             .arg(C.Expected.height()))
            << C.Name;
        // A's end sits on its right edge.
        EXPECT_EQ(Host.Line(0)->LinkNodes1().LinkNodes(0).X,
                  C.Expected.x() + C.Expected.width() + 1)
            << C.Name;
    }
}

TEST_F(Surface, ScrollingAListMovesItsEnds) {
    QStringList Fields;
    for (int i = 0; i < 20; ++i)
        Fields << QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'));
    A = Table("A", {12, 10, 110, 160}, Fields);
    B = Table("B", {300, 10, 110, 160}, {"x"});
    // One link with three pairs: f05 is visible at first, f19 lies below the visible rows and f00
    // is at the top.
    AddLink(Model, A, B, {"fld:f05", "fld:f19", "fld:f00"}, {"fld:x", "fld:x", "fld:x"});
    Panel->Activate();
    ASSERT_TRUE(Show());
    const TTableRep *BoxA = Box(A);
    const auto EndY = [this](int Node) { return Line(0)->LinkNodes1().LinkNodes(Node).Y; };
    // Ends of rows scrolled out of view are pinned to the box: 10 px below its top for rows above,
    // and 5 px above its bottom for rows below.
    const int Top = BoxA->y() + 10;
    const int Bottom = BoxA->y() + BoxA->height() - 5;
    const int Row5 = EndY(0);
    EXPECT_EQ(EndY(1), Bottom);
    // f00 is five rows above f05, so its end is five row heights higher while the list is
    // unscrolled.
    EXPECT_EQ(EndY(2), Row5 - 5 * TTableRepListBox::RowHeight);

    // The scroll bar counts rows, so value 3 makes row 3 the top row, as TopIndex confirms.
    BoxA->FieldsLB()->verticalScrollBar()->setValue(3);
    EXPECT_EQ(BoxA->FieldsLB()->TopIndex(), 3);
    EXPECT_EQ(EndY(0), Row5 - 3 * TTableRepListBox::RowHeight);
    EXPECT_EQ(EndY(1), Bottom);
    // With row 3 at the top, f00 is above the view and its end is pinned at Top, and f05 moved up
    // three rows.
    EXPECT_EQ(EndY(2), Top);

    BoxA->FieldsLB()->verticalScrollBar()->setValue(12);
    EXPECT_EQ(EndY(0), Top);
    // With row 12 at the top, f19 is row 7 of the view, two rows further down than f05 was at the
    // start.
    EXPECT_EQ(EndY(1), Row5 + 2 * TTableRepListBox::RowHeight);
}

TEST_F(Surface, FocusMakesABoxActive) {
    TwoTables();
    std::vector<TObject *> Selected;
    Panel->SetOnSelectTable([&](TObject *Sender) { Selected.push_back(Sender); });
    Panel->Activate();
    ASSERT_TRUE(Show());
    // Focus is only reported in an active window, so the window is activated before any focus
    // check.
    QApplication::setActiveWindow(&Host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Host));
    EXPECT_TRUE(Box(A)->FieldsLB()->hasFocus());

    // Focus alone makes a box active; the panel follows the list's focus and repaints both titles.
    Box(B)->FieldsLB()->setFocus();
    EXPECT_EQ(Panel->ActiveTable(), Box(B));
    EXPECT_FALSE(Box(A)->Active());
    EXPECT_EQ(TitleColor(Box(B), QPalette::Window), QColor(0, 0, 128));
    EXPECT_EQ(TitleColor(Box(A), QPalette::Window), QColor(128, 128, 128));

    Panel->SetActiveTable(Box(A));
    EXPECT_TRUE(Box(A)->FieldsLB()->hasFocus());
    Panel->SetActiveTable(Box(A));
    // Each selection the listener saw came with the panel as sender; the second
    // SetActiveTable(Box(A)) is one of the calls made while A was already active.
    EXPECT_EQ(Selected, (std::vector<TObject *>{Panel, Panel, Panel}));
    // Clearing the active table adds no selection.
    Panel->SetActiveTable(nullptr);
    EXPECT_EQ(Selected.size(), 3u);

    // Activated on a shown window, the first box takes the focus.
    Panel->Deactivate();
    Panel->Activate();
    EXPECT_TRUE(Box(A)->FieldsLB()->hasFocus());
}

TEST_F(Surface, DeletingTheActiveBoxActivatesANeighbour) {
    struct TCase {
        int Deleted;
        QString NowActive;
    };
    // Deleting A or C leaves B active. Deleting B, the middle box, leaves C, the box that follows
    // it.
    const TCase Cases[] = {{0, "B"}, {1, "C"}, {2, "B"}};
    for (const TCase &C : Cases) {
        TSurfaceHost Host;
        TDSTable *TA = Host.Table("A", {12, 10, 110, 160}, {"ID"});
        TDSTable *TB = Host.Table("B", {160, 10, 110, 160}, {"ID"});
        TDSTable *TC = Host.Table("C", {300, 10, 110, 160}, {"ID"});
        for (TDSTable *Table : {TA, TB, TC})
            Host.Model.AddField(yfkData, "ID", "ID", Table);
        AddLink(Host.Model, TA, TB, {"fld:ID"}, {"fld:ID"});
        AddLink(Host.Model, TB, TC, {"fld:ID"}, {"fld:ID"});
        Host.Panel->Activate();
        TDSTable *Doomed = Host.Model.Tables()->Items(C.Deleted);
        Host.Panel->SetActiveTable(Host.Box(C.Deleted));
        Host.Panel->DeleteActiveTable();
        EXPECT_EQ(Host.Panel->ActiveTable()->DSTable()->TableName(), C.NowActive) << C.Deleted;
        EXPECT_EQ(Host.Panel->TablesRep().Count(), 2);
        EXPECT_EQ(Host.Model.TableCount(), 2);
        EXPECT_EQ(Host.Model.Fields()->Count(), 2);
        // B is in both links, so deleting it removes both; deleting A or C removes one.
        EXPECT_EQ(Host.Model.LinkCount(), C.Deleted == 1 ? 0 : 1);
        EXPECT_EQ(Host.Panel->LinksRep().Count(), Host.Model.LinkCount());
        EXPECT_FALSE(Host.Panel->FindTblRepByDSTable(Doomed));
    }
}

TEST_F(Surface, DeletingALineGoesThroughTheModel) {
    TwoTables();
    Panel->Activate();
    int Changes = 0;
    std::vector<TObject *> Removed;
    Model.SetOnChange([&](TObject *) { ++Changes; });
    // Counts removal notices to show that the line is deleted through the model and that the model
    // announces it once.
    QObject::connect(&Model, &TYCustomDBStructure::ObjectRemoving,
                     [&](TObject *Object) { Removed.push_back(Object); });
    TDSLink *Link = Model.Links(0);
    Panel->DeleteActiveLink();
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Removed, std::vector<TObject *>{Link});
    EXPECT_EQ(Model.LinkCount(), 0);
    EXPECT_EQ(Panel->LinksRep().Count(), 0);
    EXPECT_EQ(Panel->ActiveLink(), nullptr);
}

TEST_F(Surface, FollowsTheModel) {
    TwoTables();
    TDSTable *C = Table("C", {12, 300, 110, 160}, {"ID"});
    AddLink(Model, C, A, {"fld:ID"}, {"fld:ID"});
    Panel->Activate();
    ASSERT_EQ(Panel->LinksRep().Count(), 2);

    // The panel follows the model directly: no panel call is made after these model changes.
    Model.DelLink(0);
    EXPECT_EQ(Panel->LinksRep().Count(), 1);
    EXPECT_EQ(Panel->ActiveLink(), Line(0));
    // Deleting A also removes the C–A link, and B, A's neighbour, becomes the active box.
    Model.DelTable(Model.Tables()->IndexOf(A));
    EXPECT_EQ(Panel->TablesRep().Count(), 2);
    EXPECT_EQ(Panel->LinksRep().Count(), 0);
    EXPECT_EQ(Panel->ActiveTable(), Box(B));
    Model.ClearStructure();
    EXPECT_EQ(Panel->TablesRep().Count(), 0);
    // Clearing the structure empties the surface but leaves the panel active.
    EXPECT_TRUE(Panel->Active());
}

TEST_F(Surface, AModelThatGoesDeactivatesTheSurface) {
    auto Doomed = std::make_unique<TYDBStructure>();
    Doomed->SetDatabaseInfo(&Info);
    // Only A gets fields, which is enough to start a link from A's ID row.
    Info.FieldsOf["A"] = {"ID"};
    AddTable(*Doomed, "A", {12, 10, 110, 160});
    AddTable(*Doomed, "B", {300, 10, 110, 160});
    Panel->SetDBStruct(Doomed.get());
    Panel->Activate();
    ASSERT_TRUE(Show());
    Panel->StartAddLink();
    PressField(Box(0), "ID");
    ASSERT_EQ(Panel->AddLinkStage(), alsSelField2);
    // Destroying the model mid-interaction must leave the panel with no model, no boxes and no
    // pending link.
    Doomed.reset();
    EXPECT_EQ(Panel->DBStruct(), nullptr);
    EXPECT_FALSE(Panel->Active());
    EXPECT_EQ(Panel->AddLinkStage(), alsIdle);
    EXPECT_EQ(Panel->TablesRep().Count(), 0);
}

TEST_F(Surface, WithoutAModelNothingActivates) {
    Panel->SetDBStruct(nullptr);
    try {
        // Activation with no structure throws EStructureDesignError instead of showing an empty
        // surface; reaching ADD_FAILURE means it didn't throw.
        Panel->Activate();
        ADD_FAILURE() << "no error";
    } catch (const EStructureDesignError &E) {
        EXPECT_EQ(E.Message(), "Structure is not specified");
    }
    Panel->SetDBStruct(&Model);
    Model.SetDatabaseInfo(nullptr);
    try {
        // DBInfo throws when the model has no info component; the add-link test below shows that
        // the interaction reports this error rather than throwing it.
        Panel->DBInfo();
        ADD_FAILURE() << "no error";
    } catch (const EStructureDesignError &E) {
        EXPECT_EQ(E.Message(), "Database info component is not specified");
    }
}

// ---- the add-link interaction ----

namespace {

class AddingALink : public Surface {
protected:
    void SetUp() override {
        Panel->SetDBStruct(&Model);
        TwoTables();
        // TwoTables made a B–A link; removing it lets each test start with no link in the model.
        Model.DelLink(0);
        Panel->SetOnAddLinkStart([this](TObject *) { ++Starts; });
        Panel->SetOnAddLinkFinish([this](TObject *, TLinkRep *Line) {
            Finished.push_back(Line);
            FinishStages.push_back(Panel->AddLinkStage());
        });
        // Stands in for the link dialog. It records the interaction stage while the dialog would
        // be open, and returns the Editor's answer, or false (a cancel) when no Editor is set.
        Panel->SetEditLinkRunner([this](TYCustomDBStructure *Struct, TDSLink *Link) {
            EXPECT_EQ(Struct, &Model);
            EditorStages.push_back(Panel->AddLinkStage());
            return Editor ? Editor(Link) : false;
        });
        Panel->Activate();
        ASSERT_TRUE(Show());
    }

    std::function<bool(TDSLink *)> Editor;
    int Starts = 0;
    std::vector<TLinkRep *> Finished;
    std::vector<TAddLinkStage> FinishStages;
    std::vector<TAddLinkStage> EditorStages;
};

} // namespace

TEST_F(AddingALink, CancelLeavesTheModelAsItWas) {
    Panel->StartAddLink();
    // A second start while one is running is ignored and doesn't report another start.
    Panel->StartAddLink();
    EXPECT_EQ(Starts, 1);
    EXPECT_EQ(Panel->AddLinkStage(), alsSelField1);
    // A press below the rows selects no field and leaves the stage unchanged.
    PressField(Box(A), "");
    EXPECT_EQ(Panel->AddLinkStage(), alsSelField1);
    PressField(Box(A), "ID");
    EXPECT_EQ(Panel->AddLinkStage(), alsSelField2);
    ASSERT_TRUE(Panel->NewLink());
    // The pending link already holds the first field, as a bare name, before the second table is
    // chosen.
    EXPECT_EQ(Panel->NewLink()->DSLink()->Fields1(), QStringList{"ID"});
    PressField(Box(B), "");
    EXPECT_EQ(Panel->AddLinkStage(), alsSelField2);
    PressField(Box(B), "A_ID");
    // The dialog runs while the stage is still alsSelField2. It returns false here, so the link is
    // dropped.
    EXPECT_EQ(EditorStages, std::vector<TAddLinkStage>{alsSelField2});
    // A cancel finishes with a null line, reported before the stage goes back to idle.
    EXPECT_EQ(Finished, std::vector<TLinkRep *>{nullptr});
    EXPECT_EQ(FinishStages, std::vector<TAddLinkStage>{alsSelField2});
    EXPECT_EQ(Panel->AddLinkStage(), alsIdle);
    EXPECT_EQ(Panel->NewLink(), nullptr);
    EXPECT_EQ(Model.LinkCount(), 0);
    EXPECT_EQ(Panel->LinksRep().Count(), 0);
    EXPECT_EQ(A->LinkCount() + B->LinkCount(), 0);
    // Add-link mode is switched off in the lists again, so later presses select rows normally.
    EXPECT_FALSE(Box(A)->FieldsLB()->AddLinkMode());
}

TEST_F(AddingALink, ConfirmedLinkJoinsTheModelAndBecomesActive) {
    Editor = [](TDSLink *Link) {
        EXPECT_EQ(Link->Fields2(), QStringList{"A_ID"});
        return true;
    };
    Panel->StartAddLink();
    PressField(Box(A), "ID");
    PressField(Box(B), "A_ID");
    ASSERT_EQ(Model.LinkCount(), 1);
    const TDSLink *Link = Model.Links(0);
    EXPECT_EQ(Link->Table1(), A);
    EXPECT_EQ(Link->Table2(), B);
    EXPECT_EQ(Link->Fields1(), QStringList{"ID"});
    EXPECT_EQ(Link->Fields2(), QStringList{"A_ID"});
    // A link made by clicking gets the operator "=" for its one pair of fields.
    EXPECT_EQ(Link->Operators(), QStringList{"="});
    ASSERT_EQ(Panel->LinksRep().Count(), 1);
    EXPECT_EQ(Panel->ActiveLink(), Line(0));
    EXPECT_EQ(Finished, std::vector<TLinkRep *>{Line(0)});
    EXPECT_EQ(Panel->AddLinkStage(), alsIdle);
    // A's end faces B, B's end sits at its A_ID row.
    EXPECT_EQ(Line(0)->LinkNodes1().LinkNodes(0).X, 123);
    EXPECT_EQ(Line(0)->LinkNodes2().LinkNodes(0).Y - Line(0)->LinkNodes1().LinkNodes(0).Y,
              TTableRepListBox::RowHeight);
}

TEST_F(AddingALink, NotConnectedKeepsTheChosenOperator) {
    Info.IsConnected = false;
    // Not connected, the clicked rows carry no field, so the link reaches the dialog empty and the
    // dialog fills in the expressions and operator.
    Editor = [this](TDSLink *Link) {
        EXPECT_TRUE(Link->Fields1().isEmpty());
        EXPECT_TRUE(Link->Operators().isEmpty());
        TdlgEditLink Dialog;
        Dialog.Setup(&Model, Link);
        Dialog.edExpression1()->setText("ID");
        Dialog.edExpression2()->setText("A_ID");
        // Row 1 of the operator list is the one that yields "<>", as the final check shows; that
        // choice must survive into the model.
        Dialog.lbOperators()->setCurrentRow(1);
        Dialog.pbAddClick();
        Dialog.Apply(Link);
        return true;
    };
    Panel->StartAddLink();
    PressField(Box(A), "<Not connected>");
    PressField(Box(B), "<Not connected>");
    ASSERT_EQ(Model.LinkCount(), 1);
    // Expressions typed in the dialog are stored with the fld: prefix.
    EXPECT_EQ(Model.Links(0)->Fields1(), QStringList{"fld:ID"});
    EXPECT_EQ(Model.Links(0)->Fields2(), QStringList{"fld:A_ID"});
    EXPECT_EQ(Model.Links(0)->Operators(), QStringList{"<>"});
}

TEST_F(AddingALink, DeletingTheFirstTableCancels) {
    Panel->StartAddLink();
    PressField(Box(A), "ID");
    ASSERT_EQ(Panel->AddLinkStage(), alsSelField2);
    Panel->SetActiveTable(Box(A));
    // Deleting the table the pending link starts from cancels the interaction rather than leaving
    // a line that points at a deleted box.
    Panel->DeleteActiveTable();
    EXPECT_EQ(Panel->AddLinkStage(), alsIdle);
    EXPECT_EQ(Finished, std::vector<TLinkRep *>{nullptr});
    EXPECT_EQ(Model.TableCount(), 1);
    // After the cancel, a press on B's row neither opens the dialog nor reports an error.
    PressField(Box(B), "A_ID");
    EXPECT_TRUE(EditorStages.empty());
    EXPECT_TRUE(Services.Errors.isEmpty());
}

TEST_F(AddingALink, WithoutDatabaseInformationTheStageStays) {
    Model.SetDatabaseInfo(nullptr);
    Panel->StartAddLink();
    // The press needs the database info, so it reports the error through the UI services and keeps
    // waiting for a first field.
    PressField(Box(A), "ID");
    EXPECT_EQ(Services.Errors, QStringList{"Database info component is not specified"});
    EXPECT_EQ(Panel->AddLinkStage(), alsSelField1);
    Panel->CancelAddLink();
    EXPECT_EQ(Panel->AddLinkStage(), alsIdle);
}

TEST_F(Surface, EditingALineRecomputesItsEnds) {
    TwoTables();
    // The runner moves table 1 (B) of the link from A_ID to NOTE, one row further down.
    Panel->SetEditLinkRunner([](TYCustomDBStructure *, TDSLink *Link) {
        Link->SetFields1({"fld:NOTE"});
        return true;
    });
    Panel->Activate();
    const int Before = Line(0)->LinkNodes1().LinkNodes(0).Y;
    Panel->EditActiveLink();
    // Editing the line rebuilds its ends from the changed fields: NOTE is row 2 against A_ID's row
    // 1.
    EXPECT_EQ(Line(0)->LinkNodes1().LinkNodes(0).Y, Before + TTableRepListBox::RowHeight);
}

// ---- hints, cursor and clicks ----

TEST_F(Surface, HintsAndCursorFollowThePointer) {
    A = Table("A", {12, 40, 110, 160}, {"ID", "NAME"});
    B = Table("B", {300, 40, 110, 160}, {"ID", "A_ID"});
    // Both ends are at ID, row 0, of boxes at the same height, so the line runs level at End.Y.
    AddLink(Model, A, B, {"fld:ID"}, {"fld:ID"});
    Panel->SetShowActionHints(true);
    Panel->Activate();
    ASSERT_TRUE(Show());
    QWidget *Content = Panel->DesignArea()->Content();
    const TLinkNode &End = Line(0)->LinkNodes1().LinkNodes(0);
    // Three pixels off the line still counts as over it.
    const QPoint OnLine(200, End.Y + 3);
    const auto MoveOver = [](QWidget *Widget, QPoint Pos) {
        SendMouse(Widget, QEvent::MouseMove, Pos);
    };
    const auto Hint = [this] { return Panel->HintLine()->text(); };
    EXPECT_EQ(Hint(), "To add/delete tables and links - right click on selected object and "
                      "choose necessary operation");

    MoveOver(Content, OnLine);
    EXPECT_EQ(Hint(), "Click on link line to select it");
    EXPECT_EQ(Content->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Panel->CurrentLink(), Line(0));
    // (1,80) is on A's left border. Being over a box clears the link under the pointer and resets
    // the cursor.
    MoveOver(Box(A), {1, 80});
    EXPECT_EQ(Hint(), "Click inside table to select it");
    EXPECT_EQ(Content->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(Panel->CurrentLink(), nullptr);
    MoveOver(Content, {200, 400});
    EXPECT_EQ(Hint(), "To add/delete tables and links - right click on selected object and "
                      "choose necessary operation");

    Panel->StartAddLink();
    // While adding a link, hovering a row makes it the list's current row.
    MoveOver(Box(A)->FieldsLB()->viewport(), RowCenter(Box(A), "NAME"));
    EXPECT_EQ(Hint(), "Select a field in the first linking table");
    EXPECT_EQ(Box(A)->FieldsLB()->currentItem()->text(), "NAME");
    PressField(Box(A), "NAME");
    MoveOver(Content, {200, 300});
    EXPECT_EQ(Hint(), "Select a field in the second linking table");
    // While a second field is awaited, the loose end of the pending line follows the pointer over
    // the content.
    EXPECT_EQ(Panel->NewLink()->LinkNodes2().LinkNodes(0).X, 200);
    EXPECT_EQ(Panel->NewLink()->LinkNodes2().LinkNodes(0).Y, 300);
    Panel->CancelAddLink();

    Panel->SetShowActionHints(false);
    // Switching hints off removes the hint line, but the cursor and the link under the pointer
    // still follow the mouse.
    EXPECT_EQ(Panel->HintLine(), nullptr);
    MoveOver(Content, OnLine);
    EXPECT_EQ(Content->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Panel->CurrentLink(), Line(0));
}

TEST_F(Surface, LinesLieAboveBoxesTheyPassOver) {
    A = Table("A", {12, 40, 110, 160}, {"ID"});
    // C stands between A and B, so the A–B line passes straight through it.
    TDSTable *C = Table("C", {160, 40, 110, 160}, {"ID"});
    B = Table("B", {320, 40, 110, 160}, {"ID"});
    AddLink(Model, A, B, {"fld:ID"}, {"fld:ID"});
    Panel->Activate();
    ASSERT_TRUE(Show());
    // Clicking C's title activates C; the line must still be painted above it.
    SendMouse(Box(C)->TitleBar(), QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(Box(C)->TitleBar(), QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton, Qt::LeftButton);
    const int Y = Line(0)->LinkNodes1().LinkNodes(0).Y;
    ASSERT_EQ(Line(0)->LinkNodes2().LinkNodes(0).Y, Y);
    // The point is mapped to Host coordinates because the picture is of the whole window.
    const QPoint InsideC = Panel->DesignArea()->Content()->mapTo(&Host, QPoint(215, Y));
    ASSERT_TRUE(Box(C)->geometry().contains(QPoint(215, Y)));
    const QImage Picture = Host.grab().toImage();
    // Scaling by the device pixel ratio finds the same pixel on high-DPI screens, where the
    // grabbed image is larger than the widget.
    EXPECT_EQ(Picture.pixelColor(InsideC * Picture.devicePixelRatio()), QColor(Qt::black));
    // There the box takes the click, and the hint says so.
    Panel->SetShowActionHints(true);
    // Mouse events go to the widget under the pointer, so the same point is sent to C's list
    // viewport, mapped from content coordinates.
    SendMouse(
        Box(C)->FieldsLB()->viewport(), QEvent::MouseMove,
        Box(C)->FieldsLB()->viewport()->mapFrom(Panel->DesignArea()->Content(), QPoint(215, Y)));
    EXPECT_EQ(Panel->CurrentLink(), nullptr);
    EXPECT_EQ(Panel->HintLine()->text(), "Click inside table to select it");
}

TEST_F(Surface, ClickingALineSelectsIt) {
    TwoTables();
    TDSTable *C = Table("C", {12, 300, 110, 160}, {"ID"});
    AddLink(Model, C, B, {"fld:ID"}, {"fld:ID"});
    std::vector<TDSLink *> Edited;
    Panel->SetEditLinkRunner([&](TYCustomDBStructure *, TDSLink *Link) {
        Edited.push_back(Link);
        return false;
    });
    Panel->Activate();
    ASSERT_TRUE(Show());
    ASSERT_EQ(Panel->ActiveLink(), Line(0));
    // A point on the second line's connecting segment, between the junctions.
    const TLinkNode &From = Line(1)->LinkNodes1().LinkNodes(0);
    const TLinkNode &To = Line(1)->LinkNodes2().LinkNodes(0);
    const int X = (From.X + To.X) / 2;
    // Interpolates along the slanted part of the line, which runs from 8 px right of From.X to 8
    // px left of To.X, so (X, Y) lies on the segment between the two junctions.
    const int Y = From.Y + (To.Y - From.Y) * (X - From.X - 8) / (To.X - 8 - From.X - 8);
    QWidget *Content = Panel->DesignArea()->Content();
    SendMouse(Content, QEvent::MouseButtonPress, {X, Y}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(Content, QEvent::MouseButtonRelease, {X, Y}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Panel->ActiveLink(), Line(1));
    // A double-click opens the editor on the clicked line's model link, Links(1). The runner
    // returns false, so nothing changes.
    SendMouse(Content, QEvent::MouseButtonDblClick, {X, Y}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(Edited, std::vector<TDSLink *>{Model.Links(1)});
    // The release that follows, far from the line, must not clear the selection.
    SendMouse(Content, QEvent::MouseButtonRelease, {X, 500}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Panel->ActiveLink(), Line(1));
}

// ---- adding and arranging tables ----

TEST_F(Surface, AddedTablesGetBoxesAndTheirOwnAliases) {
    Table("Orders", {12, 10, 110, 160}, {"ID"});
    Panel->SetDBStruct(&Model);
    Panel->resize(440, 500);
    // The runner sees the default options and may change them; excluding lpoAutoAddFields is how
    // the caller's AutoAddFields turns false.
    Panel->SetAddTablesRunner([](TYDBInfo *, QStringList &Tables, QString &DatabaseName,
                                 TListPanelOptions &Options) {
        EXPECT_EQ(Options,
                  (TListPanelOptions{lpoShowAddFieldsCheckBox, lpoMultiSelect, lpoAutoAddFields}));
        Options.Exclude(lpoAutoAddFields);
        // "Orders" repeats an existing table and "orders" differs only by case; both get numbered
        // aliases, which shows that aliases are compared without regard to case. The space in "New
        // Table" becomes an underscore.
        Tables = {"Orders", "orders", "New Table"};
        DatabaseName = "shop";
        return true;
    });
    Panel->Activate();
    TPointerList<TDSTable> NewTables;
    bool AutoAddFields = true;
    EXPECT_TRUE(Panel->AddTablesDlg(&NewTables, AutoAddFields));
    EXPECT_FALSE(AutoAddFields);
    QStringList Aliases;
    for (const TDSTable *Table : *Model.Tables())
        Aliases << Table->TableAlias() + "@" + Table->DatabaseName();
    // The pre-existing table keeps an empty database name; only the added tables get "shop".
    EXPECT_EQ(Aliases,
              (QStringList{"Orders@", "Orders_2@shop", "orders_3@shop", "New_Table@shop"}));
    ASSERT_EQ(NewTables.Count(), 3);
    // The last added table becomes the active box.
    EXPECT_EQ(Panel->ActiveTable(), Panel->FindTblRepByDSTable(NewTables.Items(2)));
    // New boxes are as wide as their titles: the third one no longer fits beside the second.
    EXPECT_EQ(Box(1)->pos(), QPoint(162, 10));
    EXPECT_GT(Box(1)->width(), TTableRep::DefaultWidth);
    // Box 1 is wider than the default, so box 2 no longer fits to its right in the 440 px panel
    // and starts a new row at y 190, and box 3 starts another.
    EXPECT_EQ(Box(2)->pos(), QPoint(12, 190));
    EXPECT_EQ(Box(3)->pos(), QPoint(12, 370));

    // The model text keeps the four tables apart.
    QStringList Text;
    // Saving and reloading checks that two tables named Orders stay separate in the saved text.
    Model.SaveToStrings(Text);
    TYDBStructure Copy;
    Copy.LoadFromStrings(Text);
    EXPECT_EQ(Copy.TableCount(), 4);
}

TEST_F(Surface, RearrangingSortsByRowsThenArranges) {
    Table("A", {200, 210, 110, 160}, {"ID"});
    Table("B", {20, 12, 110, 160}, {"ID"});
    Table("C", {10, 200, 110, 160}, {"ID"});
    Panel->SetDBStruct(&Model);
    Panel->resize(400, 500);
    Panel->Activate();
    Panel->RearrangeTables();
    QStringList Order;
    for (int i = 0; i < 3; ++i)
        Order << QStringLiteral("%1@%2,%3")
                     .arg(Box(i)->DSTable()->TableName())
                     .arg(Box(i)->x())
                     .arg(Box(i)->y());
    // Sorted by rows first, B (y 12) comes before C and A, and C's x 10 puts it before A. They are
    // then placed 150 px apart with a wrap at width 400.
    EXPECT_EQ(Order, (QStringList{"B@12,10", "C@162,10", "A@12,190"}));
}

TEST_F(Surface, RearrangingPlacesLinkedBoxesTogether) {
    TDSTable *Tables[] = {
        Table("A", {12, 10, 110, 160}, {"ID"}), Table("B", {162, 10, 110, 160}, {"ID"}),
        Table("C", {12, 190, 110, 160}, {"ID"}), Table("D", {162, 190, 110, 160}, {"ID"})};
    // Only D and A are linked; D is listed first even though it is the fourth table.
    AddLink(Model, Tables[3], Tables[0], {"fld:ID"}, {"fld:ID"});
    Panel->resize(400, 500);
    Panel->Activate();
    Panel->RearrangeTables();
    EXPECT_EQ(Box(Tables[0])->pos(), QPoint(12, 10));
    // The linked box is pulled beside its partner, pushing B and C onto the next row.
    EXPECT_EQ(Box(Tables[3])->pos(), QPoint(162, 10)) << "beside the box it is linked to";
    EXPECT_EQ(Box(Tables[1])->pos(), QPoint(12, 190));
    EXPECT_EQ(Box(Tables[2])->pos(), QPoint(162, 190));
}

// A schema of eleven tables whose links run in a long chain: arranged, every box lies wholly
// inside the visible surface, the boxes turning back below where the width ends and the
// tables linked to one table only placed by it where a column would pass the bottom, and no
// line crosses a box it does not join.
TEST_F(Surface, ArrangeKeepsElevenTablesInView) {
    const auto Add = [&](const char *Name, const QStringList &Fields) {
        // An empty design rectangle gives each table no stored size, so the panel sizes and places
        // all eleven.
        return Table(QString::fromUtf8(Name), {}, Fields);
    };
    TDSTable *Region = Add("Region", {"REGION_ID", "DESCRIPTION"});
    TDSTable *Territories = Add("Territories", {"TERRITORY_ID", "DESCRIPTION", "REGION_ID"});
    TDSTable *EmployeeTerritories = Add("EmployeeTerritories", {"EMPLOYEE_ID", "TERRITORY_ID"});
    TDSTable *Employees = Add("Employees", {"ID", "LAST_NAME", "FIRST_NAME", "TITLE", "BIRTH_DATE",
                                            "HIRE_DATE", "CITY", "COUNTRY", "REPORTS_TO"});
    TDSTable *Customers =
        Add("Customers", {"ID", "COMPANY", "CONTACT", "ADDRESS", "CITY", "COUNTRY", "PHONE"});
    TDSTable *Shippers = Add("Shippers", {"ID", "COMPANY", "PHONE"});
    TDSTable *Orders = Add("Orders", {"ID", "CUSTOMER_ID", "EMPLOYEE_ID", "ORDER_DATE",
                                      "SHIPPED_DATE", "SHIPPER_ID", "FREIGHT", "SHIP_CITY"});
    TDSTable *Items =
        Add("OrderItems", {"ORDER_ID", "PRODUCT_ID", "PRICE", "QUANTITY", "DISCOUNT"});
    TDSTable *Products = Add("Products", {"ID", "NAME", "SUPPLIER_ID", "CATEGORY_ID", "UNIT",
                                          "PRICE", "IN_STOCK", "DISCONTINUED"});
    TDSTable *Suppliers =
        Add("Suppliers", {"ID", "COMPANY", "CONTACT", "ADDRESS", "CITY", "COUNTRY", "PHONE"});
    TDSTable *Categories = Add("Categories", {"ID", "NAME", "DESCRIPTION", "PICTURE"});
    const auto Link = [&](TDSTable *From, const char *Field, TDSTable *To, const char *Key) {
        AddLink(Model, From, To, {QStringLiteral("fld:") + Field}, {QStringLiteral("fld:") + Key});
    };
    Link(Territories, "REGION_ID", Region, "REGION_ID");
    Link(EmployeeTerritories, "TERRITORY_ID", Territories, "TERRITORY_ID");
    Link(EmployeeTerritories, "EMPLOYEE_ID", Employees, "ID");
    Link(Orders, "EMPLOYEE_ID", Employees, "ID");
    Link(Orders, "CUSTOMER_ID", Customers, "ID");
    Link(Orders, "SHIPPER_ID", Shippers, "ID");
    Link(Items, "ORDER_ID", Orders, "ID");
    Link(Items, "PRODUCT_ID", Products, "ID");
    Link(Products, "SUPPLIER_ID", Suppliers, "ID");
    Link(Products, "CATEGORY_ID", Categories, "ID");
    // The host is sized before it is shown, so the panel has its real size when the tables are
    // arranged.
    Host.resize(1100, 700);
    ASSERT_TRUE(Show());
    Panel->Activate();
    Panel->RearrangeTables();
    // Lets layout and painting settle, so the grab and the helpers see the arranged boxes.
    QCoreApplication::processEvents();
    ASSERT_TRUE(Host.grab().save(PicturePath(QStringLiteral("eleven-arranged.png"))));
    // Each helper returns a description of every box outside the view or line crossing a box; an
    // empty list means the arrangement is free of both.
    EXPECT_EQ(BoxesOutsideView(*Panel), QStringList());
    EXPECT_EQ(LineCrossings(*Panel), QStringList());
}

// ---- full-screen mode ----

TEST_F(Surface, FullScreenAndBack) {
    TwoTables();
    Panel->SetDBStruct(&Model);
    Panel->SetShowFullScreenButton(true);
    Panel->Activate();
    ASSERT_TRUE(Show());
    ASSERT_FALSE(Panel->FullScreenButtonFrame()->isHidden());
    EXPECT_EQ(Panel->FullScreenButton()->toolTip(), "Full screen mode");

    const auto Enter = [this] {
        Panel->FullScreenButton()->click();
        EXPECT_TRUE(Panel->FullScreenMode());
        QWidget *Form = Panel->FullScreenForm();
        const QScreen *Screen = Form->screen();
        EXPECT_EQ(Form->geometry(), Screen->availableGeometry());
        EXPECT_EQ(Form->windowTitle(),
                  "Design panel full screen mode " + QString::number(Screen->geometry().height()));
        // The full-screen form is a child window of Host, so it is deleted with Host, as the next
        // test relies on.
        EXPECT_EQ(Form->parentWidget(), &Host);
        EXPECT_EQ(Panel->window(), Form);
        EXPECT_EQ(Panel->FullScreenButton()->toolTip(), "Restore");
        return QPointer<QWidget>(Form);
    };
    const auto ExpectBack = [this](const QPointer<QWidget> &Form) {
        EXPECT_FALSE(Panel->FullScreenMode());
        EXPECT_EQ(Panel->parentWidget(), &Host);
        // On return the panel goes back into the host's layout at index 1, behind the label, not
        // simply reparented.
        EXPECT_EQ(Host.layout()->indexOf(Panel), 1);
        EXPECT_FALSE(Panel->isHidden());
        EXPECT_EQ(Panel->FullScreenButton()->toolTip(), "Full screen mode");
        EXPECT_TRUE(!Form || Form->isHidden());
        // The form is deleted with deleteLater; flushing the deferred deletes shows that it is
        // really gone and not only hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(Form.isNull());
    };

    QPointer<QWidget> Form = Enter();
    // Closing the form is refused, and close() returns false, but it still takes the panel out of
    // full-screen mode.
    EXPECT_FALSE(Form->close());
    ExpectBack(Form);

    Form = Enter();
    Panel->FullScreenButton()->click();
    ExpectBack(Form);

    Form = Enter();
    // Escape in a list leaves full-screen mode; it is one of four ways back, next to close, the
    // button and hiding the button.
    QTest::keyClick(Box(A)->FieldsLB(), Qt::Key_Escape);
    ExpectBack(Form);

    Form = Enter();
    // Hiding the button while in full-screen mode first brings the panel back.
    Panel->SetShowFullScreenButton(false);
    ExpectBack(Form);
    EXPECT_TRUE(Panel->FullScreenButtonFrame()->isHidden());
}

TEST_F(Surface, DestroyingTheHostInFullScreenLeavesNoWindow) {
    auto Owner = std::make_unique<TSurfaceHost>();
    Owner->Table("A", {12, 10, 110, 160}, {"ID"});
    Owner->Panel->SetShowFullScreenButton(true);
    Owner->Panel->Activate();
    ASSERT_TRUE(Owner->Show());
    // Full-screen mode can also be entered without the button.
    Owner->Panel->SetFullScreenMode(true);
    QPointer<QWidget> Form = Owner->Panel->FullScreenForm();
    QPointer<TYStructDesignPanel> Gone = Owner->Panel;
    ASSERT_FALSE(Form.isNull());
    Owner.reset();
    EXPECT_TRUE(Form.isNull());
    EXPECT_TRUE(Gone.isNull());
    // Checks by name that no full-screen form is left as a top-level window after its owner went.
    for (const QWidget *Window : QApplication::topLevelWidgets())
        EXPECT_NE(Window->objectName(), "MaxForm");
}

// ---- what a user sees first, and placing boxes by keyboard ----

TEST_F(Surface, BoxesWithoutAStoredSizeFitTheirTitlesAndLines) {
    const QString Long = QStringLiteral("CustomerOrders");
    Table(Long, {}, {"ID", "A_RATHER_LONG_FIELD_NAME_INDEED"});
    Table(QString(60, u'W'), {}, {"ID"});
    TDSTable *Stored = Table(QStringLiteral("Kept"), {12, 10, 90, 100}, {"ID"});
    Panel->Activate();
    const auto Fits = [](const TTableRep *Box) {
        // Inner width is the box width less a border on each side; the title and every row must
        // fit inside it.
        const int Inner = Box->width() - 2 * BoxBorder;
        bool Whole = Box->TitleBar()->fontMetrics().horizontalAdvance(Box->Title()) < Inner;
        for (int i = 0; i < Box->FieldsLB()->count(); ++i)
            Whole = Whole && Box->FieldsLB()->fontMetrics().horizontalAdvance(
                                 Box->FieldsLB()->item(i)->text()) < Inner;
        return Whole;
    };
    EXPECT_TRUE(Fits(Box(0)));
    // The fitted width is written back into the model as the table's design width.
    EXPECT_EQ(Box(0)->width(), Model.Tables()->Items(0)->DesignWidth());
    // A very long title is cut at the widest a box is made; a stored width stays.
    EXPECT_EQ(Box(1)->width(), TTableRep::MaxFittingWidth);
    EXPECT_EQ(Box(Stored)->width(), 90);

    // Without a connection the box is as wide as what it says.
    Info.IsConnected = false;
    // Setting the width to 0 drops the stored size, so reactivating refits the box, now to the
    // "<Not connected>" row.
    Model.Tables()->Items(0)->SetDesignWidth(0);
    Panel->Deactivate();
    Panel->Activate();
    ASSERT_EQ(Box(0)->FieldsLB()->item(0)->text(), QStringLiteral("<Not connected>"));
    EXPECT_TRUE(Fits(Box(0)));
}

TEST_F(Surface, KeysMoveAndSizeTheActiveBox) {
    TwoTables();
    Panel->Activate();
    ASSERT_TRUE(Show());
    QWidget *List = Box(A)->FieldsLB();
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        QRect Expected;
    } Cases[] = {
        {Qt::Key_Right, Qt::ControlModifier, {20, 40, 110, 160}},
        {Qt::Key_Up, Qt::ControlModifier, {20, 32, 110, 160}},
        {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, {20, 32, 110, 168}},
        {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, {20, 32, 102, 168}},
        {Qt::Key_Left, Qt::ControlModifier, {12, 32, 102, 168}},
        {Qt::Key_Left, Qt::ControlModifier, {4, 32, 102, 168}},
        // Never left of the content's origin.
        {Qt::Key_Left, Qt::ControlModifier, {0, 32, 102, 168}},
        // A plain arrow moves the list's current row, not the box.
        {Qt::Key_Down, Qt::NoModifier, {0, 32, 102, 168}},
    };
    for (const auto &Case : Cases) {
        // Keys go to the active box's list, which handles the Ctrl combinations itself.
        QTest::keyClick(List, Case.Key, Case.Modifiers);
        EXPECT_EQ(Box(A)->geometry(), Case.Expected);
        EXPECT_EQ(A->DesignPositions(), QStringLiteral("%1,%2,%3,%4")
                                            .arg(Case.Expected.x())
                                            .arg(Case.Expected.y())
                                            .arg(Case.Expected.width())
                                            .arg(Case.Expected.height()));
    }
    // The plain Down arrow moved the current row from 0 to 1 and left the box where it was.
    EXPECT_EQ(Box(A)->FieldsLB()->currentRow(), 1);
}

TEST_F(Surface, EscapeCancelsADragOfTheTitleOrABorder) {
    TwoTables();
    Panel->Activate();
    ASSERT_TRUE(Show());
    const QRect Before = Box(A)->geometry();
    const QString Stored = A->DesignPositions();
    struct TCase {
        QWidget *Widget;
        QPoint Press;
    };
    for (const TCase &Case : {TCase{Box(A)->TitleBar(), {20, 5}},
                              TCase{Box(A), {Box(A)->width() - 2, Box(A)->height() / 2}}}) {
        SendMouse(Case.Widget, QEvent::MouseButtonPress, Case.Press, Qt::LeftButton,
                  Qt::LeftButton);
        SendMouse(Case.Widget, QEvent::MouseMove, Case.Press + QPoint(60, 30), Qt::LeftButton);
        // The move must change the box first; otherwise restoring it would prove nothing.
        ASSERT_NE(Box(A)->geometry(), Before);
        // Escape restores the geometry and the stored design values held from before the press.
        QTest::keyClick(Box(A), Qt::Key_Escape);
        EXPECT_EQ(Box(A)->geometry(), Before);
        EXPECT_EQ(A->DesignPositions(), Stored);
        // The rest of the drag moves nothing.
        SendMouse(Case.Widget, QEvent::MouseMove, Case.Press + QPoint(90, 40), Qt::LeftButton);
        SendMouse(Case.Widget, QEvent::MouseButtonRelease, Case.Press + QPoint(90, 40),
                  Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(Box(A)->geometry(), Before);
        // The cancel ends the drag's keyboard grab, so later keys reach their usual widgets.
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    }
}
