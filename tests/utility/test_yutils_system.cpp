/*
 * Checks the YUtils helpers that need no window: rounding to steps and to currency cents, packing
 * font styles into bits, random picks that skip one item, a scrambler that keeps printable
 * characters printable, launching programs without a shell, handing documents and addresses to the
 * desktop, and reading the file name and version record of the library that holds the code. Most
 * tests run a table of cases in a loop and tag each failure with the case's name or value. The
 * desktop test installs TOpening through TServicesGuard, so URLs are recorded rather than opened.
 */
#include "platform/ptrlist.h"
#include "platform/uiservices.h"
#include "testutil.h"
#include "utility/YUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace zv;

namespace {

// Records the URLs the desktop would open.
class TOpening : public TUIServices {
public:
    // URLs passed to OpenUrl, in call order; the desktop test compares the whole list, so one
    // extra or one missing open fails it.
    QList<QUrl> Opened;
    // Always answers true, so the recorded list, not the return value, shows which calls reached
    // the desktop.
    bool OpenUrl(const QUrl &Url) override {
        Opened << Url;
        return true;
    }
};

} // namespace

TEST(YUtilsNumbers, RoundingToStepsAndCurrency) {
    using TRound = int (*)(double, int);
    // Worked expectations: 17/5 is 3.4, giving 15; ties go to the even step, so 25 goes to 20 and
    // 35 to 40; RoundToL drops the fraction toward zero, so 19 gives 15 and -19 gives -15;
    // RoundToM moves even the exact multiple 15 up to 20.
    const struct {
        const char *Name;
        TRound Round;
        double Value;
        int Step;
        int Expected;
    } Cases[] = {
        {"RoundTo", RoundTo, 17, 5, 15},
        {"RoundToHalfToEvenDown", RoundTo, 25, 10, 20},
        {"RoundToHalfToEvenUp", RoundTo, 35, 10, 40},
        {"RoundToNegative", RoundTo, -17, 5, -15},
        {"RoundToL", RoundToL, 19, 5, 15},
        {"RoundToLNegative", RoundToL, -19, 5, -15},
        {"RoundToM", RoundToM, 15, 5, 20},
        {"RoundToMAbove", RoundToM, 16, 5, 20},
        {"RoundToFraction", RoundTo, 7.6, 1, 8},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(Case.Round(Case.Value, Case.Step), Case.Expected) << Case.Name;
    // Each rounder must throw EYUtilsError for a zero step, for a value past the int range (3e9 is
    // above 2147483647) and for NaN.
    for (TRound Round : {RoundTo, RoundToL, RoundToM}) {
        EXPECT_THROW(Round(17, 0), EYUtilsError);
        EXPECT_THROW(Round(3e9, 1), EYUtilsError);
        EXPECT_THROW(Round(std::nan(""), 1), EYUtilsError);
    }

    // Half-cent ties go to the even cent: 1.005 to 1.00, 1.015 to 1.02, 2.345 to 2.34, mirrored
    // for negatives; 1.0051 lies past the tie and goes up to 1.01.
    const struct {
        double Value;
        double Expected;
    } Currencies[] = {
        {1.005, 1.00},   {1.015, 1.02},  {2.345, 2.34},  {-1.005, -1.00},
        {-1.015, -1.02}, {1.0051, 1.01}, {0.0049, 0.00}, {-0.0051, -0.01},
    };
    for (const auto &Case : Currencies)
        EXPECT_EQ(CRound(Currency::FromDouble(Case.Value)), Currency::FromDouble(Case.Expected))
            << Case.Value;
    EXPECT_EQ(MinInt(3, -4), -4);
    EXPECT_EQ(MaxInt(3, -4), 3);
}

TEST(YUtilsNumbers, FontStylesAreTheLowFourBits) {
    // Bit value 1 is bold and 4 is underline, so 5 gives those two.
    EXPECT_EQ(IntToFontStyle(5), (TFontStyles{fsBold, fsUnderline}));
    // 0x1A sets the bits 2, 8 and 16; only the low four bits count, so 16 is dropped and 2 and 8
    // give italic and strike-out.
    EXPECT_EQ(IntToFontStyle(0x1A), (TFontStyles{fsItalic, fsStrikeOut}));
    // -1 has every bit set, so all four styles come back.
    EXPECT_EQ(IntToFontStyle(-1), (TFontStyles{fsBold, fsItalic, fsUnderline, fsStrikeOut}));
    EXPECT_EQ(FontStyleToInt({fsItalic, fsStrikeOut}), 10);
    EXPECT_EQ(FontStyleToInt({}), 0);
}

TEST(YUtilsNumbers, RandomItemsNeverTheExcludedOne) {
    TObject A, B, C;
    TPointerList<TObject> List;
    EXPECT_EQ(GetRandomItem(List, &A), nullptr);
    List.Add(&A);
    // A list holding only the excluded item, once or twice, has nothing to pick from and yields
    // nullptr.
    EXPECT_EQ(GetRandomItem(List, &A), nullptr);
    List.Add(&A);
    EXPECT_EQ(GetRandomItem(List, &A), nullptr);
    List.Add(&B);
    List.Add(&C);
    std::set<TObject *> Seen;
    // With B and C eligible at even odds, 200 draws would all miss one of them only with chance
    // 0.5^200, so the set should hold exactly those two.
    for (int i = 0; i < 200; ++i)
        Seen.insert(GetRandomItem(List, &A));
    EXPECT_EQ(Seen, (std::set<TObject *>{&B, &C}));
    // A null exclusion excludes nothing, so some item comes back.
    EXPECT_NE(GetRandomItem(List, static_cast<TObject *>(nullptr)), nullptr);
}

TEST(YUtilsScramblers, PrintableCharactersMoveWithinTheirRange) {
    const struct {
        const char *Text;
        const char *Key;
        const char *Scrambled;
    } Cases[] = {
        {"A", "\x01", "B"},       {"~", "\x01", " "},     // 126 + 1 wraps to 32
        {"~", "!", "@"},                                  // 126 + 33 wraps to 64
        {"ab", "\x01\x02", "bd"}, {"abc", "\x01", "bcd"}, // the key repeats
        {"a\tb", "\x01", "b\tc"}, {"text", "", "text"},
    };
    for (const auto &Case : Cases) {
        const QString Text = QString::fromUtf8(Case.Text);
        const QString Key = QString::fromUtf8(Case.Key);
        EXPECT_EQ(Encrypt1(Text, Key), QString::fromUtf8(Case.Scrambled)) << Case.Text;
        // Decrypt1 with the same key must undo Encrypt1 for every case, the empty key included.
        EXPECT_EQ(Decrypt1(Encrypt1(Text, Key), Key), Text) << Case.Text;
    }
    const QString Text = QStringLiteral("Any printable text: ~!@#$%^&*() ä\u0100");
    const QString Key = QStringLiteral("k\u0101y");
    EXPECT_NE(Encrypt1(Text, Key), Text);
    EXPECT_EQ(Decrypt1(Encrypt1(Text, Key), Key), Text);
    // Characters outside 32..126 pass through unchanged, so the two non-ASCII characters still end
    // the scrambled text.
    EXPECT_TRUE(Encrypt1(Text, Key).endsWith(QStringLiteral("ä\u0100")));
}

TEST(YUtilsShell, ProgramsRunWithArgumentsAndNeverThroughAShell) {
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    const QDir Dir(Folder.path());

    // The quoted part stays one argument, so touch gets two of them: made and with blank.
    EXPECT_TRUE(RunProgramEx(QStringLiteral("touch"), QStringLiteral("made \"with blank\""),
                             Folder.path(), 1, true));
    EXPECT_TRUE(Dir.exists(QStringLiteral("made")));
    EXPECT_TRUE(Dir.exists(QStringLiteral("with blank")));

    // Separators, substitutions and pipes reach echo as plain text, whereas a shell would have run
    // the touch commands.
    EXPECT_TRUE(RunProgramEx(QStringLiteral("/bin/echo"), QStringLiteral("; touch x"),
                             Folder.path(), 1, true));
    EXPECT_TRUE(RunProgram(QStringLiteral("echo"), QStringLiteral("$(touch y) `touch z` | touch w"),
                           Folder.path(), true));
    // Any of these files would show that a shell had read the argument text.
    for (const char *Name : {"x", "touch", "y", "z", "w"})
        EXPECT_FALSE(Dir.exists(QString::fromUtf8(Name))) << Name;

    // An unknown program name and a missing path both return false rather than throwing.
    EXPECT_FALSE(
        RunProgramEx(QStringLiteral("zv-no-such-program"), QString(), Folder.path(), 1, true));
    EXPECT_FALSE(RunProgramEx(Folder.filePath(QStringLiteral("missing")), QString(), Folder.path(),
                              1, false));
    // An empty working folder is accepted.
    EXPECT_TRUE(RunProgramEx(QStringLiteral("/bin/true"), QString(), QString(), 1, false));
}

TEST(YUtilsShell, DocumentsAndAddressesGoToTheDesktop) {
    QTemporaryDir Folder;
    const QString Document = Folder.filePath(QStringLiteral("notes.txt"));
    QFile File(Document);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.close();
    TOpening Services;
    // The guard installs Services for this scope, so the desktop calls below land in Opened.
    TServicesGuard Guard(&Services);
    // An existing document goes to the desktop as a file URL; its argument text is not part of
    // that URL.
    EXPECT_TRUE(RunProgramEx(Document, QStringLiteral("ignored"), QString(), 1, true));
    EXPECT_TRUE(RunProgram(QStringLiteral("https://example.org/a"), QString(), QString(), false));
    // A missing file returns false and never appears in the recorded list.
    EXPECT_FALSE(RunProgram(QStringLiteral("no-such-file.txt"), QString(), QString(), false));
    EXPECT_EQ(Services.Opened, (QList<QUrl>{QUrl::fromLocalFile(Document),
                                            QUrl(QStringLiteral("https://example.org/a"))}));
}

TEST(YUtilsModule, FileNameAndVersionOfTheLibraryHoldingTheCode) {
    // Expected to be an absolute path naming the shared library, not the test program.
    const QString Own = DHGetFileName();
    EXPECT_TRUE(QFileInfo(Own).isAbsolute()) << Own.toStdString();
    EXPECT_EQ(QFileInfo(Own).fileName(), QStringLiteral("libyprocs24.so"));

    TYVersionInfoRec Info;
    // Preset so the test can see that fields absent from the version data are left as they were.
    Info.LegalTrademarks = QStringLiteral("kept");
    ASSERT_TRUE(GetVersionInfo(Own, Info));
    EXPECT_EQ(Info.ProductName, QStringLiteral("Zelvo"));
    EXPECT_EQ(Info.FileVersion, QStringLiteral("24.0"));
    EXPECT_EQ(Info.OriginalFilename, QStringLiteral("libyprocs24.so"));
    EXPECT_EQ(Info.LegalTrademarks, QStringLiteral("kept"));

    TYVersionInfoRec Module;
    // An address inside the library, here that of MinInt, finds the same module.
    EXPECT_TRUE(GetModuleVersionInfo(reinterpret_cast<const void *>(&MinInt), Module));
    EXPECT_EQ(Module.OriginalFilename, QStringLiteral("libyprocs24.so"));

    TYVersionInfoRec Other;
    Other.CompanyName = QStringLiteral("unchanged");
    // An address in the test program, the program file itself and a missing file all fail, and
    // each leaves the record untouched.
    static const int InTheProgram = 0;
    EXPECT_FALSE(GetModuleVersionInfo(&InTheProgram, Other));
    EXPECT_FALSE(GetVersionInfo(QCoreApplication::applicationFilePath(), Other));
    EXPECT_FALSE(GetVersionInfo(QStringLiteral("/no/such/file"), Other));
    EXPECT_EQ(Other.CompanyName, QStringLiteral("unchanged"));
}
