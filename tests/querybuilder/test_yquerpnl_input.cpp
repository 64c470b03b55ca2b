// The query panel driven by an end user: keys, menus, moves, the add-row label and the
// painting of the current row.
#include "common/sqlitedbinfo.h"
#include "common/sqlscript.h"
#include "panelwidgetfixture.h"
#include "sqlfixture.h"

#include "platform/tcolor.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace zv;
using zv_test::TPanelTest;

namespace {

// Picks which row Prepare makes current. Each value is an index into the Rows array built there,
// so the order of the values must match that array: cuInner is 2.2., cuBracket is the bracket 2.,
// cuNone leaves no row current, and cuHidden makes the root current with the root row hidden.
enum TCurrent { cuRoot, cuCond, cuInner, cuBracket, cuNone, cuHidden };

// Adds a keyboard driver to the panel fixture. Prepare builds a fresh panel with a chosen current
// row, Send presses one key and notes any menu it opened, and State turns the result into a short
// string that the table tests compare against.
class TInputTest : public TPanelTest {
protected:
    // The query of BuildQuery with the current row of kind Kind: the root, the last row of
    // the root (3.), the last row of the bracket (2.2.), the bracket (2.), none, or a hidden
    // root.
    void Prepare(TCurrent Kind) {
        // A new panel for each call keeps rows, options and the current row from leaking between
        // table cases.
        MakePanel();
        // The hidden-root option is set before the query is built, so the rows are laid out with
        // the root row already hidden.
        if (Kind == cuHidden)
            SetOption(aoHideRootRow, true);
        BuildQuery();
        // The rows are listed in TCurrent order. For example, cuInner (2) takes row 1 of the root
        // (the bracket 2.), then its row 1, which is 2.2.; cuHidden (5) takes the root again.
        TFilterRow *Rows[] = {Root(),
                              Root()->GetRow(2),
                              static_cast<TFilterBracket *>(Root()->GetRow(1))->GetRow(1),
                              Root()->GetRow(1),
                              nullptr,
                              Root()};
        Panel->SetCurrentRow(Rows[Kind]);
        // cuNone leaves Rows[Kind] null, so no word can be made current.
        if (Rows[Kind])
            Rows[Kind]->FirstCurControl();
        // Without the focus, QTest::keyClick would not reach the panel's key handling.
        Panel->setFocus();
    }
    // The current row, the number of rows, the current word and whether a menu opened.
    QString State(bool Popped) {
        // Counts rows in display order, with brackets and their children but not the root.
        // BuildQuery gives 5: 1., 2., 2.1., 2.2. and 3.
        int Count = 0;
        for (TFilterRow *R = Root()->FirstRow(); R; R = TQueryPanelCore::NextInDisplay(R))
            ++Count;
        TFilterRow *Row = Panel->CurrentRow();
        // A new row's first word only becomes current when CurrentControl is called, so the index
        // read below is called for every row.
        if (Row)
            Row->CurrentControl(); // a new row's first word becomes current when asked
        // Example: with 3. current, its first word current and no menu, this gives "cur=3. n=5 w=1
        // pop=0". A null row reports word 0.
        return QStringLiteral("cur=%1 n=%2 w=%3 pop=%4")
            .arg(!Row            ? QStringLiteral("none")
                 : Row->IsRoot() ? QStringLiteral("root")
                                 : Row->RowID())
            .arg(Count)
            .arg(Row ? Row->CurrentControlIndex() : 0)
            .arg(Popped ? 1 : 0);
    }
    // Sends the key; a menu it opens is noted and closed.
    bool Send(int Key, Qt::KeyboardModifiers Mods) {
        // Menus the key opens modally are caught by the driver while keyClick runs. Menus left
        // open without blocking are caught by the visibility check after it.
        bool Popped = false;
        {
            const TPopupDriver Driver([&](QWidget *Popup) {
                Popped = true;
                Popup->close();
            });
            QTest::keyClick(Panel, Qt::Key(Key), Mods);
        }
        // Closing both panel menus here keeps a menu opened by one case from being seen by the
        // next.
        for (QMenu *Menu : {Panel->MainPopup(), Panel->RowPopup()})
            if (Menu->isVisible()) {
                Popped = true;
                Menu->close();
            }
        return Popped;
    }
};

// Each case is one key with its modifiers on a given current row, plus the state expected
// afterwards. Example: Ctrl+Delete on the bracket 2. removes 2., 2.1. and 2.2., so the count drops
// from 5 to 2 and the former 3. becomes the current 2.
TEST_F(TInputTest, KeyboardTable) {
    const Qt::KeyboardModifiers None = Qt::NoModifier, Shift = Qt::ShiftModifier,
                                Ctrl = Qt::ControlModifier, Alt = Qt::AltModifier,
                                Keypad = Qt::KeypadModifier;
    // Field order matches the brace-initialised rows below.
    struct {
        int Key;
        Qt::KeyboardModifiers Mods;
        TCurrent Current;
        const char *Expected;
    } Cases[] = {
        {Qt::Key_Down, None, cuRoot, "cur=1. n=5 w=1 pop=0"},
        {Qt::Key_Down, Keypad, cuRoot, "cur=1. n=5 w=1 pop=0"},
        {Qt::Key_Down, Shift, cuRoot, "cur=root n=5 w=2 pop=0"},
        {Qt::Key_Down, None, cuCond, "cur=3. n=5 w=1 pop=0"},
        {Qt::Key_Up, None, cuCond, "cur=2.2. n=5 w=1 pop=0"},
        {Qt::Key_Up, None, cuRoot, "cur=root n=5 w=2 pop=0"},
        {Qt::Key_Up, Ctrl, cuCond, "cur=2. n=5 w=1 pop=0"},
        {Qt::Key_Up, Ctrl | Shift, cuCond, "cur=2. n=5 w=1 pop=0"},
        {Qt::Key_Up, Ctrl | Keypad, cuCond, "cur=2. n=5 w=1 pop=0"},
        {Qt::Key_Up, Shift, cuCond, "cur=3. n=5 w=1 pop=0"},
        {Qt::Key_Up, Alt, cuCond, "cur=3. n=5 w=1 pop=0"},
        {Qt::Key_Up, Ctrl, cuInner, "cur=2.1. n=5 w=1 pop=0"},
        {Qt::Key_Up, Ctrl, cuRoot, "cur=root n=5 w=2 pop=0"},
        {Qt::Key_Down, Ctrl, cuInner, "cur=2.2. n=5 w=1 pop=0"},
        {Qt::Key_Down, Ctrl, cuBracket, "cur=3. n=5 w=2 pop=0"},
        {Qt::Key_Left, Ctrl, cuInner, "cur=3. n=5 w=1 pop=0"},
        {Qt::Key_Left, Ctrl, cuCond, "cur=3. n=5 w=1 pop=0"},
        {Qt::Key_Right, Ctrl, cuCond, "cur=2.3. n=5 w=1 pop=0"},
        {Qt::Key_Right, Ctrl, cuBracket, "cur=2.1. n=6 w=2 pop=0"},
        {Qt::Key_Right, Shift, cuCond, "cur=3. n=5 w=1 pop=0"},
        {Qt::Key_Right, None, cuCond, "cur=3. n=5 w=2 pop=0"},
        {Qt::Key_Right, Keypad, cuCond, "cur=3. n=5 w=2 pop=0"},
        {Qt::Key_Left, None, cuCond, "cur=3. n=5 w=1 pop=0"},
        {Qt::Key_Right, None, cuRoot, "cur=root n=5 w=2 pop=0"},
        {Qt::Key_Return, None, cuCond, "cur=3. n=5 w=1 pop=1"},
        {Qt::Key_Enter, Keypad, cuCond, "cur=3. n=5 w=1 pop=1"},
        {Qt::Key_Return, Ctrl, cuCond, "cur=3. n=5 w=1 pop=0"},
        {Qt::Key_Return, None, cuRoot, "cur=root n=5 w=2 pop=1"},
        {Qt::Key_Insert, None, cuInner, "cur=2.3. n=6 w=1 pop=0"},
        {Qt::Key_Insert, None, cuBracket, "cur=2.1. n=6 w=1 pop=0"},
        {Qt::Key_Insert, None, cuCond, "cur=4. n=6 w=1 pop=0"},
        {Qt::Key_Insert, None, cuNone, "cur=4. n=6 w=1 pop=0"},
        {Qt::Key_Insert, None, cuHidden, "cur=1. n=6 w=1 pop=0"},
        {Qt::Key_Insert, Alt, cuCond, "cur=3. n=5 w=1 pop=1"},
        {Qt::Key_Insert, Alt, cuRoot, "cur=root n=5 w=2 pop=1"},
        {Qt::Key_Insert, Alt, cuNone, "cur=none n=5 w=0 pop=0"},
        {Qt::Key_Delete, None, cuCond, "cur=3. n=5 w=1 pop=0"},
        {Qt::Key_Delete, Ctrl, cuCond, "cur=2.2. n=4 w=1 pop=0"},
        {Qt::Key_Delete, Ctrl, cuInner, "cur=3. n=4 w=1 pop=0"},
        {Qt::Key_Delete, Ctrl, cuRoot, "cur=root n=5 w=2 pop=0"},
        {Qt::Key_Delete, Ctrl, cuBracket, "cur=2. n=2 w=1 pop=0"},
        {Qt::Key_Down, None, cuNone, "cur=none n=5 w=0 pop=0"},
        {Qt::Key_Down, None, cuHidden, "cur=root n=5 w=2 pop=0"},
        {Qt::Key_Delete, Ctrl, cuHidden, "cur=root n=5 w=2 pop=0"},
    };
    // Each case starts from its own freshly built panel, so the order of the cases does not
    // matter.
    for (const auto &Case : Cases) {
        Prepare(Case.Current);
        const bool Popped = Send(Case.Key, Case.Mods);
        // The key name, modifier bits and current kind are printed so that a failing case can be
        // found in the table.
        EXPECT_EQ(State(Popped), QLatin1String(Case.Expected))
            << QKeySequence(Case.Key).toString().toStdString() << " mods " << Case.Mods.toInt()
            << " current " << Case.Current;
        // Any key handling in the table that reports a message to the user makes this fail.
        EXPECT_TRUE(UI.Errors.isEmpty());
    }
}

// Without aoAllowKeyboard the keys go on to the window, and no row background is drawn.
TEST_F(TInputTest, KeyboardOffGivesTheInheritedHandling) {
    // With 3. current the state starts as "cur=3. n=5 w=1 pop=0". The check below expects it to be
    // unchanged after all four keys.
    Prepare(cuCond);
    SetOption(aoAllowKeyboard, false);
    // Counts only key presses that reach the window object itself. Returning false lets every
    // event carry on as usual.
    struct TSpy : QObject {
        int Keys = 0;
        bool eventFilter(QObject *, QEvent *E) override {
            Keys += E->type() == QEvent::KeyPress;
            return false;
        }
    } Spy;
    Window->installEventFilter(&Spy);
    // Up, Down, Insert and Return would each move the current row, add a row or open a menu when
    // the keyboard is allowed.
    for (const Qt::Key Key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Insert, Qt::Key_Return})
        QTest::keyClick(Panel, Key);
    // Four presses reaching the window means the panel passed every one of them on.
    EXPECT_EQ(Spy.Keys, 4);
    EXPECT_EQ(State(false), QStringLiteral("cur=3. n=5 w=1 pop=0"));
    // The probe sits two pixels inside the right edge of the current row, at its vertical middle,
    // where the active fill would be drawn.
    const QImage Image = Panel->Canvas()->grab().toImage();
    const QRect Row = Panel->CurrentRow()->RowRect();
    EXPECT_NE(Image.pixelColor(Row.right() - 2, Row.center().y()),
              ColorToQColor(Panel->Appearance()->ActiveRowColor(), Panel->palette()));
}

