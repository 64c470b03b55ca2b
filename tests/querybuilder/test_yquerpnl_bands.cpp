// A long query panel: only the bands of rows in or near the viewport hold controls. A band
// made on scrolling shows its rows as they are, a band freed loses nothing of them.
#include "panelwidgetfixture.h"

#include <QLineEdit>
#include <QProxyStyle>
#include <QScrollBar>

using namespace zv;
using zv_test::TPanelTest;

namespace {

constexpr int PerBand = TYQueryPanel::RowsPerBand;

class TBandTest : public TPanelTest {
protected:
    // Count conditions on the name, each valued by its number, and the top in view. Added
    // while the panel is inactive, the rows do not scroll into view one by one.
    void AddRows(int Count) {
        Panel->SetActive(false);
        for (int i = 0; i < Count; ++i)
            Panel->AddCondition(Root(), M.Name)->SetValue(1, QString::number(i + 1));
        Panel->SetActive(true);
        Panel->ScrollIntoView(Row(1));
    }
    TSimpleCond *Row(int Num) { return static_cast<TSimpleCond *>(Panel->GetRowByNum(Num)); }
    TSimpleCond *LastRow() { return static_cast<TSimpleCond *>(Panel->GetLastRow()); }
    // Opens the editor of the row's first value and types Text into it; nullptr without one.
    TDropDownEdit *TypeInValue(TFilterRow *Row, const QString &Text) {
        auto *Value = qobject_cast<TDropDownEdit *>(WordAt(Row, wdValue1));
        if (!Value)
            return nullptr;
        Value->DropDown();
        qobject_cast<QLineEdit *>(Value->EditControl())->setText(Text);
        return Value;
    }
    static bool HasControls(const TFilterRow *Row) { return Row->FirstControl() != nullptr; }
    int RowsWithControls() {
        int Count = 0;
        for (TFilterRow *R = Root()->FirstRow(); R; R = TQueryPanelCore::NextInDisplay(R))
            Count += HasControls(R);
        return Count;
    }
    // The rows reaching into the viewport, each with its button and words where they belong.
    void ExpectViewportRowsWhole() {
        const int Top = Panel->verticalScrollBar()->value();
        const QRect View(0, Top, Panel->Canvas()->width(), Panel->viewport()->height());
        int Seen = 0;
        for (TFilterRow *R = Root()->FirstRow(); R; R = TQueryPanelCore::NextInDisplay(R)) {
            if (!R->RowRect().intersects(View))
                continue;
            ++Seen;
            ASSERT_TRUE(HasControls(R)) << R->RowNum();
            ASSERT_NE(ButtonOf(R), nullptr) << R->RowNum();
            EXPECT_TRUE(ButtonOf(R)->isVisible()) << R->RowNum();
            EXPECT_NE(WordAt(R, wdValue1), nullptr) << R->RowNum();
        }
        EXPECT_GT(Seen, 5);
    }
};

TEST_F(TBandTest, OnlyBandsNearTheViewportHoldControls) {
    AddRows(10 * PerBand);
    EXPECT_TRUE(HasControls(Row(1)));
    EXPECT_FALSE(HasControls(LastRow()));
    EXPECT_LE(RowsWithControls(), 3 * PerBand);
    ExpectViewportRowsWhole();

    Panel->ScrollIntoView(LastRow());
    EXPECT_TRUE(HasControls(LastRow()));
    EXPECT_FALSE(HasControls(Row(1)));
    EXPECT_LE(RowsWithControls(), 3 * PerBand);
    ExpectViewportRowsWhole();
    // Freed controls are gone, not only hidden; the root keeps its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Panel->Canvas()->findChildren<TFilterBtn *>().size(), RowsWithControls() + 1);
    // The canvas reaches below the last row, to the add-row label.
    QWidget *Add = Panel->AddRowLabel();
    EXPECT_GT(Panel->CanvasRect(Add).top(), LastRow()->RowRect().bottom());
    EXPECT_EQ(Panel->Canvas()->childAt(Panel->CanvasRect(Add).center()), Add);
}

// Scrolling on by one band keeps the controls of the band left behind; one band further on
// they go.
TEST_F(TBandTest, ControlsGoOnlyMoreThanOneBandAway) {
    // A viewport a few rows high in the middle of a band wants that band alone.
    Panel->resize(400, 120);
    AddRows(8 * PerBand);
    const auto Middle = [&](int Band) { return Row(Band * PerBand + PerBand / 2); };
    Panel->ScrollIntoView(Middle(3));
    ASSERT_TRUE(HasControls(Middle(3)));
    Panel->ScrollIntoView(Middle(4));
    for (const int Band : {3, 4}) {
        ASSERT_TRUE(HasControls(Middle(Band))) << Band;
        ASSERT_NE(ButtonOf(Middle(Band)), nullptr) << Band;
        EXPECT_FALSE(ButtonOf(Middle(Band))->isHidden()) << Band;
    }
    Panel->ScrollIntoView(Middle(5));
    EXPECT_FALSE(HasControls(Middle(3)));
    EXPECT_TRUE(HasControls(Middle(4)));
    EXPECT_TRUE(HasControls(Middle(5)));
}

TEST_F(TBandTest, ABandMadeOnScrollShowsItsRowsAsTheyAre) {
    SetOption(aoShowCheckBoxes, true);
    AddRows(10 * PerBand);
    TSimpleCond *Far = Row(8 * PerBand + 3);
    ASSERT_FALSE(HasControls(Far));
    Far->SetOperator(M.Contains);
    Far->SetValue(1, QStringLiteral("ink"));
    Far->SetEnabled(false);
    Panel->ScrollIntoView(Far);
    ASSERT_TRUE(HasControls(Far));
    QWidget *Value = WordAt(Far, wdValue1);
    ASSERT_NE(Value, nullptr);
    EXPECT_EQ(static_cast<TWordLabel *>(Value)->Text(), QStringLiteral("ink"));
    EXPECT_FALSE(Value->isEnabled());
    ASSERT_NE(WordAt(Far, wdOperator), nullptr);
    EXPECT_EQ(static_cast<TWordLabel *>(WordAt(Far, wdOperator))->Text(),
              Far->Word(wdOperator)->Caption);
    ASSERT_NE(CheckBoxOf(Far), nullptr);
    EXPECT_FALSE(CheckBoxOf(Far)->isChecked());
    ASSERT_NE(ButtonOf(Far), nullptr);
    EXPECT_EQ(ButtonOf(Far)->text(), Far->RowID().chopped(1));
    // Words stand in the row as a row placed with its controls does.
    EXPECT_EQ(Panel->CanvasRect(ButtonOf(Far)).top(), RowTop(Far));
    EXPECT_LT(Panel->CanvasRect(ButtonOf(Far)).right(), Panel->CanvasRect(Value).left());
}

// A style of large check boxes.
class TLargeIndicatorStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric Metric, const QStyleOption *Option,
                    const QWidget *Widget) const override {
        if (Metric == PM_IndicatorWidth || Metric == PM_IndicatorHeight)
            return 31;
        return QProxyStyle::pixelMetric(Metric, Option, Widget);
    }
};

