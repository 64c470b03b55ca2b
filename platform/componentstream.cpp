/*
 * Converts a component's stream properties to and from text. For writing, WriteComponentText has
 * the component declare its properties into a TFiler, runs each stored property's writer proc into
 * its own TWriter, which builds a TStreamValue tree, and PrintValue renders that tree. For
 * reading, ReadComponentText tokenizes the whole text with TLexer and parses every "name = value"
 * into a TStreamValue before it touches the component. It then finds each declared property by
 * name and hands the value to that property's reader proc through a TReader, which walks the tree
 * with a stack of list positions. The component's csWriting, csReading and csLoading states are
 * set around these calls and cleared again when an exception passes through.
 */
#include "componentstream.h"

#include "numtext.h"

namespace zv {

namespace {

// Bounds list nesting in ParseValue, so deeply nested input raises EReadError instead of recursing
// without limit.
constexpr int MaxDepth = 64;

// ---- Writing

void PrintString(QString &Out, const QString &S) {
    // An empty string needs explicit quotes, because the loop below would emit nothing at all.
    if (S.isEmpty()) {
        Out += QLatin1String("''");
        return;
    }
    // InQuote tracks whether a quoted part is open, so printable runs share one part and control
    // characters sit between parts: "a", CR, "b" prints as 'a'#13'b'.
    bool InQuote = false;
    for (QChar C : S) {
        // Characters below 32 go out as #code, since the lexer refuses a newline inside quotes and
        // treats codes up to 32 as whitespace.
        if (C.unicode() < 32) {
            if (InQuote)
                Out += u'\'';
            InQuote = false;
            Out += u'#' + QString::number(C.unicode());
            continue;
        }
        if (!InQuote)
            Out += u'\'';
        InQuote = true;
        Out += C;
        // A quote inside the text is doubled, which ReadString reads back as one quote.
        if (C == u'\'')
            Out += u'\'';
    }
    if (InQuote)
        Out += u'\'';
}

// Indent is the column the value's property starts at; each list item goes on its own line two
// columns deeper, and the closing bracket follows the last item directly.
void PrintValue(QString &Out, const TStreamValue &V, int Indent) {
    switch (V.Kind) {
    case TStreamValue::vString:
        PrintString(Out, V.Text);
        break;
    case TStreamValue::vInteger:
    case TStreamValue::vFloat:
    case TStreamValue::vIdent:
        Out += V.Text;
        break;
    // Set members are identifiers, printed bare and joined by ", ", as in [a, b].
    case TStreamValue::vSet: {
        QStringList Names;
        for (const TStreamValue &M : V.Items)
            Names << M.Text;
        Out += u'[' + Names.join(QLatin1String(", ")) + u']';
        break;
    }
    case TStreamValue::vList:
        Out += u'(';
        for (const TStreamValue &Item : V.Items) {
            Out += u'\n' + QString(Indent + 2, u' ');
            PrintValue(Out, Item, Indent + 2);
        }
        Out += u')';
        break;
    }
}

// ---- Reading

struct TToken {
    // The default kind is tEnd, so the token Advance resets at the end of the text reads as end of
    // input.
    enum TKind { tEnd, tIdent, tNumber, tString, tSymbol } Kind = tEnd;
    QString Text;
    // 0-based; Error adds one when it reports the line.
    int Line = 0;
};

class TLexer {
public:
    // Reads the first token at once, so Current is valid immediately; FText is a reference, so
    // Text must outlive the lexer.
    explicit TLexer(const QString &Text) : FText(Text) { Advance(); }

