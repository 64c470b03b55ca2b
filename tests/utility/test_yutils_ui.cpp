/*
 * Checks the YUtils helpers that reach the user interface or stored settings: yes/no prompts
 * through the UI services and through a real message box, the single floating info window, and the
 * registry-style store with its read helpers, saved control positions and saved component
 * properties. Prompts are answered either by TAnswering, installed with TServicesGuard, or by
 * OnNextMessageBox, which polls for the modal box a prompt opens and presses a key on it. Registry
 * tests derive from YUtilsRegistryTest, which deletes Key before and after each test so values
 * under it do not carry over. TSettingsSample gives the property tests one streamed property of
 * each kind.
 */
#include "platform/component.h"
#include "platform/componentstream.h"
#include "platform/uiservices.h"
#include "testutil.h"
#include "utility/YUtils.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace zv;

namespace {

// Answers the prompt and records how it was asked.
class TAnswering : public TUIServices {
public:
    bool Answer = true;
    // Starts as a marker so the test can tell an empty caption that was passed in from no call at
    // all.
    QString Caption = QStringLiteral("unset");
    QString Text;
    bool DefaultNo = false;

    // Records every argument of the latest prompt and returns the preset answer without showing
    // anything.
    bool AskYesNo(const QString &ACaption, const QString &AText, bool ADefaultNo) override {
        Caption = ACaption;
        Text = AText;
        DefaultNo = ADefaultNo;
        return Answer;
    }
};

using TPrompt = int (*)(const QString &);

// Acts on the next message box once it is shown, and closes it after a while in case the
// action did not, so a failing test ends.
void OnNextMessageBox(std::function<void(QMessageBox *)> Act) {
    // Heap-allocated because it must outlive this call; it is deleted once a box is found.
    auto *Poll = new QTimer;
    QObject::connect(Poll, &QTimer::timeout, [Poll, Act] {
        // Any other modal widget, or none, means the box is not up yet, so the next tick 10 ms
        // later tries again.
        auto *Box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!Box)
            return;
        Poll->deleteLater();
        // QPointer becomes null when the box is destroyed, so the fallback touches nothing once
        // the box is gone.
        QPointer<QMessageBox> Watched(Box);
        // After 5 seconds a box that is still open gets cancelled, so a wrong action cannot hang
        // the test.
        QTimer::singleShot(5000, [Watched] {
            if (Watched)
                Watched->done(QMessageBox::Cancel);
        });
        // The action runs last, after the fallback is armed.
        Act(Box);
    });
    Poll->start(10);
}

// Returns the top-level widget named InfoWindow, or nullptr; more than one such window fails the
// test, which shows that repeated calls reuse one window.
QWidget *InfoWindowShown() {
    QWidget *Found = nullptr;
    int Count = 0;
    for (QWidget *W : QApplication::topLevelWidgets())
        if (W->objectName() == QLatin1String("InfoWindow")) {
            Found = W;
            ++Count;
        }
    EXPECT_LE(Count, 1);
    return Found;
}

// Backslashes separate key levels, as in the other paths below.
const QString Key = QStringLiteral("Software\\ZvYUtilsTest");

class YUtilsRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { DelRegKey(Key); }
    void TearDown() override { DelRegKey(Key); }
};

// Opens Key, creating it when missing, and writes one string value.
void WriteValue(const QString &Name, const QString &Value) {
    TYRegistry Reg;
    Reg.OpenKey(Key, true);
    Reg.WriteString(Name, Value);
}

QString ReadValue(const QString &Name) {
    TYRegistry Reg;
    // Answers a marker text when Key is missing, so that case is not mistaken for an empty value.
    return Reg.OpenKey(Key, false) ? Reg.ReadString(Name) : QStringLiteral("<no key>");
}

enum TSample : std::uint8_t { skFirst, skSecond, skThird };

// A component with one stream property of each kind.
class TSettingsSample : public TComponent {
public:
    qint64 Count = 0;
    TSample Kind = skFirst;
    bool Visible = false;
    QString Caption;
    double Ratio = 0;
    QStringList Lines;

