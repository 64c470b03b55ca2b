/*
 * Checks the string helpers group by group: searching and replacing, splitting at separators,
 * character classes, padding, file-name and path joining, number and boolean conversion, and
 * Pascal and C quoting with their inverses. Most tests are tables run in one loop that echoes the
 * input on failure. MessageOf turns an expected exception into its message text. SeparatorListTest
 * restores the process-wide separator list that GetToken and IsSeparator read.
 */
#include "platform/numtext.h"
#include "testutil.h"
#include "utility/YStrings.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zv;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs F and returns the message of the exception E it raises ("" when it raises none).
template <class E, class F> QString MessageOf(F &&Call) {
    // An exception of any other type passes through and fails the test. Returning an empty text
    // when nothing is raised makes a missing throw show up as a message mismatch.
    try {
        Call();
    } catch (const E &Error) {
        return Error.Message();
    }
    return QString();
}

// Restores the process-wide separator list.
class SeparatorListTest : public ::testing::Test {
protected:
    ~SeparatorListTest() override { SetSeparatorList(FSaved); }

private:
    // Read while the fixture is being built, before the test body changes the list.
    QString FSaved = SeparatorList();
};

} // namespace

// Positions are one-based, and 0 means not found. Forward search treats a Start of 0 or below as
// 1, finds nothing from past the end, and counts overlapping hits ('aa' twice in 'aaa'). Backward
// search takes hits that begin at or before Start. There, -1 and any Start past the end mean the
// end of the text, and other negative starts find nothing, so from -1 the second 'ab' back in
// 'xabab' is at 2. An empty Sub or Text, an N of 0, or more hits than exist give 0.
TEST(XPos, FindsTheNthOccurrenceForwardsAndBackwards) {
    const struct {
        QString Sub, Text;
        qsizetype Start;
        int N;
        qsizetype Forward, Backward;
    } Cases[] = {
        {u"ab"_s, u"xabab"_s, 1, 2, 4, 0},  {u"ab"_s, u"xabab"_s, 0, 1, 2, 0},
        {u"ab"_s, u"xabab"_s, -5, 1, 2, 0}, {u"ab"_s, u"xabab"_s, -1, 1, 2, 4},
        {u"ab"_s, u"xabab"_s, -1, 2, 4, 2}, {u"ab"_s, u"xabab"_s, 4, 1, 4, 4},
        {u"ab"_s, u"xabab"_s, 3, 1, 4, 2},  {u"ab"_s, u"xabab"_s, 99, 1, 0, 4},
        {u"ab"_s, u"xabab"_s, -1, 3, 0, 0}, {u"ab"_s, u"xabab"_s, 1, 0, 0, 0},
        {u"aa"_s, u"aaa"_s, 1, 2, 2, 0},    {u"aa"_s, u"aaa"_s, -1, 2, 2, 1},
        {u"c"_s, u"abc"_s, 3, 1, 3, 3},     {u"a"_s, u"abc"_s, 5, 1, 0, 1},
        {u""_s, u"abc"_s, 1, 1, 0, 0},      {u"a"_s, u""_s, 1, 1, 0, 0},
        {u"abcd"_s, u"abc"_s, -1, 1, 0, 0}, {u"a"_s, u"abc"_s, -2, 1, 1, 0},
    };
    for (const auto &C : Cases) {
        EXPECT_EQ(XPos(C.Sub, C.Text, C.Start, C.N), C.Forward)
            << C.Sub.toStdString() << " in " << C.Text.toStdString() << " from " << C.Start;
        EXPECT_EQ(BXPos(C.Sub, C.Text, C.Start, C.N), C.Backward)
            << C.Sub.toStdString() << " in " << C.Text.toStdString() << " from " << C.Start;
    }
}

// PosNum gives the position of the Nth hit from the start, overlaps included: the third 'aa' in
// 'aaaa' begins at 3. An N beyond the hits, an N of 0 or an empty Sub give 0.
TEST(XPos, PosNumCountsOverlappingOccurrencesFromTheStart) {
    EXPECT_EQ(PosNum(u"aa"_s, u"aaaa"_s, 3), 3);
    EXPECT_EQ(PosNum(u"a"_s, u"aaa"_s, 4), 0);
    EXPECT_EQ(PosNum(u"a"_s, u"aaa"_s, 0), 0);
    EXPECT_EQ(PosNum(u""_s, u"aaa"_s, 1), 0);
}

TEST(XPos, CaseInsensitiveSearchKeepsPositionsOfTheOriginal) {
    // CXPos is XPos without case: from 1, the second 'ab' in 'xaBab' is at 4.
    EXPECT_EQ(CXPos(u"AB"_s, u"xaBab"_s, 1, 2), 4);
    EXPECT_EQ(CPos(u"PRICE"_s, u"a price"_s), 3);
    // U+0130 lower-cases to two code units with full case mapping.
    EXPECT_EQ(CPos(u"X"_s, u"\u0130x"_s), 2);
    EXPECT_EQ(CPos(u"y"_s, u"abc"_s), 0);
}