    const TToken &Current() const { return FToken; }
    // Returns the current token and moves on to the next one.
    TToken Take() {
        TToken T = FToken;
        Advance();
        return T;
    }
    [[noreturn]] void Error(const QString &Message) const {
        throw EReadError(QStringLiteral("%1 (line %2)").arg(Message).arg(FToken.Line + 1));
    }
    void Expect(const QString &Symbol) {
        if (FToken.Kind != TToken::tSymbol || FToken.Text != Symbol)
            Error(QStringLiteral("'%1' expected").arg(Symbol));
        Advance();
    }
    QString ExpectIdent() {
        if (FToken.Kind != TToken::tIdent)
            Error(QStringLiteral("Identifier expected"));
        return Take().Text;
    }

private:
    // Returns a null QChar past the end, which fails every letter, digit and character test below,
    // so lookahead never reads out of range.
    QChar At(qsizetype I) const { return I < FText.size() ? FText[I] : QChar(); }

    void Advance() {
        // Every code up to 32 counts as whitespace, control characters included; newlines are
        // counted for line numbers.
        while (FPos < FText.size() && FText[FPos].unicode() <= 32) {
            if (FText[FPos] == u'\n')
                ++FLine;
            ++FPos;
        }
        FToken = TToken{};
        FToken.Line = FLine;
        if (FPos >= FText.size())
            return;
        const QChar C = FText[FPos];
        if (C.isLetter() || C == u'_') {
            const qsizetype Start = FPos;
            while (At(FPos).isLetterOrNumber() || At(FPos) == u'_')
                ++FPos;
            FToken.Kind = TToken::tIdent;
            FToken.Text = FText.mid(Start, FPos - Start);
        } else if (C.isDigit() || ((C == u'-' || C == u'+') && At(FPos + 1).isDigit())) {
            const qsizetype Start = FPos++;
            while (At(FPos).isLetterOrNumber() || At(FPos) == u'.' ||
                   ((At(FPos) == u'-' || At(FPos) == u'+') &&
                    (At(FPos - 1) == u'E' || At(FPos - 1) == u'e')))
                ++FPos;
            FToken.Kind = TToken::tNumber;
            FToken.Text = FText.mid(Start, FPos - Start);
        } else if (C == u'\'' || C == u'#') {
            FToken.Kind = TToken::tString;
            ReadString();
        } else {
            // Any other character is a one-character symbol, such as '=', '(' or '['.
            FToken.Kind = TToken::tSymbol;
            FToken.Text = C;
            ++FPos;
        }
    }

    // 'quoted' parts ('' for a quote) and #code parts, adjacent.
    void ReadString() {
        // Adjacent parts join into one string: 'a'#13'b' gives a, CR, b. Whitespace between parts
        // ends the string, since the character there is then neither a quote nor '#'.
        for (;;) {
            if (At(FPos) == u'\'') {
                ++FPos;
                for (;;) {
                    // A quoted part cannot run past the end of its line.
                    if (FPos >= FText.size() || FText[FPos] == u'\n')
                        Error(QStringLiteral("Unterminated string"));
                    // A quote followed by another quote is one literal quote: the first is skipped
                    // and the second is appended. A lone quote closes the part.
                    if (FText[FPos] == u'\'') {
                        if (At(FPos + 1) != u'\'')
                            break;
                        ++FPos;
                    }
                    FToken.Text += FText[FPos++];
                }
                ++FPos;
            } else if (At(FPos) == u'#') {
                // At least one digit is needed, because an empty number fails toUInt. Codes above
                // 0xFFFF are refused, since one QChar holds one UTF-16 unit.
                const qsizetype Start = ++FPos;
                while (At(FPos).isDigit())
                    ++FPos;
                bool Ok = false;
                const uint Code = FText.mid(Start, FPos - Start).toUInt(&Ok);
                if (!Ok || Code > 0xFFFF)
                    Error(QStringLiteral("Invalid character code"));
                FToken.Text += QChar(static_cast<char16_t>(Code));
            } else {
                return;
            }
        }
    }

