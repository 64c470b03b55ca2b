// The panel's logic without widgets: update bracket, change events, readable text, model
// binding and removal, links.
#include "panelfixture.h"

using namespace zv;

namespace {

// A core panel without widgets, bound to the test model and active; Changes counts OnChange events
// where a test installs the handler.
class TCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Panel.SetDbStruct(&M.Model);
        Panel.SetActive(true);
    }
    TFilterBracket *Root() { return Panel.Root(); }

    TPanelModel M;
    TQueryPanelCore Panel;
    int Changes = 0;
};

TEST_F(TCoreTest, UpdateBracket) {
    Panel.SetOnChange([this](TObject *) { ++Changes; });
    struct {
        const char *Steps; // B begin, E end, C change
        int Changes;
    } Cases[] = {{"BBCCEE", 1}, {"BE", 1}, {"BBCE", 0}, {"E", 0}, {"EBCE", 1}, {"C", 1}};
    for (const auto &Case : Cases) {
        Changes = 0;
        Panel.SetModified(false);
        for (const char *S = Case.Steps; *S; ++S) {
            if (*S == 'B')
                Panel.BeginUpdate();
            else if (*S == 'E')
                Panel.EndUpdate();
            else
                Panel.QueryChanged();
        }
        EXPECT_EQ(Changes, Case.Changes) << Case.Steps;
        EXPECT_EQ(Panel.Modified(), Case.Changes > 0) << Case.Steps;
        // After "BBCE" the outer bracket is still open; one EndUpdate closes it, and setting
        // Changes to -1 ends the loop.
        while (Changes == 0 && Case.Steps == std::string("BBCE")) {
            Panel.EndUpdate(); // closes the open bracket for the next case
            Changes = -1;
        }
    }
}

TEST_F(TCoreTest, HandlersThatChangeOrThrow) {
    Panel.SetOnChange([this](TObject *) {
        ++Changes;
        // A condition added from inside the OnChange handler must not raise a second event.
        Panel.AddCondition(Root()); // no second event
    });
    Panel.AddCondition(Root());
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Root()->RowCount(), 2);
    Panel.SetOnChange([](TObject *) { throw Exception(QStringLiteral("boom")); });
    EXPECT_THROW(Panel.QueryChanged(), Exception);
    // The inside-handler flag is reset even when a handler throws, both for OnChange and for
    // OnConditionChange.
    EXPECT_FALSE(Panel.InsideEventHandler());
    Panel.SetOnChange(nullptr);
    Panel.SetOnConditionChange([](TFilterCond *, int) { throw Exception(QStringLiteral("x")); });
    EXPECT_THROW(static_cast<TSimpleCond *>(Root()->GetRow(0))->SetField(M.Qty), Exception);
    EXPECT_FALSE(Panel.InsideEventHandler());
}

TEST_F(TCoreTest, ActivationErrors) {
    TQueryPanelCore Bare;
    int Actives = 0;
    Bare.SetOnActive([&](TObject *) { ++Actives; });
    try {
        Bare.SetActive(true);
        ADD_FAILURE() << "no exception";
    } catch (const EYQueryPanelError &E) {
        // Without a model, activation fails with code 3, the panel stays inactive and OnActive
        // never fires.
        EXPECT_EQ(E.ErrorCode(), 3);
        EXPECT_EQ(E.Message(), QStringLiteral("DBStruct is not specified"));
    }
    EXPECT_FALSE(Bare.Active());
    EXPECT_EQ(Actives, 0);
    Bare.SetDbStruct(&M.Model);
    // A ttlFilter title with the text "no mark" makes activation fail with code 4.
    Bare.SetTitle(QStringLiteral("ttlFilter"), QStringLiteral("no mark"));
    try {
        Bare.SetActive(true);
        ADD_FAILURE() << "no exception";
    } catch (const EYQueryPanelError &E) {
        EXPECT_EQ(E.ErrorCode(), 4);
    }
}

TEST_F(TCoreTest, QuietWhileLoading) {
    TEventLog Log;
    Log.Attach(Panel);
    // While in the loading state the rows are still built: A, a bracket and a Between condition
    // make three root rows.
    Panel.SetState(stLoading);
    TSimpleCond *A = Panel.AddCondition(Root(), M.Name);
    A->SetValue(1, QStringLiteral("pen"));
    A->SetOperator(M.Contains);
    A->SetValueIsParam(1, true);
    Panel.AddBracket(Root());
    Panel.AddSimpleCond(Root(), M.Qty, M.Between, QStringLiteral("1"), QStringLiteral("2"));
    A->SetEnabled(false);
    Panel.SetState(stIdle);
    // The conditions still report their own changes; the panel's events stay quiet.
    EXPECT_FALSE(Log.Events.contains(QStringLiteral("change")))
        << Log.Events.join(u' ').toStdString();
    EXPECT_FALSE(Log.Events.contains(QStringLiteral("params")));
    EXPECT_FALSE(Panel.Modified());
    EXPECT_EQ(Root()->RowCount(), 3);
}

