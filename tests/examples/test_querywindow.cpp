// The query window of examples/querywindow over the shop sample: conditions put into its panel
// build SQL that runs on the sample database and gives the expected rows. The window with four
// conditions is drawn into querywindow.png beside the test program.
#include "common/sqlscript.h"
#include "querywindow.h"
#include "testutil.h"

#include "datamodel/zvglobal.h"
#include "modeleditor/ystdspnl.h"
#include "modeleditor/ystdspnl_reps.h"
#include "utility/YUtils.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace zv;

namespace {

// Collects what reaches the application exception handler; answers the questions for
// parameter values in turn, whether to save changes, and which file to open.
class TErrorServices : public TUIServices {
public:
    void HandleException(const std::exception &E) override {
        Errors << QString::fromUtf8(E.what());
    }
    TSaveChangesAnswer AskSaveChanges(const QString &, const QString &Text) override {
        Asked << Text;
        return SaveAnswer;
    }
    QString OpenFileName(QWidget *, const QString &, const QString &, const QString &,
                         QString *) override {
        return FileToOpen;
    }
    TSaveChangesAnswer SaveAnswer = scaCancel;
    QString FileToOpen;
    int ExecDialog(QDialog &Dialog) override {
        auto *Ask = qobject_cast<QInputDialog *>(&Dialog);
        if (!Ask || Answers.isEmpty())
            return QDialog::Rejected;
        Asked << Ask->labelText() + Ask->textValue();
        LastQuestion = Ask->grab();
        Ask->setTextValue(Answers.takeFirst());
        return QDialog::Accepted;
    }
    QStringList Errors;
    QStringList Answers;
    QStringList Asked;
    QPixmap LastQuestion; // the last question as it was put
};

// Runs Action on the modal dialog once its loop runs.
void WhenModal(std::function<void(QWidget *)> Action) {
    QTimer::singleShot(0, [Action] {
        QWidget *Dialog = QApplication::activeModalWidget();
        ASSERT_NE(Dialog, nullptr);
        Action(Dialog);
    });
}

class QueryWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        CreateDatabase(Dir.filePath("shop.db"),
                       ScriptStatements(QStringLiteral(ZV_SAMPLES "/shop.sql")));
        Window.OpenDatabase(Dir.filePath("shop.db"));
    }

    TDSField *Field(const char *DisplayName) const {
        TDSField *F = Model()->FieldByName(fnDisplayName, QLatin1String(DisplayName));
        EXPECT_NE(F, nullptr) << DisplayName;
        return F;
    }
    void Cond(const char *DisplayName, const char *Op, const QString &V1, const QString &V2 = {}) {
        TYQueryPanel *Panel = Window.Panel();
        Panel->AddSimpleCond(Panel->Root(), Field(DisplayName),
                             Model()->OperatorByName(QLatin1String(Op)), V1, V2);
    }
    void Show(const std::vector<const char *> &DisplayNames) {
        for (const char *Name : DisplayNames)
            Window.Panel()->QResult()->RFields()->Add(QStringLiteral("@1"), {Field(Name)},
                                                      QLatin1String(Name));
    }
    // The sample with five result fields and four conditions, which select orders 1 and 3.
    void FourConditionsOfTheSample() {
        Window.LoadModel(QStringLiteral(ZV_SAMPLES "/shop.dbs"));
        Show({"Order number", "Customer", "Order date", "Product", "Quantity"});
        Cond("Order date", "Between", Date(2024, 3, 1), Date(2024, 3, 31));
        Cond("Customer country", "InList", QStringLiteral("UK,Austria"));
        Cond("Category", "Equal", QStringLiteral("Tea"));
        Cond("Quantity", "GreaterThan", QStringLiteral("5"));
    }
    // Runs the query through the window's menu; the rows, columns joined by ",".
    QStringList Run() {
        Window.findChild<QAction *>(QStringLiteral("actRun"))->trigger();
        EXPECT_EQ(Services.Errors, QStringList());
        QStringList Result;
        const QSqlQueryModel &Rows = Window.Rows();
        for (int R = 0; R < Rows.rowCount(); ++R) {
            QStringList Columns;
            for (int C = 0; C < Rows.columnCount(); ++C)
                Columns << Rows.record(R).value(C).toString();
            Result << Columns.join(u',');
        }
        return Result;
    }
    TYCustomDBStructure *Model() const { return Window.Panel()->DbStruct(); }
    static QString Date(int Year, int Month, int Day) {
        return ZvDateTimeToStr(EncodeDate(Year, Month, Day));
    }

    TErrorServices Services;
    TServicesGuard Guard{&Services};
    QTemporaryDir Dir;
    TQueryWindow Window;
};

