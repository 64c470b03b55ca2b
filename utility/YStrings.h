#pragma once

// The string toolkit of the utility library: character classes, scanning, positions and
// replacement, file name pieces, locale-independent number and boolean text, Pascal and C
// quoting, section readers of the INI-style text forms, and word matching.
//
// Positions inside a text are 1-based (0 = not found); indexes into lists are 0-based
// (-1 = not found). Lower-case copies used for searching keep the length of the original, so
// positions found in them apply to the original.

#include "platform/sysutils.h"
#include "platform/values.h"
#include "platform/zvexport.h"

#include <QAnyStringView>
#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <vector>

namespace zv {

class ZV_EXPORT EYStringsError : public Exception {
public:
    using Exception::Exception;
};

// Character classes and the separator list

// The separator list is process-wide state read by IsSeparator and GetToken; empty at start.
// SetSeparatorList and SetSeparatorListW set the same list.
ZV_EXPORT void SetSeparatorList(const QString &List);
ZV_EXPORT void SetSeparatorListW(const QString &List);
ZV_EXPORT QString SeparatorList();

ZV_EXPORT bool IsSeparator(QChar C);
// Tab, line feed, carriage return and blank only.
ZV_EXPORT bool IsSpace(QChar C);
ZV_EXPORT bool IsDigit(QChar C);
ZV_EXPORT bool IsHexDigit(QChar C);
ZV_EXPORT bool IsOctDigit(QChar C);
// A character of an identifier: "0".."9", "A".."Z" and the codes 95 to 122 ("_", "`", "a".."z").
ZV_EXPORT bool IsAlpha(QChar C);
// Every character IsAlpha; true for empty text.
ZV_EXPORT bool IsIdentifier(const QString &Text);
// Every character a decimal digit; false for empty text.
ZV_EXPORT bool IsNumber(const QString &Text);
// Whether StrToInt accepts the text.
ZV_EXPORT bool IsIntNum(const QString &Text);
// Whether the text is a float in the user's locale.
ZV_EXPORT bool IsRealNum(const QString &Text);
// "on", "yes", "true" or "1", ignoring case.
ZV_EXPORT bool IsPositive(const QString &Text);
// Some character above 255, or outside the codes 32..64, 91..96 and 123..126 (so control
// characters count).
ZV_EXPORT bool AlphaExists(const QString &Text);

// Scanning

// Advances Pos while it lies within the text on an IsSpace character.
ZV_EXPORT void SkipSpaces(const QString &Text, qsizetype &Pos);
// Advances Pos while it lies within the text on a character of Symbols.
ZV_EXPORT void SkipSymbols(const QString &Text, qsizetype &Pos, const QString &Symbols);
// Skips leading spaces and cuts the next token off Text: a run of separators, or the characters
// up to the next space or separator. Text keeps the rest, starting with the character that ended
// the token.
ZV_EXPORT QString GetToken(QString &Text);

// Building text

ZV_EXPORT QString SpaceW(qsizetype N);
ZV_EXPORT QString Replicate(QChar C, qsizetype N);
ZV_EXPORT QString ConcatWChar(const QString &Text, QChar C);
// The first Len characters of Text, padded with C on the right up to Len.
ZV_EXPORT QString Padr(const QString &Text, qsizetype Len, QChar C);
// The first Len characters of Text, padded with C on the left up to Len.
ZV_EXPORT QString Padl(const QString &Text, qsizetype Len, QChar C);
// The text in lower case with its first character in upper case.
ZV_EXPORT QString CapitalizeFirst(const QString &Text);
ZV_EXPORT QString EraseSymbol(const QString &Text, QChar C);
ZV_EXPORT qsizetype CharCount(const QString &Text, QChar C);
// Every lone line feed and lone carriage return becomes CR LF; CR LF pairs stay.
ZV_EXPORT QString AdjustLineBreaks(const QString &Text);
// Zeroes the first Count characters of Buffer.
ZV_EXPORT void ClearPChar(char16_t *Buffer, quint16 Count);

// Positions and replacement (case-sensitive unless said otherwise)

// Position of the N-th occurrence of Sub at or after Start (below 1 counts as 1); occurrences
// may overlap. 0 when there are fewer, for N below 1 and for an empty Sub or Text.
ZV_EXPORT qsizetype XPos(const QString &Sub, const QString &Text, qsizetype Start, int N);
// Position of the N-th occurrence of Sub that fits in full at or before Start, searching
// backwards. Start -1 or beyond the text means its end; 0 and other negatives give 0.
ZV_EXPORT qsizetype BXPos(const QString &Sub, const QString &Text, qsizetype Start, int N);
// XPos from position 1.
ZV_EXPORT qsizetype PosNum(const QString &Sub, const QString &Text, int N);
// XPos ignoring case.
ZV_EXPORT qsizetype CXPos(const QString &Sub, const QString &Text, qsizetype Start, int N);
// Position of the first occurrence ignoring case.
ZV_EXPORT qsizetype CPos(const QString &Sub, const QString &Text);
// Every occurrence of Old replaced, left to right without overlap; replacements are not searched
// again. An empty Old leaves the text unchanged.
ZV_EXPORT QString ReplaceStr(const QString &Text, const QString &Old, const QString &New);
// ReplaceStr, ignoring case unless CaseSensitive; the parts kept keep their case.
ZV_EXPORT QString XReplaceStr(const QString &Text, const QString &Old, const QString &New,
                              bool CaseSensitive);
// The trimmed text before (after) the first Sep; the whole text, untrimmed, without Sep.
ZV_EXPORT QString GetBeforeSep(const QString &Sep, const QString &Text);
ZV_EXPORT QString GetAfterSep(const QString &Sep, const QString &Text);
ZV_EXPORT bool StartsWith(const QString &Prefix, const QString &Text);
ZV_EXPORT bool XStartsWith(const QString &Prefix, const QString &Text, bool CaseSensitive);
// Whether Text ends with Suffix, ignoring case.
ZV_EXPORT bool EndsBy(const QString &Suffix, const QString &Text);

// File names: "/" and "\" both separate path components.

// The name without its extension: cut before the first "." of the last path component.
ZV_EXPORT QString OnlyFileName(const QString &Name);
// OnlyFileName followed by Ext (which brings its own ".").
ZV_EXPORT QString YChangeFileExt(const QString &Name, const QString &Ext);
// From the first "." anywhere in Name (folders included) to the end; empty when there is none.
// Kept for callers of the old routine; file extensions are taken with OnlyFileName instead.
ZV_EXPORT QString YExtractFileExt(const QString &Name);
// The path with "/" appended when it is not empty and ends with no separator.
ZV_EXPORT QString FixPath(const QString &Path);
// Joins a file path: every "\" becomes "/", and exactly one "/" stands between non-empty parts.
ZV_EXPORT QString ConcFilePath(const QString &Folder, const QString &Name);
// Joins registry key paths with "\": added when both are non-empty, Folder does not end with "\"
// and Name does not begin with "\"; otherwise the two are simply concatenated.
ZV_EXPORT QString ConcPath(const QString &Folder, const QString &Name);
// ConcPath with the separator Sep (Folder ending with "\" or Sep, or Name beginning with Sep,
// joins without one).
ZV_EXPORT QString XConcPath(const QString &Folder, const QString &Name, const QString &Sep);
// First "." Second; only the non-empty one when one is empty.
ZV_EXPORT QString ConcNames(const QString &First, const QString &Second);

// Number and boolean text. Stored texts use these: "." is the decimal separator everywhere.

// 0 for blank text; otherwise StrToInt of the text as given, accepting only an optional sign and
// decimal digits after leading blanks (EConvertError otherwise).
ZV_EXPORT int XStrToInt(QStringView Text);
// The trimmed text as an integer when it converts, else the value of its leading digits
// (saturated at the largest integer), else 0. Never raises.
ZV_EXPORT int SafeStrToInt(const QString &Text);
// The trimmed text as an integer; 0 when it does not convert. Never raises.
ZV_EXPORT int ZStrToInt(const QString &Text);
// Hexadecimal (octal) digits to an integer in 32-bit arithmetic that wraps; 0 for empty text.
// Raises EYStringsError "<c> is not a hex digit" ("... an oct digit") for the first bad
// character from the end.
ZV_EXPORT int HexToInt(const QString &Text);
ZV_EXPORT int OctToInt(const QString &Text);
// Default for empty text; otherwise StrToFloat with "." (EConvertError, also for blank text).
ZV_EXPORT double XStrToFloat(const QString &Text, double Default);
// The trimmed text as a float in the user's locale; 0 when it does not convert.
ZV_EXPORT double ZStrToFloat(const QString &Text);
ZV_EXPORT QString XFloatToStr(double Value);
ZV_EXPORT QString XCurrToStr(Currency Value);
// "1" or "0".
ZV_EXPORT QString BoolToStr(bool Value);
// False for empty text, "false" in any ASCII case and "0"; true otherwise.
ZV_EXPORT bool XStrToBool(QStringView Text);
// XStrToBool, but empty text gives true.
ZV_EXPORT bool NStrToBool(QStringView Text);

// Quoting

// Pascal-style quoting: 'a'#13#10'b' for a, CR, LF, b with the quote "'".
ZV_EXPORT QString QuotedString(const QString &Text, QChar Quote);
// The reverse of QuotedString; decoding stops at the first character outside quoted parts and
// "#" codes. Returns Text unchanged when it starts with neither Quote nor "#". A code beyond
// 65535 raises Exception "\"#code\" not a character"; malformed decimal codes raise EConvertError.
ZV_EXPORT QString UnquotedString(const QString &Text, QChar Quote);
// C-style escapes (\a \b \t \n \v \f \r \\ \xHH); with Quoted, enclosed in double quotes with
// '"' escaped, and "'" escaped unless KeepApostrophe.
ZV_EXPORT QString CStringEx(const QString &Text, bool KeepApostrophe, bool Quoted);
ZV_EXPORT QString QuotedCString(const QString &Text);
ZV_EXPORT QString QuotedCStringEx(const QString &Text, bool KeepApostrophe);
// Decodes the character or escape sequence at Pos and moves Pos past it. MaxDigits above 0
// limits the digits of octal and "\x" escapes; "\x" keeps the low 8 bits. A Pos outside the text
// gives U+0000 and moves Pos past the end.
ZV_EXPORT QChar GetCExtraSymbolEx(const QString &Text, int MaxDigits, qsizetype &Pos);
ZV_EXPORT QChar GetCExtraSymbol(const QString &Text, qsizetype &Pos);
// At a double quote: the decoded content up to the closing quote, Pos after it (or after the
// end when it is missing). Elsewhere: the whole text, Pos unchanged.
ZV_EXPORT QString XUnquotedCStringEx(const QString &Text, int MaxDigits, qsizetype &Pos);
ZV_EXPORT QString XUnquotedCString(const QString &Text, qsizetype &Pos);
ZV_EXPORT QString UnquotedCString(const QString &Text);

// Section readers of INI-style line lists. A header is a line whose text, trimmed of codes up
// to 32, is "[Name]" (ASCII case ignored). A body runs to the next line whose trimmed text
// begins with "["; blank lines are skipped, others are returned as stored.

// Index of the first header of Name at or after Start, else at or after 0; -1 when none.
ZV_EXPORT qsizetype XGetSLSectionIndex(qsizetype Start, const QStringList &Lines,
                                       const QString &Name);
// Fills Values with the body of section Name found from Start (see XGetSLSectionIndex) and
// returns the index of the body's last line, the next start index; Start when there is no such
// section.
ZV_EXPORT qsizetype XReadSLSectionValues(qsizetype Start, const QStringList &Lines,
                                         const QString &Name, QStringList &Values);
// As XReadSLSectionValues from 0 without a second search; Lines.size() - 1 when there is no
// such section.
ZV_EXPORT qsizetype ReadSLSectionValues(const QStringList &Lines, const QString &Name,
                                        QStringList &Values);
// Appends the name of every header line ("[...]" after trimming) to Names.
ZV_EXPORT void ReadSLSections(const QStringList &Lines, QStringList &Names);

// Text without the codes up to 32 at either end, as TrimCtl trims, without a copy.
ZV_EXPORT QStringView TrimmedCtl(QStringView Text);
// Text becomes the pieces one after another, in the room it already has where that is enough.
ZV_EXPORT void AssignPieces(QString &Text, std::initializer_list<QStringView> Pieces);

// Calls Add with each item of the comma text Items that SplitCommaText gives, empty ones
// skipped. Without a quote in the text the items are runs of characters above 32 other than
// ",", handed over as views of Items with no copy.
ZV_EXPORT void ForEachCommaItem(QStringView Items, const std::function<void(QStringView)> &Add);

// A seeded hash of Text that ignores the case of ASCII letters (SipHash-1-3 of the folded
// UTF-16 text), for keys that SameTextAscii compares. Qt's own hash of bytes is not used: where
// it takes its AVX-512 path for a short text it returns with the upper vector registers in use,
// and the next SSE instructions, the lookup's own and the caller's, run several times slower.
ZV_EXPORT std::size_t AsciiCaseHash(QStringView Text, std::size_t Seed);

// Hash and equality of texts ignoring the case of ASCII letters, as SameTextAscii compares, for
// unordered containers looked up by views without a lower-case copy. The hash is AsciiCaseHash
// under QHash's seed, so hostile keys cannot be chosen to collide.
struct ZV_EXPORT TAsciiCaseHash {
    using is_transparent = void;
    std::size_t operator()(QStringView Text) const;
};
struct ZV_EXPORT TAsciiCaseEqual {
    using is_transparent = void;
    bool operator()(QStringView A, QStringView B) const;
};

// The lines of a text as views: a text split at each CR LF, CR and LF as SplitListText splits
// it, without a string per line, or the lines of a list. It holds what the views show (shared,
// not copied), so they live as long as it does.
class ZV_EXPORT TTextLines {
public:
    explicit TTextLines(const QStringList &Lines);
    explicit TTextLines(QString Text);

