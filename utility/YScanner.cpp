#include "YScanner.h"

#include "YConsts.h"
#include "YStrings.h"
#include "platform/numtext.h"
#include "platform/strutils.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <utility>

// The steps of a token's scan are defined inline: used only in this file, they are called
// directly (and may be merged) instead of through the library's exported symbols. The largest
// ones are always merged into their few callers.

namespace zv {

namespace {

struct TStyleSettings {
    const char16_t *Seps;
    char16_t StrQuote;
    char16_t ExtraCharSymbol;
    const char16_t *LineComment;
    const char16_t *BlockComments;
};

// Indexed by TSourceStyle from ssPascal on. SQL has no escape sign: quotes inside a string are
// doubled, so a value ending in a backslash ('C:\') reads back as written.
constexpr TStyleSettings StyleSettings[] = {
    {u"( ) [ ] + - * / = < > ! ; , @ ' \" : . := >= <= <> { } // (* *) #", u'\'', u'#', u"//",
     u"(*-*),{-}"},
    {u"( ) [ ] + - * / = < > ! ; , @ ' \" : . := >= <= != { } // # /* */ ->", u'"', u'\\', u"//",
     u"/*-*/"},
    {u"( ) [ ] + - * / = < > ! ; , @ ' \" : . := >= <= <> != { } // # /* */ ->", u'\'', 0, u"//",
     u"/*-*/"},
    {u"( ) [ ] + - * / = < > ! ; , @ ' \" : . := >= <= != { } # -> =~", u'"', u'\\', u"#", u""},
};

constexpr int CommentSwitchLength = 13;
constexpr int MaxCharCode = 0xFFFF;

// End of the run of characters from Pos that pass Test, at most MaxCount of them.
qsizetype RunEnd(const QString &Line, qsizetype Pos, qsizetype MaxCount, bool (*Test)(QChar)) {
    const qsizetype Limit = std::min(Line.size(), Pos + MaxCount);
    while (Pos < Limit && Test(Line[Pos]))
        ++Pos;
    return Pos;
}

// The first character's class decides a word's kind: ASCII keeps the codes 65 to 122 ("A" to
// "z", "_" among them), beyond ASCII any letter starts a name.
bool StartsName(QStringView Word) {
    const char16_t First = Word[0].unicode();
    if (First < 128)
        return First >= 65 && First <= 122;
    if (Word[0].isHighSurrogate() && Word.size() > 1 && Word[1].isLowSurrogate())
        return QChar::isLetter(QChar::surrogateToUcs4(Word[0], Word[1]));
    return Word[0].isLetter();
}

bool IsAscii(QStringView Text) {
    return std::all_of(Text.begin(), Text.end(), [](QChar Ch) { return Ch.unicode() < 128; });
}

// Lower set to LowerSameLength(Text), in the storage it has when it may keep it.
void LowerInto(QStringView Text, QString &Lower) {
    const qsizetype Size = Text.size();
    if (Lower.size() != Size)
        Lower.resize(Size);
    const QChar *In = Text.constData();
    QChar *Out = Lower.data();
    for (qsizetype I = 0; I < Size; ++I) {
        const char16_t Ch = In[I].unicode();
        if (Ch >= 128) {
            Lower = LowerSameLength(Text.toString());
            return;
        }
        Out[I] = QChar(AsciiLower(Ch));
    }
}

// Dest set to Text, in the storage it has when it may keep it.
void CopyInto(QStringView Text, QString &Dest) {
    if (Dest.size() != Text.size())
        Dest.resize(Text.size());
    std::copy(Text.begin(), Text.end(), Dest.data());
}

// LowerSameLength without a copy when the text has no upper-case letter.
QString Lower(const QString &Text) {
    for (const QChar Ch : Text)
        if (Ch.toLower() != Ch)
            return LowerSameLength(Text);
    return Text;
}

std::uint32_t PairCode(QChar First, QChar Second) {
    return std::uint32_t(First.unicode()) << 16 | Second.unicode();
}

} // namespace

// The words' hash and comparison ignore the case of ASCII letters, so that a word written in
// ASCII is looked up as it stands. FNV-1a.
inline std::size_t TYScanner::TWordHash::operator()(QStringView Word) const {
    std::size_t Hash = 14695981039346656037ULL;
    for (const QChar Ch : Word)
        Hash = (Hash ^ AsciiLower(Ch.unicode())) * 1099511628211ULL;
    return Hash;
}

inline bool TYScanner::TWordEqual::operator()(QStringView A, QStringView B) const {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](QChar X, QChar Y) {
               return AsciiLower(X.unicode()) == AsciiLower(Y.unicode());
           });
}

