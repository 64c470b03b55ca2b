// The seven pages of the wizard on the shop sample's database, drawn into wizard-page-<n>.png
// in the build folder (tests/wizard).
#include "common/sqlitedbinfo.h"
#include "modeleditor/editorfixture.h"
#include "modeleditor/ystdspnl_reps.h"
#include "wizard/UMFMainForm.h"
#include "wizardfixture.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace zv;

namespace {

// The shop database, telling each field request.
class TShopInfo : public TSqliteDBInfo {
public:
    std::function<void()> OnFields;

protected:
    void FieldsByTable(const QString &TableName, TDBFieldList &FieldList) override {
        if (OnFields)
            OnFields();
        TSqliteDBInfo::FieldsByTable(TableName, FieldList);
    }
    // Pairs by equal names, not the foreign keys: the search page shows its progress.
    void LinksByDatabase(QStringList &) override {}
};

bool SavePage(QWidget *Form, int Page) {
    return Form->grab().save(PicturePath(QStringLiteral("wizard-page-%1.png").arg(Page)));
}

} // namespace

TEST(WizardPictures, SevenPagesOnTheShopDatabase) {
    TAnsweringServices Services;
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    CreateDatabase(Dir.filePath("shop.db"),
                   ScriptStatements(QStringLiteral(ZV_SAMPLES "/shop.sql")));
    TShopInfo Info;
    TYDBStructure Model;
    Model.DMOptions()->SetMultiDB(true);
    // The model hands its (empty) settings to the component, so the database opens after.
    Model.SetDatabaseInfo(&Info);
    Info.Open(Dir.filePath("shop.db"));
    TMainForm Form(&Model);
    Form.show();
    EXPECT_TRUE(SavePage(&Form, 0));
    Click(&Form, "btnNext");
    auto *Tables = Control<QListWidget>(&Form, "clbSelectedTables");
    ASSERT_EQ(Tables->count(), 8);
    for (int Row : {0, 3, 4, 6})
        Tables->item(Row)->setCheckState(Qt::Checked);
    EXPECT_TRUE(SavePage(&Form, 1));
    Click(&Form, "btnNext");
    EXPECT_TRUE(SavePage(&Form, 2));
    int Calls = 0;
    // The second request comes inside the first pair, after its progress is shown.
    Info.OnFields = [&] {
        if (++Calls == 2) {
            EXPECT_EQ(Form.CurrentPage(), TMainForm::pgSearch);
            EXPECT_TRUE(SavePage(&Form, 3));
        }
    };
    Click(&Form, "btnNext");
    Info.OnFields = nullptr;
    EXPECT_GE(Calls, 2);
    EXPECT_GT(Model.LinkCount(), 0);
    EXPECT_TRUE(SavePage(&Form, 4));
    // The full-screen button covers no table box.
    const auto *Button = Control<QWidget>(&Form, "MaxButton");
    ASSERT_TRUE(Button && Button->isVisible());
    const QRect ButtonRect(Button->mapToGlobal(QPoint()), Button->size());
    const auto Boxes = Form.findChildren<TTableRep *>();
    ASSERT_FALSE(Boxes.isEmpty());
    for (const TTableRep *Box : Boxes)
        EXPECT_FALSE(QRect(Box->mapToGlobal(QPoint()), Box->size()).intersects(ButtonRect))
            << Box->DSTable()->TableName().toStdString();
    Click(&Form, "btnNext");
    Control<QTreeWidget>(&Form, "tvFields")->expandAll();
    EXPECT_TRUE(SavePage(&Form, 5));
    Click(&Form, "btnNext");
    EXPECT_TRUE(SavePage(&Form, 6));
    EXPECT_EQ(Services.Errors, QStringList());
}