    // A null text holds no lines, so a null FText marks the lines of a list.
    qsizetype size() const {
        return FText.isNull() ? FList.size() : static_cast<qsizetype>(FViews.size());
    }
    QStringView operator[](qsizetype Index) const {
        return FText.isNull() ? QStringView(FList.at(Index))
                              : FViews[static_cast<std::size_t>(Index)];
    }
    // The line as a string; a line of a list is that list's string.
    QString String(qsizetype Index) const;
    // The index of the first line that holds C, which is neither CR nor LF; -1 when none.
    qsizetype FirstLineHolding(QChar C) const;

private:
    QString FText;
    QStringList FList;
    // The lines of FText.
    std::vector<QStringView> FViews;
};

// The body of a section without a copy: lines [First, End) of a text, blank ones skipped. It
// refers to the text's lines, so it must not outlive them.
class ZV_EXPORT TSectionBody {
public:
    class Iterator {
    public:
        Iterator(const TTextLines *Lines, qsizetype Index, qsizetype End);
        QStringView operator*() const { return (*FLines)[FIndex]; }
        Iterator &operator++();
        bool operator==(const Iterator &Other) const { return FIndex == Other.FIndex; }

    private:
        void SkipBlank();

        const TTextLines *FLines;
        qsizetype FIndex;
        qsizetype FEnd;
    };

