// Result fields panel: placement without widgets, then the rows, their menu and editing.
#include "querybuilder/YRFldPnl.h"
#include "sqlfixture.h"
#include "widgettest.h"

#include "platform/componentstream.h"
#include "querybuilder/DDLabel.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>

#include <functional>

using namespace zv;

namespace {

// Placement

TEST(RFPanelGeometry, FormulaSplitsAroundTheFirstField) {
    // Each case gives a formula, whether the row has fields, and the text expected before and
    // after the field label.
    struct {
        const char *Formula;
        bool HasFields;
        const char *Before, *After;
    } Cases[] = {
        {"@1", true, "", ""},
        {"sum(@1)", true, "SUM(", ")"},
        {"@1 + @2", true, "", " + @2"},
        {"count(distinct @1)", true, "COUNT(DISTINCT ", ")"},
        {"@10", true, "@10", ""},
        {"@10 + @1", true, "@10 + ", ""},
        {"sum(@1)", false, "SUM(@1)", ""},
    };
    // Text before the first @1 is upper-cased (sum( gives SUM(); later placeholders like @2 stay
    // in After; @10 is not @1, so with @10 first the split falls at the later @1; with no fields
    // the whole formula goes to Before.
    for (const auto &C : Cases) {
        const TRFFormulaParts P = SplitRFFormula(QString::fromLatin1(C.Formula), C.HasFields);
        EXPECT_EQ(P.Before, QString::fromLatin1(C.Before)) << C.Formula;
        EXPECT_EQ(P.After, QString::fromLatin1(C.After)) << C.Formula;
    }
}

// The field stands where the SQL puts it: only ASCII digits continue a placeholder.
TEST(RFPanelGeometry, FormulaSplitsWhereTheSQLReplaces) {
    // U+0663 is an Arabic-Indic digit; it must not extend @1, so the split and the SQL replacement
    // both stop before it.
    const QString Arabic3 = QString(QChar(0x0663));
    const struct {
        QString Formula, Before, After;
    } Cases[] = {
        {"@1" + Arabic3 + " + 1", "", Arabic3 + " + 1"},
        {"@01 + 1", "", " + 1"},
    };
    // Each split must agree with ReplacePlaceholders, whose result for field 1 is Before + F +
    // After; @01 counts as field 1, so "@01 + 1" becomes "F + 1".
    for (const auto &C : Cases) {
        const TRFFormulaParts P = SplitRFFormula(C.Formula, true);
        EXPECT_EQ(P.Before, C.Before) << C.Formula.toStdString();
        EXPECT_EQ(P.After, C.After) << C.Formula.toStdString();
        EXPECT_EQ(ReplacePlaceholders(C.Formula, 1, [](int) { return QStringLiteral("F"); }),
                  C.Before + "F" + C.After);
    }
}

TEST(RFPanelGeometry, RowsStackAndElementsFollowEachOther) {
    // Read from the checks below: left margin 7, top margin 4, gap 3 between rows and gap 5
    // between elements.
    const TRFPMargins M{7, 4, 3, 5};
    // Sizes for the button, first text, field, second text and sort word, and an empty sixth
    // entry.
    const TRFRowSizes Sizes{{12, 15}, {30, 14}, {40, 14}, {8, 14}, {50, 14}, {}};
    const TRFRowPlacement R0 = PlaceRFRow(M, 0, 15, Sizes);
    const TRFRowPlacement R2 = PlaceRFRow(M, 2, 15, Sizes);
    EXPECT_EQ(R0.Button.topLeft(), QPoint(7, 4));
    // Row 2 starts at 4 + 2 * (3 + 15) = 40: top margin, then two rows of height 15 each followed
    // by the gap 3.
    EXPECT_EQ(R2.Button.top(), 4 + 2 * (3 + 15));
    for (const TRFRowPlacement &P : {R0, R2}) {
        // QRect::right is left + width - 1, hence the + 1 before the gap of 5.
        EXPECT_EQ(P.Text1.left(), P.Button.right() + 1 + 5);
        EXPECT_EQ(P.Field.left(), P.Text1.right() + 1 + 5);
        EXPECT_EQ(P.Text2.left(), P.Field.right() + 1 + 5);
        EXPECT_EQ(P.Sort.left(), P.Text2.right() + 1 + 5);
        EXPECT_EQ(P.Sort.top(), P.Button.top());
    }
    // Missing elements take no room.
    const TRFRowPlacement Bare = PlaceRFRow(M, 0, 15, {{12, 15}, {}, {40, 14}, {}, {50, 14}, {}});
    EXPECT_TRUE(Bare.Text1.isNull());
    EXPECT_TRUE(Bare.Text2.isNull());
    EXPECT_EQ(Bare.Field.left(), Bare.Button.right() + 1 + 5);
    EXPECT_EQ(Bare.Sort.left(), Bare.Field.right() + 1 + 5);
}

TEST(RFPanelGeometry, AddLineStandsUnderTheLastButtonOrAtTheMargins) {
    const TRFPMargins M{7, 4, 3, 5};
    EXPECT_EQ(RFAddLinePos(M, QRect()), QPoint(7, 4));
    // Under a button at top 40 and height 15 the line stands at 40 + 15 + 3 + 2 = 60.
    EXPECT_EQ(RFAddLinePos(M, QRect(7, 40, 12, 15)), QPoint(7, 40 + 15 + 3 + 2));
}

TEST(RFPanelGeometry, SortPlacesFollowTheSortOrders) {
    TShopModel M;
    const struct {
        std::vector<std::pair<TSortingType, int>> Sorts;
        std::vector<int> Places;
    } Cases[] = {
        {{{stAscending, 7}, {stNoSort, 0}, {stDescending, 2}, {stAscending, 5}}, {3, 0, 1, 2}},
        {{{stAscending, 2}, {stAscending, 1}}, {2, 1}},
        {{{stAscending, 1}, {stDescending, 1}}, {1, 2}}, // equal orders go in list order
        {{{stNoSort, 3}, {stDescending, 4}}, {0, 0}},    // one sorted field shows no place
    };
    // First case: sorted orders 7, 2 and 5 rank as places 3, 1 and 2 and the unsorted field gets
    // 0; equal orders keep list order, and a single sorted field gets no place at all.
    for (const auto &C : Cases) {
        TRFieldList List(&M.Model);
        for (const auto &[Sorting, Order] : C.Sorts) {
            TResultField *F = List.Add(QStringLiteral("@1"), {M.CustName}, QString());
            F->SetSorting(Sorting);
            F->SetSortOrder(Order);
        }
        EXPECT_EQ(RFSortPlaces(List), C.Places);
    }
}

// The panel

class TRFPanelTest : public TWindowTest {
protected:
    // A shown, sized panel on the test window, bound to the shop model; every OnChange adds to
    // Changes.
    void SetUp() override {
        TWindowTest::SetUp();
        Panel = new TYResultFieldsPanel(Window.get());
        Panel->resize(380, 220);
        Panel->show();
        Panel->SetDBStruct(&M.Model);
        Panel->SetOnChange([this](TObject *) { ++Changes; });
    }

