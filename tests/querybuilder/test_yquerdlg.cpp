// Sub-query dialog: the round trip of EditSubQuery through a shown dialog, the result field
// chosen in the result fields dialog, Distinct, and failures that leave the caller's values.
#include "querybuilder/YQuerDlg.h"
#include "rfdlgfixture.h"
#include "sqlfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using namespace zv;

namespace {

class TSubQueryTest : public TDialogTest {
protected:
    // SetUp connects the outer panel to the shop model and counts its change notifications.
    // UI.OnExec receives every dialog the code under test executes. A TdlgSubQuery goes to
    // OnSubQuery and any other dialog goes to OnRFields. An unset handler answers Rejected, so a
    // dialog a test leaves unanswered counts as cancelled.
    void SetUp() override {
        Outer.SetDbStruct(&M.Model);
        Outer.SetMainTableName(QStringLiteral("Customers"));
        Outer.SetOnChange([this](TObject *) { ++OuterChanges; });
        UI.OnExec = [this](QDialog &D) {
            if (auto *Sub = qobject_cast<TdlgSubQuery *>(&D))
                return OnSubQuery ? OnSubQuery(*Sub) : int(QDialog::Rejected);
            // static_cast does no check here, so the only other dialog that may reach this branch
            // is the result fields editor.
            return OnRFields ? OnRFields(static_cast<TdlgRFieldsEditor &>(D))
                             : int(QDialog::Rejected);
        };
    }
    // Adds a condition to the dialog's inner panel.
    TSimpleCond *InnerCond(TdlgSubQuery &D, TDSField *F, const char *Op, const QString &V) {
        // The panel is reached through the dialog, so the condition lands in the sub-query and
        // Outer is not touched.
        TYQueryPanel &P = *D.QPanel();
        return P.AddSimpleCond(P.Root(), F, M.Model.OperatorByName(QLatin1String(Op)), V, {});
    }
    // All four out values start as "old ..." markers. A test can then tell whether EditSubQuery
    // wrote them by comparing against those markers after the call.
    bool Edit() { return Outer.EditSubQuery(Stored, SQLText, QueryText, Options, nullptr); }
    // A row "Field is among the results of" on the shown, active outer panel.
    TSimpleCond *AmongRow(TDSField *Field) {
        // The operator is looked up before it is added, so it is created only once. A test that
        // calls AmongRow several times, as the loop in ANewSubQueryReturnsTheRowsField does,
        // reuses it.
        TDSOperator *Among = M.Model.OperatorByName(QStringLiteral("AmongResults"));
        if (!Among) {
            Among = M.Model.Operators(M.Model.AddOperator("AmongResults", "is among the results of",
                                                          "@f in (@1)", "", {}));
            // With vkSubQuery, dropping down the row's value word opens the sub-query dialog. The
            // tests below open it through View()->DropDown(wdValue1).
            Among->SetValueKind(vkSubQuery);
        }
        // The field must list the operator before a row of that field can be switched to it.
        Field->AddOperator(Among);
        // The panel is sized, shown and activated so that the row gets real widgets whose value
        // word can be dropped down.
        Outer.resize(420, 90);
        Outer.show();
        Outer.SetActive(true);
        // The row starts as "Equal 99" and is then switched. A test can then check that the value
        // typed for the old operator does not survive the switch.
        TSimpleCond *Row =
            Outer.AddSimpleCond(Outer.Root(), Field, M.Model.OperatorByName("Equal"), "99", {});
        Row->SetOperator(Among);
        return Row;
    }