    TSectionBody() = default;
    TSectionBody(const TTextLines &Lines, qsizetype First, qsizetype End)
        : FLines(&Lines), FFirst(First), FEnd(End) {}
    Iterator begin() const { return {FLines, FFirst, FEnd}; }
    Iterator end() const { return {FLines, FEnd, FEnd}; }
    bool IsEmpty() const { return begin() == end(); }
    QStringList ToList() const;
    // The value of the first line named Name, as ListValue gives it; empty when there is none.
    QStringView Value(QStringView Name) const;

private:
    const TTextLines *FLines = nullptr;
    qsizetype FFirst = 0;
    qsizetype FEnd = 0;
};

// Reads the sections of one text in turn, as XReadSLSectionValues does when each call is given
// the index that the previous call returned, but in time linear in the text however many
// sections it has: sections are searched line by line while the lines searched stay within
// four times the text's; past that the headers are indexed, once, so finding one is a lookup,
// not a scan. The text forms read through it. It keeps a copy of the lines (shared, not copied).
class ZV_EXPORT TSectionReader {
public:
    explicit TSectionReader(const QStringList &Lines);
    explicit TSectionReader(TTextLines Lines);
    // The body of section Name, searched from the reading position and, when not found there,
    // once more from the first line; the position moves to the body's last line. A missing
    // section gives no lines and leaves the position where it was.
    QStringList Read(QStringView Name) { return ReadBody(Name).ToList(); }
    // As Read, the body without a copy; it lives as long as the reader.
    TSectionBody ReadBody(QStringView Name);
    // The body of the first section of that name: Restart, then Read.
    QStringList ReadFirst(QStringView Name) {
        Restart();
        return Read(Name);
    }
    // The next search begins at the first line.
    void Restart() { FPos = 0; }
    // The index XReadSLSectionValues would have returned for the reads so far; 0 at first.
    qsizetype Position() const { return FPos; }
    qsizetype LineCount() const { return FLines.size(); }

private:
    qsizetype FindHeader(QStringView Name);
    // The header of Name among lines [From, To); -1 when none, -2 when the search would pass
    // the lines left to search.
    qsizetype SearchHeader(QStringView Name, qsizetype From, qsizetype To);
    void IndexHeaders();

