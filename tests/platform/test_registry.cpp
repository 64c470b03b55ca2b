/*
 * Tests TRegistry, a key-and-value store addressed by backslash paths, and the fixed format
 * settings. Keys open relative to the current key, or absolute with a leading backslash, and
 * values are written and read as text of several types. The fixture deletes the test key before
 * and after each test, so every test starts from nothing. One test appends to the settings file
 * directly to see how TRegistry reads lines it did not write itself.
 */
#include "platform/formatsettings.h"
#include "platform/registry.h"
#include "testutil.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

using namespace zv;

namespace {

const QString Root = QStringLiteral("Software\\ZvRegistryTest");

// Each test starts and ends without the test key.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        TRegistry Reg;
        Reg.DeleteKey(Root);
    }
};

// The settings file itself, as a person or another program would edit it.
void AppendToSettingsFile(const QByteArray &Lines) {
    // Finds the user-scope INI file for these organisation and application names; the test relies
    // on TRegistry reading that same file.
    const QString Name = QSettings(QSettings::IniFormat, QSettings::UserScope,
                                   QStringLiteral("Zelvo"), QStringLiteral("registry"))
                             .fileName();
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::Append));
    File.write(Lines);
}

} // namespace

TEST_F(RegistryTest, KeysOpenRelativeOrAbsoluteAndExistWhileTheyHoldValues) {
    TRegistry Reg;
    // Opening without create fails for a missing key and leaves no current path. A trailing
    // backslash is dropped, and a key that holds no value yet does not count as existing, so the
    // newly created root still reports false.
    EXPECT_FALSE(Reg.OpenKey(Root, false));
    EXPECT_EQ(Reg.CurrentPath(), QString());
    ASSERT_TRUE(Reg.OpenKey(Root + QStringLiteral("\\"), true));
    EXPECT_EQ(Reg.CurrentPath(), Root);
    EXPECT_FALSE(Reg.KeyExists(QStringLiteral("\\") + Root));
    // A path without a leading backslash opens below the current key, which here gives Root\A\B.
    ASSERT_TRUE(Reg.OpenKey(QStringLiteral("A\\B"), true));
    EXPECT_EQ(Reg.CurrentPath(), Root + QStringLiteral("\\A\\B"));
    Reg.WriteString(QStringLiteral("Name"), QStringLiteral("x"));

    TRegistry Other;
    EXPECT_TRUE(Other.OpenKey(Root + QStringLiteral("\\A"), false));
    // A is listed as holding key B but no values of its own, and opening "B" is relative to A.
    EXPECT_EQ(Other.GetKeyNames(), QStringList{QStringLiteral("B")});
    EXPECT_EQ(Other.GetValueNames(), QStringList());
    EXPECT_TRUE(Other.OpenKey(QStringLiteral("B"), false));
    EXPECT_EQ(Other.GetValueNames(), QStringList{QStringLiteral("Name")});
    EXPECT_TRUE(Other.OpenKey(QStringLiteral("\\") + Root, false));
    EXPECT_EQ(Other.CurrentPath(), Root);
    // CloseKey leaves no current key, while absolute paths still work.
    Other.CloseKey();
    EXPECT_EQ(Other.CurrentPath(), QString());
    EXPECT_TRUE(Other.KeyExists(Root + QStringLiteral("\\A\\B")));
}

TEST_F(RegistryTest, TypedValuesReadBackAndWrongTypesRaise) {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(Root, true));
    Reg.WriteString(QStringLiteral("Text"), QStringLiteral("a b, c"));
    Reg.WriteInteger(QStringLiteral("Number"), -42);
    Reg.WriteBool(QStringLiteral("Flag"), true);
    Reg.WriteString(QStringLiteral("Word"), QStringLiteral("abc"));

    TRegistry Reader;
    ASSERT_TRUE(Reader.OpenKey(Root, false));
    EXPECT_EQ(Reader.ReadString(QStringLiteral("Text")), QStringLiteral("a b, c"));
    // Values are text underneath, so the integer reads back as "-42" and true as "1". A missing
    // string reads as empty, but a missing or non-numeric integer raises.
    EXPECT_EQ(Reader.ReadInteger(QStringLiteral("Number")), -42);
    EXPECT_EQ(Reader.ReadString(QStringLiteral("Number")), QStringLiteral("-42"));
    EXPECT_TRUE(Reader.ReadBool(QStringLiteral("Flag")));
    EXPECT_EQ(Reader.ReadString(QStringLiteral("Flag")), QStringLiteral("1"));
    EXPECT_EQ(Reader.ReadString(QStringLiteral("Missing")), QString());
    EXPECT_THROW(Reader.ReadInteger(QStringLiteral("Word")), ERegistryException);
    EXPECT_THROW(Reader.ReadInteger(QStringLiteral("Missing")), ERegistryException);
    EXPECT_THROW(Reader.ReadBool(QStringLiteral("Word")), ERegistryException);
    EXPECT_TRUE(Reader.ValueExists(QStringLiteral("Word")));
    EXPECT_FALSE(Reader.ValueExists(QStringLiteral("Missing")));
}

