// Section readers and writers, names and values, word lists, delimited text and word matching.
#include "YStrings.h"

#include "platform/strutils.h"

#include <QHash>
#include <QStringView>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

namespace zv {

namespace {

// Builds the exact header text "[Name]" (for example "Sec" gives "[Sec]"), which FindHeader
// compares against each line after TrimCtl.
QString HeaderOf(const QString &Name) {
    QString Header;
    Header.reserve(Name.size() + 2);
    Header += u'[';
    Header += Name;
    Header += u']';
    return Header;
}

// Index of the first header line in [From, To); -1 when none.
qsizetype FindHeader(const QStringList &Lines, const QString &Header, qsizetype From,
                     qsizetype To) {
    for (qsizetype I = From; I < To; ++I)
        if (SameTextAscii(TrimCtl(Lines[I]), Header))
            return I;
    return -1;
}

// Index of the first character above code 32; the length when there is none.
qsizetype FirstVisible(QStringView Line) {
    // Characters up to code 32 count as blank, so both spaces and control characters are skipped.
    // For example, "  [A]" gives 2 and an all-blank line gives its length.
    qsizetype I = 0;
    while (I < Line.size() && Line[I].unicode() <= 32)
        ++I;
    return I;
}

bool IsBlank(QStringView Line) {
    return FirstVisible(Line) == Line.size();
}

// Any line whose first visible character is '[' ends a body, even one like " [x" with no closing
// bracket.
bool StartsSection(QStringView Line) {
    const qsizetype I = FirstVisible(Line);
    return I < Line.size() && Line[I] == u'[';
}

// The index of the line after the body of the section whose header is at HeaderIndex; Lines
// is a QStringList or TTextLines.
template <class TLines> qsizetype BodyEnd(const TLines &Lines, qsizetype HeaderIndex) {
    // Scans from the line after the header until a section start or the end of the list. For
    // ["[A]","a=1","","[B]"] with the header at 0, End is 3; for the last section it is
    // Lines.size().
    qsizetype End = HeaderIndex + 1;
    while (End < Lines.size() && !StartsSection(Lines[End]))
        ++End;
    return End;
}

// Adds the body of the section whose header is at HeaderIndex; returns the index of its last line.
qsizetype ReadBody(const QStringList &Lines, qsizetype HeaderIndex, QStringList &Values) {
    // Blank lines inside the body are dropped. The returned index is End - 1, which is the header
    // itself when the body is empty. For the example at BodyEnd, Values becomes ["a=1"] and the
    // result is 2.
    const qsizetype End = BodyEnd(Lines, HeaderIndex);
    for (qsizetype I = HeaderIndex + 1; I < End; ++I)
        if (!IsBlank(Lines[I]))
            Values << Lines[I];
    return End - 1;
}

void CheckIndex(const QStringList &Lines, qsizetype Index) {
    if (Index < 0 || Index >= Lines.size())
        throw EListError::OutOfBounds(Index);
}

// Standard wildcard match with backtracking to the last "*".
bool MatchWildcards(QStringView Text, QStringView Template) {
    // StarP and StarT remember the last '*' and the text position it began at. On a mismatch the
    // star takes one more character and matching resumes after it. For "abcd" against "a*d": 'd'
    // fails at 'b' and at 'c', then matches at T=3, so the result is true.
    qsizetype T = 0;
    qsizetype P = 0;
    qsizetype StarP = -1;
    qsizetype StarT = 0;
    while (T < Text.size()) {
        if (P < Template.size() && Template[P] == u'*') {
            StarP = P++;
            StarT = T;
        } else if (P < Template.size() && (Template[P] == u'?' || Template[P] == Text[T])) {
            ++P;
            ++T;
        } else if (StarP >= 0) {
            P = StarP + 1;
            T = ++StarT;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest of the text.
    while (P < Template.size() && Template[P] == u'*')
        ++P;
    return P == Template.size();
}

} // namespace

// Returns a view into the caller's text, so nothing is copied; an all-blank text gives an empty
// view.
QStringView TrimmedCtl(QStringView Text) {
    while (!Text.isEmpty() && Text.front().unicode() <= 32)
        Text = Text.sliced(1);
    while (!Text.isEmpty() && Text.back().unicode() <= 32)
        Text.chop(1);
    return Text;
}

void ForEachCommaItem(QStringView Items, const std::function<void(QStringView)> &Add) {
    // Quoted items go through SplitCommaText, and its empty items are dropped.
    if (Items.contains(u'"')) {
        for (const QString &Item : SplitCommaText(Items.toString()))
            if (!Item.isEmpty())
                Add(Item);
        return;
    }
    // The text ends at a zero character, as SplitCommaText reads it.
    if (const qsizetype Zero = Items.indexOf(QChar(0)); Zero >= 0)
        Items.truncate(Zero);
    // On this path both blanks and commas separate items, so "a, b,,c d" yields "a", "b", "c" and
    // "d".
    const auto InItem = [Items](qsizetype I) {
        return Items[I].unicode() > 32 && Items[I] != u',';
    };
    for (qsizetype I = 0; I < Items.size();) {
        while (I < Items.size() && !InItem(I))
            ++I;
        const qsizetype Start = I;
        while (I < Items.size() && InItem(I))
            ++I;
        if (I > Start)
            Add(Items.sliced(Start, I - Start));
    }
}

// Section readers

qsizetype XGetSLSectionIndex(qsizetype Start, const QStringList &Lines, const QString &Name) {
    const QString Header = HeaderOf(Name);
    Start = std::clamp<qsizetype>(Start, 0, Lines.size());
    const qsizetype Found = FindHeader(Lines, Header, Start, Lines.size());
    return Found >= 0 || Start == 0 ? Found : FindHeader(Lines, Header, 0, Start);
}

qsizetype XReadSLSectionValues(qsizetype Start, const QStringList &Lines, const QString &Name,
                               QStringList &Values) {
    // Values is emptied first, so it stays empty when the section is missing. In that case the
    // unclamped Start comes back unchanged; otherwise the result is the body's last line.
    Values.clear();
    const qsizetype Header = XGetSLSectionIndex(Start, Lines, Name);
    return Header < 0 ? Start : ReadBody(Lines, Header, Values);
}

qsizetype ReadSLSectionValues(const QStringList &Lines, const QString &Name, QStringList &Values) {
    Values.clear();
    const qsizetype Header = FindHeader(Lines, HeaderOf(Name), 0, Lines.size());
    // A missing section returns the last line index, which is -1 for an empty list.
    return Header < 0 ? Lines.size() - 1 : ReadBody(Lines, Header, Values);
}

void ReadSLSections(const QStringList &Lines, QStringList &Names) {
    // Duplicates are kept, "[]" gives an empty name, and unlike StartsSection an unclosed "[x" is
    // not collected.
    for (const QString &Line : Lines) {
        const QString Trimmed = TrimCtl(Line);
        if (Trimmed.size() >= 2 && Trimmed.startsWith(u'[') && Trimmed.endsWith(u']'))
            Names << Trimmed.mid(1, Trimmed.size() - 2);
    }
}

namespace {

// SipHash-1-3 of a byte string given in 64-bit little-endian words.
class TSipHash {
public:
    // The single 64-bit key is XORed into all four state words. Add runs one round per word and
    // Finish runs three.
    explicit TSipHash(std::uint64_t Key)
        : V0(Key ^ 0x736f6d6570736575), V1(Key ^ 0x646f72616e646f6d), V2(Key ^ 0x6c7967656e657261),
          V3(Key ^ 0x7465646279746573) {}
    void Add(std::uint64_t Word) {
        V3 ^= Word;
        Round();
        V0 ^= Word;
    }
    // Last: the bytes after the last whole word, and the byte count in the top byte.
    std::uint64_t Finish(std::uint64_t Last) {
        Add(Last);
        // Marks the end of input before the final rounds.
        V2 ^= 0xff;
        Round();
        Round();
        Round();
        return V0 ^ V1 ^ V2 ^ V3;
    }

private:
    void Round() {
        V0 += V1;
        V1 = std::rotl(V1, 13) ^ V0;
        V0 = std::rotl(V0, 32);
        V2 += V3;
        V3 = std::rotl(V3, 16) ^ V2;
        V0 += V3;
        V3 = std::rotl(V3, 21) ^ V0;
        V2 += V1;
        V1 = std::rotl(V1, 17) ^ V2;
        V2 = std::rotl(V2, 32);
    }

    std::uint64_t V0, V1, V2, V3;
};

} // namespace

// Each UTF-16 unit is folded with AsciiLower and packed four to a 64-bit word, low unit first.
// Texts differing only in the case AsciiLower folds therefore hash alike. For "AbCdE", the first
// word holds a, b, c, d, and Finish gets 'e' in the low 16 bits plus 10 << 56. Only the low byte
// of 2 * size survives the shift.
std::size_t AsciiCaseHash(QStringView Text, std::size_t Seed) {
    TSipHash Hash(Seed);
    std::uint64_t Word = 0;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        Word |= std::uint64_t(AsciiLower(Text[I].unicode())) << (16 * (I % 4));
        if (I % 4 == 3) {
            Hash.Add(Word);
            Word = 0;
        }
    }
    return Hash.Finish(Word | std::uint64_t(2 * Text.size()) << 56);
}

std::size_t TAsciiCaseHash::operator()(QStringView Text) const {
    // Uses the process-wide Qt hash seed, so hashes are stable only within one run.
    return AsciiCaseHash(Text, QHashSeed::globalSeed());
}

bool TAsciiCaseEqual::operator()(QStringView A, QStringView B) const {
    // The size test rejects most unequal pairs before any character comparison.
    return A.size() == B.size() && CompareTextAscii(A, B) == 0;
}

namespace {

// The name between the brackets of a header line; a null view for other lines.
QStringView HeaderName(QStringView Line) {
    // Most lines begin with a key.
    if (!Line.isEmpty() && Line.front().unicode() > 32 && Line.front() != u'[')
        return {};
    // A "[]" line gives an empty but non-null view, so callers can tell it from a line that is not
    // a header.
    const QStringView Text = TrimmedCtl(Line);
    if (Text.size() >= 2 && Text.front() == u'[' && Text.back() == u']')
        return Text.sliced(1, Text.size() - 2);
    return {};
}

} // namespace

// FText stays null in this mode; String and FirstLineHolding use FText.isNull() to tell the two
// modes apart.
TTextLines::TTextLines(const QStringList &Lines) : FList(Lines) {}

// The lines are views into FText. CR, LF and CR LF each end one line, and a final break adds no
// empty line. For example, "a\r\nb\n\nc" gives "a", "b", "" and "c", and an empty text gives no
// lines.
TTextLines::TTextLines(QString Text) : FText(std::move(Text)) {
    const QStringView All = FText;
    qsizetype Start = 0;
    for (qsizetype I = 0; I < All.size();) {
        const char16_t C = All[I].unicode();
        if (C != u'\r' && C != u'\n') {
            ++I;
            continue;
        }
        FViews.push_back(All.sliced(Start, I - Start));
        ++I;
        if (C == u'\r' && I < All.size() && All[I] == u'\n')
            ++I;
        Start = I;
    }
    if (Start < All.size())
        FViews.push_back(All.sliced(Start));
}

QString TTextLines::String(qsizetype Index) const {
    // Both modes return a copy of the line.
    return FText.isNull() ? FList.at(Index) : (*this)[Index].toString();
}

qsizetype TTextLines::FirstLineHolding(QChar C) const {
    if (FText.isNull()) {
        const auto Found = std::find_if(FList.begin(), FList.end(),
                                        [C](const QString &Line) { return Line.contains(C); });
        return Found == FList.end() ? -1 : Found - FList.begin();
    }
    // One search of the whole text; the lines are views of it in order, and C is not a break.
    const qsizetype At = FText.indexOf(C);
    if (At < 0)
        return -1;
    const QChar *Char = FText.constData() + At;
    const auto After =
        std::upper_bound(FViews.begin(), FViews.end(), Char,
                         [](const QChar *P, QStringView Line) { return P < Line.data(); });
    return After - FViews.begin() - 1;
}

TSectionReader::TSectionReader(const QStringList &Lines) : TSectionReader(TTextLines(Lines)) {}

// FSearchLeft allows four linear scans' worth of lines in total before FindHeader switches to a
// name index.
TSectionReader::TSectionReader(TTextLines Lines)
    : FLines(std::move(Lines)), FSearchLeft(4 * FLines.size()) {}

// The first header of Name at or after the position, else the first one; -1 when none.
qsizetype TSectionReader::FindHeader(QStringView Name) {
    // -1 means not found within the budget, and -2 means the budget ran out mid-scan. Only -2
    // builds the index and answers from it.
    if (!FIndexed) {
        qsizetype Found = SearchHeader(Name, FPos, FLines.size());
        if (Found == -1)
            Found = SearchHeader(Name, 0, FPos);
        if (Found != -2)
            return Found;
        IndexHeaders();
    }
    const auto Found = FHeaders.find(Name);
    if (Found == FHeaders.end())
        return -1;
    const auto First = FHeaderLines.begin() + Found->second.First;
    const auto Last = First + Found->second.Count;
    // Each name's run of FHeaderLines is ascending, so lower_bound gives the first header at or
    // after FPos, wrapping to the first one. With "A" at {2, 9}, FPos 5 gives 9 and FPos 10 gives
    // 2.
    const auto AtPos = std::lower_bound(First, Last, FPos);
    return AtPos != Last ? *AtPos : *First;
}

qsizetype TSectionReader::SearchHeader(QStringView Name, qsizetype From, qsizetype To) {
    for (qsizetype I = From; I < To; ++I) {
        // The budget is shared across all calls, one unit per line examined.
        if (--FSearchLeft < 0)
            return -2;
        const QStringView Found = HeaderName(FLines[I]);
        if (!Found.isNull() && TAsciiCaseEqual()(Found, Name))
            return I;
    }
    return -1;
}

// Counts the headers of each name, gives each name its run of FHeaderLines, then fills the runs
// in the order of the text.
void TSectionReader::IndexHeaders() {
    std::vector<std::pair<TNameLines *, qsizetype>> Headers;
    for (qsizetype I = 0; I < FLines.size(); ++I)
        if (const QStringView Name = HeaderName(FLines[I]); !Name.isNull()) {
            TNameLines &Lines = FHeaders[Name];
            ++Lines.Count;
            Headers.emplace_back(&Lines, I);
        }
    qsizetype First = 0;
    for (auto &[Name, Lines] : FHeaders) {
        Lines.First = First;
        First += std::exchange(Lines.Count, 0);
    }
    FHeaderLines.resize(Headers.size());
    // Lines are visited in text order, so each run fills in ascending order, giving [0, 7, 3] in
    // the example; FindHeader's lower_bound depends on this.
    for (const auto &[Lines, Line] : Headers)
        FHeaderLines[Lines->First + Lines->Count++] = Line;
    FIndexed = true;
}

TSectionBody TSectionReader::ReadBody(QStringView Name) {
    const qsizetype Header = FindHeader(Name);
    if (Header < 0)
        return {};
    // A missing section gives a default TSectionBody.
    const qsizetype End = BodyEnd(FLines, Header);
    // The next lookup starts at this body's last line, or at the header itself when the body is
    // empty.
    FPos = End - 1;
    return {FLines, Header + 1, End};
}

TSectionBody::Iterator::Iterator(const TTextLines *Lines, qsizetype Index, qsizetype End)
    : FLines(Lines), FIndex(Index), FEnd(End) {
    // Blank lines are skipped both here and in operator++, so iteration only ever yields non-blank
    // lines.
    SkipBlank();
}

TSectionBody::Iterator &TSectionBody::Iterator::operator++() {
    ++FIndex;
    SkipBlank();
    return *this;
}

void TSectionBody::Iterator::SkipBlank() {
    while (FIndex < FEnd && IsBlank((*FLines)[FIndex]))
        ++FIndex;
}

QStringList TSectionBody::ToList() const {
    QStringList Lines;
    // The reserve covers every line, blank or not, so it is an upper bound.
    Lines.reserve(FEnd - FFirst);
    for (qsizetype I = FFirst; I < FEnd; ++I)
        if (!IsBlank((*FLines)[I]))
            Lines << FLines->String(I);
    return Lines;
}

QStringView TSectionBody::Value(QStringView Name) const {
    for (const QStringView Line : *this) {
        // The key is the text before the first '=', with no trimming, so " a=1" does not match
        // "a". A missing key gives a null view, while "a=" gives an empty, non-null one.
        const qsizetype Sign = Line.indexOf(u'=');
        if (Sign >= 0 && TAsciiCaseEqual()(Line.left(Sign), Name))
            return Line.sliced(Sign + 1);
    }
    return {};
}

// Section writers

namespace {

bool HasLineBreak(QStringView Text) {
    return Text.contains(QChar(u'\r')) || Text.contains(QChar(u'\n'));
}

// Text with each CR LF, CR and LF as one blank.
void AppendOneLine(QString &Out, QStringView Text) {
    // Lines without breaks are appended as they are. Otherwise CR LF counts as one blank, so
    // "a\r\nb" gives "a b" and "a\n\nb" gives "a  b".
    if (!HasLineBreak(Text)) {
        Out += Text;
        return;
    }
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const QChar C = Text[I];
        if (C == u'\r' && I + 1 < Text.size() && Text[I + 1] == u'\n')
            ++I;
        Out += C == u'\r' || C == u'\n' ? QChar(u' ') : C;
    }
}

void AppendHeader(QString &Out, QStringView Name) {
    Out += u'[';
    AppendOneLine(Out, Name);
    Out += u']';
}

void AppendKey(QString &Out, QStringView Key) {
    Out += Key;
}

void AppendKey(QString &Out, QLatin1StringView Key) {
    Out += Key;
}

// Keys are mostly ASCII literals, which need no conversion.
void AppendKey(QString &Out, QUtf8StringView Key) {
    // ASCII bytes have the same values in Latin-1, so they can be widened directly without UTF-8
    // decoding.
    if (std::all_of(Key.begin(), Key.end(), [](auto C) { return static_cast<uchar>(C) < 0x80; }))
        Out += QLatin1StringView(Key.data(), Key.size());
    else
        Out += QString::fromUtf8(Key.data(), Key.size());
}

// "Key=Value", the value's line breaks as blanks.
template <class TValue> void AppendKeyValue(QString &Out, QAnyStringView Key, TValue Value) {
    // visit calls the AppendKey overload that matches the key's actual encoding.
    Key.visit([&Out](auto View) { AppendKey(Out, View); });
    Out += u'=';
    // Only string values are flattened, since number and bool text holds no breaks.
    if constexpr (std::is_same_v<TValue, QStringView>)
        AppendOneLine(Out, Value);
    else
        Out += Value;
}

// The line "Key=Value" in one string of the size it needs, the only allocation.
template <class TValue> void AddLine(QStringList &Lines, QAnyStringView Key, TValue Value) {
    QString Line;
    // Key.size() counts the key's own units, and a UTF-8 byte count is never below its UTF-16
    // length. Flattening never lengthens the value, so the reservation is never short.
    Line.reserve(Key.size() + 1 + Value.size());
    AppendKeyValue(Line, Key, Value);
    Lines << std::move(Line);
}

// The digits of a number, written without a string.
struct TDigits {
    // 24 chars hold the longest qint64, "-9223372036854775808" (20 chars); for example -42 gives
    // "-42" with Size 3.
    explicit TDigits(qint64 Value)
        : Size(std::to_chars(std::begin(Chars), std::end(Chars), Value).ptr - Chars) {}
    QLatin1StringView View() const { return QLatin1StringView(Chars, Size); }

