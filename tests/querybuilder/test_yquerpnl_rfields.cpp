// Result fields: aliases, sort orders, formulas, expressions and the text sections.
#include "querybuilder/yquerpnl_rfields.h"
#include "sqlfixture.h"

#include "utility/YStrings.h"

#include <memory>

using namespace zv;

namespace {

// Each test gets a fresh TShopModel and a result-field list bound to that model's structure, so
// aliases, sort orders and field counts never carry over from another test.
class TRFieldsTest : public ::testing::Test {
protected:
    // M must be declared before List: members initialize in declaration order, and List's
    // initializer takes the address of M.Model.
    TShopModel M;
    TRFieldList List{&M.Model};

    // Adds a field whose formula is the single placeholder "@1", standing for the customer name
    // column. Only the caption varies, so the tests can watch how aliases are derived from it and
    // made unique.
    TResultField *AddName(const QString &Caption) {
        return List.Add(QStringLiteral("@1"), {M.CustName}, Caption);
    }
};

// Each row gives a caption, the ASCII-aliases and quote-aliases options, the expected Alias and
// the expected SQLAlias. For example, "12 Months" loses its leading digits in both modes. With
// ASCII the blank is dropped, giving "Months"; without it the blank becomes "_", giving "_Months".
// A reserved word such as "Order" or "group" is quoted in SQLAlias even with quoting off, while
// "Orders" is not. A caption of digits only, "123", leaves no alias at all.
TEST_F(TRFieldsTest, AliasesFollowTheOptions) {
    struct {
        const char *Caption;
        bool Ascii, Quote;
        const char *Alias, *SQLAlias;
    } Cases[] = {
        {"Customer name", true, false, "Customername", "Customername"},
        {"Customer name", false, false, "Customer_name", "Customer_name"},
        {"Customer name", false, true, "Customer name", "\"Customer name\""},
        {"Say \"hi\"", false, true, "Say \"hi\"", "\"Say \"\"hi\"\"\""},
        {"2nd", true, false, "nd", "nd"},
        {"12 Months", true, false, "Months", "Months"},
        {"12 Months", false, false, "_Months", "_Months"},
        {"Name 2", true, false, "Name2", "Name2"},
        {"Größe-%", true, false, "Gre", "Gre"},
        {"Größe-%", false, false, "Größe__", "\"Größe__\""},
        {"Order", true, false, "Order", "\"Order\""},
        {"group", false, false, "group", "\"group\""},
        {"Orders", true, false, "Orders", "Orders"},
        {"123", true, false, "", ""},
    };
    // A new list per case keeps the options and earlier aliases out of the next case. Reusing List
    // would number the repeated "Customer name" captions as unique aliases.
    for (const auto &C : Cases) {
        TRFieldList L(&M.Model);
        L.SetAsciiAliases(C.Ascii);
        L.SetQuoteAliases(C.Quote);
        TResultField *F = L.Add(QStringLiteral("@1"), {M.CustName}, QString::fromUtf8(C.Caption));
        EXPECT_EQ(F->Alias(), QString::fromUtf8(C.Alias)) << C.Caption;
        EXPECT_EQ(F->SQLAlias(), QString::fromUtf8(C.SQLAlias)) << C.Caption;
    }
}

// Uniqueness ignores letter case. "total" clashes with "Total" and "Total1", so it gets the next
// number, giving "total2". Captions are numbered the same way, so "TOTAL" becomes "TOTAL1".
TEST_F(TRFieldsTest, UniqueAliasesAndCaptions) {
    EXPECT_EQ(AddName("Total")->Alias(), "Total");
    EXPECT_EQ(AddName("Total")->Alias(), "Total1");
    EXPECT_EQ(AddName("total")->Alias(), "total2");
    EXPECT_EQ(List.GetUniqCaption("TOTAL"), "TOTAL1");
    // The field itself counts: a change of letter case only gives a numbered alias.
    TResultField *F = List.RField(0);
    // "TOTAL" clashes case-insensitively with the field's own "Total". "TOTAL1" is taken by field
    // 1 and "TOTAL2" by field 2, so the first free number is 3.
    F->SetAlias("TOTAL");
    EXPECT_EQ(F->Alias(), "TOTAL3");
    // An empty alias is kept empty and gets no number.
    F->SetAlias("");
    EXPECT_EQ(F->Alias(), "");
    // With aliases switched off, regenerating clears the alias of every field, not just the one
    // already emptied.
    List.SetUseAliases(false);
    List.RegenerateAliases();
    EXPECT_EQ(List.RField(1)->Alias(), "");
}

// A sort order set by hand stands. A field that starts sorting gets one more than the highest
// order among the sorted fields. A field that stops sorting keeps its stored number but no longer
// counts.
TEST_F(TRFieldsTest, SortOrders) {
    TResultField *A = AddName("A");
    TResultField *B = AddName("B");
    TResultField *C = AddName("C");
    // The order is set before sorting is switched on, and switching it on keeps the 3.
    A->SetSortOrder(3);
    A->SetSorting(stDescending);
    EXPECT_EQ(A->SortOrder(), 3);
    B->SetSorting(stAscending);
    // The highest order among sorted fields is A's 3, so B gets 3 + 1 = 4.
    EXPECT_EQ(B->SortOrder(), 4);
    B->SetSorting(stNoSort);
    EXPECT_EQ(B->SortOrder(), 4);
    C->SetSorting(stAscending);
    EXPECT_EQ(C->SortOrder(), 4); // B is no longer sorted
    // SortCount counts only the fields now sorted, A and C.
    EXPECT_EQ(List.SortCount(), 2);
}

// Each row gives a two-field formula, the formula set in its place, the formula expected back and
// the data fields left. A placeholder that disappears takes its field along, and the rest are
// renumbered: keeping only "@2" leaves City under "@1". A constant such as "42" drops both fields.
TEST_F(TRFieldsTest, FormulaChangesDropFields) {
    struct {
        const char *From, *To, *Result;
        int Fields;
    } Cases[] = {
        {"@1 + @2", "@2", "@1", 1},
        {"@1 + @2", "@1", "@1", 1},
        {"@1 + @2", "@1*@2", "@1*@2", 2},
        {"@1 + @2", "42", "42", 0},
    };
    for (const auto &C : Cases) {
        // Fields pile up in the shared list across cases. Only the field just added is checked.
        TResultField *F = List.Add(C.From, {M.CustName, M.City}, "X");
        F->SetFormula(C.To);
        EXPECT_EQ(F->Formula(), C.Result) << C.To;
        ASSERT_EQ(F->DSFields()->Count(), C.Fields) << C.To;
        if (C.Fields == 1) {
            // With one field left, it is City when "@2" was kept and the customer name otherwise.
            EXPECT_EQ(F->DSFields()->Items(0), QString(C.To) == "@2" ? M.City : M.CustName);
        }
    }
    TResultField *F = List.Add("@1 + @2", {M.CustName, M.City}, "Y");
    // Deleting data field 0 also deletes its "@1" from the text and renumbers "@2" to "@1", so the
    // blanks and the operator stay behind.
    F->DelDSField(0);
    EXPECT_EQ(F->Formula(), " + @1");
}

// With twelve placeholders, "@1" must not be matched inside "@10", "@11" or "@12", neither when
// building SQL nor when renumbering.
TEST_F(TRFieldsTest, TwelvePlaceholders) {
    std::vector<TDSField *> Fields;
    QStringList Parts, SQL;
    for (int I = 1; I <= 12; ++I) {
        // Odd positions take Qty and even ones Amount. The expected SQL alternates in the same
        // way.
        Fields.push_back(I % 2 ? M.Qty : M.Amount);
        Parts << "@" + QString::number(I);
        SQL << (I % 2 ? "Items.Qty" : "Orders.Amount");
    }
    TResultField *F = List.Add(Parts.join("+"), Fields, "Sum");
    EXPECT_EQ(F->SQLExpr(), SQL.join("+"));
    // mid(3) cuts "@1+" off the front. Its field goes, @2 to @12 become @1 to @11, and the new
    // first field is the Amount from position 2.
    F->SetFormula(F->Formula().mid(3));
    EXPECT_EQ(F->DSFields()->Count(), 11);
    EXPECT_EQ(F->Formula(), "@1+@2+@3+@4+@5+@6+@7+@8+@9+@10+@11");
    EXPECT_EQ(F->DSFields()->Items(0), M.Amount);
    // With a count of 10, "@1" and "@10" go through the callback and come back negated. "@100"
    // names a number above 10 and stays, as do "@x" and a lone "@".
    EXPECT_EQ(ReplacePlaceholders("@1@10@100 @x @", 10, [](int N) { return QString::number(-N); }),
              "-1-10@100 @x @");
}

// One formula gives four texts. SQLExpr writes table.column, NormalSQLExpr quotes the column name,
// Expression writes the field's display name in braces, and SelectExpr adds the alias.
TEST_F(TRFieldsTest, ExpressionsAndAggregates) {
    TResultField *F = List.Add("SUM(@1)", {M.Amount}, "Total");
    EXPECT_EQ(F->SQLExpr(), "SUM(Orders.Amount)");
    EXPECT_EQ(F->NormalSQLExpr(), "SUM(Orders.\"Amount\")");
    EXPECT_EQ(F->Expression(), "SUM({Amount})");
    EXPECT_EQ(F->SelectExpr(), "SUM(Orders.Amount) as Total");
    // A formula counts as an aggregate when an aggregate function name is followed directly by
    // "(", in any letter case; "checksum(" is reported as one too. With a blank before the
    // bracket, "sum (" is not recognized.
    struct {
        const char *Formula;
        bool Aggregate;
    } Cases[] = {{"SUM(@1)", true}, {"Count(@1)", true},    {"avg(@1)", true},
                 {"@1", false},     {"checksum(@1)", true}, {"sum (@1)", false}};
    for (const auto &C : Cases) {
        F->SetFormula(C.Formula);
        EXPECT_EQ(F->Agregate(), C.Aggregate) << C.Formula;
    }
    // A data field flagged as an aggregate makes even a plain "@1" formula an aggregate.
    TDSField *Agg = M.AddVirtual("sum(Orders.Amount)", "Sum", ftFloat);
    Agg->SetIsAggregate(true);
    EXPECT_TRUE(List.Add("@1", {Agg}, "S")->Agregate());
}

TEST_F(TRFieldsTest, SelectAndOrderNames) {
    // The alias that merely names the field's column is left out, ignoring case.
    TResultField *Same = AddName("name");
    EXPECT_EQ(Same->SelectExpr(), "Customers.Name");
    // This alias differs from the column name, so SELECT writes it after "as", and ORDER BY then
    // names the alias.
    TResultField *Other = AddName("Customer Name");
    EXPECT_EQ(Other->SelectExpr(), "Customers.Name as CustomerName");
    EXPECT_EQ(Same->OrderName(), "Customers.Name");
    EXPECT_EQ(Other->OrderName(), "CustomerName");
    // With quoting on and aliases regenerated, the alias keeps its blank and ORDER BY writes it
    // quoted.
    List.SetQuoteAliases(true);
    List.RegenerateAliases();
    EXPECT_EQ(Other->OrderName(), "\"Customer Name\"");
    // Under "SELECT *" no alias exists.
    List.SetJustSorting(true);
    EXPECT_EQ(Other->OrderName(), "Customers.Name");
}

// Names in braces resolve to model fields ignoring case: "{customer}" finds the customer name
// field. A repeated name gives one field per occurrence, and an unknown name gives the model's
// null field. Empty braces and an unclosed brace stay in the formula as text.
TEST_F(TRFieldsTest, ProcessExpression) {
    struct {
        const char *Expr, *Formula;
        std::vector<TDSField *> Fields;
    } Cases[] = {
        {"SUM({Amount})", "SUM(@1)", {M.Amount}},
        {"{customer} || {City}", "@1 || @2", {M.CustName, M.City}},
        {"{Amount}+{Amount}", "@1+@1", {M.Amount, M.Amount}},
        {"{Nope}", "@1", {M.Model.NullField()}},
        {"{Amount} {} {City}", "@1 {} {City}", {M.Amount}},
        {"{Amount} {City", "@1 {City", {M.Amount}},
    };
    for (const auto &C : Cases) {
        // Each case uses a new field, so fields from the case before cannot shift the numbering.
        TResultField *F = List.New(0);
        F->ProcessExpression(C.Expr);
        EXPECT_EQ(F->Formula(), C.Formula) << C.Expr;
        ASSERT_EQ(F->DSFields()->Count(), static_cast<int>(C.Fields.size())) << C.Expr;
        for (size_t I = 0; I < C.Fields.size(); ++I)
            EXPECT_EQ(F->DSFields()->Items(static_cast<int>(I)), C.Fields[I]) << C.Expr;
    }
    // New leaves the list's JustSorting flag set, while AddByExpression clears it.
    EXPECT_TRUE(List.JustSorting()); // New keeps it
    // The last argument, 5, becomes the new field's sort order, as the check below confirms.
    List.AddByExpression("T", "{Nope", stAscending, 5);
    EXPECT_FALSE(List.JustSorting());
    EXPECT_EQ(List.Last()->DSFields()->Items(0), M.Model.NullField());
    EXPECT_EQ(List.Last()->SortOrder(), 5);
}

// Column references in raw SQL are matched as whole words and ignoring case, also with a quoted
// column name. Each match becomes a placeholder. Text with no known column, such as "COUNT(*)", is
// kept as the formula with no fields. The SUM case shows that the text around a match may come
// back in another letter case.
TEST_F(TRFieldsTest, ProcessSQLExpr) {
    struct {
        const char *SQL, *Formula;
        std::vector<TDSField *> Fields;
    } Cases[] = {
        {"Customers.Name", "@1", {M.CustName}},            // exact
        {"SUM(Orders.\"Amount\")", "sum(@1)", {M.Amount}}, // whole word
        {"max(customers.name) || customers.namex",
         "max(@1) || customers.namex",
         {M.CustName}},                                     // whole words only
        {"count(Items.Qty) + 1", "count(@1) + 1", {M.Qty}}, // full name
        {"COUNT(*)", "COUNT(*)", {}},                       // fallback
    };
    for (const auto &C : Cases) {
        // With an empty caption, the caption comes from the first data field's display name. A
        // field with none gets its position in the list: the fifth field gets "5".
        TResultField *F = List.AddBySQLExpr("", C.SQL, stNoSort, 0);
        EXPECT_EQ(F->Formula(), C.Formula) << C.SQL;
        ASSERT_EQ(F->DSFields()->Count(), static_cast<int>(C.Fields.size())) << C.SQL;
        for (size_t I = 0; I < C.Fields.size(); ++I)
            EXPECT_EQ(F->DSFields()->Items(static_cast<int>(I)), C.Fields[I]) << C.SQL;
    }
    EXPECT_EQ(List.RField(0)->Caption(), "Customer");
    EXPECT_EQ(List.Last()->Caption(), "5"); // no field: its position
}

// The saved text starts with a [RFields] section holding count, version and JustSorting, followed
// by one [RFieldN] section per field. In version 3.7, fields are stored by model ID, and Sorting=2
// stands for descending.
TEST_F(TRFieldsTest, SectionsRoundTrip) {
    List.Add("SUM(@1)", {M.Amount}, "Total")->SetSorting(stDescending);
    AddName("Customer name")->SetSorting(stAscending);
    List.Add("@1 || @2", {M.CustName, M.City}, "Who, where");
    QStringList Text;
    List.SaveToStrings(Text);
    EXPECT_EQ(Text.mid(0, 11),
              QStringList({"[RFields]", "Count=3", "Version=3.7", "JustSorting=0", "", "[RField1]",
                           "Formula=SUM(@1)", "Fields=" + QString::number(M.Amount->ID()),
                           "Alias=Total", "Caption=Total", "Sorting=2"}));
    TRFieldList Copy(&M.Model);
    // Loading the saved text and saving again must give the same lines, so no property is lost
    // between save and load.
    Copy.LoadFromStrings(Text);
    QStringList Again;
    Copy.SaveToStrings(Again);
    EXPECT_EQ(Again, Text);
    EXPECT_EQ(Copy.RField(2)->DSFields()->Items(1), M.City);
    // In the copy, Total was sorted first and got order 1, so the customer name field got 2.
    EXPECT_EQ(Copy.RField(1)->SortOrder(), 2);
}

// A list or a field assigned to itself, as SetResultFields(*ResultFields()) does, stays as it was.
TEST_F(TRFieldsTest, AssigningToItselfKeepsTheFields) {
    // Assigning a list or a field to itself must keep its contents. A copy that cleared the target
    // before reading the source would empty both, because they are the same object.
    TQueryPanelCore Panel;
    Panel.SetDbStruct(&M.Model);
    TRFieldList &Fields = *Panel.QResult()->RFields();
    Fields.Add("SUM(@1)", {M.Amount}, "Total")->SetSorting(stDescending);
    Fields.Add("@1 || @2", {M.CustName, M.City}, "Who, where");
    QStringList Before;
    Fields.SaveToStrings(Before);
    Panel.QResult()->SetResultFields(*Panel.QResult()->RFields());
    Fields.RField(1)->Assign(*Fields.RField(1));
    QStringList After;
    Fields.SaveToStrings(After);
    EXPECT_EQ(After, Before);
}

// Older stored forms name fields as Table.Column. Version 1.3 stores the alias under the key
// "Name", and a missing version counts as 1.7. From version 2, fields are stored as IDs, built
// here from the model.
TEST_F(TRFieldsTest, OldVersionsNameFieldsOtherwise) {
    struct {
        const char *Version, *AliasKey, *Fields;
    } Cases[] = {
        {"1.3", "Name", "Customers.Name,Orders.Amount"},
        {"1.7", "Alias", "Customers.Name,Orders.Amount"},
        {"", "Alias", "Customers.Name,Orders.Amount"}, // default 1.7
        {"2", "Alias", nullptr},
    };
    for (const auto &C : Cases) {
        const QString Fields =
            C.Fields ? QString(C.Fields)
                     : QString::number(M.CustName->ID()) + "," + QString::number(M.Amount->ID());
        const QStringList Text = {"[RFields]",
                                  "Count=1",
                                  QString("Version=") + C.Version,
                                  "[RField1]",
                                  "Formula=@1 || @2",
                                  "Fields=" + Fields,
                                  QString(C.AliasKey) + "=Both",
                                  "Caption=Both sides"};
        // LoadFromStrings replaces the list's contents, so each case finds exactly one field.
        List.LoadFromStrings(Text);
        ASSERT_EQ(List.Count(), 1) << C.Version;
        EXPECT_EQ(List.RField(0)->Alias(), "Both") << C.Version;
        ASSERT_EQ(List.RField(0)->DSFields()->Count(), 2) << C.Version;
        EXPECT_EQ(List.RField(0)->DSFields()->Items(0), M.CustName) << C.Version;
        EXPECT_EQ(List.RField(0)->DSFields()->Items(1), M.Amount) << C.Version;
    }
    // Unknown references give the null field.
    List.LoadFromStrings({"[RFields]", "Count=1", "[RField1]", "Formula=@1", "Fields=x.y"});
    EXPECT_EQ(List.RField(0)->DSFields()->Items(0), M.Model.NullField());
}

// Stored sort orders stand, and a field with no stored order follows the highest so far. Field 1
// gets 1, field 2 keeps its stored 5, and field 3 gets 5 + 1 = 6.
TEST_F(TRFieldsTest, StoredSortOrdersStandAndMissingOnesFollow) {
    List.LoadFromStrings({"[RFields]", "Count=3", "[RField1]", "Formula=@1", "Sorting=1",
                          "[RField2]", "Formula=@1", "Sorting=2", "SortOrder=5", "[RField3]",
                          "Formula=@1", "Sorting=1"});
    const int Orders[] = {1, 5, 6};
    for (int I = 0; I < 3; ++I)
        EXPECT_EQ(List.RField(I)->SortOrder(), Orders[I]) << I;
    EXPECT_EQ(List.RField(1)->Sorting(), stDescending);
}

// Without a model a read field is null: the texts keep its placeholder.
TEST(RFieldsWithoutModel, NullFieldsKeepTheirPlaceholders) {
    // A list with no model cannot resolve "{Amount}", so its data field is a null pointer rather
    // than a model's null field.
    TRFieldList Bare(nullptr);
    const TResultField *F = Bare.AddByExpression("Twice", "{Amount} * 2", stNoSort, 0);
    ASSERT_EQ(F->DSFields()->Count(), 1);
    EXPECT_EQ(F->DSFields()->First(), nullptr);
    EXPECT_EQ(F->SQLExpr(), "@1 * 2");
    EXPECT_EQ(F->NormalSQLExpr(), "@1 * 2");
    EXPECT_EQ(F->Expression(), "@1 * 2");
    EXPECT_EQ(F->SelectExpr(), "@1 * 2 as Twice");
}

// Each text is malformed somewhere: a non-numeric Sorting, a Sorting of 3, a fractional SortOrder,
// a non-numeric field ID under version 2, a count that is too large, negative or not a number, or
// a version that is not a number. Each must raise EConvertError and leave the field loaded before
// untouched.
TEST_F(TRFieldsTest, BadSectionsLeaveTheListAsItWas) {
    AddName("Kept");
    const QStringList Bad[] = {
        {"[RFields]", "Count=2", "[RField1]", "Formula=@1", "[RField2]", "Sorting=x"},
        {"[RFields]", "Count=1", "[RField1]", "Sorting=3"},
        {"[RFields]", "Count=1", "[RField1]", "SortOrder=1.5"},
        {"[RFields]", "Count=1", "Version=2", "[RField1]", "Fields=abc"},
        {"[RFields]", "Count=99999"},
        {"[RFields]", "Count=-1"},
        {"[RFields]", "Count=x"},
        {"[RFields]", "Count=1", "Version=new"},
    };
    for (const QStringList &Text : Bad) {
        EXPECT_THROW(List.LoadFromStrings(Text), EConvertError) << Text.join("|").toStdString();
        ASSERT_EQ(List.Count(), 1);
        EXPECT_EQ(List.RField(0)->Caption(), "Kept");
    }
}

// The panel owns the result list and reports its changes through OnChange. While loading, the
// panel's form version overrides the list's own. The list follows the model: deleted fields,
// rebinding, a new model and the model's destruction.
TEST_F(TRFieldsTest, PanelHearsChangesAndLoadsWithItsVersion) {
    TQueryPanelCore Panel;
    Panel.SetDbStruct(&M.Model);
    TRFieldList *L = Panel.QResult()->RFields();
    EXPECT_EQ(L->DBStruct(), &M.Model);
    // The callback captures Changes by reference, so each notification the panel raises is counted
    // here.
    int Changes = 0;
    Panel.SetOnChange([&](TObject *) { ++Changes; });
    L->Add("@1", {M.CustName}, "A");
    const int AfterAdd = Changes;
    EXPECT_GT(AfterAdd, 0);
    TRFieldList Source(&M.Model);
    Source.Add("@1", {M.City}, "B")->SetSorting(stAscending);
    Source.Add("@1", {M.Amount}, "C");
    Changes = 0;
    Panel.QResult()->SetResultFields(Source);
    // Taking another list's fields raises exactly one change notification, not one per field.
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(L->Count(), 2);
    EXPECT_EQ(L->RField(0)->Sorting(), stAscending);
    // Clearing the panel clears its result fields too.
    Panel.ClearAll();
    EXPECT_EQ(L->Count(), 0);
    Panel.QResult()->SetResultFields(Source);
    // While the panel loads, the panel's stored-form version rules.
    Panel.SetFormVersion(1.3);
    Panel.SetState(stLoading);
    L->LoadFromStrings({"[RFields]", "Count=1", "Version=3.6", "[RField1]", "Formula=@1",
                        "Fields=Customers.City", "Name=Old"});
    // Back in the idle state, later loads use the list's own version line again.
    Panel.SetState(stIdle);
    EXPECT_EQ(L->RField(0)->Alias(), "Old");
    EXPECT_EQ(L->RField(0)->DSFields()->Items(0), M.City);
    // A field leaving the model leaves the null field behind.
    M.Model.DelField(M.Model.Fields()->IndexOf(M.City));
    EXPECT_EQ(L->RField(0)->DSFields()->Items(0), M.Model.NullField());
    // Binding the model again keeps the fields; another model, or the model's end, drops them.
    Panel.UpdateModelInfo();
    EXPECT_EQ(L->Count(), 1);
    auto Other = std::make_unique<TShopModel>();
    Panel.SetDbStruct(&Other->Model);
    EXPECT_EQ(L->Count(), 0);
    L->Add("@1", {Other->City}, "C");
    // Destroying the bound model empties the list and unbinds it, leaving DBStruct null.
    Other.reset();
    EXPECT_EQ(L->Count(), 0);
    EXPECT_EQ(L->DBStruct(), nullptr);
}

} // namespace
