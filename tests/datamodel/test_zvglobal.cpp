/*
 * Exercises the free helpers of the data-model globals. It covers the field-type, field-kind and
 * value-kind name conversions, the locale-independent date-time text, the coded and formatted
 * error class, the CRLF-joined zero-terminated text buffer, and the grid and text-measure helpers
 * for widgets. Tests for text buffers go through the TAnsiText owner so that each buffer from
 * GetStringsAsAnsiChar is released by DisposeAnsiText even when an expectation fails.
 */
#include "datamodel/zvglobal.h"

#include "testutil.h"

#include <QFontMetrics>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace zv;

namespace {

using TAnsiText = std::unique_ptr<char[], decltype(&DisposeAnsiText)>;

// Copies the buffer into a QByteArray before the owner frees it on return, so the caller never
// holds the released memory.
QByteArray AnsiBytes(const QStringList &Lines) {
    const TAnsiText Text(GetStringsAsAnsiChar(Lines), &DisposeAnsiText);
    // The QByteArray constructor from a char pointer stops at the first zero, so the comparison
    // covers exactly the text before the terminator.
    return QByteArray(Text.get()); // up to the terminating zero
}

} // namespace

// Every index below FieldTypeCount must map to a name with the "ft" prefix that parses back to the
// same index, in its own case and in upper case.
TEST(ZvGlobal, FieldTypeNamesRoundTrip) {
    for (int i = 0; i < FieldTypeCount; ++i) {
        const QString Name = FldTypeToStr(static_cast<TFieldType>(i));
        EXPECT_TRUE(Name.startsWith(QLatin1String("ft"))) << i;
        EXPECT_EQ(StrToFldType(Name), i) << Name.toStdString();
        EXPECT_EQ(StrToFldType(Name.toUpper()), i) << Name.toStdString();
    }
}

TEST(ZvGlobal, FieldTypeNames) {
    EXPECT_EQ(FldTypeToStr(ftUnknown), "ftUnknown");
    EXPECT_EQ(FldTypeToStr(ftWideString), "ftWideString");
    EXPECT_EQ(FldTypeToStr(ftFMTBcd), "ftFMTBcd");
    EXPECT_EQ(FldTypeToStr(ftSingle), "ftSingle");
    // Values past the last named type, such as 52 and 255, come back as "ftUnknown" rather than
    // failing.
    EXPECT_EQ(FldTypeToStr(static_cast<TFieldType>(52)), "ftUnknown");
    EXPECT_EQ(FldTypeToStr(static_cast<TFieldType>(255)), "ftUnknown");
    // Parsing ignores case: upper case gives index 24 and lower case gives index 51.
    EXPECT_EQ(StrToFldType("FTWIDESTRING"), 24);
    EXPECT_EQ(StrToFldType("ftsingle"), 51);
    // An unknown name, an empty string and a name with a leading space all give -1, so input is
    // not trimmed before the lookup.
    EXPECT_EQ(StrToFldType("ftText"), -1);
    EXPECT_EQ(StrToFldType(""), -1);
    EXPECT_EQ(StrToFldType(" ftString"), -1);
    // Only ASCII letters fold: the long s (U+017F) is no "s".
    EXPECT_EQ(StrToFldType(QString::fromUtf8("ft\u017Ftring")), -1);
}

TEST(ZvGlobal, KindNames) {
    EXPECT_EQ(FldKindToStr(yfkData), "yfkData");
    EXPECT_EQ(FldKindToStr(yfkVirtual), "yfkVirtual");
    EXPECT_EQ(ValueKindToStr(vkScalar), "vkScalar");
    EXPECT_EQ(ValueKindToStr(vkList), "vkList");
    EXPECT_EQ(ValueKindToStr(vkSubQuery), "vkSubQuery");
    // An out-of-range value kind falls back to "vkScalar" instead of an error text.
    EXPECT_EQ(ValueKindToStr(static_cast<TValueKind>(7)), "vkScalar");

    // Each name is fed to both parsers: a field-kind name must give -1 from the value-kind parser
    // and the reverse. A bare prefix such as "yfk" or an unknown name such as "vkSet" gives -1
    // from both.
    const struct {
        const char *Name;
        int FldKind, ValueKind;
    } Cases[] = {
        {"yfkData", 0, -1},    {"YFKVIRTUAL", 1, -1}, {"vkscalar", -1, 0}, {"vkList", -1, 1},
        {"VKSubQuery", -1, 2}, {"", -1, -1},          {"yfk", -1, -1},     {"vkSet", -1, -1},
    };
    for (const auto &C : Cases) {
        EXPECT_EQ(StrToFldKind(C.Name), C.FldKind) << C.Name;
        EXPECT_EQ(StrToValueKind(C.Name), C.ValueKind) << C.Name;
    }
}