    char Chars[24];
    qsizetype Size;
};

QLatin1StringView BoolText(bool Value) {
    return QLatin1StringView(Value ? "1" : "0");
}

// Each line of Text, split at its own line breaks.
template <class F> void ForEachTextLine(const QStringList &Text, F &&Add) {
    for (const QString &Line : Text) {
        if (!HasLineBreak(Line)) {
            Add(Line);
            continue;
        }
        // Lines holding breaks are split with SplitListText, and each part is added separately.
        for (const QString &Part : SplitListText(Line))
            Add(Part);
    }
}

} // namespace

QString OneLineText(const QString &Text) {
    // A text without breaks is returned as it is.
    if (!HasLineBreak(Text))
        return Text;
    QString Result;
    Result.reserve(Text.size());
    AppendOneLine(Result, Text);
    return Result;
}

void AddSLSection(QStringList &Lines, const QString &Name) {
    QString Header;
    Header.reserve(Name.size() + 2);
    AppendHeader(Header, Name);
    Lines << std::move(Header);
}

void AddSLValue(QStringList &Lines, QAnyStringView Key, const QString &Value) {
    AddLine(Lines, Key, QStringView(Value));
}

void AddSLInt(QStringList &Lines, QAnyStringView Key, qint64 Value) {
    AddLine(Lines, Key, TDigits(Value).View());
}

void AddSLBool(QStringList &Lines, QAnyStringView Key, bool Value) {
    AddLine(Lines, Key, BoolText(Value));
}

// A line with breaks becomes several list lines, unlike AddSLValue, which joins the breaks into
// blanks.
void AddSLLines(QStringList &Lines, const QStringList &Text) {
    ForEachTextLine(Text, [&Lines](const QString &Line) { Lines << Line; });
}

void TSectionWriter::EndLine() {
    // With no target list, lines build up in FText with CR LF endings, and FTake receives pieces
    // once they reach PieceSize. A final piece under that size waits for Flush. Without FTake, the
    // text only grows.
    if (!FLines) {
        FText += QStringView(u"\r\n");
        // Small enough to stay in the cache while it is encoded and written.
        constexpr qsizetype PieceSize = 32768;
        if (FTake && FText.size() >= PieceSize)
            Flush();
        return;
    }
    // A copy of the size it needs; the line's buffer keeps its room for the next line.
    FLines->append(QString(FText.constData(), FText.size()));
    // truncate keeps FText's capacity, so the next line reuses it.
    FText.truncate(0);
}

void TSectionWriter::Flush() {
    if (FTake && !FText.isEmpty()) {
        FTake(FText);
        FText.truncate(0);
    }
}

void TSectionWriter::AddLine(QStringView Line) {
    FText += Line;
    EndLine();
}

void TSectionWriter::AddSection(QStringView Name) {
    AppendHeader(FText, Name);
    EndLine();
}

void TSectionWriter::AddValue(QAnyStringView Key, QStringView Value) {
    AppendKeyValue(FText, Key, Value);
    EndLine();
}

void TSectionWriter::AddCommaValue(QAnyStringView Key, const QStringList &Items) {
    // Writes "Key=" first and records where the items begin, so only the item text is checked and
    // flattened.
    AppendKeyValue(FText, Key, QLatin1StringView());
    const qsizetype Start = FText.size();
    AppendCommaText(FText, Items);
    // A quoted item may hold a line break.
    if (HasLineBreak(QStringView(FText).sliced(Start))) {
        // A copy is taken because AppendOneLine writes into FText, the buffer it would otherwise
        // read from.
        const QString Value = FText.sliced(Start);
        FText.truncate(Start);
        AppendOneLine(FText, Value);
    }
    EndLine();
}

void TSectionWriter::AddInt(QAnyStringView Key, qint64 Value) {
    AppendKeyValue(FText, Key, TDigits(Value).View());
    EndLine();
}

void TSectionWriter::AddBool(QAnyStringView Key, bool Value) {
    AppendKeyValue(FText, Key, BoolText(Value));
    EndLine();
}

void TSectionWriter::AddLines(const QStringList &Text) {
    ForEachTextLine(Text, [this](const QString &Line) { AddLine(Line); });
}

// Names and values

void GetNameAndValueSep(const QString &Sep, const QString &Text, QString &Name, QString &Value) {
    // P is treated as 1-based, with 0 meaning no separator. For "a=b", P is 2, Name becomes "a"
    // and Value "b"; with no separator, Name is the whole text and Value is null.
    const qsizetype P = XPos(Sep, Text, 1, 1);
    // Built before assigning: Text may be Name or Value itself.
    QString NewName = P == 0 ? Text : Text.left(P - 1);
    QString NewValue = P == 0 ? QString() : Text.mid(P - 1 + Sep.size());
    Name = std::move(NewName);
    Value = std::move(NewValue);
}

void GetNameAndValue(const QString &Text, QString &Name, QString &Value) {
    GetNameAndValueSep(QStringLiteral("="), Text, Name, Value);
}

// Word lists

bool StrInList(const QString &Text, const QStringList &Words) {
    // Folds only ASCII case, while StrInListW uses Qt's full case-insensitive comparison.
    return std::any_of(Words.begin(), Words.end(),
                       [&](const QString &Word) { return SameTextAscii(Text, Word); });
}

bool StrInListW(const QString &Text, const QStringList &Words) {
    return Words.contains(Text, Qt::CaseInsensitive);
}

qsizetype IndexOfString(const QStringList &Lines, const QString &Text) {
    // Returns the index of the first ASCII case-insensitive match, or -1.
    const auto It = std::find_if(Lines.begin(), Lines.end(),
                                 [&](const QString &Line) { return SameTextAscii(Line, Text); });
    return It == Lines.end() ? -1 : It - Lines.begin();
}

// Delimited text and line editing

QString DelimitedText(const QStringList &Lines, QChar Delimiter, QChar Quote) {
    // Items are joined by Delimiter with no trailing one; an empty list gives an empty string.
    QString Result;
    for (qsizetype I = 0; I < Lines.size(); ++I) {
        if (I > 0)
            Result += Delimiter;
        Result += QuotedString(Lines[I], Quote);
    }
    return Result;
}

void ComposeText(const QString &Text, QChar Delimiter, QChar Quote, QStringList &Lines) {
    Lines.clear();
    // The count of delimiters plus one is an upper bound, since quoted delimiters do not split.
    Lines.reserve(Text.count(Delimiter) + 1);
    ForEachComposedItem(Text, Delimiter, Quote,
                        [&Lines](QStringView Item) { Lines << Item.toString(); });
}

void ForEachComposedItem(QStringView Text, QChar Delimiter, QChar Quote,
                         const std::function<void(QStringView Item)> &Item) {
    const auto IsCtl = [](QChar C) { return C.unicode() <= 32; };
    // An empty or all-blank text yields no items at all, not one empty item.
    if (std::all_of(Text.begin(), Text.end(), IsCtl))
        return;
    // Only a piece that starts with a quote or a character code needs decoding.
    QString Decoded;
    // Each piece is trimmed of characters up to code 32. Decoded is reused, so the view passed to
    // Item is valid only during that call.
    auto AddPiece = [&](qsizetype From, qsizetype To) {
        while (From < To && IsCtl(Text[From]))
            ++From;
        while (To > From && IsCtl(Text[To - 1]))
            --To;
        const QStringView Piece = Text.sliced(From, To - From);
        if (Piece.isEmpty() || (Piece.front() != Quote && Piece.front() != u'#')) {
            Item(Piece);
            return;
        }
        Decoded = UnquotedString(Piece.toString(), Quote);
        Item(Decoded);
    };
    // A doubled quote toggles twice and leaves InQuotes unchanged. With ',' and '"', the text a,
    // "b,c" , gives "a", then "b,c" decoded, then an empty last item.
    bool InQuotes = false;
    qsizetype PieceStart = 0;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        if (Text[I] == Quote) {
            InQuotes = !InQuotes;
        } else if (Text[I] == Delimiter && !InQuotes) {
            AddPiece(PieceStart, I);
            PieceStart = I + 1;
        }
    }
    AddPiece(PieceStart, Text.size());
}