// Deleting a current bracket with children leaves a live row current (ASan watches).
TEST_F(TInputTest, DeletingACurrentBracket) {
    // The deletion is made once by Ctrl+Delete and once by the row menu item tagged 20, and both
    // must leave the same shape and the same current row.
    for (const bool ByMenu : {false, true}) {
        Prepare(cuBracket);
        if (ByMenu)
            TYQueryPanel::MenuItemByTag(Panel->RowPopup(), 20)->trigger();
        else
            QTest::keyClick(Panel, Qt::Key_Delete, Qt::ControlModifier);
        // Runs pending deleteLater calls so the deleted bracket and children are really freed
        // before the current row is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // With the bracket 2. and its children gone, the former 3. is renumbered 2.
        EXPECT_EQ(Shape(), QStringLiteral("1.:Name 2.:Name")) << ByMenu;
        EXPECT_EQ(Panel->CurrentRow(), Root()->GetRow(1)) << ByMenu;
        // Row numbers count from 1 in display order, so the row at index 1 of the root is number
        // 2.
        EXPECT_EQ(Panel->CurrentRowNum(), 2) << ByMenu;
    }
    // The last rows one by one: the row before takes over, at last the root.
    while (Root()->RowCount() > 0) {
        // Each pass makes the last row current and deletes it, so the row before it takes over,
        // until none are left and the root is current.
        Panel->SetCurrentRow(Root()->LastRow());
        QTest::keyClick(Panel, Qt::Key_Delete, Qt::ControlModifier);
    }
    EXPECT_EQ(Panel->CurrentRow(), Root());
}

