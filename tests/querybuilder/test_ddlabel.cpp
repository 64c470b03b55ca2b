// The drop-down words and their in-place editors on a shown, active window.
#include "datamodel/zvglobal.h"
#include "querybuilder/DDLabel.h"
#include "widgettest.h"

#include <QClipboard>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <stdexcept>
#include <vector>

using namespace zv;

namespace {

// Fixture for drop-down words on a shown, active window: a sibling line edit gives the focus
// somewhere to go, and DropUps records, in order, the Accepted flag of every AfterDropUp handler
// that Make installed.
class Words : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        // The sibling sits at (250, 150), clear of the words at (20, 20), and as a child of the
        // window it goes away with it.
        Sibling = new QLineEdit(Window.get());
        Sibling->setGeometry(250, 150, 100, 24);
        Sibling->show();
    }

    // A word of class T at (20, 20) that counts its drop-ups.
    template <class T> T *Make(const QString &Value = QString()) {
        // The window owns each word; tests that loop over cases delete theirs so every case starts
        // from a fresh word.
        auto *Label = new T(Window.get());
        Label->move(20, 20);
        Label->SetValue(Value);
        // A test that sets its own AfterDropUp replaces this recorder, so DropUps then fills only
        // as that handler pushes.
        Label->SetAfterDropUp([this](TObject *, bool Accepted) { DropUps.push_back(Accepted); });
        Label->show();
        return Label;
    }
    void ClickOn(QWidget *Widget, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        // Clicking at (2, 2) lands inside even a placeholder-width word; Modifiers lets a test
        // send Ctrl-clicks.
        QTest::mouseClick(Widget, Qt::LeftButton, Modifiers, QPoint(2, 2));
    }
    // Drops the edit word down; its editor, holding the focus.
    QLineEdit *Open(TDropDownCustomEdit *Label) {
        ClickOn(Label);
        // If the editor is not a QLineEdit the EXPECT fails and nullptr comes back, which callers
        // guard with ASSERT_NE. The focus check waits because focus arrives through events, and
        // the null test inside the lambda keeps a failed cast from being dereferenced.
        auto *Editor = qobject_cast<QLineEdit *>(Label->EditControl());
        EXPECT_NE(Editor, nullptr);
        EXPECT_TRUE(Label->EditMode());
        EXPECT_TRUE(QTest::qWaitFor([&] { return Editor && Editor->hasFocus(); }));
        return Editor;
    }
    void Type(QWidget *Editor, const QString &Text) {
        // Each character goes through TypeChar as its own key event, so the key filter and the
        // editor's width growth see every one.
        for (const QChar C : Text)
            TypeChar(Editor, C);
    }

    QLineEdit *Sibling = nullptr;
    std::vector<bool> DropUps;
};

} // namespace

// A bare word is zero wide, one font line high and takes no focus; a drop-down word shows its
// caption as plain text, measured exactly, with "_____" for an empty caption.
TEST_F(Words, CaptionsShowPlainText) {
    auto *Word = new TWordLabel(Window.get());
    EXPECT_EQ(Word->width(), 0);
    const QFontMetrics Metrics(Word->font());
    EXPECT_EQ(Word->height(), Metrics.height());
    EXPECT_EQ(Word->focusPolicy(), Qt::NoFocus);

    auto *Label = Make<TDropDownLabel>();
    const struct {
        QString Set, Shown;
    } Cases[] = {{"", "_____"}, {"a&b", "a&b"}, {"&&", "&&"}, {"<b>x</b>", "<b>x</b>"}};
    for (const auto &C : Cases) {
        Label->SetCaption(C.Set);
        EXPECT_EQ(Label->Caption(), C.Shown);
        EXPECT_EQ(Label->width(), Metrics.horizontalAdvance(C.Shown)) << C.Set.toStdString();
    }
    // Setting the value rewrites the caption, and an empty value brings the placeholder back.
    Label->SetValue("v");
    EXPECT_EQ(Label->Caption(), "v");
    Label->SetValue("");
    EXPECT_EQ(Label->Caption(), "_____");
}