TYScanner::TWordSet TYScanner::LowerSet(const QStringList &Words) {
    TWordSet Result;
    for (const QString &Word : Words)
        Result.insert(Lower(Word));
    return Result;
}

TYScanner::TYScanner() : TYScanner(ssPascal) {}

TYScanner::TYScanner(TSourceStyle Style) {
    SetSourceStyle(Style == ssNone ? ssPascal : Style);
    FSourceStyle = Style;
}

TYScanner::~TYScanner() = default;

void TYScanner::SetSource(const QStringList &Value) {
    FillAll(); // the queued tokens' texts are in the old lines
    FSource = Value;
}

void TYScanner::SetRWords(const QStringList &Value) {
    FRWords = Value;
    UpdateWordTypes();
}

void TYScanner::SetVars(const QStringList &Value) {
    FVars = Value;
    UpdateWordTypes();
}

void TYScanner::SetFuncs(const QStringList &Value) {
    FFuncs = Value;
    UpdateWordTypes();
}

// A word in more than one list has the kind of the first of RWords, Vars, Funcs.
void TYScanner::UpdateWordTypes() {
    FWordTypes.reset();
    if (FRWords.isEmpty() && FVars.isEmpty() && FFuncs.isEmpty())
        return;
    // A parser makes a scanner for each statement, with the same lists: the table made last on
    // this thread serves them all.
    thread_local std::shared_ptr<const TWordTypes> Last;
    if (Last && Last->RWords == FRWords && Last->Vars == FVars && Last->Funcs == FFuncs) {
        FWordTypes = Last;
        return;
    }
    auto Words = std::make_shared<TWordTypes>();
    Words->RWords = FRWords;
    Words->Vars = FVars;
    Words->Funcs = FFuncs;
    const std::pair<const QStringList &, TYTokenType> Lists[] = {
        {FFuncs, ttFunction}, {FVars, ttVariable}, {FRWords, ttReservedWord}};
    for (const auto &[List, Type] : Lists)
        for (const QString &Word : List) {
            const QString Key = Lower(Word);
            Words->Types.insert_or_assign(Key, Type);
            if (!Key.isEmpty() && Key[0].unicode() < 128) {
                const char16_t First = Key[0].unicode();
                Words->Starts.set(First);
                if (First >= u'a' && First <= u'z')
                    Words->Starts.set(First - 32);
            }
            Words->LongestWord = std::max(Words->LongestWord, Word.size());
        }
    FWordTypes = Last = std::move(Words);
}

void TYScanner::SetSeps(const QString &Value) {
    FChars.Seps = Value;
    UpdateCharClasses(FChars);
}

void TYScanner::UpdateCharClasses(TCharSetup &Setup) {
    const QString &Seps = Setup.Seps;
    Setup.CharClass.fill(0);
    Setup.WideSeps = false;
    auto Pairs = std::make_shared<std::vector<std::uint32_t>>();
    Pairs->reserve(Seps.size());
    for (qsizetype I = 0; I + 1 < Seps.size(); ++I)
        Pairs->push_back(PairCode(Seps[I], Seps[I + 1]));
    std::sort(Pairs->begin(), Pairs->end());
    Setup.SepPairs = std::move(Pairs);
    for (qsizetype I = 0; I < Seps.size(); ++I) {
        const QChar Ch = Seps[I];
        if (IsSpace(Ch))
            continue;
        if (Ch.unicode() >= 128) {
            Setup.WideSeps = true;
            continue;
        }
        Setup.CharClass[Ch.unicode()] |= ccSeparator;
        if (I + 1 < Seps.size() && !IsSpace(Seps[I + 1]))
            Setup.CharClass[Ch.unicode()] |= ccPairStart;
    }
    for (const char16_t Ch : {u'\t', u'\n', u'\r', u' '})
        Setup.CharClass[Ch] |= ccBlank;
    Setup.WideComments = false;
    const auto MarkOpener = [&Setup](const QString &Opener) {
        if (Opener.isEmpty())
            return;
        if (Opener[0].unicode() >= 128)
            Setup.WideComments = true;
        else
            Setup.CharClass[Opener[0].unicode()] |= ccCommentStart;
    };
    for (const QString &Opener : Setup.BlockComments1)
        MarkOpener(Opener);
    MarkOpener(Setup.LineComment);
}

