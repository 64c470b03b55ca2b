/*
 * Tests the string and text helpers. They cover trimming and ASCII-only case handling, line and
 * comma lists, name=value lines, text files with encoding detection and line-by-line reading, the
 * set template and day-count date values. The text file tests compare two ways of reading one
 * file, LoadTextLines whole against ReadTextLines in blocks, which must give the same lines and
 * the same errors. Errors from loading a file carry the file path as a fact next to the message.
 */
#include "platform/strutils.h"
#include "platform/sysutils.h"
#include "platform/textfile.h"
#include "platform/tset.h"
#include "platform/values.h"
#include "testutil.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace zv;

TEST(Trim, RemovesControlCodesOnly) {
    // Control codes and spaces are trimmed at both ends, blanks inside stay, and a non-ASCII
    // character at the edge is kept.
    EXPECT_EQ(TrimCtl(QStringLiteral("\x01 a b\t\r\n")), QStringLiteral("a b"));
    EXPECT_EQ(TrimCtl(QString(QChar(0xA0)) + u'x'), QString(QChar(0xA0)) + u'x');
    EXPECT_EQ(TrimLeftCtl(QStringLiteral("  a ")), QStringLiteral("a "));
    EXPECT_EQ(TrimRightCtl(QStringLiteral("  a ")), QStringLiteral("  a"));
}

TEST(CaseHelpers, KeepLengthAndCompareAsciiOnly) {
    const QString Dotted = QString(QChar(0x130)) + QStringLiteral("AB");
    // LowerSameLength keeps the length even for a non-ASCII capital, so indexes into the string
    // stay valid.
    EXPECT_EQ(LowerSameLength(Dotted).size(), Dotted.size());
    EXPECT_EQ(LowerSameLength(QStringLiteral("AbC")), QStringLiteral("abc"));
    EXPECT_TRUE(SameTextAscii(QStringLiteral("Tables"), QStringLiteral("tABLES")));
    // Only A to Z fold, so these two non-ASCII letters, which differ only in case, compare
    // unequal.
    EXPECT_FALSE(SameTextAscii(QString::fromUtf8("Ä"), QString::fromUtf8("ä")));
    // The comparison ignores ASCII case, so a sorts before B, and a prefix sorts before the longer
    // text.
    EXPECT_LT(CompareTextAscii(QStringLiteral("a"), QStringLiteral("B")), 0);
    EXPECT_LT(CompareTextAscii(QStringLiteral("ab"), QStringLiteral("abc")), 0);
}

