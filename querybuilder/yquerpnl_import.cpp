#include "yquerpnl_import.h"

#include "querybuilder/yquerpnl_build.h"
#include "querybuilder/yquerpnl_core.h"
#include "querybuilder/yquerpnl_kept.h"
#include "querybuilder/yquerpnl_qry.h"
#include "querybuilder/ysqlpars.h"

#include "datamodel/ysqldialect.h"
#include "datamodel/zvglobal.h"
#include "platform/strutils.h"
#include "utility/YDattime.h"
#include "utility/YStrings.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>

namespace zv {

// Receives what the placeholders of a matched template read: the placeholder's name, its text
// and whether that was the text of a string literal.
class TCaptureSink {
public:
    virtual ~TCaptureSink() = default;
    virtual void Capture(QStringView Name, QStringView Value, bool Literal) = 0;
};

// What an import keeps of a match: the values of @f, @1 and @2 (names in any case). A later
// capture of a name replaces the text of an earlier one; a name once read from a literal stays
// marked so. Other placeholders are dropped. A value views the matched text (or Also, a text the
// match read apart from it), which must outlive the captures, or, where the match read it apart
// from both (a literal with a doubled quote), a copy of its own.
class TCaptures : public TCaptureSink {
public:
    struct TValue {
        QStringView Text;
        bool Literal = false;
    };
    explicit TCaptures(QStringView Matched, QStringView Also = {})
        : FMatched(Matched), FAlso(Also) {}
    // 0 is @f, 1 and 2 are @1 and @2.
    const TValue &Value(int Index) const { return FValues[Index]; }
    void Capture(QStringView Name, QStringView Value, bool Literal) override;

private:
    QStringView FMatched;
    QStringView FAlso;
    TValue FValues[3];
    QString FOwn[3];
};

namespace {

bool IsQuote(QChar C) {
    return C == u'\'' || C == u'"';
}

bool IsPlaceholderChar(QChar C) {
    return (C >= u'0' && C <= u'9') || C == u'F' || C == u'f';
}

bool IsBlank(QChar C) {
    return C == u' ' || C == u'\t' || C == u'\n' || C == u'\r';
}

// The character in lower case, ASCII without a call.
char16_t FoldCase(QChar C) {
    const char16_t U = C.unicode();
    return U < 0x80 ? (U >= u'A' && U <= u'Z' ? U + (u'a' - u'A') : U) : C.toLower().unicode();
}

void SkipBlanks(QStringView Text, qsizetype &Pos) {
    while (Pos < Text.size() && IsBlank(Text[Pos]))
        ++Pos;
}

// The name by which a statement refers to a table of its FROM: the alias, or without one the
// name without its database or owner.
QString RangeName(const TSQLTable &Table) {
    const QString &Alias = Table.AliasName();
    return Alias != Table.TableName() ? Alias : Alias.mid(Alias.lastIndexOf(u'.') + 1);
}

// The "name=value" lines of the public MatchSQLTemplate.
class TListCaptures : public TCaptureSink {
public:
    explicit TListCaptures(QStringList &Values) : FValues(Values) {}

    void Capture(QStringView Name, QStringView Value, bool) override {
        const QString Key = Name.toString();
        const QString Line = Key + u'=' + Value.toString();
        const qsizetype Index = IndexOfName(FValues, Key);
        if (Index < 0)
            FValues.append(Line);
        else
            FValues[Index] = Line;
    }

private:
    QStringList &FValues;
};

// The quotes and brackets of a placeholder's value read so far: a quote opens a quoted part that
// the same quote closes (doubled, it stands for itself), and brackets outside quotes nest.
struct TNesting {
    QChar Open; // the quote of the quoted part; null outside
    int Depth = 0;

    bool Outside() const { return Depth == 0 && Open.isNull(); }
    // Reads Text[Pos], moving Pos past the second of a doubled quote. Above ")" a character is
    // neither a quote nor a bracket.
    void Read(QStringView Text, qsizetype &Pos) {
        const QChar C = Text[Pos];
        if (C > u')')
            return;
        if (IsQuote(C)) {
            if (Open.isNull())
                Open = C;
            else if (C == Open) {
                if (Pos + 1 < Text.size() && Text[Pos + 1] == C)
                    ++Pos;
                else
                    Open = QChar();
            }
        } else if (Open.isNull() && C == u'(') {
            ++Depth;
        } else if (Open.isNull() && C == u')' && Depth > 0) {
            --Depth;
        }
    }
};

// Moves Pos past the value of a placeholder: up to Terminator outside quotes and brackets of its
// own (a null Terminator: to the end).
void SkipPlaceholderValue(QStringView Text, qsizetype &Pos, QChar Terminator) {
    TNesting Nesting;
    for (; Pos < Text.size(); ++Pos) {
        if (Text[Pos] == Terminator && !Terminator.isNull() && Nesting.Outside())
            break;
        Nesting.Read(Text, Pos);
    }
}

// Whether Text, written inside a bracket as a negated condition's value is, closes no bracket
// it did not open: a placeholder value that begins before the bracket then reads on past Text.
bool StaysInside(QStringView Text) {
    TNesting Nesting;
    for (qsizetype Pos = 0; Pos < Text.size(); ++Pos) {
        if (Text[Pos] == u')' && Nesting.Outside())
            return false;
        Nesting.Read(Text, Pos);
    }
    return true;
}

// The value of a placeholder from Pos, which moves past it (SkipPlaceholderValue).
QStringView ReadPlaceholderValue(QStringView Text, qsizetype &Pos, QChar Terminator) {
    const qsizetype Start = Pos;
    SkipPlaceholderValue(Text, Pos, Terminator);
    return Text.mid(Start, Pos - Start);
}

// The end of the string literal that opens at Pos (the position after its closing quote), its
// text with doubled quotes as one going into Content; -1 when it does not close.
qsizetype ReadStringLiteral(QStringView Text, qsizetype Pos, QString &Content) {
    Content.clear();
    for (qsizetype I = Pos + 1;;) {
        const qsizetype Quote = Text.indexOf(u'\'', I);
        if (Quote < 0)
            return -1;
        Content += Text.mid(I, Quote - I);
        if (Quote + 1 >= Text.size() || Text[Quote + 1] != u'\'')
            return Quote + 1;
        Content += u'\'';
        I = Quote + 2;
    }
}

// ReadStringLiteral without a copy where no quote is doubled: Content views Text, else Buffer.
qsizetype ViewStringLiteral(QStringView Text, qsizetype Pos, QString &Buffer,
                            QStringView &Content) {
    const qsizetype Quote = Text.indexOf(u'\'', Pos + 1);
    if (Quote >= 0 && (Quote + 1 >= Text.size() || Text[Quote + 1] != u'\'')) {
        Content = Text.mid(Pos + 1, Quote - Pos - 1);
        return Quote + 1;
    }
    const qsizetype End = ReadStringLiteral(Text, Pos, Buffer);
    Content = Buffer;
    return End;
}

// Where the builder's typed date literal (DATE, TIME or TIMESTAMP, blanks and a string literal)
// that starts at Pos ends; Pos when none starts there.
qsizetype TypedLiteralEnd(QStringView Text, qsizetype Pos) {
    qsizetype End = Pos;
    while (End < Text.size() && Text[End].isLetter() && Text[End].unicode() < 0x80)
        ++End;
    const QStringView Word = Text.sliced(Pos, End - Pos);
    if (Word.compare(u"DATE", Qt::CaseInsensitive) != 0 &&
        Word.compare(u"TIME", Qt::CaseInsensitive) != 0 &&
        Word.compare(u"TIMESTAMP", Qt::CaseInsensitive) != 0)
        return Pos;
    SkipBlanks(Text, End);
    if (End >= Text.size() || Text[End] != u'\'')
        return Pos;
    QString Buffer;
    QStringView Content;
    End = ViewStringLiteral(Text, End, Buffer, Content);
    return End < 0 ? Pos : End;
}

// A string literal of a template: its text pieces and placeholders in order, no two text
// pieces in a row.
struct TLiteralPiece {
    bool Placeholder;
    QStringView Text; // the placeholder's name, or the literal text
};

void SplitLiteral(QStringView Content, std::vector<TLiteralPiece> &Pieces) {
    qsizetype TextStart = 0;
    for (qsizetype I = 0; I < Content.size();) {
        if (Content[I] != u'@' || I + 1 >= Content.size() || !IsPlaceholderChar(Content[I + 1])) {
            ++I;
            continue;
        }
        if (I > TextStart)
            Pieces.push_back({false, Content.mid(TextStart, I - TextStart)});
        const qsizetype Start = I++;
        while (I < Content.size() && IsPlaceholderChar(Content[I]))
            ++I;
        Pieces.push_back({true, Content.mid(Start, I - Start)});
        TextStart = I;
    }
    if (TextStart < Content.size())
        Pieces.push_back({false, Content.mid(TextStart)});
}

// Whether the text of a statement's string literal is the template literal's text with its
// placeholders filled in. Template text compares exactly: inside a literal, case and blanks are
// the value's. A placeholder takes the text up to the next text piece; the last one the text up
// to what closes the literal, so "%@1%" reads "50%" from "%50%%".
bool MatchLiteral(std::span<const TLiteralPiece> Pieces, QStringView Content,
                  TCaptureSink &Values) {
    qsizetype Pos = 0;
    for (size_t I = 0; I < Pieces.size(); ++I) {
        const TLiteralPiece &Piece = Pieces[I];
        if (!Piece.Placeholder) {
            if (!Content.mid(Pos).startsWith(Piece.Text))
                return false;
            Pos += Piece.Text.size();
            continue;
        }
        const TLiteralPiece *Next = I + 1 < Pieces.size() ? &Pieces[I + 1] : nullptr;
        const bool Last = !Next || (!Next->Placeholder && I + 2 == Pieces.size());
        qsizetype End;
        if (Last) {
            const QStringView Suffix = Next ? Next->Text : QStringView();
            End = Content.size() - Suffix.size();
            if (End < Pos || !Content.endsWith(Suffix))
                return false;
        } else {
            End = Next->Placeholder ? Pos : Content.indexOf(Next->Text, Pos);
            if (End < 0)
                return false;
        }
        Values.Capture(Piece.Text, Content.mid(Pos, End - Pos), true);
        Pos = End;
    }
    return Pos == Content.size();
}

} // namespace

// A template read once into the steps of its match (MatchSQLTemplate), so that trying it on a
// text reads only the text.
class TTemplateMatcher {
public:
    explicit TTemplateMatcher(const QString &Template);
    TTemplateMatcher(const TTemplateMatcher &) = delete;
    TTemplateMatcher &operator=(const TTemplateMatcher &) = delete;

