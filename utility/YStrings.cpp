/*
 * String helpers shared by the library: character tests, scanning, padding, search and replace,
 * file-name pieces, number and boolean text, and Pascal-style and C-style quoting. Positions that
 * callers pass in or get back are 1-based, with 0 meaning "not found". Scanners take such a
 * position by reference and leave it just past what they read. The separator test reads one
 * process-wide list that SetSeparatorList replaces, so it affects every later call to IsSeparator
 * and GetToken.
 */
#include "YStrings.h"

#include "YConsts.h"
#include "platform/numtext.h"
#include "platform/strutils.h"

#include <QStringView>

#include <algorithm>
#include <limits>

namespace zv {

namespace {

// Process-wide; see SetSeparatorList.
QString GSeparators;

// The C escape letters of the codes 7 to 13.
constexpr QStringView CEscapeLetters = u"abtnvfr";

bool InRange(QChar C, char16_t Lo, char16_t Hi) {
    return C.unicode() >= Lo && C.unicode() <= Hi;
}

// The value of a digit in bases up to 16; -1 for any other character.
int DigitValue(QChar C) {
    if (InRange(C, u'0', u'9'))
        return C.unicode() - u'0';
    if (InRange(C, u'a', u'f'))
        return C.unicode() - u'a' + 10;
    if (InRange(C, u'A', u'F'))
        return C.unicode() - u'A' + 10;
    return -1;
}

// Builds the value from the last digit backward, multiplying the weight by Base at each step; "1F"
// in base 16 gives 15 * 1 + 1 * 16 = 31. An empty Text gives 0, and any character that is not a
// digit below Base throws ErrorFormat filled with that character.
int DigitsToInt(const QString &Text, quint32 Base, const QString &ErrorFormat) {
    quint32 Result = 0;
    quint32 Weight = 1;
    for (qsizetype I = Text.size(); I-- > 0;) {
        const int Digit = DigitValue(Text[I]);
        if (Digit < 0 || static_cast<quint32>(Digit) >= Base)
            throw EYStringsError(Format(ErrorFormat, {QString(Text[I])}));
        // Sums are kept in quint32, so long inputs wrap modulo 2^32 rather than fail.
        Result += static_cast<quint32>(Digit) * Weight;
        Weight *= Base;
    }
    return static_cast<int>(Result);
}

// Only an optional sign and decimal digits after leading blanks (no "$" or "0x").
bool IsDecimalIntText(QStringView Text) {
    // Only spaces are skipped, not tabs, and trailing blanks make the text fail.
    qsizetype I = 0;
    while (I < Text.size() && Text[I] == u' ')
        ++I;
    if (I < Text.size() && (Text[I] == u'+' || Text[I] == u'-'))
        ++I;
    // At least one digit must follow the optional sign, so "", "+" and "  -" are all rejected.
    return I < Text.size() && std::all_of(Text.begin() + I, Text.end(), IsDigit);
}

// Replaces in Text the occurrences of Old found in Search, which is Text or a copy of the same
// length.
QString ReplaceFound(const QString &Text, const QString &Search, const QString &Old,
                     const QString &New) {
    if (Old.isEmpty())
        return Text;
    QString Result;
    qsizetype From = 0;
    // Each search starts just after the previous match, so matches never overlap; "aa" in "aaa" is
    // replaced once.
    for (qsizetype I; (I = Search.indexOf(Old, From)) >= 0; From = I + Old.size()) {
        Result += QStringView(Text).mid(From, I - From);
        Result += New;
    }
    // From stays 0 only when nothing matched, because Old is not empty; the input is then returned
    // unchanged.
    if (From == 0)
        return Text;
    Result += QStringView(Text).mid(From);
    return Result;
}

bool IsPathSep(QChar C) {
    return C == u'/' || C == u'\\';
}

// Index of the first character of the last path component.
qsizetype LastComponentStart(const QString &Name) {
    qsizetype I = Name.size();
    while (I > 0 && !IsPathSep(Name[I - 1]))
        --I;
    return I;
}

// Index of the extension's "." (or the size when there is none).
qsizetype ExtensionStart(const QString &Name) {
    // The dot is searched only inside the last component, so "a.b/c.tar.gz" yields the index of
    // ".tar.gz".
    const qsizetype Dot = Name.indexOf(u'.', LastComponentStart(Name));
    return Dot < 0 ? Name.size() : Dot;
}

// Reads the "#" code at Index and moves Index past it.
QChar ReadCharCode(const QString &Text, qsizetype &Index) {
    // Index is 0-based and points at the "#"; "#$41" reads hex 41 (65), and "#13" reads decimal
    // 13.
    const qsizetype Start = Index++;
    const bool Hex = Index < Text.size() && Text[Index] == u'$';
    if (Hex)
        ++Index;
    const qsizetype DigitsStart = Index;
    while (Index < Text.size() &&
           (Hex ? IsHexDigit(Text[Index]) : (IsDigit(Text[Index]) || Text[Index] == u'$')))
        ++Index;
    const QString Digits = Text.mid(DigitsStart, Index - DigitsStart);
    qint64 Code = 0;
    if (Hex) {
        // More than four significant digits are out of range, also where HexToInt would wrap.
        qsizetype Zeros = 0;
        while (Zeros < Digits.size() && Digits[Zeros] == u'0')
            ++Zeros;
        // Leading zeros are skipped first, so "#$00041" still counts as two significant digits.
        Code = Digits.size() - Zeros > 4 ? 0x10000 : HexToInt(Digits);
    } else {
        Code = StrToInt(Digits);
    }
    // The thrown text quotes the whole code as written, "#" included.
    if (Code < 0 || Code > 0xFFFF)
        throw Exception(Format(ERRNotCharacter(), {Text.mid(Start, Index - Start)}));
    return QChar(static_cast<char16_t>(Code));
}

// Takes the run of digits at Pos (at most MaxDigits when above 0) and moves Pos past it.
QString TakeDigits(const QString &Text, qsizetype &Pos, int MaxDigits, bool (*IsDigitOf)(QChar)) {
    // Pos is 1-based here; the run stops at the end of Text, at the first non-digit, or after
    // MaxDigits digits, and the returned digits start at Pos's old value.
    const qsizetype Start = Pos;
    while (Pos <= Text.size() && IsDigitOf(Text[Pos - 1]) &&
           (MaxDigits <= 0 || Pos - Start < MaxDigits))
        ++Pos;
    return Text.mid(Start - 1, Pos - Start);
}

} // namespace

// Character classes and the separator list

void SetSeparatorList(const QString &List) {
    // Both setters store the list as given; IsSeparator then checks membership one character at a
    // time.
    GSeparators = List;
}

void SetSeparatorListW(const QString &List) {
    GSeparators = List;
}

QString SeparatorList() {
    return GSeparators;
}

bool IsSeparator(QChar C) {
    return GSeparators.contains(C);
}

bool IsSpace(QChar C) {
    return C == u'\t' || C == u'\n' || C == u'\r' || C == u' ';
}

bool IsDigit(QChar C) {
    return InRange(C, u'0', u'9');
}

bool IsHexDigit(QChar C) {
    return DigitValue(C) >= 0;
}

bool IsOctDigit(QChar C) {
    return InRange(C, u'0', u'7');
}

bool IsAlpha(QChar C) {
    // Accepts digits, "A" to "Z" and codes 95 to 122, which take in the underscore and the
    // lower-case letters; non-ASCII letters fail, and an empty Text passes IsIdentifier.
    return IsDigit(C) || InRange(C, u'A', u'Z') || InRange(C, 95, 122);
}

bool IsIdentifier(const QString &Text) {
    return std::all_of(Text.begin(), Text.end(), IsAlpha);
}

bool IsNumber(const QString &Text) {
    return !Text.isEmpty() && std::all_of(Text.begin(), Text.end(), IsDigit);
}

bool IsIntNum(const QString &Text) {
    int Value = 0;
    return TryStrToInt(Text, Value);
}

bool IsRealNum(const QString &Text) {
    double Value = 0;
    return TryStrToFloat(Text, Value, UserDecimalSeparator());
}

bool IsPositive(const QString &Text) {
    return StrInListW(Text, {QStringLiteral("on"), QStringLiteral("yes"), QStringLiteral("True"),
                             QStringLiteral("1")});
}

bool AlphaExists(const QString &Text) {
    return std::any_of(Text.begin(), Text.end(), [](QChar C) {
        // True when any character lies outside the printable ASCII punctuation and digit ranges,
        // so control codes and non-ASCII characters count as well as letters.
        return !(InRange(C, 32, 64) || InRange(C, 91, 96) || InRange(C, 123, 126));
    });
}

// Scanning

void SkipSpaces(const QString &Text, qsizetype &Pos) {
    // Pos is 1-based; a position outside the text is left where it is.
    while (Pos >= 1 && Pos <= Text.size() && IsSpace(Text[Pos - 1]))
        ++Pos;
}

void SkipSymbols(const QString &Text, qsizetype &Pos, const QString &Symbols) {
    while (Pos >= 1 && Pos <= Text.size() && Symbols.contains(Text[Pos - 1]))
        ++Pos;
}

QString GetToken(QString &Text) {
    const qsizetype N = Text.size();
    qsizetype I = 0;
    while (I < N && IsSpace(Text[I]))
        ++I;
    const qsizetype Start = I;
    // A token is either a run of separators or a run of characters that are neither blank nor
    // separators; blanks before it are dropped, and a blank Text gives an empty token and becomes
    // empty.
    if (I < N && IsSeparator(Text[I])) {
        while (I < N && IsSeparator(Text[I]))
            ++I;
    } else {
        while (I < N && !IsSpace(Text[I]) && !IsSeparator(Text[I]))
            ++I;
    }
    const QString Token = Text.mid(Start, I - Start);
    // The token and the blanks before it are removed, so repeated calls walk through Text.
    Text.remove(0, I);
    return Token;
}

// Building text

QString SpaceW(qsizetype N) {
    return Replicate(u' ', N);
}

QString Replicate(QChar C, qsizetype N) {
    return N < 1 ? QString() : QString(N, C);
}

QString ConcatWChar(const QString &Text, QChar C) {
    return Text + C;
}

QString Padr(const QString &Text, qsizetype Len, QChar C) {
    // Text is cut to Len and then padded, so Padr("abcdef", 3) is "abc" and Padr("ab", 4, '.') is
    // "ab.."; a Len below 1 gives an empty string.
    const QString Head = Text.left(std::max<qsizetype>(Len, 0));
    return Head + Replicate(C, Len - Head.size());
}

QString Padl(const QString &Text, qsizetype Len, QChar C) {
    const QString Head = Text.left(std::max<qsizetype>(Len, 0));
    return Replicate(C, Len - Head.size()) + Head;
}

QString CapitalizeFirst(const QString &Text) {
    QString Result = LowerSameLength(Text);
    if (!Result.isEmpty())
        Result[0] = Result[0].toUpper();
    return Result;
}

QString EraseSymbol(const QString &Text, QChar C) {
    return QString(Text).remove(C);
}

qsizetype CharCount(const QString &Text, QChar C) {
    return Text.count(C);
}

QString AdjustLineBreaks(const QString &Text) {
    const qsizetype N = Text.size();
    QString Result;
    Result.reserve(N);
    bool Changed = false;
    for (qsizetype I = 0; I < N; ++I) {
        const QChar C = Text[I];
        // A CR LF pair is copied as it is; a lone CR or LF becomes CR LF and marks the text as
        // changed.
        if (C == u'\r' && I + 1 < N && Text[I + 1] == u'\n') {
            Result += u"\r\n";
            ++I;
        } else if (C == u'\r' || C == u'\n') {
            Result += u"\r\n";
            Changed = true;
        } else {
            Result += C;
        }
    }
    // When every break was already CR LF, the input is returned instead of the copy.
    return Changed ? Result : Text;
}

void ClearPChar(char16_t *Buffer, quint16 Count) {
    std::fill_n(Buffer, Count, u'\0');
}

// Positions and replacement

qsizetype XPos(const QString &Sub, const QString &Text, qsizetype Start, int N) {
    // Finds the Nth occurrence from the 1-based Start, and a Start below 1 counts as 1; a Start
    // past the end, an empty Sub or Text, or N below 1 gives 0.
    if (Sub.isEmpty() || Text.isEmpty() || Text.size() < Start || N < 1)
        return 0;
    qsizetype Found = Text.indexOf(Sub, std::max<qsizetype>(Start, 1) - 1);
    for (int Count = 1; Found >= 0; ++Count) {
        if (Count == N)
            return Found + 1;
        // Searching again from Found + 1 counts overlapping matches: XPos("aa", "aaaa", 1, 2)
        // finds indexes 0 and 1 and returns 2.
        Found = Text.indexOf(Sub, Found + 1);
    }
    return 0;
}

qsizetype BXPos(const QString &Sub, const QString &Text, qsizetype Start, int N) {
    if (Sub.isEmpty() || Text.isEmpty() || N < 1 || Start == 0 || Start < -1)
        return 0;
    if (Start == -1 || Start > Text.size())
        Start = Text.size();
    // 0-based: the last index where Sub fits in full.
    const qsizetype Last = std::min(Start, Text.size() - Sub.size() + 1) - 1;
    // Example: "bc" in "abcabc" with Start -1 gives Start 6 and Last min(6, 5) - 1 = 4, so N = 1
    // returns 5 and N = 2 returns 2.
    if (Last < 0)
        return 0;
    // lastIndexOf reads a start of -1 as the end, so the walk stops at index 0 itself.
    qsizetype Found = Text.lastIndexOf(Sub, Last);
    for (int Count = 1; Found >= 0; ++Count) {
        if (Count == N)
            return Found + 1;
        Found = Found > 0 ? Text.lastIndexOf(Sub, Found - 1) : -1;
    }
    return 0;
}

qsizetype PosNum(const QString &Sub, const QString &Text, int N) {
    return XPos(Sub, Text, 1, N);
}

qsizetype CXPos(const QString &Sub, const QString &Text, qsizetype Start, int N) {
    return XPos(LowerSameLength(Sub), LowerSameLength(Text), Start, N);
}

qsizetype CPos(const QString &Sub, const QString &Text) {
    return CXPos(Sub, Text, 1, 1);
}

QString ReplaceStr(const QString &Text, const QString &Old, const QString &New) {
    return ReplaceFound(Text, Text, Old, New);
}

QString XReplaceStr(const QString &Text, const QString &Old, const QString &New,
                    bool CaseSensitive) {
    if (CaseSensitive)
        return ReplaceStr(Text, Old, New);
    // Matching is done on lower-case copies of the same length, so the found indexes also cut the
    // original Text and keep its case.
    return ReplaceFound(Text, LowerSameLength(Text), LowerSameLength(Old), New);
}

QString GetBeforeSep(const QString &Sep, const QString &Text) {
    const qsizetype P = XPos(Sep, Text, 1, 1);
    // Both sides are split at the first Sep and trimmed by TrimCtl; when Sep is absent, the
    // untrimmed whole Text comes back from either function.
    return P == 0 ? Text : TrimCtl(Text.left(P - 1));
}

QString GetAfterSep(const QString &Sep, const QString &Text) {
    const qsizetype P = XPos(Sep, Text, 1, 1);
    return P == 0 ? Text : TrimCtl(Text.mid(P - 1 + Sep.size()));
}

bool StartsWith(const QString &Prefix, const QString &Text) {
    return Text.startsWith(Prefix);
}

bool XStartsWith(const QString &Prefix, const QString &Text, bool CaseSensitive) {
    if (CaseSensitive)
        return StartsWith(Prefix, Text);
    return LowerSameLength(Text).startsWith(LowerSameLength(Prefix));
}

bool EndsBy(const QString &Suffix, const QString &Text) {
    // Unlike StartsWith, this compares ignoring case, and an empty Suffix always matches.
    return Text.right(Suffix.size()).compare(Suffix, Qt::CaseInsensitive) == 0;
}

// File names

QString OnlyFileName(const QString &Name) {
    return Name.left(ExtensionStart(Name));
}

QString YChangeFileExt(const QString &Name, const QString &Ext) {
    return OnlyFileName(Name) + Ext;
}

QString YExtractFileExt(const QString &Name) {
    // The extension starts at the first "." anywhere in Name, folders included, unlike the
    // extension cut by OnlyFileName.
    const qsizetype Dot = Name.indexOf(u'.');
    return Dot < 0 ? QString() : Name.mid(Dot);
}

QString FixPath(const QString &Path) {
    // A slash or backslash at the end is kept; an empty Path stays empty.
    return Path.isEmpty() || IsPathSep(Path.back()) ? Path : Path + u'/';
}

QString ConcFilePath(const QString &Folder, const QString &Name) {
    // Backslashes become slashes on both sides, and exactly one slash joins two non-empty parts.
    QString Head = QString(Folder).replace(u'\\', u'/');
    QString Tail = QString(Name).replace(u'\\', u'/');
    if (Head.isEmpty() || Tail.isEmpty())
        return Head + Tail;
    if (Head.endsWith(u'/'))
        Head.chop(1);
    if (Tail.startsWith(u'/'))
        Tail.remove(0, 1);
    return Head + u'/' + Tail;
}

QString ConcPath(const QString &Folder, const QString &Name) {
    return XConcPath(Folder, Name, QStringLiteral("\\"));
}

QString XConcPath(const QString &Folder, const QString &Name, const QString &Sep) {
    // A folder that ends in a backslash is joined without Sep, whatever Sep is.
    const bool Join = !Folder.isEmpty() && !Name.isEmpty() && !Folder.endsWith(u'\\') &&
                      !Folder.endsWith(Sep) && !Name.startsWith(Sep);
    return Join ? Folder + Sep + Name : Folder + Name;
}

QString ConcNames(const QString &First, const QString &Second) {
    if (First.isEmpty() || Second.isEmpty())
        return First + Second;
    return First + u'.' + Second;
}

// Number and boolean text

int XStrToInt(QStringView Text) {
    // Text of only blanks and control codes, the empty text included, reads as 0.
    if (std::all_of(Text.begin(), Text.end(), [](QChar C) { return C.unicode() <= 32; }))
        return 0;
    // The platform conversion also reads "$" and "0x" hex, which stored integers never use.
    if (!IsDecimalIntText(Text))
        throw EConvertError(Format("'%s' is not a valid integer value", {Text.toString()}));
    return StrToInt(Text);
}

int SafeStrToInt(const QString &Text) {
    const QString Trimmed = TrimCtl(Text);
    int Value = 0;
    if (TryStrToInt(Trimmed, Value))
        return Value;
    qint64 Leading = 0;
    // The fallback takes only the leading decimal digits, capped at INT_MAX, so "12ab" gives 12,
    // while "-5x" and "x5" give 0.
    for (qsizetype I = 0; I < Trimmed.size() && IsDigit(Trimmed[I]); ++I)
        Leading = std::min<qint64>(Leading * 10 + DigitValue(Trimmed[I]),
                                   std::numeric_limits<int>::max());
    return static_cast<int>(Leading);
}

int ZStrToInt(const QString &Text) {
    int Value = 0;
    return TryStrToInt(TrimCtl(Text), Value) ? Value : 0;
}

int HexToInt(const QString &Text) {
    return DigitsToInt(Text, 16, ERRNotHexDigit());
}

int OctToInt(const QString &Text) {
    return DigitsToInt(Text, 8, ERRNotOctDigit());
}

double XStrToFloat(const QString &Text, double Default) {
    return Text.isEmpty() ? Default : StrToFloat(Text);
}

double ZStrToFloat(const QString &Text) {
    double Value = 0;
    return TryStrToFloat(TrimCtl(Text), Value, UserDecimalSeparator()) ? Value : 0;
}

QString XFloatToStr(double Value) {
    return FloatToStrGeneral(Value);
}

QString XCurrToStr(Currency Value) {
    return CurrToStrGeneral(Value);
}

QString BoolToStr(bool Value) {
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

bool XStrToBool(QStringView Text) {
    // False only for "", "0" and "false" in any ASCII case; every other text, "no" included, is
    // true.
    return !(Text.isEmpty() || Text == u"0" || TAsciiCaseEqual()(Text, u"false"));
}

bool NStrToBool(QStringView Text) {
    // Here empty text means true.
    return Text.isEmpty() || XStrToBool(Text);
}

// Quoting

QString QuotedString(const QString &Text, QChar Quote) {
    QString Result;
    Result.reserve(Text.size() + 2);
    Result += Quote;
    // Pascal-style quoting: codes below 32 go outside the quotes as "#" followed by the decimal
    // code, and a quote inside the text is doubled. "a", tab, "b" with "'" gives 'a'#9'b', and
    // empty text gives ''.
    bool InQuotes = true;
    for (QChar C : Text) {
        if (C.unicode() > 31) {
            if (!InQuotes)
                Result += Quote;
            InQuotes = true;
            Result += C;
            if (C == Quote)
                Result += Quote;
        } else {
            if (InQuotes)
                Result += Quote;
            InQuotes = false;
            // Closing the quotes before the code and reopening them for the next printable
            // character keeps runs of control codes together, as in #13#10.
            Result += u'#' + QString::number(C.unicode());
        }
    }
    if (InQuotes)
        Result += Quote;
    return Result;
}

QString UnquotedString(const QString &Text, QChar Quote) {
    const qsizetype N = Text.size();
    QString Result;
    bool Decoded = false;
    qsizetype I = 0;
    while (I < N) {
        // Reads a run of "#" codes and quoted parts, as QuotedString writes them, and stops at the
        // first other character; a quote left open runs to the end of the text.
        if (Text[I] == u'#') {
            Result += ReadCharCode(Text, I);
        } else if (Text[I] == Quote) {
            for (++I; I < N; ++I) {
                if (Text[I] != Quote) {
                    Result += Text[I];
                } else if (I + 1 < N && Text[I + 1] == Quote) {
                    Result += Quote;
                    ++I;
                } else {
                    break;
                }
            }
            // Steps past the closing quote, or past the end when the quote was never closed.
            ++I;
        } else {
            break;
        }
        Decoded = true;
    }
    // A decoded empty text ('') stays empty; only text that holds nothing to decode comes back.
    return Decoded ? Result : Text;
}

QString CStringEx(const QString &Text, bool KeepApostrophe, bool Quoted) {
    QString Result;
    Result.reserve(Text.size() + 2);
    if (Quoted)
        Result += u'"';
    for (QChar C : Text) {
        const char16_t U = C.unicode();
        // Codes 7 to 13 become the letter escapes, so code 10 gives \n; other codes below 32
        // become \x with two upper-case hex digits, so code 1 gives \x01.
        if (U >= 7 && U <= 13) {
            Result += u'\\';
            Result += CEscapeLetters[U - 7];
        } else if (U < 32) {
            Result +=
                QStringLiteral("\\x") + QString::number(U, 16).rightJustified(2, u'0').toUpper();
        } else if (U == u'\\' || (Quoted && (U == u'"' || (U == u'\'' && !KeepApostrophe)))) {
            Result += u'\\';
            Result += C;
        } else {
            Result += C;
        }
    }
    if (Quoted)
        Result += u'"';
    return Result;
}

QString QuotedCString(const QString &Text) {
    return CStringEx(Text, false, true);
}

QString QuotedCStringEx(const QString &Text, bool KeepApostrophe) {
    return CStringEx(Text, KeepApostrophe, true);
}

QChar GetCExtraSymbolEx(const QString &Text, int MaxDigits, qsizetype &Pos) {
    // Reads one character at the 1-based Pos and moves Pos past it and its escape; outside the
    // text, Pos goes to size + 1 and a null character comes back.
    if (Pos < 1 || Pos > Text.size()) {
        Pos = Text.size() + 1;
        return QChar();
    }
    const QChar C = Text[Pos - 1];
    // A backslash at the very end of Text is returned as an ordinary character.
    if (C != u'\\' || Pos == Text.size()) {
        ++Pos;
        return C;
    }
    const QChar E = Text[Pos];
    // A digit after the backslash starts an octal escape of up to MaxDigits digits (no limit when
    // MaxDigits is 0 or less).
    if (IsDigit(E)) {
        ++Pos;
        return QChar(static_cast<char16_t>(OctToInt(TakeDigits(Text, Pos, MaxDigits, IsOctDigit))));
    }
    Pos += 2;
    // Hex escapes keep only the low byte, so \x141 gives code 0x41.
    if (E == u'x')
        return QChar(
            static_cast<char16_t>(HexToInt(TakeDigits(Text, Pos, MaxDigits, IsHexDigit)) & 0xFF));
    const qsizetype Letter = CEscapeLetters.indexOf(E);
    // An unknown escape letter gives the letter itself, so \" gives a quote.
    return Letter < 0 ? E : QChar(static_cast<char16_t>(7 + Letter));
}

QChar GetCExtraSymbol(const QString &Text, qsizetype &Pos) {
    return GetCExtraSymbolEx(Text, 0, Pos);
}

QString XUnquotedCStringEx(const QString &Text, int MaxDigits, qsizetype &Pos) {
    // When Pos is not on an opening quote, the whole Text comes back and Pos is not moved.
    if (Pos < 1 || Pos > Text.size() || Text[Pos - 1] != u'"')
        return Text;
    QString Result;
    ++Pos;
    while (Pos <= Text.size() && Text[Pos - 1] != u'"')
        Result += GetCExtraSymbolEx(Text, MaxDigits, Pos);
    // Pos ends just past the closing quote, or at size + 1 when the text ends first.
    if (Pos <= Text.size())
        ++Pos;
    return Result;
}

QString XUnquotedCString(const QString &Text, qsizetype &Pos) {
    return XUnquotedCStringEx(Text, 0, Pos);
}

QString UnquotedCString(const QString &Text) {
    qsizetype Pos = 1;
    return XUnquotedCString(Text, Pos);
}

void AssignPieces(QString &Text, std::initializer_list<QStringView> Pieces) {
    qsizetype Size = 0;
    for (const QStringView Piece : Pieces)
        Size += Piece.size();
    // The text is sized once to the total length, and each piece is then copied in order.
    Text.resize(Size);
    QChar *Out = Text.data();
    for (const QStringView Piece : Pieces)
        Out = std::copy(Piece.begin(), Piece.end(), Out);
}

} // namespace zv
