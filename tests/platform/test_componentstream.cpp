/*
 * Writes a component's defined properties as text of the form object Name: Class … end, reads that
 * text back into a fresh component, and checks which properties are skipped and which texts are
 * refused. TSample's DefineProperties gives each property a name, a getter and a setter (or a
 * reader and a writer), and for some a flag that decides whether it is written. A successful read
 * ends with Loaded. A failed one throws EReadError, skips Loaded and leaves the loading state off.
 */
#include "platform/componentstream.h"
#include "testutil.h"

#include <gtest/gtest.h>

using namespace zv;

namespace {

class TSample : public TComponent {
public:
    QString Caption;
    qint64 Count = 0;
    bool Store = true;
    QStringList Lines;
    QStringList Flags;
    bool WasLoaded = false;

    QString ClassName() const override { return QStringLiteral("TSample"); }
    void DefineProperties(TFiler &Filer) override {
        Filer.DefineString(
            QStringLiteral("Caption"), [this] { return Caption; },
            [this](const QString &V) { Caption = V; });
        Filer.DefineInteger(
            QStringLiteral("Count"), [this] { return Count; }, [this](qint64 V) { Count = V; });
        // True is the default, so Store appears in the text only when it is False.
        Filer.DefineBoolean(
            QStringLiteral("Store"), [this] { return Store; }, [this](bool V) { Store = V; }, true);
        // Flags is written only when it is not empty, and Struct only while Store holds.
        Filer.DefineProperty(
            QStringLiteral("Flags"), [this](TReader &R) { Flags = R.ReadSet(); },
            [this](TWriter &W) { W.WriteSet(Flags); }, !Flags.isEmpty());
        Filer.DefineProperty(
            QStringLiteral("Struct"), [this](TReader &R) { Lines = R.ReadStrings(); },
            [this](TWriter &W) { W.WriteStrings(Lines); }, Store);
    }
    void Loaded() override {
        TComponent::Loaded();
        WasLoaded = true;
    }
};

} // namespace

TEST(ComponentStream, RoundTripsPropertiesAndCallsLoaded) {
    TSample A;
    A.SetName(QStringLiteral("Sample1"));
    A.Caption = QStringLiteral("it's\r\nÄ");
    A.Count = -7;
    A.Flags = {"fa", "fb"};
    A.Lines = {"[Main]", "Version=3.6", ""};
    const QString Text = WriteComponentText(A);
    // Strings are quoted, with the apostrophe inside doubled and the control characters written as
    // #13#10 outside the quotes; Ä is kept as is. The string list is written one quoted item per
    // line inside parentheses.
    EXPECT_EQ(Text, QStringLiteral("object Sample1: TSample\n"
                                   "  Caption = 'it''s'#13#10'Ä'\n"
                                   "  Count = -7\n"
                                   "  Flags = [fa, fb]\n"
                                   "  Struct = (\n"
                                   "    '[Main]'\n"
                                   "    'Version=3.6'\n"
                                   "    '')\n"
                                   "end\n"));
    TSample B;
    ReadComponentText(B, Text);
    EXPECT_EQ(B.Name(), QStringLiteral("Sample1"));
    EXPECT_EQ(B.Caption, A.Caption);
    EXPECT_EQ(B.Count, -7);
    EXPECT_EQ(B.Flags, A.Flags);
    EXPECT_EQ(B.Lines, A.Lines);
    EXPECT_TRUE(B.WasLoaded);
    EXPECT_FALSE(B.IsLoading());
}

TEST(ComponentStream, SkipsDefaultsAndUnstoredProperties) {
    TSample A;
    A.SetName(QStringLiteral("S"));
    A.Store = false;
    A.Lines = {"x"};
    // Caption and Count hold their empty and zero values and do not appear. Struct is left out
    // because Store is false, even though Lines has an item.
    EXPECT_EQ(WriteComponentText(A), QStringLiteral("object S: TSample\n  Store = False\nend\n"));
}

TEST(ComponentStream, RejectsBadText) {
    // In order: the wrong class, an unknown property, a string for an integer, an unterminated
    // string, an unclosed list, a number in a string list, text after end, and two values for one
    // property.
    const char *Cases[] = {
        "object S: TOther\nend\n",
        "object S: TSample\n  Unknown = 1\nend\n",
        "object S: TSample\n  Count = 'x'\nend\n",
        "object S: TSample\n  Caption = 'open\nend\n",
        "object S: TSample\n  Struct = ('a' 'b'\n",
        "object S: TSample\n  Struct = ('a' 5)\nend\n",
        "object S: TSample\nend\nmore",
        "object S: TSample\n  Count = 1 2\nend\n",
    };
    for (const char *Text : Cases) {
        TSample S;
        EXPECT_THROW(ReadComponentText(S, QString::fromUtf8(Text)), EReadError) << Text;
        // A failed read never calls Loaded and does not leave the component in the loading state.
        EXPECT_FALSE(S.WasLoaded);
        EXPECT_FALSE(S.IsLoading());
    }
    TSample Deep;
    // A hundred unclosed opening parentheses must also end in EReadError.
    EXPECT_THROW(ReadComponentText(Deep, "object S: TSample\n Struct = " + QString(100, u'(')),
                 EReadError);
}

TEST(ComponentStream, ReadsIntegersAsTheyWereParsed) {
    TSample S;
    // Integers are read with their prefix, so 0x1F becomes 31.
    ReadComponentText(S, QStringLiteral("object S: TSample\n  Count = 0x1F\nend\n"));
    EXPECT_EQ(S.Count, 31);
}
