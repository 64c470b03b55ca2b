// Input rules of the drop-down editors: key filter, numeric text, edit-mask translation.
#include "querybuilder/DDLabel_input.h"
#include "testutil.h"

#include <gtest/gtest.h>

using namespace zv;

namespace {

// A template written with '#' for required and '*' for optional entry positions.
QString Slots(const QString &Template) {
    QString Result = Template;
    Result.replace(QChar(0), u'#');
    Result.replace(QChar(1), u'*');
    return Result;
}

} // namespace

// KeyTextPasses judges a whole text, so "12" passes and "1a" fails for numbers. Strings take
// anything; numbers take ASCII digits, ',', '-', '"' and backspace, while '.' passes for floats
// with a dot separator and ';' for floats with a comma one. "+", "e" and non-ASCII digits are
// refused, even though IsNumberListText accepts "1e5".
TEST(KeyFilter, WholeCharactersByValueType) {
    const QChar Ikb = QChar(0x012C); // its code modulo 256 is ','
    const struct {
        QString Text;
        bool Integer, FloatDot, FloatComma, String;
    } Cases[] = {
        {"5", true, true, true, true},
        {"a", false, false, false, true},
        {".", false, true, false, true},
        {",", true, true, true, true},
        {";", false, false, true, true},
        {"-", true, true, true, true},
        {"\"", true, true, true, true},
        {"\b", true, true, true, true},
        {"+", false, false, false, true},
        {"e", false, false, false, true},
        {Ikb, false, false, false, true},
        {QChar(0x012D), false, false, false, true},
        {QString::fromUtf8("\u0665"), false, false, false, true}, // Arabic-Indic five
        {"12", true, true, true, true},
        {"1a", false, false, false, true},
    };
    for (const auto &C : Cases) {
        EXPECT_EQ(KeyTextPasses(C.Text, vtInteger, u'.'), C.Integer) << C.Text.toStdString();
        EXPECT_EQ(KeyTextPasses(C.Text, vtFloat, u'.'), C.FloatDot) << C.Text.toStdString();
        EXPECT_EQ(KeyTextPasses(C.Text, vtFloat, u','), C.FloatComma) << C.Text.toStdString();
        EXPECT_EQ(KeyTextPasses(C.Text, vtString, u'.'), C.String) << C.Text.toStdString();
    }
}