    bool Match(const QString &Text, TCaptureSink &Values) const {
        return MatchFrom(Text, 0, 0, Values);
    }
    // Match where the text's leading value (up to FieldEnd) and the blanks after it (up to Next)
    // are already read, as the placeholder and the blank a TemplateKey template begins with read
    // them.
    bool MatchAfterField(const QString &Text, qsizetype FieldEnd, qsizetype Next,
                         TCaptureSink &Values) const;
    // Match on the text Left + " " + Word + " " + Right, or for Negated on "not(" + Left + " " +
    // Word + " " + Right where Right ends with the closing bracket, without that text: for a
    // Left that a placeholder reads whole (IsPlainName) and a Word without blanks, the template's
    // field meets Left, its characters meet Word's, then the rest of it meets Right. For Negated,
    // the caller makes sure that a placeholder read from the start of the text takes all of it
    // (StaysInside). Unknown where the template reads the text otherwise: then only Match can
    // tell.
    enum TSplitMatch { smFailed, smMatched, smUnknown };
    TSplitMatch MatchSplit(QStringView Left, QStringView Word, QStringView Right, bool Negated,
                           TCaptureSink &Values) const;

private:
    enum TStepKind : std::uint8_t {
        skChar,        // a character to meet, case aside; then blanks are skipped on both sides
        skPlaceholder, // a value up to Char
        skLiteral,     // a string literal of the template
        skNever,       // a literal that does not close: no text gets past it
    };
    struct TStep {
        TStepKind Kind;
        // skChar: the character in lower case. Else the template's character after the step,
        // which ends a value read outside quotes; 0 at the end of the template.
        char16_t Char = 0;
        // skLiteral: the next step is a blank, which the template skips after a quoted value.
        bool BlankNext = false;
        QStringView Name = {}; // skPlaceholder
        // skLiteral: its pieces in FPieces.
        size_t FirstPiece = 0;
        size_t PieceCount = 0;
    };

    // Whether the steps from I on begin with a placeholder up to a blank and that blank.
    bool LeadsWithField(size_t I) const;
    bool MatchLiteralStep(const TStep &Step, QStringView Text, qsizetype &S,
                          TCaptureSink &Values) const;
    // Match from the step I on at the text's position S.
    bool MatchFrom(QStringView Text, size_t I, qsizetype S, TCaptureSink &Values) const;