// The text must use '.' as the separator even under the German locale, which writes ','. It must
// also read back to the exact same double. A whole value prints with no fraction, as "45000", and
// the fraction of 45000.123456789 survives untouched.
TEST(ZvGlobal, DateTimeTextIsTheSameInEveryLocale) {
    const struct {
        QLocale Locale;
        TDateTime Value;
        const char *Text;
    } Cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), 45000.5, "45000.5"},
        {QLocale(QLocale::German, QLocale::Germany), 45000.5, "45000.5"},
        {QLocale(QLocale::German, QLocale::Germany), 1234567.25, "1234567.25"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 45000, "45000"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 45000.123456789, "45000.123456789"},
    };
    for (const auto &C : Cases) {
        // The guard sets the default locale for this case only and restores the previous one when
        // the iteration ends.
        TLocaleGuard Guard(C.Locale);
        EXPECT_EQ(ZvDateTimeToStr(C.Value), C.Text);
        EXPECT_EQ(ZvStrToDateTime(C.Text), C.Value) << C.Text;
    }
}

TEST(ZvGlobal, DateTimeTextReadsEitherSeparator) {
    for (const QLocale &Locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        TLocaleGuard Guard(Locale);
        EXPECT_EQ(ZvStrToDateTime("45000.5"), 45000.5);
        // Either separator is accepted in either locale, and " -1,25 " shows that surrounding
        // blanks are trimmed and a sign is allowed.
        EXPECT_EQ(ZvStrToDateTime("45000,5"), 45000.5);
        EXPECT_EQ(ZvStrToDateTime(" -1,25 "), -1.25);
    }
}

TEST(ZvGlobal, DateTimeTextRejectsNonNumbers) {
    // A group separator ("45,000.5", "45.000,5"), a second separator ("1.5.2") and a time
    // ("12:00") are all rejected like plain non-numbers.
    for (const char *Text : {"", "abc", "45,000.5", "45.000,5", "1.5.2", "12:00"}) {
        try {
            ZvStrToDateTime(Text);
            // Reached only if no exception was thrown, so a silent success counts as a test
            // failure.
            ADD_FAILURE() << "no error for " << Text;
        } catch (const EConvertError &E) {
            // The message quotes the input exactly as given, including the empty string.
            EXPECT_EQ(E.Message(), QStringLiteral("'%1' is not a valid floating point value")
                                       .arg(QString::fromUtf8(Text)));
        }
    }
}

TEST(ZvGlobal, ErrorCodes) {
    // A local subclass with the inherited constructors checks that derived errors keep the code
    // and text set by the base.
    class EDerivedError : public EYZelvoError {
    public:
        using EYZelvoError::EYZelvoError;
    };
    const EDerivedError Plain("DatabaseInfo is not specified");
    // The constructor without a code gives code 0.
    EXPECT_EQ(Plain.ErrorCode(), 0);
    const EDerivedError Coded(11, "DatabaseInfo is not specified");
    EXPECT_EQ(Coded.ErrorCode(), 11);
    EXPECT_EQ(Coded.Message(), "DatabaseInfo is not specified");
    // Placeholders are filled in order from the argument list: "%s" takes strings and "%d" takes
    // integers, negative ones included.
    const EDerivedError Formatted(10, "Can not find field \"%s\" in table \"%s\"",
                                  {QStringLiteral("NAME"), QStringLiteral("Orders")});
    EXPECT_EQ(Formatted.ErrorCode(), 10);
    EXPECT_EQ(Formatted.Message(), "Can not find field \"NAME\" in table \"Orders\"");
    const EYZelvoError Indexed(1, "Invalid table index %d", {-1});
    EXPECT_EQ(Indexed.Message(), "Invalid table index -1");
    // what() returns the same formatted text as Message().
    EXPECT_STREQ(Indexed.what(), "Invalid table index -1");

    // Catching by base reference must keep the derived object's code and formatted text.
    try {
        throw EDerivedError(3, "Invalid operator index %d", {7});
    } catch (const EYZelvoError &E) {
        EXPECT_EQ(E.ErrorCode(), 3);
        EXPECT_EQ(E.Message(), "Invalid operator index 7");
    }
}