const TYScanner::TCharSetup &TYScanner::StyleSetup(TSourceStyle Style) {
    static const auto Setups = [] {
        std::array<TCharSetup, std::size(StyleSettings)> Result;
        for (std::size_t I = 0; I < Result.size(); ++I) {
            TCharSetup &Setup = Result[I];
            Setup.Seps = QString::fromUtf16(StyleSettings[I].Seps);
            Setup.LineComment = QString::fromUtf16(StyleSettings[I].LineComment);
            ReadBlockComments(QString::fromUtf16(StyleSettings[I].BlockComments), Setup);
            UpdateCharClasses(Setup);
        }
        return Result;
    }();
    return Setups[Style - ssPascal];
}

void TYScanner::SetSourceStyle(TSourceStyle Value) {
    if (Value == FSourceStyle)
        return;
    FSourceStyle = Value;
    if (Value == ssNone)
        return;
    const TStyleSettings &Settings = StyleSettings[Value - ssPascal];
    FStrQuote = QChar(Settings.StrQuote);
    FExtraCharSymbol = QChar(Settings.ExtraCharSymbol);
    FCharQuote = u'\'';
    FChars = StyleSetup(Value);
}

QString TYScanner::BlockComments() const {
    QStringList Pairs;
    for (qsizetype I = 0; I < FChars.BlockComments1.size(); ++I)
        Pairs += FChars.BlockComments1[I] + u'-' + FChars.BlockComments2[I];
    return Pairs.join(u',');
}

void TYScanner::SetBlockComments(const QString &Value) {
    if (Value == BlockComments())
        return;
    ReadBlockComments(Value, FChars);
    UpdateCharClasses(FChars);
}

void TYScanner::ReadBlockComments(const QString &Value, TCharSetup &Setup) {
    Setup.BlockComments1.clear();
    Setup.BlockComments2.clear();
    for (const QString &Item : SplitCommaText(Value)) {
        const qsizetype Dash = Item.indexOf(u'-');
        if (Dash < 0)
            continue;
        Setup.BlockComments1 += Item.left(Dash);
        Setup.BlockComments2 += Item.mid(Dash + 1);
    }
}

// The queue

const TYToken &TYScanner::Tokens(int Index) const {
    CheckIndex(Index);
    return Filled(Index);
}

void TYScanner::SetToken(int Index, const TYToken &Value) {
    CheckIndex(Index);
    Slot(Index) = {Value};
}

void TYScanner::CheckIndex(int Index) {
    if (Index < TYTokenQueue::MinIndex || Index > TYTokenQueue::MaxIndex)
        throw EScannerError(Format(ERRTokenNotAvailable(), {Index}));
}

const TYToken &TYScanner::Filled(int Index) const {
    TQueued &Queued = Slot(Index);
    RealText(Queued);
    LowerText(Queued);
    return Queued.Tok;
}

const QString &TYScanner::RealText(TQueued &Queued) const {
    if (Queued.RealStrSource != tsRead) {
        CopyInto(SourceText(Queued), Queued.Tok.RealStr);
        Queued.RealStrSource = tsRead;
    }
    return Queued.Tok.RealStr;
}

// Lowered from the source when RealStr is not read.
const QString &TYScanner::LowerText(TQueued &Queued) const {
    if (!Queued.HasTokStr) {
        LowerInto(Queued.RealStrSource == tsRead ? QStringView(Queued.Tok.RealStr)
                                                 : SourceText(Queued),
                  Queued.Tok.TokStr);
        Queued.HasTokStr = true;
    }
    return Queued.Tok.TokStr;
}

void TYScanner::FillAll() const {
    for (int I = TYTokenQueue::MinIndex; I <= TYTokenQueue::MaxIndex; ++I)
        Filled(I);
}

QString TYScanner::PrevToksStr() const {
    QString Result;
    for (int I = TYTokenQueue::MinIndex; I < 0; ++I)
        Result += Filled(I).TokStr;
    return Result;
}

