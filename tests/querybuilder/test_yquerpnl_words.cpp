// The words of a row: the current word and its steps, the drop-down protocol, the "and"/"or"
// word, Ctrl+click, double clicks, custom values and sub-queries.
#include "panelwidgetfixture.h"

#include <QDateTimeEdit>
#include <QMouseEvent>

using namespace zv;
using zv_test::TPanelTest;

namespace {

class TWordsTest : public TPanelTest {
protected:
    // Sends a left-button double click at local point (2, 2) straight to the widget; sendEvent
    // delivers it synchronously, so the handler has run when this returns.
    void DblClick(QWidget *W) {
        QMouseEvent Event(QEvent::MouseButtonDblClick, QPointF(2, 2), W->mapToGlobal(QPointF(2, 2)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(W, &Event);
    }
    // A visible popup word with the "and"/"or" text on the row (the separator "and" is a
    // plain word).
    bool LogOpOnScreen(TFilterRow *Row) {
        // A popup matches only by its text and by having the row's top, since other rows may show
        // the same and/or text.
        for (const TDropDownPopup *W : Panel->Canvas()->findChildren<TDropDownPopup *>())
            if (W->isVisible() && W->Text() == Row->Word(wdLogOp)->ShownCaption() &&
                Panel->CanvasRect(W).top() == RowTop(Row))
                return true;
        return false;
    }
};

// Steps from a start word: "n" next, "p" previous, "f" first; the word numbers reached.
TEST_F(TWordsTest, WordStepsOnRowsWithMissingAndHiddenWords) {
    // A predefined condition with no values, used by the last case below.
    auto *Cond = new TDSCondition(&M.Model);
    Cond->SetDisplayFormat(QStringLiteral("Only open orders"));
    Cond->SetSQLExpr(QStringLiteral("t.open = 1"));
    M.Model.Conditions()->Add(Cond);
    // Steps holds one letter per move; Reached is the current word number read after each move.
    struct {
        const char *Name;
        TLogicalOperatorStyle Style;
        std::function<TFilterRow *()> Make;
        const char *Steps;
        QList<int> Reached;
    } Cases[] = {
        {"two values",
         losHidden,
         [this] {
             TSimpleCond *C = Panel->AddCondition(Root(), M.Qty);
             C->SetOperator(M.Between);
             return C;
         },
         "fnnnnpppp",
         {1, 2, 3, 5, 5, 3, 2, 1, 1}},
        {"no values",
         losHidden,
         [this] {
             TSimpleCond *C = Panel->AddCondition(Root(), M.Name);
             C->SetOperator(M.IsNull);
             return C;
         },
         "fnnp",
         {1, 2, 2, 1}},
        {"bracket", losHidden, [this] { return Panel->AddBracket(Root()); }, "fnp", {2, 2, 2}},
        {"shown and/or word",
         losAfterCond,
         [this] {
             TSimpleCond *C = Panel->AddCondition(Root(), M.Name);
             Panel->AddCondition(Root(), M.Name);
             return C;
         },
         "fnnnp",
         {1, 2, 3, 9, 3}},
        {"last row: and/or word hidden",
         losAfterCond,
         [this] { return Panel->AddCondition(Root(), M.Name); },
         "fnnn",
         {1, 2, 3, 3}},
        // Only the hidden "and"/"or" word drops down: it becomes current, Next never reaches it.
        {"predefined without values",
         losHidden,
         [this] { return Panel->AddCustomCondition(Root(), M.Model.Conditions()->Items(0)); },
         "fpn",
         {9, 9, 9}},
    };
    for (const auto &Case : Cases) {
        // A fresh panel each case, so earlier rows and styles do not affect the numbers.
        MakePanel();
        Panel->Appearance()->SetLogOpStyle(Case.Style);
        TFilterRow *Row = Case.Make();
        QList<int> Reached;
        // Trace for "two values": f lands on 1 (field), n goes to 2 (operator) and 3 (first
        // value), skips the plain separator 4 to reach 5, then a step past the last word stays at
        // 5; the p steps run back 3, 2, 1 and stay at 1. A shown and/or word is number 9, as in
        // the fourth case.
        for (const char Step : std::string(Case.Steps)) {
            if (Step == 'f')
                Row->FirstCurControl();
            else if (Step == 'n')
                Row->NextCurControl();
            else
                Row->PrevCurControl();
            Reached << Row->CurrentControlIndex();
        }
        EXPECT_EQ(Reached, Case.Reached) << Case.Name;
    }
    // Numbers and words: 4 is the separator, 5 the second value.
    MakePanel();
    TSimpleCond *C = Panel->AddCondition(Root(), M.Qty);
    C->SetOperator(M.Between);
    EXPECT_EQ(C->GetRowControl(4), C->Word(wdSeparator));
    EXPECT_EQ(C->GetRowControl(5), C->Word(wdValue2));
    EXPECT_EQ(C->GetControlIndex(C->Word(wdValue2)), 5);
    EXPECT_EQ(C->GetControlIndex(C->Word(wdSeparator)), -1); // a plain word
    C->SetCurrentControlIndex(7);
    EXPECT_EQ(C->CurrentControl(), nullptr); // a number without a word
    // Index 0 also gives the field word, and after the wordless 7 the current index reads back as
    // 1.
    EXPECT_EQ(C->GetRowControl(0), C->Word(wdField));
    EXPECT_EQ(C->CurrentControlIndex(), 1);
}

TEST_F(TWordsTest, AfterDropUpForEachWord) {
    struct {
        const char *Name;
        int Slot;
        bool Accepted;
        QString Value;
        int ItemIndex;
        const char *Expected; // field, operator, value 1, value 2, parameters
    } Cases[] = {
        {"field", wdField, true, QString::number(M.Name->ID()), 0, "Name Equal   1"},
        {"unknown field", wdField, true, QStringLiteral("9999"), 0, "(null) Equal   1"},
        {"operator", wdOperator, true, QString(), 2, "Qty InList   0"},
        {"operator out of range", wdOperator, true, QString(), 7, "Qty (null)   1"},
        {"value 1", wdValue1, true, QStringLiteral("5"), -1, "Qty Between 5  1"},
        {"value 2", wdValue2, true, QStringLiteral("8"), -1, "Qty Between  8 1"},
        {"cancelled", wdValue1, false, QStringLiteral("5"), -1, "Qty Between   2"},
    };
    for (const auto &Case : Cases) {
        MakePanel();
        TSimpleCond *C = Panel->AddCondition(Root(), M.Qty);
        C->SetOperator(M.Between);
        // Both values start as parameters, so a cancel keeps a count of 2 and a typed 5 in value 1
        // leaves 1.
        C->SetValue(1, QStringLiteral("4"));
        C->SetValueIsParam(1, true);
        C->SetValueIsParam(2, true);
        int Changes = 0;
        // Counting changes shows that only an accepted drop-up fires OnChange.
        Panel->SetOnChange([&](TObject *) { ++Changes; });
        C->AfterDropUpLabel(Case.Slot, Case.Accepted, Case.Value, Case.ItemIndex);
        // The model's NullField and NullOperator are compared against and printed as (null); an
        // unknown field id such as 9999 and an operator index past the list (7) both end there.
        const QString State =
            QStringList({C->Field() == M.Model.NullField() ? QStringLiteral("(null)")
                                                           : C->Field()->DisplayName(),
                         C->DSOperator() == M.Model.NullOperator() ? QStringLiteral("(null)")
                                                                   : C->DSOperator()->Name(),
                         C->GetValueIsParam(1) ? QString() : C->GetValue(1),
                         C->GetValueIsParam(2) ? QString() : C->GetValue(2),
                         QString::number(Panel->QResult()->ParamCount())})
                .join(u' ');
        EXPECT_EQ(State, QLatin1String(Case.Expected)) << Case.Name;
        EXPECT_EQ(Changes > 0, Case.Accepted) << Case.Name;
        // Every case, cancel included, ends with the panel frame shown.
        EXPECT_TRUE(Panel->ShowFrame()) << Case.Name;
    }
}

// The "and"/"or" word: shown or hidden by style and place, its text by the governing bracket.
TEST_F(TWordsTest, AndOrWordTable) {
    BuildQuery();
    // The root link fltNone reads "or" and the bracket's fltAll reads "and" in the table below.
    Root()->SetLinkType(fltNone);
    auto *B = static_cast<TFilterBracket *>(Root()->GetRow(1));
    B->SetLinkType(fltAll);
    TFilterRow *A = Root()->GetRow(0), *C = Root()->GetRow(2), *B1 = B->GetRow(0),
               *B2 = B->GetRow(1);
    struct {
        TLogicalOperatorStyle Style;
        TFilterRow *Row;
        const char *Expected; // "" hidden
    } Cases[] = {
        {losHidden, A, ""},         {losHidden, C, ""},       {losBeforeCond, A, ""},
        {losBeforeCond, B, "or"},   {losBeforeCond, C, "or"}, {losBeforeCond, B1, ""},
        {losBeforeCond, B2, "and"}, {losAfterCond, A, "or"},  {losAfterCond, B, ""},
        {losAfterCond, B1, "and"},  {losAfterCond, B2, "or"}, {losAfterCond, C, ""},
    };
    // Under losBeforeCond a row shows its group's word unless it is the group's first row; under
    // losAfterCond unless it is its group's last row, and there the bracket B shows nothing while
    // its last child B2 carries the root's "or". losHidden shows none.
    for (const auto &Case : Cases) {
        Panel->Appearance()->SetLogOpStyle(Case.Style);
        const TRowWord *W = Case.Row->Word(wdLogOp);
        EXPECT_EQ(W->Shown ? W->Caption : QString(), QLatin1String(Case.Expected))
            << int(Case.Style) << ' ' << Case.Row->RowID().toStdString();
        // The word's Shown flag must agree with a matching popup actually being visible on the
        // row.
        EXPECT_EQ(LogOpOnScreen(Case.Row), W->Shown)
            << int(Case.Style) << ' ' << Case.Row->RowID().toStdString();
    }
    // A cancel changes nothing, not even a negated link type.
    Panel->Appearance()->SetLogOpStyle(losBeforeCond);
    C->LogOpLabelDropUp(0, false);
    EXPECT_EQ(Root()->LinkType(), fltNone);
    // The last row of a bracket under losBeforeCond shows, and sets, its own bracket.
    int Changes = 0;
    Panel->SetOnChange([&](TObject *) { ++Changes; });
    // Under losBeforeCond, B2's word governs its own bracket B, so the choice below must reach B
    // and leave the root alone.
    auto *Word = qobject_cast<TDropDownPopup *>(WordAt(B2, wdLogOp));
    ASSERT_NE(Word, nullptr);
    {
        // The driver answers the popup the click opens: Down twice then Return picks an entry; the
        // block ends the driver's life right after this click.
        const TPopupDriver Driver([](QWidget *Popup) {
            QTest::keyClick(Popup, Qt::Key_Down);
            QTest::keyClick(Popup, Qt::Key_Down);
            QTest::keyClick(Popup, Qt::Key_Return);
        });
        QTest::mouseClick(Word, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    }
    EXPECT_EQ(B->LinkType(), fltAny);
    EXPECT_EQ(Root()->LinkType(), fltNone);
    EXPECT_EQ(B2->Word(wdLogOp)->Caption, QStringLiteral("or"));
    // One accepted choice, one change event.
    EXPECT_EQ(Changes, 1);
}

TEST_F(TWordsTest, CtrlClickMakesAParameter) {
    // Runs once without and once with aoAllowParams, each on a fresh panel.
    for (const bool Allow : {false, true}) {
        MakePanel();
        SetOption(aoAllowParams, Allow);
        TSimpleCond *C = Panel->AddCondition(Root(), M.Qty);
        C->SetValue(1, QStringLiteral("3"));
        QWidget *Word = WordAt(C, wdValue1);
        ASSERT_NE(Word, nullptr);
        // Ctrl+click makes value 1 a parameter only when allowed, the word then showing the
        // parameter's name; in neither case does the drop-down open.
        QTest::mouseClick(Word, Qt::LeftButton, Qt::ControlModifier, QPoint(2, 2));
        EXPECT_EQ(C->GetValueIsParam(1), Allow);
        EXPECT_EQ(C->GetCaption(1), Allow ? C->GetParam(1)->DisplayName() : QStringLiteral("3"));
        EXPECT_FALSE(qobject_cast<TDropDownLabel *>(Word)->Dropped());
    }
}

// A double click on a value word (not in an editor) hands the handler a copy of that value:
// index 2 for the second value word only.
TEST_F(TWordsTest, DoubleClickOnValueWords) {
    TSimpleCond *C = Panel->AddCondition(Root(), M.Qty);
    C->SetOperator(M.Between);
    C->SetValue(1, QStringLiteral("1"));
    C->SetValue(2, QStringLiteral("9"));
    QStringList Seen;
    // The handler writes into Value, yet the condition keeps 1, so it was handed a copy.
    Panel->SetOnValueDblClick([&](TFilterCond *, int Index, QString &Value) {
        Seen << QString::number(Index) + u'=' + Value;
        Value = QStringLiteral("ignored");
    });
    DblClick(WordAt(C, wdValue1));
    DblClick(WordAt(C, wdValue2));
    EXPECT_EQ(Seen, QStringList({"1=1", "2=9"}));
    EXPECT_EQ(C->GetValue(1), QStringLiteral("1"));
}

TEST_F(TWordsTest, CustomValueHandler) {
    // With a custom edit type, a click on the value word calls OnCustomValue with the value's
    // index.
    M.Qty->SetEditType(etCustom);
    TSimpleCond *C = Panel->AddCondition(Root(), M.Qty);
    C->SetValue(1, QStringLiteral("1"));
    QString Answer;
    QList<int> Indexes;
    Panel->SetOnCustomValue([&](TFilterCond *, int Index, QString &Value) {
        Indexes << Index;
        if (!Answer.isEmpty())
            Value = Answer;
    });
    int Conds = 0;
    Panel->SetOnConditionChange([&](TFilterCond *, int) { ++Conds; });
    // The first click answers 7; the second leaves Value as handed in, so the value stays 7 and
    // OnConditionChange fires only for the first.
    for (const QString &Next : {QStringLiteral("7"), QString()}) {
        Answer = Next;
        QTest::mouseClick(WordAt(C, wdValue1), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    }
    EXPECT_EQ(Indexes, QList<int>({1, 1}));
    EXPECT_EQ(C->GetValue(1), QStringLiteral("7"));
    EXPECT_EQ(Conds, 1);
}

// A panel whose sub-query dialog answers as told.
class TSubQueryPanel : public TYQueryPanel {
public:
    using TYQueryPanel::TYQueryPanel;
    // Accept decides whether EditSubQuery acts as a confirmed dialog or a cancelled one.
    bool Accept = false;
    // Counts each call; on cancel it returns false without touching its outputs, otherwise it
    // fills a one-line stored form, a two-line SQL text joined by CRLF, and a readable text.
    bool EditSubQuery(QStringList &Strings, QString &SQLText, QString &QueryText, TSQLOptions &,
                      const TFilterCond *) override {
        ++Calls;
        if (!Accept)
            return false;
        Strings = QStringList({"[Query]"});
        SQLText = QStringLiteral("select id\r\nfrom t");
        QueryText = QStringLiteral("Choose records");
        return true;
    }
    int Calls = 0;
};

TEST_F(TWordsTest, SubQueryEdits) {
    // An operator whose value kind is a sub-query, so the value word leads to sub-query editing.
    TDSOperator *InSub = M.AddOp("InSub", "is in sub-query", "@f in (@1)", "");
    InSub->SetValueKind(vkSubQuery);
    M.Qty->AddOperator(InSub);
    auto *P = new TSubQueryPanel(Window.get());
    P->resize(400, 240);
    P->show();
    P->SetDbStruct(&M.Model);
    P->SetActive(true);
    TSimpleCond *C = P->AddCondition(P->Root(), M.Qty);
    C->SetOperator(InSub);
    const QString Caption = C->GetCaption(1);
    // Clicks each visible value label whose caption is value 1's current one and whose top is 2
    // below the row's top.
    const auto Click = [&] {
        for (QWidget *W : P->Canvas()->findChildren<TDropDownLabel *>())
            if (W->isVisible() && static_cast<TDropDownLabel *>(W)->Text() == C->GetCaption(1) &&
                P->CanvasRect(W).top() == C->RowRect().top() + 2)
                QTest::mouseClick(W, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    };
    Click();
    EXPECT_EQ(P->Calls, 1);
    // A cancelled edit leaves value, caption and hint as they were.
    EXPECT_EQ(C->GetValue(1), QString());
    EXPECT_EQ(C->GetCaption(1), Caption);
    EXPECT_EQ(C->GetHint(1), QString());
    struct {
        TSubQueryHint Hint;
        const char *Expected;
    } Hints[] = {{sqhSQL, "select id  from t"}, {sqhText, "Choose records"}, {sqhNone, ""}};
    // For each hint mode the stored value is the SQL with CR and LF each turned into a space, the
    // caption becomes the ttlSubQueryCaption title, and the hint follows the mode: the flattened
    // SQL, the readable text or nothing.
    for (const auto &Case : Hints) {
        P->Accept = true;
        P->SetSubQueryHint(Case.Hint);
        C->SetValue(1, QString());
        Click();
        EXPECT_EQ(C->GetValue(1), QStringLiteral("select id  from t")) << Case.Hint;
        EXPECT_EQ(C->GetCaption(1), P->GetTitle(QStringLiteral("ttlSubQueryCaption")));
        EXPECT_EQ(C->GetHint(1), QLatin1String(Case.Expected)) << Case.Hint;
        EXPECT_EQ(C->SubQuery(), QStringList({"[Query]"}));
    }
    // A custom editor's field takes the sub-query from OnCustomValue instead of the dialog.
    M.Qty->SetEditType(etCustom);
    // The handler answers a two-line statement; the dialog call count must not move.
    P->SetOnCustomValue([](TFilterCond *, int, QString &Value) { Value = "select 2\r\nx"; });
    const int Calls = P->Calls;
    C->SetValue(1, QString());
    Click();
    EXPECT_EQ(P->Calls, Calls);
    EXPECT_EQ(C->GetValue(1), QStringLiteral("select 2  x"));
    // A statement the panel cannot read leaves no stored form behind.
    EXPECT_TRUE(C->SubQuery().isEmpty());
}

// The image index events fire while a field list fills; a handler clearing the panel there
// frees the row under the open word, which finishes without touching it.
TEST_F(TWordsTest, ImageIndexHandlersClearingThePanel) {
    int Clears = 0;
    // Clears++ == 0 clears the panel on the first call only, while the field list is still
    // filling.
    Panel->SetOnGetItemImageIndex([&](const QString &, const QString &, int &) {
        if (Clears++ == 0)
            Panel->ClearAll();
    });
    TSimpleCond *C = Panel->AddCondition(Root(), M.Qty);
    QWidget *Field = WordAt(C, wdField);
    ASSERT_NE(Field, nullptr);
    {
        // The popup is closed at once; the click must return without the freed row being used.
        const TPopupDriver Driver([](QWidget *Popup) { Popup->close(); });
        QTest::mouseClick(Field, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    }
    // Deferred deletes are flushed so freed rows are really gone before the checks, and any error
    // would show up in UI.Errors.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_GE(Clears, 1);
    EXPECT_EQ(Root()->RowCount(), 0);
    EXPECT_TRUE(UI.Errors.isEmpty()) << UI.Errors.join(u'\n').toStdString();
}

// A date picked in the editor and dates and times set from code read as the user reads them,
// on the words and in the readable text.
TEST_F(TWordsTest, DatesAndTimesReadAsDates) {
    TDSField *Born = M.AddField("t.born", "Born", ftDate, {M.Equal, M.Between});
    TDSField *Stamp = M.AddField("t.stamp", "Stamp", ftDateTime, {M.Equal});
    TDSField *At = M.AddField("t.at", "At", ftTime, {M.Equal});
    TSimpleCond *C = Panel->AddCondition(Root(), Born);
    C->SetOperator(M.Between);
    auto *Value = qobject_cast<TDropDownDateTimeEdit *>(WordAt(C, wdValue1));
    ASSERT_NE(Value, nullptr);
    // Open the picker, set a date and accept with Return as a user would.
    Value->DropDown();
    Value->Picker()->setDate(QDate(2024, 3, 1));
    QTest::keyClick(Value->Picker(), Qt::Key_Return);
    // The value is stored in the ZvDateTimeToStr form, while the word shows the short date.
    EXPECT_EQ(C->GetValue(1), ZvDateTimeToStr(EncodeDate(2024, 3, 1)));
    EXPECT_EQ(Value->Text(), QStringLiteral("3/1/24"));
    C->SetValue(2, ZvDateTimeToStr(EncodeDate(2024, 3, 31)));
    EXPECT_NE(WordAt(C, wdValue2), nullptr);
    Panel->AddCondition(Root(), Stamp)
        ->SetValue(1, ZvDateTimeToStr(EncodeDate(2024, 3, 1) + EncodeTime(13, 5, 9, 0)));
    Panel->AddCondition(Root(), At)->SetValue(1, ZvDateTimeToStr(EncodeTime(18, 30, 0, 0)));
    // The readable text is split on CRLF and its first line dropped; each row then reads with
    // dates and times as on the words.
    EXPECT_EQ(
        Panel->QueryText().split(QStringLiteral("\r\n")).mid(1),
        QStringList({"   Born is between 3/1/24 and 3/31/24",
                     "   Stamp is equal to 3/1/24 1:05:09 PM", "   At is equal to 6:30:00 PM"}));
    SavePicture(Panel, QStringLiteral("panel_dates"));
}

} // namespace