TEST_F(Words, ClicksFixedCtrlAndDropped) {
    auto *Label = Make<TDropDownLabel>("old");
    int Custom = 0, Alt = 0;
    Label->SetOnCustomDropDown([&](TObject *, QString &Value, bool &) {
        ++Custom;
        Value = "new";
    });
    Label->SetOnAltClick([&](TObject *) { ++Alt; });

    // A fixed word ignores both the click and SetEditMode(true), so the custom drop-down never
    // runs.
    Label->SetFixed(true);
    ClickOn(Label);
    Label->SetEditMode(true);
    EXPECT_EQ(Custom, 0);
    Label->SetFixed(false);

    // A Ctrl-click goes to OnAltClick alone: no drop-down and no drop-up.
    ClickOn(Label, Qt::ControlModifier);
    EXPECT_EQ(Alt, 1);
    EXPECT_EQ(Custom, 0);
    EXPECT_TRUE(DropUps.empty());

    // A custom drop-down drops down and up within the click.
    ClickOn(Label);
    EXPECT_EQ(Custom, 1);
    EXPECT_EQ(Label->Value(), "new");
    EXPECT_FALSE(Label->Dropped());
    EXPECT_EQ(DropUps, std::vector<bool>{true});
}

// The custom handler sees the current value, and the word takes its result only when it is
// accepted and not empty. Traced: "" accepted keeps "old", "other" rejected keeps "old", "other"
// accepted gives "other"; each drop-up reports the handler's Accept flag.
TEST_F(Words, CustomDropDownKeepsAValueItCannotClear) {
    auto *Label = Make<TDropDownLabel>("old");
    const struct {
        QString Result;
        bool Accept;
        QString Value;
    } Cases[] = {{"", true, "old"}, {"other", false, "old"}, {"other", true, "other"}};
    for (const auto &C : Cases) {
        Label->SetOnCustomDropDown([&](TObject *, QString &Value, bool &Accept) {
            EXPECT_EQ(Value, Label->Value());
            Value = C.Result;
            Accept = C.Accept;
        });
        // Cleared per case, so each comparison sees exactly one drop-up.
        DropUps.clear();
        Label->DropDown();
        EXPECT_EQ(Label->Value(), C.Value) << C.Result.toStdString();
        EXPECT_EQ(DropUps, std::vector<bool>{C.Accept});
    }
}

// The first drop-up sets "v1" and starts a second drop-down that sets "v2", so one click yields
// two custom runs, two drop-ups and a word left closed.
TEST_F(Words, AfterDropUpMayDropDownAgain) {
    auto *Label = Make<TDropDownLabel>("v");
    int Custom = 0;
    Label->SetOnCustomDropDown(
        [&](TObject *, QString &Value, bool &) { Value = QString("v%1").arg(++Custom); });
    Label->SetAfterDropUp([&](TObject *, bool) {
        DropUps.push_back(true);
        // Only the first drop-up drops down again; without this check the chain would never end.
        if (Custom == 1)
            Label->DropDown();
    });
    ClickOn(Label);
    EXPECT_EQ(Custom, 2);
    EXPECT_EQ(DropUps.size(), 2u);
    EXPECT_EQ(Label->Value(), "v2");
    EXPECT_FALSE(Label->Dropped());
}

