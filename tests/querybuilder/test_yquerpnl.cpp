// The query panel widget: rows on its canvas, their placing, the add-row label, enabled state,
// the titles editor and pictures.
#include "panelwidgetfixture.h"
#include "platform/componentstream.h"
#include "querybuilder/titledit.h"
#include "querybuilder/yquerpnl.h"
#include "testutil.h"
#include "widgettest.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

using namespace zv;
using zv_test::TPanelTest;

namespace {

// Clicking the add-row label must add one condition, move the label below it, and make the new row
// current.
TEST_F(TPanelTest, HeaderSentenceAndAddRowLabel) {
    SetOption(aoFieldsMenuOnAdd, false); // a plain word
    EXPECT_TRUE(ButtonOf(Root())->isVisible());
    EXPECT_EQ(static_cast<TWordLabel *>(WordAt(Root(), wdField))->Text(),
              QStringLiteral("Choose records where"));
    ASSERT_NE(Panel->AddRowLabel(), nullptr);
    EXPECT_EQ(Panel->AddRowLabel()->Text(), QStringLiteral("< Click here to add new condition >"));
    const int Before = Panel->AddRowLabel()->y();
    QTest::mouseClick(Panel->AddRowLabel(), Qt::LeftButton);
    ASSERT_EQ(Root()->RowCount(), 1);
    // The label must end up both lower than before and below the new row's top, not merely moved.
    EXPECT_GT(Panel->AddRowLabel()->y(), Before);
    EXPECT_GT(Panel->AddRowLabel()->y(), Root()->GetRow(0)->RowRect().top());
    EXPECT_EQ(Panel->CurrentRow(), Root()->GetRow(0));
}

TEST_F(TPanelTest, LayoutRelations) {
    struct {
        const char *Name;
        bool RightToLeft;
        bool HideButtons;
    } Cases[] = {{"ltr", false, false}, {"rtl", true, false}, {"no buttons", false, true}};
    for (const auto &Case : Cases) {
        // The direction and the option are set before ClearRows and BuildQuery, so each case lays
        // out fresh rows rather than relaying old ones.
        Panel->setLayoutDirection(Case.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        SetOption(aoHideRowButtons, Case.HideButtons);
        Panel->ClearRows();
        BuildQuery();
        // In the query BuildQuery makes, root row 1 is a bracket, and its row 0 is the inner
        // condition checked below.
        TFilterBracket *B = static_cast<TFilterBracket *>(Root()->GetRow(1));
        TFilterRow *Inner = B->GetRow(0);
        QWidget *Field = WordAt(Inner, wdField);
        QWidget *Op = WordAt(Inner, wdOperator);
        QWidget *Sep = WordAt(Inner, wdSeparator);
        ASSERT_TRUE(Field && Op && Sep) << Case.Name;
        // Words run away from the button in reading order.
        const int Dir = Case.RightToLeft ? -1 : 1;
        EXPECT_GT(Dir * (Op->x() - Field->x()), 0) << Case.Name;
        EXPECT_GT(Dir * (Sep->x() - Op->x()), 0) << Case.Name;
        // Deeper rows stand further in.
        QWidget *OuterField = WordAt(Root()->GetRow(0), wdField);
        EXPECT_GT(Dir * (Field->x() - OuterField->x()), 0) << Case.Name;
        // Rows go down in number order.
        EXPECT_LT(RowTop(Root()->GetRow(0)), RowTop(Inner)) << Case.Name;
        TFilterBtn *Btn = ButtonOf(Inner);
        EXPECT_EQ(Btn->isVisible(), !Case.HideButtons) << Case.Name;
        // The root row's button shows even with aoHideRowButtons on; only the rows below it lose
        // theirs.
        EXPECT_TRUE(ButtonOf(Root())->isVisible()) << Case.Name;
        if (!Case.HideButtons) {
            // The caption numbers rows by path: "2.1" is the first row of the second root row.
            EXPECT_EQ(Btn->Caption(), QStringLiteral("2.1")) << Case.Name;
        }
        // The check boxes form a column at the reading edge.
        QCheckBox *Outer = CheckBoxOf(Root()->GetRow(0));
        QCheckBox *Deep = CheckBoxOf(Inner);
        ASSERT_TRUE(Outer && Deep) << Case.Name;
        EXPECT_EQ(Outer->x(), Deep->x()) << Case.Name;
        // In right to left the check box column lies in the viewport's right half. In left to
        // right it lies within 20 pixels of the left edge.
        EXPECT_EQ(Case.RightToLeft ? Outer->x() > Panel->viewport()->width() / 2 : Outer->x() < 20,
                  true)
            << Case.Name;
        // Spaces in the case name become underscores, for example "yquerpnl_no_buttons".
        SavePicture(Panel, QStringLiteral("yquerpnl_") +
                               QString::fromLatin1(Case.Name).replace(u' ', u'_'));
    }
}

TEST_F(TPanelTest, RowBoundsFirstControlAndValueRects) {
    BuildQuery();
    auto *A = static_cast<TSimpleCond *>(Root()->GetRow(0));
    auto *B = static_cast<TFilterBracket *>(Root()->GetRow(1));
    auto *Between = static_cast<TSimpleCond *>(B->GetRow(0));
    for (TFilterRow *R : std::initializer_list<TFilterRow *>{Root(), A, B, Between}) {
        // Each row's RowRect is built from its Left, Top and Height with the rect's own width. The
        // root counts as a row here too, and each row's first control is its button.
        EXPECT_EQ(QRect(R->Left(), R->Top(), R->RowRect().width(), R->Height()), R->RowRect());
        EXPECT_GT(R->Height(), 0);
        EXPECT_EQ(R->FirstControl(), ButtonOf(R)) << R->RowID().toStdString();
    }
    // Rows do not overlap: the first condition ends at or above the bracket's top.
    EXPECT_LE(A->Top() + A->Height(), B->Top());
    // The value words' bounds on the canvas, after the operator and inside the row.
    EXPECT_EQ(A->GetValueRect(1), Panel->CanvasRect(WordAt(A, wdValue1)));
    EXPECT_GT(A->GetValueRect(1).left(), Panel->CanvasRect(WordAt(A, wdOperator)).right());
    EXPECT_TRUE(A->RowRect().contains(A->GetValueRect(1)));
    EXPECT_TRUE(A->GetValueRect(2).isEmpty()); // "is equal to" takes one value
    // The second value of a between row lies to the right of its first.
    EXPECT_GT(Between->GetValueRect(2).left(), Between->GetValueRect(1).right());
    // The hook is only kept.
    const auto Hook = std::make_shared<int>(7);
    A->SetOleObject(Hook);
    EXPECT_EQ(A->OleObject(), Hook);
    // Rows without a view have no control and no bounds.
    TQueryPanelCore Core;
    Core.SetDbStruct(&M.Model);
    Core.SetActive(true);
    TSimpleCond *Plain = Core.AddCondition(Core.Root(), M.Name);
    EXPECT_EQ(Plain->FirstControl(), nullptr);
    EXPECT_TRUE(Plain->GetValueRect(1).isEmpty());
    EXPECT_EQ(Plain->Height(), 0);
}

// Rows made left to right follow a switch: their words, the words' editors and lists, the
// add-row word and the panel's menus read right to left.
TEST_F(TPanelTest, RightToLeftSwitchMirrorsExistingRows) {
    SetOption(aoFieldsMenuOnAdd, true);
    BuildQuery();
    auto *A = static_cast<TSimpleCond *>(Root()->GetRow(0));
    // Measured before the switch: in left to right the operator lies right of the field.
    const int LeftToRight = WordAt(A, wdOperator)->x() - WordAt(A, wdField)->x();
    ASSERT_GT(LeftToRight, 0);
    Panel->setLayoutDirection(Qt::RightToLeft);
    // The switch reaches the words of rows that already exist, both their layout direction and
    // their BiDiMode.
    for (const int Slot : {wdField, wdOperator, wdValue1}) {
        auto *Word = qobject_cast<TDropDownLabel *>(WordAt(A, Slot));
        ASSERT_TRUE(Word) << Slot;
        EXPECT_EQ(Word->layoutDirection(), Qt::RightToLeft) << Slot;
        EXPECT_EQ(Word->BiDiMode(), Qt::RightToLeft) << Slot;
    }
    EXPECT_LT(WordAt(A, wdOperator)->x(), WordAt(A, wdField)->x());
    EXPECT_EQ(qobject_cast<TDropDownLabel *>(Panel->AddRowLabel())->BiDiMode(), Qt::RightToLeft);
    for (QMenu *Menu : {Panel->MainPopup(), Panel->RowPopup(), Panel->ValuePopup()})
        EXPECT_EQ(Menu->layoutDirection(), Qt::RightToLeft);
    // The operator's menu opens right to left.
    auto *Op = static_cast<TDropDownPopup *>(WordAt(A, wdOperator));
    Qt::LayoutDirection MenuDirection = Qt::LeftToRight;
    {
        // The driver runs its handler when the popup appears. Closing the popup lets DropDown
        // return, and the block ends the driver before the direction is checked.
        const TPopupDriver Driver([&](QWidget *Popup) {
            MenuDirection = Popup->layoutDirection();
            Popup->close();
        });
        Op->DropDown();
    }
    EXPECT_EQ(MenuDirection, Qt::RightToLeft);
    // The value's editor reads right to left and ends at the word's right edge.
    auto *Value = static_cast<TDropDownCustomEdit *>(WordAt(A, wdValue1));
    const QRect Word = Value->geometry();
    Value->DropDown();
    QWidget *Editor = Value->EditControl();
    ASSERT_TRUE(Editor);
    EXPECT_EQ(Editor->layoutDirection(), Qt::RightToLeft);
    // The editor is anchored at the word's right edge, which is where a right-to-left word begins.
    EXPECT_EQ(Editor->geometry().right(), Word.right());
    SavePicture(Panel, QStringLiteral("yquerpnl_rtl_after_switch_editing"));
    Value->CloseEdit(false);
    SavePicture(Panel, QStringLiteral("yquerpnl_rtl_after_switch"));
}

TEST_F(TPanelTest, FieldPopupOfFortyItemsShowsColumns) {
    // Fields 4 to 40 add 37 to the model's 3, giving the 40 items checked below. With at most 10
    // items per column, that makes 4 columns.
    for (int i = 4; i <= 40; ++i)
        M.AddField(QStringLiteral("t.f%1").arg(i), QStringLiteral("Field %1").arg(i), ftString,
                   {M.Equal});
    SetOption(aoPopupField, true);
    Panel->SetMaxPopupItemCount(10);
    TSimpleCond *C = Panel->AddCondition(Root(), M.Name);
    auto *Fields = qobject_cast<TDropDownPopup *>(WordAt(C, wdField));
    ASSERT_NE(Fields, nullptr);
    int Columns = 0;
    QString Picked;
    {
        const TPopupDriver Driver([&](QWidget *Popup) {
            auto *Shown = qobject_cast<TYColumnPopup *>(Popup);
            ASSERT_NE(Shown, nullptr);
            Columns = Shown->ColumnCount();
            const QList<QAction *> Items = Shown->Menu()->actions();
            ASSERT_EQ(Items.size(), 40);
            // The 11th item heads the second column, level with the first.
            EXPECT_EQ(Shown->ActionRect(Items[10]).top(), Shown->ActionRect(Items[0]).top());
            EXPECT_GT(Shown->ActionRect(Items[10]).left(), Shown->ActionRect(Items[9]).right());
            // Item 25 is the sixth entry of the third column. Hovering it before the picture shows
            // the highlight, and clicking it picks that field.
            QTest::mouseMove(Shown, Shown->ActionRect(Items[25]).center());
            SavePicture(Shown, QStringLiteral("yquerpnl_field_popup_columns"));
            Picked = Items[25]->text();
            QTest::mouseClick(Shown, Qt::LeftButton, Qt::NoModifier,
                              Shown->ActionRect(Items[25]).center());
        });
        // A click near the word's corner opens the field popup, which the driver then answers.
        QTest::mouseClick(Fields, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    }
    EXPECT_EQ(Columns, 4);
    EXPECT_EQ(C->Field()->DisplayName(), Picked);
}

TEST_F(TPanelTest, TitleStartingWithAt) {
    TFilterBracket *B = Panel->AddBracket(Root());
    QWidget *Link = WordAt(B, wdOperator);
    ASSERT_NE(Link, nullptr);
    // The bracket's field word has an empty caption.
    EXPECT_EQ(B->Word(wdField)->Caption, QString());
    const QRect Btn = ButtonOf(B)->geometry();
    // QRect::right() is the last pixel inside the button, so right() + 1 + ElemSpace places the
    // link word one spacing after the button.
    EXPECT_EQ(Link->x(), Btn.right() + 1 + Panel->ElemSpace());
}

TEST_F(TPanelTest, LogicalWordPerStyle) {
    BuildQuery();
    TFilterRow *First = Root()->GetRow(0);
    TFilterRow *Last = Root()->GetRow(2);
    struct {
        TLogicalOperatorStyle Style;
        bool FirstShows;
        bool LastShows;
    } Cases[] = {
        {losHidden, false, false}, {losBeforeCond, false, true}, {losAfterCond, true, false}};
    for (const auto &Case : Cases) {
        Panel->Appearance()->SetLogOpStyle(Case.Style);
        EXPECT_EQ(WordAt(First, wdLogOp) != nullptr, Case.FirstShows) << int(Case.Style);
        EXPECT_EQ(WordAt(Last, wdLogOp) != nullptr, Case.LastShows) << int(Case.Style);
    }
    Panel->Appearance()->SetLogOpStyle(losBeforeCond);
    QWidget *Word = WordAt(Last, wdLogOp);
    QWidget *Field = WordAt(Last, wdField);
    // With losBeforeCond the logical word comes before the field in reading order.
    EXPECT_LT(Word->x(), Field->x());
}

TEST_F(TPanelTest, CheckBoxDisablesTheRow) {
    BuildQuery();
    TFilterRow *A = Root()->GetRow(0);
    QCheckBox *Box = CheckBoxOf(A);
    ASSERT_NE(Box, nullptr);
    int Changes = 0;
    Panel->SetOnChange([&](TObject *) { ++Changes; });
    // A click on the check box disables the row and its words and fires exactly one change. The
    // row's value "pen" then drops out of the query text.
    QTest::mouseClick(Box, Qt::LeftButton, {}, Box->rect().center());
    EXPECT_FALSE(A->Enabled());
    EXPECT_FALSE(WordAt(A, wdField)->isEnabled());
    EXPECT_EQ(Changes, 1);
    EXPECT_FALSE(Panel->QueryText().contains(QStringLiteral("pen")));
}

TEST_F(TPanelTest, PanelEnabledLeavesTheTree) {
    BuildQuery();
    TFilterRow *A = Root()->GetRow(0);
    for (const bool On : {false, true}) {
        Panel->setEnabled(On);
        // Disabling the panel disables its widgets but leaves each row's own Enabled state as it
        // was.
        EXPECT_TRUE(A->Enabled());
        EXPECT_EQ(Panel->AddRowLabel()->isEnabled(), On);
        EXPECT_EQ(WordAt(A, wdField)->isEnabled(), On);
    }
}

TEST_F(TPanelTest, MissedInsertLeavesTheCanvas) {
    BuildQuery();
    // Widgets waiting for deleteLater are flushed before counting, so only live children are
    // compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto Before = Panel->Canvas()->children().size();
    // Inserting at number 3 fails with EListError and must leave no half-built widgets on the
    // canvas.
    EXPECT_THROW(Root()->InsertSimpleCondByNum(3), EListError);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Panel->Canvas()->children().size(), Before);
}

TEST_F(TPanelTest, RemovedRowsLeaveNoControls) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto Empty = Panel->Canvas()->children().size();
    BuildQuery();
    Panel->ClearAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // ClearAll returns the canvas to the child count of the empty panel once deferred deletes have
    // run.
    EXPECT_EQ(Panel->Canvas()->children().size(), Empty);
}

TEST_F(TPanelTest, ModelChangesUnderLiveRows) {
    BuildQuery();
    // When a row's field is deleted from the model, the live row falls back to the model's null
    // field and shows its display name.
    M.Model.DelField(M.Model.Fields()->IndexOf(M.Name));
    auto *A = static_cast<TSimpleCond *>(Root()->GetRow(0));
    EXPECT_EQ(A->Field(), M.Model.NullField());
    EXPECT_EQ(static_cast<TWordLabel *>(WordAt(A, wdField))->Text(),
              M.Model.NullField()->DisplayName());
    TPanelModel Other;
    // A new structure drops all rows but keeps the panel active. A condition added afterwards uses
    // a field of the new model.
    Panel->SetDbStruct(&Other.Model);
    EXPECT_TRUE(Panel->Active());
    EXPECT_EQ(Root()->RowCount(), 0);
    Panel->AddCondition(Root());
    EXPECT_EQ(static_cast<TSimpleCond *>(Root()->GetRow(0))->Field(), Other.Name);
}

TEST_F(TPanelTest, RefreshByAppearanceKeepsRows) {
    BuildQuery();
    TFilterRow *A = Root()->GetRow(0);
    Panel->SetCurrentRow(A);
    // Changing an option rebuilds the words but keeps the same row objects and the current row.
    // Without aoPopupField the field word becomes a list box.
    SetOption(aoPopupField, false);
    EXPECT_EQ(Root()->GetRow(0), A);
    EXPECT_EQ(Panel->CurrentRow(), A);
    EXPECT_EQ(A->Word(wdField)->Kind, wkListBox);
    EXPECT_NE(qobject_cast<TDropDownListBox *>(WordAt(A, wdField)), nullptr);
}

// A replacement of the UI services that shows the dialog and accepts it.
class TAcceptingUI : public TRecordingUI {
public:
    bool Shown = false;
    // The dialog is shown and not run, and visibility is recorded. The cast assumes a titles
    // editor. The last column of the row whose first column reads "ttlAnd" is set to "und", and
    // the result is Accepted.
    int ExecDialog(QDialog &Dialog) override {
        Dialog.show();
        Shown = Dialog.isVisible();
        auto *Editor = static_cast<T_dlgTitlesEdit *>(&Dialog);
        if (!Editor->Grids().empty()) {
            TYTitlesGrid *Grid = Editor->Grids().front();
            for (int Row = 0; Row < Grid->rowCount(); ++Row)
                if (Grid->item(Row, 0) && Grid->item(Row, 0)->text() == QStringLiteral("ttlAnd"))
                    Grid->item(Row, Grid->columnCount() - 1)->setText(QStringLiteral("und"));
        }
        return QDialog::Accepted;
    }
};

TEST_F(TPanelTest, EditTitlesRunsThroughTheUIServices) {
    TAcceptingUI Accepting;
    // The guard installs Accepting as the UI services for this scope, so EditTitles runs its
    // dialog through it.
    const TServicesGuard Services(&Accepting);
    const bool Result = Panel->EditTitles();
    EXPECT_TRUE(Result);
    EXPECT_TRUE(Accepting.Shown);
    // Only ttlAnd was edited, so the filter title keeps its default text with the @ mark.
    EXPECT_EQ(Panel->GetTitle(QStringLiteral("ttlFilter")),
              QStringLiteral("Choose records where @ of the following apply"));
}

TEST_F(TPanelTest, PublishedPropertiesStream) {
    Panel->SetRowSpace(7);
    Panel->SetName(QStringLiteral("QueryPanel1"));
    TYQueryPanel Copy;
    // RowSpace, set to 7, is written. TabSpace, left at its default, is not written and reads back
    // as 20.
    const QString Text = WriteComponentText(*Panel);
    EXPECT_TRUE(Text.contains(QStringLiteral("RowSpace"))) << Text.toStdString();
    EXPECT_FALSE(Text.contains(QStringLiteral("TabSpace"))) << Text.toStdString();
    ReadComponentText(Copy, Text);
    EXPECT_EQ(Copy.RowSpace(), 7);
    EXPECT_EQ(Copy.TabSpace(), 20);
}

TEST_F(TPanelTest, ErrorsWithoutAModel) {
    TYQueryPanel Bare;
    // Without a structure each of these calls throws error code 3, and the panel stays inactive.
    const std::function<void()> Calls[] = {
        [&] { Bare.AddSimpleCond(nullptr, M.Name, M.Equal, "a", "b"); },
        [&] { Bare.ManualAddCond(nullptr, M.Name, M.Equal, "a"); },
        [&] { Bare.SetActive(true); },
    };
    for (const auto &Call : Calls) {
        try {
            Call();
            ADD_FAILURE() << "no exception";
        } catch (const EYQueryPanelError &E) {
            EXPECT_EQ(E.ErrorCode(), 3);
        }
    }
    EXPECT_FALSE(Bare.Active());
    Bare.SetDbStruct(&M.Model);
    // A filter title without the @ mark makes activation fail with code 4.
    Bare.SetTitle(QStringLiteral("ttlFilter"), QStringLiteral("no mark"));
    try {
        Bare.SetActive(true);
        ADD_FAILURE() << "no exception";
    } catch (const EYQueryPanelError &E) {
        EXPECT_EQ(E.ErrorCode(), 4);
        EXPECT_EQ(E.Message(), QStringLiteral("Invalid filter title"));
    }
    // Adding in code works on an inactive panel with a model.
    TSimpleCond *C = Bare.AddSimpleCond(Bare.Root(), M.Qty, M.Between, "1", "9");
    EXPECT_EQ(C->GetValue(2), QStringLiteral("9"));
    Bare.ManualAddCond(Bare.Root(), M.Name, M.Equal, "pen");
    EXPECT_EQ(Bare.Root()->RowCount(), 2);
}

// Handlers fired from the row's widgets may clear the panel: nothing touches the gone row.
TEST_F(TPanelTest, WidgetHandlersClearingThePanel) {
    M.Qty->SetEditType(etCustom); // a custom drop-down value word
    struct {
        const char *Name;
        std::function<void(std::function<void()>)> Install;
        std::function<void(QWidget *)> Fire;
    } Cases[] = {
        {"OnValueDblClick",
         [this](auto Clear) {
             Panel->SetOnValueDblClick([Clear](TFilterCond *, int, QString &) { Clear(); });
         },
         [](QWidget *W) {
             // Sent straight to the word: the test's global mouse state stays untouched.
             QMouseEvent Event(QEvent::MouseButtonDblClick, QPointF(2, 2),
                               W->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier);
             QCoreApplication::sendEvent(W, &Event);
         }},
        {"OnCustomValue",
         [this](auto Clear) {
             Panel->SetOnCustomValue([Clear](TFilterCond *, int, QString &Value) {
                 Value = QStringLiteral("new");
                 Clear();
             });
         },
         [](QWidget *W) { qobject_cast<TDropDownLabel *>(W)->DropDown(); }},
        {"OnActive", [this](auto Clear) { Panel->SetOnActive([Clear](TObject *) { Clear(); }); },
         [this](QWidget *) {
             Panel->SetActive(false);
             Panel->SetActive(true);
         }},
    };
    for (const auto &Case : Cases) {
        // All handlers are reset and the panel cleared before each case, so no handler from an
        // earlier case fires.
        Panel->SetOnValueDblClick(nullptr);
        Panel->SetOnCustomValue(nullptr);
        Panel->SetOnActive(nullptr);
        Panel->ClearAll();
        TSimpleCond *C = Panel->AddCondition(Root(), M.Qty);
        C->SetValue(1, QStringLiteral("3"));
        Panel->AddCondition(Root(), M.Name);
        QWidget *Value = WordAt(C, wdValue1);
        ASSERT_TRUE(Value) << Case.Name;
        int Clears = 0;
        Case.Install([this, &Clears] {
            ++Clears;
            Panel->ClearAll();
        });
        Case.Fire(Value);
        // Deferred deletes are flushed, so widgets of rows removed from inside a handler are gone
        // before the checks run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_GE(Clears, 1) << Case.Name;
        EXPECT_EQ(Root()->RowCount(), 0) << Case.Name;
        EXPECT_TRUE(UI.Errors.isEmpty()) << Case.Name << UI.Errors.join(u'\n').toStdString();
    }
}

TEST_F(TPanelTest, AppearanceStreams) {
    Panel->SetName(QStringLiteral("QP"));
    // Defaults are written first: these lines must appear, and properties still at their defaults
    // must not be written.
    const QString Defaults = WriteComponentText(*Panel);
    for (const char *Line : {"  Appearance.ActiveRowColor = clBtnHighlight\n",
                             "  Appearance.ControlBorderColor = clBlack\n",
                             "  Appearance.LinkTypes = [fltAll, fltAny, fltNone, fltNotAll]\n",
                             "  Appearance.Options = [aoFlatButtons, aoRoundButtons, "
                             "aoNonEmptyBrackets, aoPopupField, aoPopupValue, aoAllowKeyboard, "
                             "aoShowAddRow, aoShowCheckBoxes, aoAllowParams, aoFieldsMenuOnAdd]\n"})
        EXPECT_TRUE(Defaults.contains(QLatin1String(Line))) << Line << Defaults.toStdString();
    for (const char *Name : {"FieldColor", "ButtonColor", "LogOpStyle", "MainTableName"})
        EXPECT_FALSE(Defaults.contains(QLatin1String(Name))) << Name;

    // Every property set here must survive a write and read into a fresh panel.
    TQPAppearance &A = *Panel->Appearance();
    A.SetFieldColor(TColor::FromRGB(1, 2, 3));
    A.SetValueColor(clNavy);
    A.SetButtonColor(clWhite);
    A.SetLinkTypes({fltAll, fltNone});
    A.SetOptions({aoHideRootRow, aoShowAddRow});
    A.SetLogOpStyle(losAfterCond);
    A.SetNameSeparator(QStringLiteral("/"));
    Panel->SetMainTableName(QStringLiteral("Orders"));
    TYQueryPanel Copy;
    ReadComponentText(Copy, WriteComponentText(*Panel));
    const TQPAppearance &B = *Copy.Appearance();
    EXPECT_EQ(B.FieldColor(), TColor::FromRGB(1, 2, 3));
    EXPECT_EQ(B.ValueColor(), clNavy);
    EXPECT_EQ(B.ButtonColor(), clWhite);
    // OperatorColor was never set, so it reads back as the default clBlue.
    EXPECT_EQ(B.OperatorColor(), clBlue);
    EXPECT_EQ(B.LinkTypes(), TFilterLinkTypes({fltAll, fltNone}));
    EXPECT_EQ(B.Options(), TQPAppearanceOptions({aoHideRootRow, aoShowAddRow}));
    EXPECT_EQ(B.LogOpStyle(), losAfterCond);
    EXPECT_EQ(B.NameSeparator(), QStringLiteral("/"));
    EXPECT_EQ(Copy.MainTableName(), QStringLiteral("Orders"));

    // Older forms: the two-valued style; unknown names are errors.
    const QString Head = Defaults.section(u'\n', 0, 0) + u'\n';
    TYQueryPanel Old;
    // The older Style = psAndOr reads as losAfterCond.
    ReadComponentText(Old, Head + QStringLiteral("  Appearance.Style = psAndOr\nend\n"));
    EXPECT_EQ(Old.Appearance()->LogOpStyle(), losAfterCond);
    // An unknown name in a set, a color or an enumeration makes the read throw EReadError.
    for (const char *Bad :
         {"  Appearance.Options = [aoNoSuch]\n", "  Appearance.FieldColor = clNoSuch\n",
          "  Appearance.LogOpStyle = losNoSuch\n"})
        EXPECT_THROW(ReadComponentText(Old, Head + QLatin1String(Bad) + QStringLiteral("end\n")),
                     EReadError)
            << Bad;
}

} // namespace
