// The drop-down lists: items and choice, the popup menu, the floating list box, the check list.
#include "querybuilder/DDLabel.h"
#include "widgettest.h"

#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <QToolTip>

#include <map>
#include <vector>

using namespace zv;

namespace {

// Tests the drop-down words of the query builder: the plain list, the popup menu (with groups,
// images and column limits), the list box (optionally in a floating form) and the check list. Make
// builds a word on the test window, fills it with items whose values are v0.. and captions c0..,
// and appends the accepted flag of every drop-up to DropUps so a test can compare the whole
// sequence of closings. Open clicks the word and waits until its list box holds the focus, so keys
// can go straight to the list. Sibling is a line edit that focus can move to, which is one way a
// list box closes. Popup menus are driven by a TPopupDriver whose lambda acts on the popup shown
// by the click made inside the driver's scope.
class Lists : public TWindowTest {
protected:
    // Runs the base SetUp before Window is used as the sibling's parent; the sibling sits at (250,
    // 200), away from the words' default position of (20, 20).
    void SetUp() override {
        TWindowTest::SetUp();
        Sibling = new QLineEdit(Window.get());
        Sibling->setGeometry(250, 200, 100, 24);
        Sibling->show();
    }

    // A list of class T at Pos holding c0..c<Count-1> with values v0.., counting drop-ups.
    template <class T> T *Make(int Count, QPoint Pos = {20, 20}) {
        // For example, Make<TDropDownList>(3) gives captions c0, c1, c2 with values v0, v1, v2,
        // all in the unnamed group.
        auto *Label = new T(Window.get());
        Label->move(Pos);
        for (int i = 0; i < Count; ++i)
            Label->AddItem(QString(), QString("v%1").arg(i), QString("c%1").arg(i));
        // Every drop-up pushes one flag, so a popup chosen once and then escaped leaves {true,
        // false}.
        Label->SetAfterDropUp([this](TObject *, bool Accepted) { DropUps.push_back(Accepted); });
        Label->show();
        return Label;
    }
    // Opens the list box of the word; it holds the focus.
    QListWidget *Open(TDropDownListBox *Label) {
        // A click at (2, 2) falls inside the word and drops it down.
        QTest::mouseClick(Label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QListWidget *List = Label->ListBox();
        EXPECT_NE(List, nullptr);
        EXPECT_TRUE(List && List->isVisible());
        // Polls until the list has the focus, because key clicks sent before that would not reach
        // it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return List && List->hasFocus(); }));
        return List;
    }
    // Centre of a row in the list's viewport coordinates, the place mouse presses and moves are
    // sent to.
    QPoint LineCentre(QListWidget *List, int Row) {
        return List->visualItemRect(List->item(Row)).center();
    }

    QLineEdit *Sibling = nullptr;
    std::vector<bool> DropUps;
};

} // namespace

// Group names merge without regard to case: "A", "a" and the later "A" form one group named after
// the first "A", holding item indexes 0, 1 and 3, so its entries 1 and 2 are 1 and 3, while Items
// keeps insertion order.
TEST_F(Lists, GroupsMergeIgnoringCase) {
    auto *Label = Make<TDropDownList>(0);
    Label->AddItem("A", "1", "one");
    Label->AddItem("a", "2", "two");
    Label->AddItem("B", "3", "three");
    Label->AddItem("A", "4", "four");
    ASSERT_EQ(Label->Groups().Count(), 2);
    const TItemGroup *First = Label->Groups().GetItem(0);
    EXPECT_EQ(First->GroupName(), "A");
    EXPECT_EQ(First->Count(), 3);
    EXPECT_EQ(First->GetItem(1), 1);
    EXPECT_EQ(First->GetItem(2), 3);
    EXPECT_EQ(Label->Items(), (QStringList{"one", "two", "three", "four"}));

    // One value with two captions raises EListError and adds neither, so the item count stays 4.
    EXPECT_THROW(Label->AddItems("C", {"x"}, {"x", "y"}), EListError);
    EXPECT_EQ(Label->Items().size(), 4);
    Label->SetItemIndex(2);
    // ClearAll drops the choice and the groups but leaves the value "3" of the item chosen before
    // it.
    Label->ClearAll();
    EXPECT_EQ(Label->ItemIndex(), -1);
    EXPECT_EQ(Label->Value(), "3");
    EXPECT_EQ(Label->Groups().Count(), 0);
}

// Indexes outside 0..Count-1 other than -1 raise EDDLabelError and keep the choice; -1 clears it,
// leaving an empty value and the "_____" placeholder.
TEST_F(Lists, SetItemIndexBounds) {
    auto *Label = Make<TDropDownList>(3);
    Label->SetItemIndex(1);
    // The cases run in order on one word, each starting from the state the previous one left, so
    // both raising cases still see index 1.
    const struct {
        int Index;
        bool Raises;
        int After;
        QString Value, Caption;
    } Cases[] = {
        {3, true, 1, "v1", "c1"},     {-2, true, 1, "v1", "c1"}, {2, false, 2, "v2", "c2"},
        {-1, false, -1, "", "_____"}, {0, false, 0, "v0", "c0"},
    };
    for (const auto &C : Cases) {
        if (C.Raises) {
            try {
                Label->SetItemIndex(C.Index);
                // Reached only when no exception was thrown.
                ADD_FAILURE() << C.Index;
            } catch (const EDDLabelError &E) {
                EXPECT_EQ(E.Message(), "Index out of bounds");
            }
        } else {
            Label->SetItemIndex(C.Index);
        }
        EXPECT_EQ(Label->ItemIndex(), C.After) << C.Index;
        EXPECT_EQ(Label->Value(), C.Value) << C.Index;
        EXPECT_EQ(Label->Caption(), C.Caption) << C.Index;
    }
    // Fewer captions than values: the caption raises the list error, nothing changes.
    Label->SetItems({"only"});
    // SetItems replaced the three captions with one, so index 2 still has a value but no caption;
    // the error leaves index 0 from the last case.
    EXPECT_THROW(Label->SetItemIndex(2), EListError);
    EXPECT_EQ(Label->ItemIndex(), 0);
    EXPECT_EQ(Label->Value(), "v0");
}

// SetValue searches the values: a match chooses that item, an empty value clears the choice, and a
// value not found either clears the chosen item or, with nothing chosen, is kept as is without
// touching the caption.
TEST_F(Lists, ValueWrittenFromOutside) {
    auto *Label = Make<TDropDownList>(3);
    Label->SetValue("v2"); // found: its caption
    EXPECT_EQ(Label->ItemIndex(), 2);
    EXPECT_EQ(Label->Caption(), "c2");
    Label->SetValue(""); // empty: no choice
    EXPECT_EQ(Label->ItemIndex(), -1);
    EXPECT_EQ(Label->Caption(), "_____");
    Label->SetValue("v1");
    Label->SetValue("unknown"); // not found with an item chosen: empties
    EXPECT_EQ(Label->ItemIndex(), -1);
    EXPECT_EQ(Label->Value(), "");
    EXPECT_EQ(Label->Caption(), "_____");
    Label->SetCaption("shown");
    Label->SetValue("unknown"); // not found without a choice: stays, caption untouched
    EXPECT_EQ(Label->Value(), "unknown");
    EXPECT_EQ(Label->Caption(), "shown");
}

// Two Down presses and Return choose c1, the accepted drop-up is reported once, and Escape on a
// second opening reports a rejected one without changing the choice.
TEST_F(Lists, PopupChoiceAndEscapeDropUpOnce) {
    auto *Label = Make<TDropDownPopup>(3);
    {
        const TPopupDriver Driver([](QWidget *Popup) {
            QTest::keyClick(Popup, Qt::Key_Down);
            QTest::keyClick(Popup, Qt::Key_Down);
            QTest::keyClick(Popup, Qt::Key_Return);
        });
        QTest::mouseClick(Label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    }
    EXPECT_EQ(DropUps, std::vector<bool>{true});
    EXPECT_EQ(Label->ItemIndex(), 1);
    EXPECT_EQ(Label->Value(), "v1");
    EXPECT_FALSE(Label->Dropped());
    {
        const TPopupDriver Driver([](QWidget *Popup) { QTest::keyClick(Popup, Qt::Key_Escape); });
        QTest::mouseClick(Label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    }
    EXPECT_EQ(DropUps, (std::vector<bool>{true, false}));
    EXPECT_EQ(Label->ItemIndex(), 1);
    EXPECT_FALSE(Label->Dropped());
}

TEST_F(Lists, PopupGroupsSeparatorsAndImages) {
    auto *Label = Make<TDropDownPopup>(0);
    // The image list holds one red icon at index 0; the item handler answers 0 and the group
    // handler -1, so items get the icon and the group none.
    TImageList Images;
    QPixmap Red(8, 8);
    Red.fill(Qt::red);
    Images.Add(QIcon(Red));
    Label->SetImages(&Images);
    Label->AddItem("", "1", "Top & bottom");
    // A caption of "-" with an empty value becomes a separator, and no image is asked for it.
    Label->AddItem("", "", "-");
    Label->AddItem("", "2", "Second");
    Label->AddItem("Group", "3", "Inner");
    QStringList Asked;
    Label->SetOnGetItemImageIndex([&](const QString &Group, const QString &Item, int &Index) {
        Asked << Group + '/' + Item;
        Index = 0;
    });
    Label->SetOnGetGroupImageIndex([&](const QString &Group, int &Index) {
        Asked << Group;
        Index = -1;
    });
    {
        const TPopupDriver Driver([](QWidget *Popup) { Popup->close(); });
        QTest::mouseClick(Label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    }
    // The handlers are asked in menu order: top-level items as "/caption", then the group name,
    // then the group's own item as "Group/caption".
    EXPECT_EQ(Asked, (QStringList{"/Top & bottom", "/Second", "Group", "Group/Inner"}));
    QMenu *Menu = Label->Menu();
    ASSERT_NE(Menu, nullptr);
    EXPECT_EQ(Menu->font(), SystemMetrics().MenuFont());
    const QList<QAction *> Top = Menu->actions();
    ASSERT_EQ(Top.size(), 4);
    // The ampersand is doubled in the action text so Qt shows it literally instead of taking it as
    // a shortcut mark.
    EXPECT_EQ(Top[0]->text(), "Top && bottom");
    EXPECT_FALSE(Top[0]->icon().isNull());
    EXPECT_TRUE(Top[1]->isSeparator());
    EXPECT_EQ(Top[2]->data().toInt(), 2);
    ASSERT_NE(Top[3]->menu(), nullptr);
    EXPECT_EQ(Top[3]->text(), "Group");
    EXPECT_TRUE(Top[3]->icon().isNull());
    EXPECT_EQ(Top[3]->menu()->actions().front()->data().toInt(), 3);
    // Closing the popup without a choice reports one rejected drop-up.
    EXPECT_EQ(DropUps, std::vector<bool>{false});
}

// A column limit shows the menu in columns of its own popup; the mouse and keys choose in it.
TEST_F(Lists, PopupWithAColumnLimitShowsColumns) {
    // Twelve items plus a named group at five lines per column give three columns: c0..c4, c5..c9,
    // then c10, c11 and the group.
    auto *Label = Make<TDropDownPopup>(12);
    Label->SetMaxItemCount(5);
    Label->AddItem("Group", "g", "Inner");
    std::vector<std::vector<QString>> Columns;
    QString Sub;
    {
        const TPopupDriver Driver([&](QWidget *Popup) {
            auto *Shown = qobject_cast<TYColumnPopup *>(Popup);
            ASSERT_NE(Shown, nullptr);
            ASSERT_EQ(Shown->ColumnCount(), 3);
            // Columns by their left edge, top to bottom.
            std::map<int, std::vector<QString>> ByLeft;
            for (QAction *A : Shown->Menu()->actions())
                ByLeft[Shown->ActionRect(A).left()].push_back(A->text());
            for (const auto &[Left, Texts] : ByLeft)
                Columns.push_back(Texts);
            // Right from c7 (second column) reaches c12's column: the nearest, the group.
            for (int i = 0; i < 8; ++i)
                QTest::keyClick(Shown, Qt::Key_Down);
            // From no active line, eight Down presses pass c0..c7.
            EXPECT_EQ(Shown->ActiveAction()->text(), "c7");
            QTest::keyClick(Shown, Qt::Key_Right);
            // c7 is the third line of the second column; the third line of the third column is the
            // group.
            EXPECT_EQ(Shown->ActiveAction()->text(), "Group");
            QTest::keyClick(Shown, Qt::Key_Right); // into the group's submenu
            ASSERT_NE(Shown->SubPopup(), nullptr);
            // The submenu's active line is read while it is open, since Left closes it right
            // after.
            Sub = Shown->SubPopup()->ActiveAction()->text();
            QTest::keyClick(Shown->SubPopup(), Qt::Key_Left);
            EXPECT_EQ(Shown->SubPopup(), nullptr);
            // A click on c11 chooses it.
            QAction *C11 = Shown->Menu()->actions()[11];
            // The move makes c11 the active line before the click chooses it.
            QTest::mouseMove(Shown, Shown->ActionRect(C11).center());
            QTest::mouseClick(Shown, Qt::LeftButton, Qt::NoModifier,
                              Shown->ActionRect(C11).center());
        });
        QTest::mouseClick(Label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    }
    // Items and the named group count apart: the group begins no column of its own.
    EXPECT_EQ(Columns, (std::vector<std::vector<QString>>{{"c0", "c1", "c2", "c3", "c4"},
                                                          {"c5", "c6", "c7", "c8", "c9"},
                                                          {"c10", "c11", "Group"}}));
    EXPECT_EQ(Sub, "Inner");
    EXPECT_EQ(Label->Value(), "v11");
    EXPECT_EQ(DropUps, std::vector<bool>{true});
    // Dropping the word up closes the column popup.
    {
        // DropUp(false) called while the column popup is shown closes it and reports a rejected
        // drop-up; the value stays v11.
        const TPopupDriver Driver([&](QWidget *) {
            Label->DropUp(false);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        });
        QTest::mouseClick(Label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    }
    EXPECT_EQ(DropUps, (std::vector<bool>{true, false}));
    EXPECT_EQ(Label->Value(), "v11");
    // Without the limit the menu fits on the screen as one Qt menu.
    Label->SetMaxItemCount(0);
    bool Plain = false;
    {
        const TPopupDriver Driver([&](QWidget *Popup) {
            // Without a column limit the popup is a TYPopupMenu rather than a TYColumnPopup.
            Plain = qobject_cast<TYPopupMenu *>(Popup) != nullptr;
            Popup->close();
        });
        QTest::mouseClick(Label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    }
    EXPECT_TRUE(Plain);
    EXPECT_EQ(DropUps, (std::vector<bool>{true, false, false}));
    // Right to left the first column stands rightmost, the popup's right edge at the word's.
    Label->SetMaxItemCount(5);
    Label->SetBiDiMode(Qt::RightToLeft);
    Label->move(300, 20);
    {
        const TPopupDriver Driver([&](QWidget *Popup) {
            auto *Shown = qobject_cast<TYColumnPopup *>(Popup);
            ASSERT_NE(Shown, nullptr);
            const QList<QAction *> Items = Shown->Menu()->actions();
            EXPECT_GT(Shown->ActionRect(Items[0]).left(), Shown->ActionRect(Items[5]).right());
            // QRect::right is left + width - 1, so the popup's right edge lies one pixel left of
            // the word's right edge in global coordinates.
            EXPECT_EQ(Shown->geometry().right(),
                      Label->mapToGlobal(QPoint(Label->width(), 0)).x() - 1);
            Popup->close();
        });
        QTest::mouseClick(Label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    }
}

TEST_F(Lists, ItemsSetDirectlyFormOneGroup) {
    auto *Label = Make<TDropDownPopup>(0);
    // Captions and values set directly, without AddItem, still form a single group of both items
    // once the menu is built.
    Label->SetItems({"a", "b"});
    Label->SetValues({"1", "2"});
    {
        const TPopupDriver Driver([](QWidget *Popup) { Popup->close(); });
        Label->DropDown();
    }
    ASSERT_EQ(Label->Groups().Count(), 1);
    EXPECT_EQ(Label->Groups().GetItem(0)->Count(), 2);
    EXPECT_EQ(Label->Menu()->actions().size(), 2);
}

// Each case builds a fresh word with five items, opens it, makes row 2 current and closes it one
// way: Enter accepts row 2, a press on row 3 accepts row 3, and every other way rejects and keeps
// index -1.
TEST_F(Lists, ListBoxClosing) {
    enum TClose { Enter, Escape, Press, FocusAway, LabelClick };
    const struct {
        const char *Name;
        TClose Close;
        bool Accepted;
        int ItemIndex;
    } Cases[] = {
        {"Enter", Enter, true, 2},
        {"Escape", Escape, false, -1},
        {"press on a line", Press, true, 3},
        {"focus moves away", FocusAway, false, -1},
        {"click on the word", LabelClick, false, -1},
    };
    for (const auto &C : Cases) {
        DropUps.clear();
        auto *Label = Make<TDropDownListBox>(5);
        QListWidget *List = Open(Label);
        ASSERT_NE(List, nullptr);
        List->setCurrentRow(2);
        switch (C.Close) {
        case Enter:
            QTest::keyClick(List, Qt::Key_Return);
            break;
        case Escape:
            QTest::keyClick(List, Qt::Key_Escape);
            break;
        case Press:
            // A press alone, without a release, is enough to choose the line.
            QTest::mousePress(List->viewport(), Qt::LeftButton, Qt::NoModifier,
                              LineCentre(List, 3));
            break;
        case FocusAway:
            Sibling->setFocus(Qt::MouseFocusReason);
            break;
        case LabelClick:
            QTest::mouseClick(Label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
            break;
        }
        EXPECT_EQ(DropUps, std::vector<bool>{C.Accepted}) << C.Name;
        EXPECT_EQ(Label->ItemIndex(), C.ItemIndex) << C.Name;
        EXPECT_FALSE(Label->Dropped()) << C.Name;
        EXPECT_FALSE(List->isVisible()) << C.Name;
        // Deleting the word keeps the next case's word from overlapping it at the same place.
        delete Label;
    }
}

TEST_F(Lists, ListBoxStandsBelowOrAboveItsWord) {
    auto *High = Make<TDropDownListBox>(4, {20, 20});
    QListWidget *List = Open(High);
    // The list's top lies below the word's bottom row, left-aligned with it, at least as wide and
    // tall enough for four rows.
    EXPECT_GT(List->y(), High->y() + High->height() - 1);
    EXPECT_EQ(List->x(), High->x());
    EXPECT_GE(List->width(), High->width());
    EXPECT_GE(List->height(), 4 * List->sizeHintForRow(0));
    QTest::keyClick(List, Qt::Key_Escape);

    auto *Low = Make<TDropDownListBox>(4, {20, 200});
    List = Open(Low);
    // A word at y 200 gets its list above it: the list's bottom is not below the word's top.
    EXPECT_LE(List->y() + List->height(), Low->y());

    // Right to left the list ends at the word's right edge, the first time too.
    QTest::keyClick(List, Qt::Key_Escape);
    auto *Rtl = Make<TDropDownListBox>(4, {200, 20});
    Rtl->SetBiDiMode(Qt::RightToLeft);
    List = Open(Rtl);
    EXPECT_EQ(List->x() + List->width(), Rtl->x() + Rtl->width());
}

TEST_F(Lists, SortedListKeepsTheItems) {
    auto *Label = Make<TDropDownListBox>(0);
    Label->AddItem("", "b", "Beta");
    Label->AddItem("", "a", "Alpha");
    Label->SetSortList(true);
    QListWidget *List = Open(Label);
    EXPECT_EQ(List->item(0)->text(), "Alpha");
    List->setCurrentRow(0);
    QTest::keyClick(List, Qt::Key_Return);
    // The list shows Alpha first once sorted, but the chosen index is the item's place in
    // insertion order, 1.
    EXPECT_EQ(Label->ItemIndex(), 1);
    EXPECT_EQ(Label->Value(), "a");
}

TEST_F(Lists, HoverHintForCaptionsWiderThanTheList) {
    auto *Label = Make<TDropDownListBox>(0);
    Label->AddItem("", "1", "short");
    // The long caption is markup of 80 'w' characters, wider than the 120-pixel list.
    Label->AddItem("", "2", "<b>" + QString(80, u'w') + "</b>");
    QListWidget *List = Open(Label);
    List->resize(120, List->height()); // narrower than the long caption
    // Sends a move event to the viewport with both local and global positions, as the mouse would.
    const auto MoveTo = [&](int Row) {
        QMouseEvent Move(QEvent::MouseMove, LineCentre(List, Row),
                         List->viewport()->mapToGlobal(LineCentre(List, Row)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(List->viewport(), &Move);
    };
    MoveTo(1);
    EXPECT_TRUE(QToolTip::isVisible());
    // The tooltip shows the caption as text, with its markup escaped.
    EXPECT_TRUE(QToolTip::text().contains("&lt;b&gt;wwww")) << QToolTip::text().toStdString();
    MoveTo(0);
    // Moving onto the short caption hides the tooltip.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); })); // fades out
}

TEST_F(Lists, CheckList) {
    auto *Label = Make<TDropDownCheckListBox>(4);
    // The check list's value is a comma-separated list of values, and its caption joins the
    // matching captions the same way.
    Label->SetValue("v1,v3");
    EXPECT_EQ(Label->Caption(), "c1,c3");
    QListWidget *List = Open(Label);
    const auto Checked = [&] {
        QList<int> Rows;
        for (int Row = 0; Row < List->count(); ++Row)
            if (List->item(Row)->checkState() == Qt::Checked)
                Rows << Row;
        return Rows;
    };
    EXPECT_EQ(Checked(), (QList<int>{1, 3}));

    // Space toggles every selected line, the current one too.
    List->setCurrentRow(0);
    List->item(0)->setSelected(true);
    List->item(2)->setSelected(true);
    List->item(3)->setSelected(true);
    QTest::keyClick(List, Qt::Key_Space);
    EXPECT_EQ(Checked(), (QList<int>{0, 1, 2}));
    EXPECT_TRUE(DropUps.empty());

    // A click checks without closing; leaving accepts.
    QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::NoModifier,
                      List->visualItemRect(List->item(3)).topLeft() + QPoint(8, 8));
    EXPECT_TRUE(List->isVisible());
    Sibling->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(DropUps, std::vector<bool>{true});
    EXPECT_EQ(Label->Value(), "v0,v1,v2,v3");
    EXPECT_EQ(Label->Caption(), "c0,c1,c2,c3");

    // Nothing checked: empty value and caption.
    List = Open(Label);
    // With every row unchecked, Return gives an empty value and the placeholder caption.
    for (int Row = 0; Row < List->count(); ++Row)
        List->item(Row)->setCheckState(Qt::Unchecked);
    QTest::keyClick(List, Qt::Key_Return);
    EXPECT_EQ(Label->Value(), "");
    EXPECT_EQ(Label->Caption(), "_____");
}

TEST_F(Lists, FloatingFormBelongsToItsWord) {
    auto *Label = Make<TDropDownListBox>(3);
    // With a form the list box lives in its own top-level window that stays on top, under the word
    // at its x, no wider than 300, and filled by the list.
    Label->SetUseForm(true);
    QTest::mouseClick(Label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QPointer<QWidget> Form = Label->ListBox()->window();
    ASSERT_NE(Form.data(), Window.get());
    EXPECT_TRUE(Form->isWindow());
    EXPECT_TRUE(Form->windowFlags() & Qt::WindowStaysOnTopHint);
    const QPoint WordAt = Label->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(Form->x(), WordAt.x());
    EXPECT_GT(Form->y(), WordAt.y());
    EXPECT_LE(Form->width(), 300);
    EXPECT_EQ(Label->ListBox()->geometry(), QRect(QPoint(0, 0), Form->size()));
    QTest::keyClick(Label->ListBox(), Qt::Key_Escape);
    EXPECT_FALSE(Form->isVisible());
    delete Label;
    // Runs the deferred deletes, after which the form is gone with its word and the QPointer reads
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Form, nullptr);
}

TEST_F(Lists, SystemMetricsMadeOnce) {
    // One metrics object serves every call, and its menu font is the application's font for QMenu.
    EXPECT_EQ(&SystemMetrics(), &SystemMetrics());
    EXPECT_EQ(SystemMetrics().MenuFont(), QApplication::font("QMenu"));
}

TEST_F(Lists, PictureOfAnOpenListAndCheckList) {
    Window->resize(400, 200);
    auto *Field = Make<TDropDownListBox>(0, {20, 20});
    // The last name is longer than the others so the picture shows a list wider than its word.
    for (const char *Name : {"Customer", "Order date", "Amount", "Shipped to a very far away city"})
        Field->AddItem("", Name, Name);
    QListWidget *List = Open(Field);
    List->setCurrentRow(1);
    SavePicture(Window.get(), "ddlabel-listbox");
    QTest::keyClick(List, Qt::Key_Escape);

    auto *Colours = Make<TDropDownCheckListBox>(0, {220, 20});
    for (const char *Name : {"red", "green", "blue", "yellow"})
        Colours->AddItem("", Name, Name);
    Colours->SetValue("green,yellow");
    List = Open(Colours);
    List->setCurrentRow(2);
    SavePicture(Window.get(), "ddlabel-checklist");
}