    QString FTemplate;
    std::vector<QString> FUnquoted; // a literal's text where the template doubles a quote
    std::vector<TLiteralPiece> FPieces;
    std::vector<TStep> FSteps;
    // The steps begin with a placeholder up to a blank and that blank.
    bool FLeadsWithField = false;
};

namespace {

char16_t CharAt(const QString &Text, qsizetype Pos) {
    return Pos < Text.size() ? Text[Pos].unicode() : 0;
}

} // namespace

TTemplateMatcher::TTemplateMatcher(const QString &Template) : FTemplate(Template) {
    // The walk over the template that every text takes; only whether the blanks after a literal
    // are skipped depends on the text (BlankNext).
    qsizetype T = 0;
    while (T < FTemplate.size()) {
        if (FTemplate[T] == u'\'') {
            QString Buffer;
            QStringView Own;
            const qsizetype End = ViewStringLiteral(FTemplate, T, Buffer, Own);
            if (End < 0) {
                FSteps.push_back({.Kind = skNever});
                return;
            }
            if (Own.data() != FTemplate.constData() + T + 1) {
                FUnquoted.push_back(std::move(Buffer)); // its data stays where it is
                Own = FUnquoted.back();
            }
            const size_t First = FPieces.size();
            SplitLiteral(Own, FPieces);
            T = End;
            FSteps.push_back({.Kind = skLiteral,
                              .Char = CharAt(FTemplate, T),
                              .BlankNext = T < FTemplate.size() && IsBlank(FTemplate[T]),
                              .FirstPiece = First,
                              .PieceCount = FPieces.size() - First});
            continue;
        }
        // A placeholder goes first: a value may begin with "@" itself.
        if (FTemplate[T] == u'@' && T + 1 < FTemplate.size() &&
            IsPlaceholderChar(FTemplate[T + 1])) {
            const qsizetype NameStart = T++;
            while (T < FTemplate.size() && IsPlaceholderChar(FTemplate[T]))
                ++T;
            FSteps.push_back({.Kind = skPlaceholder,
                              .Char = CharAt(FTemplate, T),
                              .Name = QStringView(FTemplate).mid(NameStart, T - NameStart)});
            continue;
        }
        FSteps.push_back({.Kind = skChar, .Char = FoldCase(FTemplate[T])});
        SkipBlanks(FTemplate, ++T);
    }
    FLeadsWithField = LeadsWithField(0);
}

// A literal of the template meets a string literal of the text or, being one placeholder alone,
// a value without quotes.
bool TTemplateMatcher::MatchLiteralStep(const TStep &Step, QStringView Text, qsizetype &S,
                                        TCaptureSink &Values) const {
    const std::span<const TLiteralPiece> Pieces(FPieces.data() + Step.FirstPiece, Step.PieceCount);
    if (Text[S] == u'\'') {
        QString Buffer;
        QStringView Content;
        const qsizetype End = ViewStringLiteral(Text, S, Buffer, Content);
        if (End < 0 || !MatchLiteral(Pieces, Content, Values))
            return false;
        S = End;
        SkipBlanks(Text, S);
        return true;
    }
    if (Pieces.size() != 1 || !Pieces[0].Placeholder)
        return false;
    // A typed literal holds a blank of its own: DATE '...' between ... and ...
    if (const qsizetype End = TypedLiteralEnd(Text, S); End > S) {
        Values.Capture(Pieces[0].Text, Text.sliced(S, End - S), false);
        S = End;
        return true;
    }
    Values.Capture(Pieces[0].Text, ReadPlaceholderValue(Text, S, QChar(Step.Char)), false);
    return true;
}

bool TTemplateMatcher::MatchAfterField(const QString &Text, qsizetype FieldEnd, qsizetype Next,
                                       TCaptureSink &Values) const {
    if (!FLeadsWithField)
        return Match(Text, Values);
    Values.Capture(FSteps[0].Name, QStringView(Text).left(FieldEnd), false);
    return MatchFrom(Text, 2, Next, Values);
}

bool TTemplateMatcher::LeadsWithField(size_t I) const {
    return I + 1 < FSteps.size() && FSteps[I].Kind == skPlaceholder && FSteps[I].Char == u' ' &&
           FSteps[I + 1].Kind == skChar && FSteps[I + 1].Char == u' ';
}

TTemplateMatcher::TSplitMatch TTemplateMatcher::MatchSplit(QStringView Left, QStringView Word,
                                                           QStringView Right, bool Negated,
                                                           TCaptureSink &Values) const {
    // The text's characters before its field.
    const QStringView Before = Negated ? QStringView(u"not(") : QStringView();
    size_t Field = 0;
    if (FLeadsWithField) {
        // A field read from the start of a negated text takes it all (see the caller).
        if (Negated)
            return smFailed;
    } else {
        // Leading characters other than the text's fail at once.
        const qsizetype Known = Before.size() + Left.size();
        for (; Field < FSteps.size() && FSteps[Field].Kind == skChar && qsizetype(Field) < Known;
             ++Field) {
            const qsizetype At = qsizetype(Field);
            const QChar C = At < Before.size() ? Before[At] : Left[At - Before.size()];
            if (FSteps[Field].Char != FoldCase(C))
                return smFailed;
        }
        if (qsizetype(Field) != Before.size() || !LeadsWithField(Field))
            return smUnknown;
    }
    // After the field and the blank, characters meet Word's; the blanks after Word are skipped
    // as the text's blanks after each character are.
    size_t I = Field + 2;
    for (const QChar C : Word) {
        if (I >= FSteps.size())
            return smFailed; // the template ends inside the text
        if (FSteps[I].Kind != skChar)
            return smUnknown;
        if (FSteps[I++].Char != FoldCase(C))
            return smFailed;
    }
    Values.Capture(FSteps[Field].Name, Left, false);
    qsizetype S = 0;
    SkipBlanks(Right, S);
    return MatchFrom(Right, I, S, Values) ? smMatched : smFailed;
}

bool TTemplateMatcher::MatchFrom(QStringView Text, size_t I, qsizetype S,
                                 TCaptureSink &Values) const {
    for (;;) {
        const bool TemplateEnd = I >= FSteps.size();
        const bool TextEnd = S >= Text.size();
        if (TemplateEnd || TextEnd)
            return TemplateEnd && TextEnd;
        const TStep &Step = FSteps[I++];
        switch (Step.Kind) {
        case skChar:
            if (Step.Char != FoldCase(Text[S]))
                return false;
            ++S;
            SkipBlanks(Text, S);
            break;
        case skPlaceholder:
            Values.Capture(Step.Name, ReadPlaceholderValue(Text, S, QChar(Step.Char)), false);
            break;
        case skLiteral: {
            const bool Quoted = Text[S] == u'\'';
            if (!MatchLiteralStep(Step, Text, S, Values))
                return false;
            if (Quoted && Step.BlankNext)
                ++I;
            break;
        }
        case skNever:
            return false;
        }
    }
}

namespace {

// The character a template of the form "@f <c>..." (a placeholder, a blank, maybe more blanks,
// then a character that is neither a quote nor a placeholder) needs in lower case where a text
// goes on after the placeholder's value and its blanks; nullopt for any other template. Only a
// text with that character there can match: see AfterFieldPos.
std::optional<char16_t> TemplateKey(const QString &Template) {
    qsizetype T = 1;
    if (Template.isEmpty() || Template[0] != u'@')
        return std::nullopt;
    while (T < Template.size() && IsPlaceholderChar(Template[T]))
        ++T;
    if (T == 1 || T >= Template.size() || Template[T] != u' ')
        return std::nullopt;
    SkipBlanks(Template, ++T);
    if (T >= Template.size() || IsQuote(Template[T]) ||
        (Template[T] == u'@' && T + 1 < Template.size() && IsPlaceholderChar(Template[T + 1])))
        return std::nullopt;
    return FoldCase(Template[T]);
}

// The first character of a template that begins with neither a placeholder nor a quote, in
// lower case: only a text that begins with it can match.
std::optional<char16_t> TemplateFirst(const QString &Template) {
    if (Template.isEmpty() || IsQuote(Template[0]) ||
        (Template[0] == u'@' && Template.size() > 1 && IsPlaceholderChar(Template[1])))
        return std::nullopt;
    return FoldCase(Template[0]);
}

// Where the templates of TemplateKey meet their character in Text, read as the matcher reads it:
// after a leading placeholder's value up to a blank (which ends at FieldEnd), the blank and the
// blanks after it; -1 when the text ends before.
qsizetype AfterFieldPos(const QString &Text, qsizetype &FieldEnd) {
    qsizetype S = 0;
    SkipPlaceholderValue(Text, S, u' ');
    FieldEnd = S;
    if (S >= Text.size())
        return -1;
    SkipBlanks(Text, ++S);
    return S < Text.size() ? S : -1;
}

// An expression's text for comparing with others: ASCII letters lowered, blanks outside string
// literals dropped. Predefined conditions, GROUP BY items and join comparisons compare in it.
QString ComparedText(QStringView Text) {
    QString Result;
    Result.reserve(Text.size());
    bool Literal = false;
    for (const QChar C : Text) {
        if (C == u'\'')
            Literal = !Literal;
        if (Literal || C == u'\'')
            Result += C;
        else if (!IsBlank(C))
            Result += FoldCase(C);
    }
    return Result;
}

const TTemplateMatcher &NotEqualTemplate() {
    static const TTemplateMatcher NotEqual(QStringLiteral("@f != '@1'"));
    return NotEqual;
}

const TTemplateMatcher &NotOfTemplate() {
    static const TTemplateMatcher NotOf(QStringLiteral("not(@f = '@1')"));
    return NotOf;
}

// "@f != '@1'" and "not(@f = '@1')" as "@f <> '@1'", in place. A string literal's text is quoted
// again; a value written without quotes (a number, a column, a parameter) stays as it was written.
void RewriteCondition(QString &SQL) {
    TCaptures Values(SQL);
    const auto Matches = [&](bool Possible, const TTemplateMatcher &Template) {
        if (!Possible)
            return false;
        Values = TCaptures(SQL);
        return Template.Match(SQL, Values);
    };
    // A text without "!" cannot match the one, a text not starting with "n" the other.
    if (!Matches(SQL.contains(u'!'), NotEqualTemplate()) &&
        !Matches(SQL.startsWith(u'n', Qt::CaseInsensitive), NotOfTemplate()))
        return;
    const TCaptures::TValue &Value = Values.Value(1);
    const QString Text = Value.Text.toString();
    SQL = Values.Value(0).Text.toString() + QLatin1String(" <> ") +
          (Value.Literal ? TSQLDialect::StringLiteral(Text) : Text);
}

// Skips the digits from Pos; whether there was one.
bool SkipDigits(QStringView Text, qsizetype &Pos) {
    const qsizetype Start = Pos;
    while (Pos < Text.size() && IsDigit(Text[Pos]))
        ++Pos;
    return Pos > Start;
}

// A number as SQL writes one: [+-] digits [. [digits]] or [+-] . digits, then [e [+-] digits].
bool IsNumberText(QStringView Text) {
    qsizetype Pos = 0;
    if (Pos < Text.size() && (Text[Pos] == u'+' || Text[Pos] == u'-'))
        ++Pos;
    bool Digits = SkipDigits(Text, Pos);
    if (Pos < Text.size() && Text[Pos] == u'.') {
        ++Pos;
        Digits = SkipDigits(Text, Pos) || Digits;
    }
    if (!Digits)
        return false;
    if (Pos < Text.size() && (Text[Pos] == u'e' || Text[Pos] == u'E')) {
        ++Pos;
        if (Pos < Text.size() && (Text[Pos] == u'+' || Text[Pos] == u'-'))
            ++Pos;
        if (!SkipDigits(Text, Pos))
            return false;
    }
    return Pos == Text.size();
}

bool IsBooleanText(const QString &Text, const TSQLFormats &Formats) {
    for (const QString &Value : {Formats.FalseValue(), Formats.TrueValue()})
        if (!Value.isEmpty() && SameTextAscii(Text, Value))
            return true;
    return false;
}

bool ReadByFormats(std::initializer_list<const char *> Formats, const QString &Text,
                   TDateTime &Value) {
    for (const char *Format : Formats)
        if (TryStrToDateTimeByFormat(QString::fromLatin1(Format), Text, Value))
            return true;
    return false;
}

enum TDateLiteral { dlNone, dlTyped, dlOracle };

// The text of the builder's own date literals and their kind; Text unchanged when it is none.
QString DateLiteralText(const QString &Text, TDateLiteral &Kind) {
    static const QRegularExpression Typed(
        QStringLiteral(R"(^\s*(?:DATE|TIME|TIMESTAMP)\s*'([^']*)'\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ToDate(
        QStringLiteral(R"(^\s*TO_DATE\s*\(\s*'([^']*)'\s*,\s*'[^']*'\s*\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    Kind = dlNone;
    if (const auto Match = Typed.match(Text); Match.hasMatch()) {
        Kind = dlTyped;
        return Match.captured(1);
    }
    if (const auto Match = ToDate.match(Text); Match.hasMatch()) {
        Kind = dlOracle;
        return Match.captured(1);
    }
    return Text;
}

// Whether a statement writes a value a row can hold without a template's quotes around it: a
// string literal ('O''Brien'), a number, a date literal of a date type, a Boolean text of the
// model; not a column or an expression. Text views the value's text: Item, or Buffer where a
// literal doubles a quote.
bool ReadBareValue(QStringView Item, TFieldType Type, const TSQLFormats &Formats, QString &Buffer,
                   QStringView &Text) {
    if (Item.startsWith(u'\'') && ViewStringLiteral(Item, 0, Buffer, Text) == Item.size())
        return true;
    TDateLiteral Kind = dlNone;
    if (ZVDateTimeTypes.Contains(Type))
        DateLiteralText(Item.toString(), Kind);
    Text = Item;
    return IsNumberText(Item) || Kind != dlNone ||
           (Type == ftBoolean && IsBooleanText(Item.toString(), Formats));
}

bool IsAsciiNameChar(QChar C) {
    return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') ||
           C == u'_';
}

// Whether Text is a parameter: ":" and a name of ASCII letters, digits and "_" that does not
// begin with a digit.
bool IsParamText(QStringView Text) {
    return Text.size() > 1 && Text[0] == u':' && !IsDigit(Text[1]) &&
           std::all_of(Text.begin() + 1, Text.end(), IsAsciiNameChar);
}

// Whether a leading placeholder reads all of Text, which ends at a blank: it holds no blank,
// quote or bracket (only ASCII letters, digits, "_" and ".").
bool IsPlainName(QStringView Text) {
    return !Text.isEmpty() && std::all_of(Text.begin(), Text.end(),
                                          [](QChar C) { return IsAsciiNameChar(C) || C == u'.'; });
}

// An operation whose text neither form of RewriteCondition can meet but as "!=" itself: ASCII
// letters, or "<", ">" and "=", or "!=".
bool IsPlainWord(QStringView Text) {
    const auto Letter = [](QChar C) {
        return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z');
    };
    const auto Sign = [](QChar C) { return C == u'<' || C == u'>' || C == u'='; };
    return !Text.isEmpty() && (std::all_of(Text.begin(), Text.end(), Letter) ||
                               std::all_of(Text.begin(), Text.end(), Sign) || Text == u"!=");
}

// Whether the text a template read for the field is the condition's left expression, blanks
// aside.
bool SameLeftExpr(QStringView Read, const QString &Left) {
    return Read == Left || EqualToSpaces(Read.toString(), Left);
}

// ProcessSQLDateValue of a view, which a type that is no date or time takes as it is.
QString DateValueOf(TFieldType Type, QStringView Value, const TSQLFormats &Formats) {
    return ZVDateTimeTypes.Contains(Type) ? ProcessSQLDateValue(Type, Value.toString(), &Formats)
                                          : Value.toString();
}

// A template's matcher, kept across imports.
std::shared_ptr<const TTemplateMatcher> KeptMatcher(const QString &Template) {
    thread_local TKeptByText<TTemplateMatcher> Kept;
    return Kept.Get(Template, 0,
                    [&Template] { return std::make_shared<const TTemplateMatcher>(Template); });
}

// The text inside Func( ... ) when Text is that call, blanks aside, with its brackets closing
// at its end.
std::optional<QStringView> CallArgument(QStringView Text, QStringView Func) {
    Text = Text.trimmed();
    if (Func.isEmpty() || !Text.startsWith(Func, Qt::CaseInsensitive) || !Text.endsWith(u')'))
        return std::nullopt;
    qsizetype Pos = Func.size();
    SkipBlanks(Text, Pos);
    if (Pos >= Text.size() || Text[Pos] != u'(')
        return std::nullopt;
    const QStringView Inner = Text.sliced(Pos + 1, Text.size() - Pos - 2);
    TNesting Nesting;
    for (qsizetype I = 0; I < Inner.size(); ++I) {
        if (Inner[I] == u')' && Nesting.Outside())
            return std::nullopt;
        Nesting.Read(Inner, I);
    }
    if (!Nesting.Outside())
        return std::nullopt;
    return Inner.trimmed();
}

// Where the value operand that starts at Pos ends: after a string literal or a parameter; -1
// when neither starts there.
qsizetype ValueOperandEnd(QStringView Text, qsizetype Pos) {
    if (Text[Pos] == u'\'') {
        QString Buffer;
        QStringView Content;
        return ViewStringLiteral(Text, Pos, Buffer, Content);
    }
    qsizetype End = Pos + 1;
    while (End < Text.size() && IsAsciiNameChar(Text[End]))
        ++End;
    return IsParamText(Text.sliced(Pos, End - Pos)) ? End : -1;
}

// Text with each Func(value) that the build writes for a lowered value (a string literal or a
// parameter) replaced by the value, into Plain; false when a value stands outside such a call
// or none was found, since a value compared unlowered is no value of a case-insensitive row.
bool UnwrapLoweredValues(QStringView Text, QStringView Func, QString &Plain) {
    Plain.clear();
    bool Found = false;
    for (qsizetype Pos = 0; Pos < Text.size();) {
        const QChar C = Text[Pos];
        if (C == u'\'' || (C == u':' && ValueOperandEnd(Text, Pos) >= 0))
            return false;
        const bool AtName = Pos == 0 || !IsAsciiNameChar(Text[Pos - 1]);
        if (!AtName || !Text.sliced(Pos).startsWith(Func, Qt::CaseInsensitive)) {
            Plain += C;
            ++Pos;
            continue;
        }
        qsizetype Open = Pos + Func.size();
        SkipBlanks(Text, Open);
        const qsizetype End =
            Open + 1 < Text.size() && Text[Open] == u'(' ? ValueOperandEnd(Text, Open + 1) : -1;
        qsizetype Close = End;
        if (End >= 0)
            SkipBlanks(Text, Close);
        if (End < 0 || Close >= Text.size() || Text[Close] != u')')
            return false;
        Plain += Text.sliced(Open + 1, End - Open - 1);
        Pos = Close + 1;
        Found = true;
    }
    return Found;
}

// Whether Operator on Field compares lowered text (as ComparesLowered tells of its row).
bool LowersText(const TDSOperator &Operator, const TDSField &Field) {
    const TFieldType Type =
        Operator.ExprType() != ftUnknown ? Operator.ExprType() : Field.FieldType();
    return Operator.CaseInsensative() && ZVStringTypes.Contains(Type);
}

} // namespace

bool MatchSQLTemplate(const QString &Template, const QString &Text, QStringList &Values) {
    TListCaptures Sink(Values);
    return KeptMatcher(Template)->Match(Text, Sink);
}

QString ProcessSQLDateValue(TFieldType FieldType, const QString &Value,
                            const TSQLFormats *Formats) {
    if (!ZVDateTimeTypes.Contains(FieldType))
        return Value;
    TDateLiteral Kind;
    const QString Text = DateLiteralText(Value, Kind);
    TDateTime Result = 0;
    bool Read;
    if (Kind == dlOracle)
        Read = ReadByFormats({"dd-mm-yyyy hh:nn:ss"}, Text, Result);
    else if (Kind == dlNone && Formats &&
             TryStrToDateTimeByFormat(TSQLDialect(*Formats).DateFormat(FieldType), Text, Result))
        Read = true;
    else if (FieldType == ftDate)
        Read = ReadByFormats({"yyyy-mm-dd", "mm/dd/yyyy", "mm/dd/yy", "dd.mm.yyyy", "dd.mm.yy"},
                             Text, Result);
    else if (FieldType == ftTime)
        Read = ReadByFormats({"hh:nn:ss", "hh:nn"}, Text, Result);
    else
        Read = ReadByFormats({"yyyy-mm-dd hh:nn:ss", "mm/dd/yyyy hh:nn:ss", "mm/dd/yy hh:nn:ss",
                              "dd.mm.yyyy hh:nn:ss", "dd.mm.yy hh:nn:ss"},
                             Text, Result);
    if (!Read)
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(Value));
    return ZvDateTimeToStr(Result);
}

void TCaptures::Capture(QStringView Name, QStringView Value, bool Literal) {
    if (Name.size() != 2)
        return;
    const char16_t C = Name[1].unicode();
    const int Index = C == u'f' || C == u'F' ? 0 : C == u'1' ? 1 : C == u'2' ? 2 : -1;
    if (Index < 0)
        return;
    TValue &Captured = FValues[Index];
    const auto Within = [&Value](QStringView Text) {
        const std::less_equal<const QChar *> NotAfter;
        return NotAfter(Text.begin(), Value.begin()) && NotAfter(Value.end(), Text.end());
    };
    if (Within(FMatched) || (!FAlso.isNull() && Within(FAlso))) {
        Captured.Text = Value;
    } else {
        FOwn[Index] = Value.toString();
        Captured.Text = FOwn[Index];
    }
    Captured.Literal = Captured.Literal || Literal;
}

// The operators of a model with the characters their templates lead with, longest template
// first (ties in model order), and the candidates of each lead key met so far.
class TSQLImport::TOperatorIndex {
public:
    explicit TOperatorIndex(const TYCustomDBStructure &Model);
    // The index of the model's operators, kept per thread while they and their templates stay
    // the same. Only operators of the model at hand are ever looked at through it.
    static std::shared_ptr<TOperatorIndex> Of(const TYCustomDBStructure &Model);
    const std::vector<TOperatorLead *> &Candidates(TLeadKey Key);

private:
    // Whether the model holds the operators this index was made of, in that order, building with
    // the same templates (OperatorTemplate).
    bool Describes(const TYCustomDBStructure &Model) const;

    // Above this many lead keys, an index is made afresh for the next import.
    static constexpr std::size_t MaxKeptKeys = 4096;
    std::vector<std::pair<const TDSOperator *, QString>> FMadeOf;
    std::vector<TOperatorLead> FLeads;
    std::unordered_map<TLeadKey, std::vector<TOperatorLead *>> FCandidates;
};

TSQLImport::TOperatorIndex::TOperatorIndex(const TYCustomDBStructure &Model) {
    const QChar Wildcard = Model.SQLFormats()->WildcardChar();
    for (int I = 0; I < Model.OperatCount(); ++I) {
        TDSOperator *Operator = Model.Operators(I);
        const QString Template = OperatorTemplate(*Operator, Wildcard);
        FMadeOf.emplace_back(Operator, Template);
        FLeads.push_back(
            {Operator, Template, nullptr, TemplateKey(Template), TemplateFirst(Template)});
    }
    std::stable_sort(FLeads.begin(), FLeads.end(),
                     [](const TOperatorLead &A, const TOperatorLead &B) {
                         return A.Template.size() > B.Template.size();
                     });
}

std::shared_ptr<TSQLImport::TOperatorIndex>
TSQLImport::TOperatorIndex::Of(const TYCustomDBStructure &Model) {
    thread_local std::shared_ptr<TOperatorIndex> Kept;
    if (!Kept || Kept->FCandidates.size() > MaxKeptKeys || !Kept->Describes(Model))
        Kept = std::make_shared<TOperatorIndex>(Model);
    return Kept;
}

bool TSQLImport::TOperatorIndex::Describes(const TYCustomDBStructure &Model) const {
    if (std::size_t(Model.OperatCount()) != FMadeOf.size())
        return false;
    const QChar Wildcard = Model.SQLFormats()->WildcardChar();
    for (int I = 0; I < Model.OperatCount(); ++I) {
        const TDSOperator *Operator = Model.Operators(I);
        if (Operator != FMadeOf[I].first ||
            OperatorTemplate(*Operator, Wildcard) != FMadeOf[I].second)
            return false;
    }
    return true;
}

const std::vector<TSQLImport::TOperatorLead *> &
TSQLImport::TOperatorIndex::Candidates(TLeadKey Key) {
    if (const auto It = FCandidates.find(Key); It != FCandidates.end())
        return It->second;
    const auto Has = [](const std::optional<char16_t> &Lead, std::uint64_t KeyPart) {
        return !Lead || *Lead + 1 == int(KeyPart);
    };
    std::vector<TOperatorLead *> &List = FCandidates[Key];
    for (TOperatorLead &Lead : FLeads)
        if (Has(Lead.AfterField, Key >> 32) && Has(Lead.First, Key & 0xFFFFFFFF))
            List.push_back(&Lead);
    return List;
}

// What FieldOf found for each left expression (nullptr: no field), kept while the model's
// lookups answer the same (Stamp, or within one import NameChanges where the model cannot tell)
// for statements whose first table has the same alias: the conditions of a statement repeat a
// few left expressions, and so do statements. Hashed by the seeded hash of YStrings rather than
// Qt's (see AsciiCaseHash); keys still compare exactly.
struct TSQLImport::TKeptFields {
    using TMap = std::unordered_map<QString, TDSField *, TAsciiCaseHash>;
    TMap Found;
    std::uint64_t Stamp = 0;
    bool HasTables = false;
    QString Alias;
    // What the import that checked the above last (Owner) saw then.
    const TSQLImport *Owner = nullptr;
    const TSQLTableList *Tables = nullptr;
    std::uint64_t NameChanges = 0;
    // Above this many left expressions, the next import begins afresh.
    static constexpr std::size_t MaxKept = 4096;
};

TSQLImport::TKeptFields &TSQLImport::KeptFields() {
    thread_local TKeptFields Kept;
    return Kept;
}

TSQLImport::TSQLImport(TQueryPanelCore &Panel)
    : FPanel(Panel), FModel(Panel.DbStruct()), FOperators(TOperatorIndex::Of(*FModel)),
      FFields(KeptFields()), FDoubleQuotedNames(FModel->SQLFormats()->QuoteSymbol1() == u'"' &&
                                                FModel->SQLFormats()->QuoteSymbol2() == u'"') {
    FFields.Owner = nullptr; // an import gone may have left its address
    const TDSConditionList &Conditions = *FModel->Conditions();
    for (int I = Conditions.Count() - 1; I >= 0; --I)
        FConditions.insert_or_assign(ComparedText(Conditions.Items(I)->SQLExpr()),
                                     Conditions.Items(I));
}

const TTemplateMatcher &TSQLImport::MatcherOf(TOperatorLead &Lead) {
    if (!Lead.Matcher)
        Lead.Matcher = KeptMatcher(Lead.Template);
    return *Lead.Matcher;
}

const std::vector<TSQLImport::TOperatorLead *> &
TSQLImport::Candidates(std::optional<QChar> AfterField, std::optional<QChar> First) {
    const auto Part = [](std::optional<QChar> C) -> TLeadKey { return C ? FoldCase(*C) + 1 : 0; };
    return FOperators->Candidates(Part(AfterField) << 32 | Part(First));
}

bool TSQLImport::Fits(const TDSOperator &Operator, const TSQLCondition &Condition) {
    return Condition.ContainsSubQuery() == (Operator.ValueKind() == vkSubQuery);
}

TDSCondition *TSQLImport::FindCustomCondition(const TSQLCondition &Condition) const {
    if (FConditions.empty())
        return nullptr;
    const auto Found = FConditions.find(ComparedText(Condition.SQLExpr()));
    return Found == FConditions.end() ? nullptr : Found->second;
}

// Only a bare ":name" is a parameter: a quoted one is a string. A list is no parameter.
std::optional<TImportedValue> TSQLImport::ReadValue(QStringView Captured, bool Literal,
                                                    TValueKind Kind, TFieldType Type) const {
    const TSQLFormats &Formats = *FModel->SQLFormats();
    if (Literal)
        return TImportedValue{DateValueOf(Type, Captured, Formats), false};
    const QStringView Bare = Captured.trimmed();
    if (IsParamText(Bare) && Kind != vkList)
        return TImportedValue{QString(), true};
    if (Kind == vkSubQuery)
        return TImportedValue{Captured.toString(), false};
    QString Buffer;
    QStringView Text;
    if (Kind != vkList) {
        if (!ReadBareValue(Bare, Type, Formats, Buffer, Text))
            return std::nullopt;
        return TImportedValue{DateValueOf(Type, Text, Formats), false};
    }
    // Items end at commas outside quotes and brackets, so TO_DATE('...', '...') stays one. They
    // go into comma text as they are read.
    const bool Dates = ZVDateTimeTypes.Contains(Type);
    QString List;
    List.reserve(Bare.size()); // the items take no more room than their text, quotes aside
    for (qsizetype Pos = 0, Count = 1;; ++Pos, ++Count) {
        const QStringView Item = ReadPlaceholderValue(Bare, Pos, u',').trimmed();
        if (!ReadBareValue(Item, Type, Formats, Buffer, Text))
            return std::nullopt;
        if (Count > 1)
            List += u',';
        if (Dates)
            AppendCommaItem(List, DateValueOf(Type, Text, Formats));
        else
            AppendCommaItem(List, Text);
        if (Pos >= Bare.size())
            return TImportedValue{Count == 1 && List.isEmpty() ? CommaText({QString()}) : List,
                                  false};
    }
}

bool TSQLImport::ReadValues(const TDSOperator &Operator, const TDSField &Field,
                            const TCaptures &Captured, TImportedValue (&Values)[2]) const {
    const TFieldType Type =
        Operator.ExprType() != ftUnknown ? Operator.ExprType() : Field.FieldType();
    TImportedValue Read[2];
    for (int I = 0; I < std::min(Operator.ParamCount(), 2); ++I) {
        const TCaptures::TValue &Value = Captured.Value(I + 1);
        QStringView Text = Value.Text;
        QString Unescaped;
        if (Value.Literal &&
            TQueryBuild::InLikePattern(Operator.SQLExpr(), Operator.ParamCount(), I + 1)) {
            if (!ReadLikeValue(Text, Unescaped))
                return false;
            Text = Unescaped;
        }
        std::optional<TImportedValue> Row =
            ReadValue(Text, Value.Literal, Operator.ValueKind(), Type);
        if (!Row)
            return false;
        Read[I] = std::move(*Row);
    }
    std::move(std::begin(Read), std::end(Read), std::begin(Values));
    return true;
}

bool TSQLImport::TakeValues(const TDSOperator &Operator, const TSQLCondition &Condition,
                            const TDSField &Field, const TCaptures &Captured,
                            TImportedValue (&Values)[2], QStringList &SubQuery) {
    // The build lowers the text of exactly these rows.
    if (LowersText(Operator, Field) != FLowered ||
        !SameLeftExpr(Captured.Value(0).Text, Condition.LeftExpr()) ||
        !ReadValues(Operator, Field, Captured, Values))
        return false;
    if (Operator.ValueKind() == vkSubQuery && !Values[0].Param) {
        QString QueryText;
        FPanel.ProcessSubQuery(Values[0].Text, SubQuery, QueryText);
    }
    return true;
}

TDSOperator *TSQLImport::TFallback::Take(TImportedValue (&Into)[2], QStringList &IntoSubQuery) {
    if (Operator) {
        std::move(std::begin(Values), std::end(Values), std::begin(Into));
        IntoSubQuery = std::move(SubQuery);
    }
    return Operator;
}

bool TSQLImport::Choose(TDSOperator &Operator, const TSQLCondition &Condition,
                        const TDSField &Field, const TCaptures &Captured,
                        TImportedValue (&Values)[2], QStringList &SubQuery, TFallback &Fallback) {
    if (Field.OperatCount() == 0 || Field.IndexOfOperator(&Operator) >= 0)
        return TakeValues(Operator, Condition, Field, Captured, Values, SubQuery);
    if (!Fallback.Operator &&
        TakeValues(Operator, Condition, Field, Captured, Fallback.Values, Fallback.SubQuery))
        Fallback.Operator = &Operator;
    return false;
}

namespace {

// The condition without Clause, the ESCAPE clause that the build writes after an escaped like
// pattern; false when it has none.
bool WithoutLikeEscape(const TSQLCondition &Condition, const QString &Clause,
                       TSQLCondition &Plain) {
    const QString &Right = Condition.RightExpr();
    if (Clause.isEmpty() || Condition.Operation() != QLatin1String("like") ||
        !Right.endsWith(Clause, Qt::CaseInsensitive))
        return false;
    Plain = Condition;
    Plain.SetRightExpr(Right.chopped(Clause.size()));
    return true;
}

} // namespace

// Only the form the build writes is read back: an escape the build would not write, or a
// wildcard it would have escaped, is a pattern no value of a row stands for.
bool TSQLImport::ReadLikeValue(QStringView Text, QString &Value) const {
    const TSQLDialect Dialect(*FModel->SQLFormats(), FPanel.SQLSyntax());
    Value = FLikeEscaped || Dialect.Syntax() == ssAccess ? UnescapeLikeValue(Dialect, Text)
                                                         : Text.toString();
    QString Again = Value;
    EscapeLikeValue(Dialect, Again);
    return Again == Text;
}

// A like pattern the build escaped is read without the ESCAPE clause it wrote after it; a
// template with an ESCAPE clause of its own meets the whole condition.
TDSOperator *TSQLImport::OperatorBySQLCond(const TSQLCondition &Condition, const TDSField &Field,
                                           TImportedValue (&Values)[2], QStringList &SubQuery) {
    TSQLCondition Plain;
    FLikeEscaped = WithoutLikeEscape(
        Condition, LikeEscapeClause(TSQLDialect(*FModel->SQLFormats(), FPanel.SQLSyntax())), Plain);
    if (FLikeEscaped)
        if (TDSOperator *Operator = OperatorByTemplates(Plain, Field, Values, SubQuery))
            return Operator;
    FLikeEscaped = false;
    return OperatorByTemplates(Condition, Field, Values, SubQuery);
}

TDSOperator *TSQLImport::OperatorByTemplates(const TSQLCondition &Condition, const TDSField &Field,
                                             TImportedValue (&Values)[2], QStringList &SubQuery) {
    if (const std::optional<TDSOperator *> Operator =
            OperatorBySplitCond(Condition, Field, Values, SubQuery))
        return *Operator;
    Condition.WriteSQLExpr(FSQL);
    RewriteCondition(FSQL);
    const QString &SQL = FSQL;
    qsizetype FieldEnd = 0;
    const qsizetype AfterField = AfterFieldPos(SQL, FieldEnd);
    const auto At = [&SQL](qsizetype Pos) {
        return Pos >= 0 && Pos < SQL.size() ? std::optional(SQL[Pos]) : std::nullopt;
    };
    TFallback Fallback;
    for (TOperatorLead *Lead : Candidates(At(AfterField), At(0))) {
        if (!Fits(*Lead->Operator, Condition))
            continue;
        TCaptures Captured(SQL);
        // The text of a candidate with an AfterField character has one there.
        const TTemplateMatcher &Matcher = MatcherOf(*Lead);
        if ((Lead->AfterField ? Matcher.MatchAfterField(SQL, FieldEnd, AfterField, Captured)
                              : Matcher.Match(SQL, Captured)) &&
            Choose(*Lead->Operator, Condition, Field, Captured, Values, SubQuery, Fallback))
            return Lead->Operator;
    }
    return Fallback.Take(Values, SubQuery);
}

std::optional<TDSOperator *> TSQLImport::OperatorBySplitCond(const TSQLCondition &Condition,
                                                             const TDSField &Field,
                                                             TImportedValue (&Values)[2],
                                                             QStringList &SubQuery) {
    const QString &Left = Condition.LeftExpr();
    QStringView Word = Condition.Operation();
    QStringView Right = Condition.RightExpr();
    bool Negated = Condition.Negative();
    if (!IsPlainName(Left) || !IsPlainWord(Word) || (Negated && !StaysInside(Right)))
        return std::nullopt;
    if (Negated) {
        AssignPieces(FSQL, {Right, u")"});
        Right = FSQL;
    }
    // RewriteCondition. "@f != '@1'" meets a text with "!" only where Word has it, and
    // "not(@f = '@1')" only a negated one: its field reads Left, and a plain text's Word begins
    // with no "(".
    const TTemplateMatcher *Form = Negated               ? &NotOfTemplate()
                                   : Word.contains(u'!') ? &NotEqualTemplate()
                                                         : nullptr;
    QString Rewritten;
    if (Form) {
        TCaptures Read(Right, Left);
        const TTemplateMatcher::TSplitMatch Match =
            Form->MatchSplit(Left, Word, Right, Negated, Read);
        if (Match == TTemplateMatcher::smUnknown)
            return std::nullopt;
        if (Match == TTemplateMatcher::smMatched) {
            const TCaptures::TValue &Value = Read.Value(1);
            if (Value.Literal)
                Rewritten = TSQLDialect::StringLiteral(Value.Text.toString());
            Right = Value.Literal ? QStringView(Rewritten) : Value.Text;
            Word = u"<>";
            Negated = false;
        }
    }
    // A negated text has no blank outside its brackets, so no lead character after its field.
    const std::optional<QChar> AfterField = Negated ? std::nullopt : std::optional(Word[0]);
    TFallback Fallback;
    for (TOperatorLead *Lead : Candidates(AfterField, Negated ? QChar(u'n') : Left[0])) {
        if (!Fits(*Lead->Operator, Condition))
            continue;
        TCaptures Captured(Right, Left);
        switch (MatcherOf(*Lead).MatchSplit(Left, Word, Right, Negated, Captured)) {
        case TTemplateMatcher::smUnknown:
            return std::nullopt;
        case TTemplateMatcher::smFailed:
            break;
        case TTemplateMatcher::smMatched:
            if (Choose(*Lead->Operator, Condition, Field, Captured, Values, SubQuery, Fallback))
                return Lead->Operator;
            break;
        }
    }
    return Fallback.Take(Values, SubQuery);
}

void TSQLImport::ProcessSQLBracket(TFilterBracket *Bracket, const TSQLBracket &SQLBracket,
                                   const TSQLTableList &Tables) {
    std::optional<TReadCondition> Negation;
    const TFilterLinkType Link = LinkOf(SQLBracket, Tables, Negation);
    FillBracket(Bracket, Link, SQLBracket, Tables, Negation);
}

namespace {

// A bracket of the parser that only wraps one node: "and" and "or" fit it alike.
bool WrapsOneNode(const TSQLBracket &SQLBracket) {
    return SQLBracket.Nodes().Count() == 1 && SQLBracket.BoolOperator().isEmpty() &&
           !SQLBracket.Negative();
}

} // namespace

TFilterLinkType TSQLImport::LinkOf(const TSQLBracket &SQLBracket, const TSQLTableList &Tables,
                                   std::optional<TReadCondition> &Negation, bool PreferNone) {
    Negation.reset();
    const TSQLCondition *Only =
        WrapsOneNode(SQLBracket) ? SQLBracket.Nodes().Items(0)->AsCondition() : nullptr;
    // "none of" over one row writes "NOT (row)", and over a negated row "NOT (not(row))",
    // which reads as the row.
    if (Only && (PreferNone || Only->Negative())) {
        TReadCondition Read;
        TSQLCondition Flipped = *Only;
        Flipped.SetNegative(!Only->Negative());
        if (PreferNone ? ReadCondition(Flipped, Tables, Read)
                       : ReadUnderNone(*Only, Tables, Read)) {
            Negation = std::move(Read);
            return fltNone;
        }
    }
    const bool Or = SQLBracket.BoolOperator() == QLatin1String("or");
    const bool Not = SQLBracket.Negative();
    return Or ? (Not ? fltNone : fltAny) : (Not ? fltNotAll : fltAll);
}

void TSQLImport::FillBracket(TFilterBracket *Bracket, TFilterLinkType Link,
                             const TSQLBracket &SQLBracket, const TSQLTableList &Tables,
                             std::optional<TReadCondition> &Negation) {
    Bracket->SetLinkType(Link);
    if (Negation) {
        AddRow(Bracket, *Negation);
        return;
    }
    const TSQLConditionNodeList &Nodes = SQLBracket.Nodes();
    for (int I = 0; I < Nodes.Count(); ++I) {
        const TSQLNode *Node = Nodes.Items(I);
        if (const TSQLCondition *Condition = Node->AsCondition())
            ProcessCondition(Bracket, *Condition, Tables);
        else if (const TSQLBracket *Inner = Node->AsBracket())
            ProcessSQLBracket(Bracket->AddNewBracket(), *Inner, Tables);
    }
}

void TSQLImport::ProcessClauses(TFilterBracket *Root, const TYParserResult &Result) {
    const TSQLBracket *Trees[2] = {Result.WhereClause(), Result.HavingClause()};
    if (!Trees[0] || !Trees[1]) {
        if (const TSQLBracket *Only = Trees[0] ? Trees[0] : Trees[1])
            ProcessSQLBracket(Root, *Only, Result.Tables());
        return;
    }
    std::optional<TReadCondition> Negations[2];
    TFilterLinkType Links[2];
    for (int I = 0; I < 2; ++I)
        Links[I] = LinkOf(*Trees[I], Result.Tables(), Negations[I]);
    // "None of" over one row beside the other part's "none of" is the same root.
    for (int I = 0; I < 2; ++I)
        if (Links[1 - I] == fltNone && Links[I] != fltNone)
            Links[I] = LinkOf(*Trees[I], Result.Tables(), Negations[I], true);
    // The build joins the two parts by AND, so the root can hold the rows of both under "all
    // of" or "none of" (and refuses "any of" and "not all of" over both).
    const bool Shared = Links[0] == Links[1] && (Links[0] == fltAll || Links[0] == fltNone);
    Root->SetLinkType(Shared ? Links[0] : fltAll);
    for (int I = 0; I < 2; ++I) {
        const bool Inline = Shared || Links[I] == fltAll;
        FillBracket(Inline ? Root : Root->AddNewBracket(), Links[I], *Trees[I], Result.Tables(),
                    Negations[I]);
    }
}

void TSQLImport::CheckKeptFields(const TSQLTableList &Tables) {
    const std::uint64_t Stamp = FModel->FieldLookupStamp();
    const bool HasTables = Tables.Count() > 0;
    const QString Alias = HasTables ? RangeName(*Tables.Items(0)) : QString();
    if (Stamp == 0 || Stamp != FFields.Stamp || HasTables != FFields.HasTables ||
        Alias != FFields.Alias || FFields.Found.size() > TKeptFields::MaxKept) {
        FFields.Found.clear();
        FFields.Stamp = Stamp;
        FFields.HasTables = HasTables;
        FFields.Alias = Alias;
    }
    FFields.Owner = this;
    FFields.Tables = &Tables;
    FFields.NameChanges = FModel->FieldNameChanges();
}

TDSField *TSQLImport::FieldOf(const TSQLCondition &Condition, const TSQLTableList &Tables) {
    // An import in between (of a sub-query, or by a handler) takes the kept fields over.
    if (FFields.Owner != this || FFields.Tables != &Tables ||
        FFields.NameChanges != FModel->FieldNameChanges())
        CheckKeptFields(Tables);
    const QString &Left = Condition.LeftExpr();
    const auto [Found, New] = FFields.Found.try_emplace(Left, nullptr);
    if (New)
        Found->second = LookUpField(Left, Tables);
    return Found->second ? Found->second : FModel->NullField();
}

TDSField *TSQLImport::LookUpField(const QString &Left, const TSQLTableList &Tables) {
    const bool Qualify = !Left.contains(u'.') && Tables.Count() > 0;
    if (Qualify)
        AssignPieces(FName, {RangeName(*Tables.Items(0)), u".", Left});
    const QString &Name = Qualify ? FName : Left;
    TDSField *Field = FModel->FieldByName(fnSQLExpr, Name);
    return Field ? Field : FModel->FieldByName(fnFullName, Name);
}

void TSQLImport::ProcessCondition(TFilterBracket *Bracket, const TSQLCondition &Condition,
                                  const TSQLTableList &Tables) {
    TReadCondition Read;
    if (ReadUnderNone(Condition, Tables, Read)) {
        TFilterBracket *None = Bracket->AddNewBracket();
        None->SetLinkType(fltNone);
        AddRow(None, Read);
        return;
    }
    AddRow(Bracket, Read);
}

bool TSQLImport::ReadCondition(const TSQLCondition &Condition, const TSQLTableList &Tables,
                               TReadCondition &Read) {
    Read = TReadCondition();
    if ((Read.Custom = FindCustomCondition(Condition)))
        return true;
    Read.Field = FieldOf(Condition, Tables);
    if (Read.Field == FModel->NullField() && ReadLowered(Condition, Tables, Read))
        return true;
    // Where names are quoted so, a value in double quotes is a column: no value of a row.
    Read.Operator = Condition.QuotedNameValue() && FDoubleQuotedNames
                        ? nullptr
                        : OperatorBySQLCond(Condition, *Read.Field, Read.Values, Read.SubQuery);
    return Read.Operator;
}

bool TSQLImport::ReadUnderNone(const TSQLCondition &Condition, const TSQLTableList &Tables,
                               TReadCondition &Read) {
    if (ReadCondition(Condition, Tables, Read) || !Condition.Negative())
        return false;
    TSQLCondition Plain = Condition;
    Plain.SetNegative(false);
    TReadCondition PlainRead;
    if (!ReadCondition(Plain, Tables, PlainRead))
        return false;
    Read = std::move(PlainRead);
    return true;
}

// The ESCAPE clause after a lowered pattern stays as it is.
bool TSQLImport::ReadLowered(const TSQLCondition &Condition, const TSQLTableList &Tables,
                             TReadCondition &Read) {
    const QString &Func = FModel->SQLFormats()->LowerFunc();
    const std::optional<QStringView> Field = CallArgument(Condition.LeftExpr(), Func);
    if (!Field)
        return false;
    const QString Clause = LikeEscapeClause(TSQLDialect(*FModel->SQLFormats(), FPanel.SQLSyntax()));
    QStringView Right = Condition.RightExpr();
    const bool Escaped = !Clause.isEmpty() && Condition.Operation() == QLatin1String("like") &&
                         Right.endsWith(Clause, Qt::CaseInsensitive);
    if (Escaped)
        Right.chop(Clause.size());
    QString Values;
    if (!UnwrapLoweredValues(Right, Func, Values))
        return false;
    TSQLCondition Plain = Condition;
    Plain.SetLeftExpr(Field->toString());
    Plain.SetRightExpr(Escaped ? Values + Clause : Values);
    TDSField *Found = FieldOf(Plain, Tables);
    if (Found == FModel->NullField())
        return false;
    FLowered = true;
    const auto Restore = qScopeGuard([this] { FLowered = false; });
    TReadCondition Lowered;
    Lowered.Field = Found;
    Lowered.Operator = OperatorBySQLCond(Plain, *Found, Lowered.Values, Lowered.SubQuery);
    if (!Lowered.Operator)
        return false;
    Read = std::move(Lowered);
    return true;
}

void TSQLImport::CheckGroupBy(const TYParserResult &Result) {
    const TRFieldList &Fields = *FPanel.QResult()->RFields();
    const TSQLResultFieldList &Parsed = Result.ResultFields();
    bool Groups = false;
    for (const TResultField *F : Fields)
        Groups = Groups || F->Agregate();
    const TFilterBracket &Root = *FPanel.Root();
    for (int I = 0; I < Root.RowCount() && !Groups; ++I)
        Groups = Root.GetRow(I)->IsHavingRow();
    // The columns the build groups by, by their texts (as built, as written, the alias) and by
    // the one model field a column shows.
    std::unordered_map<QString, int> ByText;
    std::unordered_map<const TDSField *, int> ByField;
    for (int I = Fields.Count() - 1; I >= 0 && Groups; --I) {
        const TResultField &F = *Fields.RField(I);
        if (F.Agregate())
            continue;
        ByText[ComparedText(F.SQLExpr())] = I;
        if (I < Parsed.Count()) {
            ByText[ComparedText(Parsed.Items(I)->SQLExpr())] = I;
            if (!Parsed.Items(I)->Alias().isEmpty())
                ByText[ComparedText(Parsed.Items(I)->Alias())] = I;
        }
        if (F.DSFields()->Count() == 1 && F.Formula() == QLatin1String("@1"))
            ByField[F.DSFields()->Items(0)] = I;
        ByText[QString::number(I + 1)] = I;
    }
    std::vector<bool> Grouped(Fields.Count(), false);
    for (const QString &Item : Result.GroupBy()) {
        int Index = -1;
        if (const auto Text = ByText.find(ComparedText(Item)); Text != ByText.end())
            Index = Text->second;
        else if (const auto Field = ByField.find(LookUpField(Item, Result.Tables()));
                 Field != ByField.end())
            Index = Field->second;
        if (Index < 0)
            throw EYQueryPanelError(0,
                                    QStringLiteral("The query cannot group by %s: it groups by "
                                                   "each column of its result that does not "
                                                   "total, and only where a column or a "
                                                   "condition totals"),
                                    {Item});
        Grouped[Index] = true;
    }
    for (int I = 0; I < Fields.Count() && Groups; ++I)
        if (!Fields.RField(I)->Agregate() && !Grouped[I])
            throw EYQueryPanelError(
                0,
                QStringLiteral("Column %s is not in GROUP BY: the query groups by each column of "
                               "its result that does not total"),
                {I < Parsed.Count() ? Parsed.Items(I)->SQLExpr() : Fields.RField(I)->SQLExpr()});
}

void TSQLImport::AddRow(TFilterBracket *Bracket, TReadCondition &Read) {
    if (Read.Custom) {
        Bracket->AddCustomCond(Read.Custom);
        return;
    }
    TSimpleCond *Row =
        Bracket->AddCond(Read.Field, Read.Operator ? Read.Operator : FModel->NullOperator());
    for (int I = 0; I < 2; ++I) {
        if (Read.Values[I].Param)
            Row->SetValueIsParam(I + 1, true);
        else if (Read.Values[I].Text != Row->GetValue(I + 1))
            Row->SetValue(I + 1, Read.Values[I].Text);
    }
    Row->SubQuery() = Read.SubQuery;
}

} // namespace zv

namespace zv {

namespace {

// Whether a table name of a statement names Table: its name, or that qualified by a database
// or owner.
bool NamesTable(const QString &Name, const TDSTable &Table) {
    const QString &Own = Table.TableName();
    return SameTextAscii(Name, Own) ||
           (Name.size() > Own.size() && Name[Name.size() - Own.size() - 1] == u'.' &&
            SameTextAscii(Name.right(Own.size()), Own));
}

// The model's table that a table of the statement is: the one of its alias when that names it,
// else the first of its name, else of its name without database or owner. Raises when the model
// has none.
TDSTable *ModelTable(const TYCustomDBStructure &Model, const TSQLTable &Statement) {
    const QString &Name = Statement.TableName();
    TDSTable *Table = Model.TableByName(tnTableAlias, RangeName(Statement));
    if (Table && NamesTable(Name, *Table))
        return Table;
    if ((Table = Model.TableByName(tnTableName, Name)))
        return Table;
    const qsizetype Dot = Name.lastIndexOf(u'.');
    if (Dot >= 0 && (Table = Model.TableByName(tnTableName, Name.mid(Dot + 1))))
        return Table;
    throw EYQueryPanelError(0, QStringLiteral("The model has no table \"%s\" of the statement"),
                            {Name});
}

// The comparison as its text, read from whichever side comes first in text order, so that
// "a = b" and "b = a" meet.
QString ComparisonKey(const TSQLCondition &Condition) {
    static const std::pair<const char *, const char *> Mirrors[] = {
        {"=", "="}, {"<>", "<>"}, {"!=", "!="}, {"<", ">"}, {">", "<"}, {"<=", ">="}, {">=", "<="}};
    const QString Left = ComparedText(Condition.LeftExpr());
    const QString Right = ComparedText(Condition.RightExpr());
    const QString &Operation = Condition.Operation();
    for (const auto &[Op, Mirror] : Mirrors)
        if (Operation == QLatin1String(Op) && Right < Left)
            return Right + QLatin1String(Mirror) + Left;
    return Left + Operation + Right;
}

// The keys of the comparisons that Node joins by "and"; false when it holds anything else.
bool ComparisonKeys(const TSQLNode &Node, QStringList &Keys) {
    if (Node.Negative())
        return false;
    if (const TSQLCondition *Condition = Node.AsCondition()) {
        if (Condition->ContainsSubQuery())
            return false;
        Keys << ComparisonKey(*Condition);
        return true;
    }
    const TSQLBracket &Bracket = *Node.AsBracket();
    if (Bracket.BoolOperator() == QLatin1String("or"))
        return false;
    for (int I = 0; I < Bracket.Nodes().Count(); ++I)
        if (!ComparisonKeys(*Bracket.Nodes().Items(I), Keys))
            return false;
    return true;
}

// The keys of a link's comparisons as the build writes them, in Oracle's form or plain.
QStringList LinkKeys(const TDSLink &Link, bool Oracle) {
    TYSQLParser Parser;
    Parser.SetSQL({QStringLiteral("SELECT * FROM t WHERE ") +
                   (Oracle ? Link.OracleSQLExpr() : Link.SQLExpr())});
    QStringList Keys;
    try {
        Parser.Parse();
    } catch (const ESQLParserError &) {
        return Keys; // a link whose text does not read meets no join
    }
    if (const TSQLBracket *Where = Parser.ParserResult()->WhereClause())
        ComparisonKeys(*Where, Keys);
    Keys.sort();
    return Keys;
}

// The nodes of WHERE's top "and" that hold only comparisons, with their keys.
std::vector<std::pair<const TSQLNode *, QStringList>> TopComparisons(const TSQLBracket *Where) {
    std::vector<std::pair<const TSQLNode *, QStringList>> Result;
    if (!Where || Where->Negative() || Where->BoolOperator() == QLatin1String("or"))
        return Result;
    for (int I = 0; I < Where->Nodes().Count(); ++I) {
        const TSQLNode *Node = Where->Nodes().Items(I);
        QStringList Keys;
        if (ComparisonKeys(*Node, Keys))
            Result.emplace_back(Node, Keys);
    }
    return Result;
}

// The join that the build writes for Link from the table before (Earlier) to the other.
TSQLJoinKind JoinKindOf(const TDSLink &Link, const TDSTable *Earlier) {
    const bool LeftSided = Link.Table1() == Earlier;
    switch (Link.LinkType()) {
    case ltInner:
        return sjInner;
    case ltOuterLeft:
        return LeftSided ? sjLeft : sjRight;
    case ltOuterRight:
        return LeftSided ? sjRight : sjLeft;
    case ltOuterFull:
        return sjFull;
    }
    return sjInner;
}

// The tables of a statement's FROM on the model: each the model's table with the link that
// joins it to a table before it and the kind of that join, and how FROM groups them. A table
// after a comma is joined by the comparisons of WHERE's top "and" that state a link (in Oracle's
// form for an outer join). Raises, naming the join, where a table is not the model's or a join
// is not one of its links joining as the build joins it.
class TStatementJoins {
public:
    TStatementJoins(const TYCustomDBStructure &Model, const TYParserResult &Result);
    TDSTable *Main() const { return FJoins.front().Table; }
    bool HasJoins() const { return FJoins.size() > 1; }
    // Takes the comparisons of the comma joins out of WHERE; a bracket left alone there becomes
    // WHERE itself.
    void DropJoinComparisons(TYParserResult &Result) const;
    // Raises, naming the first join that differs, unless Rebuilt joins as this statement does.
    void ExpectSame(const TStatementJoins &Rebuilt) const;

private:
    struct TJoin {
        TDSTable *Table;
        const TDSLink *Link = nullptr;
        TSQLJoinKind Kind = sjNone;
        QString Text;
        bool operator==(const TJoin &Other) const {
            return Table == Other.Table && Link == Other.Link && Kind == Other.Kind;
        }
    };
    // The link between Joins[Index] and a table before it whose comparisons are Keys (sorted),
    // plain or (Marked) in Oracle's form; nullptr when none is. Joins[Index].Kind becomes the
    // kind the build joins it by.
    const TDSLink *FindLink(size_t Index, const QStringList &Keys, bool &Marked);
    // The table that Link joins Joins[Index] to where that stands before it; else nullptr.
    const TDSTable *Before(size_t Index, const TDSLink &Link) const;
    // Joins[Index], after a comma, by the links whose comparisons are all in Keys.
    void JoinByComparisons(size_t Index, const QSet<QString> &Keys);
    void Refuse(const TJoin &Join, const QString &Message) const;
    // LinkKeys of Link, read once.
    const QStringList &KeysOf(const TDSLink &Link, bool Oracle);