TEST_F(RegistryTest, ValueNamesThatWouldNameAKeyAreRefused) {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(Root, true));
    // A slash, a backslash or an empty name would address a key, so writing such a value, or even
    // asking whether it exists, raises, and nothing is created.
    for (const char *Name : {"a/b", "a\\b", ""}) {
        EXPECT_THROW(Reg.WriteString(QString::fromUtf8(Name), QStringLiteral("x")),
                     ERegistryException)
            << Name;
        EXPECT_THROW(Reg.ValueExists(QString::fromUtf8(Name)), ERegistryException) << Name;
    }
    EXPECT_EQ(Reg.GetKeyNames(), QStringList());
}

TEST_F(RegistryTest, AnUnquotedListInTheFileReadsAsItsItemsJoined) {
    // Written by hand, Pos=10,20 is an unquoted list in the INI file, and ReadString joins its
    // items with a comma again.
    AppendToSettingsFile("\n[Software]\nZvRegistryTest\\Pos=10,20\nZvRegistryTest\\One=7\n");
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(Root, false));
    EXPECT_EQ(Reg.ReadString(QStringLiteral("Pos")), QStringLiteral("10,20"));
    EXPECT_EQ(Reg.ReadInteger(QStringLiteral("One")), 7);
}

TEST_F(RegistryTest, DeletingKeysAndValues) {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(Root + QStringLiteral("\\A\\B"), true));
    Reg.WriteString(QStringLiteral("X"), QStringLiteral("1"));
    ASSERT_TRUE(Reg.OpenKey(QStringLiteral("\\") + Root, true));
    Reg.WriteString(QStringLiteral("Y"), QStringLiteral("2"));
    Reg.WriteString(QStringLiteral("Z"), QStringLiteral("3"));

    // A second delete of the same value or key returns false. Deleting A takes its subkey B along,
    // and the root path cannot be deleted.
    EXPECT_TRUE(Reg.DeleteValue(QStringLiteral("Y")));
    EXPECT_FALSE(Reg.DeleteValue(QStringLiteral("Y")));
    EXPECT_EQ(Reg.GetValueNames(), QStringList{QStringLiteral("Z")});
    EXPECT_TRUE(Reg.DeleteKey(QStringLiteral("A")));
    EXPECT_FALSE(Reg.KeyExists(QStringLiteral("A\\B")));
    EXPECT_FALSE(Reg.DeleteKey(QStringLiteral("A")));
    EXPECT_FALSE(Reg.DeleteKey(QStringLiteral("\\")));
    EXPECT_TRUE(Reg.ValueExists(QStringLiteral("Z")));
}

TEST(FormatSettingsTest, CurrentFormatsAreTheFixedInvariantOnes) {
    TFormatSettings S;
    // The settings do not follow the machine's locale: separators and names are fixed English
    // ones. The month and day arrays start at 0 with January and Sunday.
    GetCurrentFormats(S);
    EXPECT_EQ(S.DecimalSeparator, u'.');
    EXPECT_EQ(S.ThousandSeparator, u',');
    EXPECT_EQ(S.DateSeparator, u'/');
    EXPECT_EQ(S.TimeSeparator, u':');
    EXPECT_EQ(S.ListSeparator, u',');
    EXPECT_EQ(S.ShortDateFormat, QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(S.LongTimeFormat, QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(S.LongMonthNames[0], QStringLiteral("January"));
    EXPECT_EQ(S.ShortMonthNames[11], QStringLiteral("Dec"));
    EXPECT_EQ(S.LongDayNames[0], QStringLiteral("Sunday"));
    EXPECT_EQ(S.ShortDayNames[6], QStringLiteral("Sat"));
    EXPECT_EQ(S.TwoDigitYearCenturyWindow, 50);
}