TEST(ListText, SplitsAtEveryBreakKind) {
    // Every item, the last included, ends with CRLF. Splitting accepts CRLF, LF or a lone CR,
    // drops the break at the end and keeps empty lines in between.
    EXPECT_EQ(ListText({"a", "b"}), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(SplitListText(QStringLiteral("a\r\nb\nc\rd")), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(SplitListText(QStringLiteral("a\r\n")), QStringList({"a"}));
    EXPECT_EQ(SplitListText(QStringLiteral("a\n\nb")), QStringList({"a", "", "b"}));
    EXPECT_EQ(SplitListText(QString()), QStringList());
}

TEST(CommaText, WritesAndReadsLikeTheFramework) {
    // Items with a blank, a quote or a comma, and a lone empty item, are quoted with their inner
    // quotes doubled. A trailing empty item needs no quotes ("a,"), but a single one does, because
    // an empty text splits to no items.
    const struct {
        QStringList Items;
        const char *Text;
    } Cases[] = {
        {{"a", "b"}, "a,b"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"say \"hi\"", "x,y"}, "\"say \"\"hi\"\"\",\"x,y\""},
        {{""}, "\"\""},
        {{"a", ""}, "a,"},
        {{}, ""},
    };
    for (const auto &C : Cases) {
        EXPECT_EQ(CommaText(C.Items), QString::fromLatin1(C.Text));
        EXPECT_EQ(SplitCommaText(QString::fromLatin1(C.Text)), C.Items) << C.Text;
    }
    // Blanks outside quotes separate items; a quoted part followed by text gives two items.
    EXPECT_EQ(SplitCommaText(QStringLiteral(" a b ,c")), QStringList({"a", "b", "c"}));
    EXPECT_EQ(SplitCommaText(QStringLiteral("\"a\"b")), QStringList({"a", "b"}));
    // An unclosed quote runs to the end, and a NUL character ends the text.
    EXPECT_EQ(SplitCommaText(QStringLiteral("\"open")), QStringList({"open"}));
    EXPECT_EQ(SplitCommaText(QString::fromUtf16(u"a,b\0c,d", 7)), QStringList({"a", "b"}));
}

TEST(NameValueLines, LookUpIgnoringAsciiCase) {
    QStringList L{"Version=3", "Name=a=b", "plain"};
    // Lookups compare names in ASCII case only, and the value is everything after the first "=",
    // so Name gives a=b.
    EXPECT_EQ(ListValue(L, QStringLiteral("version")), QStringLiteral("3"));
    EXPECT_EQ(ListValue(L, QStringLiteral("Name")), QStringLiteral("a=b"));
    EXPECT_EQ(IndexOfName(L, QStringLiteral("plain")), -1);
    // Names stop at the first "=": no line is named by a part of a name or by a text with "=".
    EXPECT_EQ(IndexOfName(L, QStringLiteral("Vers")), -1);
    EXPECT_EQ(IndexOfName(L, QStringLiteral("Name=a")), -1);
    // Setting an existing name replaces its value in place, a new name is appended, and an empty
    // value removes the line.
    SetListValue(L, QStringLiteral("Version"), QStringLiteral("4"));
    SetListValue(L, QStringLiteral("New"), QStringLiteral("x"));
    SetListValue(L, QStringLiteral("Name"), QString());
    EXPECT_EQ(L, QStringList({"Version=4", "plain", "New=x"}));
    EXPECT_EQ(LineName(QStringLiteral("a=b")), QStringLiteral("a"));
    EXPECT_EQ(LineValue(QStringLiteral("ab")), QString());
}

TEST(TextFile, WritesUtf8AndReadsEveryEncoding) {
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("t.txt"));
    // Saved lines are UTF-8 with no mark in front and CRLF after each line.
    SaveTextLines(Path, {QString::fromUtf8("Ärger"), "b"});
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    EXPECT_EQ(F.readAll(), QByteArray("\xC3\x84rger\r\nb\r\n"));
    EXPECT_EQ(LoadTextLines(Path), QStringList({QString::fromUtf8("Ärger"), "b"}));

    // A UTF-8 or UTF-16 byte order mark chooses the encoding and is dropped. Text with no
    // multi-byte UTF-8 sequence reads as Windows-1252.
    EXPECT_EQ(DecodeText(QByteArray("\xEF\xBB\xBFx")), QStringLiteral("x"));
    EXPECT_EQ(DecodeText(QByteArray("\xFF\xFEx\0", 4)), QStringLiteral("x"));
    EXPECT_EQ(DecodeText(QByteArray("\xC4rger \x80")), QString::fromUtf8("Ärger €"));
    EXPECT_THROW(LoadTextFile(Dir.filePath(QStringLiteral("missing"))), Exception);
    EXPECT_THROW(SaveTextFile(Dir.filePath(QStringLiteral("no/such/dir/f")), "x"), Exception);
}

// A text saved in pieces is the text of the pieces in turn; a failure while they are handed
// over leaves the old file.
TEST(TextFile, SavedInPiecesOrNotAtAll) {
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("t.txt"));
    const auto Pieces = [](const std::function<void(QStringView)> &Add) {
        // Each piece ends in CRLF, and one holds a character outside the 16-bit range, stored as a
        // surrogate pair in the string view.
        Add(u"\u00C4rger\r\n");
        Add(u"\U0001F600\r\n");
        Add(u"b\r\n");
    };
    SaveTextPieces(Path, Pieces);
    EXPECT_EQ(LoadTextFile(Path), QString::fromUtf8("Ärger\r\n😀\r\nb\r\n"));
    // The exception from the callback comes out unchanged, and the file keeps its earlier text.
    EXPECT_THROW(SaveTextPieces(Path,
                                [](const std::function<void(QStringView)> &Add) {
                                    Add(u"new\r\n");
                                    throw EListError::OutOfBounds(1);
                                }),
                 EListError);
    EXPECT_EQ(LoadTextFile(Path), QString::fromUtf8("Ärger\r\n😀\r\nb\r\n"));
    EXPECT_THROW(SaveTextPieces(Dir.filePath(QStringLiteral("no/such/dir/f")), Pieces), Exception);
}