    TShopModel M;
    TYQueryPanel Outer;
    int OuterChanges = 0;
    std::function<int(TdlgSubQuery &)> OnSubQuery;
    std::function<int(TdlgRFieldsEditor &)> OnRFields;
    // The initial values act as markers: a test that expects the caller's values to survive
    // compares against exactly these after Edit.
    QStringList Stored{QStringLiteral("old form")};
    QString SQLText = QStringLiteral("old sql");
    QString QueryText = QStringLiteral("old text");
    // Distinct is on at the start, so a failed or cancelled edit can be told apart from one that
    // cleared the options.
    TSQLOptions Options{soSelectDistinct};
};

TEST_F(TSubQueryTest, CancelLeavesTheCallersValues) {
    // With Stored cleared, the dialog opens on a new sub-query rather than on a saved form.
    Stored.clear();
    OnSubQuery = [this](TdlgSubQuery &D) {
        // A new sub-query selects the model's first field.
        const TRFieldList &List = *D.QPanel()->QResult()->RFields();
        EXPECT_EQ(List.Count(), 1);
        EXPECT_EQ(List.RField(0)->Formula(), "@1");
        EXPECT_EQ(List.RField(0)->DSFields()->First(), M.Model.Fields()->Items(0));
        EXPECT_EQ(D.ResultFieldLabel()->Caption(), M.Model.Fields()->Items(0)->DisplayName());
        EXPECT_TRUE(D.QPanel()->Active());
        EXPECT_EQ(D.windowTitle(), "Sub-query");
        EXPECT_EQ(D.findChild<QLabel *>("lblResultField")->text(), "Result field:");
        // A condition added before rejecting must not reach any of the caller's values.
        InnerCond(D, M.City, "Equal", "Paris");
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(Edit());
    // Stored stays the empty list the caller passed, not the dialog's form with its added
    // condition.
    EXPECT_EQ(Stored, QStringList());
    EXPECT_EQ(SQLText, "old sql");
    EXPECT_EQ(QueryText, "old text");
    EXPECT_EQ(Options, TSQLOptions{soSelectDistinct});
}

TEST_F(TSubQueryTest, ConfirmReturnsFormSqlAndText) {
    OnSubQuery = [this](TdlgSubQuery &D) {
        InnerCond(D, M.City, "Equal", "Paris");
        // The header sentence stands in order although the appearance changed while the
        // inner panel was inactive.
        QRect Before, After;
        // The header words are found by their text among the canvas labels. The later match wins
        // if a text appears twice.
        for (auto *W : D.QPanel()->Canvas()->findChildren<TWordLabel *>())
            if (W->Text() == "Choose records where")
                Before = W->geometry();
            else if (W->Text() == "of the following apply")
                After = W->geometry();
        // The header starts right of the root row's left edge and its second part lies to the
        // right of the first, so the words were placed in reading order.
        EXPECT_GT(Before.left(), D.QPanel()->Root()->RowRect().left());
        EXPECT_GT(After.left(), Before.right());
        SavePicture(&D, "subquery");
        return int(QDialog::Accepted);
    };
    Stored.clear();
    ASSERT_TRUE(Edit());
    // Distinct comes from the fixture's Options, and Customers.ID is the default result field, the
    // model's first. Lines are joined with CRLF, and the condition sits inside a bracket pair.
    EXPECT_EQ(SQLText, "SELECT DISTINCT Customers.ID\r\nFROM \r\n     Customers\r\nWHERE\r\n(\r\n"
                       "Customers.City = 'Paris'\r\n)");
    EXPECT_EQ(QueryText,
              "Choose records where all of the following apply\r\n   City is equal to Paris");
    EXPECT_FALSE(Stored.isEmpty());
    // QStringList::contains matches whole elements, so this checks that no line of the stored form
    // is exactly "[Query Panel]".
    EXPECT_FALSE(Stored.contains("[Query Panel]"));
    // The outer panel is unchanged until a row takes the result.
    EXPECT_EQ(OuterChanges, 0);
    // The stored form opens again with its condition.
    OnSubQuery = [](TdlgSubQuery &D) {
        EXPECT_EQ(D.QPanel()->Root()->RowCount(), 1);
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(Edit());
}

TEST_F(TSubQueryTest, DistinctBothWays) {
    for (const bool Initially : {true, false}) {
        Options = Initially ? TSQLOptions{soSelectDistinct} : TSQLOptions{};
        // The outer panel's SQL options and the Options passed in are set alike. The box must open
        // in that state, the click flips it, and the returned Options and the SQL must follow the
        // flip.
        Outer.SetSQLOptions(Options);
        OnSubQuery = [&](TdlgSubQuery &D) {
            EXPECT_EQ(D.DistinctBox()->isChecked(), Initially);
            D.DistinctBox()->click();
            return int(QDialog::Accepted);
        };
        // Cleared on each pass so that both rounds start as a new sub-query, not from the form
        // saved by the first.
        Stored.clear();
        ASSERT_TRUE(Edit());
        EXPECT_EQ(Options.Contains(soSelectDistinct), !Initially);
        EXPECT_EQ(SQLText.contains("DISTINCT"), !Initially) << SQLText.toStdString();
    }
}

TEST_F(TSubQueryTest, AFailedBuildLeavesTheCallersValues) {
    // The build hook throws after the dialog is accepted. The exception must come out of Edit, and
    // all four caller values must keep their markers even though Distinct was unchecked.
    Outer.SetOnBuildSQL([](TFilterCond *, QString &) { throw Exception("cannot build"); });
    OnSubQuery = [this](TdlgSubQuery &D) {
        InnerCond(D, M.City, "Equal", "Paris");
        D.DistinctBox()->setChecked(false);
        return int(QDialog::Accepted);
    };
    // try and catch instead of EXPECT_THROW, so the message can be checked as well.
    try {
        Edit();
        ADD_FAILURE() << "no exception";
    } catch (const Exception &E) {
        EXPECT_EQ(E.Message(), "cannot build");
    }
    EXPECT_EQ(Stored, QStringList{"old form"});
    EXPECT_EQ(SQLText, "old sql");
    EXPECT_EQ(QueryText, "old text");
    EXPECT_EQ(Options, TSQLOptions{soSelectDistinct});
}

TEST_F(TSubQueryTest, ResultFieldChosenInTheResultFieldsDialog) {
    OnSubQuery = [this](TdlgSubQuery &D) {
        TDropDownLabel *Label = D.ResultFieldLabel();
        const QString Before = Label->Caption();
        // Cancelled: nothing changes.
        OnRFields = [this](TdlgRFieldsEditor &R) {
            // The result fields editor opened from this dialog allows at most one field.
            EXPECT_EQ(R.MaxFieldCount(), 1);
            R.SelectField(M.City);
            // tagAsIs adds the selected field without an aggregate.
            R.AddAction(TdlgRFieldsEditor::tagAsIs)->trigger();
            return int(QDialog::Rejected);
        };
        // DropDown runs the result fields editor through UI.OnExec and so through OnRFields. A
        // rejection leaves the label as it was.
        Label->DropDown();
        EXPECT_EQ(Label->Caption(), Before);
        // Confirmed: the new field replaces the old one, without alias.
        OnRFields = [this](TdlgRFieldsEditor &R) {
            R.SelectField(M.City);
            R.AddAction(TdlgRFieldsEditor::tagAsIs)->trigger();
            return int(QDialog::Accepted);
        };
        Label->DropDown();
        const TRFieldList &List = *D.QPanel()->QResult()->RFields();
        // The chosen field replaces the default one instead of being added, and it gets no alias.
        EXPECT_EQ(Label->Caption(), "City");
        EXPECT_EQ(List.Count(), 1);
        EXPECT_EQ(List.RField(0)->Alias(), "");
        // Confirmed after deleting every field: the list stays empty.
        OnRFields = [](TdlgRFieldsEditor &R) {
            // After Remove all, OK is disabled. The handler still returns Accepted, and the empty
            // list is applied: the count is 0 and the label shows "*".
            R.RemoveAllAction()->trigger();
            EXPECT_FALSE(R.OkButton()->isEnabled());
            return int(QDialog::Accepted);
        };
        Label->DropDown();
        EXPECT_EQ(List.Count(), 0);
        EXPECT_EQ(Label->Caption(), "*");
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(Edit());
    // None of the three drop-downs may report an error through the UI services.
    EXPECT_TRUE(UI.Errors.isEmpty()) << UI.Errors.join('\n').toStdString();
}

TEST_F(TSubQueryTest, InnerParametersContinueTheOuterNumbering) {
    Outer.SetActive(true);
    for (TDSField *F : {M.CustName, M.City})
        Outer.AddSimpleCond(Outer.Root(), F, M.Model.OperatorByName("Equal"), "x", {})
            ->SetValueIsParam(1, true);
    ASSERT_EQ(Outer.QResult()->ParamCount(), 2);
    OnSubQuery = [this](TdlgSubQuery &D) {
        InnerCond(D, M.Product, "Equal", "x")->SetValueIsParam(1, true);
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(Edit());
    // The outer parameters hold :Param1 and :Param2, so the inner parameter must be numbered 3
    // rather than starting again at 1.
    EXPECT_TRUE(SQLText.contains(":Param3")) << SQLText.toStdString();
}

// The dialog's panel is one level below the caller's; a caller at the deepest level opens none.
TEST_F(TSubQueryTest, NestsOnlyToTheLimit) {
    Stored.clear();
    int Shown = 0;
    OnSubQuery = [&](TdlgSubQuery &D) {
        ++Shown;
        // The dialog's panel is always one level deeper than the caller's.
        EXPECT_EQ(D.QPanel()->SubQueryLevel(), Outer.SubQueryLevel() + 1);
        return int(QDialog::Rejected);
    };
    // At MaxSubQueryLevel - 1 the dialog still opens, with its panel at MaxSubQueryLevel.
    Outer.SetSubQueryLevel(TQueryPanelCore::MaxSubQueryLevel - 1);
    EXPECT_FALSE(Edit());
    Outer.SetSubQueryLevel(TQueryPanelCore::MaxSubQueryLevel);
    // At MaxSubQueryLevel, Edit raises the error before any dialog is shown, so Shown stays 1 and
    // SQLText keeps its marker.
    ExpectMessage<EYQueryPanelError>([&] { Edit(); },
                                     QStringLiteral("Sub-queries nest deeper than %1 levels")
                                         .arg(TQueryPanelCore::MaxSubQueryLevel));
    EXPECT_EQ(Shown, 1);
    EXPECT_EQ(SQLText, "old sql");
}

TEST_F(TSubQueryTest, ModelWithoutFieldsRaisesAListError) {
    TYDBStructure Empty;
    Outer.SetDbStruct(&Empty);
    Stored.clear();
    // A structure with no fields makes Edit throw EListError before anything is written back.
    EXPECT_THROW(Edit(), EListError);
    EXPECT_EQ(SQLText, "old sql");
}

// The sub-query dialog opens with the options the row keeps for its sub-query: Distinct
// unchecked stays unchecked when the dialog opens again. Confirming fires one outer change.
TEST_F(TSubQueryTest, DistinctSurvivesReopening) {
    TDSOperator *InQuery =
        M.Model.Operators(M.Model.AddOperator("InQuery", "is in query", "@f in (@1)", "", {}));
    InQuery->SetValueKind(vkSubQuery);
    M.CustID->AddOperator(InQuery);
    Outer.SetActive(true);
    // The row starts without a value, so its first drop-down opens the dialog on a new sub-query.
    TSimpleCond *Cond = Outer.AddSimpleCond(Outer.Root(), M.CustID, InQuery, {}, {});
    const auto Open = [&](bool Checked) {
        OnSubQuery = [&](TdlgSubQuery &D) {
            EXPECT_EQ(D.DistinctBox()->isChecked(), Checked);
            if (Checked)
                D.DistinctBox()->click();
            return int(QDialog::Accepted);
        };
        OuterChanges = 0;
        // Dropping down the value word of a vkSubQuery row opens the dialog. Accepting it must
        // fire exactly one outer change.
        Cond->View()->DropDown(wdValue1);
        EXPECT_EQ(OuterChanges, 1);
        // The row keeps its own sub-query options, and they must be without Distinct after both
        // rounds.
        EXPECT_EQ(Cond->SubQueryOptions().Contains(soSelectDistinct), false);
        // The row's value is the built SQL, and without Distinct it begins "SELECT Customers.ID".
        EXPECT_EQ(Cond->GetValue(1).startsWith(QStringLiteral("SELECT Customers.ID")), true)
            << Cond->GetValue(1).toStdString();
    };
    // The first round finds the box checked and unchecks it. The second round must find it still
    // unchecked.
    Open(true);
    Open(false);
}

// A row switched to the sub-query operator shows no old value. In the dialog OK refuses a result
// field whose values cannot be compared with the row's field, naming both, and the dialog stays
// open; a comparable one is taken.
TEST_F(TSubQueryTest, OkRefusesAResultFieldTheRowCannotCompare) {
    TSimpleCond *Row = AmongRow(M.CustID);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Outer));
    SavePicture(&Outer, "subquery_row_after_switch");
    // After the switch to the sub-query operator, the row text no longer shows the "99" entered
    // for Equal.
    EXPECT_FALSE(Row->RowText().contains("99")) << Row->RowText().toStdString();
    OnSubQuery = [this](TdlgSubQuery &D) {
        // Each case is a result field, how it is added, and the kind named in the refusal. The
        // first three are refused against the numeric Customer ID, while COUNT of City yields a
        // number and is taken.
        const struct {
            TDSField *Field;
            int Tag;
            const char *Kind; // nullptr: taken
        } Cases[] = {{M.City, TdlgRFieldsEditor::tagAsIs, "text"},
                     {M.OrderDate, TdlgRFieldsEditor::tagMax, "dates and times"},
                     {M.Paid, TdlgRFieldsEditor::tagAsIs, "Booleans"},
                     {M.City, TdlgRFieldsEditor::tagCount, nullptr}};
        for (const auto &C : Cases) {
            OnRFields = [&](TdlgRFieldsEditor &R) {
                // Everything is removed first, so each case's field replaces the previous one
                // instead of adding to it.
                R.RemoveAllAction()->trigger();
                R.SelectField(C.Field);
                R.AddAction(C.Tag)->trigger();
                return int(QDialog::Accepted);
            };
            D.ResultFieldLabel()->DropDown();
            // Errors are cleared before each OK, so each pass checks only the message from its own
            // click.
            UI.Errors.clear();
            D.OkButton()->click();
            const QString Caption = D.ResultFieldLabel()->Caption();
            SCOPED_TRACE(Caption.toStdString());
            if (!C.Kind) {
                EXPECT_EQ(UI.Errors, QStringList());
                EXPECT_EQ(D.result(), int(QDialog::Accepted));
                // Once a field is taken the dialog is accepted and the loop ends. Its result is
                // returned to the row.
                break;
            }
            EXPECT_EQ(UI.Errors, QStringList(QString("Result field \"%1\" (%2) cannot be compared "
                                                     "with field \"Customer ID\" (numbers)")
                                                 .arg(Caption, C.Kind)));
            // A refused OK leaves the result Rejected and the dialog still visible, so the user
            // can pick again.
            EXPECT_EQ(D.result(), int(QDialog::Rejected));
            EXPECT_TRUE(D.isVisible());
        }
        return D.result();
    };
    Row->View()->DropDown(wdValue1);
    // The accepted COUNT result becomes part of the SQL stored as the row's value.
    EXPECT_TRUE(Row->GetValue(1).contains("COUNT(Customers.City)"))
        << Row->GetValue(1).toStdString();
}

// A new sub-query of a row returns the row's own field, not the model's first one, which may
// hold other values of the same type.
TEST_F(TSubQueryTest, ANewSubQueryReturnsTheRowsField) {
    for (TDSField *Field : {M.OrderID, M.Qty}) {
        SCOPED_TRACE(Field->DisplayName().toStdString());
        // Rows are cleared on each pass so that the new row is the panel's only condition.
        Outer.ClearRows();
        TSimpleCond *Row = AmongRow(Field);
        OnSubQuery = [&](TdlgSubQuery &D) {
            const TRFieldList &List = *D.QPanel()->QResult()->RFields();
            EXPECT_EQ(List.Count(), 1);
            // The default result field is the row's own field, not the model's first one as in
            // CancelLeavesTheCallersValues.
            EXPECT_EQ(List.RField(0)->DSFields()->First(), Field);
            EXPECT_EQ(D.ResultFieldLabel()->Caption(), Field->DisplayName());
            D.OkButton()->click();
            return D.result();
        };
        Row->View()->DropDown(wdValue1);
        // Distinct is on for this sub-query, and the SQL places two spaces before FROM. For a
        // field whose SQLExpr is E, the value starts "SELECT DISTINCT E  FROM".
        EXPECT_TRUE(Row->GetValue(1).startsWith("SELECT DISTINCT " + Field->SQLExpr() + "  FROM"))
            << Row->GetValue(1).toStdString();
    }
}

} // namespace