// The scan resumes after each replacement, so hits do not overlap and inserted text is not
// searched again. 'aa' in 'aaa' gives 'ba', and replacing 'a' with 'aa' in 'aXa' gives 'aaXaa'. An
// empty Old changes nothing. The last row checks that case-insensitive positions stay right beside
// U+0130. ReplaceStr is checked on the case-sensitive rows only.
TEST(ReplaceStr, ReplacesLeftToRightWithoutOverlap) {
    const struct {
        QString Text, Old, New;
        bool CaseSensitive;
        QString Result;
    } Cases[] = {
        {u"a.b.c"_s, u"."_s, u"::"_s, true, u"a::b::c"_s},
        {u"aaa"_s, u"aa"_s, u"b"_s, true, u"ba"_s},
        {u"aXa"_s, u"a"_s, u"aa"_s, true, u"aaXaa"_s},
        {u"abc"_s, u""_s, u"x"_s, false, u"abc"_s},
        {u"abc"_s, u"d"_s, u"x"_s, true, u"abc"_s},
        {u"Price PRICE"_s, u"price"_s, u"x"_s, false, u"x x"_s},
        {u"Price PRICE"_s, u"price"_s, u"x"_s, true, u"Price PRICE"_s},
        {u"AbcABC"_s, u"b"_s, u"-"_s, false, u"A-cA-C"_s},
        {u"\u0130 Price"_s, u"PRICE"_s, u"x"_s, false, u"\u0130 x"_s},
    };
    for (const auto &C : Cases) {
        EXPECT_EQ(XReplaceStr(C.Text, C.Old, C.New, C.CaseSensitive), C.Result)
            << C.Text.toStdString();
        if (C.CaseSensitive) {
            EXPECT_EQ(ReplaceStr(C.Text, C.Old, C.New), C.Result) << C.Text.toStdString();
        }
    }
}

// The text splits at the first occurrence, and both parts are trimmed, control characters such as
// U+0001 included. With no occurrence or an empty Sep, both functions return the text unchanged,
// blanks and all.
TEST(GetBeforeSep, TrimsOnlyWhenTheSeparatorOccurs) {
    const struct {
        QString Sep, Text, Before, After;
    } Cases[] = {
        {u"="_s, u" a = b "_s, u"a"_s, u"b"_s},       {u"="_s, u" a b "_s, u" a b "_s, u" a b "_s},
        {u"<>"_s, u"x\t<>\u0001y"_s, u"x"_s, u"y"_s}, {u"="_s, u"a=b=c"_s, u"a"_s, u"b=c"_s},
        {u""_s, u" a "_s, u" a "_s, u" a "_s},
    };
    for (const auto &C : Cases) {
        EXPECT_EQ(GetBeforeSep(C.Sep, C.Text), C.Before) << C.Text.toStdString();
        EXPECT_EQ(GetAfterSep(C.Sep, C.Text), C.After) << C.Text.toStdString();
    }
}

// StartsWith takes the prefix first and keeps case, XStartsWith picks case handling by its flag,
// and EndsBy ignores case. An empty prefix or suffix matches; a longer one does not.
TEST(StartsWith, PrefixesAndSuffixes) {
    EXPECT_TRUE(StartsWith(u""_s, u"abc"_s));
    EXPECT_TRUE(StartsWith(u"ab"_s, u"abc"_s));
    EXPECT_FALSE(StartsWith(u"AB"_s, u"abc"_s));
    EXPECT_FALSE(StartsWith(u"abcd"_s, u"abc"_s));
    EXPECT_TRUE(XStartsWith(u"AB"_s, u"abc"_s, false));
    EXPECT_FALSE(XStartsWith(u"AB"_s, u"abc"_s, true));
    EXPECT_TRUE(EndsBy(u".QRY"_s, u"report.qry"_s));
    EXPECT_TRUE(EndsBy(u""_s, u"report"_s));
    EXPECT_FALSE(EndsBy(u"xreport"_s, u"report"_s));
    EXPECT_TRUE(EndsBy(u"REPORT"_s, u"report"_s));
}