// A row placed after the panel's style changed takes that style's check box size, alone or
// with all rows.
TEST_F(TBandTest, RowsPlacedAfterAStyleChangeTakeItsCheckBoxSize) {
    SetOption(aoShowCheckBoxes, true);
    AddRows(3);
    QCheckBox *Box = CheckBoxOf(Row(2));
    ASSERT_NE(Box, nullptr);
    const QSize Before = Box->size();
    TLargeIndicatorStyle Style;
    Panel->setStyle(&Style);
    Row(2)->PlaceRow();
    EXPECT_EQ(Box->size(), QSize(31, 31));
    Panel->setStyle(nullptr);
    Panel->PlaceAllRows();
    EXPECT_EQ(Box->size(), Before);
}

TEST_F(TBandTest, AFreedBandLosesNothing) {
    AddRows(10 * PerBand);
    TSimpleCond *Edited = Row(3);
    TDropDownEdit *Value = TypeInValue(Edited, QStringLiteral("ink"));
    ASSERT_NE(Value, nullptr);
    Value->DropUp(true);
    Edited->SetEnabled(false);
    // An open editor keeps its row's controls while the row is far.
    TSimpleCond *Open = Row(4);
    TDropDownEdit *OpenValue = TypeInValue(Open, QStringLiteral("pen"));
    ASSERT_NE(OpenValue, nullptr);
    Panel->SetCurrentRow(Edited);
    Edited->SetCurrentControlIndex(3);

    Panel->ScrollIntoView(LastRow());
    EXPECT_FALSE(HasControls(Edited));
    ASSERT_TRUE(HasControls(Open));
    EXPECT_TRUE(OpenValue->EditMode());
    EXPECT_EQ(Panel->CurrentRow(), Edited);
    EXPECT_EQ(Edited->CurrentControlIndex(), 3);
    EXPECT_EQ(Edited->GetValue(1), QStringLiteral("ink"));
    EXPECT_FALSE(Edited->Enabled());
    Panel->CloseEdits(true);
    EXPECT_EQ(Open->GetValue(1), QStringLiteral("pen"));
    // Closed, the editor's row goes the way of its band at the next look.
    Panel->ScrollIntoView(LastRow());
    EXPECT_FALSE(HasControls(Open));

    Panel->ScrollIntoView(Edited);
    ASSERT_TRUE(HasControls(Edited));
    ASSERT_NE(WordAt(Edited, wdValue1), nullptr);
    EXPECT_FALSE(WordAt(Edited, wdValue1)->isEnabled());
    EXPECT_FALSE(Edited->View()->WordRect(wdValue1).isEmpty());
    EXPECT_NE(WordAt(Open, wdValue1), nullptr);
}