// Dest becomes the token of Source but for the texts, which are left to the caller: Dest keeps
// the storage of its own for their next reading.
inline void TYScanner::TakePlace(TQueued &Dest, const TQueued &Source) {
    TYToken &To = Dest.Tok;
    const TYToken &From = Source.Tok;
    To.TokType = From.TokType;
    To.TokLine = From.TokLine;
    To.TokStart = From.TokStart;
    To.TokEnd = From.TokEnd;
    To.TokPos = From.TokPos;
    To.TokLocalize = From.TokLocalize;
    Dest.RealStrSource = Source.RealStrSource;
    Dest.HasTokStr = false;
}

// The scanned token into Dest; a string's decoded text is traded.
inline void TYScanner::TakeScanned(TQueued &Dest) {
    TakePlace(Dest, FScratch);
    if (Dest.RealStrSource == tsRead)
        Dest.Tok.RealStr.swap(FScratch.Tok.RealStr);
}

// Every entry moves one place toward the past; Tokens[10] becomes the scanned token, or keeps
// its content when none was scanned.
inline void TYScanner::ShiftQueue(bool Scanned) {
    FHead = Wrapped(FHead + 1);
    TQueued &Last = Slot(TYTokenQueue::MaxIndex);
    if (Scanned) {
        TakeScanned(Last);
        return;
    }
    const TQueued &Before = Slot(TYTokenQueue::MaxIndex - 1);
    TakePlace(Last, Before);
    if (Last.RealStrSource == tsRead)
        Last.Tok.RealStr = Before.Tok.RealStr;
}

// Scans into From..10 until the source is exhausted.
void TYScanner::FillQueue(int From) {
    for (int I = From; I <= TYTokenQueue::MaxIndex && ScanToken(false); ++I) {
        TakeScanned(Slot(I));
        FLastTokenIndex = I;
    }
}

void TYScanner::FirstToken() {
    FLine = 0;
    FTokEnd = 1;
    FLinePos = 0;
    FLastTokenIndex = -1;
    FillQueue(0);
}

void TYScanner::NextToken() {
    if (EOS())
        return;
    const bool Scanned = ScanToken(false);
    ShiftQueue(Scanned);
    FLastTokenIndex = Scanned ? TYTokenQueue::MaxIndex : FLastTokenIndex - 1;
}

void TYScanner::NextTokenAsTemplate() {
    if (EOS())
        return;
    const bool Scanned = ScanToken(true);
    TQueued Tok;
    if (Scanned)
        TakeScanned(Tok);
    ShiftQueue(false);
    --FLastTokenIndex;
    if (!Scanned)
        return;
    Slot(0) = std::move(Tok);
    FLastTokenIndex = 0;
    FillQueue(1);
}

TYScannerBookmark TYScanner::Bookmark() const {
    TYScannerBookmark Result;
    Result.LastTokenIndex = FLastTokenIndex;
    for (int I = TYTokenQueue::MinIndex; I <= TYTokenQueue::MaxIndex; ++I)
        Result.TokenQueue[I] = Filled(I);
    return Result;
}

void TYScanner::SetBookmark(const TYScannerBookmark &Value) {
    FHead = 0;
    for (int I = TYTokenQueue::MinIndex; I <= TYTokenQueue::MaxIndex; ++I)
        Slot(I) = {Value.TokenQueue[I]};
    FLastTokenIndex = std::clamp(Value.LastTokenIndex, -1, int(TYTokenQueue::MaxIndex));
    if (EOS()) {
        FLine = static_cast<std::int32_t>(FSource.size());
        FTokEnd = 1;
        return;
    }
    const TYToken &Last = Slot(FLastTokenIndex).Tok;
    FLine = std::max(0, Last.TokLine);
    FTokEnd = std::max(1, Last.TokEnd);
    FLinePos = Last.TokPos - (Last.TokStart - 1);
}

bool TYScanner::ScanToPair(const QString &Token1, const QString &Token2, const QString &RightTokens,
                           const QString &WrongTokens, TYTokenTypes RightTokenTypes) {
    const TWordSet Right = LowerSet(SplitCommaText(RightTokens));
    const TWordSet Wrong = LowerSet(SplitCommaText(WrongTokens));
    const TYScannerBookmark Saved = Bookmark();
    QSet<int> WrongDepths;
    int Depth = 0;
    bool Result = false;
    try {
        for (NextToken(); !EOS(); NextToken()) {
            const QString &Tok = TokStr();
            if (Tok == Token2 && Depth == 0)
                break;
            if (Tok == Token1)
                ++Depth;
            else if (Tok == Token2)
                --Depth;
            if (Wrong.contains(QStringView(Tok)))
                WrongDepths.insert(Depth);
            if (RightTokenTypes.Contains(Current().TokType) && Right.contains(QStringView(Tok)) &&
                !WrongDepths.contains(Depth)) {
                Result = true;
                break;
            }
        }
    } catch (...) {
        SetBookmark(Saved);
        throw;
    }
    SetBookmark(Saved);
    return Result;
}

