// Section readers and writers, names and values, word lists, delimited text and word matching.
#include "YStrings.h"

#include "platform/strutils.h"

#include <QStringView>

#include <algorithm>
#include <charconv>
#include <iterator>

namespace zv {

namespace {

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
qsizetype FirstVisible(const QString &Line) {
    qsizetype I = 0;
    while (I < Line.size() && Line[I].unicode() <= 32)
        ++I;
    return I;
}

bool StartsSection(const QString &Line) {
    const qsizetype I = FirstVisible(Line);
    return I < Line.size() && Line[I] == u'[';
}

// Adds the body of the section whose header is at HeaderIndex; returns the index of its last line.
qsizetype ReadBody(const QStringList &Lines, qsizetype HeaderIndex, QStringList &Values) {
    qsizetype End = HeaderIndex + 1;
    while (End < Lines.size() && !StartsSection(Lines[End]))
        ++End;
    Values.reserve(Values.size() + End - HeaderIndex - 1);
    for (qsizetype I = HeaderIndex + 1; I < End; ++I)
        if (FirstVisible(Lines[I]) < Lines[I].size())
            Values << Lines[I];
    return End - 1;
}

void CheckIndex(const QStringList &Lines, qsizetype Index) {
    if (Index < 0 || Index >= Lines.size())
        throw EListError::OutOfBounds(Index);
}

// Standard wildcard match with backtracking to the last "*".
bool MatchWildcards(QStringView Text, QStringView Template) {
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
    while (P < Template.size() && Template[P] == u'*')
        ++P;
    return P == Template.size();
}

} // namespace

// Section readers

qsizetype XGetSLSectionIndex(qsizetype Start, const QStringList &Lines, const QString &Name) {
    const QString Header = HeaderOf(Name);
    Start = std::clamp<qsizetype>(Start, 0, Lines.size());
    const qsizetype Found = FindHeader(Lines, Header, Start, Lines.size());
    return Found >= 0 || Start == 0 ? Found : FindHeader(Lines, Header, 0, Start);
}

qsizetype XReadSLSectionValues(qsizetype Start, const QStringList &Lines, const QString &Name,
                               QStringList &Values) {
    Values.clear();
    const qsizetype Header = XGetSLSectionIndex(Start, Lines, Name);
    return Header < 0 ? Start : ReadBody(Lines, Header, Values);
}

qsizetype ReadSLSectionValues(const QStringList &Lines, const QString &Name, QStringList &Values) {
    Values.clear();
    const qsizetype Header = FindHeader(Lines, HeaderOf(Name), 0, Lines.size());
    return Header < 0 ? Lines.size() - 1 : ReadBody(Lines, Header, Values);
}

void ReadSLSections(const QStringList &Lines, QStringList &Names) {
    for (const QString &Line : Lines) {
        const QString Trimmed = TrimCtl(Line);
        if (Trimmed.size() >= 2 && Trimmed.startsWith(u'[') && Trimmed.endsWith(u']'))
            Names << Trimmed.mid(1, Trimmed.size() - 2);
    }
}

TSectionReader::TSectionReader(const QStringList &Lines) : FLines(Lines) {
    for (qsizetype I = 0; I < Lines.size(); ++I)
        if (StartsSection(Lines[I]))
            FHeaders[LowerAscii(TrimCtl(Lines[I]))].push_back(I);
}

QStringList TSectionReader::Read(const QString &Name) {
    QStringList Values;
    const auto Found = FHeaders.constFind(LowerAscii(HeaderOf(Name)));
    if (Found == FHeaders.cend())
        return Values;
    const std::vector<qsizetype> &Headers = *Found;
    auto Header = std::lower_bound(Headers.begin(), Headers.end(), FPos);
    if (Header == Headers.end())
        Header = Headers.begin();
    FPos = ReadBody(FLines, *Header, Values);
    return Values;
}

// Section writers

QString OneLineText(const QString &Text) {
    if (!Text.contains(u'\r') && !Text.contains(u'\n'))
        return Text;
    QString Result = Text;
    Result.replace(QLatin1String("\r\n"), QLatin1String(" "));
    Result.replace(u'\r', u' ');
    Result.replace(u'\n', u' ');
    return Result;
}

void AddSLSection(QStringList &Lines, const QString &Name) {
    Lines << HeaderOf(OneLineText(Name));
}

namespace {

void AppendKey(QString &Line, QStringView Key) {
    Line += Key;
}

void AppendKey(QString &Line, QLatin1StringView Key) {
    Line += Key;
}

// Keys are mostly ASCII literals, which need no conversion.
void AppendKey(QString &Line, QUtf8StringView Key) {
    if (std::all_of(Key.begin(), Key.end(), [](auto C) { return static_cast<uchar>(C) < 0x80; }))
        Line += QLatin1StringView(Key.data(), Key.size());
    else
        Line += QString::fromUtf8(Key.data(), Key.size());
}

// "Key=Value" written into one string of the size it needs, the only allocation.
template <class TValue> void AddLine(QStringList &Lines, QAnyStringView Key, TValue Value) {
    QString Line;
    Line.reserve(Key.size() + 1 + Value.size());
    Key.visit([&Line](auto View) { AppendKey(Line, View); });
    Line += u'=';
    Line += Value;
    Lines << std::move(Line);
}

} // namespace

void AddSLValue(QStringList &Lines, QAnyStringView Key, const QString &Value) {
    const QString Text = OneLineText(Value);
    AddLine(Lines, Key, QStringView(Text));
}

void AddSLInt(QStringList &Lines, QAnyStringView Key, qint64 Value) {
    char Digits[24];
    const char *End = std::to_chars(std::begin(Digits), std::end(Digits), Value).ptr;
    AddLine(Lines, Key, QLatin1StringView(Digits, End - Digits));
}

void AddSLBool(QStringList &Lines, QAnyStringView Key, bool Value) {
    AddLine(Lines, Key, QLatin1StringView(Value ? "1" : "0"));
}

void AddSLLines(QStringList &Lines, const QStringList &Text) {
    for (const QString &Line : Text) {
        if (Line.contains(u'\r') || Line.contains(u'\n'))
            Lines << SplitListText(Line);
        else
            Lines << Line;
    }
}

// Names and values

void GetNameAndValueSep(const QString &Sep, const QString &Text, QString &Name, QString &Value) {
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
    return std::any_of(Words.begin(), Words.end(),
                       [&](const QString &Word) { return SameTextAscii(Text, Word); });
}

bool StrInListW(const QString &Text, const QStringList &Words) {
    return Words.contains(Text, Qt::CaseInsensitive);
}

qsizetype IndexOfString(const QStringList &Lines, const QString &Text) {
    const auto It = std::find_if(Lines.begin(), Lines.end(),
                                 [&](const QString &Line) { return SameTextAscii(Line, Text); });
    return It == Lines.end() ? -1 : It - Lines.begin();
}

// Delimited text and line editing

QString DelimitedText(const QStringList &Lines, QChar Delimiter, QChar Quote) {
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
    if (TrimCtl(Text).isEmpty())
        return;
    auto AddPiece = [&](qsizetype From, qsizetype To) {
        Lines << UnquotedString(TrimCtl(Text.mid(From, To - From)), Quote);
    };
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
    CheckIndex(Lines, Line);
    QString &Target = Lines[Line];
    Target.insert(std::clamp<qsizetype>(Pos - 1, 0, Target.size()), Text);
}

void DeleteFromStrings(QStringList &Lines, qsizetype FromLine, qsizetype FromPos, qsizetype ToLine,
                       qsizetype ToPos) {
    if (ToLine < FromLine)
        return;
    CheckIndex(Lines, FromLine);
    CheckIndex(Lines, ToLine);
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
    for (qsizetype I = Text.indexOf(Word); I >= 0; I = Text.indexOf(Word, std::max(I + 1, From))) {
        if (!IsWholeWordAt(Text, I, Word.size()))
            continue;
        Result.append(QStringView(Text).mid(From, I - From)).append(Replacement);
        From = I + Word.size();
    }
    if (From == 0)
        return false;
    Text = Result.append(QStringView(Text).mid(From));
    return true;
}

} // namespace zv