// Each case picks a row of the built query, applies one move to the current row and gives the
// expected shape. Moves at an edge, such as the first row up or the last down, leave the shape
// unchanged.
TEST_F(TInputTest, MovesAsATable) {
    struct {
        const char *Name;
        // std::function is used because the chosen row is found through the bracket at index 1 in
        // some cases.
        std::function<TFilterRow *(TFilterBracket *)> Current;
        void (*Move)(TQueryPanelCore &);
        const char *Shape;
    } Cases[] = {
        {"first up", [](TFilterBracket *R) { return R->GetRow(0); },
         [](TQueryPanelCore &P) { P.MoveCurRowUp(); }, "1.:Name 2. 2.1.:Qty 2.2.:Total 3.:Name"},
        {"last down", [](TFilterBracket *R) { return R->GetRow(2); },
         [](TQueryPanelCore &P) { P.MoveCurRowDown(); }, "1.:Name 2. 2.1.:Qty 2.2.:Total 3.:Name"},
        {"root level left", [](TFilterBracket *R) { return R->GetRow(0); },
         [](TQueryPanelCore &P) { P.MoveCurRowLeft(); }, "1.:Name 2. 2.1.:Qty 2.2.:Total 3.:Name"},
        {"bracket down", [](TFilterBracket *R) { return R->GetRow(1); },
         [](TQueryPanelCore &P) { P.MoveCurRowDown(); }, "1.:Name 2.:Name 3. 3.1.:Qty 3.2.:Total"},
        {"up inside",
         [](TFilterBracket *R) { return static_cast<TFilterBracket *>(R->GetRow(1))->GetRow(1); },
         [](TQueryPanelCore &P) { P.MoveCurRowUp(); }, "1.:Name 2. 2.1.:Total 2.2.:Qty 3.:Name"},
        {"right wraps", [](TFilterBracket *R) { return R->GetRow(0); },
         [](TQueryPanelCore &P) { P.MoveCurRowRight(); },
         "1. 1.1.:Name 2. 2.1.:Qty 2.2.:Total 3.:Name"},
        {"right appends", [](TFilterBracket *R) { return R->GetRow(2); },
         [](TQueryPanelCore &P) { P.MoveCurRowRight(); },
         "1.:Name 2. 2.1.:Qty 2.2.:Total 2.3.:Name"},
        {"left",
         [](TFilterBracket *R) { return static_cast<TFilterBracket *>(R->GetRow(1))->GetRow(0); },
         [](TQueryPanelCore &P) { P.MoveCurRowLeft(); }, "1.:Name 2. 2.1.:Total 3.:Qty 4.:Name"},
    };
    for (const auto &Case : Cases) {
        MakePanel();
        BuildQuery();
        // Example "right appends": 3. moves right into the bracket before it and becomes 2.3.
        // Example "left": 2.1. Qty leaves the bracket and lands after it as 3.
        TFilterRow *Row = Case.Current(Root());
        Panel->SetCurrentRow(Row);
        Case.Move(*Panel);
        EXPECT_EQ(Shape(), QLatin1String(Case.Shape)) << Case.Name;
        // A move keeps the same row object current. It does not create a new row.
        EXPECT_EQ(Panel->CurrentRow(), Row) << Case.Name;
        // Numbers follow the display order.
        int N = 1;
        // GetRowByNum(N) must return the Nth row met while walking in display order, counting from
        // 1, after every move.
        for (TFilterRow *R = Root()->FirstRow(); R; R = TQueryPanelCore::NextInDisplay(R))
            EXPECT_EQ(Panel->GetRowByNum(N++), R) << Case.Name;
    }
    // The only row of a bracket moving left takes the bracket with it.
    MakePanel();
    // The new bracket comes with one row of its own, which is what GetRow(0) reaches next.
    TFilterBracket *B = Panel->AddBracket(Root());
    Panel->SetCurrentRow(B->GetRow(0));
    Panel->MoveCurRowLeft();
    // Moving the only row out empties the bracket, which is removed. Pending deletes are run
    // before the shape is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Shape(), QStringLiteral("1.:Name"));
}

// Lists the data tags of the visible row-menu items for several rows, then checks the
// predefined-condition submenu and two of the items.
TEST_F(TInputTest, RowMenuItemsAndPredefinedConditions) {
    Prepare(cuRoot);
    // The menu is popped up so its items' visibility is set for the current row, then closed
    // again. The tags are joined in menu order.
    const auto Shown = [this](TFilterRow *Row) {
        Panel->SetCurrentRow(Row);
        Panel->RowPopup()->popup(QPoint(0, 0));
        QStringList Tags;
        for (QAction *A : Panel->RowPopup()->actions())
            if (A->isVisible())
                Tags << A->data().toString();
        Panel->RowPopup()->close();
        return Tags.join(u',');
    };
    // The root and a plain condition get the same items. The bracket at index 1 also shows items
    // 3, 4 and 32.
    EXPECT_EQ(Shown(Root()), QStringLiteral("1,2,31,33,20,34,21"));
    EXPECT_EQ(Shown(Root()->GetRow(0)), QStringLiteral("1,2,31,33,20,34,21"));
    EXPECT_EQ(Shown(Root()->GetRow(1)), QStringLiteral("1,2,31,3,4,32,33,20,34,21"));
    // Item 5 holds the predefined conditions and stays hidden while the model has none.
    for (QMenu *Menu : {Panel->MainPopup(), Panel->RowPopup()})
        EXPECT_FALSE(TYQueryPanel::MenuItemByTag(Menu, 5)->isVisible());
    EXPECT_EQ(TYQueryPanel::MenuItemByTag(Panel->RowPopup(), 1)->text(),
              QStringLiteral("Add new &condition (after current)"));

    // Predefined conditions: items "&1. ..." tagged by index; choosing one adds it.
    for (const char *Caption : {"Big & heavy", "Recent"}) {
        // The conditions get parented to the model, which the Add call below also registers them
        // with.
        auto *Cond = new TDSCondition(&M.Model);
        Cond->SetDisplayFormat(QLatin1String(Caption));
        Cond->SetSQLExpr(QStringLiteral("1=1"));
        M.Model.Conditions()->Add(Cond);
    }
    // Turning the panel off and on again rebuilds the menus, so the two new conditions appear in
    // them.
    Panel->SetActive(false);
    Panel->SetActive(true);
    for (QMenu *Menu : {Panel->MainPopup(), Panel->RowPopup()}) {
        QMenu *Sub = TYQueryPanel::MenuItemByTag(Menu, 5)->menu();
        ASSERT_TRUE(Sub->menuAction()->isVisible());
        ASSERT_EQ(Sub->actions().size(), 2);
        // The items are prefixed "&1.", "&2." by position. The '&' in a caption is doubled so it
        // shows as itself and not as a mnemonic.
        EXPECT_EQ(Sub->actions()[0]->text(), QStringLiteral("&1. Big && heavy"));
        EXPECT_EQ(Sub->actions()[1]->text(), QStringLiteral("&2. Recent"));
        // Each item's data is its index in the model's list of conditions, so the second item
        // carries 1.
        EXPECT_EQ(Sub->actions()[1]->data().toInt(), 1);
    }
    // With 2.1. current, choosing "Recent" adds a custom condition to that bracket as 2.3. and
    // makes it current.
    Panel->SetCurrentRow(static_cast<TFilterBracket *>(Root()->GetRow(1))->GetRow(0));
    TYQueryPanel::MenuItemByTag(Panel->RowPopup(), 5)->menu()->actions()[1]->trigger();
    auto *Added = dynamic_cast<TCustomCond *>(Panel->CurrentRow());
    ASSERT_NE(Added, nullptr);
    EXPECT_EQ(Added->DSCondition(), M.Model.Conditions()->Items(1));
    EXPECT_EQ(Added->RowID(), QStringLiteral("2.3."));

    // Enable/disable switches the current row.
    TYQueryPanel::MenuItemByTag(Panel->RowPopup(), 21)->trigger();
    // Item 21 switches the enabled state of the current row, which here is the condition just
    // added.
    EXPECT_FALSE(Added->Enabled());
}