// The classes follow ASCII ranges. IsSpace takes blank, tab, LF and CR but not form feed. IsAlpha
// takes letters, digits, '_' and '`', but not '^', '{' or accented letters. 'f' is hex but 'G' is
// not, and '7' is octal but '8' is not.
TEST(CharacterClasses, MatchTheirCodeRanges) {
    const struct {
        char16_t C;
        bool Space, Alpha, Hex, Oct;
    } Cases[] = {
        {u' ', true, false, false, false},       {u'\t', true, false, false, false},
        {u'\n', true, false, false, false},      {u'\r', true, false, false, false},
        {u'\f', false, false, false, false},     {u'_', false, true, false, false},
        {u'`', false, true, false, false},       {u'^', false, false, false, false},
        {u'{', false, false, false, false},      {u'Z', false, true, false, false},
        {u'f', false, true, true, false},        {u'G', false, true, false, false},
        {u'7', false, true, true, true},         {u'8', false, true, true, false},
        {u'\u0130', false, false, false, false}, {u'\u00E9', false, false, false, false},
    };
    for (const auto &C : Cases) {
        EXPECT_EQ(IsSpace(C.C), C.Space) << int(C.C);
        EXPECT_EQ(IsAlpha(C.C), C.Alpha) << int(C.C);
        EXPECT_EQ(IsHexDigit(C.C), C.Hex) << int(C.C);
        EXPECT_EQ(IsOctDigit(C.C), C.Oct) << int(C.C);
    }
    // IsIdentifier accepts the empty text. IsNumber rejects it and takes no sign.
    EXPECT_TRUE(IsIdentifier(u""_s));
    EXPECT_TRUE(IsIdentifier(u"_a1`"_s));
    EXPECT_FALSE(IsIdentifier(u"a-b"_s));
    EXPECT_FALSE(IsNumber(u""_s));
    EXPECT_TRUE(IsNumber(u"007"_s));
    EXPECT_FALSE(IsNumber(u"-7"_s));
}

// Control characters and characters beyond ASCII count here like letters. Digits, blanks and the
// punctuation in the fourth check do not, and the empty text holds none.
TEST(CharacterClasses, AlphaExistsCountsControlAndHighCharacters) {
    EXPECT_TRUE(AlphaExists(u"\t"_s));
    EXPECT_TRUE(AlphaExists(u"1 + x"_s));
    EXPECT_TRUE(AlphaExists(u"\u00E9"_s));
    EXPECT_FALSE(AlphaExists(u"1 + [2] {3} ~@^"_s));
    EXPECT_FALSE(AlphaExists(u""_s));
}

