// The shop sample: its database made from samples/shop.sql answers the boxes of its model
// samples/shop.dbs; the surface, the link editor and the table chooser are drawn into PNG
// files in the build folder (shop-surface.png, shop-arranged.png, shop-link-editor.png,
// shop-chooser.png).
#include "common/sqlitedbinfo.h"
#include "modeleditor/YEditLnk.h"
#include "modeleditor/YListPnl.h"
#include "modeleditor/ystdspnl.h"
#include "ydmdlgfixture.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace zv;

namespace {

class ShopSample : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        const QStringList Script = ScriptStatements(QStringLiteral(ZV_SAMPLES "/shop.sql"));
        ASSERT_EQ(Script.size(), 16);
        CreateDatabase(Dir.filePath("shop.db"), Script);
        Model.LoadFromFile(QStringLiteral(ZV_SAMPLES "/shop.dbs"));
        // Giving the model its component applies the model's settings ("shop.db", beside the
        // model) to it: read in Dir, they name the database made there, not one in the
        // current folder.
        const QString Current = QDir::currentPath();
        QDir::setCurrent(Dir.path());
        Model.SetDatabaseInfo(&Info);
        QDir::setCurrent(Current);
        Info.Open(Dir.filePath("shop.db"));
        ASSERT_TRUE(Info.Connected());
    }

    // "Table1-Table2:a=b" per link, operands without prefix, sorted.
    QStringList ModelLinks() const {
        QStringList Lines;
        for (int i = 0; i < Model.LinkCount(); ++i) {
            const TDSLink *Link = Model.Links(i);
            QStringList Pairs;
            for (int j = 0; j < Link->Fields1().size(); ++j)
                Pairs << Link->Fields1()[j].mid(4) + Link->Operators()[j] +
                             Link->Fields2()[j].mid(4);
            Lines << Link->Table1()->TableName() + u'-' + Link->Table2()->TableName() + u':' +
                         Pairs.join(u',');
        }
        Lines.sort();
        return Lines;
    }

    TRecordingUIServices Services;
    QTemporaryDir Dir;
    TSqliteDBInfo Info;
    TYDBStructure Model;
};

bool Saved(QWidget *Widget, const QString &Name) {
    return Widget->grab().save(PicturePath(Name));
}

} // namespace

TEST_F(ShopSample, ModelMatchesTheDatabase) {
    EXPECT_EQ(Model.TableCount(), 8);
    QStringList DatabaseLinks;
    Info.GetLinkList(DatabaseLinks);
    DatabaseLinks.sort();
    EXPECT_EQ(DatabaseLinks.size(), 7);
    EXPECT_EQ(ModelLinks(), DatabaseLinks);
}

TEST_F(ShopSample, DrawsTheSurfaceAndItsDialogs) {
    QWidget Host;
    auto *Layout = new QVBoxLayout(&Host);
    Layout->setContentsMargins(0, 0, 0, 0);
    auto *Panel = new TYStructDesignPanel(&Host);
    Layout->addWidget(Panel);
    Panel->SetShowActionHints(true);
    Panel->SetShowFullScreenButton(true);
    Panel->SetDBStruct(&Model);
    Host.resize(1040, 600);
    Panel->Activate();
    Host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host));

    ASSERT_EQ(Panel->TablesRep().Count(), 8);
    ASSERT_EQ(Panel->LinksRep().Count(), 7);
    for (int i = 0; i < Panel->TablesRep().Count(); ++i)
        EXPECT_EQ(Panel->TablesRep().Items(i)->FieldsLB()->item(0)->text(), "ID");
    // Every end sits on a listed field's row, never at the box's top.
    for (int i = 0; i < Panel->LinksRep().Count(); ++i) {
        const TLinkRep *Line = Panel->LinksRep().Items(i);
        for (const TLinkNodes *Side : {&Line->LinkNodes1(), &Line->LinkNodes2()}) {
            ASSERT_EQ(Side->Count(), 1);
            const TTableRep *Box =
                Side == &Line->LinkNodes1() ? Line->TableRep1() : Line->TableRep2();
            EXPECT_GT(Side->LinkNodes(0).Y, Box->y() + 10);
        }
    }
    // The hint line follows the pointer onto a line.
    const QLine Connecting = Panel->LinksRep().Items(0)->Segments().at(1);
    const QPoint OnLine = Connecting.center();
    SendMouse(Panel->DesignArea()->Content(), QEvent::MouseMove, OnLine);
    EXPECT_EQ(Panel->HintLine()->text(), "Click on link line to select it");

    const QImage Surface = Host.grab().toImage();
    ASSERT_TRUE(Surface.save(PicturePath("shop-surface.png")));
    const QPoint Pixel = Panel->DesignArea()->Content()->mapTo(&Host, Connecting.p1());
    EXPECT_EQ(Surface.pixelColor(Pixel * Surface.devicePixelRatio()), QColor(Qt::black));

    TDSLink *Link = Model.Links(Model.LinkCount() - 1);
    TdlgEditLink Editor;
    Editor.Setup(&Model, Link);
    EXPECT_EQ(Editor.windowTitle(),
              "Edit link : " + Link->Table1()->TableName() + " <-> " + Link->Table2()->TableName());
    EXPECT_TRUE(RowTexts(Editor.lbFields1()).contains("ORDER_ID"));
    Editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Editor));
    EXPECT_TRUE(Saved(&Editor, "shop-link-editor.png"));

    TdlgListPnl Chooser;
    Chooser.PrepareAddTables(&Info, {lpoShowAddFieldsCheckBox, lpoMultiSelect, lpoAutoAddFields});
    EXPECT_EQ(Chooser.lbList()->count(), 8);
    Chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Chooser));
    EXPECT_TRUE(Saved(&Chooser, "shop-chooser.png"));
}

TEST_F(ShopSample, ArrangeKeepsLinesClearOfOtherBoxes) {
    TScriptedUIServices UI;
    T_dlgDataModelEditor Dialog;
    Dialog.SetRegKeyPath(QString());
    Dialog.Init(&Model);
    Dialog.resize(1100, 700);
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    Click(&Dialog, "sbRearrangeTables");
    QCoreApplication::processEvents();
    ASSERT_TRUE(Dialog.grab().save(PicturePath("shop-arranged.png")));
    // At this size the sample fits: every box in view, and every point of every line outside
    // the boxes the line does not join.
    EXPECT_EQ(BoxesOutsideView(*Dialog.DesignPanel()), QStringList());
    EXPECT_EQ(LineCrossings(*Dialog.DesignPanel()), QStringList());
    Dialog.done(QDialog::Rejected);
}