// Tags above 10 are taken from the main menu, and the others from the row menu. Example: with no
// current row, tag 11 appends 4.:Name at the root level. With the root current, tag 12 appends a
// bracket 4. holding 4.1.:Name.
TEST_F(TInputTest, MainMenuItemsAddToTheRightBracket) {
    struct {
        TCurrent Current;
        int Tag;
        const char *Shape;
    } Cases[] = {
        {cuNone, 11, "1.:Name 2. 2.1.:Qty 2.2.:Total 3.:Name 4.:Name"},
        {cuInner, 1, "1.:Name 2. 2.1.:Qty 2.2.:Total 2.3.:Name 3.:Name"},
        {cuBracket, 3, "1.:Name 2. 2.1.:Qty 2.2.:Total 2.3.:Name 3.:Name"},
        {cuBracket, 4, "1.:Name 2. 2.1.:Qty 2.2.:Total 2.3. 2.3.1.:Name 3.:Name"},
        {cuRoot, 12, "1.:Name 2. 2.1.:Qty 2.2.:Total 3.:Name 4. 4.1.:Name"},
    };
    for (const auto &Case : Cases) {
        Prepare(Case.Current);
        QMenu *Menu = Case.Tag > 10 ? Panel->MainPopup() : Panel->RowPopup();
        TYQueryPanel::MenuItemByTag(Menu, Case.Tag)->trigger();
        EXPECT_EQ(Shape(), QLatin1String(Case.Shape)) << Case.Tag;
    }
}

TEST_F(TInputTest, MainButtonWithoutOperatorsOpensNothing) {
    // A separate model whose fields have all their operators removed, so no condition can be
    // offered.
    TPanelModel Bare;
    for (TDSField *F : {Bare.Name, Bare.Qty, Bare.Total})
        while (F->OperatCount() > 0)
            F->DelOperator(0);
    Panel->SetDbStruct(&Bare.Model);
    // Runs pending deleteLater calls after the structure swap, before the main button is clicked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Clicking the root's main button with no operators anywhere must not open the main menu.
    Panel->MainButtonClick(ButtonOf(Root()));
    EXPECT_FALSE(Panel->MainPopup()->isVisible());
    // Going back to the full model makes the same click open the menu.
    Panel->SetDbStruct(&M.Model);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Panel->MainButtonClick(ButtonOf(Root()));
    EXPECT_TRUE(Panel->MainPopup()->isVisible());
    Panel->MainPopup()->close();
}

// The value menu follows aoAllowParams, also when the option comes back.
TEST_F(TInputTest, ValueMenuAndParameters) {
    // Between takes two values, so the condition has two value words to open the menu on.
    TSimpleCond *C = Panel->AddCondition(Root(), M.Qty);
    C->SetOperator(M.Between);
    C->SetValue(1, QStringLiteral("1"));
    C->SetValue(2, QStringLiteral("9"));
    // Sends a mouse context-menu event straight to the word in the slot and reports whether the
    // value menu opened as a result.
    const auto OpenOn = [&](int Slot) {
        QWidget *Word = WordAt(C, Slot);
        EXPECT_NE(Word, nullptr);
        QContextMenuEvent Event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                Word->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(Word, &Event);
        return Panel->ValuePopup()->isVisible();
    };
    // With parameters not allowed, the value word opens no menu at all.
    SetOption(aoAllowParams, false);
    EXPECT_FALSE(OpenOn(wdValue1));
    SetOption(aoAllowParams, true);
    ASSERT_TRUE(OpenOn(wdValue2));
    // Item 2 of the value menu marks the value as a parameter, and item 1 turns it back into a
    // plain value.
    QAction *Param = TYQueryPanel::MenuItemByTag(Panel->ValuePopup(), 2);
    EXPECT_TRUE(Param->isVisible());
    EXPECT_FALSE(Param->isChecked());
    // Opening the menu on the second value made that word current, at index 5.
    EXPECT_EQ(C->CurrentControlIndex(), 5);
    Param->trigger();
    Panel->ValuePopup()->close();
    // Only the slot the menu was opened on becomes a parameter. The first value is untouched.
    EXPECT_TRUE(C->GetValueIsParam(2));
    EXPECT_FALSE(C->GetValueIsParam(1));
    ASSERT_TRUE(OpenOn(wdValue2));
    EXPECT_TRUE(Param->isChecked());
    TYQueryPanel::MenuItemByTag(Panel->ValuePopup(), 1)->trigger();
    Panel->ValuePopup()->close();
    EXPECT_FALSE(C->GetValueIsParam(2));
    // A list is never offered as a parameter, by the menu or by Ctrl+click.
    C->SetOperator(M.InList);
    // With a list operator, the parameter item is still shown but disabled.
    ASSERT_TRUE(OpenOn(wdValue1));
    EXPECT_FALSE(Param->isEnabled());
    Panel->ValuePopup()->close();
    // Ctrl+click on the value word is the other route to a parameter, and it must also leave a
    // list value plain.
    QTest::mouseClick(WordAt(C, wdValue1), Qt::LeftButton, Qt::ControlModifier, QPoint(2, 2));
    EXPECT_FALSE(C->GetValueIsParam(1));
    C->SetOperator(M.Equal);
    // Going back to Equal enables the parameter item again.
    ASSERT_TRUE(OpenOn(wdValue1));
    EXPECT_TRUE(Param->isEnabled());
    Panel->ValuePopup()->close();
}