// Under the German locale IsRealNum takes ',' and rejects '.', so it reads the current locale.
// IsIntNum allows leading blanks, a sign and '$' hex, but no trailing blank. IsPositive takes
// 'on', 'YES', 'true' and '1', and rejects '01', 'y', 'off' and the empty text.
TEST(CharacterClasses, NumberAndBooleanWords) {
    TLocaleGuard Guard(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(IsIntNum(u" -12"_s));
    EXPECT_TRUE(IsIntNum(u"$FF"_s));
    EXPECT_FALSE(IsIntNum(u"12 "_s));
    EXPECT_TRUE(IsRealNum(u"1,5"_s));
    EXPECT_FALSE(IsRealNum(u"1.5"_s));
    for (const QString &Word : {u"on"_s, u"YES"_s, u"true"_s, u"1"_s})
        EXPECT_TRUE(IsPositive(Word)) << Word.toStdString();
    for (const QString &Word : {u""_s, u"y"_s, u"01"_s, u"off"_s})
        EXPECT_FALSE(IsPositive(Word)) << Word.toStdString();
}

// GetToken skips leading blanks, then cuts either a run of separator characters ('((,') or a word
// up to the next separator or blank. It leaves the rest in Text untrimmed. With an empty list,
// commas belong to words. The list is process-wide, which is why the fixture restores it.
TEST_F(SeparatorListTest, GetTokenCutsSeparatorRunsAndWords) {
    const struct {
        QString Separators, Text, Token, Rest;
    } Cases[] = {
        {u"(),"_s, u"  (a, b)"_s, u"("_s, u"a, b)"_s},
        {u"(),"_s, u"abc,d"_s, u"abc"_s, u",d"_s},
        {u"(),"_s, u"\t((, x"_s, u"((,"_s, u" x"_s},
        {u""_s, u"a,b c"_s, u"a,b"_s, u" c"_s},
        {u""_s, u"   "_s, u""_s, u""_s},
        {u""_s, u""_s, u""_s, u""_s},
    };
    for (const auto &C : Cases) {
        SetSeparatorListW(C.Separators);
        QString Text = C.Text;
        EXPECT_EQ(GetToken(Text), C.Token) << C.Text.toStdString();
        EXPECT_EQ(Text, C.Rest) << C.Text.toStdString();
    }
    SetSeparatorList(u";"_s);
    EXPECT_EQ(SeparatorList(), u";"_s);
    EXPECT_TRUE(IsSeparator(u';'));
    EXPECT_FALSE(IsSeparator(u','));
}

// Positions are one-based. From 2 in 'a', blank, tab, CR, LF, 'b', SkipSpaces passes the four
// blanks and stops on 'b' at 6. Past the last blank it stops one past the end (3). Position 0 lies
// outside the text and is left alone. SkipSymbols skips the characters of its third argument.
TEST(Scanning, SkipStopsAtTheEndAndOutsideTheText) {
    qsizetype Pos = 2;
    SkipSpaces(u"a \t\r\nb"_s, Pos);
    EXPECT_EQ(Pos, 6);
    Pos = 1;
    SkipSpaces(u"  "_s, Pos);
    EXPECT_EQ(Pos, 3);
    Pos = 0;
    SkipSpaces(u"  "_s, Pos);
    EXPECT_EQ(Pos, 0);
    Pos = 1;
    SkipSymbols(u"..;x"_s, Pos, u";."_s);
    EXPECT_EQ(Pos, 4);
}

// Padr pads on the right and Padl on the left; both cut a longer text to its first N characters.
// Padr with a negative width, and Replicate with a count of 0 or less, give the empty text.
TEST(BuildingText, PaddingAndRepetition) {
    EXPECT_EQ(Padr(u"abc"_s, 5, u'.'), u"abc.."_s);
    EXPECT_EQ(Padr(u"abcdef"_s, 3, u'.'), u"abc"_s);
    EXPECT_EQ(Padr(u"abc"_s, -1, u'.'), u""_s);
    EXPECT_EQ(Padl(u"abc"_s, 5, u'.'), u"..abc"_s);
    EXPECT_EQ(Padl(u"abcdef"_s, 3, u'.'), u"abc"_s);
    EXPECT_EQ(Replicate(u'x', 3), u"xxx"_s);
    EXPECT_EQ(Replicate(u'x', 0), u""_s);
    EXPECT_EQ(Replicate(u'x', -2), u""_s);
    EXPECT_EQ(SpaceW(2), u"  "_s);
    EXPECT_EQ(ConcatWChar(u"ab"_s, u'c'), u"abc"_s);
}

TEST(BuildingText, CharactersAndLineBreaks) {
    // CapitalizeFirst raises the first character and lowers the rest. With U+0130 first, the
    // result keeps two units.
    EXPECT_EQ(CapitalizeFirst(u"hELLO wORLD"_s), u"Hello world"_s);
    EXPECT_EQ(CapitalizeFirst(u""_s), u""_s);
    EXPECT_EQ(CapitalizeFirst(u"\u0130X"_s).size(), 2);
    EXPECT_EQ(EraseSymbol(u"a,b,,c"_s, u','), u"abc"_s);
    EXPECT_EQ(CharCount(u"a,b,,c"_s, u','), 3);
    // A lone LF, a lone CR and CR LF all become CR LF, and LF followed by CR at the end counts as
    // two breaks.
    EXPECT_EQ(AdjustLineBreaks(u"a\nb\rc\r\nd\n\r"_s), u"a\r\nb\r\nc\r\nd\r\n\r\n"_s);
    EXPECT_EQ(AdjustLineBreaks(u"a\r\nb"_s), u"a\r\nb"_s);

    // ClearPChar zeroes the first N units and leaves the rest; an N of 0 writes nothing.
    char16_t Buffer[] = u"abcd";
    ClearPChar(Buffer, 2);
    EXPECT_EQ(QString::fromUtf16(Buffer + 2), u"cd"_s);
    EXPECT_EQ(Buffer[0], u'\0');
    EXPECT_EQ(Buffer[1], u'\0');
    ClearPChar(Buffer + 2, 0);
    EXPECT_EQ(Buffer[2], u'c');
}

// OnlyFileName treats '/' and backslash alike and drops the last component from its first dot on,
// so dots in folders stay ('c:\data.old\report'). YExtractFileExt returns everything from the
// first dot of the whole name, folders included. A name that starts with a dot is all extension.
TEST(FileNames, NameCutsInLastComponentExtensionAtFirstDot) {
    const struct {
        QString Name, Only, Ext;
    } Cases[] = {
        {u"c:\\data.old\\report.new.qry"_s, u"c:\\data.old\\report"_s, u".old\\report.new.qry"_s},
        {u"/home/u/.cfg/a.qry"_s, u"/home/u/.cfg/a"_s, u".cfg/a.qry"_s},
        {u"dir.x/name"_s, u"dir.x/name"_s, u".x/name"_s},
        {u"dir.x\\name"_s, u"dir.x\\name"_s, u".x\\name"_s},
        {u"a.b.c"_s, u"a"_s, u".b.c"_s},
        {u".cfg"_s, u""_s, u".cfg"_s},
        {u""_s, u""_s, u""_s},
    };
    for (const auto &C : Cases) {
        EXPECT_EQ(OnlyFileName(C.Name), C.Only) << C.Name.toStdString();
        EXPECT_EQ(YExtractFileExt(C.Name), C.Ext) << C.Name.toStdString();
    }
    // YChangeFileExt keeps what OnlyFileName keeps and appends the new extension, so 'a.b.c'
    // becomes 'a.ttl'.
    EXPECT_EQ(YChangeFileExt(u"a.b.c"_s, u".ttl"_s), u"a.ttl"_s);
    EXPECT_EQ(YChangeFileExt(u"/x.d/model"_s, u".dbs"_s), u"/x.d/model.dbs"_s);
}

// ConcPath joins with a backslash unless Folder already ends in one, keeps Name's leading
// separator, and treats '/' like any other character. ConcFilePath turns each backslash into '/'
// and leaves one separator at the joint, so 'c:\dir\' plus '\f' gives 'c:/dir/f'. An empty side
// gives the other side alone.
TEST(FileNames, JoiningPathsAndKeys) {
    const struct {
        QString Folder, Name, Key, File;
    } Cases[] = {
        {u"c:\\dir"_s, u"file"_s, u"c:\\dir\\file"_s, u"c:/dir/file"_s},
        {u"c:\\dir\\"_s, u"file"_s, u"c:\\dir\\file"_s, u"c:/dir/file"_s},
        {u"c:\\dir\\"_s, u"\\f"_s, u"c:\\dir\\\\f"_s, u"c:/dir/f"_s},
        {u""_s, u"file"_s, u"file"_s, u"file"_s},
        {u"dir"_s, u""_s, u"dir"_s, u"dir"_s},
        {u"/opt/app"_s, u"dbgates\\Halvane.dll"_s, u"/opt/app\\dbgates\\Halvane.dll"_s,
         u"/opt/app/dbgates/Halvane.dll"_s},
        {u"/opt/app/"_s, u"/x"_s, u"/opt/app/\\/x"_s, u"/opt/app/x"_s},
        {u"/"_s, u"etc"_s, u"/\\etc"_s, u"/etc"_s},
    };
    for (const auto &C : Cases) {
        EXPECT_EQ(ConcPath(C.Folder, C.Name), C.Key) << C.Folder.toStdString();
        EXPECT_EQ(ConcFilePath(C.Folder, C.Name), C.File) << C.Folder.toStdString();
    }
    EXPECT_EQ(ConcPath(u"Software\\Zelvo"_s, u"DataModelEditor"_s),
              u"Software\\Zelvo\\DataModelEditor"_s);
    // XConcPath adds Sep unless Folder ends in it or in a backslash, and does not double it when
    // Name starts with it; an empty Sep just concatenates. FixPath appends '/' unless the text is
    // empty or ends in either slash. ConcNames joins with a dot and drops an empty side.
    EXPECT_EQ(XConcPath(u"a"_s, u"b"_s, u"/"_s), u"a/b"_s);
    EXPECT_EQ(XConcPath(u"a/"_s, u"b"_s, u"/"_s), u"a/b"_s);
    EXPECT_EQ(XConcPath(u"a"_s, u"/b"_s, u"/"_s), u"a/b"_s);
    EXPECT_EQ(XConcPath(u"a\\"_s, u"b"_s, u"/"_s), u"a\\b"_s);
    EXPECT_EQ(XConcPath(u"a::"_s, u"b"_s, u"::"_s), u"a::b"_s);
    EXPECT_EQ(XConcPath(u"a"_s, u"b"_s, u""_s), u"ab"_s);
    EXPECT_EQ(FixPath(u"a"_s), u"a/"_s);
    EXPECT_EQ(FixPath(u"a/"_s), u"a/"_s);
    EXPECT_EQ(FixPath(u"a\\"_s), u"a\\"_s);
    EXPECT_EQ(FixPath(u""_s), u""_s);
    EXPECT_EQ(ConcNames(u"t"_s, u"f"_s), u"t.f"_s);
    EXPECT_EQ(ConcNames(u""_s, u"f"_s), u"f"_s);
    EXPECT_EQ(ConcNames(u"t"_s, u""_s), u"t"_s);
}

// Only leading blanks, an optional sign and decimal digits are read, and empty or blank text is 0.
// Trailing blanks, a lone sign, '$' or '0x' prefixes, a decimal point and values outside int raise
// EConvertError quoting the text: -2147483648 is read, 2147483648 is not.
TEST(NumberText, XStrToIntAcceptsOnlySignAndDigits) {
    const struct {
        QString Text;
        int Value;
    } Good[] = {{u" 12"_s, 12}, {u"   "_s, 0}, {u""_s, 0},
                {u"\t"_s, 0},   {u"+5"_s, 5},  {u"-2147483648"_s, std::numeric_limits<int>::min()}};
    for (const auto &C : Good)
        EXPECT_EQ(XStrToInt(C.Text), C.Value) << C.Text.toStdString();
    for (const QString &Bad : {u"12 "_s, u"-"_s, u"2147483648"_s, u"$10"_s, u"0x10"_s, u"1.5"_s})
        EXPECT_EQ(MessageOf<EConvertError>([&] { XStrToInt(Bad); }),
                  u"'"_s + Bad + u"' is not a valid integer value"_s);
}

// SafeStrToInt reads the leading digits and stops at the first other character, clamping to int's
// maximum. It gives 0 for a negative number followed by text. ZStrToInt gives 0 unless the whole
// trimmed text is a number that fits. Both read '$' hex.
TEST(NumberText, SafeAndZeroConversionsNeverRaise) {
    const struct {
        QString Text;
        int Safe, Zero;
    } Cases[] = {
        {u" 42 "_s, 42, 42},
        {u"12px"_s, 12, 0},
        {u"-12px"_s, 0, 0},
        {u"px"_s, 0, 0},
        {u""_s, 0, 0},
        {u"$FF"_s, 255, 255},
        {u"99999999999"_s, std::numeric_limits<int>::max(), 0},
        {u"99999999999abc"_s, std::numeric_limits<int>::max(), 0},
    };
    for (const auto &C : Cases) {
        EXPECT_EQ(SafeStrToInt(C.Text), C.Safe) << C.Text.toStdString();
        EXPECT_EQ(ZStrToInt(C.Text), C.Zero) << C.Text.toStdString();
    }
}

// Digits are read without limit, and only the low 32 bits are kept. 'FFFFFFFF' is -1, '100000000'
// wraps to 0, '1FFFFFFFF' to -1, and octal '40000000000', which is 2^32, to 0. The message names a
// bad character; for 'G1x' it names the last one.
TEST(NumberText, HexAndOctWrapAndNameTheBadDigit) {
    EXPECT_EQ(HexToInt(u"FF"_s), 255);
    EXPECT_EQ(HexToInt(u"ff"_s), 255);
    EXPECT_EQ(HexToInt(u""_s), 0);
    EXPECT_EQ(HexToInt(u"FFFFFFFF"_s), -1);
    EXPECT_EQ(HexToInt(u"100000000"_s), 0);
    EXPECT_EQ(HexToInt(u"1FFFFFFFF"_s), -1);
    EXPECT_EQ(OctToInt(u"17"_s), 15);
    EXPECT_EQ(OctToInt(u"40000000000"_s), 0);
    EXPECT_EQ(OctToInt(u""_s), 0);

    EXPECT_EQ(MessageOf<EYStringsError>([] { HexToInt(u"1G"_s); }), u"G is not a hex digit"_s);
    EXPECT_EQ(MessageOf<EYStringsError>([] { HexToInt(u"G1x"_s); }), u"x is not a hex digit"_s);
    // A character whose low byte is a digit is no digit.
    EXPECT_EQ(MessageOf<EYStringsError>([] { HexToInt(u"\u0130"_s); }),
              u"\u0130 is not a hex digit"_s);
    EXPECT_EQ(MessageOf<EYStringsError>([] { OctToInt(u"18"_s); }), u"8 is not an oct digit"_s);
}

// XStrToFloat reads '.' and an 'E' exponent whatever the locale, here German. So '1,5' and blank
// text raise, while the empty text returns the default argument.
TEST(NumberText, StoredTextIgnoresTheUsersLocale) {
    TLocaleGuard Guard(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(XStrToFloat(u"1.5"_s, 0), 1.5);
    EXPECT_EQ(XStrToFloat(u""_s, 2.5), 2.5);
    EXPECT_EQ(XStrToFloat(u"1E20"_s, 0), 1e20);
    EXPECT_EQ(XStrToFloat(u"1e+20"_s, 0), 1e20);
    EXPECT_EQ(MessageOf<EConvertError>([] { XStrToFloat(u"1,5"_s, 0); }),
              u"'1,5' is not a valid floating point value"_s);
    EXPECT_EQ(MessageOf<EConvertError>([] { XStrToFloat(u"  "_s, 0); }),
              u"'  ' is not a valid floating point value"_s);

    // XFloatToStr writes no trailing zeros and uses exponent form for 1e15, 1e20 and 1.5e-6, but
    // writes 0.00001 and 45000.5 out in full. Each text reads back to the same double.
    const struct {
        double Value;
        QString Text;
    } Floats[] = {{0.1, u"0.1"_s},        {1e20, u"1E20"_s}, {1.5e-6, u"1.5E-6"_s},
                  {-2.5, u"-2.5"_s},      {1e15, u"1E15"_s}, {0.00001, u"0.00001"_s},
                  {45000.5, u"45000.5"_s}};
    for (const auto &C : Floats) {
        EXPECT_EQ(XFloatToStr(C.Value), C.Text);
        EXPECT_EQ(XStrToFloat(C.Text, 0), C.Value) << C.Text.toStdString();
    }
    EXPECT_EQ(XCurrToStr(Currency::FromDouble(2.50)), u"2.5"_s);

    // ZStrToFloat follows the locale instead, trims blanks and gives 0 for what it cannot read.
    EXPECT_EQ(ZStrToFloat(u" 1,5 "_s), 1.5);
    EXPECT_EQ(ZStrToFloat(u"1.5"_s), 0);
    EXPECT_EQ(ZStrToFloat(u"x"_s), 0);
}

// XStrToBool is false for the empty text, '0', 'FALSE' and 'False', and true for '00', ' 0' and
// 'no'. In these rows NStrToBool differs only in taking the empty text as true.
TEST(BooleanText, ReadsFalseOnlyForFewWords) {
    const struct {
        QString Text;
        bool X, N;
    } Cases[] = {
        {u""_s, false, true},   {u"FALSE"_s, false, false}, {u"False"_s, false, false},
        {u"0"_s, false, false}, {u"no"_s, true, true},      {u"00"_s, true, true},
        {u" 0"_s, true, true},  {u"1"_s, true, true},       {u"true"_s, true, true},
    };
    for (const auto &C : Cases) {
        EXPECT_EQ(XStrToBool(C.Text), C.X) << C.Text.toStdString();
        EXPECT_EQ(NStrToBool(C.Text), C.N) << C.Text.toStdString();
    }
    EXPECT_EQ(BoolToStr(true), u"1"_s);
    EXPECT_EQ(BoolToStr(false), u"0"_s);
}

// QuotedString puts printable runs between quotes with the quote doubled, writes control
// characters as '#n' codes outside them, and leaves non-ASCII characters literal. Text that starts
// with a control character gets a leading '' (tab then 'x' gives ''#9'x'). UnquotedString reverses
// each row.
TEST(PascalQuoting, QuotesAndRoundTrips) {
    const struct {
        QString Text, Quoted;
    } Cases[] = {
        {u"it's"_s, u"'it''s'"_s},
        {u"a\r\nb"_s, u"'a'#13#10'b'"_s},
        {u""_s, u"''"_s},
        {u"\tx"_s, u"''#9'x'"_s},
        {u"x\n"_s, u"'x'#10"_s},
        {u"''"_s, u"''''''"_s},
        {u"\u0001\u0002"_s, u"''#1#2"_s},
        {u"\u00FC\u20AC"_s, u"'\u00FC\u20AC'"_s},
    };
    for (const auto &C : Cases) {
        EXPECT_EQ(QuotedString(C.Text, u'\''), C.Quoted) << C.Text.toStdString();
        EXPECT_EQ(UnquotedString(C.Quoted, u'\''), C.Text) << C.Quoted.toStdString();
    }
    EXPECT_EQ(QuotedString(u"say \"x\""_s, u'"'), u"\"say \"\"x\"\"\""_s);
}

// UnquotedString decodes quoted runs and '#' codes, decimal or '$' hex, and stops at the first
// character that is neither, dropping 'x' and ' d'. Text that starts with neither comes back
// whole, and an open quote runs to the end.
TEST(PascalQuoting, UnquotedStringDecodesUntilPlainText) {
    const struct {
        QString Text, Result;
    } Cases[] = {
        {u"plain"_s, u"plain"_s}, {u"'ab'x"_s, u"ab"_s},        {u"#65#66"_s, u"AB"_s},
        {u"#$41"_s, u"A"_s},      {u"#$ff"_s, u"\u00FF"_s},     {u"#300"_s, u"\u012C"_s},
        {u"''"_s, u""_s},         {u"''''"_s, u"'"_s},          {u""_s, u""_s},
        {u"'abc"_s, u"abc"_s},    {u"#65'b'#67 d"_s, u"AbC"_s},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(UnquotedString(C.Text, u'\''), C.Result) << C.Text.toStdString();
}

// A code too large for one UTF-16 unit raises an Exception quoting it, even when its low 32 bits
// would be small. A '#' without digits, or with '$' after a digit, fails in the integer conversion
// of the text after '#'.
TEST(PascalQuoting, UnquotedStringRejectsBadCodes) {
    for (const QString &Code : {u"#70000"_s, u"#$10000"_s, u"#$100000041"_s}) {
        const QString Message = MessageOf<Exception>([&] { UnquotedString(Code, u'\''); });
        EXPECT_EQ(Message, u"\""_s + Code + u"\" not a character"_s);
    }
    EXPECT_EQ(MessageOf<EConvertError>([] { UnquotedString(u"#"_s, u'\''); }),
              u"'' is not a valid integer value"_s);
    EXPECT_EQ(MessageOf<EConvertError>([] { UnquotedString(u"#1$2"_s, u'\''); }),
              u"'1$2' is not a valid integer value"_s);
}

// Backslash and control characters are escaped whether or not Quoted is set: named escapes where
// they exist, otherwise '\x' with two hex digits. Quote characters are escaped only with Quoted,
// and the apostrophe then only without KeepApostrophe. Non-ASCII characters stay literal.
TEST(CQuoting, EscapesControlCharactersAndQuotes) {
    const struct {
        QString Text;
        bool KeepApostrophe, Quoted;
        QString Result;
    } Cases[] = {
        {u"a\tb\"c"_s, false, true, u"\"a\\tb\\\"c\""_s},
        {u"\u0001"_s, false, true, u"\"\\x01\""_s},
        {u"\u001F\u0000"_s, false, false, u"\\x1F\\x00"_s},
        {u"\a\b\f\v\r\n"_s, false, false, u"\\a\\b\\f\\v\\r\\n"_s},
        {u"it's"_s, false, true, u"\"it\\'s\""_s},
        {u"it's"_s, true, true, u"\"it's\""_s},
        {u"it's \"x\""_s, false, false, u"it's \"x\""_s},
        {u"a\\b"_s, false, false, u"a\\\\b"_s},
        {u"\u00E9"_s, false, true, u"\"\u00E9\""_s},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(CStringEx(C.Text, C.KeepApostrophe, C.Quoted), C.Result) << C.Text.toStdString();
    EXPECT_EQ(QuotedCString(u"'"_s), u"\"\\'\""_s);
    EXPECT_EQ(QuotedCStringEx(u"'"_s, true), u"\"'\""_s);
}

// Pos is one-based at the backslash and ends past the escape. A plain character returns itself, a
// lone final backslash returns a backslash, and an unknown escape returns its letter. MaxDigits 3
// stops octal after three digits. Hex reads up to MaxDigits, or with 0 all four here, keeping the
// low byte, so '\x263A' gives ':'. A bad octal digit gives 0 after only the backslash, and a Pos
// outside the text gives 0 and moves one past the end.
TEST(CQuoting, GetCExtraSymbolDecodesOneEscape) {
    const struct {
        QString Text;
        int MaxDigits;
        qsizetype Pos;
        char16_t Result;
        qsizetype End;
    } Cases[] = {
        {u"a"_s, 0, 1, u'a', 2},       {u"\\"_s, 0, 1, u'\\', 2},   {u"\\n"_s, 0, 1, u'\n', 3},
        {u"x\\v"_s, 0, 2, u'\v', 4},   {u"\\101"_s, 0, 1, u'A', 5}, {u"\\1012"_s, 3, 1, u'A', 5},
        {u"\\8"_s, 0, 1, 0, 2},        {u"\\x41"_s, 0, 1, u'A', 5}, {u"\\x263A"_s, 0, 1, u':', 7},
        {u"\\x4142"_s, 2, 1, u'A', 5}, {u"\\x"_s, 0, 1, 0, 3},      {u"\\\\"_s, 0, 1, u'\\', 3},
        {u"\\\""_s, 0, 1, u'"', 3},    {u"\\q"_s, 0, 1, u'q', 3},   {u"ab"_s, 0, 0, 0, 3},
        {u"ab"_s, 0, 3, 0, 3},
    };
    for (const auto &C : Cases) {
        qsizetype Pos = C.Pos;
        EXPECT_EQ(GetCExtraSymbolEx(C.Text, C.MaxDigits, Pos).unicode(), C.Result)
            << C.Text.toStdString();
        EXPECT_EQ(Pos, C.End) << C.Text.toStdString();
    }
    qsizetype Pos = 1;
    EXPECT_EQ(GetCExtraSymbol(u"\\t"_s, Pos), u'\t');
}

TEST(CQuoting, UnquotedCStringReadsUpToTheClosingQuote) {
    // Pos starts at the opening quote and ends one past the closing one, so '"a\tb"rest' ends at
    // 7. With no closing quote it ends one past the text. When Pos is not on a quote, the whole
    // text comes back and Pos stays. The Ex form passes MaxDigits to octal escapes, so '\1011'
    // gives 'A' then '1'.
    qsizetype Pos = 1;
    EXPECT_EQ(XUnquotedCString(u"\"a\\tb\"rest"_s, Pos), u"a\tb"_s);
    EXPECT_EQ(Pos, 7);
    Pos = 1;
    EXPECT_EQ(XUnquotedCString(u"\"abc"_s, Pos), u"abc"_s);
    EXPECT_EQ(Pos, 5);
    Pos = 1;
    EXPECT_EQ(XUnquotedCString(u"abc"_s, Pos), u"abc"_s);
    EXPECT_EQ(Pos, 1);
    Pos = 2;
    EXPECT_EQ(XUnquotedCStringEx(u"x\"\\1011\""_s, 3, Pos), u"A1"_s);
    EXPECT_EQ(Pos, 9);

    // QuotedCString followed by UnquotedCString gives back text with quotes, backslashes and
    // control characters unchanged.
    for (const QString &Text : {u"it's \"quoted\"\\"_s, u"\u0001\t\r\n\u001F"_s, u""_s})
        EXPECT_EQ(UnquotedCString(QuotedCString(Text)), Text) << Text.toStdString();
}
