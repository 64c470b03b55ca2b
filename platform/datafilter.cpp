/*
 * Parses a SQL-like row filter and evaluates it against dataset rows with three-valued logic. The
 * filter can use comparisons, IS NULL, LIKE, *-patterns with = and <>, IN, BETWEEN, AND, OR, NOT
 * and LOWER. The TDataFilter constructor runs TLexer and then TParser to build a tree of
 * TFilterNode. Bind resolves field names to indexes and affinities for one dataset, and Accepts
 * runs a TEvaluator on a row, converting each field's QVariant into a TValue. Accepts reads fields
 * by the indexes Bind stores, so Bind with the dataset comes first. Before comparing, each side
 * takes the other side's affinity in the way the comments describe as SQLite's, and a row passes
 * only when the result is True.
 */
#include "datafilter.h"

#include "dataset.h"
#include "values.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace zv {

namespace {

// How a field's values take a literal they are compared with.
enum class TAffinity : std::uint8_t { None, Text, Numeric, Boolean, Date };

// Any field type not listed gets None and converts nothing it is compared with.
TAffinity AffinityOf(TFieldType Type) {
    switch (Type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedWideChar:
    case ftWideMemo:
    case ftGuid:
        return TAffinity::Text;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
    case ftFMTBcd:
    case ftLongWord:
    case ftShortint:
    case ftByte:
    case ftExtended:
    case ftSingle:
        return TAffinity::Numeric;
    case ftBoolean:
        return TAffinity::Boolean;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftOraTimeStamp:
        return TAffinity::Date;
    default:
        return TAffinity::None;
    }
}

// A value as the evaluator compares it. A date keeps its ISO text for comparisons with text.
struct TValue {
    // VDate keeps a day number in Real and its text in Str, so it can compare either way.
    enum TKind : std::uint8_t { VNull, VInt, VReal, VText, VDate };
    TKind Kind = VNull;
    qint64 Int = 0;
    double Real = 0;
    QString Str;