void ComposeCommaText(const QString &Text, QStringList &Lines) {
    ComposeText(Text, u',', u'"', Lines);
}

void InsertToStrings(QStringList &Lines, qsizetype Line, qsizetype Pos, const QString &Text) {
    // An invalid Line throws EListError.
    CheckIndex(Lines, Line);
    QString &Target = Lines[Line];
    // Pos is 1-based and clamped, so Pos 1 or less inserts at the front and a Pos past the end
    // appends.
    Target.insert(std::clamp<qsizetype>(Pos - 1, 0, Target.size()), Text);
}

void DeleteFromStrings(QStringList &Lines, qsizetype FromLine, qsizetype FromPos, qsizetype ToLine,
                       qsizetype ToPos) {
    // Reversed lines are ignored before any index checks.
    if (ToLine < FromLine)
        return;
    CheckIndex(Lines, FromLine);
    CheckIndex(Lines, ToLine);
    // Joins the first FromPos - 1 characters of FromLine with ToLine from ToPos - 1, then drops
    // the lines after FromLine through ToLine. For ["abc","def"] with (0,2,1,3), the result is
    // ["af"]; for "abcdef" with (0,2,0,4), it is "adef".
    Lines[FromLine] = Lines[FromLine].left(std::max<qsizetype>(FromPos - 1, 0)) +
                      Lines[ToLine].mid(std::max<qsizetype>(ToPos - 1, 0));
    Lines.remove(FromLine + 1, ToLine - FromLine);
}