    std::vector<TJoin> FJoins;
    QString FShape;
    // The keys of the comparisons that the comma joins took.
    QSet<QString> FTaken;
    std::vector<std::pair<const TSQLNode *, QStringList>> FComparisons;
    std::unordered_map<const TDSLink *, std::array<std::optional<QStringList>, 2>> FLinkKeys;
};

TStatementJoins::TStatementJoins(const TYCustomDBStructure &Model, const TYParserResult &Result)
    : FShape(QString(Result.FromShape()).replace(u',', u'*')) {
    const TSQLTableList &Tables = Result.Tables();
    if (Tables.Count() == 0)
        throw EYQueryPanelError(0, QStringLiteral("The model has no table \"%s\" of the statement"),
                                {QString()});
    bool Comma = false;
    for (int I = 1; I < Tables.Count(); ++I)
        Comma = Comma || Tables.Items(I)->JoinKind() == sjNone;
    if (Comma)
        FComparisons = TopComparisons(Result.WhereClause());
    QSet<QString> Comparisons;
    for (const auto &[Node, Keys] : FComparisons)
        for (const QString &Key : Keys)
            Comparisons.insert(Key);
    for (int I = 0; I < Tables.Count(); ++I) {
        const TSQLTable &Table = *Tables.Items(I);
        FJoins.push_back({ModelTable(Model, Table), nullptr, sjNone, Table.JoinText()});
        if (I == 0)
            continue;
        if (Table.JoinKind() == sjNone) {
            FJoins.back().Text =
                Table.TableName() +
                (Table.AliasName() != Table.TableName() ? u' ' + Table.AliasName() : QString());
            JoinByComparisons(I, Comparisons);
            continue;
        }
        QStringList Keys;
        if (!Table.JoinCondition() || !ComparisonKeys(*Table.JoinCondition(), Keys))
            Keys.clear();
        Keys.sort();
        bool Marked = false;
        if (!FindLink(I, Keys, Marked) || Marked)
            Refuse(FJoins.back(), QString());
        if (FJoins.back().Kind != Table.JoinKind())
            Refuse(FJoins.back(), QStringLiteral("The join \"%s\" of the statement is not as the "
                                                 "model's link \"%s\" joins"));
    }
}

const TDSTable *TStatementJoins::Before(size_t Index, const TDSLink &Link) const {
    const TDSTable *Table = FJoins[Index].Table;
    const TDSTable *Other = Link.Table1() == Table ? Link.Table2() : Link.Table1();
    const auto Earlier = FJoins.begin() + Index;
    return std::any_of(FJoins.begin(), Earlier,
                       [Other](const TJoin &J) { return J.Table == Other; })
               ? Other
               : nullptr;
}

const TDSLink *TStatementJoins::FindLink(size_t Index, const QStringList &Keys, bool &Marked) {
    TJoin &Join = FJoins[Index];
    for (int L = 0; L < Join.Table->LinkCount() && !Keys.isEmpty(); ++L) {
        const TDSLink &Link = *Join.Table->Links(L);
        const TDSTable *Other = Before(Index, Link);
        if (!Other)
            continue;
        Marked = KeysOf(Link, false) != Keys;
        if (!Marked || (Link.LinkType() != ltInner && KeysOf(Link, true) == Keys)) {
            Join.Link = &Link;
            Join.Kind = JoinKindOf(Link, Other);
            return &Link;
        }
    }
    return nullptr;
}

// A comparison without Oracle's marks joins inner, which an outer link does not.
void TStatementJoins::JoinByComparisons(size_t Index, const QSet<QString> &Keys) {
    TJoin &Join = FJoins[Index];
    bool Marked = false;
    for (int L = 0; L < Join.Table->LinkCount() && !Join.Link; ++L) {
        if (!Before(Index, *Join.Table->Links(L)))
            continue;
        for (const bool Oracle : {false, true}) {
            const QStringList &Comparisons = KeysOf(*Join.Table->Links(L), Oracle);
            if (std::all_of(Comparisons.begin(), Comparisons.end(),
                            [&Keys](const QString &Key) { return Keys.contains(Key); }) &&
                FindLink(Index, Comparisons, Marked)) {
                for (const QString &Key : Comparisons)
                    FTaken.insert(Key);
                break;
            }
        }
    }
    if (!Join.Link)
        Refuse(Join, QString());
    if (!Marked && Join.Kind != sjInner)
        Refuse(Join, QStringLiteral("The join \"%s\" of the statement is not as the model's link "
                                    "\"%s\" joins"));
}

const QStringList &TStatementJoins::KeysOf(const TDSLink &Link, bool Oracle) {
    std::optional<QStringList> &Keys = FLinkKeys[&Link][Oracle];
    if (!Keys)
        Keys = LinkKeys(Link, Oracle);
    return *Keys;
}

void TStatementJoins::Refuse(const TJoin &Join, const QString &Message) const {
    if (Message.isEmpty())
        throw EYQueryPanelError(
            0, QStringLiteral("The model has no link for the join \"%s\" of the statement"),
            {Join.Text});
    throw EYQueryPanelError(0, Message, {Join.Text, Join.Link->DisplayName()});
}

void TStatementJoins::DropJoinComparisons(TYParserResult &Result) const {
    TSQLBracket *Where = Result.WhereClause();
    if (FTaken.isEmpty() || !Where)
        return;
    for (const auto &[Node, Keys] : FComparisons)
        if (std::all_of(Keys.begin(), Keys.end(),
                        [this](const QString &Key) { return FTaken.contains(Key); }))
            Where->Nodes().Erase(Where->Nodes().IndexOf(Node));
    if (Where->Nodes().Count() == 1 && Where->Nodes().Items(0)->AsBracket()) {
        auto *Only = static_cast<TSQLBracket *>(Where->Nodes().Extract(Where->Nodes().Items(0)));
        Result.SetWhereClause(std::unique_ptr<TSQLBracket>(Only));
    }
}

// Where only the brackets differ, the first join names them.
void TStatementJoins::ExpectSame(const TStatementJoins &Rebuilt) const {
    if (Rebuilt.FJoins == FJoins && Rebuilt.FShape == FShape)
        return;
    size_t I = 1;
    while (I < FJoins.size() && I < Rebuilt.FJoins.size() && FJoins[I] == Rebuilt.FJoins[I])
        ++I;
    const QString Join = I < FJoins.size()           ? FJoins[I].Text
                         : I < Rebuilt.FJoins.size() ? Rebuilt.FJoins[I].Table->TableName()
                                                     : FJoins[1].Text;
    throw EYQueryPanelError(
        0, QStringLiteral("The panel's query would join otherwise than the statement at \"%s\""),
        {Join});
}

// A panel of its own that nobody shows, building as Panel builds.
void SetUpPanelLike(TQueryPanelCore &Sub, const TQueryPanelCore &Panel) {
    Sub.SetDbStruct(Panel.DbStruct());
    Sub.SetSQLOptions(Panel.SQLOptions());
    Sub.SetSQLSyntax(Panel.SQLSyntax());
}

// Raises unless the query that the panel now holds builds with the statement's joins. A query
// that does not build at all is left to its build, which raises.
void ExpectStatementJoins(TQueryPanelCore &Panel, const TStatementJoins &Joins) {
    if (!Joins.HasJoins())
        return;
    TQueryPanelCore Sub;
    SetUpPanelLike(Sub, Panel);
    Sub.SetSubQueryLevel(Panel.SubQueryLevel());
    Sub.SetSkipUnsetValues(Panel.SkipUnsetValues());
    QStringList SQL;
    try {
        QStringList Stored;
        const bool WasModified = Panel.Modified();
        Panel.SaveToStrings(Stored);
        Panel.SetModified(WasModified);
        Sub.LoadFromStrings(Stored);
        Sub.SetMainTableName(Joins.Main()->CompoundName());
        Sub.SetActive(true);
        Sub.BuildQuery();
        SQL = Sub.QResult()->SQL();
    } catch (const Exception &) {
        return;
    }
    TYSQLParser Parser;
    Parser.SetSQL(SQL);
    Parser.Parse();
    Joins.ExpectSame(TStatementJoins(*Panel.DbStruct(), *Parser.ParserResult()));
}

} // namespace

void TQueryPanelCore::ParseSQL(const QStringList &SQL) {
    CheckModel();
    TYSQLParser Parser;
    Parser.SetSQL(SQL);
    Parser.Parse();
    TYParserResult &Result = *Parser.ParserResult();
    const TStatementJoins Joins(*DbStruct(), Result);
    Joins.DropJoinComparisons(Result);
    const TDSTable *Main = Joins.Main();
    ReplaceQuery(*this, [&] {
        TRFieldList &Fields = *QResult()->RFields();
        Fields.Clear();
        const TSQLResultFieldList &Parsed = Result.ResultFields();
        for (int I = 0; I < Parsed.Count(); ++I) {
            const TSQLResultField *F = Parsed.Items(I);
            // The build writes a field's caption as its alias.
            Fields.AddBySQLExpr(F->Alias(), F->SQLExpr(), static_cast<TSortingType>(F->Sorting()),
                                F->SortOrder());
        }
        // After the fields: adding one clears it, and "select * ... order by" keeps its "*".
        Fields.SetJustSorting(Parsed.JustSorting());
        TSQLImport Import(*this);
        Import.ProcessClauses(Root(), Result);
        Import.CheckGroupBy(Result);
        ExpectStatementJoins(*this, Joins);
    });
    // Rows do not depend on it: set once the import holds.
    SetMainTableName(Main->CompoundName());
}

namespace {

// A panel of its own that nobody shows, one level below Parent.
void SetUpSubPanel(TQueryPanelCore &Sub, const TQueryPanelCore &Parent) {
    Sub.SetSubQueryLevel(Parent.SubQueryLevel() + 1);
    SetUpPanelLike(Sub, Parent);
}

} // namespace

void TQueryPanelCore::ProcessSubQuery(const QString &SQL, QStringList &Strings,
                                      QString &QueryText) {
    TQueryPanelCore Sub;
    SetUpSubPanel(Sub, *this);
    Sub.ParseSQL(SplitListText(SQL));
    // The statement would hold parameters that the application cannot see to bind.
    if (Sub.QResult()->ParamCount() > 0)
        throw EYQueryPanelError(
            0, QStringLiteral("A sub-query with parameters cannot be imported: %s"), {SQL});
    Sub.SaveToStrings(Strings);
    QueryText = Sub.QueryText();
}

QString TQueryPanelCore::GetSubQueryText(const QStringList &Strings) {
    TQueryPanelCore Sub;
    SetUpSubPanel(Sub, *this);
    Sub.LoadFromStrings(Strings);
    return Sub.QueryText();
}

} // namespace zv