// Items are numbers split by commas, with spaces allowed after a comma and quotes around an item.
// Empty text passes, but blank text, a leading or trailing comma, hex, "$", "--" and a decimal
// point in an integer fail. Where ',' is the decimal separator, items split on ';', so "1,5,2"
// fails. "1e999" fails though "1e5" passes; string values pass anything.
TEST(NumberText, CommaListsOfNumbersOnly) {
    const struct {
        QString Text;
        TValueType Type;
        QChar Sep;
        bool Expected;
    } Cases[] = {
        {"", vtInteger, u'.', true},
        {"12", vtInteger, u'.', true},
        {"-3", vtInteger, u'.', true},
        {"1,2,3", vtInteger, u'.', true},
        {"1, 2", vtInteger, u'.', true},
        {"\"1\",2", vtInteger, u'.', true},
        {"1 OR 1=1", vtInteger, u'.', false},
        {"\"1 OR 1=1\"", vtInteger, u'.', false},
        {"1;DROP TABLE t", vtInteger, u'.', false},
        {QString("1") + QChar(0) + " OR 1=1", vtInteger, u'.', false},
        {"0x10", vtInteger, u'.', false},
        {"$10", vtInteger, u'.', false},
        {"--1", vtInteger, u'.', false},
        {"1.5", vtInteger, u'.', false},
        {",1", vtInteger, u'.', false},
        {"1,", vtInteger, u'.', false},
        {"   ", vtInteger, u'.', false},
        {"1.5", vtFloat, u'.', true},
        {"-0.25,3", vtFloat, u'.', true},
        {"1e5", vtFloat, u'.', true},
        {"1.5", vtFloat, u',', false},
        {"\"1,5\"", vtFloat, u',', true},
        {"1,5;-2", vtFloat, u',', true},
        {"1,5,2", vtFloat, u',', false},
        {"1e999", vtFloat, u'.', false},
        {"abc", vtFloat, u'.', false},
        {"1 OR 1=1", vtString, u'.', true},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(IsNumberListText(C.Text, C.Type, C.Sep), C.Expected) << C.Text.toStdString();
}

// One number: what a list takes as two numbers is none.
TEST(NumberText, OneNumber) {
    const struct {
        QString Text;
        TValueType Type;
        QChar Sep;
        bool Expected;
    } Cases[] = {
        {"", vtInteger, u'.', true},     {"-3", vtInteger, u'.', true},
        {"1,5", vtInteger, u'.', false}, {"\"1\"", vtInteger, u'.', false},
        {"1,5", vtFloat, u',', true},    {"1,5", vtFloat, u'.', false},
        {"1.5,2", vtFloat, u'.', false}, {"1,5", vtString, u'.', true},
    };
    // Quotes or a second item make a single number fail even where the list form would take them.
    for (const auto &C : Cases)
        EXPECT_EQ(IsNumberText(C.Text, C.Type, C.Sep), C.Expected) << C.Text.toStdString();
}

// A mask has up to three ';' sections: mask, save-literals flag and blank. Required '0' and
// optional '9' swap into Qt's '9' and '0', 'L' and 'a' become 'A' and 'n', '/' and ':' take the
// separators, '_' becomes a space, characters that are Qt codes get escaped, '<>' becomes '!', and
// '!' is dropped. A missing or empty flag keeps literals; a missing blank gives '_'.
TEST(EditMask, Translation) {
    const struct {
        QString Mask;
        QChar DateSep;
        QString InputMask;
        QString Template;
        bool SaveLiterals;
        QChar Blank;
    } Cases[] = {
        {"", u'/', "", "", true, u'_'},
        {"99/99/9999;1;_", u'/', "00/00/0000;_", "**/**/****", true, u'_'},
        {"99/99/9999", u'.', "00.00.0000;_", "**.**.****", true, u'_'},
        {"!(999) 000-0000;0;_", u'/', "(000) 999-9999;_", "(***) ###-####", false, u'_'},
        {"LLL-aaa;1;*", u'/', "AAA-nnn;*", "###-***", true, u'*'},
        {"Cc;1; ", u'/', "Xx; ", "#*", true, u' '},
        {">LL<ll<>CC", u'/', ">AA<aa!XX;_", "##**##", true, u'_'},
        {"#9", u'/', "#0;_", "**", true, u'_'},
        {"00:00", u'/', "99:99;_", "##:##", true, u'_'},
        {"0_0", u'/', "9 9;_", "# #", true, u'_'},
        {"\\0\\9-00", u'/', "\\0\\9-99;_", "09-##", true, u'_'},
        {"HB-00", u'/', "\\H\\B-99;_", "HB-##", true, u'_'},
        {"[x]{y}0", u'/', "\\[\\x\\]\\{y\\}9;_", "[x]{y}#", true, u'_'},
        {"99\\;99", u'/', "0000;_", "****", true, u'_'},
        {"a\\", u'/', "n;_", "*", true, u'_'},
        {QString("0") + QChar(0x11) + QChar(0) + "0;1;" + QChar(0x7), u'/', "9  9;_", "#  #", true,
         u'_'},
        {"<>", u'/', "", "", true, u'_'},
        {"00;0", u'/', "99;_", "##", false, u'_'},
        {"00;;#", u'/', "99;#", "##", true, u'#'},
        {"00;1;T", u'/', "99;_", "##", true, u'_'},
    };
    for (const auto &C : Cases) {
        const TEditMask M = TranslateEditMask(C.Mask, C.DateSep, u':');
        EXPECT_EQ(M.InputMask, C.InputMask) << C.Mask.toStdString();
        EXPECT_EQ(Slots(M.Template), C.Template) << C.Mask.toStdString();
        EXPECT_EQ(M.SaveLiterals, C.SaveLiterals) << C.Mask.toStdString();
        EXPECT_EQ(M.Blank, C.Blank) << C.Mask.toStdString();
    }
}

// The time-separator argument replaces ':' in the translated mask.
TEST(EditMask, TimeSeparatorOfTheLocale) {
    EXPECT_EQ(TranslateEditMask("00:00", u'/', u'.').InputMask, "99.99;_");
}

// PlainText drops literals only when the flag is 0, as "12/03/2024" to "12032024"; EditText turns
// each formatted text back into its display text, and unmasked text passes all three conversions
// unchanged.
TEST(EditMask, FormattedPlainAndEditTexts) {
    const struct {
        QString Mask, Display, Formatted, Plain;
    } Cases[] = {
        {"99/99/9999;0;_", "12/03/2024", "12/03/2024", "12032024"},
        {"99/99/9999;0;_", "12/3_/____", "12/3 /    ", "123     "},
        {"99/99/9999;1;_", "12/3_/____", "12/3 /    ", "12/3 /    "},
        {"(999);1;*", "(1**)", "(1  )", "(1  )"},
        {"00/00;0;_", "1_/__", "1_/__", "1___"},
        {"", "free text", "free text", "free text"},
    };
    for (const auto &C : Cases) {
        const TEditMask M = TranslateEditMask(C.Mask, u'/', u':');
        EXPECT_EQ(M.FormattedText(C.Display), C.Formatted) << C.Display.toStdString();
        EXPECT_EQ(M.PlainText(C.Display), C.Plain) << C.Display.toStdString();
        EXPECT_EQ(M.EditText(C.Formatted), C.Display) << C.Display.toStdString();
    }
}