// Keys that take the current row bands away bring its band along, framed word and all.
TEST_F(TBandTest, KeysBringTheCurrentRowsBand) {
    AddRows(4 * PerBand);
    Panel->SetCurrentRow(Row(1));
    Row(1)->FirstCurControl();
    Panel->setFocus();
    for (int i = 0; i < 3 * PerBand; ++i)
        QTest::keyClick(Panel, Qt::Key_Down);
    TFilterRow *Current = Panel->CurrentRow();
    ASSERT_EQ(Current, Row(1 + 3 * PerBand));
    ASSERT_TRUE(HasControls(Current));
    EXPECT_FALSE(HasControls(Row(1)));
    const int Top = Panel->verticalScrollBar()->value();
    EXPECT_LE(Top, Current->RowRect().top());
    EXPECT_LT(Current->RowRect().bottom(), Top + Panel->viewport()->height());
    EXPECT_FALSE(Current->View()
                     ->WordRect(TFilterRow::SlotOfControl(Current->CurrentControlIndex()))
                     .isEmpty());
    // Enter on a current row far from the viewport drops its word down there.
    TFilterRow *First = Row(1);
    Panel->SetCurrentRow(First);
    First->SetCurrentControlIndex(3);
    ASSERT_FALSE(HasControls(First));
    QTest::keyClick(Panel, Qt::Key_Return);
    ASSERT_TRUE(HasControls(First));
    auto *Value = qobject_cast<TDropDownEdit *>(First->View()->Control(wdValue1));
    ASSERT_NE(Value, nullptr);
    EXPECT_TRUE(Value->EditMode());
    Panel->CloseEdits(false);
}

// A control made by OnElementCreate leaves with its band and comes back with it, still wired.
TEST_F(TBandTest, AnApplicationsControlComesBackWithItsBand) {
    AddRows(2 * PerBand);
    QPointer<TDropDownEdit> Made;
    Panel->SetOnElementCreate([&](TFilterCond *, int Index, std::unique_ptr<TRowWord> &W) {
        if (Index != 1)
            return;
        Made = new TDropDownEdit;
        W->Control.reset(Made);
    });
    TSimpleCond *C = Panel->AddCondition(Root(), M.Name);
    Panel->SetOnElementCreate(nullptr);
    ASSERT_TRUE(Made);
    ASSERT_TRUE(Panel->Canvas()->isAncestorOf(Made));

    Panel->ScrollIntoView(Row(1));
    ASSERT_FALSE(HasControls(C));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(Made);
    EXPECT_FALSE(Panel->Canvas()->isAncestorOf(Made));

    Panel->ScrollIntoView(C);
    ASSERT_TRUE(HasControls(C));
    EXPECT_EQ(C->View()->Control(wdValue1), Made.data());
    EXPECT_TRUE(Made->isVisible());
    EXPECT_EQ(Panel->CanvasRect(Made).top(), RowTop(C));
    ASSERT_EQ(TypeInValue(C, QStringLiteral("pen")), Made.data());
    Made->DropUp(true);
    EXPECT_EQ(C->GetValue(1), QStringLiteral("pen"));
    Panel->ClearAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Made);
}