TEST(ZvGlobal, StringsAsAnsiChar) {
    {
        // An empty list still gives a buffer that holds only the terminating zero.
        const TAnsiText Empty(GetStringsAsAnsiChar({}), &DisposeAnsiText);
        EXPECT_EQ(Empty[0], '\0');
    }
    // Each line, the last one included, is followed by CR LF, and an empty line gives just the CR
    // LF.
    EXPECT_EQ(AnsiBytes({"a", "b"}), QByteArray("a\r\nb\r\n"));
    EXPECT_EQ(AnsiBytes({""}), QByteArray("\r\n"));
    // A non-ASCII character in the input is expected as the two bytes shown in the output.
    EXPECT_EQ(AnsiBytes({QString::fromUtf8("Stra\u00DFe"), "x"}), QByteArray("Stra\xC3\x9F"
                                                                             "e\r\nx\r\n"));
    // Disposing a null pointer must be accepted without effect.
    DisposeAnsiText(nullptr);
}

TEST(ZvGlobalWidgets, EmptyGridRowClearsOneRow) {
    // Cell (1,2) gets no item, so EmptyGridRow must tolerate missing items in the row it clears.
    QTableWidget Grid(3, 3);
    for (int Row = 0; Row < 3; ++Row)
        for (int Col = 0; Col < 3; ++Col)
            if (Row != 1 || Col != 2) // one cell of the row without an item
                Grid.setItem(Row, Col,
                             new QTableWidgetItem(QStringLiteral("%1%2").arg(Row).arg(Col)));

    EmptyGridRow(&Grid, 1);
    // Row 3 lies past the last row, so this call must leave the grid unchanged.
    EmptyGridRow(&Grid, 3); // out of range: nothing

    for (int Row = 0; Row < 3; ++Row)
        for (int Col = 0; Col < 3; ++Col) {
            const QTableWidgetItem *Item = Grid.item(Row, Col);
            // A cell without an item counts as empty text, the same as a cleared item.
            const QString Text = Item ? Item->text() : QString();
            EXPECT_EQ(Text, Row == 1 ? QString() : QStringLiteral("%1%2").arg(Row).arg(Col))
                << Row << "," << Col;
        }
    // The row is emptied but not removed, so the row count stays 3.
    EXPECT_EQ(Grid.rowCount(), 3);
}

TEST(ZvGlobalWidgets, TextMeasures) {
    QWidget Window;
    const QFont Font = Window.font();
    // Each measure is taken with a widget and with a null widget, and both must give usable
    // results.
    for (const QWidget *Widget :
         {static_cast<const QWidget *>(&Window), static_cast<const QWidget *>(nullptr)}) {
        const int Short = zvTextWidth(Widget, Font, "Ab");
        EXPECT_GT(Short, 0);
        EXPECT_GT(zvTextWidth(Widget, Font, "Ab Ab Ab"), Short);
        // Empty text measures zero wide.
        EXPECT_EQ(zvTextWidth(Widget, Font, ""), 0);
        EXPECT_GT(zvTextHeight(Widget, Font, "Ab"), 0);
    }
    QFont Big = Font;
    // Tripling the point size must give a taller line, so the height follows the given font rather
    // than the widget's own font.
    Big.setPointSize(Font.pointSize() * 3);
    EXPECT_GT(zvTextHeight(&Window, Big, "Ab"), zvTextHeight(&Window, Font, "Ab"));
}