    QString ClassName() const override { return QStringLiteral("TSettingsSample"); }
    void DefineProperties(TFiler &Filer) override {
        static const QStringList KindNames{QStringLiteral("skFirst"), QStringLiteral("skSecond"),
                                           QStringLiteral("skThird")};
        Filer.DefineInteger(
            QStringLiteral("Count"), [this] { return Count; }, [this](qint64 V) { Count = V; });
        Filer.DefineProperty(
            QStringLiteral("Kind"),
            [this](TReader &R) {
                // An unknown name makes indexOf return -1; R.Error is called before Kind is
                // assigned, and the tests expect EReadError with Kind unchanged.
                const auto Index = KindNames.indexOf(R.ReadIdent());
                if (Index < 0)
                    R.Error(QStringLiteral("Invalid property value"));
                Kind = static_cast<TSample>(Index);
            },
            [this](TWriter &W) { W.WriteIdent(KindNames[Kind]); }, true);
        Filer.DefineBoolean(
            QStringLiteral("Visible"), [this] { return Visible; }, [this](bool V) { Visible = V; },
            false);
        Filer.DefineString(
            QStringLiteral("Caption"), [this] { return Caption; },
            [this](const QString &V) { Caption = V; });
        Filer.DefineProperty(
            QStringLiteral("Ratio"), [this](TReader &R) { Ratio = R.ReadFloat(); },
            [this](TWriter &W) { W.WriteFloat(Ratio); }, true);
        Filer.DefineStrings(
            QStringLiteral("Lines"), [this] { return Lines; },
            [this](const QStringList &V) { Lines = V; });
    }
};

} // namespace

TEST(YUtilsPrompt, AskAndAskNoGoThroughTheUIServices) {
    const struct {
        const char *Name;
        TPrompt Prompt;
        bool Answer;
        int Expected;
        bool DefaultNo;
    } Cases[] = {
        {"AskYes", Ask, true, idYes, false},
        {"AskNo", Ask, false, idNo, false},
        {"AskNoYes", AskNo, true, idYes, true},
        {"AskNoNo", AskNo, false, idNo, true},
    };
    for (const auto &Case : Cases) {
        TAnswering Services;
        Services.Answer = Case.Answer;
        TServicesGuard Guard(&Services);
        EXPECT_EQ(Case.Prompt(QStringLiteral("Delete it?")), Case.Expected) << Case.Name;
        EXPECT_EQ(Services.DefaultNo, Case.DefaultNo) << Case.Name;
        // Both prompts pass an empty caption and hand over the given text unchanged.
        EXPECT_EQ(Services.Caption, QString()) << Case.Name;
        EXPECT_EQ(Services.Text, QStringLiteral("Delete it?")) << Case.Name;
    }
    // The two answers keep the fixed values 6 and 7.
    EXPECT_EQ(idYes, 6);
    EXPECT_EQ(idNo, 7);
}

TEST(YUtilsPrompt, ARealMessageBoxAnswersWithItsButtons) {
    const struct {
        const char *Name;
        TPrompt Prompt;
        Qt::Key Key;
        int Expected;
    } Cases[] = {
        {"EnterTakesYes", Ask, Qt::Key_Return, idYes},
        {"EnterTakesNoForAskNo", AskNo, Qt::Key_Return, idNo},
        {"EscapeIsNo", Ask, Qt::Key_Escape, idNo},
    };
    for (const auto &Case : Cases) {
        // The start values differ from the expected ones, so an action that never ran fails the
        // checks.
        Qt::TextFormat Format = Qt::AutoText;
        QString Shown;
        QMessageBox::Icon Icon = QMessageBox::NoIcon;
        OnNextMessageBox([&](QMessageBox *Box) {
            Format = Box->textFormat();
            Shown = Box->text();
            Icon = Box->icon();
            // Return presses the default button, Yes for Ask and No for AskNo, while Escape
            // answers No.
            QTest::keyClick(Box, Case.Key);
        });
        EXPECT_EQ(Case.Prompt(QStringLiteral("<b>Go</b> on?")), Case.Expected) << Case.Name;
        // The markup must show as literal text, with a question icon.
        EXPECT_EQ(Format, Qt::PlainText) << Case.Name;
        EXPECT_EQ(Shown, QStringLiteral("<b>Go</b> on?")) << Case.Name;
        EXPECT_EQ(Icon, QMessageBox::Question) << Case.Name;
    }
}