// A condition added with its values is announced once, complete.
TEST_F(TCoreTest, AddedConditionAnnouncedOnceComplete) {
    QStringList Seen;
    // Records the readable text at each change, so a condition announced before its values were
    // set would show up here.
    Panel.SetOnChange([&](TObject *) { Seen << Panel.QueryText(); });
    Panel.AddSimpleCond(Root(), M.Qty, M.Between, QStringLiteral("1"), QStringLiteral("2"));
    ASSERT_EQ(Seen.size(), 1);
    EXPECT_EQ(Seen[0], Panel.QueryText());
    EXPECT_EQ(Seen[0],
              "Choose records where all of the following apply\r\n   Qty is between 1 and 2");
}

TEST_F(TCoreTest, MainTable) {
    TDSTable *Orders = M.Model.Tables()->Items(M.Model.AddTable("Orders", "Orders"));
    Orders->SetTableAlias(QStringLiteral("o"));
    TDSTable *Lines = M.Model.Tables()->Items(M.Model.AddTable("Lines", "Lines"));
    Lines->SetTableAlias(QStringLiteral("Orders"));
    struct {
        const char *Name;
        TDSTable *Table;
    } Cases[] = {{"Orders - o", Orders}, {"o", Orders},        {"lines", Lines},
                 {"Orders", Lines},      {"nothing", nullptr}, {"", nullptr}};
    for (const auto &Case : Cases) {
        Panel.SetMainTableName(QString::fromUtf8(Case.Name));
        EXPECT_EQ(Panel.MainTable(), Case.Table) << Case.Name;
        EXPECT_EQ(Panel.MainTableName(), QString::fromUtf8(Case.Name));
    }
    EXPECT_EQ(Panel.MainTableAlias(), QString());
    // Activation takes the model's default main table when the name finds none.
    M.Model.SetDefaultMainTable(Lines);
    Panel.SetMainTableName(QStringLiteral("nothing"));
    Panel.SetActive(false);
    Panel.SetActive(true);
    EXPECT_EQ(Panel.MainTable(), Lines);
    // Activation replaces the name with the default table's compound name, and the alias comes
    // from that table.
    EXPECT_EQ(Panel.MainTableName(), Lines->CompoundName());
    EXPECT_EQ(Panel.MainTableAlias(), QStringLiteral("Orders"));
    // A table leaving the model clears the main table.
    Panel.SetMainTableName(QStringLiteral("o"));
    M.Model.DelTable(M.Model.Tables()->IndexOf(Orders));
    // Removing the chosen table from the model clears both table and name.
    EXPECT_EQ(Panel.MainTable(), nullptr);
    EXPECT_EQ(Panel.MainTableName(), QString());
    Panel.SetMainTableName(QStringLiteral("Lines"));
    Panel.SetDbStruct(nullptr);
    EXPECT_EQ(Panel.MainTable(), nullptr);
}

TEST_F(TCoreTest, QueryTextPerShape) {
    TSimpleCond *A = Panel.AddCondition(Root(), M.Name);
    A->SetValue(1, QStringLiteral("pen"));
    TSimpleCond *Off = Panel.AddCondition(Root(), M.Qty);
    Off->SetEnabled(false);
    // The disabled Qty row is left out of the text.
    EXPECT_EQ(Panel.QueryText(), QStringLiteral("Choose records where all of the following apply"
                                                "\r\n   Name is equal to pen"));
    TFilterBracket *B = Panel.AddBracket(Root());
    // Condition rows are indented three spaces under the title and nested rows two more. The
    // bracket's first row is set to IsNull here, and empty values print as "_____".
    static_cast<TSimpleCond *>(B->GetRow(0))->SetOperator(M.IsNull);
    TSimpleCond *Between = Panel.AddCondition(B, M.Qty);
    Between->SetOperator(M.Between);
    EXPECT_EQ(Panel.QueryText().split(QStringLiteral("\r\n")),
              QStringList({"Choose records where all of the following apply",
                           "   Name is equal to pen", "   any of the following apply",
                           "     Name is null", "     Qty is between _____ and _____"}));
    // The and/or word counts where the style shows it.
    Panel.Appearance()->SetLogOpStyle(losAfterCond);
    EXPECT_EQ(Panel.QueryText().split(QStringLiteral("\r\n")).at(1),
              QStringLiteral("   Name is equal to pen and"));
    // With no rows only the title line remains.
    Panel.ClearRows();
    EXPECT_EQ(Panel.QueryText(), QStringLiteral("Choose records where all of the following apply"));
}

