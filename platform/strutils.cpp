/*
 * String helpers: trimming of codes up to 32, case mapping one code unit at a time, comparison
 * that folds only ASCII capitals, and conversion of string lists to and from line text, comma text
 * and "Name=Value" lines. CompareTextAscii underlies the name lookups. IndexOfName finds the line
 * that ListValue reads and SetListValue replaces or removes. CommaText builds its text through
 * AppendCommaText and AppendCommaItem, whose quoting SplitCommaText undoes.
 */
#include "strutils.h"

#include <algorithm>
#include <utility>

namespace zv {

namespace {

bool IsCtl(QChar C) {
    // Codes up to 32 include NUL, the other control codes and the space.
    return C.unicode() <= 32;
}

} // namespace

QString TrimCtl(const QString &Text) {
    return TrimLeftCtl(TrimRightCtl(Text));
}

QString TrimLeftCtl(const QString &Text) {
    qsizetype i = 0;
    while (i < Text.size() && IsCtl(Text[i]))
        ++i;
    return Text.mid(i);
}

QString TrimRightCtl(const QString &Text) {
    qsizetype n = Text.size();
    while (n > 0 && IsCtl(Text[n - 1]))
        --n;
    return Text.left(n);
}

QString LowerSameLength(const QString &Text) {
    QString Result = Text;
    for (QChar &C : Result)
        C = C.toLower();
    return Result;
}

QString UpperSameLength(const QString &Text) {
    QString Result = Text;
    for (QChar &C : Result)
        C = C.toUpper();
    return Result;
}

// Text is copied only when it has an upper-case letter.
QString LowerAscii(QString Text) {
    // The search runs through a const view so the scan does not detach Text; when no capital is
    // found, From equals the size, the loop writes nothing and the shared data is returned
    // unchanged.
    const auto Upper = std::find_if(std::as_const(Text).begin(), std::as_const(Text).end(),
                                    [](QChar C) { return AsciiLower(C.unicode()) != C; });
    const qsizetype From = Upper - std::as_const(Text).begin();
    for (qsizetype i = From; i < Text.size(); ++i)
        Text[i] = QChar(AsciiLower(Text[i].unicode()));
    return Text;
}

int CompareTextAscii(QStringView A, QStringView B) {
    const qsizetype N = std::min(A.size(), B.size());
    for (qsizetype i = 0; i < N; ++i) {
        const char16_t X = AsciiLower(A[i].unicode()), Y = AsciiLower(B[i].unicode());
        if (X != Y)
            return X < Y ? -1 : 1;
    }
    // Equal prefixes leave the shorter string first: "ab" sorts before "ABC", while "abd" sorts
    // after "ABC".
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

bool SameTextAscii(const QString &A, const QString &B) {
    return A.size() == B.size() && CompareTextAscii(A, B) == 0;
}

QString ListText(const QStringList &Lines) {
    QString Result;
    qsizetype Size = 0;
    for (const QString &L : Lines)
        Size += L.size() + 2;
    Result.reserve(Size);
    for (const QString &L : Lines) {
        Result += L;
        Result += QLatin1String("\r\n");
    }
    return Result;
}

QStringList SplitListText(const QString &Text) {
    QStringList Lines;
    qsizetype Start = 0;
    const qsizetype N = Text.size();
    for (qsizetype i = 0; i < N;) {
        const QChar C = Text[i];
        if (C != u'\r' && C != u'\n') {
            ++i;
            continue;
        }
        Lines << Text.mid(Start, i - Start);
        ++i;
        // A CR followed by LF is one break, but LF then CR is two, so "a\n\rb" gives "a", "" and
        // "b".
        if (C == u'\r' && i < N && Text[i] == u'\n')
            ++i;
        Start = i;
    }
    if (Start < N)
        Lines << Text.mid(Start);
    return Lines;
}

void AppendCommaText(QString &Text, const QStringList &Items) {
    // Without the quotes a single empty item would write nothing, and reading that back would give
    // an empty list.
    if (Items.size() == 1 && Items.front().isEmpty()) {
        Text += QLatin1StringView("\"\"");
        return;
    }
    for (qsizetype k = 0; k < Items.size(); ++k) {
        if (k > 0)
            Text += u',';
        AppendCommaItem(Text, Items[k]);
    }
}

void AppendCommaItem(QString &Text, QStringView Item) {
    const bool Quote = std::any_of(Item.begin(), Item.end(), [](QChar C) {
        return C.unicode() <= 32 || C == u'"' || C == u',';
    });
    // An empty item is written as nothing, so "a", "" and "b" give a,,b, which reads back as the
    // same three items.
    if (!Quote) {
        Text += Item;
        return;
    }
    Text += u'"';
    // Each quote is doubled: the item a"b is written as "a""b".
    for (const QChar C : Item) {
        if (C == u'"')
            Text += C;
        Text += C;
    }
    Text += u'"';
}

QString CommaText(const QStringList &Items) {
    QString Result;
    qsizetype Size = Items.size();
    for (const QString &S : Items)
        Size += S.size();
    Result.reserve(Size); // enough unless an item is quoted
    AppendCommaText(Result, Items);
    return Result;
}

QStringList SplitCommaText(const QString &Text) {
    QStringList Items;
    // The text ends at a NUL character, as the framework's zero-terminated text does.
    const qsizetype Nul = Text.indexOf(QChar(0));
    const qsizetype N = Nul < 0 ? Text.size() : Nul;
    qsizetype i = 0;
    auto SkipBlanks = [&] {
        // Blanks are codes 1 to 32; NUL never counts, as N already stops before it.
        while (i < N && Text[i].unicode() >= 1 && Text[i].unicode() <= 32)
            ++i;
    };
    SkipBlanks();
    while (i < N) {
        QString Item;
        if (Text[i] == u'"') {
            ++i;
            // A quote with no closing quote takes the rest of the text.
            while (i < N) {
                if (Text[i] == u'"') {
                    if (i + 1 < N && Text[i + 1] == u'"') {
                        Item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                Item += Text[i++];
            }
        } else {
            const qsizetype Start = i;
            // An unquoted item ends at a blank or a comma, so "a b" gives two items.
            while (i < N && Text[i].unicode() > 32 && Text[i] != u',')
                ++i;
            Item = Text.mid(Start, i - Start);
        }
        Items << Item;
        SkipBlanks();
        if (i < N && Text[i] == u',') {
            // Only a comma that is the last character adds the empty item: "a," gives "a" and "",
            // but "a, " gives just "a".
            if (i + 1 == N)
                Items << QString();
            ++i;
            SkipBlanks();
        }
    }
    return Items;
}

QString LineName(const QString &Line) {
    const qsizetype P = Line.indexOf(u'=');
    // Without "=" both name and value are empty; "a=b=c" has the name "a" and the value "b=c".
    return P < 0 ? QString() : Line.left(P);
}

QString LineValue(const QString &Line) {
    const qsizetype P = Line.indexOf(u'=');
    return P < 0 ? QString() : Line.mid(P + 1);
}

qsizetype IndexOfName(const QStringList &Lines, const QString &Name) {
    // A line whose start matches Name holds a "=" before Name's end only where Name does: then
    // no line is named Name. Otherwise the "=" right after that start makes the line's name.
    const qsizetype N = Name.size();
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const QString &Line = Lines[i];
        // Name "Port" matches "PORT=80" and "port=" but not "Portal=1", where the character after
        // the first four is no "=".
        if (Line.size() > N && Line[N] == u'=' &&
            CompareTextAscii(QStringView(Line).left(N), Name) == 0)
            return Name.contains(u'=') ? -1 : i;
    }
    return -1;
}

QString ListValue(const QStringList &Lines, const QString &Name) {
    const qsizetype i = IndexOfName(Lines, Name);
    // A missing name and an empty value both read as "".
    return i < 0 ? QString() : LineValue(Lines[i]);
}

namespace {

QString NameValueLine(const QString &Name, const QString &Value) {
    QString Line;
    Line.reserve(Name.size() + 1 + Value.size());
    return Line.append(Name).append(u'=').append(Value);
}

} // namespace

void SetListValue(QStringList &Lines, const QString &Name, const QString &Value) {
    const qsizetype i = IndexOfName(Lines, Name);
    if (Value.isEmpty()) {
        if (i >= 0)
            Lines.removeAt(i);
    } else if (i >= 0) {
        // Read through a const view so that a line left as it is does not detach the list; "AB=1"
        // set with name "ab" and value "1" is rewritten as "ab=1".
        const QString &Line = std::as_const(Lines)[i];
        // Rewritten only when it differs, the name's case included.
        if (Line.size() != Name.size() + 1 + Value.size() || !Line.startsWith(Name) ||
            QStringView(Line).mid(Name.size() + 1) != Value)
            Lines[i] = NameValueLine(Name, Value);
    } else {
        Lines << NameValueLine(Name, Value);
    }
}

} // namespace zv