    // The panel shows a list of the given formulas over CustName, Amount, ...
    void Show(const std::vector<QString> &Formulas) {
        TRFieldList List(&M.Model);
        TDSField *Fields[] = {M.CustName, M.Amount, M.City, M.Qty};
        for (std::size_t I = 0; I < Formulas.size(); ++I)
            List.Add(Formulas[I], {Fields[I % 4]}, Fields[I % 4]->DisplayName());
        Panel->SetResultFields(List);
        Panel->SetActive(true);
    }
    TResultFieldRow *Row(int I) const { return Panel->Rows().Items(I); }
    // Opening the row menu also makes that row current; the menu is hidden again after the check
    // that it exists.
    void ClickButton(int I) {
        Row(I)->Button()->click();
        ASSERT_TRUE(Panel->RowMenu());
        Panel->RowMenu()->hide();
    }
    // Triggers one menu action on row I, then flushes deferred deletes so replaced widgets are
    // gone before any check.
    void Choose(int I, int Tag) {
        ClickButton(I);
        Panel->RowMenuAction(Tag)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TShopModel M;
    TYResultFieldsPanel *Panel = nullptr;
    int Changes = 0;
};

TEST_F(TRFPanelTest, FormulaTextStandsAroundTheFieldLabel) {
    Show({QStringLiteral("sum(@1)"), QStringLiteral("@1"), QStringLiteral("count(distinct @1)")});
    Row(2)->SetSorting(2);
    const TResultFieldRow *Sum = Row(0);
    ASSERT_TRUE(Sum->TextLabel1() && Sum->TextLabel2() && Sum->FieldLabel());
    // sum(@1) splits into SUM( and ), with the field label between them showing the customer
    // field's caption.
    EXPECT_EQ(Sum->TextLabel1()->text(), "SUM(");
    EXPECT_EQ(Sum->TextLabel2()->text(), ")");
    EXPECT_EQ(Sum->FieldLabel()->Caption(), "Customer");
    // The row button shows the row's 1-based number.
    EXPECT_EQ(Sum->Button()->Caption(), "1");
    EXPECT_LT(Sum->Button()->geometry().right(), Sum->TextLabel1()->geometry().left());
    EXPECT_LT(Sum->TextLabel1()->geometry().right(), Sum->FieldLabel()->geometry().left());
    EXPECT_LT(Sum->FieldLabel()->geometry().right(), Sum->TextLabel2()->geometry().left());
    EXPECT_LT(Sum->TextLabel2()->geometry().right(), Sum->SortLabel()->geometry().left());
    // Plain text, so formula text is never read as markup.
    EXPECT_EQ(Sum->TextLabel1()->textFormat(), Qt::PlainText);

    const TResultFieldRow *Plain = Row(1);
    // A bare @1 needs no text labels, and the field follows the button.
    EXPECT_FALSE(Plain->TextLabel1());
    EXPECT_FALSE(Plain->TextLabel2());
    EXPECT_EQ(Plain->Button()->Caption(), "2");
    EXPECT_GT(Plain->Button()->geometry().top(), Sum->Button()->geometry().bottom());
    EXPECT_LT(Plain->Button()->geometry().right(), Plain->FieldLabel()->geometry().left());
    // The add line stands under the last button.
    const QRect Last = Row(2)->Button()->geometry();
    EXPECT_TRUE(Panel->AddRowLabel()->isVisible());
    EXPECT_EQ(Panel->AddRowLabel()->geometry().left(), Last.left());
    EXPECT_GT(Panel->AddRowLabel()->geometry().top(), Last.bottom());
    // The default ttlClickToAdd text, framed in angle brackets.
    EXPECT_EQ(Panel->AddRowLabel()->Text(), "< Click to add new field >");
    SavePicture(Panel, QStringLiteral("rfpanel_rows"));
}

TEST_F(TRFPanelTest, ChoosingAFieldRenamesOnlyAPlainField) {
    struct {
        const char *Formula;
        const char *Caption;
    } Cases[] = {{"@1", "City"}, {"sum(@1)", "Customer"}};
    for (const auto &C : Cases) {
        Show({QString::fromLatin1(C.Formula)});
        // Setting the value to City's id and dropping up with true stands for a user's accepted
        // choice.
        TDropDownList *Field = Row(0)->FieldLabel();
        Field->SetValue(QString::number(M.City->ID()));
        Field->DropUp(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const TResultField *RF = Panel->ResultFields()->RField(0);
        EXPECT_EQ(RF->DSFields()->First(), M.City) << C.Formula;
        // Only the plain @1 row takes the new field's name as caption; sum(@1) keeps Customer,
        // though both labels now show City.
        EXPECT_EQ(RF->Caption(), QString::fromLatin1(C.Caption)) << C.Formula;
        EXPECT_EQ(Row(0)->FieldLabel()->Caption(), "City") << C.Formula;
    }
    EXPECT_EQ(Changes, 2);
}

TEST_F(TRFPanelTest, SortLabelSetsTheSorting) {
    Show({QStringLiteral("@1"), QStringLiteral("@1")});
    // Item 2 is descending; as the only sorted field the row gets sort order 1.
    Row(1)->SortLabel()->SetItemIndex(2);
    Row(1)->SortLabel()->DropUp(true);
    const TResultField *RF = Panel->ResultFields()->RField(1);
    EXPECT_EQ(RF->Sorting(), stDescending);
    EXPECT_EQ(RF->SortOrder(), 1);
    EXPECT_EQ(Changes, 1);
}

// ORDER BY 4 ASC, 3 DESC stays so whichever row moves; the rows show their places in it.
TEST_F(TRFPanelTest, MovingARowKeepsTheSortPriority) {
    Show({QStringLiteral("@1"), QStringLiteral("@1"), QStringLiteral("@1"), QStringLiteral("@1")});
    const auto Sort = [&](int I, int Sorting) {
        Row(I)->SortLabel()->SetItemIndex(Sorting);
        Row(I)->SortLabel()->DropUp(true);
    };
    // Ascending is chosen first, so it gets sort order 1 and descending 2; these orders never
    // change below.
    Sort(3, stAscending);
    Sort(2, stDescending);
    TRFieldList &List = *Panel->ResultFields();
    TResultField *Asc = List.RField(3), *Desc = List.RField(2);
    // The statement's ORDER BY, and each row's place shown ("" for none).
    const auto Order = [&] {
        TShopPanel Query(M);
        Query.QResult()->SetResultFields(List);
        Query.BuildQuery();
        return Query.QResult()->OrderClause();
    };
    const auto Places = [&] {
        QStringList Shown;
        for (int I = 0; I < Panel->Rows().Count(); ++I) {
            const QLabel *Place = Row(I)->SortPlaceLabel();
            Shown << (Place->isVisible() ? Place->text() : QString());
        }
        return Shown;
    };
    EXPECT_EQ(Order(), "4 ASC, 3 DESC");
    EXPECT_EQ(Places(), QStringList({"", "", "2", "1"}));
    SavePicture(Panel, QStringLiteral("rfpanel_sorted"));
    // Trace: moving row 0 down swaps two unsorted rows, so nothing changes; moving row 3 up puts
    // the ascending field at column 3 and the descending one at 4, giving 3 ASC, 4 DESC, while
    // each field's sort order stays 1 and 2.
    const struct {
        int Row, Tag;
        const char *Order;
        QStringList Places;
    } Moves[] = {
        {0, TYResultFieldsPanel::tagMoveDown, "4 ASC, 3 DESC", {"", "", "2", "1"}},
        {3, TYResultFieldsPanel::tagMoveUp, "3 ASC, 4 DESC", {"", "", "1", "2"}},
        {2, TYResultFieldsPanel::tagMoveUp, "2 ASC, 4 DESC", {"", "1", "", "2"}},
        {3, TYResultFieldsPanel::tagMoveUp, "2 ASC, 3 DESC", {"", "1", "2", ""}},
    };
    for (const auto &Move : Moves) {
        Choose(Move.Row, Move.Tag);
        EXPECT_EQ(Order(), Move.Order) << Move.Row;
        EXPECT_EQ(Places(), Move.Places) << Move.Row;
        EXPECT_EQ(Asc->SortOrder(), 1);
        EXPECT_EQ(Desc->SortOrder(), 2);
    }
    // The place stands right of its sort word, on the row.
    const TResultFieldRow *Sorted = Row(1);
    EXPECT_GT(Sorted->SortPlaceLabel()->geometry().left(), Sorted->SortLabel()->geometry().right());
    EXPECT_EQ(Sorted->SortPlaceLabel()->geometry().top(), Sorted->SortLabel()->geometry().top());
    // Two sort picks and four moves, each one change.
    EXPECT_EQ(Changes, 2 + 4);
}

// A new sort word keeps the row's field, its caption and its alias.
TEST_F(TRFPanelTest, ASortChangeTouchesOnlyTheSort) {
    Show({QStringLiteral("@1")});
    TResultField *RF = Panel->ResultFields()->RField(0);
    RF->SetCaption(QStringLiteral("Buyer"));
    RF->SetAlias(QStringLiteral("B"));
    // Each sorting value is used as the item index, so the sort word's items stand in TSortingType
    // order.
    for (const int Sorting : {stAscending, stDescending, stNoSort}) {
        Row(0)->SortLabel()->SetItemIndex(Sorting);
        Row(0)->SortLabel()->DropUp(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(RF->Sorting(), Sorting);
        EXPECT_EQ(RF->Caption(), "Buyer");
        EXPECT_EQ(RF->Alias(), "B");
        EXPECT_EQ(RF->DSFields()->First(), M.CustName);
    }
}

TEST_F(TRFPanelTest, MenuEnablesMovesByPosition) {
    struct {
        int Rows, Row;
        bool Up, Down;
    } Cases[] = {
        {3, 0, false, true}, {3, 2, true, false}, {3, 1, true, true}, {1, 0, false, false}};
    for (const auto &C : Cases) {
        Show(std::vector<QString>(C.Rows, QStringLiteral("@1")));
        ClickButton(C.Row);
        EXPECT_EQ(Panel->CurrentRow(), Row(C.Row));
        EXPECT_EQ(Panel->RowMenuAction(TYResultFieldsPanel::tagMoveUp)->isEnabled(), C.Up)
            << C.Rows << " " << C.Row;
        EXPECT_EQ(Panel->RowMenuAction(TYResultFieldsPanel::tagMoveDown)->isEnabled(), C.Down)
            << C.Rows << " " << C.Row;
        Panel->SetActive(false);
    }
}

TEST_F(TRFPanelTest, DeletingARowPlacesTheRestAgain) {
    Show({QStringLiteral("@1"), QStringLiteral("sum(@1)"), QStringLiteral("@1")});
    const int SecondTop = Row(1)->Button()->geometry().top();
    // Deleting the first row renumbers the rest from 1, moves them up, clears the current row and
    // raises one change.
    Choose(0, TYResultFieldsPanel::tagDelete);
    ASSERT_EQ(Panel->Rows().Count(), 2);
    EXPECT_EQ(Panel->ResultFields()->Count(), 2);
    EXPECT_EQ(Panel->ResultFields()->RField(0)->Formula(), "sum(@1)");
    EXPECT_EQ(Row(0)->Button()->Caption(), "1");
    EXPECT_LT(Row(0)->Button()->geometry().top(), SecondTop);
    EXPECT_EQ(Panel->CurrentRow(), nullptr);
    EXPECT_EQ(Changes, 1);
}

// Rows that only move keep their labels; the text labels follow their rows.
TEST_F(TRFPanelTest, MovedRowsKeepTheirLabels) {
    Show({QStringLiteral("@1"), QStringLiteral("sum(@1)"), QStringLiteral("@1")});
    // QPointer turns null if the label is deleted, which shows whether the rows were rebuilt or
    // only moved.
    const QPointer<QLabel> Sum = Row(1)->TextLabel1();
    const QPointer<TDropDownList> Last = Row(2)->FieldLabel();
    Choose(0, TYResultFieldsPanel::tagDelete);
    EXPECT_EQ(Row(0)->TextLabel1(), Sum.get());
    EXPECT_EQ(Row(1)->FieldLabel(), Last.get());
    // Checked before the geometry reads below dereference them.
    ASSERT_TRUE(Sum && Last);
    EXPECT_EQ(Sum->geometry().top(), Row(0)->Button()->geometry().top());
    EXPECT_EQ(Last->geometry().top(), Row(1)->Button()->geometry().top());
}

TEST_F(TRFPanelTest, AddLineAddsAPlainRow) {
    Show({});
    // The add line creates an @1 row on the model's first result field, captioned with its display
    // name, and not marked JustSorting.
    QTest::mouseClick(Panel->AddRowLabel(), Qt::LeftButton);
    ASSERT_EQ(Panel->Rows().Count(), 1);
    const TResultField *RF = Panel->ResultFields()->RField(0);
    EXPECT_EQ(RF->Formula(), "@1");
    EXPECT_EQ(RF->DSFields()->First(), M.Model.GetFirstResultField());
    EXPECT_EQ(RF->Caption(), M.Model.GetFirstResultField()->DisplayName());
    EXPECT_FALSE(Panel->ResultFields()->JustSorting());
    EXPECT_TRUE(Row(0)->Button()->isVisible());
    EXPECT_GT(Panel->AddRowLabel()->geometry().top(), Row(0)->Button()->geometry().bottom());
    EXPECT_EQ(Changes, 1);
}

TEST_F(TRFPanelTest, ClearAllPutsTheAddLineAtTheMarginsWhenInactive) {
    Show({QStringLiteral("@1"), QStringLiteral("@1")});
    // Inactive hides rows and add line; ClearAll then empties rows and list and shows the add line
    // at the left and top margins, with one change.
    Panel->SetActive(false);
    EXPECT_FALSE(Row(0)->Button()->isVisible());
    EXPECT_FALSE(Panel->AddRowLabel()->isVisible());
    Panel->ClearAll();
    EXPECT_EQ(Panel->Rows().Count(), 0);
    EXPECT_EQ(Panel->ResultFields()->Count(), 0);
    EXPECT_EQ(Panel->AddRowLabel()->pos(),
              QPoint(Panel->Appearance().LeftMargin, Panel->Appearance().TopMargin));
    EXPECT_TRUE(Panel->AddRowLabel()->isVisible());
    EXPECT_EQ(Changes, 1);
}

TEST_F(TRFPanelTest, ChangeHandlerMayRebuildTheRows) {
    // Each handler rebuilds the rows a different way from inside OnChange, which the sort change
    // below fires.
    const std::pair<const char *, std::function<void()>> Handlers[] = {
        {"refresh", [this] { Panel->Refresh(); }},
        {"set",
         [this] {
             TRFieldList Copy(&M.Model);
             Copy.Assign(*Panel->ResultFields());
             Panel->SetResultFields(Copy);
         }},
        {"clear", [this] { Panel->ClearAll(); }},
    };
    for (const auto &H : Handlers) {
        const char *Name = H.first;
        // The previous case's handler is cleared before Show builds the new rows.
        Panel->SetOnChange(nullptr);
        Show({QStringLiteral("@1"), QStringLiteral("sum(@1)")});
        Panel->SetOnChange([&H](TObject *) { H.second(); });
        Row(1)->SortLabel()->SetItemIndex(1);
        Row(1)->SortLabel()->DropUp(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Whatever the handler did, rows and list must end the same length; if both rows survive,
        // row 1 keeps the new sorting.
        const int Count = Panel->ResultFields()->Count();
        EXPECT_EQ(Panel->Rows().Count(), Count) << Name;
        if (Count == 2) {
            EXPECT_EQ(Row(1)->Sorting(), 1) << Name;
        }
    }
}

// A list read without a model holds null fields; its rows show the formula around them.
TEST_F(TRFPanelTest, NullFieldsShowEmptyFieldLabels) {
    // A list with no model: the field in {Amount} * 2 stays null, yet the text after it still gets
    // its label.
    TRFieldList Bare(nullptr);
    Bare.AddByExpression(QStringLiteral("Twice"), QStringLiteral("{Amount} * 2"), stNoSort, 0);
    Panel->SetResultFields(Bare);
    Panel->SetActive(true);
    ASSERT_EQ(Panel->Rows().Count(), 1);
    ASSERT_TRUE(Row(0)->FieldLabel() && Row(0)->TextLabel2());
    EXPECT_EQ(Row(0)->TextLabel2()->text(), " * 2");
}

TEST_F(TRFPanelTest, ModelChangeWithRowsOnScreen) {
    Show({QStringLiteral("@1"), QStringLiteral("sum(@1)")});
    QPointer<QWidget> Button = Row(0)->Button();
    TShopModel Other;
    // Another model drops rows and list, rebinds the list to it and leaves the panel active with
    // the add line shown.
    Panel->SetDBStruct(&Other.Model);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Button);
    EXPECT_EQ(Panel->Rows().Count(), 0);
    EXPECT_EQ(Panel->ResultFields()->Count(), 0);
    EXPECT_EQ(Panel->ResultFields()->DBStruct(), &Other.Model);
    EXPECT_TRUE(Panel->Active());
    EXPECT_TRUE(Panel->AddRowLabel()->isVisible());
    // Refresh with no rows must still work.
    Panel->Refresh();
    // The model going away takes rows and list with it.
    Panel->AddRowClick();
    // With no model at all the list itself is gone.
    Panel->SetDBStruct(nullptr);
    EXPECT_EQ(Panel->ResultFields(), nullptr);
    EXPECT_EQ(Panel->Rows().Count(), 0);
}

TEST_F(TRFPanelTest, ModelDestroyedWithRowsOnScreen) {
    auto Other = std::make_unique<TShopModel>();
    Panel->SetDBStruct(&Other->Model);
    Panel->SetActive(true);
    Panel->AddRowClick();
    // Destroying the model with a row on screen clears the panel's reference, its list and its
    // active state once deferred deletes run.
    Other.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Panel->DBStruct(), nullptr);
    EXPECT_EQ(Panel->ResultFields(), nullptr);
    EXPECT_FALSE(Panel->Active());
}

TEST_F(TRFPanelTest, ErrorsWithoutModelOrFields) {
    TYDBStructure Empty;
    Panel->SetDBStruct(&Empty);
    Panel->SetActive(true);
    try {
        // An empty structure makes AddRowClick throw ERFPanelError.
        Panel->AddRowClick();
        ADD_FAILURE() << "no exception";
    } catch (const ERFPanelError &E) {
        EXPECT_EQ(E.Message(), "Structure is empty");
    }
    // A click reaches the application exception handler.
    QTest::mouseClick(Panel->AddRowLabel(), Qt::LeftButton);
    EXPECT_EQ(UI.Errors, QStringList{"Structure is empty"});

    Panel->SetActive(false);
    Panel->SetDBStruct(nullptr);
    // Without a model both activating and setting a field list throw, and the panel stays
    // inactive.
    for (const auto &Action : std::vector<std::function<void()>>{
             [&] { Panel->SetActive(true); },
             [&] { Panel->SetResultFields(TRFieldList(&M.Model)); }}) {
        try {
            Action();
            ADD_FAILURE() << "no exception";
        } catch (const ERFPanelError &E) {
            EXPECT_EQ(E.Message(), "DBStructure is not specified");
        }
    }
    EXPECT_FALSE(Panel->Active());
}

TEST_F(TRFPanelTest, TitlesAndAppearanceReachTheRows) {
    // Titles come as name=text lines; markup and & in them are kept as literal text.
    Panel->SetTitles(
        {QStringLiteral("ttlClickToAdd=Add <b>one</b>"), QStringLiteral("ttlAscending=Up & away")});
    TRFPAppearance A = Panel->Appearance();
    A.Options.Include(TRFPAppearanceOption::aoShowGroupName);
    A.Options.Exclude(TRFPAppearanceOption::aoPopupField);
    A.NameSeparator = QStringLiteral("/");
    Panel->SetAppearance(A);
    Show({QStringLiteral("@1")});
    EXPECT_EQ(Panel->AddRowLabel()->Text(), "< Add <b>one</b> >");
    EXPECT_EQ(Panel->GetTitle("ttlMoveUp"), "Move Up");
    // With aoPopupField off the field word is a list box, and aoShowGroupName makes its caption
    // the compound name joined by /.
    EXPECT_NE(qobject_cast<TDropDownListBox *>(Row(0)->FieldLabel()), nullptr);
    EXPECT_EQ(Row(0)->FieldLabel()->Caption(), M.CustName->GetCompoundName("/"));
    // Sorting 1 shows the ttlAscending title.
    Row(0)->SetSorting(1);
    EXPECT_EQ(Row(0)->SortLabel()->Caption(), "Up & away");
}

// Written to the component stream and read back on the same form, the panel finds its model by
// name and keeps its titles and its look; titles the stream gives are read over the built-in
// ones. A panel as made writes nothing.
TEST_F(TRFPanelTest, ReadBackFromTheComponentStream) {
    // The model is put on the window so the copy can find it by name, and taken off again by the
    // guard at the end.
    M.Model.setParent(Window.get());
    const auto Detach = qScopeGuard([this] { M.Model.setParent(nullptr); });
    M.Model.SetName(QStringLiteral("Shop"));
    Panel->SetName(QStringLiteral("RFPanel1"));
    Panel->SetTitle(QStringLiteral("ttlClickToAdd"), QStringLiteral("Add one"));
    TRFPAppearance A = Panel->Appearance();
    A.LeftMargin = 9;
    A.SortColor = clNavy;
    A.Options.Include(TRFPAppearanceOption::aoShowGroupName);
    A.NameSeparator = QStringLiteral("/");
    Panel->SetAppearance(A);
    auto *Copy = new TYResultFieldsPanel(Window.get());
    // Written and read straight back onto a second panel on the same window.
    ReadComponentText(*Copy, WriteComponentText(*Panel));
    EXPECT_EQ(Copy->DBStruct(), &M.Model);
    EXPECT_EQ(Copy->Titles(), Panel->Titles());
    EXPECT_EQ(Copy->Appearance().LeftMargin, 9);
    EXPECT_EQ(Copy->Appearance().SortColor, clNavy);
    EXPECT_EQ(Copy->Appearance().Options, A.Options);
    EXPECT_EQ(Copy->Appearance().NameSeparator, QStringLiteral("/"));
    Copy->SetActive(true);
    EXPECT_EQ(Copy->AddRowLabel()->Text(), QStringLiteral("< Add one >"));

    TYResultFieldsPanel Plain;
    Plain.SetName(QStringLiteral("RFPanel2"));
    const QString Head = QStringLiteral("object RFPanel2: TYResultFieldsPanel\n");
    // An untouched panel writes only its header and end.
    EXPECT_EQ(WriteComponentText(Plain), Head + QStringLiteral("end\n"));
    // A stream with one title and one colour: ttlMoveUp is replaced, ttlMoveDown keeps its
    // built-in text.
    ReadComponentText(Plain, Head + QStringLiteral("  Titles.Strings = (\n    'ttlMoveUp=Higher')\n"
                                                   "  Appearance.FieldColor = clNavy\nend\n"));
    EXPECT_EQ(Plain.GetTitle(QStringLiteral("ttlMoveUp")), QStringLiteral("Higher"));
    EXPECT_EQ(Plain.GetTitle(QStringLiteral("ttlMoveDown")), QStringLiteral("Move Down"));
    EXPECT_EQ(Plain.Appearance().FieldColor, clNavy);
}

} // namespace