    const QString &FText;
    qsizetype FPos = 0;
    int FLine = 0;
    TToken FToken;
};

// Consumes exactly one value starting at the current token; Depth is the number of enclosing
// lists.
TStreamValue ParseValue(TLexer &Lex, int Depth) {
    if (Depth > MaxDepth)
        Lex.Error(QStringLiteral("Lists nested too deeply"));
    const TToken &T = Lex.Current();
    TStreamValue V;
    // Records the line of the value's first token, which TReader::Error reports.
    V.Line = T.Line;
    switch (T.Kind) {
    case TToken::tString:
        V.Kind = TStreamValue::vString;
        V.Text = Lex.Take().Text;
        return V;
    case TToken::tIdent:
        V.Kind = TStreamValue::vIdent;
        V.Text = Lex.Take().Text;
        return V;
    case TToken::tNumber: {
        V.Text = Lex.Take().Text;
        qint64 I;
        double F;
        // Integer is tried first, so "12" is vInteger and "1.5" falls through to vFloat. The text
        // is kept as written, and TReader parses it again.
        if (TryStrToInt64(V.Text, I))
            V.Kind = TStreamValue::vInteger;
        else if (TryStrToFloat(V.Text, F))
            V.Kind = TStreamValue::vFloat;
        else
            Lex.Error(QStringLiteral("Invalid number %1").arg(V.Text));
        return V;
    }
    case TToken::tSymbol:
        // A comma is required between members but not before the first one, and "[]" gives an
        // empty set. At the end of input, Expect or ExpectIdent raises.
        if (T.Text == u'[') {
            Lex.Take();
            V.Kind = TStreamValue::vSet;
            while (!(Lex.Current().Kind == TToken::tSymbol && Lex.Current().Text == u']')) {
                if (!V.Items.empty())
                    Lex.Expect(QStringLiteral(","));
                TStreamValue M;
                M.Kind = TStreamValue::vIdent;
                M.Line = Lex.Current().Line;
                M.Text = Lex.ExpectIdent();
                V.Items.push_back(std::move(M));
            }
            Lex.Take();
            return V;
        }
        if (T.Text == u'(') {
            Lex.Take();
            V.Kind = TStreamValue::vList;
            while (!(Lex.Current().Kind == TToken::tSymbol && Lex.Current().Text == u')')) {
                // Checked explicitly, so that an unclosed list reports "')' expected" rather than
                // a missing value.
                if (Lex.Current().Kind == TToken::tEnd)
                    Lex.Error(QStringLiteral("')' expected"));
                V.Items.push_back(ParseValue(Lex, Depth + 1));
            }
            Lex.Take();
            return V;
        }
        break;
    case TToken::tEnd:
        break;
    }
    // Reached for end of input and for any symbol other than '[' or '('.
    Lex.Error(QStringLiteral("Property value expected"));
}

} // namespace

// ---- TWriter

TWriter::TWriter() {
    // The base frame is an unnamed list that collects top-level values; TakeValue requires it to
    // hold exactly one.
    FStack.emplace_back().Kind = TStreamValue::vList;
}

void TWriter::Add(TStreamValue Value) {
    FStack.back().Items.push_back(std::move(Value));
}

void TWriter::WriteString(const QString &Value) {
    Add({TStreamValue::vString, Value, {}, 0});
}

void TWriter::WriteInteger(qint64 Value) {
    Add({TStreamValue::vInteger, QString::number(Value), {}, 0});
}

void TWriter::WriteFloat(double Value) {
    Add({TStreamValue::vFloat, FloatToStrGeneral(Value), {}, 0});
}

void TWriter::WriteBoolean(bool Value) {
    // Booleans are the identifiers True and False; ReadBoolean accepts them in any case.
    WriteIdent(Value ? QStringLiteral("True") : QStringLiteral("False"));
}

void TWriter::WriteIdent(const QString &Value) {
    Add({TStreamValue::vIdent, Value, {}, 0});
}

void TWriter::WriteSet(const QStringList &Members) {
    TStreamValue V{TStreamValue::vSet, {}, {}, 0};
    for (const QString &M : Members)
        V.Items.push_back({TStreamValue::vIdent, M, {}, 0});
    Add(std::move(V));
}

void TWriter::WriteListBegin() {
    // Values written until the matching WriteListEnd go into this new frame.
    FStack.emplace_back().Kind = TStreamValue::vList;
}

void TWriter::WriteListEnd() {
    // The base frame cannot be closed.
    if (FStack.size() < 2)
        throw Exception(QStringLiteral("List end without list begin"));
    // The finished list is moved off the stack and added to the frame below it.
    TStreamValue List = std::move(FStack.back());
    FStack.pop_back();
    Add(std::move(List));
}

void TWriter::WriteStrings(const QStringList &Lines) {
    WriteListBegin();
    for (const QString &L : Lines)
        WriteString(L);
    WriteListEnd();
}

TStreamValue TWriter::TakeValue() {
    // Fails if a list is still open, or if the property wrote nothing or more than one value.
    if (FStack.size() != 1 || FStack.front().Items.size() != 1)
        throw Exception(QStringLiteral("A stream property must write exactly one value"));
    return std::move(FStack.front().Items.front());
}

// ---- TReader

TReader::TReader(const TStreamValue &Value, QString PropName) : FPropName(std::move(PropName)) {
    // Wraps the single value in a root list, so the root and nested lists go through the same Next
    // logic.
    FRoot.Kind = TStreamValue::vList;
    FRoot.Line = Value.Line;
    FRoot.Items.push_back(Value);
    FStack.push_back({&FRoot, 0});
}

void TReader::Error(const QString &Message) const {
    const TLevel &L = FStack.back();
    // Reports the line of the next unread item, or the list's own line once all of its items are
    // read.
    const int Line = L.Pos < L.List->Items.size() ? L.List->Items[L.Pos].Line : L.List->Line;
    throw EReadError(
        QStringLiteral("Error reading %1: %2 (line %3)").arg(FPropName, Message).arg(Line + 1));
}

// Advances only when the kind matches. On failure the position stays, so a caller can catch
// EReadError and try another kind, as DefineColor does.
const TStreamValue &TReader::Next(TStreamValue::TKind Kind, const char *What) {
    TLevel &L = FStack.back();
    if (L.Pos >= L.List->Items.size())
        Error(QStringLiteral("%1 expected").arg(QLatin1String(What)));
    const TStreamValue &V = L.List->Items[L.Pos];
    // An integer is also accepted where a float is expected, so "3" reads as 3.0.
    if (V.Kind != Kind && !(Kind == TStreamValue::vFloat && V.Kind == TStreamValue::vInteger))
        Error(QStringLiteral("%1 expected").arg(QLatin1String(What)));
    ++L.Pos;
    return V;
}

QString TReader::ReadString() {
    return Next(TStreamValue::vString, "String").Text;
}

qint64 TReader::ReadInteger() {
    // The text passed TryStrToInt64 when it was parsed, which also reads hex such as "0x1F".
    qint64 Value = 0;
    TryStrToInt64(Next(TStreamValue::vInteger, "Integer").Text, Value);
    return Value;
}

double TReader::ReadFloat() {
    return StrToFloat(Next(TStreamValue::vFloat, "Float").Text);
}

bool TReader::ReadBoolean() {
    const QString Ident = ReadIdent();
    if (Ident.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (Ident.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    Error(QStringLiteral("Boolean expected"));
}

QString TReader::ReadIdent() {
    return Next(TStreamValue::vIdent, "Identifier").Text;
}

QStringList TReader::ReadSet() {
    QStringList Members;
    for (const TStreamValue &M : Next(TStreamValue::vSet, "Set").Items)
        Members << M.Text;
    return Members;
}

void TReader::ReadListBegin() {
    const TStreamValue &List = Next(TStreamValue::vList, "List");
    // Points into the value tree, which is not changed while reading, so the pointer stays valid.
    FStack.push_back({&List, 0});
}

bool TReader::EndOfList() const {
    const TLevel &L = FStack.back();
    return L.Pos >= L.List->Items.size();
}

void TReader::ReadListEnd() {
    // Fails when no list is open (only the root frame remains) or when items are left unread.
    if (FStack.size() < 2 || !EndOfList())
        Error(QStringLiteral("List end expected"));
    FStack.pop_back();
}

QStringList TReader::ReadStrings() {
    QStringList Lines;
    ReadListBegin();
    while (!EndOfList())
        Lines << ReadString();
    ReadListEnd();
    return Lines;
}

void TReader::CheckRead() const {
    // The root holds the one value, so this fails when the reader proc left that value unread or
    // left a list open.
    if (FStack.size() != 1 || !EndOfList())
        Error(QStringLiteral("Unexpected value"));
}

// ---- TFiler

void TFiler::DefineProperty(const QString &Name, TReaderProc Read, TWriterProc Write,
                            bool HasData) {
    FProperties.push_back({Name, std::move(Read), std::move(Write), HasData});
}

void TFiler::DefineString(const QString &Name, std::function<QString()> Get,
                          std::function<void(const QString &)> Set, const QString &Default) {
    // The getter is not called when reading; HasData compares the current value with Default.
    const QString Value = FReading ? QString() : Get();
    DefineProperty(
        Name, [Set](TReader &R) { Set(R.ReadString()); },
        [Value](TWriter &W) { W.WriteString(Value); }, Value != Default);
}

void TFiler::DefineInteger(const QString &Name, std::function<qint64()> Get,
                           std::function<void(qint64)> Set, qint64 Default) {
    const qint64 Value = FReading ? 0 : Get();
    DefineProperty(
        Name, [Set](TReader &R) { Set(R.ReadInteger()); },
        [Value](TWriter &W) { W.WriteInteger(Value); }, Value != Default);
}

void TFiler::DefineBoolean(const QString &Name, std::function<bool()> Get,
                           std::function<void(bool)> Set, bool Default) {
    const bool Value = FReading ? false : Get();
    DefineProperty(
        Name, [Set](TReader &R) { Set(R.ReadBoolean()); },
        [Value](TWriter &W) { W.WriteBoolean(Value); }, Value != Default);
}

void TFiler::DefineStrings(const QString &Name, std::function<QStringList()> Get,
                           std::function<void(const QStringList &)> Set) {
    // There is no default here: the list is written only when it is non-empty.
    const QStringList Value = FReading ? QStringList() : Get();
    DefineProperty(
        Name, [Set](TReader &R) { Set(R.ReadStrings()); },
        [Value](TWriter &W) { W.WriteStrings(Value); }, !Value.isEmpty());
}

void DefineColor(TFiler &Filer, const QString &Name, TColor Value, std::function<void(TColor)> Set,
                 bool HasData) {
    Filer.DefineProperty(
        Name,
        [Set](TReader &R) {
            QString Text;
            // Tries an identifier first. A failed ReadIdent leaves the position unchanged, so
            // ReadInteger sees the same value. A number is turned back into text so StringToColor
            // handles both forms.
            try {
                Text = R.ReadIdent();
            } catch (const EReadError &) {
                Text = QString::number(R.ReadInteger());
            }
            TColor Color;
            if (!StringToColor(Text, Color))
                R.Error(QStringLiteral("Invalid property value"));
            Set(Color);
        },
        [Value](TWriter &W) {
            const QString Text = ColorToString(Value);
            bool IsNumber = false;
            // Text that parses as a whole number is written as an integer, and anything else as an
            // identifier.
            const qint64 Number = Text.toLongLong(&IsNumber);
            IsNumber ? W.WriteInteger(Number) : W.WriteIdent(Text);
        },
        HasData);
}

void TComponentReference::Define(TFiler &Filer, const QString &Name, const QObject *Value,
                                 bool Stored) {
    // The name is captured at define time; an empty name means nothing is written.
    const QString Written = Value && Stored ? Value->objectName() : QString();
    // The reader stores the name for Resolve; the lambda captures this, so the reference must
    // outlive the filer.
    Filer.DefineProperty(
        Name, [this](TReader &R) { FName = R.ReadIdent(); },
        [Written](TWriter &W) { W.WriteIdent(Written); }, !Written.isEmpty());
}

// ---- Component text

QString WriteComponentText(TComponentBase &Component) {
    // A writing-mode filer makes the Define helpers call their getters.
    TFiler Filer(false);
    Component.SetComponentState(csWriting, true);
    try {
        Component.DefineProperties(Filer);
    } catch (...) {
        Component.SetComponentState(csWriting, false);
        throw;
    }
    QString Out = QStringLiteral("object %1: %2\n").arg(Component.Name(), Component.ClassName());
    for (const TFiler::TProperty &P : Filer.Properties()) {
        // Skips properties whose HasData is false or that have no writer.
        if (!P.HasData || !P.Write)
            continue;
        // Each property gets a fresh writer, and TakeValue enforces exactly one value.
        TWriter W;
        P.Write(W);
        Out += QLatin1String("  ") + P.Name + QLatin1String(" = ");
        PrintValue(Out, W.TakeValue(), 2);
        Out += u'\n';
    }
    Component.SetComponentState(csWriting, false);
    return Out + QLatin1String("end\n");
}

void ReadComponentText(TComponentBase &Component, const QString &Text) {
    TLexer Lex(Text);
    // The "object" keyword and "end" are matched case-insensitively, but the class name must match
    // exactly.
    if (Lex.ExpectIdent().compare(QLatin1String("object"), Qt::CaseInsensitive) != 0)
        Lex.Error(QStringLiteral("'object' expected"));
    const QString Name = Lex.ExpectIdent();
    Lex.Expect(QStringLiteral(":"));
    const QString Class = Lex.ExpectIdent();
    if (Class != Component.ClassName())
        Lex.Error(QStringLiteral("Class %1 expected, found %2").arg(Component.ClassName(), Class));

    // The whole text is parsed before the component is changed, so a syntax error leaves the
    // component untouched. Dotted names such as A.B are joined into one property name.
    std::vector<std::pair<QString, TStreamValue>> Values;
    while (!(Lex.Current().Kind == TToken::tIdent &&
             Lex.Current().Text.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0)) {
        QString Prop = Lex.ExpectIdent();
        while (Lex.Current().Kind == TToken::tSymbol && Lex.Current().Text == u'.') {
            Lex.Take();
            Prop += u'.' + Lex.ExpectIdent();
        }
        Lex.Expect(QStringLiteral("="));
        Values.emplace_back(Prop, ParseValue(Lex, 0));
    }
    // Consumes "end"; any further token is an error.
    Lex.Take();
    if (Lex.Current().Kind != TToken::tEnd)
        Lex.Error(QStringLiteral("Text after 'end'"));

    Component.SetComponentState(csLoading, true);
    Component.SetComponentState(csReading, true);
    try {
        Component.SetName(Name);
        // A reading-mode filer makes the Define helpers skip their getters.
        TFiler Filer(true);
        Component.DefineProperties(Filer);
        for (const auto &Entry : Values) {
            const QString &Prop = Entry.first;
            const TStreamValue &Value = Entry.second;
            const auto &Props = Filer.Properties();
            // Properties are looked up case-insensitively, and the first declared match wins.
            const auto It = std::find_if(Props.begin(), Props.end(), [&](const auto &P) {
                return P.Name.compare(Prop, Qt::CaseInsensitive) == 0;
            });
            if (It == Props.end() || !It->Read)
                throw EReadError(QStringLiteral("Error reading %1.%2: Property %2 does not exist")
                                     .arg(Name, Prop));
            // The reader's messages name the property as component name, a dot, then property
            // name.
            TReader R(Value, Name + u'.' + Prop);
            It->Read(R);
            // Each property's value must be read completely before the next one is handled.
            R.CheckRead();
        }
    } catch (...) {
        Component.SetComponentState(csReading, false);
        Component.SetComponentState(csLoading, false);
        throw;
    }
    // Only csReading is cleared here; csLoading stays set when Loaded is called.
    Component.SetComponentState(csReading, false);
    Component.Loaded();
}

} // namespace zv