std::int32_t TYScanner::LineEnd(int Line) const {
    return static_cast<std::int32_t>(FSource[Line].size()) + 1;
}

QString TYScanner::ExtractPiece(const TYScannerBookmark &Bmrk1, const TYScannerBookmark &Bmrk2,
                                bool Inclusive) const {
    if (Bmrk1.LastTokenIndex < 0)
        return {};
    const TYToken &First = Bmrk1.TokenQueue[0];
    if (Bmrk2.LastTokenIndex < 0)
        return ExtractText(First.TokLine, First.TokStart);
    const TYToken &Last = Bmrk2.TokenQueue[Inclusive ? 0 : -1];
    return ExtractText(First.TokLine, First.TokStart, Last.TokLine, Last.TokEnd);
}

QString TYScanner::ExtractText(std::int32_t StartLine, std::int32_t Start) const {
    if (FSource.isEmpty())
        return {};
    const auto EndLine = static_cast<std::int32_t>(FSource.size()) - 1;
    return ExtractText(StartLine, Start, EndLine, LineEnd(EndLine));
}

QString TYScanner::ExtractText(std::int32_t StartLine, std::int32_t Start, std::int32_t EndLine,
                               std::int32_t End) const {
    if (FSource.isEmpty())
        return {};
    if (StartLine < 0 || EndLine >= FSource.size() || EndLine < StartLine ||
        (EndLine == StartLine && End <= Start))
        return {};
    const qsizetype From = std::clamp<qsizetype>(Start - 1, 0, FSource[StartLine].size());
    const qsizetype To = std::clamp<qsizetype>(End - 1, 0, FSource[EndLine].size());
    if (StartLine == EndLine) {
        const QStringView Piece = QStringView(FSource[StartLine]).mid(From, To - From);
        // Pieces of whole tokens have nothing to trim.
        if (!Piece.isEmpty() && Piece.front() > u' ' && Piece.back() > u' ')
            return Piece.toString();
        return TrimCtl(Piece.toString());
    }
    QString Piece = FSource[StartLine].mid(From);
    for (int Line = StartLine + 1; Line <= EndLine; ++Line) {
        Piece += u"\r\n";
        Piece += Line < EndLine ? QStringView(FSource[Line]) : QStringView(FSource[Line]).left(To);
    }
    return TrimCtl(Piece);
}

// Scanning one token

bool TYScanner::NextLine() {
    FLinePos += static_cast<std::int32_t>(FSource[FLine].size()) + 2;
    ++FLine;
    return FLine < FSource.size();
}

void TYScanner::ApplyCommentSwitch(const QString &Line, qsizetype MarkerEnd) {
    const QString Switch = TrimCtl(Line.mid(MarkerEnd, CommentSwitchLength)).toUpper();
    if (Switch == u"LOCALIZE ON")
        FLocalize = true;
    else if (Switch == u"LOCALIZE OFF")
        FLocalize = false;
}

// At a block comment opener: moves past its closer, or to the end of the source when there is
// none. The closer is searched from the character after the opener's first one.
bool TYScanner::SkipBlockComment(qsizetype &Pos) {
    const QStringView Rest = QStringView(FSource[FLine]).mid(Pos);
    for (qsizetype I = 0; I < FChars.BlockComments1.size(); ++I) {
        const QString &Opener = FChars.BlockComments1[I];
        if (Opener.isEmpty() || Opener[0] != Rest[0] || !Rest.startsWith(Opener))
            continue;
        const QString &Closer = FChars.BlockComments2[I];
        qsizetype From = Pos + 1;
        for (;;) {
            const qsizetype Found = FSource[FLine].indexOf(Closer, From);
            if (Found >= 0) {
                Pos = Found + Closer.size();
                return true;
            }
            if (!NextLine())
                return true;
            From = 0;
        }
    }
    return false;
}