// A right click reaches OnRightClick once and does not drop the word down.
TEST_F(Words, RightClick) {
    auto *Label = Make<TDropDownLabel>();
    int Right = 0;
    Label->SetOnRightClick([&](TObject *) { ++Right; });
    QTest::mouseClick(Label, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(Right, 1);
    EXPECT_FALSE(Label->Dropped());
}

// Enter and focus loss accept the typed text and Escape rejects it, but a popup menu opening does
// not end the edit: that case sees no drop-up, the old value, and the word still dropped and
// hidden behind its editor.
TEST_F(Words, EachCloseDropsUpOnce) {
    enum TClose { Enter, Escape, FocusToSibling, MenuOpens };
    const struct {
        const char *Name;
        TClose Close;
        std::vector<bool> DropUps;
        QString Value;
    } Cases[] = {
        {"Enter", Enter, {true}, "typed"},
        {"Escape", Escape, {false}, "old"},
        {"focus to a sibling", FocusToSibling, {true}, "typed"},
        {"a menu opens", MenuOpens, {}, "old"},
    };
    for (const auto &C : Cases) {
        DropUps.clear();
        auto *Label = Make<TDropDownEdit>("old");
        QLineEdit *Editor = Open(Label);
        ASSERT_NE(Editor, nullptr);
        // While the editor is open the word itself is hidden.
        EXPECT_FALSE(Label->isVisible()) << C.Name;
        EXPECT_EQ(Editor->text(), "old");
        Editor->setText("typed");
        // Declared before the switch, since a case label may not jump past an initialized local;
        // it is shown only in the menu case.
        QMenu Menu(Window.get());
        switch (C.Close) {
        case Enter:
            QTest::keyClick(Editor, Qt::Key_Return);
            break;
        case Escape:
            QTest::keyClick(Editor, Qt::Key_Escape);
            break;
        case FocusToSibling:
            Sibling->setFocus(Qt::MouseFocusReason);
            break;
        case MenuOpens:
            Menu.addAction("item");
            Menu.popup(Window->mapToGlobal(QPoint(100, 100)));
            ASSERT_TRUE(QTest::qWaitFor([&] { return Menu.isVisible(); }));
            // The menu has been shown over the editor, yet the edit is still open.
            EXPECT_TRUE(Label->EditMode()) << C.Name;
            Menu.close();
            break;
        }
        EXPECT_EQ(DropUps, C.DropUps) << C.Name;
        EXPECT_EQ(Label->Value(), C.Value) << C.Name;
        EXPECT_EQ(Label->Dropped(), C.Close == MenuOpens) << C.Name;
        EXPECT_EQ(Label->isVisible(), C.Close != MenuOpens) << C.Name;
        // In the menu case the word is deleted while still dropped.
        delete Label;
    }
}

// The editor is the text width plus one "W" plus 6 pixels: "abc" gives advance("abcW") + 6, and
// after typing "defg" advance("abcdefgW") + 6. Left to right it starts at the word's left edge;
// right to left its right edge meets the word's.
TEST_F(Words, EditorCoversTheWordAndGrowsWithItsText) {
    auto *Label = Make<TDropDownEdit>("abc");
    QLineEdit *Editor = Open(Label);
    const QFontMetrics Metrics(Label->font());
    EXPECT_EQ(Editor->width(), Metrics.horizontalAdvance("abcW") + 6);
    EXPECT_EQ(Editor->x(), Label->x());
    Type(Editor, "defg");
    EXPECT_EQ(Editor->width(), Metrics.horizontalAdvance("abcdefgW") + 6);

    QTest::keyClick(Editor, Qt::Key_Escape);
    Label->SetBiDiMode(Qt::RightToLeft);
    // The first editor pointer is kept, so this relies on the word reusing one editor across
    // drop-downs.
    Open(Label);
    EXPECT_EQ(Editor->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(Editor->x() + Editor->width(), Label->x() + Label->width());
}

// Every key is tried on integer, float and string editors under a comma and a dot locale; each row
// says whether the key passes per type and separator, and the clipboard holds "7" so a passing
// paste gives "127".
TEST_F(Words, KeyFilterUnderCommaAndDotLocales) {
    QGuiApplication::clipboard()->setText("7");
    enum TKey { Char, Backspace, Delete, Paste };
    const struct {
        const char *Name;
        TKey Key;
        QString Text;   // typed character
        QString Passed; // the editor's text when the key passes ("12" before)
        bool Integer, FloatDot, FloatComma;
        // Rows that omit it copy Integer; only "," (refused) and ";" (allowed) differ for integers
        // where "," is the decimal separator.
        bool IntegerComma = Integer; // where "," is the decimal separator
    } Cases[] = {
        {"5", Char, "5", "125", true, true, true},
        {"a", Char, "a", "12a", false, false, false},
        {".", Char, ".", "12.", false, true, false},
        {",", Char, ",", "12,", true, true, true, false},
        {";", Char, ";", "12;", false, false, true, true},
        {"-", Char, "-", "12-", true, true, true},
        {"quote", Char, "\"", "12\"", true, true, true},
        {"U+012C", Char, QString(QChar(0x012C)), "12" + QString(QChar(0x012C)), false, false,
         false},
        {"Backspace", Backspace, "", "1", true, true, true},
        {"Delete", Delete, "", "2", true, true, true},
        {"Ctrl+V", Paste, "", "127", true, true, true},
    };
    const struct {
        QLocale Locale;
        bool Comma;
    } Locales[] = {{QLocale(QLocale::German, QLocale::Germany), true},
                   {QLocale(QLocale::English, QLocale::UnitedStates), false}};
    for (const auto &L : Locales) {
        // Held for the whole inner loop, so every editor opened here reads this locale's
        // separator.
        const TLocaleGuard Pinned(L.Locale);
        for (TValueType Type : {vtInteger, vtFloat, vtString}) {
            auto *Label = Make<TDropDownEdit>("12");
            Label->SetValueType(Type);
            QLineEdit *Editor = Open(Label);
            for (const auto &C : Cases) {
                // Each key starts from "12" with the cursor at the end: Backspace leaves "1", and
                // Home then Delete leaves "2".
                Editor->setText("12");
                switch (C.Key) {
                case Char:
                    TypeChar(Editor, C.Text);
                    break;
                case Backspace:
                    QTest::keyClick(Editor, Qt::Key_Backspace);
                    break;
                case Delete:
                    QTest::keyClick(Editor, Qt::Key_Home);
                    QTest::keyClick(Editor, Qt::Key_Delete);
                    break;
                case Paste:
                    QTest::keyClick(Editor, Qt::Key_V, Qt::ControlModifier);
                    break;
                }
                // Strings take every key; numbers pick a column by type and locale. Example: "."
                // in a float editor under German uses FloatComma, false, so the text stays "12".
                const bool Passes = Type == vtString    ? true
                                    : Type == vtInteger ? (L.Comma ? C.IntegerComma : C.Integer)
                                    : L.Comma           ? C.FloatComma
                                                        : C.FloatDot;
                EXPECT_EQ(Editor->text(), Passes ? C.Passed : QString("12"))
                    << C.Name << " type " << int(Type) << " comma " << L.Comma;
            }
            delete Label;
        }
    }
}

// Paste is not filtered key by key, so a whole non-numeric text reaches the editor; Enter then
// reports it, keeps the word dropped and in edit mode, leaves the value and records no drop-up.
TEST_F(Words, NumericEditorsRefusePastedText) {
    auto *Label = Make<TDropDownEdit>("1");
    Label->SetValueType(vtInteger);
    QLineEdit *Editor = Open(Label);
    QGuiApplication::clipboard()->setText("1 OR 1=1");
    Editor->selectAll();
    QTest::keyClick(Editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Editor->text(), "1 OR 1=1");
    QTest::keyClick(Editor, Qt::Key_Return);
    EXPECT_EQ(UI.Errors, QStringList{"'1 OR 1=1' is not a valid number"});
    EXPECT_TRUE(Label->Dropped());
    EXPECT_TRUE(Label->EditMode());
    EXPECT_EQ(Label->Value(), "1");
    EXPECT_TRUE(DropUps.empty());

    // "2,3" is a comma list of integers, so Enter takes it with one accepted drop-up.
    Editor->setText("2,3");
    QTest::keyClick(Editor, Qt::Key_Return);
    EXPECT_EQ(Label->Value(), "2,3");
    EXPECT_EQ(DropUps, std::vector<bool>{true});

    // The float editor reads the user's separator; the value is locale-free.
    const TLocaleGuard German(QLocale(QLocale::German, QLocale::Germany));
    Label->SetValueType(vtFloat);
    Editor = Open(Label);
    // Under German a dot is no decimal separator, so this is a second error and the editor stays
    // open.
    Editor->setText("2.5");
    QTest::keyClick(Editor, Qt::Key_Return);
    EXPECT_EQ(UI.Errors.size(), 2);
    // A quoted item may use the locale's comma; the stored value comes out with a dot.
    Editor->setText("\"2,5\"");
    QTest::keyClick(Editor, Qt::Key_Return);
    EXPECT_EQ(Label->Value(), "2.5");
}

// Auto case applies to value and caption on Enter; with both options set, upper case wins.
TEST_F(Words, CaseOptionsOnAccept) {
    const struct {
        bool Upper, Lower;
        QString Value;
    } Cases[] = {{true, false, "ABC"}, {false, true, "abc"}, {true, true, "ABC"}};
    for (const auto &C : Cases) {
        auto *Label = Make<TDropDownEdit>();
        Label->SetAutoUpperCase(C.Upper);
        Label->SetAutoLowerCase(C.Lower);
        QLineEdit *Editor = Open(Label);
        Editor->setText("aBc");
        QTest::keyClick(Editor, Qt::Key_Return);
        EXPECT_EQ(Label->Value(), C.Value);
        EXPECT_EQ(Label->Caption(), C.Value);
        delete Label;
    }
}

// The handler's Value is ignored and only Accept counts; and-ing keeps an incoming rejection. With
// Veto, Enter becomes a rejected drop-up and "old" stays; without it "typed" is taken. Either way
// the word closes.
TEST_F(Words, BeforeDropUpVetoesButCannotChangeTheValue) {
    const struct {
        bool Veto;
        QString Value;
        std::vector<bool> DropUps;
    } Cases[] = {{true, "old", {false}}, {false, "typed", {true}}};
    for (const auto &C : Cases) {
        DropUps.clear();
        auto *Label = Make<TDropDownEdit>("old");
        Label->SetBeforeDropUp([&](TObject *, QString &Value, bool &Accept) {
            Value = "handler";
            Accept = Accept && !C.Veto;
        });
        QLineEdit *Editor = Open(Label);
        Editor->setText("typed");
        QTest::keyClick(Editor, Qt::Key_Return);
        EXPECT_EQ(Label->Value(), C.Value);
        EXPECT_EQ(DropUps, C.DropUps);
        EXPECT_FALSE(Label->Dropped());
        delete Label;
    }
}

// CloseEdit on a word not in edit mode does nothing; a second SetEditMode(true) still leaves one
// edit, so CloseEdit(false) gives a single rejected drop-up.
TEST_F(Words, EditModeAndCloseEdit) {
    auto *Label = Make<TDropDownEdit>("v");
    Label->CloseEdit(true);
    EXPECT_TRUE(DropUps.empty());
    Label->SetEditMode(true);
    EXPECT_TRUE(Label->EditMode());
    Label->SetEditMode(true);
    Label->CloseEdit(false);
    EXPECT_EQ(DropUps, std::vector<bool>{false});
    EXPECT_FALSE(Label->EditMode());
    // DropUp on a word that is not dropped still runs its whole sequence.
    Label->DropUp(true);
    EXPECT_EQ(DropUps, (std::vector<bool>{false, true}));
}

// After Escape, the incomplete mask text and the changed date are dropped: a later DropUp(true)
// neither throws over them nor stores them, so the values stay "" and "45000".
TEST_F(Words, DropUpOnAnIdleWordLeavesTheClosedEditorAlone) {
    auto *Mask = Make<TDropDownMaskEdit>();
    Mask->SetEditMask("00;1;_");
    QLineEdit *Editor = Open(Mask);
    TypeChar(Editor, "1"); // incomplete
    QTest::keyClick(Editor, Qt::Key_Escape);
    EXPECT_NO_THROW(Mask->DropUp(true));
    EXPECT_EQ(Mask->Value(), "");

    auto *Date = Make<TDropDownDateTimeEdit>("45000");
    Date->SetKind(ekDate);
    ClickOn(Date);
    auto *Picker = qobject_cast<QDateTimeEdit *>(Date->EditControl());
    ASSERT_NE(Picker, nullptr);
    Picker->setDate(QDate(2001, 1, 1));
    QTest::keyClick(Picker, Qt::Key_Escape);
    Date->DropUp(true);
    EXPECT_EQ(Date->Value(), "45000");
}

// The handler sees the editor's text, and what it writes back replaces that text in the editor.
TEST_F(Words, DoubleClickInTheEditor) {
    auto *Label = Make<TDropDownEdit>("v");
    QString Seen;
    Label->SetOnEditDblClick([&](TObject *, QString &Value) {
        Seen = Value;
        Value = "from handler";
    });
    QLineEdit *Editor = Open(Label);
    QTest::mouseDClick(Editor, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(Seen, "v");
    EXPECT_EQ(Editor->text(), "from handler");
}

// Exceptions from handlers run by the word's own events go to UI.Errors: the message of Exception
// or std::runtime_error, else "Unknown exception". A failed BeforeDropDown leaves the word out of
// edit mode; a failed AfterDropUp still leaves it closed.
TEST_F(Words, HandlerExceptionsReachTheExceptionHandler) {
    auto *Label = Make<TDropDownEdit>("v");
    Label->SetBeforeDropDown([](TObject *) { throw Exception("before"); });
    ClickOn(Label);
    EXPECT_EQ(UI.Errors, QStringList{"before"});
    EXPECT_FALSE(Label->EditMode());

    // An empty function removes the throwing handler.
    Label->SetBeforeDropDown({});
    Label->SetAfterDropUp([](TObject *, bool) { throw std::runtime_error("after"); });
    QLineEdit *Editor = Open(Label);
    QTest::keyClick(Editor, Qt::Key_Return);
    EXPECT_EQ(UI.Errors, (QStringList{"before", "after"}));
    EXPECT_FALSE(Label->Dropped());

    Label->SetAfterDropUp([](TObject *, bool) { throw 42; });
    Editor = Open(Label);
    // Moving the focus away ends the edit and runs the throwing drop-up handler.
    Sibling->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(UI.Errors.last(), "Unknown exception");
    EXPECT_FALSE(Label->Dropped());

    // Called directly, an exception goes to the caller.
    EXPECT_THROW(Label->DropUp(true), int);
}

// QPointer clears itself when the word is destroyed, which is how both halves see it freed.
TEST_F(Words, HandlersMayFreeTheWord) {
    QPointer<TDropDownEdit> Label = Make<TDropDownEdit>("v");
    Label->SetAfterDropUp([&](TObject *, bool) { Label->deleteLater(); });
    QLineEdit *Editor = Open(Label);
    QTest::keyClick(Editor, Qt::Key_Return);
    // deleteLater only queues the deletion; delivering deferred deletes here destroys the word.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Label, nullptr);

    // Outside any of its events a handler may even free it at once.
    QPointer<TDropDownLabel> Custom = Make<TDropDownLabel>("v");
    Custom->SetOnCustomDropDown([&](TObject *, QString &, bool &) { delete Custom.data(); });
    Custom->DropDown();
    EXPECT_EQ(Custom, nullptr);
}

// Mask "00/00/0000;0;_" becomes Qt's "99/99/9999;_". An incomplete entry is reported on Enter and
// again on leaving, without closing the word or taking the focus back.
TEST_F(Words, MaskEditor) {
    auto *Label = Make<TDropDownMaskEdit>();
    Label->SetEditMask("00/00/0000;0;_");
    QLineEdit *Editor = Open(Label);
    EXPECT_EQ(Editor->inputMask(), "99/99/9999;_");
    Type(Editor, "123");
    QTest::keyClick(Editor, Qt::Key_Return); // incomplete
    EXPECT_EQ(UI.Errors.size(), 1);
    EXPECT_TRUE(Label->Dropped());
    EXPECT_TRUE(Label->EditMode());

    // Reported once on leaving; the word stays dropped and the focus where it went.
    Sibling->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(UI.Errors.size(), 2);
    EXPECT_TRUE(Label->EditMode());
    EXPECT_TRUE(Sibling->hasFocus());
    EXPECT_TRUE(DropUps.empty());

    Editor->setFocus(Qt::MouseFocusReason);
    // The display reads "12/3_/____", so position 4 is the slot after "3": "42024" fills "4",
    // skips the slash and gives "2024".
    Editor->setCursorPosition(4);
    Type(Editor, "42024");
    QTest::keyClick(Editor, Qt::Key_Return);
    EXPECT_EQ(UI.Errors.size(), 2);
    // The save-literals field is 0, so the value drops the slashes while the caption shows them.
    EXPECT_EQ(Label->Value(), "12342024");
    EXPECT_EQ(Label->Caption(), "12/34/2024");
    EXPECT_EQ(DropUps, std::vector<bool>{true});

    // The editor opens on the formatted caption; the formatted value when asked for.
    Open(Label);
    EXPECT_EQ(Editor->displayText(), "12/34/2024");
    QTest::keyClick(Editor, Qt::Key_Escape);
    Label->SetUseFormattedValue(true);
    Open(Label);
    QTest::keyClick(Editor, Qt::Key_Return);
    EXPECT_EQ(Label->Value(), "12/34/2024");
}

// For each mask, an empty Qt editor shows exactly the translated template: entry slots, coded 0 or
// 1, appear as Blank, and every other position as the template's own character.
TEST_F(Words, MaskTranslationAgreesWithQt) {
    QLineEdit Editor;
    for (const QString Mask : {"99/99/9999;1;_", "!(999) 000-0000;0;_", "LLL-aaa", ">LL<ll<>CC",
                               "#9:00", "HB-[x]{y}\\0", "0_0", "99\\;99"}) {
        const TEditMask M = TranslateEditMask(Mask, u'/', u':');
        Editor.setInputMask(M.InputMask);
        Editor.setText(QString());
        const QString Display = Editor.displayText();
        ASSERT_EQ(Display.size(), M.Template.size()) << Mask.toStdString();
        for (qsizetype i = 0; i < Display.size(); ++i) {
            const bool Entry = M.Template[i].unicode() <= 1;
            EXPECT_EQ(Display[i], Entry ? M.Blank : M.Template[i])
                << Mask.toStdString() << " at " << i;
        }
    }
}

TEST_F(Words, DateAndTimeEditors) {
    const struct {
        QLocale Locale;
        TDateTimeEditKind Kind;
        QString Value;  // before
        QString Typed;  // what the editor is set to, as a serial number
        QString Result; // the value after Enter
        QString Caption;
    } Cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), ekTime, "0.75", "0.25", "0.25",
         "6:00:00 AM"},
        {QLocale(QLocale::German, QLocale::Germany), ekTime, "0,75", "0,25", "0.25", "06:00:00"},
        {QLocale(QLocale::English, QLocale::UnitedStates), ekDate, "45000", "45001", "45001",
         "3/16/23"},
        {QLocale(QLocale::German, QLocale::Germany), ekDate, "45000.5", "45001", "45001",
         "16.03.23"},
    };
    for (const auto &C : Cases) {
        const TLocaleGuard Pinned(C.Locale);
        auto *Label = Make<TDropDownDateTimeEdit>(C.Value);
        Label->SetKind(C.Kind);
        ClickOn(Label);
        auto *Picker = qobject_cast<QDateTimeEdit *>(Label->EditControl());
        ASSERT_NE(Picker, nullptr);
        // Converted as the word converts, to check what the picker opens on; a date value with a
        // fraction is compared by its date alone.
        const QDateTime Shown = DateTimeToQt(ZvStrToDateTime(C.Value));
        if (C.Kind == ekDate)
            EXPECT_EQ(Picker->date(), Shown.date());
        else
            EXPECT_EQ(Picker->time(), Shown.time());
        const QFontMetrics Metrics(Label->font());
        // Ten digit-zero widths plus 20, centred on the word: a picker 24 high on a word 15 high
        // sits 4 above it, as 9 / 2 truncates to 4.
        EXPECT_EQ(Picker->width(), 10 * Metrics.horizontalAdvance(u'0') + 20);
        EXPECT_EQ(Picker->y(), Label->y() - (Picker->height() - Label->height()) / 2);
        const QDateTime Typed = DateTimeToQt(ZvStrToDateTime(C.Typed));
        if (C.Kind == ekDate)
            Picker->setDate(Typed.date());
        else
            Picker->setTime(Typed.time());
        QTest::keyClick(Picker, Qt::Key_Return);
        EXPECT_EQ(Label->Value(), C.Result);
        EXPECT_EQ(Label->Caption(), C.Caption);
        delete Label;
    }
}