TEST_F(QueryWindow, TwoConditionsOnTheSampleGiveTheirRows) {
    Window.LoadModel(QStringLiteral(ZV_SAMPLES "/shop.dbs"));
    Show({"Order number", "Customer", "Order date"});
    Cond("Order date", "Between", Date(2024, 3, 1), Date(2024, 3, 9));
    Cond("Customer", "StartsWith", QStringLiteral("A"));
    EXPECT_EQ(Run(), (QStringList{"1,Ames Bakery,2024-03-02", "3,Ames Bakery,2024-03-09"}));
    EXPECT_TRUE(Window.SQLText().startsWith(QLatin1String("SELECT DISTINCT")));
}

TEST_F(QueryWindow, FourConditionsAreDrawnWithTheirSQLAndRows) {
    FourConditionsOfTheSample();
    EXPECT_EQ(Run(), (QStringList{"1,Ames Bakery,2024-03-02,Breakfast tea,10",
                                  "3,Ames Bakery,2024-03-09,Green tea,8"}));
    Window.resize(900, 640);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    EXPECT_TRUE(Window.grab().save(QStringLiteral(ZV_PICTURES "/querywindow.png")));
}

TEST_F(QueryWindow, PredefinedConditionsOfTheSampleRun) {
    Window.LoadModel(QStringLiteral(ZV_SAMPLES "/shop.dbs"));
    Show({"Order number"});
    TYQueryPanel *Panel = Window.Panel();
    const struct {
        int ID;
        QString Value;
        QStringList Expected;
    } Cases[] = {{1, QStringLiteral("1"), {"3"}}, {2, QString(), {"2"}}};
    for (const auto &Case : Cases) {
        Panel->ClearRows();
        Panel->AddCustomCondition(Panel->Root(), Model()->ConditionByID(Case.ID))
            ->SetValue(1, Case.Value);
        EXPECT_EQ(Run(), Case.Expected) << Case.ID;
    }
}

TEST_F(QueryWindow, SubQueryOperatorOfTheSampleRuns) {
    Window.LoadModel(QStringLiteral(ZV_SAMPLES "/shop.dbs"));
    Show({"Customer"});
    Cond("Customer number", "InSubQuery",
         QStringLiteral("SELECT CUSTOMER_ID FROM Orders WHERE SHIPPED IS NULL"));
    EXPECT_EQ(Run(), QStringList{"Cafe Rondo"});
    EXPECT_TRUE(Window.SQLText().contains(
        QLatin1String("Customers.ID in (SELECT CUSTOMER_ID FROM Orders WHERE SHIPPED IS NULL)")))
        << Window.SQLText().toStdString();
}

TEST_F(QueryWindow, ModelFromTheDatabaseJoinsThroughItsForeignKeys) {
    Window.ModelFromDatabase();
    EXPECT_EQ(Model()->TableCount(), 8);
    EXPECT_EQ(Model()->LinkCount(), 7);
    // Its fields are named as their columns: the customer's name by its SQL.
    TYQueryPanel *Panel = Window.Panel();
    Panel->SetMainTableName(QStringLiteral("Orders"));
    Panel->QResult()->RFields()->Add(
        QStringLiteral("@1"), {Model()->FieldByName(fnSQLExpr, QStringLiteral("Customers.NAME"))},
        QStringLiteral("Customer"));
    Panel->AddSimpleCond(Panel->Root(),
                         Model()->FieldByName(fnSQLExpr, QStringLiteral("Orders.SHIPPED")),
                         Model()->OperatorByName(QStringLiteral("IsNull")), {}, {});
    EXPECT_EQ(Run(), QStringList{"Cafe Rondo"});
}