// Comparison and matching

bool EqualToSymbols(const QString &First, const QString &Second, const QString &Symbols) {
    auto Skip = [&](const QString &Text, qsizetype &I) {
        while (I < Text.size() && Symbols.contains(Text[I]))
            ++I;
    };
    qsizetype I = 0;
    qsizetype J = 0;
    // Characters in Symbols are skipped in both texts and the rest is compared exactly, so "a b"
    // equals "ab" with " ". The texts are equal only when both run out together.
    for (;;) {
        Skip(First, I);
        Skip(Second, J);
        if (I == First.size() || J == Second.size())
            return I == First.size() && J == Second.size();
        if (First[I++] != Second[J++])
            return false;
    }
}

bool EqualToSpaces(const QString &First, const QString &Second) {
    return EqualToSymbols(First, Second, QStringLiteral(" "));
}

bool FitToTemplate(const QString &Text, const QString &Template, bool CaseSensitive) {
    if (CaseSensitive)
        return MatchWildcards(Text, Template);
    // Both sides are lowered, so the wildcards and the text compare on lower-case forms.
    return MatchWildcards(LowerSameLength(Text), LowerSameLength(Template));
}

namespace {

// Whether the Length characters at I have no identifier character directly before or after.
bool IsWholeWordAt(const QString &Text, qsizetype I, qsizetype Length) {
    const qsizetype End = I + Length;
    return (I == 0 || !IsAlpha(Text[I - 1])) && (End == Text.size() || !IsAlpha(Text[End]));
}

} // namespace