// Windows-1252 only for a file of no UTF-8 multi-byte sequence; a stray byte in UTF-8 text
// is refused with its line instead of turning the whole file into other characters.
TEST(TextFile, AStrayByteInUtf8IsRefusedWithItsLine) {
    // Windows-1252 bytes alone read as Windows-1252, and a four-byte UTF-8 sequence reads as one
    // character.
    EXPECT_EQ(DecodeText(QByteArray("Caf\xE9\r\n\x93q\x94")), QString::fromUtf8("Café\r\n“q”"));
    EXPECT_EQ(DecodeText(QByteArray("\xF0\x9F\x98\x80")), QString::fromUtf8("😀"));
    const struct {
        const char *Bytes;
        const char *Message;
    } Refused[] = {
        {"Caf\xC3\xA9\r\n\xFC"
         "ber",
         "Invalid UTF-8 byte in line 2"},
        {"a\nb\rc\xFF\n\xC3\xA9", "Invalid UTF-8 byte in line 3"},
        {"\xC3\xA9\xC3", "Invalid UTF-8 byte in line 1"},          // cut short at the end
        {"\xC3\xA9 \xED\xA0\x80", "Invalid UTF-8 byte in line 1"}, // a surrogate
        // Overlong forms of ASCII characters ("/" and "A").
        {"\xC3\xA9 \xC0\xAF", "Invalid UTF-8 byte in line 1"},
        {"\xC3\xA9\n\xC1\x81", "Invalid UTF-8 byte in line 2"},
    };
    for (const auto &C : Refused)
        ExpectMessage<EConvertError>([&] { DecodeText(QByteArray(C.Bytes)); },
                                     QString::fromLatin1(C.Message));
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("t.dbs"));
    // Loading the file gives the same message and adds the path as a fact.
    ASSERT_TRUE(WriteFileBytes(Path, "[Main]\r\nName=Caf\xC3\xA9 \xFC\r\n"));
    try {
        LoadTextLines(Path);
        ADD_FAILURE() << "no error";
    } catch (const Exception &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Invalid UTF-8 byte in line 2"));
        EXPECT_EQ(E.Facts(), QStringList{"File: " + Path});
    }
}

// Read line by line in blocks, a file gives the lines and the errors that reading it whole
// gives, whatever falls on a block's edge; reading stops where the reader says.
TEST(TextFile, ReadLineByLineAsWhole) {
    constexpr int Block = 64 * 1024;
    // Filler leaves three bytes of the first 64 KiB block. If blocks are counted from the file's
    // start, "ab\r\n" puts its CR in the last byte and its LF in the next block, which must not
    // make an extra empty line.
    const QByteArray Filler(Block - 3, 'x');
    const struct {
        const char *Name;
        QByteArray Bytes;
    } Cases[] = {
        {"character on the edge", Filler + "\n\xC3\xA9\xC3\xA9\r\nb"},
        {"line break on the edge", Filler + "ab\r\nc\r\n"},
        {"line over blocks", "a\n" + QByteArray(3 * Block, 'y') + "\n\xC3\xA9"},
        {"marked UTF-8", "\xEF\xBB\xBF" + Filler + "\n\xC3\xA9\n"},
        {"Windows-1252 late", Filler + "\nCaf\xE9\n"},
        {"UTF-16", QByteArray("\xFF\xFE"
                              "a\0\n\0b\0",
                              8)},
        {"UTF-8 then a stray byte", "\xC3\xA9\n" + Filler + "\n\n\xFC\n"},
        {"a stray byte then UTF-8", "\xFC\n" + Filler + "\n\n\xC3\xA9\n"},
    };
    QTemporaryDir Dir;
    for (const auto &Case : Cases) {
        const QString Path = Dir.filePath(QString::fromUtf8(Case.Name));
        ASSERT_TRUE(WriteFileBytes(Path, Case.Bytes));
        QStringList Whole, Read;
        QString WholeError, ReadError;
        try {
            Whole = LoadTextLines(Path);
        } catch (const Exception &E) {
            WholeError = E.Message();
        }
        try {
            ReadTextLines(Path, [&Read](const QString &Line) {
                Read << Line;
                return true;
            });
        } catch (const Exception &E) {
            ReadError = E.Message();
        }
        // Lines come as they are read: those before a refused byte have come already.
        EXPECT_EQ(ReadError, WholeError) << Case.Name;
        if (WholeError.isEmpty()) { // compared whole: a difference would print megabytes
            EXPECT_TRUE(Read == Whole) << Case.Name;
        }
    }
    QStringList Taken;
    // The callback returns false once two lines are taken, so reading stops after the line of
    // three blocks and never reaches the third line.
    ReadTextLines(Dir.filePath("line over blocks"), [&Taken](const QString &Line) {
        Taken << Line;
        return Taken.size() < 2;
    });
    ASSERT_EQ(Taken.size(), 2);
    EXPECT_EQ(Taken[0], QStringLiteral("a"));
    EXPECT_EQ(Taken[1].size(), 3 * Block);
}