// The add-row label drops a menu of fields. The menu offers only what fits beside the current row,
// and choosing an item adds a condition on that field.
TEST_F(TInputTest, AddRowPopupList) {
    ASSERT_NE(qobject_cast<TDropDownPopup *>(Panel->AddRowLabel()), nullptr);
    const QString Caption = Panel->AddRowLabel()->Text();
    // Records every item offered, then chooses Item by making it active and pressing Return. An
    // empty Item presses Escape, and a name not offered closes the menu with nothing chosen.
    const auto Choose = [this](const QString &Item) {
        QStringList Offered;
        const TPopupDriver Driver([&](QWidget *Popup) {
            for (QAction *A : static_cast<QMenu *>(Popup)->actions())
                Offered << A->text();
            if (Item.isEmpty()) {
                QTest::keyClick(Popup, Qt::Key_Escape);
                return;
            }
            for (QAction *A : static_cast<QMenu *>(Popup)->actions())
                if (A->text() == Item) {
                    static_cast<QMenu *>(Popup)->setActiveAction(A);
                    QTest::keyClick(Popup, Qt::Key_Return);
                    return;
                }
            Popup->close();
        });
        QTest::mouseClick(Panel->AddRowLabel(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        return Offered;
    };
    // With an empty root, all three fields are offered, and choosing Qty adds one condition on it.
    EXPECT_EQ(Choose(QStringLiteral("Qty")), QStringList({"Name", "Qty", "Total"}));
    ASSERT_EQ(Root()->RowCount(), 1);
    EXPECT_EQ(static_cast<TSimpleCond *>(Root()->GetRow(0))->Field(), M.Qty);
    // The label shows its own caption again after a choice as well as after Escape.
    EXPECT_EQ(Panel->AddRowLabel()->Text(), Caption);
    Choose(QString());
    EXPECT_EQ(Root()->RowCount(), 1);
    EXPECT_EQ(Panel->AddRowLabel()->Text(), Caption);
    // In a bracket of plain conditions no aggregate is offered.
    TFilterBracket *B = Panel->AddBracket(Root());
    // The bracket starts with one row and gets a Name row here, so choosing from the label gives
    // it a third row.
    Panel->AddCondition(B, M.Name);
    Panel->SetCurrentRow(B->GetRow(1));
    // Total is missing from the list in a bracket of plain conditions.
    EXPECT_EQ(Choose(QStringLiteral("Name")), QStringList({"Name", "Qty"}));
    EXPECT_EQ(B->RowCount(), 3);
    // Next to a single total only totals are offered.
    TFilterBracket *Totals = Panel->AddBracket(Root());
    // The bracket's own first row is turned into a condition on Total, so it holds a single total.
    static_cast<TSimpleCond *>(Totals->GetRow(0))->SetField(M.Total);
    Panel->SetCurrentRow(Totals->GetRow(0));
    EXPECT_EQ(Choose(QStringLiteral("Total")), QStringList({"Total"}));
    EXPECT_EQ(static_cast<TSimpleCond *>(Totals->GetRow(1))->Field(), M.Total);
}

TEST_F(TInputTest, AddRowLabelPlace) {
    // With the root row hidden and no rows, the label sits 2 pixels below the header top.
    SetOption(aoHideRootRow, true);
    EXPECT_EQ(Panel->AddRowLabel()->y(), Panel->HeaderTop() + 2);
    TSimpleCond *C = Panel->AddCondition(Root(), M.Name);
    const QRect Row = C->RowRect();
    // With one row, the label moves to RowSpace plus 2 pixels below that row's bottom edge, and
    // lines up with its button.
    EXPECT_EQ(Panel->AddRowLabel()->y(), Row.top() + Row.height() + Panel->RowSpace() + 2);
    EXPECT_EQ(Panel->AddRowLabel()->x(), ButtonOf(C)->x());
    // Right to left, the label's right edge is expected to match the button's right edge.
    Panel->setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(Panel->AddRowLabel()->geometry().right(), ButtonOf(C)->geometry().right());
}

// Pixel probes on the canvas: the current row's fill, the frame two pixels outside its
// current word while the panel has the focus, a row that is not current, and no frame while a
// word is dropped.
TEST_F(TInputTest, PaintingTheCurrentRow) {
    // Probes single pixels: the fill of the current row, a frame around the current word while the
    // panel has the focus, a row that is not current, and no frame while a word is dropped down.
    BuildQuery();
    Panel->setFocus();
    // The frame is drawn only with the focus, and setFocus alone may not have taken effect yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel->hasFocus(); }));
    TFilterRow *A = Root()->GetRow(0);
    TFilterRow *C = Root()->GetRow(2);
    Panel->SetCurrentRow(C);
    C->FirstCurControl();
    const QColor Active = ColorToQColor(Panel->Appearance()->ActiveRowColor(), Panel->palette());
    const QColor Border =
        ColorToQColor(Panel->Appearance()->ControlBorderColor(), Panel->palette());
    // CanvasRect gives the word's rectangle in canvas coordinates, the same space the grabbed
    // image uses.
    const QRect Word = Panel->CanvasRect(WordAt(C, wdField));
    const QRect Row = C->RowRect();
    QImage Image = Panel->Canvas()->grab().toImage();
    EXPECT_EQ(Image.pixelColor(Row.right() - 2, Row.center().y()), Active);
    // The frame is a line exactly 2 pixels outside the word on all four sides.
    EXPECT_EQ(Image.pixelColor(Word.left() - 2, Word.center().y()), Border);
    EXPECT_EQ(Image.pixelColor(Word.right() + 2, Word.center().y()), Border);
    EXPECT_EQ(Image.pixelColor(Word.center().x(), Word.top() - 2), Border);
    EXPECT_EQ(Image.pixelColor(Word.center().x(), Word.bottom() + 2), Border);
    // Pixels 1 and 4 pixels outside the word show the row fill, so the frame is one pixel wide at
    // a distance of 2.
    EXPECT_EQ(Image.pixelColor(Word.left() - 4, Word.center().y()), Active);
    EXPECT_EQ(Image.pixelColor(Word.left() - 1, Word.center().y()), Active);
    // Row 1. is not current, so at its height the same column must not show the active fill.
    EXPECT_NE(Image.pixelColor(Row.right() - 2, A->RowRect().center().y()), Active);
    SavePicture(Panel, QStringLiteral("yquerpnl_current_row"));
    // While a word is dropped down its row is current without a frame; it comes back after.
    auto *Value = qobject_cast<TDropDownLabel *>(WordAt(A, wdValue1));
    // The first row's first value word is expected to be a drop-down label.
    ASSERT_NE(Value, nullptr);
    const QRect ValueRect = Panel->CanvasRect(Value);
    // Dropping a word down makes its row current and hides the frame, so fill shows where the
    // frame was.
    Value->DropDown();
    EXPECT_EQ(Panel->CurrentRow(), A);
    EXPECT_FALSE(Panel->ShowFrame());
    Image = Panel->Canvas()->grab().toImage();
    EXPECT_EQ(Image.pixelColor(ValueRect.left() - 2, ValueRect.center().y()), Active);
    // DropUp(false) closes the word, and the frame is drawn around it again.
    Value->DropUp(false);
    Image = Panel->Canvas()->grab().toImage();
    EXPECT_EQ(Image.pixelColor(ValueRect.left() - 2, ValueRect.center().y()), Border);
}

// Pictures of a panel with several conditions, a nested bracket, a disabled row and the
// current row with its frame, left to right and right to left.
TEST_F(TInputTest, PicturesOfTheCurrentRow) {
    // Two pictures, left to right and right to left, of one panel. It has a nested bracket with a
    // value, a disabled first row, and 2.2. current with its second word current.
    for (const bool RightToLeft : {false, true}) {
        MakePanel();
        Panel->resize(460, 240);
        Panel->setLayoutDirection(RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        BuildQuery();
        auto *B = static_cast<TFilterBracket *>(Root()->GetRow(1));
        TFilterBracket *Inner = Panel->AddBracket(B);
        static_cast<TSimpleCond *>(Inner->GetRow(0))->SetValue(1, QStringLiteral("ink"));
        Root()->GetRow(0)->SetEnabled(false);
        TFilterRow *Current = B->GetRow(1);
        Panel->SetCurrentRow(Current);
        Current->FirstCurControl();
        Current->NextCurControl();
        SavePicture(Panel, RightToLeft ? QStringLiteral("yquerpnl_current_row_rtl")
                                       : QStringLiteral("yquerpnl_current_row_ltr"));
    }
}

// The keys the panel takes do not reach a dialog around it: Return does not press the default
// button.
TEST_F(TInputTest, ADialogAroundLeavesThePanelItsKeys) {
    // A dialog with a default button, where Return would normally accept the dialog.
    QDialog Dialog(Window.get());
    auto *Ok = new QPushButton(QStringLiteral("OK"), &Dialog);
    Ok->setDefault(true);
    QObject::connect(Ok, &QPushButton::clicked, &Dialog, &QDialog::accept);
    auto *P = new TYQueryPanel(&Dialog);
    P->SetDbStruct(&M.Model);
    P->SetActive(true);
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog));
    P->setFocus();
    // Insert on the panel adds one row, which shows the key was taken by the panel.
    QTest::keyClick(P, Qt::Key_Insert);
    EXPECT_EQ(P->Root()->RowCount(), 1);
    {
        // Any menu that Return opens is closed at once, so the key press returns.
        const TPopupDriver Driver([](QWidget *Popup) { Popup->close(); });
        QTest::keyClick(P, Qt::Key_Return);
    }
    // The dialog still shows with result 0, so Return did not press the default OK button.
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_EQ(Dialog.result(), 0);
}

// A press on the canvas, beside the rows or below them, closes an open editor, taking its
// input. The press goes through the window, as a user's does.
TEST_F(TInputTest, PressOnTheCanvasClosesEditors) {
    // Each pass clears the value, opens its editor, types "ink" and presses at a point either
    // beside the row or below all rows.
    TSimpleCond *C = Panel->AddCondition(Root(), M.Name);
    const QPoint BesideTheRow(Panel->Canvas()->width() - 5, C->RowRect().center().y());
    const QPoint BelowTheRows(Panel->Canvas()->width() - 5, Panel->Canvas()->height() - 5);
    for (const QPoint At : {BesideTheRow, BelowTheRows}) {
        C->SetValue(1, QString());
        auto *Value = qobject_cast<TDropDownEdit *>(WordAt(C, wdValue1));
        ASSERT_NE(Value, nullptr);
        Value->DropDown();
        qobject_cast<QLineEdit *>(Value->EditControl())->setText(QStringLiteral("ink"));
        // The press is sent to the window's native handle at the mapped point, so it reaches the
        // canvas the way a real click does.
        QTest::mouseClick(Window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          Panel->Canvas()->mapTo(Window.get(), At));
        // The editor is closed, its text has become the value, and the current word's frame is
        // back.
        EXPECT_FALSE(Value->EditMode());
        EXPECT_EQ(C->GetValue(1), QStringLiteral("ink"));
        EXPECT_TRUE(Panel->ShowFrame());
    }
}

// Rows far down a long panel and on either side of where their controls change parents:
// a point of a word reaches that word, the add-row label stays reachable below the last row,
// a row moved across keeps its look, and the current row far down is painted.
TEST_F(TInputTest, RowsFarDownTheCanvas) {
    // Enough rows to pass two boundaries of RowsPerBand, with ten rows to spare beyond the second.
    const int Count = 2 * TYQueryPanel::RowsPerBand + 10;
    // The rows are added between BeginUpdate and EndUpdate as one batch.
    Panel->BeginUpdate();
    for (int i = 0; i < Count; ++i)
        Panel->AddCondition(Root(), M.Name);
    Panel->EndUpdate();
    QWidget *Canvas = Panel->Canvas();
    // Checks that the top-left, bottom-right and centre of the field, operator and first value
    // words all hit that same word through childAt.
    const auto ExpectWordsReached = [&](TFilterRow *Row) {
        for (const int Slot : {wdField, wdOperator, wdValue1}) {
            QWidget *Word = WordAt(Row, Slot);
            ASSERT_NE(Word, nullptr) << Row->RowNum() << " " << Slot;
            const QRect R = Panel->CanvasRect(Word);
            for (const QPoint P : {R.topLeft(), R.bottomRight(), R.center()})
                EXPECT_EQ(Canvas->childAt(P), Word) << Row->RowNum() << " " << Slot;
        }
    };
    // Checks the two rows before and after each band boundary, from Edge-2 to Edge+1.
    for (const int Edge : {TYQueryPanel::RowsPerBand, 2 * TYQueryPanel::RowsPerBand})
        for (int Num = Edge - 2; Num <= Edge + 1; ++Num)
            ExpectWordsReached(Panel->GetRowByNum(Num));
    QWidget *Add = Panel->AddRowLabel();
    // The add-row label below the last row must still be reached at its centre.
    EXPECT_EQ(Canvas->childAt(Panel->CanvasRect(Add).center()), Add);

    // The row just before the first boundary gets a value and is moved down by Ctrl+Down, so it
    // crosses into the next band.
    TFilterRow *Moved = Panel->GetRowByNum(TYQueryPanel::RowsPerBand - 1);
    static_cast<TSimpleCond *>(Moved)->SetValue(1, QStringLiteral("ink"));
    Panel->SetCurrentRow(Moved);
    Panel->setFocus();
    QTest::keyClick(Panel, Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(Moved->RowNum(), TYQueryPanel::RowsPerBand);
    ExpectWordsReached(Moved);
    // After the move, the row is expected to have no word in its wdLogOp slot.
    EXPECT_EQ(WordAt(Moved, wdLogOp), nullptr);
    ExpectWordsReached(Panel->GetRowByNum(TYQueryPanel::RowsPerBand - 1));
    // Brought into view from below, a row shows whole.
    TFilterRow *Shown = Panel->GetRowByNum(TYQueryPanel::RowsPerBand - 4);
    // Scrolling to a row above the view must show it whole: its top at or below the scroll value
    // and its bottom inside the viewport height.
    Panel->ScrollIntoView(Shown);
    const int Top = Panel->verticalScrollBar()->value();
    EXPECT_LE(Top, Shown->RowRect().top());
    EXPECT_LT(Shown->RowRect().bottom(), Top + Panel->viewport()->height());
    SavePicture(Panel, QStringLiteral("yquerpnl_far_down"));

    // The last but one row, far down the canvas, is made current to check its frame and fill are
    // painted.
    TFilterRow *Far = Panel->GetRowByNum(Count - 1);
    Panel->SetCurrentRow(Far);
    Far->FirstCurControl();
    const QImage Image = Canvas->grab().toImage();
    const QRect Word = Panel->CanvasRect(WordAt(Far, wdField));
    EXPECT_EQ(Image.pixelColor(Word.left() - 2, Word.center().y()),
              ColorToQColor(Panel->Appearance()->ControlBorderColor(), Panel->palette()));
    EXPECT_EQ(Image.pixelColor(Far->RowRect().right() - 2, Far->RowRect().center().y()),
              ColorToQColor(Panel->Appearance()->ActiveRowColor(), Panel->palette()));
}

} // namespace

namespace {

// Building the query first closes an open editor, taking its input (this small model has no
// tables, so the build then fails for want of them).
TEST_F(TInputTest, BuildingTheQueryTakesAnOpenEditorsInput) {
    // The small model has no tables, so BuildQuery throws. Even so, the editor is closed first and
    // "ink" is kept as the value.
    TSimpleCond *C = Panel->AddCondition(Root(), M.Name);
    auto *Value = qobject_cast<TDropDownEdit *>(WordAt(C, wdValue1));
    ASSERT_NE(Value, nullptr);
    Value->DropDown();
    qobject_cast<QLineEdit *>(Value->EditControl())->setText(QStringLiteral("ink"));
    EXPECT_THROW(Panel->BuildQuery(), EYQueryPanelError);
    EXPECT_FALSE(Value->EditMode());
    EXPECT_EQ(C->GetValue(1), QStringLiteral("ink"));
}

// The build closes an open editor before it gathers the tables: a field of another table chosen
// there counts, so a filter statement keeps the table prefixes two tables need.
TEST_F(TInputTest, AFieldChosenInAnOpenEditorCountsAmongTheTables) {
    // A model with more than one table and a main table, built only for this test.
    TShopModel Shop;
    Panel->SetDbStruct(&Shop.Model);
    // The guard detaches the model before Shop is destroyed at the end of the scope, because it
    // was declared after Shop.
    const auto Detach = qScopeGuard([this] { Panel->SetDbStruct(nullptr); });
    Panel->SetMainTableName(QStringLiteral("Customers"));
    Panel->SetActive(true);
    Panel->SetSQLOptions({soFilter});
    // With aoPopupField off, the field word is expected to be a drop-down list box, which the cast
    // below checks.
    SetOption(aoPopupField, false);
    TSimpleCond *C = Panel->AddCondition(Root(), Shop.CustName);
    auto *Field = qobject_cast<TDropDownListBox *>(WordAt(C, wdField));
    ASSERT_NE(Field, nullptr);
    Field->DropDown();
    ASSERT_NE(Field->ListBox(), nullptr);
    const QList<QListWidgetItem *> Lines =
        Field->ListBox()->findItems(QStringLiteral("Product"), Qt::MatchExactly);
    ASSERT_EQ(Lines.size(), 1);
    // Selecting Product only moves the list box's current item. The editor is still open when the
    // query is built.
    Field->ListBox()->setCurrentItem(Lines.front());
    Panel->BuildQuery();
    // BuildQuery closed the editor and took Product as the field.
    EXPECT_EQ(C->Field(), Shop.Product);
    // value(1) gives an empty string when there is no second line, so a missing line fails this
    // check too.
    EXPECT_EQ(Panel->QResult()->WhereClause().value(1).startsWith(QStringLiteral("Items.Product")),
              true)
        << Panel->QResult()->WhereClause().join(u'\n').toStdString();
}

// A whole-number value takes one number: "1,5" is refused and the editor stays open; a list
// operator's value takes the same text as two numbers.
TEST_F(TInputTest, AWholeNumberWordTakesOneNumber) {
    // Qty takes whole numbers, so a comma in "1,5" is refused.
    TSimpleCond *C = Panel->AddCondition(Root(), M.Qty);
    // Opens the first value word, types Text and presses Return, then reports whether the editor
    // is still open.
    const auto Type = [&](const QString &Text) {
        auto *Value = qobject_cast<TDropDownEdit *>(WordAt(C, wdValue1));
        EXPECT_NE(Value, nullptr);
        if (!Value)
            return false;
        Value->DropDown();
        qobject_cast<QLineEdit *>(Value->EditControl())->setText(Text);
        QTest::keyClick(Value->EditControl(), Qt::Key_Return);
        return Value->EditMode();
    };
    // A refused entry keeps the editor open, reports one error, and leaves the value empty.
    EXPECT_TRUE(Type(QStringLiteral("1,5")));
    EXPECT_EQ(UI.Errors, QStringList{"'1,5' is not a valid number"});
    EXPECT_EQ(C->GetValue(1), QString());
    // Closing the open edits with false is followed by a check that the value is still empty.
    Panel->CloseEdits(false);
    C->SetOperator(M.InList);
    // With the list operator, the same text closes the editor, is stored as is, and adds no second
    // error.
    EXPECT_FALSE(Type(QStringLiteral("1,5")));
    EXPECT_EQ(C->GetValue(1), QStringLiteral("1,5"));
    EXPECT_EQ(UI.Errors.size(), 1);
}

// No two items of one of the panel's menus share a mnemonic, whatever row the menu is for.
TEST_F(TInputTest, MenuMnemonicsAreUnique) {
    // Twelve conditions give the submenu more items than there are single digits from 1 to 9.
    for (int I = 0; I < 12; ++I) {
        auto *Cond = new TDSCondition(&M.Model);
        Cond->SetDisplayFormat(QStringLiteral("Condition %1").arg(I));
        Cond->SetSQLExpr(QStringLiteral("1=1"));
        M.Model.Conditions()->Add(Cond);
    }
    for (const TCurrent Current : {cuRoot, cuCond, cuBracket}) {
        Prepare(Current);
        for (QMenu *Menu : {Panel->MainPopup(), Panel->RowPopup()}) {
            // The menu is popped up so each item's visibility is set for the current row before it
            // is read.
            Menu->popup(QPoint(0, 0));
            // Both the menu and its predefined-condition submenu, tag 5, are checked.
            for (QMenu *Shown : {Menu, TYQueryPanel::MenuItemByTag(Menu, 5)->menu()}) {
                QStringList Keys;
                for (const QAction *A : Shown->actions())
                    if (A->isVisible())
                        if (const QKeySequence Key = QKeySequence::mnemonic(A->text());
                            !Key.isEmpty())
                            Keys << Key.toString();
                QStringList Unique = Keys;
                Unique.removeDuplicates();
                // removeDuplicates drops any repeated key, so a repeat makes the two lists differ.
                EXPECT_EQ(Keys, Unique) << Current;
            }
            Menu->close();
        }
    }
}

// The current word's frame is drawn while the panel has the focus, and goes when Tab leaves it.
TEST_F(TInputTest, TabLeavingThePanelTakesItsFrame) {
    // A line edit below the panel, placed there to take the focus when Tab leaves the panel.
    auto *Other = new QLineEdit(Window.get());
    Other->move(0, 250);
    Other->show();
    Prepare(cuCond);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel->hasFocus(); }));
    const QColor Border =
        ColorToQColor(Panel->Appearance()->ControlBorderColor(), Panel->palette());
    // Counts every canvas pixel in the frame colour. The frame's pixels are among them, so fewer
    // after Tab means the frame was removed.
    const auto FramePixels = [&] {
        const QImage Image = Panel->Canvas()->grab().toImage();
        int Count = 0;
        for (int Y = 0; Y < Image.height(); ++Y)
            for (int X = 0; X < Image.width(); ++X)
                Count += Image.pixelColor(X, Y) == Border;
        return Count;
    };
    const int Focused = FramePixels();
    QTest::keyClick(Panel, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Other->hasFocus(); }));
    EXPECT_LT(FramePixels(), Focused);
}