    bool IsNumber() const { return Kind == VInt || Kind == VReal; }
    double AsDouble() const { return Kind == VInt ? static_cast<double>(Int) : Real; }
};

TValue IntValue(qint64 V) {
    TValue R;
    R.Kind = TValue::VInt;
    R.Int = V;
    return R;
}

TValue RealValue(double V) {
    TValue R;
    R.Kind = TValue::VReal;
    R.Real = V;
    return R;
}

TValue TextValue(const QString &V) {
    TValue R;
    R.Kind = TValue::VText;
    R.Str = V;
    return R;
}

TValue DateValue(TDateTime V, const QString &Iso) {
    TValue R;
    R.Kind = TValue::VDate;
    R.Real = V;
    R.Str = Iso;
    return R;
}

TDateTime TimeOfDay(QTime T) {
    // Gives a fraction of a day, with 86400000 ms in a day: 12:00:00 gives 43200000 / 86400000 =
    // 0.5.
    return T.msecsSinceStartOfDay() / 86400000.0;
}

TValue FromVariant(const QVariant &V) {
    // A null variant of any type becomes VNull, which makes comparisons Unknown.
    if (V.isNull())
        return {};
    // Bool is taken as an integer, so true compares as 1.
    switch (V.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return IntValue(V.toLongLong());
    case QMetaType::ULongLong: {
        const qulonglong U = V.toULongLong();
        // Values above the qint64 maximum become doubles instead of wrapping to negative numbers.
        return U <= static_cast<qulonglong>(std::numeric_limits<qint64>::max())
                   ? IntValue(static_cast<qint64>(U))
                   : RealValue(static_cast<double>(U));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return RealValue(V.toDouble());
    case QMetaType::QDate: {
        const QDate D = V.toDate();
        // A date is taken at midnight, with ISO "yyyy-MM-dd" text.
        return DateValue(DateTimeFromQt(QDateTime(D, QTime(0, 0))), D.toString(Qt::ISODate));
    }
    case QMetaType::QTime: {
        const QTime T = V.toTime();
        // A time has only a day fraction, with no date part.
        return DateValue(TimeOfDay(T), T.toString(QStringLiteral("hh:mm:ss")));
    }
    case QMetaType::QDateTime: {
        const QDateTime D = V.toDateTime();
        // The text keeps whole seconds only, while Real keeps the full value.
        return DateValue(DateTimeFromQt(D), D.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    }
    case QMetaType::QByteArray:
        // Byte arrays are decoded as UTF-8 text.
        return TextValue(QString::fromUtf8(V.toByteArray()));
    default:
        return TextValue(V.toString());
    }
}

// A text that reads as a number the way SQLite's numeric affinity reads it.
std::optional<TValue> TextAsNumber(const QString &Text) {
    // The text is trimmed and must start with a digit, a sign or a point, so "" and "abc" are
    // rejected before any parsing.
    const QString T = Text.trimmed();
    if (T.isEmpty() || !(T[0].isDigit() || T[0] == u'-' || T[0] == u'+' || T[0] == u'.'))
        return std::nullopt;
    bool Ok = false;
    // Integer is tried first, so "42" stays exact; "4.5" fails here and is read as a double.
    const qint64 I = T.toLongLong(&Ok);
    if (Ok)
        return IntValue(I);
    const double D = T.toDouble(&Ok);
    // A trailing point such as "5." and text containing x are not taken as reals.
    if (Ok && T.back() != u'.' && !T.contains(u'x', Qt::CaseInsensitive))
        return RealValue(D);
    return std::nullopt;
}

// A Boolean field holds 1 and 0; a data model's words for them are 'true' and 'false'.
std::optional<TValue> TextAsBoolean(const QString &Text) {
    // The words are matched case-insensitively; any other text may still read as a number, so "1"
    // gives 1.
    if (Text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return IntValue(1);
    if (Text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return IntValue(0);
    return TextAsNumber(Text);
}

std::optional<TValue> TextAsDate(const QString &Text) {
    // The length picks the form: 19 characters for date and time, 10 for a date, 8 for a time.
    // Text of any other length is never a date.
    if (Text.size() == 19) {
        const QDateTime D = QDateTime::fromString(Text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (D.isValid())
            return DateValue(DateTimeFromQt(D), Text);
    } else if (Text.size() == 10) {
        const QDate D = QDate::fromString(Text, QStringLiteral("yyyy-MM-dd"));
        if (D.isValid())
            return DateValue(DateTimeFromQt(QDateTime(D, QTime(0, 0))), Text);
    } else if (Text.size() == 8) {
        const QTime T = QTime::fromString(Text, QStringLiteral("hh:mm:ss"));
        if (T.isValid())
            return DateValue(TimeOfDay(T), Text);
    }
    return std::nullopt;
}

// A number written as SQLite writes it into text.
QString NumberText(const TValue &V) {
    if (V.Kind == TValue::VInt)
        return QString::number(V.Int);
    // Uses 15 significant digits. A whole-valued real gains ".0", so 3.0 prints as "3.0" and not
    // "3". Text already holding e (exponent form) or n (QString's inf and nan forms) is left as it
    // is.
    QString S = QString::number(V.Real, 'g', 15);
    if (!S.contains(u'.') && !S.contains(u'e') && !S.contains(u'n'))
        S += QLatin1String(".0");
    return S;
}

TValue AsText(const TValue &V) {
    return V.IsNumber() ? TextValue(NumberText(V)) : TextValue(V.Str);
}

// One side of a comparison, with the conversions a literal offers worked out once.
struct TOperand {
    // Distinguishes a field reference, resolved per row, from a literal in Literal.
    bool IsField = false;
    bool Lower = false; // a field's value in lower case (LOWER(field))
    QString Name;
    // 1-based character position, used in error messages.
    int Pos = 0;
    // Set by BindNode; -1 until then.
    int FieldIndex = -1;
    // A field's affinity, set by BindNode; literals keep None.
    TAffinity Affinity = TAffinity::None;
    TValue Literal;
    // A text literal's conversions are worked out once by TextOperand, so rows do not parse them
    // again; each is empty when the text does not convert.
    std::optional<TValue> LiteralNumber, LiteralBoolean, LiteralDate;
};

// Pairs one row's value with its affinity and the operand it came from; Source refers into the
// filter tree.
struct TSide {
    TValue Value;
    TAffinity Affinity;
    const TOperand &Source;
};

// Applies the affinity of the other side, as SQLite does before comparing.
void TakeAffinity(TSide &Side, TAffinity Other) {
    // Only text is converted, except in the Text case. Field text is parsed per row, while a
    // literal uses its precomputed form. Example: a Numeric field against '10' turns the literal
    // into the integer 10. A failed conversion leaves the text as it was.
    TValue &V = Side.Value;
    if (Other == TAffinity::Numeric && Side.Affinity != TAffinity::Numeric &&
        V.Kind == TValue::VText) {
        auto N = Side.Source.IsField ? TextAsNumber(V.Str) : Side.Source.LiteralNumber;
        if (N)
            V = *N;
    } else if (Other == TAffinity::Boolean && Side.Affinity != TAffinity::Boolean &&
               V.Kind == TValue::VText) {
        auto B = Side.Source.IsField ? TextAsBoolean(V.Str) : Side.Source.LiteralBoolean;
        if (B)
            V = *B;
    } else if (Other == TAffinity::Text && Side.Affinity == TAffinity::None && V.IsNumber()) {
        V = AsText(V);
    } else if (Other == TAffinity::Date && Side.Affinity != TAffinity::Date &&
               V.Kind == TValue::VText) {
        auto D = Side.Source.IsField ? TextAsDate(V.Str) : Side.Source.LiteralDate;
        if (D)
            V = *D;
    }
}

int Sign(auto A, auto B) {
    return A < B ? -1 : (B < A ? 1 : 0);
}

// -1, 0 or 1; nothing when either side is NULL.
std::optional<int> Compare(TSide A, TSide B) {
    // NULL on either side gives no order, which Test turns into Unknown.
    if (A.Value.Kind == TValue::VNull || B.Value.Kind == TValue::VNull)
        return std::nullopt;
    // Each side takes the other's original affinity; TakeAffinity changes only the value and never
    // the affinity.
    TakeAffinity(A, B.Affinity);
    TakeAffinity(B, A.Affinity);
    TValue &X = A.Value;
    TValue &Y = B.Value;
    // Two dates compare by day number. A date against anything else falls back to its text, so it
    // compares as a string.
    if (X.Kind == TValue::VDate && Y.Kind == TValue::VDate)
        return Sign(X.Real, Y.Real);
    if (X.Kind == TValue::VDate)
        X = TextValue(X.Str);
    if (Y.Kind == TValue::VDate)
        Y = TextValue(Y.Str);
    // Two integers compare exactly; a mixed integer and real pair compares as doubles.
    if (X.Kind == TValue::VInt && Y.Kind == TValue::VInt)
        return Sign(X.Int, Y.Int);
    if (X.IsNumber() && Y.IsNumber())
        return Sign(X.AsDouble(), Y.AsDouble());
    // A number sorts before any text: 5 < 'a'.
    if (X.IsNumber() != Y.IsNumber())
        return X.IsNumber() ? -1 : 1;
    // A case-sensitive UTF-16 comparison, reduced to -1, 0 or 1.
    return Sign(QString::compare(X.Str, Y.Str, Qt::CaseSensitive), 0);
}

// A pattern's characters: a wildcard for any run, one for any character, or a character
// itself (also a wildcard character after the escape character).
struct TPatternChar {
    enum TKind : std::uint8_t { Literal, Many, One } Kind;
    QChar C;
};

// The escape character makes the next character a literal; an escape as the last character stays a
// literal itself. A null One or Escape disables it.
std::vector<TPatternChar> ReadPattern(QStringView P, QChar Many, QChar One, QChar Escape) {
    std::vector<TPatternChar> Result;
    Result.reserve(P.size());
    for (qsizetype J = 0; J < P.size(); ++J) {
        if (Escape != QChar() && P[J] == Escape && J + 1 < P.size())
            Result.push_back({TPatternChar::Literal, P[++J]});
        else if (P[J] == Many)
            Result.push_back({TPatternChar::Many, P[J]});
        else if (One != QChar() && P[J] == One)
            Result.push_back({TPatternChar::One, P[J]});
        else
            Result.push_back({TPatternChar::Literal, P[J]});
    }
    return Result;
}

// The text with every escaped character standing for itself.
QString Unescaped(QStringView P, QChar Escape) {
    QString Result;
    // Only escapes are processed, so no character becomes a wildcard.
    for (const TPatternChar &C : ReadPattern(P, QChar(), QChar(), Escape))
        Result += C.C;
    return Result;
}

bool HasWildcard(QStringView P, QChar Many, QChar Escape) {
    // Only the many-wildcard counts, so an escaped '*' does not: with escape '\', 'a\*' has none.
    const auto Chars = ReadPattern(P, Many, QChar(), Escape);
    return std::any_of(Chars.begin(), Chars.end(),
                       [](const TPatternChar &C) { return C.Kind == TPatternChar::Many; });
}

// Linear in the usual case, never worse than the product of the lengths.
bool WildMatch(QStringView S, const std::vector<TPatternChar> &P) {
    const qsizetype N = static_cast<qsizetype>(P.size());
    // Star is the last many-wildcard seen and Mark the text position it started absorbing from. On
    // a mismatch, the pattern resumes after the star and the star absorbs one more character.
    // Trace "abxc" against "a*c": a matches, * sets Mark=1, b and x fail and are absorbed, c
    // matches, and the result is true.
    qsizetype I = 0, J = 0, Star = -1, Mark = 0;
    while (I < S.size()) {
        if (J < N && P[J].Kind == TPatternChar::Many) {
            Star = J++;
            Mark = I;
        } else if (J < N && (P[J].Kind == TPatternChar::One || P[J].C == S[I])) {
            ++I;
            ++J;
        } else if (Star >= 0) {
            J = Star + 1;
            I = ++Mark;
        } else {
            return false;
        }
    }
    // Trailing wildcards match an empty rest of the text.
    while (J < N && P[J].Kind == TPatternChar::Many)
        ++J;
    return J == N;
}

enum class TTruth : std::uint8_t { False, True, Unknown };

TTruth Truth(bool B) {
    return B ? TTruth::True : TTruth::False;
}

TTruth Negate(TTruth T) {
    // Unknown stays Unknown; True and False swap.
    return T == TTruth::Unknown ? T : Truth(T == TTruth::False);
}

enum class TCmp : std::uint8_t { Eq, Ne, Lt, Le, Gt, Ge };

bool Holds(TCmp Cmp, int Order) {
    switch (Cmp) {
    case TCmp::Eq:
        return Order == 0;
    case TCmp::Ne:
        return Order != 0;
    case TCmp::Lt:
        return Order < 0;
    case TCmp::Le:
        return Order <= 0;
    case TCmp::Gt:
        return Order > 0;
    case TCmp::Ge:
        return Order >= 0;
    }
    return false;
}

} // namespace

// And, Or and Not use Children. The rest use Args: Args[0] is the tested value, Compare and
// Like/Glob take Args[1] as the other side or pattern, In takes Args[1..] as its list, and Between
// takes Args[1] and Args[2] as its bounds. Negated marks IS NOT NULL, NOT LIKE/IN/BETWEEN and a <>
// pattern.
struct TFilterNode {
    enum TOp : std::uint8_t { And, Or, Not, Compare, IsNull, Like, Glob, In, Between };
    TOp Op = And;
    TCmp Cmp = TCmp::Eq;
    bool Negated = false;
    QChar Escape; // Like and Glob: the escape character, when one is given
    std::vector<std::unique_ptr<TFilterNode>> Children;
    std::vector<TOperand> Args;
};

namespace {

EDatabaseError FilterError(int Pos, const QString &What) {
    return EDatabaseError(Format(QStringLiteral("Invalid filter at position %d: %s"), {Pos, What}));
}

struct TToken {
    enum TKind : std::uint8_t { End, Name, QuotedName, Text, Number, Op, LParen, RParen, Comma };
    TKind Kind = End;
    int Pos = 0;
    QString Str;
    // Meaningful only for Op tokens.
    TCmp Cmp = TCmp::Eq;
};

class TLexer {
public:
    explicit TLexer(const QString &Text) : S(Text) {}

    // The whole text is tokenized up front, and the list always ends in one End token, so the
    // parser can look one token ahead of any non-End token.
    std::vector<TToken> Tokens() {
        std::vector<TToken> Result;
        for (;;) {
            while (I < S.size() && S[I].isSpace())
                ++I;
            Result.push_back(Next());
            if (Result.back().Kind == TToken::End)
                return Result;
        }
    }

private:
    TToken Make(TToken::TKind Kind, qsizetype Start, QString Str = {}) {
        TToken T;
        T.Kind = Kind;
        // Stored 1-based, as the error messages report it.
        T.Pos = static_cast<int>(Start + 1);
        T.Str = std::move(Str);
        return T;
    }

    TToken Next() {
        const qsizetype Start = I;
        if (I >= S.size())
            return Make(TToken::End, Start);
        const QChar C = S[I];
        // Keywords come out as Name tokens too; the parser tells them apart.
        if (C.isLetter() || C == u'_') {
            while (I < S.size() && (S[I].isLetterOrNumber() || S[I] == u'_'))
                ++I;
            return Make(TToken::Name, Start, S.mid(Start, I - Start));
        }
        if (C == u'"' || C == u'\'')
            return Quoted(C, Start);
        // A sign or point starts a number only directly before a digit (see StartsNumber);
        // otherwise '-' falls through to the unexpected-character error.
        if (C.isDigit() || StartsNumber())
            return NumberToken(Start);
        ++I;
        switch (C.unicode()) {
        case u'(':
            return Make(TToken::LParen, Start);
        case u')':
            return Make(TToken::RParen, Start);
        case u',':
            return Make(TToken::Comma, Start);
        case u'=':
            return Cmp(Start, TCmp::Eq);
        case u'<':
            if (I < S.size() && S[I] == u'>')
                return ++I, Cmp(Start, TCmp::Ne);
            if (I < S.size() && S[I] == u'=')
                return ++I, Cmp(Start, TCmp::Le);
            return Cmp(Start, TCmp::Lt);
        case u'>':
            if (I < S.size() && S[I] == u'=')
                return ++I, Cmp(Start, TCmp::Ge);
            return Cmp(Start, TCmp::Gt);
        default:
            throw FilterError(static_cast<int>(Start + 1),
                              QStringLiteral("unexpected character '%1'").arg(C));
        }
    }

    TToken Cmp(qsizetype Start, TCmp Cmp) {
        TToken T = Make(TToken::Op, Start);
        T.Cmp = Cmp;
        return T;
    }

    // A sign, or a point, directly before a digit.
    bool StartsNumber() const {
        // "-5", ".5" and "-.5" start numbers; a lone "-" or "-x" does not.
        qsizetype J = I;
        if (S[J] == u'-' || S[J] == u'+')
            ++J;
        if (J < S.size() && S[J] == u'.')
            ++J;
        return J > I && J < S.size() && S[J].isDigit();
    }

    void Digits() {
        // Only ASCII digits are taken, so other digits stop the number and then fail the check
        // after it.
        while (I < S.size() && S[I].isDigit() && S[I].unicode() < 128)
            ++I;
    }

    TToken NumberToken(qsizetype Start) {
        if (S[I] == u'-' || S[I] == u'+')
            ++I;
        Digits();
        if (I < S.size() && S[I] == u'.') {
            ++I;
            Digits();
        }
        if (I < S.size() && (S[I] == u'e' || S[I] == u'E')) {
            ++I;
            if (I < S.size() && (S[I] == u'-' || S[I] == u'+'))
                ++I;
            const qsizetype Exp = I;
            Digits();
            // The exponent needs a digit: "1e" and "1e+" are invalid.
            if (I == Exp)
                throw FilterError(static_cast<int>(Start + 1), QStringLiteral("invalid number"));
        }
        // A number followed directly by a letter, digit, '_' or '.' is invalid, as in "12abc" or
        // "1.2.3".
        if (I < S.size() && (S[I].isLetterOrNumber() || S[I] == u'_' || S[I] == u'.'))
            throw FilterError(static_cast<int>(Start + 1), QStringLiteral("invalid number"));
        return Make(TToken::Number, Start, S.mid(Start, I - Start));
    }

    // A text in single quotes or a name in double quotes; a doubled quote stands for one.
    TToken Quoted(QChar Quote, qsizetype Start) {
        QString Str;
        // A doubled quote stands for one: 'it''s' reads as it's.
        for (++I; I < S.size(); ++I) {
            if (S[I] != Quote) {
                Str += S[I];
            } else if (I + 1 < S.size() && S[I + 1] == Quote) {
                Str += Quote;
                ++I;
            } else {
                ++I;
                // An empty quoted name "" is refused, while the empty text '' is allowed.
                if (Quote == u'"' && Str.isEmpty())
                    throw FilterError(static_cast<int>(Start + 1), QStringLiteral("empty name"));
                return Make(Quote == u'"' ? TToken::QuotedName : TToken::Text, Start, Str);
            }
        }
        throw FilterError(static_cast<int>(Start + 1), Quote == u'"'
                                                           ? QStringLiteral("unterminated name")
                                                           : QStringLiteral("unterminated text"));
    }

    const QString &S;
    qsizetype I = 0;
};

// Words that are never read as a field name.
bool IsReservedWord(const QString &Word) {
    // NULL and LOWER are not here; ParseOperand handles them, and IsPlainName excludes them as
    // well.
    static const char *const Reserved[] = {"AND",  "OR", "NOT",     "IS",
                                           "LIKE", "IN", "BETWEEN", "ESCAPE"};
    return std::any_of(std::begin(Reserved), std::end(Reserved), [&](const char *Reserved) {
        return Word.compare(QLatin1StringView(Reserved), Qt::CaseInsensitive) == 0;
    });
}

// Brackets and NOTs deeper than this are refused, so hostile text cannot exhaust the stack.
constexpr int MaxDepth = 100;

class TParser {
public:
    // Lexer errors are thrown from this constructor.
    explicit TParser(const QString &Text) : FTokens(TLexer(Text).Tokens()) {}

    std::unique_ptr<TFilterNode> Parse() {
        // An empty or whitespace-only filter gives no tree, and Accepts then passes every row.
        if (Peek().Kind == TToken::End)
            return nullptr;
        auto Root = ParseOr(0);
        // Reached when a complete expression is followed by more tokens.
        if (Peek().Kind != TToken::End)
            throw FilterError(Peek().Pos, QStringLiteral("AND or OR expected"));
        return Root;
    }

private:
    const TToken &Peek() const { return FTokens[FAt]; }
    const TToken &Take() { return FTokens[FAt++]; }

    bool IsKeyword(const TToken &T, QLatin1StringView Word) const {
        return T.Kind == TToken::Name && T.Str.compare(Word, Qt::CaseInsensitive) == 0;
    }
    bool TakeKeyword(QLatin1StringView Word) {
        if (!IsKeyword(Peek(), Word))
            return false;
        ++FAt;
        return true;
    }
    void Expect(TToken::TKind Kind, const char *What) {
        if (Peek().Kind != Kind)
            throw FilterError(Peek().Pos, QString::fromLatin1(What) + QLatin1String(" expected"));
        ++FAt;
    }
    void ExpectKeyword(QLatin1StringView Word) {
        if (!TakeKeyword(Word))
            throw FilterError(Peek().Pos, Word + QLatin1String(" expected"));
    }

    std::unique_ptr<TFilterNode> ParseOr(int Depth) {
        return ParseJunction(TFilterNode::Or, QLatin1StringView("OR"), Depth);
    }
    std::unique_ptr<TFilterNode> ParseAnd(int Depth) {
        return ParseJunction(TFilterNode::And, QLatin1StringView("AND"), Depth);
    }
    // Terms joined by one word become one node with a child per term, so a long chain does
    // not make a deep tree.
    std::unique_ptr<TFilterNode> ParseJunction(TFilterNode::TOp Op, QLatin1StringView Word,
                                               int Depth) {
        // OR's terms are AND chains and AND's terms are NOT or predicates, so AND binds tighter:
        // "a=1 OR b=2 AND c=3" gives Or[a=1, And[b=2, c=3]].
        auto Term = [&] { return Op == TFilterNode::Or ? ParseAnd(Depth) : ParseNot(Depth); };
        auto First = Term();
        // A single term is returned without a wrapping node.
        if (!IsKeyword(Peek(), Word))
            return First;
        auto Node = std::make_unique<TFilterNode>();
        Node->Op = Op;
        Node->Children.push_back(std::move(First));
        // Chains do not raise Depth; only brackets, NOT and LOWER do.
        while (TakeKeyword(Word))
            Node->Children.push_back(Term());
        return Node;
    }

    void CheckDepth(int Depth) const {
        if (Depth >= MaxDepth)
            throw FilterError(Peek().Pos, QStringLiteral("nested too deeply"));
    }

    std::unique_ptr<TFilterNode> ParseNot(int Depth) {
        if (!IsKeyword(Peek(), QLatin1StringView("NOT")))
            return ParsePredicate(Depth);
        CheckDepth(Depth);
        ++FAt;
        auto Node = std::make_unique<TFilterNode>();
        Node->Op = TFilterNode::Not;
        // Recurses, so "NOT NOT x" nests two Not nodes.
        Node->Children.push_back(ParseNot(Depth + 1));
        return Node;
    }

    std::unique_ptr<TFilterNode> ParsePredicate(int Depth) {
        // A bracketed expression yields its inner node, with no node of its own.
        if (Peek().Kind == TToken::LParen) {
            CheckDepth(Depth);
            ++FAt;
            auto Inner = ParseOr(Depth + 1);
            Expect(TToken::RParen, "')'");
            return Inner;
        }
        auto Node = std::make_unique<TFilterNode>();
        Node->Args.push_back(ParseOperand());
        if (Peek().Kind == TToken::Op) {
            Node->Cmp = Take().Cmp;
            Node->Args.push_back(ParseOperand());
            const bool Equality = Node->Cmp == TCmp::Eq || Node->Cmp == TCmp::Ne;
            // ESCAPE is accepted only after = and <>, not after ordering operators.
            if (Equality)
                Node->Escape = ParseEscape();
            TOperand &Right = Node->Args.back();
            const bool Text = !Right.IsField && Right.Literal.Kind == TValue::VText;
            // = or <> with a text literal on the right that holds an unescaped '*' becomes a
            // pattern match: name = 'A*' matches text starting with A, and <> negates it. A field
            // on the right always stays a comparison.
            if (Text && Equality && HasWildcard(Right.Literal.Str, u'*', Node->Escape)) {
                Node->Op = TFilterNode::Glob;
                Node->Negated = Node->Cmp == TCmp::Ne;
            } else {
                Node->Op = TFilterNode::Compare;
                // With ESCAPE but no wildcard, the escapes are removed and the literal's
                // conversions are worked out again.
                if (Text && Node->Escape != QChar())
                    Right = TextOperand(Unescaped(Right.Literal.Str, Node->Escape), Right.Pos);
            }
            return Node;
        }
        if (TakeKeyword(QLatin1StringView("IS"))) {
            Node->Op = TFilterNode::IsNull;
            Node->Negated = TakeKeyword(QLatin1StringView("NOT"));
            ExpectKeyword(QLatin1StringView("NULL"));
            return Node;
        }
        // An optional NOT applies to the LIKE, IN or BETWEEN that follows.
        Node->Negated = TakeKeyword(QLatin1StringView("NOT"));
        if (TakeKeyword(QLatin1StringView("LIKE"))) {
            Node->Op = TFilterNode::Like;
            Node->Args.push_back(ParseOperand());
            Node->Escape = ParseEscape();
        } else if (TakeKeyword(QLatin1StringView("IN"))) {
            Node->Op = TFilterNode::In;
            Expect(TToken::LParen, "'('");
            // At least one item is required, separated by commas; the condition consumes each
            // comma.
            do
                Node->Args.push_back(ParseOperand());
            while (Peek().Kind == TToken::Comma && (++FAt, true));
            Expect(TToken::RParen, "')'");
        } else if (TakeKeyword(QLatin1StringView("BETWEEN"))) {
            Node->Op = TFilterNode::Between;
            Node->Args.push_back(ParseOperand());
            // This AND belongs to BETWEEN, so "x BETWEEN 1 AND 5 AND y=2" gives an And of Between
            // and y=2.
            ExpectKeyword(QLatin1StringView("AND"));
            Node->Args.push_back(ParseOperand());
        } else {
            throw FilterError(Peek().Pos, Node->Negated
                                              ? QStringLiteral("LIKE, IN or BETWEEN expected")
                                              : QStringLiteral("comparison expected"));
        }
        return Node;
    }

    // [ESCAPE 'c']: the character that makes the next one stand for itself.
    QChar ParseEscape() {
        // Without ESCAPE the result is a null QChar, which ReadPattern treats as no escape.
        if (!TakeKeyword(QLatin1StringView("ESCAPE")))
            return QChar();
        const TToken &T = Peek();
        // Exactly one character in single quotes is allowed.
        if (T.Kind != TToken::Text || T.Str.size() != 1)
            throw FilterError(T.Pos, QStringLiteral("one character in quotes expected"));
        ++FAt;
        return T.Str[0];
    }

    static TOperand TextOperand(const QString &Text, int Pos) {
        TOperand Op;
        Op.Pos = Pos;
        Op.Literal = TextValue(Text);
        Op.LiteralNumber = TextAsNumber(Text);
        Op.LiteralBoolean = TextAsBoolean(Text);
        Op.LiteralDate = TextAsDate(Text);
        return Op;
    }

    // LOWER(operand): a text in lower case, a field whose value is taken in lower case.
    TOperand ParseLower(int Depth) {
        CheckDepth(Depth);
        // Takes the LOWER token; ParseOperand has already checked that '(' follows it.
        const int Pos = Take().Pos;
        ++FAt; // the bracket
        TOperand Op = ParseOperand(Depth + 1);
        Expect(TToken::RParen, "')'");
        Op.Pos = Pos;
        // A field is marked for lowering per row, and a text literal is lowered now; numbers and
        // NULL pass through unchanged.
        if (Op.IsField)
            Op.Lower = true;
        else if (Op.Literal.Kind == TValue::VText)
            Op = TextOperand(Op.Literal.Str.toLower(), Pos);
        return Op;
    }

    TOperand ParseOperand(int Depth = 0) {
        const TToken &T = Peek();
        // LOWER is a function only when '(' follows it; otherwise it is read as a field name. The
        // next token exists because End follows every non-End token.
        if (IsKeyword(T, QLatin1StringView("LOWER")) && FTokens[FAt + 1].Kind == TToken::LParen)
            return ParseLower(Depth);
        TOperand Op;
        Op.Pos = T.Pos;
        switch (T.Kind) {
        case TToken::Name:
            // Keywords cannot be unquoted field names; such a field must be written in double
            // quotes.
            if (IsReservedWord(T.Str))
                throw FilterError(T.Pos, QStringLiteral("field name, text or number expected"));
            // NULL leaves the default VNull literal.
            if (IsKeyword(T, QLatin1StringView("NULL")))
                break;
            [[fallthrough]];
        case TToken::QuotedName:
            Op.IsField = true;
            Op.Name = T.Str;
            break;
        case TToken::Text:
            Op = TextOperand(T.Str, T.Pos);
            break;
        case TToken::Number: {
            bool Ok = false;
            // Text that fits qint64 becomes an integer; "1.5", or a number too large for qint64,
            // becomes a double.
            const qint64 I = T.Str.toLongLong(&Ok);
            Op.Literal = Ok ? IntValue(I) : RealValue(T.Str.toDouble());
            break;
        }
        default:
            throw FilterError(T.Pos, QStringLiteral("field name, text or number expected"));
        }
        ++FAt;
        return Op;
    }

    std::vector<TToken> FTokens;
    std::size_t FAt = 0;
};

void BindNode(TFilterNode &Node, const TDataSet &DataSet) {
    // Children are bound first, then this node's own operands; an unknown field is reported at
    // that operand's position.
    for (auto &Child : Node.Children)
        BindNode(*Child, DataSet);
    for (TOperand &Op : Node.Args) {
        if (!Op.IsField)
            continue;
        const TField *Field = DataSet.FindField(Op.Name);
        if (!Field)
            throw FilterError(Op.Pos, QStringLiteral("field '%1' not found").arg(Op.Name));
        // Bind does not change which operands are fields, so calling it again for another dataset
        // rewrites these values.
        Op.FieldIndex = Field->Index();
        // A value taken in lower case is text, as LOWER gives in SQL.
        Op.Affinity = Op.Lower ? TAffinity::None : AffinityOf(Field->DataType());
    }
}

// Evaluates one row; it holds only a reference and the row number, so one is built for each
// Accepts call.
class TEvaluator {
public:
    TEvaluator(const TDataSet &DataSet, qsizetype Row) : FDataSet(DataSet), FRow(Row) {}

    TTruth Eval(const TFilterNode &Node) const {
        switch (Node.Op) {
        case TFilterNode::And:
            // For AND a False child decides the result; for OR a True child does.
            return Junction(Node, TTruth::False);
        case TFilterNode::Or:
            return Junction(Node, TTruth::True);
        case TFilterNode::Not:
            return Negate(Eval(*Node.Children.front()));
        case TFilterNode::Compare:
            return Test(Node.Args[0], Node.Cmp, Node.Args[1]);
        case TFilterNode::IsNull:
            // IS NULL is never Unknown.
            return Truth((Value(Node.Args[0]).Kind == TValue::VNull) != Node.Negated);
        case TFilterNode::Like:
            // LIKE uses % and _; the pattern form of = and <> has only *.
            return Match(Node, u'%', u'_');
        case TFilterNode::Glob:
            return Match(Node, u'*', QChar());
        case TFilterNode::In:
            return Flip(In(Node), Node.Negated);
        case TFilterNode::Between:
            // BETWEEN is x >= low AND x <= high in three-valued logic, so a NULL bound still gives
            // False when the other test fails.
            return Flip(Both(Test(Node.Args[0], TCmp::Ge, Node.Args[1]),
                             Test(Node.Args[0], TCmp::Le, Node.Args[2])),
                        Node.Negated);
        }
        return TTruth::Unknown;
    }

private:
    static TTruth Flip(TTruth T, bool Negated) { return Negated ? Negate(T) : T; }
    static TTruth Both(TTruth A, TTruth B) {
        // False wins over Unknown, and True needs both sides True.
        if (A == TTruth::False || B == TTruth::False)
            return TTruth::False;
        return A == TTruth::True && B == TTruth::True ? TTruth::True : TTruth::Unknown;
    }

    // AND stops at the first false child, OR at the first true one; otherwise an unknown
    // child makes the whole unknown.
    TTruth Junction(const TFilterNode &Node, TTruth Decisive) const {
        bool Unknown = false;
        for (const auto &Child : Node.Children) {
            const TTruth T = Eval(*Child);
            if (T == Decisive)
                return T;
            Unknown = Unknown || T == TTruth::Unknown;
        }
        // No decisive child was found: OR of Unknown and False is Unknown, and AND of all True is
        // True.
        return Unknown ? TTruth::Unknown : Negate(Decisive);
    }

    TValue Value(const TOperand &Op) const {
        if (!Op.IsField)
            return Op.Literal;
        // The row's QVariant is converted anew on every read.
        TValue V = FromVariant(FDataSet.RowValue(FRow, Op.FieldIndex));
        // LOWER lowers the text form of any non-null value, so the real 3.0 becomes "3.0".
        if (Op.Lower && V.Kind != TValue::VNull)
            V = TextValue(AsText(V).Str.toLower());
        return V;
    }
    TSide Side(const TOperand &Op) const { return TSide{Value(Op), Op.Affinity, Op}; }

    TTruth Test(const TOperand &A, TCmp Cmp, const TOperand &B) const {
        const auto Order = Compare(Side(A), Side(B));
        // No order (a NULL side) gives Unknown.
        return Order ? Truth(Holds(Cmp, *Order)) : TTruth::Unknown;
    }

    TTruth Match(const TFilterNode &Node, QChar Many, QChar One) const {
        const TValue S = Value(Node.Args[0]);
        const TValue P = Value(Node.Args[1]);
        if (S.Kind == TValue::VNull || P.Kind == TValue::VNull)
            return TTruth::Unknown;
        // Both sides are matched as text, with numbers converted by NumberText. The pattern is
        // rebuilt for each row because it may come from a field.
        const auto Pattern = ReadPattern(AsText(P).Str, Many, One, Node.Escape);
        // Negated flips only a known result; a NULL side has already returned Unknown.
        return Truth(WildMatch(AsText(S).Str, Pattern) != Node.Negated);
    }

    TTruth In(const TFilterNode &Node) const {
        const TSide Left = Side(Node.Args[0]);
        if (Left.Value.Kind == TValue::VNull)
            return TTruth::Unknown;
        bool Unknown = false;
        for (std::size_t I = 1; I < Node.Args.size(); ++I) {
            const auto Order = Compare(Left, Side(Node.Args[I]));
            if (Order && *Order == 0)
                return TTruth::True;
            // A NULL item gives Unknown unless some item matches: x IN (1, NULL) is True when x is
            // 1 and Unknown otherwise.
            Unknown = Unknown || !Order;
        }
        return Unknown ? TTruth::Unknown : TTruth::False;
    }

    const TDataSet &FDataSet;
    qsizetype FRow;
};

} // namespace

// Syntax errors are thrown from here as EDatabaseError with a 1-based position.
TDataFilter::TDataFilter(const QString &Text) : FText(Text), FRoot(TParser(Text).Parse()) {}

TDataFilter::~TDataFilter() = default;

void TDataFilter::Bind(const TDataSet &DataSet) {
    if (FRoot)
        BindNode(*FRoot, DataSet);
}

// A name can appear unquoted if it starts with a letter or '_', holds only letters, digits and
// '_', and is not a keyword, NULL or LOWER.
bool TDataFilter::IsPlainName(const QString &Name) {
    if (Name.isEmpty() || !(Name[0].isLetter() || Name[0] == u'_'))
        return false;
    if (!std::all_of(Name.begin(), Name.end(),
                     [](QChar C) { return C.isLetterOrNumber() || C == u'_'; }))
        return false;
    return !IsReservedWord(Name) &&
           Name.compare(QLatin1StringView("NULL"), Qt::CaseInsensitive) != 0 &&
           Name.compare(QLatin1StringView("LOWER"), Qt::CaseInsensitive) != 0;
}

bool TDataFilter::Accepts(const TDataSet &DataSet, qsizetype Row) const {
    // Only True passes; False and Unknown both reject the row.
    return !FRoot || TEvaluator(DataSet, Row).Eval(*FRoot) == TTruth::True;
}

} // namespace zv
