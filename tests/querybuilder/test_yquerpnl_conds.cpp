// Conditions without widgets: field, operator and value words, events, parameters, SQL pieces
// and the dependent SQL value lists.
#include "common/sqlitedbinfo.h"
#include "panelfixture.h"

#include <QTemporaryDir>

using namespace zv;

namespace {

// A core panel without widgets, bound to the test model and active; Log records the panel's events
// once attached.
class TCondTest : public ::testing::Test {
protected:
    void SetUp() override {
        Panel.SetDbStruct(&M.Model);
        Panel.SetActive(true);
    }
    // With a null field the panel picks the field for the new condition itself.
    TSimpleCond *Add(TDSField *Field = nullptr) { return Panel.AddCondition(Panel.Root(), Field); }

    TPanelModel M;
    TQueryPanelCore Panel;
    TEventLog Log;
};

// When no field may be used in conditions, a new row falls back to the model's null field. It
// still gets a caption on its value or field word and still has an operator, and SetField(nullptr)
// also maps to the null field.
TEST_F(TCondTest, NullFieldWithoutUsableFields) {
    for (TDSField *F : {M.Name, M.Qty, M.Total})
        F->SetUseInConditions(false);
    TSimpleCond *C = Add();
    EXPECT_EQ(C->Field(), M.Model.NullField());
    EXPECT_EQ(C->GetCaption(1).isEmpty() && C->Word(wdField)->Caption.isEmpty(), false);
    C->SetField(nullptr);
    EXPECT_EQ(C->Field(), M.Model.NullField());
    EXPECT_EQ(C->DSOperator() != nullptr, true);
}

TEST_F(TCondTest, SettingAFieldFiresOperatorValuesThenField) {
    // Range allows only Between, which is the row's current operator, so switching to Range can
    // keep it.
    TDSField *Range = M.AddField("t.range", "Range", ftInteger, {M.Between});
    TSimpleCond *C = Add(M.Qty);
    C->SetOperator(M.Between);
    C->SetValue(1, QStringLiteral("x"));
    C->SetValue(2, QStringLiteral("y"));
    Log.Attach(Panel);
    // Setting the field the row already has fires no event.
    C->SetField(M.Qty);
    EXPECT_EQ(Log.Events, QStringList());
    C->SetField(Range);
    // Changing the field reports the operator, the first value and the second value before the
    // field itself.
    EXPECT_EQ(Log.Events, QStringList({"cond2", "cond3", "cond4", "cond1"}));
    EXPECT_EQ(C->DSOperator(), M.Between);
    EXPECT_EQ(C->Word(wdOperator)->Caption, QStringLiteral("is between"));
}

// A row made with its field and operator is the row that is given them after it was made.
TEST_F(TCondTest, RowMadeWithItsFieldAndOperator) {
    // Made gets its field and operator at creation; Given gets them by setters afterwards. Each of
    // the five words must match in caption and kind.
    TSimpleCond *Made = Panel.Root()->AddCond(M.Qty, M.Between);
    TSimpleCond *Given = Panel.Root()->AddCond();
    Given->SetField(M.Qty);
    Given->SetOperator(M.Between);
    EXPECT_EQ(Made->Field(), M.Qty);
    EXPECT_EQ(Made->DSOperator(), M.Between);
    for (const int Slot : {wdField, wdOperator, wdValue1, wdSeparator, wdValue2}) {
        ASSERT_NE(Made->Word(Slot), nullptr) << Slot;
        EXPECT_EQ(Made->Word(Slot)->Caption, Given->Word(Slot)->Caption) << Slot;
        EXPECT_EQ(Made->Word(Slot)->Kind, Given->Word(Slot)->Kind) << Slot;
    }
    // The field kept, the operator changes.
    Made->SetField(M.Qty, M.Equal);
    EXPECT_EQ(Made->DSOperator(), M.Equal);
    // Equal takes one value, so the second value word is removed.
    EXPECT_EQ(Made->Word(wdValue2), nullptr);
}

TEST_F(TCondTest, OperatorsWithZeroOneTwoValues) {
    TSimpleCond *C = Add(M.Qty);
    struct {
        TDSOperator *Op;
        int Count;
        bool Separator;
    } Cases[] = {
        {M.IsNull, 0, false}, {M.Equal, 1, false}, {M.Between, 2, true}, {M.Equal, 1, false}};
    for (const auto &Case : Cases) {
        C->SetValue(1, QStringLiteral("7"));
        C->SetOperator(Case.Op);
        EXPECT_EQ(C->GetValueCount(), Case.Count);
        EXPECT_EQ(C->Word(wdValue1) != nullptr, Case.Count >= 1);
        EXPECT_EQ(C->Word(wdValue2) != nullptr, Case.Count >= 2);
        EXPECT_EQ(C->Word(wdSeparator) != nullptr, Case.Separator);
        if (Case.Count == 0) {
            EXPECT_EQ(C->GetValue(1), QString());
        }
    }
    // Missing words: captions and hints read empty, setters skip them.
    C->SetOperator(M.IsNull);
    // Under IsNull the row has no value words, so these setters change nothing and the getters
    // return empty.
    C->SetCaption(1, QStringLiteral("c"));
    C->SetHint(2, QStringLiteral("h"));
    EXPECT_EQ(C->GetCaption(1), QString());
    EXPECT_EQ(C->GetHint(2), QString());
    C->SetValueIsParam(1, true);
    EXPECT_FALSE(C->GetValueIsParam(1));
    C->SetOperator(M.Between);
    C->SetHint(2, QStringLiteral("second"));
    EXPECT_EQ(C->GetHint(2), QStringLiteral("second"));
    EXPECT_EQ(C->Word(wdSeparator)->Caption, QStringLiteral("and"));
}

TEST_F(TCondTest, ValueControlChoice) {
    struct {
        TValueKind OpKind;
        TDSEditType Edit;
        std::uint8_t TextKind;
        bool Popup;
        TFieldType Type;
        TWordKind Expected;
    } Cases[] = {
        {vkSubQuery, etList, 0, true, ftString, wkDropDown},
        {vkScalar, etAuto, 0, false, ftInteger, wkEdit},
        {vkScalar, etAuto, 0, true, ftBoolean, wkPopup},
        {vkScalar, etAuto, 0, false, ftBoolean, wkListBox},
        {vkScalar, etAuto, 0, false, ftTime, wkDateTimeEdit},
        {vkScalar, etAuto, 0, false, ftBCD, wkEdit},
        {vkScalar, etEdit, tekSimple, false, ftString, wkEdit},
        {vkScalar, etEdit, tekMask, false, ftString, wkMaskEdit},
        {vkScalar, etEdit, tekDate, false, ftString, wkDateTimeEdit},
        {vkList, etList, 0, true, ftString, wkCheckListBox},
        {vkScalar, etSQL, 0, true, ftString, wkPopup},
        {vkScalar, etList, 0, false, ftString, wkListBox},
        {vkScalar, etCustom, 0, false, ftString, wkDropDown},
    };
    // ChooseValueControl picks a value word's kind. A subquery operator gives a drop-down even for
    // a list editor. Under etAuto the field type decides: integer and BCD give an edit, time gives
    // a date-time edit, and boolean gives a popup or a list box by the popup flag. Under etEdit
    // the text kind decides between plain, mask and date-time edits. A list operator on a list
    // editor gives a check list box, and etCustom gives a drop-down.
    for (const auto &C : Cases) {
        TValueControlInput In{C.OpKind, C.Edit, C.TextKind, C.Popup, C.Type};
        EXPECT_EQ(ChooseValueControl(In), C.Expected) << int(C.Edit) << ' ' << int(C.Type);
    }
}

TEST_F(TCondTest, ListOperators) {
    TSimpleCond *C = Add(M.Name);
    C->SetValue(1, QStringLiteral("say \"hi\""));
    // The quoted scalar value is not carried into the list.
    C->SetOperator(M.InList); // a list starts empty
    EXPECT_EQ(C->Word(wdValue1)->Value, QString());
    C->SetValue(1, QStringLiteral("a,b,c"));
    C->SetOperator(M.Equal);
    // Going back to a scalar operator keeps only the first list element: "a,b,c" becomes "a".
    EXPECT_EQ(C->GetValue(1), QStringLiteral("a"));
}

TEST_F(TCondTest, Parameters) {
    TSimpleCond *A = Add(M.Qty);
    TSimpleCond *B = Add(M.Name);
    A->SetOperator(M.Between);
    QStringList Seen;
    // Records A's second parameter name each time the parameter list changes, or "-" while it has
    // none.
    Panel.SetOnParamListChange([&](TObject *) {
        Seen << (A->GetParam(2) ? A->GetParam(2)->ParamName() : QStringLiteral("-"));
    });
    A->SetValueIsParam(1, true);
    B->SetValueIsParam(1, true);
    A->SetValueIsParam(2, true);
    // Names follow row and value order: A's first value is Param1 and B's value is Param2, so A's
    // second value becomes Param3. The callback fires once per SetValueIsParam.
    EXPECT_EQ(Seen, QStringList({"-", "-", "Param3"}));
    // Display names use the field's display name, with the value number added only when the
    // operator has two values.
    EXPECT_EQ(A->GetParam(1)->DisplayName(), QStringLiteral("Parameter Qty 1"));
    EXPECT_EQ(A->GetParam(2)->DisplayName(), QStringLiteral("Parameter Qty 2"));
    EXPECT_EQ(A->GetCaption(1), QStringLiteral("Parameter Qty 1"));
    EXPECT_TRUE(A->Word(wdValue1)->Fixed);
    EXPECT_EQ(B->GetParam(1)->DisplayName(), QStringLiteral("Parameter Name"));
    A->SetValueIsParam(1, false); // the others are renumbered
    EXPECT_FALSE(A->Word(wdValue1)->Fixed);
    EXPECT_EQ(B->GetParam(1)->ParamName(), QStringLiteral("Param1"));
    EXPECT_EQ(A->GetParam(2)->ParamName(), QStringLiteral("Param2"));
    // The lookup ignores case: "PARAM2" finds Param2.
    EXPECT_EQ(Panel.QResult()->FindParameter("PARAM2"), A->GetParam(2));
    Panel.DeleteRow(B);
    // Deleting B's row removes its parameter and renumbers A's second value to Param1.
    EXPECT_EQ(A->GetParam(2)->ParamName(), QStringLiteral("Param1"));
    Panel.QResult()->ClearParams();
    // ClearParams empties the list, and rows no longer see their parameters.
    EXPECT_EQ(A->GetParam(2), nullptr);
    EXPECT_EQ(Panel.QResult()->ParamCount(), 0);
}

TEST_F(TCondTest, ParameterMakesAnEditorOfItsValue) {
    M.Name->SetEditType(etList);
    auto *List = static_cast<TDSListEditor *>(M.Name->ValueEditor());
    // Values are what is stored and Items are the captions shown, so the popup for Name lists
    // "pen" and "ink".
    List->Values = QStringList{"p", "i"};
    List->Items = QStringList{"pen", "ink"};
    TSimpleCond *A = Add(M.Qty);
    TSimpleCond *B = Add(M.Name);
    A->SetValueIsParam(1, true);
    B->SetValueIsParam(1, true);
    struct {
        TSimpleCond *Cond;
        TWordKind Kind;
        std::uint8_t EditValueType;
        QStringList Items;
    } Cases[] = {{A, wkEdit, 1, {}}, {B, wkPopup, 0, {"pen", "ink"}}};
    for (const auto &C : Cases) {
        const std::unique_ptr<TRowWord> W = C.Cond->GetParam(1)->CreateValueLabel();
        ASSERT_TRUE(W);
        EXPECT_EQ(W->Kind, C.Kind);
        EXPECT_EQ(W->EditValueType, C.EditValueType);
        EXPECT_EQ(W->Items, C.Items);
        // Not made ready as a word of the row: no value index, colour or underline.
        EXPECT_EQ(W->ValueIndex, 0);
        EXPECT_EQ(W->Color, clNone);
        EXPECT_FALSE(W->Underline);
        // The row keeps its own word, the parameter's.
        EXPECT_TRUE(C.Cond->Word(wdValue1)->Fixed);
        EXPECT_EQ(C.Cond->GetCaption(1), C.Cond->GetParam(1)->DisplayName());
    }
    // Made ready, the same word is the row's value word.
    const std::unique_ptr<TRowWord> Ready = B->CreateValueLabel(1, true);
    EXPECT_EQ(Ready->ValueIndex, 1);
    EXPECT_EQ(Ready->Color, Panel.Appearance()->ValueColor());
    EXPECT_TRUE(Ready->Underline);
}

TEST_F(TCondTest, ParentParamCountContinuesNames) {
    // With two parameters owned by a parent query, numbering here continues at Param3.
    Panel.QResult()->SetParentParamCount(2);
    TSimpleCond *A = Add(M.Qty);
    A->SetValueIsParam(1, true);
    EXPECT_EQ(A->GetParam(1)->ParamName(), QStringLiteral("Param3"));
    A->GetParam(1)->SetValueFormat(QStringLiteral("%@v%"));
    A->GetParam(1)->SetValue(QStringLiteral("abc"));
    // The value format puts the value where @v stands: "abc" in "%@v%" gives "%abc%".
    EXPECT_EQ(A->GetParam(1)->FullValue(), QStringLiteral("%abc%"));
}

TEST_F(TCondTest, SQLExprWildcards) {
    // With '*' as the wildcard, the '%' signs are rewritten for M.Contains and for Lower, an added
    // operator named contains. Other, named Like, keeps its '%'.
    M.Model.SQLFormats()->SetWildcardChar(u'*');
    TDSOperator *Lower = M.AddOp("contains", "contains", "@f like '%@1%'", "");
    TDSOperator *Other = M.AddOp("Like", "like", "@f like '%@1'", "");
    M.Name->AddOperator(Lower);
    M.Name->AddOperator(Other);
    TSimpleCond *C = Add(M.Name);
    struct {
        TDSOperator *Op;
        const char *Expr;
    } Cases[] = {
        {M.Contains, "@f like '*@1*'"}, {Lower, "@f like '*@1*'"}, {Other, "@f like '%@1'"}};
    for (const auto &Case : Cases) {
        C->SetOperator(Case.Op);
        EXPECT_EQ(C->GetSQLExpr(), QString::fromLatin1(Case.Expr));
    }
}

TEST_F(TCondTest, SetValueEventsAndCaption) {
    TSimpleCond *C = Add(M.Name);
    Panel.SetOnSetValue([](TFilterCond *, int Index, const QString &Value, QString &Caption) {
        Caption = QString::number(Index) + u':' + Value;
    });
    Log.Attach(Panel);
    C->SetValue(1, QStringLiteral("v"));
    // The OnSetValue handler builds the caption from index and value, so value 1 set to "v" shows
    // "1:v".
    EXPECT_EQ(C->GetCaption(1), QStringLiteral("1:v"));
    EXPECT_EQ(Log.Events, QStringList({"cond3"}));
    C->SetValue(1, QStringLiteral("v"));
    // Setting the same value again fires no further event.
    EXPECT_EQ(Log.Events, QStringList({"cond3"}));
}

// Every handler may clear the panel; the row that fired it is gone afterwards.
TEST_F(TCondTest, HandlersClearingThePanel) {
    struct {
        const char *Name;
        std::function<void(TQueryPanelCore &, std::function<void()>)> Install;
        std::function<void(TSimpleCond *)> Fire;
    } Cases[] = {
        {"OnConditionChange",
         [](TQueryPanelCore &P, auto Clear) {
             P.SetOnConditionChange([Clear](TFilterCond *, int) { Clear(); });
         },
         [this](TSimpleCond *C) { C->SetField(M.Qty); }},
        {"OnSetValue",
         [](TQueryPanelCore &P, auto Clear) {
             P.SetOnSetValue([Clear](TFilterCond *, int, const QString &, QString &) { Clear(); });
         },
         [](TSimpleCond *C) { C->SetValue(1, QStringLiteral("z")); }},
        {"OnChange",
         [](TQueryPanelCore &P, auto Clear) { P.SetOnChange([Clear](TObject *) { Clear(); }); },
         [](TSimpleCond *C) { C->SetEnabled(false); }},
        {"OnParamListChange",
         [](TQueryPanelCore &P, auto Clear) {
             P.SetOnParamListChange([Clear](TObject *) { Clear(); });
         },
         [](TSimpleCond *C) { C->SetValueIsParam(1, true); }},
        {"OnElementCreate",
         [](TQueryPanelCore &P, auto Clear) {
             P.SetOnElementCreate(
                 [Clear](TFilterCond *, int, std::unique_ptr<TRowWord> &) { Clear(); });
         },
         [this](TSimpleCond *C) { C->SetOperator(M.Between); }},
        {"word chosen",
         [](TQueryPanelCore &P, auto Clear) {
             P.SetOnConditionChange([Clear](TFilterCond *, int) { Clear(); });
         },
         [](TSimpleCond *C) { C->AfterDropUpLabel(wdValue1, true, QStringLiteral("q"), -1); }},
    };
    // Each case gets a fresh panel with two rows, so a row count of zero shows that every row is
    // gone, not only the one that fired.
    for (const auto &Case : Cases) {
        TQueryPanelCore P;
        P.SetDbStruct(&M.Model);
        P.SetActive(true);
        TSimpleCond *C = P.AddCondition(P.Root(), M.Name);
        P.AddCondition(P.Root(), M.Qty);
        bool Cleared = false;
        Case.Install(P, [&P, &Cleared] {
            // The guard runs ClearAll at most once, in case the clearing fires the same handler
            // again.
            if (!Cleared) {
                Cleared = true;
                P.ClearAll();
            }
        });
        Case.Fire(C);
        EXPECT_TRUE(Cleared) << Case.Name;
        EXPECT_EQ(P.Root()->RowCount(), 0) << Case.Name;
    }
}

TEST_F(TCondTest, PredefinedConditions) {
    auto *Cond = new TDSCondition(&M.Model);
    Cond->SetDisplayFormat(QStringLiteral("Qty from @ to @"));
    Cond->SetSQLExpr(QStringLiteral("t.qty between @1 and @2"));
    M.Model.Conditions()->Add(Cond);
    Cond->Values()->Items(0)->SetDataType(ftInteger);
    TCustomCond *C = Panel.AddCustomCondition(Panel.Root(), Cond);
    EXPECT_EQ(C->GetValueCount(), 2);
    EXPECT_EQ(C->Word(wdField)->Caption, Cond->Values()->Items(0)->Text());
    EXPECT_EQ(C->Word(wdValue1)->EditValueType, 1);
    EXPECT_EQ(C->GetSQLExpr(), QStringLiteral("t.qty between @1 and @2"));
    C->SetValueIsParam(1, true);
    EXPECT_EQ(C->GetParam(1)->ParamType(), ftInteger);
    EXPECT_EQ(C->GetParam(1)->DisplayName(), QStringLiteral("Parameter "));
    // The condition leaves the model: the row takes the null condition.
    M.Model.Conditions()->Erase(0);
    EXPECT_EQ(C->DSCondition(), M.Model.NullCondition());
}

// Dependent SQL lists over a real SQLite database, with hostile values.
class TSQLListTest : public TCondTest {
protected:
    // A SQLite file in a temporary directory holds table t. Qty gets an SQL editor whose list
    // query filters on :Name, and SQLParams starts with an empty Name value. The model is
    // configured before TCondTest::SetUp binds and activates the panel.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        const QString File = Dir.filePath(QStringLiteral("shop.db"));
        CreateDatabase(
            File,
            QStringList{QStringLiteral("CREATE TABLE t (name VARCHAR(30), qty INTEGER)"),
                        QStringLiteral("INSERT INTO t VALUES ('pen', 1), ('pen', 2), ('ink', 3)")});
        M.Model.SetDatabaseInfo(&Info);
        Info.Open(File);
        M.Qty->SetEditType(etSQL);
        auto *SQL = static_cast<TDSSQLEditor *>(M.Qty->ValueEditor());
        SQL->SQL = QStringList{"SELECT qty, qty FROM t WHERE name = :Name ORDER BY qty"};
        TCondTest::SetUp();
        Panel.SQLParams() << QStringLiteral("Name=''");
    }