// An import shows its rows from the top. One that leaves the canvas as it was neither resizes
// it nor repaints the scroll bar on its way, and paints the canvas once, when it is done: not
// again when the old rows' controls are freed.
TEST_F(TBandTest, AnImportShowsTheTopAndLeavesTheScrollBarAlone) {
    M.Model.AddTable(QStringLiteral("t"), QStringLiteral("t"));
    AddRows(10 * PerBand);
    QStringList Terms;
    for (int i = 0; i < 10 * PerBand; ++i)
        Terms << QStringLiteral("t.name = '%1'").arg(i + 1);
    const QStringList SQL{QStringLiteral("select * from t where ") +
                          Terms.join(QStringLiteral(" and "))};
    Panel->ScrollIntoView(LastRow());
    QCoreApplication::processEvents();
    ASSERT_GT(Panel->verticalScrollBar()->value(), 0);
    Panel->ParseSQL(SQL);
    QCoreApplication::processEvents();
    EXPECT_EQ(Panel->verticalScrollBar()->value(), 0);
    ExpectViewportRowsWhole();

    struct TLayoutCount : QObject {
        int Events = 0;
        bool eventFilter(QObject *, QEvent *E) override {
            Events += E->type() == QEvent::Resize || E->type() == QEvent::Paint;
            return false;
        }
    } Count;
    const QSize Canvas = Panel->Canvas()->size();
    Panel->Canvas()->installEventFilter(&Count);
    Panel->verticalScrollBar()->installEventFilter(&Count);
    Panel->ParseSQL(SQL);
    QCoreApplication::processEvents();
    // The old rows' controls, freed, leave nothing to repaint.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(Panel->Canvas()->size(), Canvas);
    // The canvas repaints its rows, once.
    EXPECT_EQ(Count.Events, 1);
    EXPECT_EQ(LastRow()->GetValue(1), QString::number(10 * PerBand));
}

// Ten thousand conditions, scrolled to the middle: every row in view is whole.
TEST_F(TBandTest, TenThousandConditionsScrolledToTheMiddle) {
    AddRows(10000);
    Panel->ScrollIntoView(Row(5000));
    ExpectViewportRowsWhole();
    EXPECT_LE(RowsWithControls(), 3 * PerBand);
    SavePicture(Panel, QStringLiteral("yquerpnl_10000_middle"));
}

// Rows inserted at the top move the rows after them, placed only where they show: the buttons
// in view show the new numbers, each row stands one pitch below the one before, the canvas
// ends below the last, and the last row's band shows it where it stands.
TEST_F(TBandTest, InsertsAtTheTopMoveTheRowsBelow) {
    AddRows(PerBand * 6);
    for (int i = 0; i < 3; ++i)
        Panel->AddConditionNum(Root(), 1, M.Name);
    for (int Num = 1; Num <= 5; ++Num)
        EXPECT_EQ(ButtonOf(Row(Num))->Caption(), QString::number(Num));
    const int Pitch = Row(2)->RowRect().top() - Row(1)->RowRect().top();
    ASSERT_GT(Pitch, 0);
    for (int Num = 2; Num <= LastRow()->RowNum(); ++Num)
        ASSERT_EQ(Row(Num)->RowRect().top() - Row(Num - 1)->RowRect().top(), Pitch) << Num;
    EXPECT_GT(Panel->Canvas()->height(), LastRow()->RowRect().bottom());
    Panel->ScrollIntoView(LastRow());
    ExpectViewportRowsWhole();
    EXPECT_EQ(Panel->CanvasRect(ButtonOf(LastRow())).top(), LastRow()->RowRect().top() + 2);
}

} // namespace