// A limit reads no more than the file's head; the line it cuts is not handed over.
TEST(TextFile, ReadLinesUpToALimit) {
    // ReadTextLines returns whether it reached the end of the file. With limit 6, "ab\r\ncd" is
    // read, but cd has no break yet and is dropped, while "ab\ncd\n" gives both lines but leaves
    // ef unread. Limit 5 covers all of "ab\ncd", so the final line without a break counts and the
    // result is whole.
    const struct {
        const char *Name;
        QByteArray Bytes;
        qint64 Limit;
        QStringList Lines;
        bool Whole;
    } Cases[] = {
        {"cut inside a line", "ab\r\ncd\r\nef", 6, {"ab"}, false},
        {"cut after a line", "ab\ncd\nef", 6, {"ab", "cd"}, false},
        {"ends at the limit", "ab\ncd", 5, {"ab", "cd"}, true},
        {"no line break", QByteArray(200 * 1024, 'x'), 100 * 1024, {}, false},
        {"cut inside a character", "\xC3\xA9\n\xC3\xA9\n", 4, {"\u00E9"}, false},
        {"UTF-16",
         QByteArray("\xFF\xFE"
                    "a\0\n\0b\0\n\0c\0",
                    12),
         11,
         {"a", "b"},
         false},
    };
    // Limit 4 stops inside the second two-byte character. Limit 11 in the UTF-16 file covers the
    // two-byte mark, a, b and their breaks, plus half of c.
    QTemporaryDir Dir;
    for (const auto &Case : Cases) {
        const QString Path = Dir.filePath(QString::fromUtf8(Case.Name));
        ASSERT_TRUE(WriteFileBytes(Path, Case.Bytes));
        QStringList Read;
        const bool Whole = ReadTextLines(
            Path,
            [&Read](const QString &Line) {
                Read << Line;
                return true;
            },
            Case.Limit);
        EXPECT_EQ(Read, Case.Lines) << Case.Name;
        EXPECT_EQ(Whole, Case.Whole) << Case.Name;
    }
}

// The file is named as a fact of what the load raises; an open error names it in its message.
TEST(TextFile, LoadFromTextFileNamesTheFileInTheLoadsErrors) {
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("t.txt"));
    SaveTextLines(Path, {"a", "b"});
    QStringList Read;
    LoadFromTextFile(Path, [&](const QStringList &Lines) { Read = Lines; });
    EXPECT_EQ(Read, QStringList({"a", "b"}));
    try {
        // An exception from the callback keeps its type and message and gains the file path as a
        // fact. A file that cannot be opened instead names its path in the message and has no
        // facts.
        LoadFromTextFile(Path, [](const QStringList &) { throw EListError::OutOfBounds(3); });
        ADD_FAILURE() << "no error";
    } catch (const EListError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("List index out of bounds (3)"));
        EXPECT_EQ(E.Facts(), QStringList{"File: " + Path});
    }
    const QString Missing = Dir.filePath(QStringLiteral("missing"));
    try {
        LoadFromTextFile(Missing, [](const QStringList &) {});
        ADD_FAILURE() << "no error";
    } catch (const Exception &E) {
        EXPECT_TRUE(E.Message().contains(Missing)) << E.what();
        EXPECT_TRUE(E.Facts().isEmpty());
    }
}

enum TColour { clRed, clGreen, clBlue };

TEST(TSet, BehavesAsASet) {
    TSet<TColour> S{clRed, clBlue};
    EXPECT_TRUE(S.Contains(clBlue));
    EXPECT_FALSE(S.Contains(clGreen));
    EXPECT_EQ(S.Count(), 2u);
    // Minus is the difference and star the intersection. Range(clGreen, clBlue) reaches clBlue,
    // and ToBits and FromBits give back the same set.
    EXPECT_EQ((S - TSet<TColour>{clRed}), TSet<TColour>{clBlue});
    EXPECT_EQ((S * TSet<TColour>::Range(clGreen, clBlue)), TSet<TColour>{clBlue});
    EXPECT_TRUE(TSet<TColour>{clRed}.SubsetOf(S));
    EXPECT_EQ(TSet<TColour>::FromBits(S.ToBits()), S);
}

TEST(DateTime, UsesDaysSince1899) {
    // Day 0 is the base date, the whole part counts days and the fraction is the time of day, so
    // 0.5 is noon and 45000.25 is six in the morning.
    EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_DOUBLE_EQ(EncodeDate(2023, 3, 15), 45000);
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    int Y, M, D, H, Mi, S, MS;
    DecodeDate(45000.5, Y, M, D);
    DecodeTime(45000.5, H, Mi, S, MS);
    EXPECT_EQ(QDate(Y, M, D), QDate(2023, 3, 15));
    EXPECT_EQ(QTime(H, Mi, S, MS), QTime(12, 0));
    EXPECT_DOUBLE_EQ(DateTimeFromQt(DateTimeToQt(45000.25)), 45000.25);
}

TEST(DateTime, ValuesBeyondAnyDateGiveNoDate) {
    for (const double Value : {1e300, -1e300, std::nan("")}) {
        // The outputs start at 1/1/1 to show that DecodeDate overwrites them, leaving no valid
        // date for NaN or for values far outside any date.
        int Y = 1, M = 1, D = 1;
        DecodeDate(Value, Y, M, D);
        EXPECT_EQ(QDate(Y, M, D), QDate()) << Value;
        EXPECT_FALSE(DateTimeToQt(Value).date().isValid()) << Value;
    }
}
