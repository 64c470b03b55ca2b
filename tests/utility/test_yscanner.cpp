/*
 * Exercises TYScanner through its public interface: each test sets a source style, word lists and
 * source lines, walks the tokens with FirstToken and NextToken until EOS, and compares kinds,
 * texts, positions or window contents with expected values. Render folds a whole scan into "<kind>
 * <text>" strings, so one comparison checks classification and decoding together. Later tests
 * cover the window of tokens kept around the current one, bookmarks, pieces cut between bookmarks,
 * ScanToPair, and the errors raised for bad indexes and bad character codes.
 */
#include "testutil.h"
#include "utility/YScanner.h"
#include "utility/YStrings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zv;

namespace {

// Kind indexes Names directly, so the table must follow the order of TYTokenType and have an entry
// for each of its values.
QString KindName(TYTokenType Kind) {
    static const char *const Names[] = {"?", "I", "R", "S", "C", "Str", "L", "N", "V", "F", "T"};
    return QString::fromLatin1(Names[Kind]);
}

// Every token of the source as "<kind> <RealStr>".
QStringList Render(TYScanner &Scanner) {
    // Because the loop opens with FirstToken, each call rescans from the start of the source and
    // leaves the scanner at EOS.
    QStringList Result;
    for (Scanner.FirstToken(); !Scanner.EOS(); Scanner.NextToken())
        Result += KindName(Scanner.TokType()) + u' ' + Scanner.RealStr();
    return Result;
}

// 'where' is both a reserved word and a variable, and 'myvar' is both a variable and a function.
// WordListsIgnoreCase shows that reserved words win over variables and variables win over
// functions. The style is set first because setting a style restores that style's default
// separators and block comments.
std::unique_ptr<TYScanner> MakeScanner(TSourceStyle Style, const QStringList &Source) {
    auto Scanner = std::make_unique<TYScanner>();
    Scanner->SetSourceStyle(Style);
    Scanner->SetRWords({"SELECT", "where"});
    Scanner->SetVars({"myvar", "where"});
    Scanner->SetFuncs({"upper", "myvar"});
    Scanner->SetSource(Source);
    return Scanner;
}

struct TTokensCase {
    const char *Name;
    TSourceStyle Style;
    QStringList Source;
    QStringList Expected;
};

class TokensByStyle : public ::testing::TestWithParam<TTokensCase> {};

TEST_P(TokensByStyle, KindsAndTexts) {
    const TTokensCase &Case = GetParam();
    auto Scanner = MakeScanner(Case.Style, Case.Source);
    EXPECT_EQ(Render(*Scanner), Case.Expected);
}

// clang-format off
const TTokensCase TokensCases[] = {
    {"SqlSample", ssSQL, {"select a.b, 'it''s' from t -- x"},
     {"R select", "I a", "S .", "I b", "S ,", "Str it's", "I from", "I t", "S -", "S -", "I x"}},
    {"PairPreferred", ssSQL, {"a<=b"}, {"I a", "S <=", "I b"}},
    {"PairNotAcrossBlank", ssSQL, {"a< =b"}, {"I a", "S <", "S =", "I b"}},
    {"SqlPairs", ssSQL, {"a<>b!=c->d:=e"},
     {"I a", "S <>", "I b", "S !=", "I c", "S ->", "I d", "S :=", "I e"}},
    {"NumbersAreWords", ssSQL, {"1.5 123 1abc _x 2e3"},
     {"N 1", "S .", "N 5", "N 123", "? 1abc", "I _x", "N 2e3"}},
    {"WordListsIgnoreCase", ssSQL, {"Where MYVAR Upper other"},
     {"R Where", "V MYVAR", "F Upper", "I other"}},
    {"UnicodeLetterStartsName", ssSQL, {"Ärger Łódź €x 𝐀b"},
     {"I Ärger", "I Łódź", "? €x", "I 𝐀b"}},
    {"SqlBlockComment", ssSQL, {"/* a */ b"}, {"I b"}},
    {"SqlBlockCommentAcrossLines", ssSQL, {"a /* x", "y */ b"}, {"I a", "I b"}},
    {"SqlLineComment", ssSQL, {"a//b c", "d"}, {"I a", "I d"}},
    {"SqlBackslashIsNoEscape", ssSQL, {"'C:\\' x '\\n'"}, {"Str C:\\", "I x", "Str \\n"}},
    {"SqlUnclosedStringIsAToken", ssSQL, {"x 'abc", "next"}, {"I x", "? abc", "I next"}},
    {"SqlLString", ssSQL, {"L'ab' L'c"}, {"L ab", "I L", "? c"}},
    {"SqlHashIsSeparator", ssSQL, {"#a"}, {"S #", "I a"}},
    {"PascalComments", ssPascal, {"{ note } x (* y *) z // w"}, {"I x", "I z"}},
    {"PascalCloserAfterOpenersFirstChar", ssPascal, {"(*) x"}, {"I x"}},
    {"PascalGluedString", ssPascal, {"'ab'#13#10'c' d"}, {"Str ab\r\nc", "I d"}},
    {"PascalCharCode", ssPascal, {"#65 #$41#$0a"}, {"C A", "Str A\n"}},
    {"PascalDoubledQuote", ssPascal, {"'it''s'"}, {"Str it's"}},
    {"PascalPairs", ssPascal, {"a:=b<>c"}, {"I a", "S :=", "I b", "S <>", "I c"}},
    {"CEscapes", ssC, {"\"a\\tb\\101\\x41\\q\\\\\\\"\""}, {"Str a\tbAAq\\\""}},
    {"CCharLiterals", ssC, {"'x' '\\n'"}, {"C x", "C \n"}},
    {"CCloserAfterOpenersFirstChar", ssC, {"/*/ x */ y"}, {"I x", "S */", "I y"}},
    {"CNoDoubledQuote", ssC, {"\"a\"\"b\""}, {"Str a", "Str b"}},
    {"PerlStyle", ssPerl, {"$x =~ /a/ # c", "'q' \"s\""},
     {"? $x", "S =~", "S /", "I a", "S /", "S '", "I q", "S '", "Str s"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(YScanner, TokensByStyle, ::testing::ValuesIn(TokensCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// The literal takes the quote and 'a'. It gives code zero because no closing quote follows, and
// the scan resumes at 'b' as an identifier.
TEST(YScanner, CharLiteralWithoutClosingQuoteGivesCodeZero) {
    auto Scanner = MakeScanner(ssC, {"'ab"});
    const QString Nul(QChar(u'\0'));
    EXPECT_EQ(Render(*Scanner), QStringList({"C " + Nul, "I b"}));
}

struct TStyleCase {
    TSourceStyle Style;
    QChar StrQuote, ExtraCharSymbol;
    const char *BlockComments;
};

// A new scanner starts in Pascal style, and every style keeps the apostrophe as character quote.
// After Perl, ssNone leaves the separators as they were and quotes strings with a double quote.
TEST(YScanner, StyleSettings) {
    const TStyleCase Cases[] = {{ssPascal, u'\'', u'#', "(*-*),{-}"},
                                {ssC, u'"', u'\\', "/*-*/"},
                                {ssSQL, u'\'', QChar(), "/*-*/"},
                                {ssPerl, u'"', u'\\', ""}};
    TYScanner Scanner;
    EXPECT_EQ(Scanner.SourceStyle(), ssPascal);
    for (const TStyleCase &Case : Cases) {
        Scanner.SetSourceStyle(Case.Style);
        EXPECT_EQ(Scanner.StrQuote(), Case.StrQuote) << Case.Style;
        EXPECT_EQ(Scanner.ExtraCharSymbol(), Case.ExtraCharSymbol) << Case.Style;
        EXPECT_EQ(Scanner.CharQuote(), QChar(u'\'')) << Case.Style;
        EXPECT_EQ(Scanner.BlockComments(), QString::fromLatin1(Case.BlockComments)) << Case.Style;
    }
    const QString PerlSeps = Scanner.Seps();
    Scanner.SetSourceStyle(ssNone);
    EXPECT_EQ(Scanner.Seps(), PerlSeps);
    EXPECT_EQ(Scanner.StrQuote(), QChar(u'"'));
}

// The entry without a '-' is dropped, and the other pairs are kept in order and honoured by the
// scan. An empty string clears the list.
TEST(YScanner, BlockCommentsText) {
    auto Scanner = MakeScanner(ssSQL, {"a [x] b <# c #> d"});
    Scanner->SetBlockComments("[-],plain,<#-#>");
    EXPECT_EQ(Scanner->BlockComments(), "[-],<#-#>");
    EXPECT_EQ(Render(*Scanner), QStringList({"I a", "I b", "I d"}));
    Scanner->SetBlockComments("");
    EXPECT_EQ(Scanner->BlockComments(), "");
}

// Scanners of one style start from the same settings; what one of them changes stays its own.
TEST(YScanner, ChangedSettingsStayWithTheirScanner) {
    const QStringList Source = {"a<=b /* c */ [d] e"};
    auto Changed = MakeScanner(ssSQL, Source);
    Changed->SetSeps("< = [ ]");
    Changed->SetBlockComments("[-]");
    EXPECT_EQ(Render(*Changed),
              QStringList({"I a", "S <", "S =", "I b", "? /*", "I c", "? */", "I e"}));
    auto Other = MakeScanner(ssSQL, Source);
    EXPECT_EQ(Render(*Other), QStringList({"I a", "S <=", "I b", "S [", "I d", "S ]", "I e"}));
    Changed->SetSourceStyle(ssC);
    Changed->SetSourceStyle(ssSQL);
    EXPECT_EQ(Changed->Seps(), Other->Seps());
    EXPECT_EQ(Render(*Changed), Render(*Other));
}

// Scanners given the same word lists share what they make of them; a list changed on one of
// them stays its own.
TEST(YScanner, WordListsStayWithTheirScanner) {
    const struct {
        QStringList RWords, Funcs;
        QStringList Expected;
    } Cases[] = {
        {{"select"}, {}, {"R select", "I from", "I x"}},
        {{"from"}, {}, {"I select", "R from", "I x"}},
        {{"select"}, {"X"}, {"R select", "I from", "F x"}},
        {{"select"}, {}, {"R select", "I from", "I x"}},
        {{}, {}, {"I select", "I from", "I x"}},
    };
    std::vector<std::unique_ptr<TYScanner>> Scanners;
    for (const auto &Case : Cases) {
        // All scanners are built before any is read, so a list leaking between them would change
        // an earlier result. Only the third row sets functions, where 'X' makes 'x' a function.
        // The rows after it still read 'x' as an identifier.
        Scanners.push_back(std::make_unique<TYScanner>(ssSQL));
        Scanners.back()->SetRWords(Case.RWords);
        if (!Case.Funcs.isEmpty())
            Scanners.back()->SetFuncs(Case.Funcs);
        Scanners.back()->SetSource({"select from x"});
    }
    for (std::size_t I = 0; I < Scanners.size(); ++I)
        EXPECT_EQ(Render(*Scanners[I]), Cases[I].Expected) << I;
}

// With a backslash as extra-character symbol, SQL reads backslash-quote as a quote inside the
// string, and the doubled quote still works beside it.
TEST(YScanner, EscapeSignCanBeGivenToSql) {
    auto Scanner = MakeScanner(ssSQL, {"'a\\'b' 'c''d'"});
    Scanner->SetExtraCharSymbol(u'\\');
    EXPECT_EQ(Render(*Scanner), QStringList({"Str a'b", "Str c'd"}));
}

TEST(YScanner, UnclosedBlockCommentEndsTheScan) {
    auto Scanner = MakeScanner(ssSQL, {"a /* b", "c"});
    EXPECT_EQ(Render(*Scanner), QStringList({"I a"}));
}

// Line is zero-based. Start and End are one-based columns, with End one past the last character,
// and a string's span includes its quotes. Pos is the zero-based offset in the whole source, with
// each line break counting two characters.
struct TPlace {
    QString Text;
    int Line, Start, End, Pos;
};

TEST(YScanner, LinesAndPositions) {
    auto Scanner = MakeScanner(ssSQL, {"ab cd", "  ef /* x", "", " y */  'g'"});
    const std::vector<TPlace> Expected = {
        {"ab", 0, 1, 3, 0}, {"cd", 0, 4, 6, 3}, {"ef", 1, 3, 5, 9}, {"g", 3, 8, 11, 27}};
    std::vector<TPlace> Actual;
    for (Scanner->FirstToken(); !Scanner->EOS(); Scanner->NextToken())
        Actual.push_back({Scanner->RealStr(), Scanner->TokLine(), Scanner->TokStart(),
                          Scanner->TokEnd(), Scanner->TokPos()});
    ASSERT_EQ(Actual.size(), Expected.size());
    for (size_t I = 0; I < Expected.size(); ++I) {
        EXPECT_EQ(Actual[I].Text, Expected[I].Text);
        EXPECT_EQ(Actual[I].Line, Expected[I].Line) << I;
        EXPECT_EQ(Actual[I].Start, Expected[I].Start) << I;
        EXPECT_EQ(Actual[I].End, Expected[I].End) << I;
        EXPECT_EQ(Actual[I].Pos, Expected[I].Pos) << I;
    }
}

// TokStr is the lowered text, also beyond ASCII, and it leaves out a string's quotes. RealStr
// keeps the text as written.
TEST(YScanner, TokStrIsLowerCase) {
    auto Scanner = MakeScanner(ssSQL, {"SeLect 'ÄB'"});
    Scanner->FirstToken();
    EXPECT_EQ(Scanner->TokStr(), "select");
    EXPECT_EQ(Scanner->TokLength(), 6);
    Scanner->NextToken();
    EXPECT_EQ(Scanner->TokStr(), "äb");
    EXPECT_EQ(Scanner->RealStr(), "ÄB");
}

// '// localize off' and '//localize on', in either letter case, switch the flag carried by the
// tokens after them, so only 'b' is false. Localize() ends as the last switch left it.
TEST(YScanner, CommentSwitch) {
    auto Scanner = MakeScanner(ssSQL, {"a", "// LOCALIZE OFF", "b", "//localize on", "c"});
    std::vector<bool> Localize;
    for (Scanner->FirstToken(); !Scanner->EOS(); Scanner->NextToken())
        Localize.push_back(Scanner->Tokens(0).TokLocalize);
    EXPECT_EQ(Localize, std::vector<bool>({true, false, true}));
    EXPECT_TRUE(Scanner->Localize());

    // FirstToken already reads past the comment, so Localize() is false while 'x', scanned before
    // it, still carries true.
    auto Off = MakeScanner(ssSQL, {"x", "// localize off"});
    Off->FirstToken();
    EXPECT_TRUE(Off->Tokens(0).TokLocalize);
    EXPECT_FALSE(Off->Localize());
    Off->FirstToken(); // not reset by a new scan
    EXPECT_FALSE(Off->Tokens(0).TokLocalize);
}

// The queue

QStringList Words(int Count) {
    QStringList Result;
    for (int I = 0; I < Count; ++I)
        Result += QString("t%1").arg(I);
    return {Result.join(u' ')};
}

// FirstToken fills the look-ahead at once. Tokens(n) counts from the current token, and negative
// values go back. The step after 't2' sets EOS, and Tokens(-1) still gives 't2' then and after
// further steps.
TEST(YScanner, ThreeTokensReachTheEndOnTheThirdStep) {
    auto Scanner = MakeScanner(ssSQL, Words(3));
    Scanner->FirstToken();
    EXPECT_EQ(Scanner->Bookmark().LastTokenIndex, 2);
    EXPECT_EQ(Scanner->Tokens(2).RealStr, "t2");
    Scanner->NextToken();
    Scanner->NextToken();
    EXPECT_FALSE(Scanner->EOS());
    EXPECT_EQ(Scanner->RealStr(), "t2");
    EXPECT_EQ(Scanner->Tokens(-2).RealStr, "t0");
    Scanner->NextToken();
    EXPECT_TRUE(Scanner->EOS());
    EXPECT_EQ(Scanner->Tokens(-1).RealStr, "t2");
    Scanner->NextToken(); // nothing changes at the end
    EXPECT_EQ(Scanner->Tokens(-1).RealStr, "t2");
}

TEST(YScanner, NothingToScanIsTheEndAtOnce) {
    for (const QStringList &Source :
         {QStringList(), QStringList({"", "  "}), QStringList({"/* a */ // b", "/* c */"})}) {
        auto Scanner = MakeScanner(ssSQL, Source);
        Scanner->FirstToken();
        EXPECT_TRUE(Scanner->EOS()) << Source.join('|').toStdString();
    }
}

// The window holds ten tokens each way: after 15 steps, t5 to t25 surround t15, and PrevToksStr
// joins the ten previous texts with nothing between them. Reaching EOS from t15 takes 14 steps to
// t29 and one more.
TEST(YScanner, LongSourceKeepsTenBackAndTenAhead) {
    auto Scanner = MakeScanner(ssSQL, Words(30));
    Scanner->FirstToken();
    EXPECT_EQ(Scanner->Bookmark().LastTokenIndex, 10);
    EXPECT_EQ(Scanner->Tokens(10).RealStr, "t10");
    for (int I = 0; I < 15; ++I)
        Scanner->NextToken();
    EXPECT_EQ(Scanner->RealStr(), "t15");
    EXPECT_EQ(Scanner->Tokens(-10).RealStr, "t5");
    EXPECT_EQ(Scanner->Tokens(10).RealStr, "t25");
    EXPECT_EQ(Scanner->PrevToksStr(), "t5t6t7t8t9t10t11t12t13t14");
    int Steps = 0;
    while (!Scanner->EOS()) {
        Scanner->NextToken();
        ++Steps;
    }
    EXPECT_EQ(Steps, 15);
}

// SetSource leaves the window alone, so tokens already read keep their texts.
TEST(YScanner, QueuedTokensKeepTheirTextsUnderANewSource) {
    auto Scanner = MakeScanner(ssSQL, {"Ab 'c' d"});
    Scanner->FirstToken();
    Scanner->SetSource({"other words"});
    EXPECT_EQ(Scanner->TokStr(), "ab");
    EXPECT_EQ(Scanner->Tokens(1).RealStr, "c");
    EXPECT_EQ(Scanner->Tokens(2).RealStr, "d");
}

// The Kelvin sign lowers to ASCII 'k', so the lowered token 'key' is found in a reserved-word list
// that was set after SetSource.
TEST(YScanner, WordLoweredBeyondAsciiIsFoundInTheLists) {
    auto Scanner = MakeScanner(ssSQL, {"\u212Aey"}); // Kelvin sign
    Scanner->SetRWords({"key"});
    Scanner->FirstToken();
    EXPECT_EQ(Scanner->TokType(), ttReservedWord);
    EXPECT_EQ(Scanner->TokStr(), "key");
}

// The range is fixed at ten each way, whatever the source holds. 11 and -11 raise EScannerError
// naming the index, while -10 works with only three tokens. SetToken checks the same range.
TEST(YScanner, TokenIndexOutsideTheQueueRaises) {
    auto Scanner = MakeScanner(ssSQL, Words(3));
    Scanner->FirstToken();
    for (int Index : {11, -11}) {
        try {
            Scanner->Tokens(Index);
            ADD_FAILURE() << Index;
        } catch (const EScannerError &E) {
            EXPECT_EQ(E.Message(), QString("Token %1 is not available").arg(Index));
        }
    }
    EXPECT_THROW(Scanner->SetToken(11, TYToken()), EScannerError);
    TYToken Changed;
    Changed.RealStr = "changed";
    Scanner->SetToken(-10, Changed);
    EXPECT_EQ(Scanner->Tokens(-10).RealStr, "changed");
}

// Bad character codes fail the scan. Pascal raises EScannerError, and bad octal digits in C and
// Perl escapes raise EYStringsError. The loop catches their common base Exception, and the last
// two lines check the exact types.
TEST(YScanner, ScanErrorsCarryTheMessages) {
    struct TCase {
        TSourceStyle Style;
        QString Source, Message;
    };
    const TCase Cases[] = {{ssPascal, "#70000", "\"#70000\" not a character"},
                           {ssPascal, "'a'#$10000", "\"#$10000\" not a character"},
                           {ssC, "\"a\\9\"", "9 is not an oct digit"},
                           {ssPerl, "\"\\8\"", "8 is not an oct digit"}};
    for (const TCase &Case : Cases) {
        auto Scanner = MakeScanner(Case.Style, {Case.Source});
        try {
            Scanner->FirstToken();
            ADD_FAILURE() << Case.Source.toStdString();
        } catch (const Exception &E) {
            EXPECT_EQ(E.Message(), Case.Message);
        }
    }
    EXPECT_THROW(MakeScanner(ssPascal, {"#70000"})->FirstToken(), EScannerError);
    EXPECT_THROW(MakeScanner(ssC, {"\"\\8\""})->FirstToken(), EYStringsError);
}

// FirstToken has already read past t10, so the template '@x y@' is read from there as the string
// 'x y' and becomes the token after t0. After that, t1 to t10 leave the window, 'z' is next and
// the last queued index is 1.
TEST(YScanner, TemplateTokenAfterTheQueuedOnes) {
    auto Scanner = MakeScanner(ssSQL, {Words(11)[0] + " @x y@ z"});
    Scanner->FirstToken();
    Scanner->NextTokenAsTemplate();
    EXPECT_EQ(Scanner->TokType(), ttString);
    EXPECT_EQ(Scanner->RealStr(), "x y");
    EXPECT_EQ(Scanner->Tokens(-1).RealStr, "t0");
    EXPECT_EQ(Scanner->Tokens(1).RealStr, "z");
    EXPECT_EQ(Scanner->Bookmark().LastTokenIndex, 1);
}

// Bookmarks and pieces

TEST(YScanner, BookmarkRestoresQueueAndPosition) {
    auto Scanner = MakeScanner(ssSQL, {"a b c d e f g h i j k l", "m n o p"});
    Scanner->FirstToken();
    Scanner->NextToken();
    Scanner->NextToken();
    const TYScannerBookmark Mark = Scanner->Bookmark();
    // Render rescans to EOS, so mid(2) drops 'a' and 'b' and leaves what should follow 'c'. It
    // also moves the scanner away before SetBookmark.
    const QStringList Expected = Render(*Scanner).mid(2);
    for (int I = 0; I < 5; ++I)
        Scanner->NextToken();
    Scanner->SetBookmark(Mark);
    EXPECT_EQ(Scanner->RealStr(), "c");
    QStringList Again;
    std::vector<int> Positions;
    for (; !Scanner->EOS(); Scanner->NextToken()) {
        Again += KindName(Scanner->TokType()) + u' ' + Scanner->RealStr();
        Positions.push_back(Scanner->TokPos());
    }
    EXPECT_EQ(Again, Expected);
    // "m" follows the first line (23 characters) and its CR LF.
    EXPECT_EQ(Positions[Positions.size() - 4], 25);
}

// The TokPos of the rescanned w11 must come from the source position kept in the bookmark. Lines
// w0 to w9 take 2+2 characters each (40), and w10 takes 3+2, giving 45.
TEST(YScanner, BookmarkRestoredFromAnotherLineKeepsTokPos) {
    QStringList Lines;
    for (int I = 0; I < 30; ++I)
        Lines += QString("w%1").arg(I);
    auto Scanner = MakeScanner(ssSQL, Lines);
    Scanner->FirstToken();
    const TYScannerBookmark Start = Scanner->Bookmark();
    for (int I = 0; I < 15; ++I)
        Scanner->NextToken();
    Scanner->SetBookmark(Start);
    Scanner->NextToken(); // scans w11 again
    EXPECT_EQ(Scanner->Tokens(10).RealStr, "w11");
    EXPECT_EQ(Scanner->Tokens(10).TokPos, 10 * 4 + 5);
}

class ScannerPieces : public ::testing::Test {
protected:
    void SetUp() override {
        Scanner = MakeScanner(ssSQL, {"select  A +", "  b from t  "});
        Scanner->FirstToken();
        Scanner->NextToken();
        AtA = Scanner->Bookmark();
        while (Scanner->TokStr() != "from")
            Scanner->NextToken();
        AtFrom = Scanner->Bookmark();
        while (!Scanner->EOS())
            Scanner->NextToken();
        AtEnd = Scanner->Bookmark();
    }

    std::unique_ptr<TYScanner> Scanner;
    TYScannerBookmark AtA, AtFrom, AtEnd;
};

// The piece runs from the first bookmark's token to the second's, with lines joined by CR LF and
// blanks trimmed at both ends. The flag includes the second token; at EOS there is no such token.
TEST_F(ScannerPieces, JoinedByCrLfAndTrimmed) {
    EXPECT_EQ(Scanner->ExtractPiece(AtA, AtFrom, false), "A +\r\n  b");
    EXPECT_EQ(Scanner->ExtractPiece(AtA, AtFrom, true), "A +\r\n  b from");
    EXPECT_EQ(Scanner->ExtractPiece(AtA, AtEnd, false), "A +\r\n  b from t");
    EXPECT_EQ(Scanner->ExtractPiece(AtFrom, AtEnd, true), "from t");
}

// A start at or behind the end gives nothing unless the end token is included: from 'A' to 'A'
// with the flag on gives 'A'.
TEST_F(ScannerPieces, EmptyWhenTheStartIsAtTheEndOrBehindTheEnd) {
    EXPECT_EQ(Scanner->ExtractPiece(AtEnd, AtEnd, true), "");
    EXPECT_EQ(Scanner->ExtractPiece(AtFrom, AtA, true), "");
    EXPECT_EQ(Scanner->ExtractPiece(AtA, AtA, false), "");
    EXPECT_EQ(Scanner->ExtractPiece(AtA, AtA, true), "A");
}

struct TPairCase {
    const char *Name;
    QString Right, Wrong;
    TYTokenTypes Types;
    bool Expected;
};

// Right is a comma-separated list of texts, with a comma itself written quoted. From '(' the
// search covers every level up to the matching ')' and ignores case, so 'D' finds 'd'; 'e' after
// the ')' is not seen. After a Wrong text, Right texts on its level no longer count ('b' after
// 'w'), but those on other levels do ('d').
TEST(YScanner, ScanToPairLooksInsideTheCurrentLevel) {
    const TPairCase Cases[] = {
        {"CommaAtDepthZero", "\",\"", "", {ttSeparator}, true},
        {"WrongType", "\",\"", "", {ttIdent}, false},
        {"AfterTheClosingBracket", "e", "", {ttIdent}, false},
        {"InsideANestedLevel", "b", "", {ttIdent}, true},
        {"DepthOfAWrongToken", "b", "W", {ttIdent}, false},
        {"OtherDepth", "d", "w", {ttIdent}, true},
        {"ListOfTokens", "zz,D", "", {ttIdent}, true},
    };
    auto Scanner = MakeScanner(ssSQL, {"( a ( w b ) , d ) e"});
    Scanner->FirstToken();
    for (const TPairCase &Case : Cases) {
        EXPECT_EQ(Scanner->ScanToPair("(", ")", Case.Right, Case.Wrong, Case.Types), Case.Expected)
            << Case.Name;
        // Each call leaves '(' current and 'a' next, so the rows can share one scanner.
        EXPECT_EQ(Scanner->RealStr(), "(") << Case.Name;
        EXPECT_EQ(Scanner->Tokens(1).RealStr, "a") << Case.Name;
    }
    Scanner->NextToken();
    EXPECT_EQ(Scanner->RealStr(), "a");
}

} // namespace