// Model › Edit… → OK with a display name changed: the four conditions stay, read the new name
// and give the same rows.
TEST_F(QueryWindow, AModelEditKeepsTheQuery) {
    FourConditionsOfTheSample();
    const QStringList Before = Run();
    Window.resize(900, 640);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    WhenModal([](QWidget *Dialog) {
        auto *Tree = Dialog->findChild<QTreeWidget *>(QStringLiteral("tvEntities"));
        ASSERT_NE(Tree, nullptr);
        const QList<QTreeWidgetItem *> Found =
            Tree->findItems(QStringLiteral("Category"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(Found.isEmpty());
        Tree->setCurrentItem(Found.first());
        Dialog->findChild<QLineEdit *>(QStringLiteral("edFldDisplayName"))
            ->setText(QStringLiteral("Product category"));
        Dialog->findChild<QAbstractButton *>(QStringLiteral("btOK"))->click();
    });
    Window.findChild<QAction *>(QStringLiteral("actEditModel"))->trigger();
    TYQueryPanel *Panel = Window.Panel();
    ASSERT_EQ(Panel->Root()->RowCount(), 4);
    EXPECT_EQ(Panel->QResult()->RFields()->Count(), 5);
    EXPECT_TRUE(Panel->Root()->GetRow(2)->Word(wdField)->Caption.endsWith(
        QStringLiteral("Product category")));
    EXPECT_EQ(Run(), Before);
    EXPECT_TRUE(Window.grab().save(QStringLiteral(ZV_PICTURES "/querywindow-model-edited.png")));
}

// Model › Edit… opens, without a stored size, at one that shows the whole diagram on the
// screen; once closed, at the size it had.
TEST_F(QueryWindow, TheModelEditorOpensShowingTheDiagram) {
    DelRegKey(QStringLiteral("Software\\Yendal\\DataModelEditor"));
    Window.LoadModel(QStringLiteral(ZV_SAMPLES "/shop.dbs"));
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    QSize Opened, Closed;
    bool Whole = false;
    const auto Edit = [&] {
        WhenModal([&](QWidget *Dialog) {
            Opened = Dialog->size();
            auto *Surface = Dialog->findChild<TYStructDesignPanel *>();
            ASSERT_NE(Surface, nullptr);
            // The diagram shows whole, or the window takes what the screen gives.
            const QSize View = Surface->DesignArea()->viewport()->size();
            const QRect Screen = Dialog->screen()->availableGeometry();
            QRect Diagram;
            for (int I = 0; I < Surface->TablesRep().Count(); ++I)
                Diagram |= Surface->TablesRep().Items(I)->geometry();
            ASSERT_FALSE(Diagram.isEmpty());
            Whole = (Diagram.right() < View.width() ||
                     Dialog->frameGeometry().width() == Screen.width()) &&
                    (Diagram.bottom() < View.height() ||
                     Dialog->frameGeometry().height() == Screen.height()) &&
                    Screen.contains(Dialog->frameGeometry());
            Dialog->resize(700, 500);
            Closed = Dialog->size();
            Dialog->findChild<QAbstractButton *>(QStringLiteral("btOK"))->click();
        });
        Window.findChild<QAction *>(QStringLiteral("actEditModel"))->trigger();
    };
    Edit();
    EXPECT_TRUE(Whole);
    EXPECT_GT(Opened.width(), 776);
    EXPECT_GT(Opened.height(), 420);
    Edit();
    EXPECT_EQ(Opened, Closed);
    EXPECT_EQ(Closed.height(), 500);
}

// The model loaded after the panel was bound and made active offers its predefined conditions
// in the main button's menu.
TEST_F(QueryWindow, PredefinedConditionsOfAModelLoadedLate) {
    Window.LoadModel(QStringLiteral(ZV_SAMPLES "/shop.dbs"));
    Window.resize(900, 640);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    QMenu *Main = Window.Panel()->MainPopup();
    Main->popup(Window.Panel()->mapToGlobal(QPoint(10, 30)));
    QMenu *Conditions = TYQueryPanel::MenuItemByTag(Main, 5)->menu();
    ASSERT_TRUE(Conditions->menuAction()->isVisible());
    QStringList Offered;
    for (const QAction *A : Conditions->actions())
        Offered << A->text();
    EXPECT_EQ(Offered.size(), 2);
    for (int I = 0; I < Offered.size(); ++I)
        EXPECT_EQ(Offered[I], QStringLiteral("&%1. %2").arg(I + 1).arg(
                                  Model()->Conditions()->Items(I)->Caption()));
    // The menu and its submenu of predefined conditions side by side.
    Main->setActiveAction(Conditions->menuAction());
    Conditions->popup(Main->geometry().topRight());
    const QPixmap Left = Main->grab(), Right = Conditions->grab();
    QPixmap Both(Left.width() + Right.width(), std::max(Left.height(), Right.height()));
    Both.fill(Qt::white);
    QPainter(&Both).drawPixmap(0, 0, Left);
    QPainter(&Both).drawPixmap(Left.width(), 0, Right);
    EXPECT_TRUE(Both.save(QStringLiteral(ZV_PICTURES "/querywindow-predefined.png")));
    Conditions->close();
    Main->close();
}

// A value made a parameter is asked for when the query runs and bound.
TEST_F(QueryWindow, RunAsksForParametersAndBindsThem) {
    Window.LoadModel(QStringLiteral(ZV_SAMPLES "/shop.dbs"));
    Show({"Order number", "Quantity"});
    Cond("Quantity", "GreaterThan", QStringLiteral("5"));
    auto *Quantity = static_cast<TFilterCond *>(Window.Panel()->Root()->GetRow(0));
    Quantity->SetValueIsParam(1, true);
    Services.Answers << QStringLiteral("9");
    EXPECT_EQ(Run(), QStringList{"1,10"});
    EXPECT_EQ(Services.Asked.size(), 1);
    EXPECT_TRUE(Window.SQLText().contains(QLatin1String(":Param1")))
        << Window.SQLText().toStdString();
}

// A date and a number made parameters are asked for starting with the row's value as a German
// user writes it, the question naming the forms it reads: the user's and, for dates, the ISO
// form that the rows show. Either answer selects the rows the condition selects with the value
// written into the statement.
TEST_F(QueryWindow, ParametersAreAskedAsTheUserWritesThemAndSelectAsLiterals) {
    const TLocaleGuard German(QLocale(QLocale::German, QLocale::Germany));
    Window.LoadModel(QStringLiteral(ZV_SAMPLES "/shop.dbs"));
    Show({"Order number"});
    const QString Dates = QStringLiteral("31.12.2024 or 2024-12-31");
    const struct {
        const char *Field;
        const char *Op;
        QString Value;
        QString Shown; // the row's value in the question
        QString Forms;
        QString Typed;
        QStringList Expected;
    } Cases[] = {
        {"Order date", "Equal", Date(2024, 3, 5), "05.03.2024", Dates, "05.03.2024", {"2"}},
        {"Order date", "Equal", Date(2024, 3, 5), "05.03.2024", Dates, "2024-03-05", {"2"}},
        {"Ship date", "Before", Date(2024, 3, 10), "10.03.2024", Dates, "10.03.2024", {"1"}},
        {"Ship date", "Before", Date(2024, 3, 10), "10.03.2024", Dates, "2024-03-10", {"1"}},
        {"Unit price", "GreaterThan", "5.5", "5,5", "1234,5", "5,5", {"1", "2"}}};
    for (const auto &Case : Cases) {
        SCOPED_TRACE(QString(QLatin1String(Case.Field) + u' ' + Case.Typed).toStdString());
        Window.Panel()->ClearRows();
        Cond(Case.Field, Case.Op, Case.Value);
        EXPECT_EQ(Run(), Case.Expected);
        auto *Row = static_cast<TFilterCond *>(Window.Panel()->Root()->GetRow(0));
        Row->SetValueIsParam(1, true);
        Services.Asked.clear();
        Services.Answers << Case.Typed;
        EXPECT_EQ(Run(), Case.Expected);
        EXPECT_EQ(Services.Asked,
                  QStringList(QStringLiteral("%1 (as %2):%3")
                                  .arg(Row->GetParam(1)->DisplayName(), Case.Forms, Case.Shown)));
        if (&Case == &Cases[0]) {
            EXPECT_TRUE(Services.LastQuestion.save(
                QStringLiteral(ZV_PICTURES "/querywindow-parameter.png")));
        }
    }
    // Text that is no number is refused, naming it.
    Services.Answers << QStringLiteral("next Monday");
    Window.findChild<QAction *>(QStringLiteral("actRun"))->trigger();
    EXPECT_EQ(Services.Errors, QStringList{"'next Monday' is not a valid number"});
}

// Open asks before it replaces an edited query: Cancel keeps it, Discard loads the file and
// clears the statement and rows of the query replaced.
TEST_F(QueryWindow, OpenAsksBeforeReplacingAnEditedQuery) {
    FourConditionsOfTheSample();
    const QString File = Dir.filePath("four.qry");
    Window.Panel()->SaveToFile(File);
    Cond("Quantity", "GreaterThan", QStringLiteral("9"));
    ASSERT_EQ(Run().size(), 1);
    ASSERT_TRUE(Window.Panel()->Modified());
    Services.FileToOpen = File;
    QAction *Open = Window.findChild<QAction *>(QStringLiteral("actOpen"));
    Open->trigger();
    EXPECT_EQ(Services.Asked, QStringList("Save the changes to the query?"));
    EXPECT_EQ(Window.Panel()->Root()->RowCount(), 5);
    EXPECT_FALSE(Window.SQLText().isEmpty());
    Services.SaveAnswer = scaDiscard;
    Open->trigger();
    EXPECT_EQ(Services.Errors, QStringList());
    EXPECT_EQ(Window.Panel()->Root()->RowCount(), 4);
    EXPECT_EQ(Window.SQLText(), QString());
    EXPECT_EQ(Window.Rows().rowCount(), 0);
    // Unchanged, it opens without asking.
    Services.Asked.clear();
    Open->trigger();
    EXPECT_EQ(Services.Asked, QStringList());
}

} // namespace