TEST(YUtilsInfo, OneWindowAsWideAsItsTextPlusTen) {
    ShowInfo(QStringLiteral("Loading"));
    // A second call reuses the window and replaces its text.
    ShowInfo(QStringLiteral("Saving <b>data</b>"));
    QWidget *Window = InfoWindowShown();
    ASSERT_NE(Window, nullptr);
    EXPECT_TRUE(InfoIsShowing());
    EXPECT_TRUE(Window->isVisible());
    const Qt::WindowFlags Flags = Window->windowFlags();
    EXPECT_TRUE(Flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(Flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(Window->windowType(), Qt::Tool);
    auto *Label = Window->findChild<QLabel *>();
    ASSERT_NE(Label, nullptr);
    EXPECT_EQ(Label->textFormat(), Qt::PlainText);
    EXPECT_EQ(Label->text(), QStringLiteral("Saving <b>data</b>"));
    const QFontMetrics Metrics = Window->fontMetrics();
    // The width is the text's pixel advance in the window's own font plus 10, and the height stays
    // 50.
    EXPECT_EQ(Window->width(),
              Metrics.horizontalAdvance(QStringLiteral("Saving <b>data</b>")) + 10);
    EXPECT_EQ(Window->height(), 50);

    // UpdateInfo resizes the window for the longer text but must keep it where it was.
    const QPoint Where = Window->pos();
    UpdateInfo(QStringLiteral("Saving a much longer piece of text"));
    EXPECT_EQ(InfoWindowShown(), Window);
    EXPECT_EQ(Window->width(),
              Metrics.horizontalAdvance(QStringLiteral("Saving a much longer piece of text")) + 10);
    EXPECT_EQ(Window->pos(), Where);

    HideInfo();
    EXPECT_FALSE(InfoIsShowing());
    EXPECT_EQ(InfoWindowShown(), nullptr);
    // Hiding twice is harmless, and UpdateInfo with no window showing opens a new one.
    HideInfo();
    UpdateInfo(QStringLiteral("Back"));
    EXPECT_TRUE(InfoIsShowing());
    ASSERT_NE(InfoWindowShown(), nullptr);
    EXPECT_EQ(InfoWindowShown()->findChild<QLabel *>()->text(), QStringLiteral("Back"));
    // Hidden again so no later test finds a stray window.
    HideInfo();
}

TEST_F(YUtilsRegistryTest, DelRegKeyRemovesTheSubtreeOnly) {
    WriteValue(QStringLiteral("Top"), QStringLiteral("1"));
    {
        TYRegistry Reg;
        // OpenKey creates the nested levels; the next path starts with a backslash, so it names a
        // key from the root, beside Key.
        Reg.OpenKey(Key + QStringLiteral("\\Sub\\Deeper"), true);
        Reg.WriteString(QStringLiteral("X"), QStringLiteral("2"));
        Reg.OpenKey(QStringLiteral("\\Software\\ZvYUtilsTestSibling"), true);
        Reg.WriteString(QStringLiteral("Y"), QStringLiteral("3"));
    }
    // A trailing backslash still deletes Sub and Deeper under it, while a missing key, an empty
    // path and the root alone change nothing checked below.
    DelRegKey(Key + QStringLiteral("\\Sub\\"));
    DelRegKey(Key + QStringLiteral("\\Missing"));
    DelRegKey(QString());
    DelRegKey(QStringLiteral("\\"));
    TYRegistry Reg;
    EXPECT_FALSE(Reg.KeyExists(Key + QStringLiteral("\\Sub")));
    EXPECT_EQ(ReadValue(QStringLiteral("Top")), QStringLiteral("1"));
    // The sibling's name starts with Key's last part yet survives, so deletion follows key levels,
    // not text prefixes.
    EXPECT_TRUE(Reg.KeyExists(QStringLiteral("Software\\ZvYUtilsTestSibling")));
    // The fixture clears only Key, so the sibling is removed here.
    DelRegKey(QStringLiteral("Software\\ZvYUtilsTestSibling"));
    EXPECT_FALSE(Reg.KeyExists(QStringLiteral("Software\\ZvYUtilsTestSibling")));
}

TEST_F(YUtilsRegistryTest, ReadHelpersGiveTheDefaultForMissingOrMistypedValues) {
    WriteValue(QStringLiteral("Text"), QStringLiteral("abc"));
    WriteValue(QStringLiteral("Number"), QStringLiteral("12"));
    WriteValue(QStringLiteral("Zero"), QStringLiteral("0"));
    TYRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(Key, false));
    // abc is not a number, so the int reader gives the default -1; 0 reads as false and 12 as
    // true; a missing value gives each default.
    const struct {
        const char *Name;
        QString Str;
        int Int;
        bool Bool;
    } Cases[] = {
        {"Text", QStringLiteral("abc"), -1, true},
        {"Number", QStringLiteral("12"), 12, true},
        {"Zero", QStringLiteral("0"), 0, false},
        {"Missing", QStringLiteral("dflt"), -1, true},
    };
    for (const auto &Case : Cases) {
        const QString Name = QString::fromUtf8(Case.Name);
        EXPECT_EQ(ReadRegStr(Reg, Name, QStringLiteral("dflt")), Case.Str) << Case.Name;
        EXPECT_EQ(ReadRegInt(Reg, Name, -1), Case.Int) << Case.Name;
        EXPECT_EQ(ReadRegBool(Reg, Name, true), Case.Bool) << Case.Name;
    }
    // A name with a slash cannot be read and gives the default.
    EXPECT_EQ(ReadRegStr(Reg, QStringLiteral("bad/name"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST_F(YUtilsRegistryTest, ControlPositionsRoundTripAndMalformedValuesChangeNothing) {
    QWidget Control;
    Control.move(10, 20);
    Control.resize(300, 200);
    Control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Control));
    // Stored as left, top, width and height, joined by commas.
    SaveControlPosReg(&Control, Key, QStringLiteral("Form"));
    EXPECT_EQ(ReadValue(QStringLiteral("Form")), QStringLiteral("10,20,300,200"));

    const struct {
        const char *Name;
        const char *Stored; // nullptr: no value
        QRect Expected;
        bool Raises;
    } Cases[] = {
        {"Stored", "10,20,300,200", QRect(10, 20, 300, 200), false},
        {"Other", "15,25,320,210", QRect(15, 25, 320, 210), false},
        {"Missing", nullptr, QRect(40, 50, 160, 120), false},
        {"TwoItems", "10,20", QRect(40, 50, 160, 120), true},
        {"NotANumber", "10,x,300,200", QRect(40, 50, 160, 120), true},
        {"FiveItems", "1,2,3,4,5", QRect(40, 50, 160, 120), true},
    };
    for (const auto &Case : Cases) {
        // Each case starts from an empty key and a known geometry, so a failed load shows up as
        // unchanged geometry.
        DelRegKey(Key);
        if (Case.Stored)
            WriteValue(QStringLiteral("Form"), QString::fromUtf8(Case.Stored));
        Control.move(40, 50);
        Control.resize(160, 120);
        // Two items, five items or a non-number throw EConvertError, and the expected rectangle
        // shows the control was not moved.
        if (Case.Raises)
            EXPECT_THROW(LoadControlPosReg(&Control, Key, QStringLiteral("Form")), EConvertError)
                << Case.Name;
        else
            LoadControlPosReg(&Control, Key, QStringLiteral("Form"));
        EXPECT_EQ(QRect(Control.pos(), Control.size()), Case.Expected) << Case.Name;
    }
}

TEST_F(YUtilsRegistryTest, AnUnquotedPositionInTheFileIsReadAsText) {
    // The INI file this test writes into directly; the loads below are expected to read those
    // lines back.
    const QString File = QSettings(QSettings::IniFormat, QSettings::UserScope,
                                   QStringLiteral("Zelvo"), QStringLiteral("registry"))
                             .fileName();
    {
        QFile Out(File);
        ASSERT_TRUE(Out.open(QIODevice::Append));
        // Written unquoted, the commas make QSettings read each value as a list rather than one
        // string; Bad has only two items.
        Out.write("\n[Software]\nZvYUtilsTest\\Form=11,22,333,144\nZvYUtilsTest\\Bad=10,20\n");
    }
    QWidget Control;
    Control.setGeometry(1, 2, 3, 4);
    LoadControlPosReg(&Control, Key, QStringLiteral("Form"));
    EXPECT_EQ(QRect(Control.pos(), Control.size()), QRect(11, 22, 333, 144));
    // The two-item value throws and keeps the geometry from the earlier load.
    EXPECT_THROW(LoadControlPosReg(&Control, Key, QStringLiteral("Bad")), EConvertError);
    EXPECT_EQ(QRect(Control.pos(), Control.size()), QRect(11, 22, 333, 144));
}

TEST_F(YUtilsRegistryTest, PropertyValuesOfTheStreamKeptKinds) {
    TSettingsSample Sample;
    Sample.SetName(QStringLiteral("Sample1"));
    Sample.Count = 42;
    Sample.Kind = skThird;
    Sample.Visible = true;
    Sample.Caption = QStringLiteral("a, \"b\" ä");
    Sample.Ratio = 1.5;
    Sample.Lines = QStringList{QStringLiteral("x")};
    // The value name is the property name as passed, then a dot and the component name, so kind
    // becomes kind.Sample1; Ratio, Lines and Unknown are expected to write nothing.
    for (const char *Prop : {"Count", "kind", "Visible", "Caption", "Ratio", "Lines", "Unknown"})
        SavePropertyValueReg(Sample, QString::fromUtf8(Prop), Key);

    TYRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(Key, false));
    QStringList Names = Reg.GetValueNames();
    Names.sort();
    EXPECT_EQ(Names,
              (QStringList{QStringLiteral("Caption.Sample1"), QStringLiteral("Count.Sample1"),
                           QStringLiteral("Visible.Sample1"), QStringLiteral("kind.Sample1")}));
    EXPECT_EQ(ReadValue(QStringLiteral("Count.Sample1")), QStringLiteral("42"));
    EXPECT_EQ(ReadValue(QStringLiteral("kind.Sample1")), QStringLiteral("skThird"));
    // A boolean is stored as the text True.
    EXPECT_EQ(ReadValue(QStringLiteral("Visible.Sample1")), QStringLiteral("True"));

    TSettingsSample Loaded;
    Loaded.SetName(QStringLiteral("Sample1"));
    // Set apart from Sample's value to show that the load leaves Ratio alone.
    Loaded.Ratio = 2.5;
    for (const char *Prop : {"Count", "kind", "Visible", "Caption", "Ratio", "Lines", "Unknown"})
        LoadPropertyValueReg(Loaded, QString::fromUtf8(Prop), Key);
    EXPECT_EQ(Loaded.Count, 42);
    EXPECT_EQ(Loaded.Kind, skThird);
    EXPECT_TRUE(Loaded.Visible);
    EXPECT_EQ(Loaded.Caption, Sample.Caption);
    EXPECT_EQ(Loaded.Ratio, 2.5);
    EXPECT_EQ(Loaded.Lines, QStringList());
}

TEST_F(YUtilsRegistryTest, PropertyValuesThatDoNotReadRaiseOrChangeNothing) {
    TSettingsSample Sample;
    Sample.SetName(QStringLiteral("S"));
    Sample.Caption = QStringLiteral("kept");
    SavePropertyValueReg(Sample, QStringLiteral("Caption"), Key); // kept
    Sample.Caption.clear();
    SavePropertyValueReg(Sample, QStringLiteral("Caption"), Key); // empty: writes nothing
    EXPECT_EQ(ReadValue(QStringLiteral("Caption.S")), QStringLiteral("kept"));

    // 12a is not a whole number, so the load throws EConvertError; the unknown kind name reaches
    // R.Error and throws EReadError.
    WriteValue(QStringLiteral("Count.S"), QStringLiteral("12a"));
    EXPECT_THROW(LoadPropertyValueReg(Sample, QStringLiteral("Count"), Key), EConvertError);
    WriteValue(QStringLiteral("Kind.S"), QStringLiteral("skFourth"));
    EXPECT_THROW(LoadPropertyValueReg(Sample, QStringLiteral("Kind"), Key), EReadError);
    // Neither failed load changed its field.
    EXPECT_EQ(Sample.Count, 0);
    EXPECT_EQ(Sample.Kind, skFirst);
    LoadPropertyValueReg(Sample, QStringLiteral("Visible"), Key); // missing
    EXPECT_FALSE(Sample.Visible);
}