    TTextLines FLines;
    // The lines left to search before the headers are indexed.
    qsizetype FSearchLeft;
    // The header lines of each name between the brackets (a view of the line), ASCII case
    // ignored: FHeaderLines[First, First + Count) in the order of the text.
    struct TNameLines {
        qsizetype First = 0;
        qsizetype Count = 0;
    };
    std::unordered_map<QStringView, TNameLines, TAsciiCaseHash, TAsciiCaseEqual> FHeaders;
    std::vector<qsizetype> FHeaderLines;
    bool FIndexed = false;
    qsizetype FPos = 0;
};

// Writers of the same texts. A line break inside a name or value would start a new line of the
// text, so every CR LF, CR and LF becomes one blank (OneLineText).
ZV_EXPORT QString OneLineText(const QString &Text);
// "[Name]".
ZV_EXPORT void AddSLSection(QStringList &Lines, const QString &Name);
// "Key=Value"; AddSLInt writes a decimal number, AddSLBool "1" or "0".
ZV_EXPORT void AddSLValue(QStringList &Lines, QAnyStringView Key, const QString &Value);
ZV_EXPORT void AddSLInt(QStringList &Lines, QAnyStringView Key, qint64 Value);
ZV_EXPORT void AddSLBool(QStringList &Lines, QAnyStringView Key, bool Value);
// Lines that a section holds as they are (SQL text, settings): each one, split at its own line
// breaks so that it stays lines of the text.
ZV_EXPORT void AddSLLines(QStringList &Lines, const QStringList &Text);

// The same writers into one text, each line followed by CR LF (the text ListText makes of the
// lines the AddSL... functions add, without a string per line), or into a list of lines.
class ZV_EXPORT TSectionWriter {
public:
    TSectionWriter() = default;
    // Appends each line to Lines; Text stays empty.
    explicit TSectionWriter(QStringList &Lines) : FLines(&Lines) {}
    // Hands the text to Take in pieces of whole lines, so that no more than a piece is held;
    // Flush hands over the rest.
    explicit TSectionWriter(std::function<void(QStringView)> Take) : FTake(std::move(Take)) {}