    QTemporaryDir Dir;
    TSqliteDBInfo Info;
};

TEST_F(TSQLListTest, EqualValuesFeedDependentLists) {
    TSimpleCond *Name = Add(M.Name);
    TSimpleCond *Qty = Add(M.Qty);
    EXPECT_EQ(Qty->Word(wdValue1)->Values, QStringList());
    Name->SetValue(1, QStringLiteral("pen")); // the line is replaced
    // An Equal value on Name replaces the Name line of SQLParams with the quoted value, so the Qty
    // list query sees :Name = 'pen' and returns 1 and 2. Qty then takes the first of these.
    EXPECT_EQ(Panel.SQLParams(), QStringList({"Name='pen'"}));
    EXPECT_EQ(Qty->Word(wdValue1)->Values, QStringList({"1", "2"}));
    EXPECT_EQ(Qty->GetValue(1), QStringLiteral("1"));
    Name->SetValue(1, QStringLiteral("x'; DROP TABLE t; --"));
    // The injection text matches no name and yields an empty list; the next lookup for "ink" still
    // finds the table.
    EXPECT_EQ(Qty->Word(wdValue1)->Values, QStringList());
    Name->SetValue(1, QStringLiteral("ink"));
    EXPECT_EQ(Qty->Word(wdValue1)->Values, QStringList({"3"})); // the table is still there
    Name->SetOperator(M.Contains);
    Name->SetValue(1, QStringLiteral("in"));
    // Under a non-Equal operator the Name line is removed altogether.
    EXPECT_EQ(Panel.SQLParams(), QStringList());
    // The query has no value for :Name now: the list is empty, the setter does not fail.
    EXPECT_EQ(Qty->Word(wdValue1)->Values, QStringList());
}

TEST_F(TSQLListTest, NumericValuesWriteOnlyNumbers) {
    TSimpleCond *Qty = Add(M.Qty);
    M.Qty->SetEditType(etAuto);
    Qty->SetOperator(M.Between);
    Qty->SetOperator(M.Equal);
    struct {
        const char *Value;
        QStringList Lines;
    } Cases[] = {{"1 OR 1=1", {"Name=''"}}, {"3", {"Name=''", "Qty=3"}}, {"", {"Name=''"}}};
    for (const auto &C : Cases) {
        Qty->SetValue(1, QString::fromLatin1(C.Value));
        EXPECT_EQ(Panel.SQLParams(), C.Lines) << C.Value;
    }
}

} // namespace
