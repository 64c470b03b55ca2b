// Groups of list items and where a floating list box stands.
#include "querybuilder/DDLabel_items.h"
#include "testutil.h"

#include <gtest/gtest.h>

using namespace zv;

TEST(ItemGroups, FoundIgnoringCaseFirstOfTheName) {
    TItemGroupList Groups;
    EXPECT_EQ(Groups.AddGroup("Alpha", 0), 0);
    EXPECT_EQ(Groups.AddGroup("alpha", 1), 1); // adding does not merge
    EXPECT_EQ(Groups.AddGroup("", 2), 2);
    EXPECT_EQ(Groups.FindByName("ALPHA"), Groups.GetItem(0));
    EXPECT_EQ(Groups.FindByName(""), Groups.GetItem(2));
    EXPECT_EQ(Groups.FindByName("Beta"), nullptr);
    EXPECT_EQ(Groups.GetItem(1)->GetItem(0), 1);
    EXPECT_THROW(Groups.GetItem(3), EListError);
    EXPECT_THROW(Groups.GetItem(0)->GetItem(1), EListError);
    Groups.Clear();
    EXPECT_EQ(Groups.Count(), 0);
    EXPECT_EQ(Groups.FindByName("alpha"), nullptr);
}

TEST(ItemGroups, SetItemReplacesAndHandsTheOldGroupBack) {
    TItemGroupList Groups;
    Groups.AddGroup("Alpha", 0);
    Groups.AddGroup("Beta", 1);
    Groups.AddGroup("alpha", 2);
    auto Gamma = std::make_unique<TItemGroup>("Gamma");
    Gamma->Add(7);
    TItemGroup *G = Gamma.get();
    const std::unique_ptr<TItemGroup> Old = Groups.SetItem(0, std::move(Gamma));
    EXPECT_EQ(Old->GroupName(), "Alpha");
    EXPECT_EQ(Old->GetItem(0), 0);
    EXPECT_EQ(Groups.GetItem(0), G);
    EXPECT_EQ(Groups.FindByName("GAMMA"), G);
    // The name now leads to the next group that has it, and to none once that goes too.
    EXPECT_EQ(Groups.FindByName("Alpha"), Groups.GetItem(2));
    Groups.SetItem(2, std::make_unique<TItemGroup>("beta"));
    EXPECT_EQ(Groups.FindByName("alpha"), nullptr);
    EXPECT_EQ(Groups.FindByName("BETA"), Groups.GetItem(1));
    // Outside the list, or without a group: an error, and the list as it was.
    EXPECT_THROW(Groups.SetItem(3, std::make_unique<TItemGroup>("Delta")), EListError);
    EXPECT_THROW(Groups.SetItem(1, nullptr), EListError);
    EXPECT_EQ(Groups.Count(), 3);
    EXPECT_EQ(Groups.GetItem(1)->GroupName(), "Beta");
    EXPECT_EQ(Groups.FindByName("Delta"), nullptr);
}

TEST(MenuColumns, FittedBreaksAndColumnLimit) {
    const struct {
        int Count, PerColumn;
        TYPopupSplitType Split;
        std::vector<int> Breaks;
    } Cases[] = {
        {10, 4, pstBalanced, {4, 8}},                               // columns of 4, 4, 2
        {10, 4, pstFillFirst, {4, 8}}, {8, 4, pstBalanced, {3, 6}}, // 3, 3, 2
        {8, 4, pstFillFirst, {4}},                                  // no break at the end
        {3, 4, pstBalanced, {}},       {3, 4, pstFillFirst, {}},
        {5, 0, pstBalanced, {}}, // no room: no columns
    };
    for (const auto &C : Cases)
        EXPECT_EQ(FitColumnBreaks(C.Count, C.PerColumn, C.Split), C.Breaks)
            << C.Count << '/' << C.PerColumn << ' ' << int(C.Split);

    // A limit of 5 breaks before the 6th and the 11th of twelve items: columns of 5, 5, 2.
    TColumnCounter Five(5);
    std::vector<int> Breaks;
    for (int i = 0; i < 12; ++i)
        if (Five.Next())
            Breaks.push_back(i);
    EXPECT_EQ(Breaks, (std::vector<int>{5, 10}));
    TColumnCounter None(0);
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(None.Next());
}

TEST(ListBoxPlacement, Table) {
    // A label 40 x 15 with items 16 high in a window 500 x 400, unless a case says otherwise.
    const auto Make = [](QRect Label, int Items) {
        TListBoxPlacement P;
        P.Label = Label;
        P.TextHeight = 15;
        P.ItemHeight = 16;
        P.ItemCount = Items;
        P.Width = 80;
        P.Limit = 400;
        P.ClientWidth = 500;
        return P;
    };
    struct TCase {
        const char *Name;
        TListBoxPlacement P;
        QRect Expected;
    };
    std::vector<TCase> Cases{
        {"below", Make({50, 100, 40, 15}, 5), {50, 117, 80, 84}},
        {"fills the room below", Make({50, 100, 40, 15}, 30), {50, 117, 80, 281}},
        {"above", Make({50, 300, 40, 15}, 10), {50, 136, 80, 164}},
        {"from the top down to the label", Make({50, 300, 40, 15}, 30), {50, 2, 80, 296}},
    };
    TCase Wide{"cut to the window", Make({50, 100, 40, 15}, 1), {50, 117, 448, 20}};
    Wide.P.Width = 600;
    Cases.push_back(Wide);
    TCase Form{"cut to 300 on a form", Make({50, 100, 40, 15}, 1), {50, 117, 300, 20}};
    Form.P.Width = 600;
    Form.P.UseForm = true;
    Form.P.ClientWidth = 0;
    Cases.push_back(Form);
    TCase Rtl{"right to left ends at the label's right edge",
              Make({200, 100, 40, 15}, 1),
              {160, 117, 80, 20}};
    Rtl.P.RightToLeft = true;
    Cases.push_back(Rtl);
    TCase Short{"at least one item high", Make({50, 1, 40, 15}, 5), {50, 18, 80, 20}};
    Short.P.Limit = 20;
    Cases.push_back(Short);
    Cases.push_back(
        {"at least as wide as the label", Make({490, 100, 40, 15}, 1), {490, 117, 40, 20}});
    for (const TCase &C : Cases)
        EXPECT_EQ(PlaceListBox(C.P), C.Expected) << C.Name;
}