// Moves over line ends, comments and blanks to the next token's start; false when the source
// is exhausted.
inline bool TYScanner::SkipToToken(qsizetype &Pos) {
    while (FLine < FSource.size()) {
        const QString &Line = std::as_const(FSource)[FLine];
        const QChar *Data = Line.constData();
        while (Pos < Line.size() && Data[Pos].unicode() < 128 &&
               (FChars.CharClass[Data[Pos].unicode()] & (ccBlank | ccCommentStart)) == ccBlank)
            ++Pos;
        // Mostly a token starts here.
        if (Pos < Line.size() && Data[Pos].unicode() < 128 &&
            !(FChars.CharClass[Data[Pos].unicode()] & ccCommentStart))
            return true;
        if (Pos >= Line.size() ||
            (!FChars.LineComment.isEmpty() && Line[Pos] == FChars.LineComment[0] &&
             QStringView(Line).mid(Pos).startsWith(FChars.LineComment))) {
            if (Pos < Line.size())
                ApplyCommentSwitch(Line, Pos + FChars.LineComment.size());
            NextLine();
            Pos = 0;
        } else if (!MayStartComment(Line[Pos]) || !SkipBlockComment(Pos)) {
            if (!IsBlank(Line[Pos]))
                return true;
            ++Pos;
        }
    }
    return false;
}

[[gnu::always_inline]] inline bool TYScanner::ScanToken(bool AsTemplate) {
    qsizetype Pos = std::max(0, FTokEnd - 1);
    if (!SkipToToken(Pos))
        return false;
    // A token that fails to scan is met again by the next scan.
    FTokEnd = static_cast<std::int32_t>(Pos) + 1;
    const QString &Line = std::as_const(FSource)[FLine];
    const qsizetype End = ReadToken(Line, Pos, FScratch, AsTemplate);
    FTokEnd = static_cast<std::int32_t>(End) + 1;
    TYToken &New = FScratch.Tok;
    New.TokLine = FLine;
    New.TokStart = static_cast<std::int32_t>(Pos) + 1;
    New.TokEnd = FTokEnd;
    New.TokPos = FLinePos + static_cast<std::int32_t>(Pos);
    New.TokLocalize = FLocalize;
    return true;
}

inline bool TYScanner::IsSeparatorChar(QChar Ch) const {
    if (Ch.unicode() < 128)
        return FChars.CharClass[Ch.unicode()] & ccSeparator;
    return FChars.WideSeps && FChars.Seps.contains(Ch);
}

// 2 for a pair of the separator list (not followed by a blank), 1 for one of its characters.
inline int TYScanner::SeparatorLength(const QString &Line, qsizetype Pos) const {
    const QChar Ch = Line[Pos];
    if (!IsSeparatorChar(Ch))
        return 0;
    const bool MayPair = Ch.unicode() < 128 ? (FChars.CharClass[Ch.unicode()] & ccPairStart) : true;
    if (MayPair && Pos + 1 < Line.size() && Line[Pos + 1] != u' ' &&
        std::binary_search(FChars.SepPairs->begin(), FChars.SepPairs->end(),
                           PairCode(Ch, Line[Pos + 1])))
        return 2;
    return 1;
}

// Reads the kind of the token at Pos, and the text of a string or a character; returns the
// position after it.
inline qsizetype TYScanner::ReadToken(const QString &Line, qsizetype Pos, TQueued &New,
                                      bool AsTemplate) {
    const int SepLength = SeparatorLength(Line, Pos);
    if (SepLength == 0)
        return ReadWord(Line, Pos, New);
    TYToken &Tok = New.Tok;
    New.RealStrSource = tsRead;
    const QChar Ch = Line[Pos];
    const QChar Quote = AsTemplate ? Ch : FStrQuote;
    if (SepLength == 1 && (Ch == Quote || (FSourceStyle == ssPascal && Ch == FExtraCharSymbol))) {
        if (const qsizetype End = PlainStringEnd(Line, Pos, Quote); End > 0) {
            Tok.TokType = ttString;
            New.RealStrSource = tsInQuotes;
            return End;
        }
        return ReadString(Line, Pos, Quote, Tok);
    }
    if (SepLength == 1 && FSourceStyle == ssC && Ch == FCharQuote) {
        Tok.TokType = ttChar;
        return ReadCharLiteral(Line, Pos, Tok.RealStr);
    }
    Tok.TokType = ttSeparator;
    New.RealStrSource = tsToken;
    return Pos + SepLength;
}