bool ContainsAsWholeWord(const QString &Text, const QString &Word) {
    if (Word.isEmpty())
        return false;
    // The search moves on by one character, so overlapping occurrences are checked too. For
    // example, "aa" in "xaaa" is tried at 1 and at 2.
    for (qsizetype I = Text.indexOf(Word); I >= 0; I = Text.indexOf(Word, I + 1))
        if (IsWholeWordAt(Text, I, Word.size()))
            return true;
    return false;
}

bool ReplaceWholeWord(QString &Text, const QString &Word, const QString &Replacement) {
    if (Word.isEmpty())
        return false;
    QString Result;
    qsizetype From = 0;
    // From is the end of the last replacement, so a match overlapping it is not used. For "a aa a"
    // with "a" replaced by "b", the occurrences inside "aa" are not whole words, and the result is
    // "b aa b".
    for (qsizetype I = Text.indexOf(Word); I >= 0; I = Text.indexOf(Word, std::max(I + 1, From))) {
        if (!IsWholeWordAt(Text, I, Word.size()))
            continue;
        Result.append(QStringView(Text).mid(From, I - From)).append(Replacement);
        From = I + Word.size();
    }
    // From only moves past 0 after a replacement, so Text is left untouched when nothing matched.
    if (From == 0)
        return false;
    Text = Result.append(QStringView(Text).mid(From));
    return true;
}

} // namespace zv
