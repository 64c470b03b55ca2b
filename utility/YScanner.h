#pragma once

// The tokenizer of the utility library: splits a list of source lines into words, reserved
// words, numbers, separators, strings and characters, skipping comments, in one of four source
// styles. A queue keeps ten tokens behind and ten ahead of the current one.

#include "platform/sysutils.h"
#include "platform/tset.h"
#include "platform/zvexport.h"

#include <QString>
#include <QStringList>

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zv {

// Declared for callers; the scanner raises it for its own faults (a token index outside the
// queue, a "#" code beyond the character range).
class ZV_EXPORT EScannerError : public Exception {
public:
    using Exception::Exception;
};

enum TYTokenType {
    ttUnknown,
    ttIdent,
    ttReservedWord,
    ttSeparator,
    ttChar,
    ttString,
    ttLString,
    ttNumber,
    ttVariable,
    ttFunction,
    ttStrTemplate // never produced
};
using TYTokenTypes = TSet<TYTokenType>;

enum TSourceStyle { ssNone, ssPascal, ssC, ssSQL, ssPerl };

struct TYToken {
    TYTokenType TokType = ttUnknown;
    QString TokStr;            // lower case
    QString RealStr;           // as written; the decoded content for strings and characters
    std::int32_t TokLine = 0;  // 0-based
    std::int32_t TokStart = 0; // 1-based
    std::int32_t TokEnd = 0;   // 1-based, just after the token
    std::int32_t TokPos = 0;   // 0-based offset in the source, lines joined by CR LF
    bool TokLocalize = false;
};

// Tokens indexed -10 (oldest) to 10 (furthest ahead); 0 is the current token.
class ZV_EXPORT TYTokenQueue {
public:
    static constexpr int MinIndex = -10;
    static constexpr int MaxIndex = 10;

    TYToken &operator[](int Index) { return FItems.at(Index - MinIndex); }
    const TYToken &operator[](int Index) const { return FItems.at(Index - MinIndex); }

private:
    std::array<TYToken, MaxIndex - MinIndex + 1> FItems;
};

struct TYScannerBookmark {
    std::int32_t LastTokenIndex = -1;
    TYTokenQueue TokenQueue;
};

class ZV_EXPORT TYScanner : public TObject {
public:
    // In Pascal style.
    TYScanner();
    // With the settings of Style; ssNone keeps those of Pascal.
    explicit TYScanner(TSourceStyle Style);
    ~TYScanner() override;
    TYScanner(const TYScanner &) = delete;
    TYScanner &operator=(const TYScanner &) = delete;

    const QStringList &Source() const { return FSource; }
    void SetSource(const QStringList &Value);
    // Word lists, compared ignoring case; a word in RWords is a reserved word, else one in Vars
    // a variable, else one in Funcs a function.
    const QStringList &RWords() const { return FRWords; }
    void SetRWords(const QStringList &Value);
    const QStringList &Vars() const { return FVars; }
    void SetVars(const QStringList &Value);
    const QStringList &Funcs() const { return FFuncs; }
    void SetFuncs(const QStringList &Value);

    // Blank-separated separators; a separator is one character of the text or two adjacent ones.
    const QString &Seps() const { return FChars.Seps; }
    void SetSeps(const QString &Value);
    TSourceStyle SourceStyle() const { return FSourceStyle; }
    void SetSourceStyle(TSourceStyle Value);
    QChar StrQuote() const { return FStrQuote; }
    void SetStrQuote(QChar Value) { FStrQuote = Value; }
    // Pascal: the character-code sign "#"; other styles: the escape sign, none (U+0000) for SQL.
    QChar ExtraCharSymbol() const { return FExtraCharSymbol; }
    void SetExtraCharSymbol(QChar Value) { FExtraCharSymbol = Value; }
    QChar CharQuote() const { return FCharQuote; }
    void SetCharQuote(QChar Value) { FCharQuote = Value; }
    // "opener-closer" pairs joined by ",".
    QString BlockComments() const;
    void SetBlockComments(const QString &Value);
    // Set by "LOCALIZE ON" / "LOCALIZE OFF" line comments; never reset by FirstToken.
    bool Localize() const { return FLocalize; }

    void FirstToken();
    void NextToken();
    // Reads the token after the queued ones with its first character as the string quote and
    // makes it current; the look-ahead is scanned anew behind it.
    void NextTokenAsTemplate();
    bool EOS() const { return FLastTokenIndex < 0; }

    const TYToken &Tokens(int Index) const;
    void SetToken(int Index, const TYToken &Value);
    TYTokenType TokType() const { return Current().TokType; }
    const QString &TokStr() const { return LowerText(Slot(0)); }
    const QString &RealStr() const { return RealText(Slot(0)); }
    // RealStr without a copy, valid until the scanner moves on.
    QStringView RealStrView() const {
        const TQueued &Queued = Slot(0);
        return Queued.RealStrSource == tsRead ? QStringView(Queued.Tok.RealStr)
                                              : SourceText(Queued);
    }
    std::int32_t TokLine() const { return Current().TokLine; }
    std::int32_t TokStart() const { return Current().TokStart; }
    std::int32_t TokEnd() const { return Current().TokEnd; }
    std::int32_t TokPos() const { return Current().TokPos; }
    std::int32_t TokLength() const { return Current().TokEnd - Current().TokStart; }
    QString PrevToksStr() const;

    TYScannerBookmark Bookmark() const;
    // Restores the queue; scanning goes on after Tokens[LastTokenIndex] (TokPos included).
    void SetBookmark(const TYScannerBookmark &Value);

    // Looks ahead from the token after the current one without moving: true when a token of
    // RightTokens (comma text) with a type in RightTokenTypes comes before the Token2 that
    // closes the current level, at a bracket depth where no token of WrongTokens was met.
    // Token1 and Token2 open and close a level and are given in lower case.
    bool ScanToPair(const QString &Token1, const QString &Token2, const QString &RightTokens,
                    const QString &WrongTokens, TYTokenTypes RightTokenTypes);
    // The source from the start of Bmrk1's current token to the end of Bmrk2's previous token
    // (current token when Inclusive; end of the source when Bmrk2 is at the end), lines joined
    // by CR LF, trimmed of codes up to 32.
    QString ExtractPiece(const TYScannerBookmark &Bmrk1, const TYScannerBookmark &Bmrk2,
                         bool Inclusive) const;
    // The same for a piece from column Start of line StartLine to before column End of line
    // EndLine (columns 1-based, as TokStart and TokEnd), or to the end of the source.
    QString ExtractText(std::int32_t StartLine, std::int32_t Start, std::int32_t EndLine,
                        std::int32_t End) const;
    QString ExtractText(std::int32_t StartLine, std::int32_t Start) const;

private:
    // Lower-case words, found by a view of a token's text. Hash and comparison lower ASCII
    // letters themselves, so a word in ASCII needs no lower-case copy; Qt's string hash would
    // cost more than the rest of a token's scan.
    struct TWordHash {
        using is_transparent = void;
        std::size_t operator()(QStringView Word) const;
    };
    struct TWordEqual {
        using is_transparent = void;
        bool operator()(QStringView A, QStringView B) const;
    };
    using TWordSet = std::unordered_set<QString, TWordHash, TWordEqual>;
    static TWordSet LowerSet(const QStringList &Words);
    // The kind of each word of RWords, Vars and Funcs, by its lower-case text, with the lists
    // it was made from.
    struct TWordTypes {
        QStringList RWords;
        QStringList Vars;
        QStringList Funcs;
        std::unordered_map<QString, TYTokenType, TWordHash, TWordEqual> Types;
        qsizetype LongestWord = 0;
        std::bitset<128> Starts; // the ASCII characters that start them, in either case
    };
    void UpdateWordTypes();

    // Classes of the ASCII characters, from the separators, blanks and comment openers.
    enum TCharClass : std::uint8_t {
        ccSeparator = 1,
        ccPairStart = 2,   // first of a two-character separator
        ccBlank = 4,       // IsSpace
        ccCommentStart = 8 // first character of a comment opener
    };

    static constexpr int QueueSize = TYTokenQueue::MaxIndex - TYTokenQueue::MinIndex + 1;

    // FHead and Index - MinIndex both lie in 0..QueueSize - 1.
    static int Wrapped(int Position) {
        return Position < QueueSize ? Position : Position - QueueSize;
    }
    // Where the RealStr of a token comes from while it is not read.
    enum TTextSource : std::uint8_t {
        tsRead,     // RealStr holds it
        tsToken,    // the token's source text
        tsInQuotes, // the source text between the token's quotes
    };

    // A token of the queue. Its texts are read from the source when first asked for, except
    // the decoded text of a string with doubled quotes or escapes, kept from the scan.
    struct TQueued {
        TYToken Tok;
        TTextSource RealStrSource = tsRead;
        bool HasTokStr = true;
    };

    TQueued &Slot(int Index) const {
        return FRing[Wrapped(FHead + Index - TYTokenQueue::MinIndex)];
    }
    // The token's kind and place; its texts may not be read yet.
    const TYToken &Current() const { return Slot(0).Tok; }
    // The token with its texts.
    const TYToken &Filled(int Index) const;
    // Its RealStr, its TokStr.
    const QString &RealText(TQueued &Queued) const;
    const QString &LowerText(TQueued &Queued) const;
    // Where its RealStr stands in the source while it is not read.
    QStringView SourceText(const TQueued &Queued) const {
        const TYToken &Tok = Queued.Tok;
        const int Quotes = Queued.RealStrSource == tsInQuotes ? 1 : 0;
        return QStringView(FSource[Tok.TokLine])
            .mid(Tok.TokStart - 1 + Quotes, Tok.TokEnd - Tok.TokStart - 2 * Quotes);
    }
    static void CheckIndex(int Index);
    void FillAll() const;
    void ShiftQueue(bool Scanned);
    void FillQueue(int From);

    // The separators and comment markers, and the classes of characters they make. A built-in
    // style's are made once and shared by the scanners of that style.
    struct TCharSetup {
        QString Seps;
        QString LineComment;
        QStringList BlockComments1; // openers
        QStringList BlockComments2; // their closers
        std::array<std::uint8_t, 128> CharClass{};
        // Every two adjacent characters of Seps, sorted.
        std::shared_ptr<const std::vector<std::uint32_t>> SepPairs;
        bool WideSeps = false;     // Seps holds characters beyond ASCII
        bool WideComments = false; // a comment opener starts beyond ASCII
    };
    static const TCharSetup &StyleSetup(TSourceStyle Style);
    static void UpdateCharClasses(TCharSetup &Setup);
    // Takes the opener and closer pairs of Value ("(*-*),{-}") without updating the classes.
    static void ReadBlockComments(const QString &Value, TCharSetup &Setup);
    bool IsBlank(QChar Ch) const {
        return Ch.unicode() < 128 && FChars.CharClass[Ch.unicode()] & ccBlank;
    }
    bool MayStartComment(QChar Ch) const {
        return Ch.unicode() < 128 ? FChars.CharClass[Ch.unicode()] & ccCommentStart
                                  : FChars.WideComments;
    }
    // A blank or a separator ends a word.
    bool EndsWord(QChar Ch) const {
        if (Ch.unicode() < 128)
            return FChars.CharClass[Ch.unicode()] & (ccBlank | ccSeparator);
        return FChars.WideSeps && FChars.Seps.contains(Ch);
    }
    // Scans the next token into FScratch.
    bool ScanToken(bool AsTemplate);
    static void TakePlace(TQueued &Dest, const TQueued &Source);
    void TakeScanned(TQueued &Dest);
    bool SkipToToken(qsizetype &Pos);
    bool NextLine();
    void ApplyCommentSwitch(const QString &Line, qsizetype MarkerEnd);
    bool SkipBlockComment(qsizetype &Pos);
    qsizetype ReadToken(const QString &Line, qsizetype Pos, TQueued &New, bool AsTemplate);
    qsizetype ReadWord(const QString &Line, qsizetype Pos, TQueued &New);
    TYTokenType WordType(QStringView Word);
    qsizetype PlainStringEnd(const QString &Line, qsizetype Pos, QChar Quote) const;
    qsizetype ReadString(const QString &Line, qsizetype Pos, QChar Quote, TYToken &Tok) const;
    qsizetype ReadQuoted(const QString &Line, qsizetype Pos, QChar Quote, bool Doubled,
                         QString &Text, bool &Closed) const;
    qsizetype ReadCharCode(const QString &Line, qsizetype Pos, QString &Text) const;
    qsizetype ReadEscape(const QString &Line, qsizetype Pos, QString &Text) const;
    qsizetype ReadCharLiteral(const QString &Line, qsizetype Pos, QString &Text) const;
    int SeparatorLength(const QString &Line, qsizetype Pos) const;
    bool IsSeparatorChar(QChar Ch) const;
    std::int32_t LineEnd(int Line) const;

    QStringList FSource;
    QStringList FVars;
    QStringList FFuncs;
    QStringList FRWords;
    // Null while every list is empty; shared by the scanners given the same lists.
    std::shared_ptr<const TWordTypes> FWordTypes;
    std::int32_t FLastTokenIndex = -1;
    TCharSetup FChars;
    std::int32_t FLine = 0;
    std::int32_t FTokEnd = 1; // where the scan goes on in line FLine (1-based)
    std::int32_t FLinePos = 0;
    // The queue as a ring; FRing[FHead] is Tokens[-10].
    mutable std::array<TQueued, QueueSize> FRing;
    int FHead = 0;
    // The token being scanned, kept apart until it is whole.
    TQueued FScratch;
    QString FWord; // a word's text while its kind is found
    TSourceStyle FSourceStyle = ssNone;
    QChar FStrQuote;
    QChar FExtraCharSymbol;
    QChar FCharQuote;
    bool FLocalize = true;
};

} // namespace zv