TEST_F(TCoreTest, ModelSwitchWhileActive) {
    Panel.AddCondition(Root());
    TPanelModel Other;
    Other.Name->SetDisplayName(QStringLiteral("Other name"));
    // Switching models while active keeps the panel active but drops the old rows; new rows take
    // their fields from the new model.
    Panel.SetDbStruct(&Other.Model);
    EXPECT_TRUE(Panel.Active());
    EXPECT_EQ(Root()->RowCount(), 0);
    TSimpleCond *C = Panel.AddCondition(Root());
    EXPECT_EQ(C->Field(), Other.Name);
    EXPECT_EQ(C->Word(wdField)->Caption, QStringLiteral("Other name"));
    // UpdateModelInfo also rebuilds with no rows.
    Panel.UpdateModelInfo();
    EXPECT_TRUE(Panel.Active());
    EXPECT_EQ(Root()->RowCount(), 0);
    Panel.SetDbStruct(nullptr);
    // Removing the model deactivates the panel and removes the root.
    EXPECT_FALSE(Panel.Active());
    EXPECT_EQ(Root(), nullptr);
}

TEST_F(TCoreTest, ModelObjectsDeletedUnderLiveRows) {
    TSimpleCond *ByField = Panel.AddCondition(Root(), M.Total);
    TSimpleCond *ByOp = Panel.AddCondition(Root(), M.Qty);
    ByOp->SetOperator(M.Between);
    // Removing a field or operator from the model moves live rows to the null field or null
    // operator, and the operator word takes the null operator's name.
    M.Model.DelField(M.Model.Fields()->IndexOf(M.Total));
    EXPECT_EQ(ByField->Field(), M.Model.NullField());
    M.Model.DelOperator(M.Model.IndexOfOperator(M.Between));
    EXPECT_EQ(ByOp->DSOperator(), M.Model.NullOperator());
    EXPECT_EQ(ByOp->Word(wdOperator)->Value, M.Model.NullOperator()->Name());
}

// The model is destroyed before the panel; the panel must drop the model, its rows, its active
// state and its parameters.
TEST(TCoreModelTest, ModelDestroyedUnderLiveRows) {
    TQueryPanelCore Panel;
    {
        TPanelModel M;
        Panel.SetDbStruct(&M.Model);
        Panel.SetActive(true);
        Panel.AddCondition(Panel.Root())->SetValueIsParam(1, true);
        Panel.AddBracket(Panel.Root());
    }
    EXPECT_EQ(Panel.DbStruct(), nullptr);
    EXPECT_EQ(Panel.Root(), nullptr);
    EXPECT_FALSE(Panel.Active());
    EXPECT_EQ(Panel.QResult()->ParamCount(), 0);
}

// A link that drops another link (or itself) while hearing a change.
class TDroppingLink : public TYQueryPanelLink {
public:
    // Victim is detached from the panel while this link hears a change; it may be another link or
    // the link itself.
    TYQueryPanelLink *Victim = nullptr;
    int Heard = 0;
    void QueryPanelChanged() override {
        ++Heard;
        if (Victim)
            Victim->SetQueryPanel(nullptr);
    }
};

TEST_F(TCoreTest, LinksLeavingDuringANotification) {
    TDroppingLink A, B, C;
    for (TDroppingLink *L : {&A, &B, &C})
        L->SetQueryPanel(&Panel);
    A.Victim = &B;
    C.Victim = &C;
    // A detaches B before B is told, so B hears nothing. C detaches itself after hearing.
    Panel.QueryChanged();
    EXPECT_EQ(A.Heard, 1);
    EXPECT_EQ(B.Heard, 0);
    EXPECT_EQ(C.Heard, 1);
    EXPECT_EQ(C.QueryPanel(), nullptr);
    auto Gone = std::make_unique<TDroppingLink>();
    Gone->SetQueryPanel(&Panel);
    // A destroyed link must be removed from the panel, so the next notification reaches only the
    // links still attached.
    Gone.reset();
    Panel.QueryChanged();
    EXPECT_EQ(A.Heard, 2);
}

// Destroying the panel detaches its links, leaving no dangling pointer behind.
TEST(TCoreLinkTest, DestroyedPanelDetachesItsLinks) {
    TYQueryPanelLink Link;
    {
        TQueryPanelCore Panel;
        Link.SetQueryPanel(&Panel);
    }
    EXPECT_EQ(Link.QueryPanel(), nullptr);
}

TEST_F(TCoreTest, RefreshPanelKeepsRows) {
    TSimpleCond *C = Panel.AddCondition(Root(), M.Name);
    C->SetValue(1, QStringLiteral("pen"));
    C->SetEnabled(false);
    Panel.SetCurrentRow(C);
    Panel.SetModified(false);
    // A new title and appearance refresh the existing words without rebuilding the rows. The same
    // row object keeps its value, enabled state, current-row status and unmodified flag, while its
    // words take the new colour and the new and/or text.
    Panel.SetTitle(QStringLiteral("ttlAnd"), QStringLiteral("und"));
    Panel.Appearance()->SetFieldColor(clNavy);
    EXPECT_EQ(Root()->GetRow(0), C);
    EXPECT_EQ(C->GetValue(1), QStringLiteral("pen"));
    EXPECT_FALSE(C->Enabled());
    EXPECT_EQ(Panel.CurrentRow(), C);
    EXPECT_FALSE(Panel.Modified());
    EXPECT_EQ(C->Word(wdField)->Color, clNavy);
    EXPECT_EQ(C->Word(wdLogOp)->Items.first(), QStringLiteral("und"));
}

} // namespace