inline qsizetype TYScanner::ReadWord(const QString &Line, qsizetype Pos, TQueued &New) {
    qsizetype End = Pos;
    while (End < Line.size() && !EndsWord(Line[End]))
        ++End;
    if (End == Pos + 1 && Line[Pos] == u'L' && End < Line.size() && Line[End] == FStrQuote) {
        TYToken Text;
        const qsizetype StringEnd = ReadString(Line, End, FStrQuote, Text);
        if (Text.TokType == ttString) {
            New.Tok.TokType = ttLString;
            New.Tok.RealStr.swap(Text.RealStr);
            New.RealStrSource = tsRead;
            return StringEnd;
        }
    }
    New.Tok.TokType = WordType(QStringView(Line).mid(Pos, End - Pos));
    New.RealStrSource = tsToken;
    return End;
}

[[gnu::always_inline]] inline TYTokenType TYScanner::WordType(QStringView Word) {
    if (!StartsName(Word)) {
        // Up to this many digits are always a number in the range; other words go through the
        // whole syntax.
        constexpr qsizetype PlainDigits = std::numeric_limits<double>::max_exponent10;
        if (Word.size() <= PlainDigits && std::all_of(Word.begin(), Word.end(), [](QChar Ch) {
                return Ch >= u'0' && Ch <= u'9';
            }))
            return ttNumber;
        double Value = 0;
        CopyInto(Word, FWord);
        return TryStrToFloat(FWord, Value) ? ttNumber : ttUnknown;
    }
    const char16_t First = Word[0].unicode();
    if (!FWordTypes || Word.size() > FWordTypes->LongestWord ||
        (First < 128 && !FWordTypes->Starts[First]))
        return ttIdent;
    if (!IsAscii(Word)) {
        LowerInto(Word, FWord);
        Word = FWord;
    }
    const auto Found = FWordTypes->Types.find(Word);
    return Found != FWordTypes->Types.end() ? Found->second : ttIdent;
}

// The end of a closed string at Pos whose text is all of what its quotes enclose (no doubled
// quote, no escape); 0 for any other string.
[[gnu::always_inline]] inline qsizetype
TYScanner::PlainStringEnd(const QString &Line, qsizetype Pos, QChar Quote) const {
    if (FSourceStyle == ssPascal)
        return 0; // parts and codes may follow
    const bool Doubled = FSourceStyle == ssSQL;
    const QChar Escape = FExtraCharSymbol;
    const QChar *Data = Line.constData();
    for (qsizetype I = Pos + 1; I < Line.size(); ++I) {
        if (Data[I] == Quote)
            return Doubled && I + 1 < Line.size() && Data[I + 1] == Quote ? 0 : I + 1;
        if (!Escape.isNull() && Data[I] == Escape)
            return 0;
    }
    return 0;
}

// A string at Pos (its quote or, in Pascal, a "#" code): ttString when closed, ttUnknown with
// the content read so far when the line ends first; a lone Pascal code is a ttChar.
qsizetype TYScanner::ReadString(const QString &Line, qsizetype Pos, QChar Quote,
                                TYToken &Tok) const {
    Tok.RealStr.truncate(0);
    bool Closed = true;
    if (FSourceStyle != ssPascal) {
        Pos = ReadQuoted(Line, Pos, Quote, FSourceStyle == ssSQL, Tok.RealStr, Closed);
        Tok.TokType = Closed ? ttString : ttUnknown;
        return Pos;
    }
    // Quoted parts and "#" codes with no gap between them make one token.
    int Parts = 0;
    bool OnlyCodes = true;
    while (Pos < Line.size() && Closed) {
        if (Line[Pos] == Quote) {
            Pos = ReadQuoted(Line, Pos, Quote, true, Tok.RealStr, Closed);
            OnlyCodes = false;
        } else if (Line[Pos] == FExtraCharSymbol) {
            Pos = ReadCharCode(Line, Pos + 1, Tok.RealStr);
        } else {
            break;
        }
        ++Parts;
    }
    Tok.TokType = !Closed ? ttUnknown : (OnlyCodes && Parts == 1 ? ttChar : ttString);
    return Pos;
}