    // A line as it is; it holds no line break.
    void AddLine(QStringView Line);
    void AddSection(QStringView Name);
    void AddValue(QAnyStringView Key, QStringView Value);
    // The value as CommaText of Items.
    void AddCommaValue(QAnyStringView Key, const QStringList &Items);
    void AddInt(QAnyStringView Key, qint64 Value);
    void AddBool(QAnyStringView Key, bool Value);
    void AddLines(const QStringList &Text);
    const QString &Text() const { return FText; }
    void Flush();

private:
    void EndLine();

    QStringList *FLines = nullptr;
    std::function<void(QStringView)> FTake;
    // The text, or the line being written.
    QString FText;
};

// Names and values: split at the first Sep (untrimmed); without Sep, Name is the whole text.
ZV_EXPORT void GetNameAndValueSep(const QString &Sep, const QString &Text, QString &Name,
                                  QString &Value);
ZV_EXPORT void GetNameAndValue(const QString &Text, QString &Name, QString &Value);

// Word lists: StrInList ignores the case of ASCII letters, StrInListW all case.
ZV_EXPORT bool StrInList(const QString &Text, const QStringList &Words);
ZV_EXPORT bool StrInListW(const QString &Text, const QStringList &Words);
// Index of the first line equal to Text ignoring ASCII case; -1 when none.
ZV_EXPORT qsizetype IndexOfString(const QStringList &Lines, const QString &Text);

// Delimited text and line editing

// Every line through QuotedString, joined with Delimiter.
ZV_EXPORT QString DelimitedText(const QStringList &Lines, QChar Delimiter, QChar Quote);
// Splits Text at Delimiters outside quotes; each piece trimmed and unquoted (UnquotedString).
// A trailing delimiter gives a final empty line; blank text gives no lines.
ZV_EXPORT void ComposeText(const QString &Text, QChar Delimiter, QChar Quote, QStringList &Lines);
ZV_EXPORT void ComposeCommaText(const QString &Text, QStringList &Lines);
// ComposeText's lines handed to Item one by one, without a list.
ZV_EXPORT void ForEachComposedItem(QStringView Text, QChar Delimiter, QChar Quote,
                                   const std::function<void(QStringView Item)> &Item);
// Inserts Text into line Line at position Pos (beyond the end: appended).
ZV_EXPORT void InsertToStrings(QStringList &Lines, qsizetype Line, qsizetype Pos,
                               const QString &Text);
// Removes the text from (FromLine, FromPos) up to, not including, (ToLine, ToPos); nothing when
// ToLine is below FromLine.
ZV_EXPORT void DeleteFromStrings(QStringList &Lines, qsizetype FromLine, qsizetype FromPos,
                                 qsizetype ToLine, qsizetype ToPos);

// Comparison and matching

// Equal, case-sensitive, once every character of Symbols is removed from both.
ZV_EXPORT bool EqualToSymbols(const QString &First, const QString &Second, const QString &Symbols);
ZV_EXPORT bool EqualToSpaces(const QString &First, const QString &Second);
// Wildcard match: "*" any run of characters (also empty), "?" exactly one character.
ZV_EXPORT bool FitToTemplate(const QString &Text, const QString &Template, bool CaseSensitive);
// Whether Word occurs in Text (case-sensitive) with no identifier character (IsAlpha) directly
// before or after it.
ZV_EXPORT bool ContainsAsWholeWord(const QString &Text, const QString &Word);
// Replaces those occurrences (left to right, never overlapping) by Replacement; whether any was.
ZV_EXPORT bool ReplaceWholeWord(QString &Text, const QString &Word, const QString &Replacement);

} // namespace zv