// An empty value opens the picker on today, or on the current time within 2 seconds; a value that
// is no date is reported on the click, and the word stays shown and out of edit mode.
TEST_F(Words, DateEditorOpensOnTodayOrRefusesText) {
    auto *Label = Make<TDropDownDateTimeEdit>();
    Label->SetKind(ekDate);
    ClickOn(Label);
    auto *Picker = qobject_cast<QDateTimeEdit *>(Label->EditControl());
    ASSERT_NE(Picker, nullptr);
    EXPECT_EQ(Picker->date(), QDate::currentDate());
    QTest::keyClick(Picker, Qt::Key_Escape);
    EXPECT_EQ(Label->Value(), "");

    Label->SetKind(ekTime);
    ClickOn(Label);
    // The same picker is still used after the kind switches to time.
    EXPECT_LE(qAbs(Picker->time().secsTo(QTime::currentTime())), 2);
    QTest::keyClick(Picker, Qt::Key_Escape);

    Label->SetValue("not a date");
    ClickOn(Label);
    EXPECT_EQ(UI.Errors.size(), 1);
    EXPECT_TRUE(Label->isVisible());
    EXPECT_FALSE(Label->EditMode());
}

// Renders words and open editors for saved pictures: blue words side by side on one row, an edit
// word being typed into on a second, then a time picker.
TEST_F(Words, PictureOfWordsAndAnEditor) {
    Window->resize(360, 70);
    QPalette Blue = Window->palette();
    Blue.setColor(QPalette::WindowText, Qt::blue);
    int X = 8;
    auto Place = [&](TWordLabel *Word) {
        Word->setPalette(Blue);
        Word->move(X, 10);
        Word->show();
        // Words follow each other 6 pixels apart: the first at 8, the next at 8 + its width + 6.
        X += Word->width() + 6;
    };
    auto *Field = Make<TDropDownLabel>("Customer name");
    Place(Field);
    auto *Op = Make<TDropDownLabel>("starts with");
    Op->SetFocused(true);
    Place(Op);
    auto *Empty = Make<TDropDownLabel>();
    Place(Empty);
    auto *Amp = Make<TDropDownLabel>("R&D");
    Place(Amp);
    auto *Value = Make<TDropDownEdit>("Smith");
    Value->move(8, 38);
    Value->show();
    QLineEdit *Editor = Open(Value);
    Type(Editor, "son");
    SavePicture(Window.get(), "ddlabel-words");
    QTest::keyClick(Editor, Qt::Key_Return);

    auto *Time = Make<TDropDownDateTimeEdit>("0.75");
    Time->move(150, 38);
    ClickOn(Time);
    SavePicture(Window.get(), "ddlabel-time-editor");
}