// A quoted part from the opening quote at Pos; its content is appended to Text. With Doubled,
// two quotes stand for one; an escape sign, when there is one outside Pascal, starts an escape.
qsizetype TYScanner::ReadQuoted(const QString &Line, qsizetype Pos, QChar Quote, bool Doubled,
                                QString &Text, bool &Closed) const {
    const bool Escapes = FSourceStyle != ssPascal && !FExtraCharSymbol.isNull();
    qsizetype I = Pos + 1;
    while (I < Line.size()) {
        // A run of plain characters at once.
        qsizetype End = I;
        while (End < Line.size() && Line[End] != Quote &&
               !(Escapes && Line[End] == FExtraCharSymbol))
            ++End;
        Text += QStringView(Line).mid(I, End - I);
        I = End;
        if (I == Line.size())
            break;
        if (Line[I] == Quote) {
            if (!Doubled || I + 1 >= Line.size() || Line[I + 1] != Quote) {
                Closed = true;
                return I + 1;
            }
            Text += Quote;
            I += 2;
        } else { // the escape sign
            I = ReadEscape(Line, I + 1, Text);
        }
    }
    Closed = false;
    return I;
}

// A Pascal character code after "#": decimal digits, or "$" and hexadecimal digits.
qsizetype TYScanner::ReadCharCode(const QString &Line, qsizetype Pos, QString &Text) const {
    const bool Hex = Pos < Line.size() && Line[Pos] == u'$';
    const qsizetype DigitsStart = Hex ? Pos + 1 : Pos;
    const qsizetype End = Hex ? RunEnd(Line, DigitsStart, Line.size(), IsHexDigit)
                              : RunEnd(Line, DigitsStart, Line.size(),
                                       [](QChar Ch) { return IsDigit(Ch) || Ch == u'$'; });
    const QString Digits = Line.mid(DigitsStart, End - DigitsStart);
    if (!Hex && Digits.contains(u'$'))
        StrToInt(Digits); // raises the conversion error for the misplaced "$"
    qint64 Code = 0;
    for (const QChar Ch : Digits) {
        Code = Code * (Hex ? 16 : 10) +
               (IsDigit(Ch) ? Ch.unicode() - u'0' : (Ch.unicode() | 0x20) - u'a' + 10);
        if (Code > MaxCharCode)
            throw EScannerError(Format(ERRNotCharacter(), {Line.mid(Pos - 1, End - Pos + 1)}));
    }
    Text += QChar(static_cast<char16_t>(Code));
    return End;
}

// An escape after the escape sign at Pos - 1; the character is appended to Text.
qsizetype TYScanner::ReadEscape(const QString &Line, qsizetype Pos, QString &Text) const {
    static constexpr char16_t Letters[] = u"abtnvfr"; // codes 7 to 13
    if (Pos >= Line.size())
        return Pos;
    const QChar Ch = Line[Pos];
    if (Ch == u'8' || Ch == u'9')
        throw EYStringsError(Format(ERRNotOctDigit(), {QString(Ch)}));
    if (IsOctDigit(Ch)) {
        const qsizetype End = RunEnd(Line, Pos, 3, IsOctDigit);
        Text += QChar(static_cast<char16_t>(OctToInt(Line.mid(Pos, End - Pos))));
        return End;
    }
    if (Ch == u'x') {
        const qsizetype End = RunEnd(Line, Pos + 1, 3, IsHexDigit);
        Text += QChar(static_cast<char16_t>(HexToInt(Line.mid(Pos + 1, End - Pos - 1))));
        return End;
    }
    const char16_t *Letter = std::char_traits<char16_t>::find(Letters, 7, Ch.unicode());
    Text += Letter ? QChar(static_cast<char16_t>(7 + (Letter - Letters))) : Ch;
    return Pos + 1;
}

// A C character literal at Pos: one character or escape between character quotes. Without the
// closing quote the character is U+0000 and scanning goes on where the quote was expected.
qsizetype TYScanner::ReadCharLiteral(const QString &Line, qsizetype Pos, QString &Text) const {
    QString Ch;
    qsizetype I = Pos + 1;
    if (I < Line.size()) {
        if (!FExtraCharSymbol.isNull() && Line[I] == FExtraCharSymbol)
            I = ReadEscape(Line, I + 1, Ch);
        else
            Ch = Line[I++];
    }
    if (I < Line.size() && Line[I] == FCharQuote) {
        Text = Ch;
        return I + 1;
    }
    Text = QString(QChar(u'\0'));
    return I;
}

} // namespace zv