// A list that a query gives is fetched when its word opens; when the query fails, the message
// names the field and the value is typed from then on.
TEST_F(TInputTest, AQueryListIsFetchedWhenItOpens) {
    // A temporary SQLite file holding the two values 7 and 4, removed with the directory at the
    // end of the test.
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("lists.db"));
    CreateDatabase(File, {QStringLiteral("CREATE TABLE t (qty INTEGER)"),
                          QStringLiteral("INSERT INTO t VALUES (7), (4)")});
    TSqliteDBInfo Info;
    M.Model.SetDatabaseInfo(&Info);
    Info.Open(File);
    // The SQL edit type makes the field's value editor a TDSSQLEditor, which the cast relies on.
    M.Qty->SetEditType(etSQL);
    auto *Editor = static_cast<TDSSQLEditor *>(M.Qty->ValueEditor());
    Editor->SQL = QStringList{"SELECT qty, qty FROM t ORDER BY qty"};
    TSimpleCond *C = Panel->AddSimpleCond(Root(), M.Qty, M.Equal, QStringLiteral("7"), QString());
    // The list is empty before the word is opened, so nothing is fetched when the condition is
    // added.
    EXPECT_TRUE(C->Word(wdValue1)->Values.isEmpty());
    auto *List = qobject_cast<TDropDownList *>(WordAt(C, wdValue1));
    ASSERT_NE(List, nullptr);
    QStringList Offered;
    {
        const TPopupDriver Driver([&](QWidget *Popup) {
            for (const QAction *A : Popup->actions())
                Offered << A->text();
            Popup->close();
        });
        QTest::mouseClick(List, Qt::LeftButton);
    }
    // Opening the word runs the query, and ORDER BY gives "4" before "7". The list stays in the
    // word's Values afterwards.
    EXPECT_EQ(Offered, QStringList({"4", "7"}));
    EXPECT_EQ(C->Word(wdValue1)->Values, QStringList({"4", "7"}));

    // A query on a table that does not exist makes the next opening fail.
    Editor->SQL = QStringList{"SELECT qty, qty FROM gone"};
    List = qobject_cast<TDropDownList *>(WordAt(C, wdValue1));
    ASSERT_NE(List, nullptr);
    QTest::mouseClick(List, Qt::LeftButton);
    // One message, naming the field "Qty", is reported.
    ASSERT_EQ(UI.Errors.size(), 1);
    EXPECT_TRUE(UI.Errors[0].startsWith(
        QStringLiteral("The list of values of \"Qty\" cannot be fetched: ")))
        << UI.Errors[0].toStdString();
    // After the failure the word turns into a typed edit, and the message becomes its tooltip.
    EXPECT_EQ(C->Word(wdValue1)->Kind, wkEdit);
    auto *Typed = qobject_cast<TDropDownEdit *>(WordAt(C, wdValue1));
    ASSERT_NE(Typed, nullptr);
    EXPECT_EQ(Typed->toolTip(), UI.Errors[0]);
    QTest::mouseClick(Typed, Qt::LeftButton);
    ASSERT_TRUE(Typed->EditMode());
    qobject_cast<QLineEdit *>(Typed->EditControl())->setText(QStringLiteral("12"));
    // DropUp(true) keeps the typed text, so "12" becomes the value.
    Typed->DropUp(true);
    EXPECT_EQ(C->GetValue(1), QStringLiteral("12"));
    // Info is a local object, so it is detached from the model before it goes out of scope.
    M.Model.SetDatabaseInfo(nullptr);
}

// A predefined condition's text after its last value stands after that value's word.
TEST_F(TInputTest, APredefinedConditionsTailFollowsItsValue) {
    // In the display format, the '@' marks where the value goes, and the text after it, " days",
    // becomes a separate tail word.
    auto *Cond = new TDSCondition(&M.Model);
    Cond->SetDisplayFormat(QStringLiteral("Shipped within @ days"));
    Cond->SetSQLExpr(QStringLiteral("t.qty < @1"));
    M.Model.Conditions()->Add(Cond);
    TCustomCond *Row = Panel->AddCustomCondition(Root(), Cond);
    QWidget *Value = WordAt(Row, wdValue1);
    QWidget *Tail = WordAt(Row, wdTail);
    ASSERT_NE(Value, nullptr);
    ASSERT_NE(Tail, nullptr);
    EXPECT_EQ(static_cast<TWordLabel *>(Tail)->Text(), QStringLiteral(" days"));
    // The tail must begin to the right of the value word's right edge.
    EXPECT_GT(Tail->x(), Value->geometry().right());
}

} // namespace
