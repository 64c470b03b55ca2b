/*
 * Converts between the locale-free form in which values are stored and the text the user reads and
 * types, and translates edit masks into Qt input masks. KeyTextPasses filters single keystrokes.
 * IsNumberListText and IsNumberText check a whole text before InvariantValueText converts it, and
 * InvariantValueText raises EConvertError when the check fails; UserValueText goes the other way.
 * TranslateEditMask builds a TEditMask whose Template, one mark per displayed position, then
 * drives FormattedText, PlainText and EditText.
 */
#include "DDLabel_input.h"

#include "datamodel/ZVConsts.h"

#include "platform/numtext.h"
#include "platform/strutils.h"
#include "utility/YStrings.h"

#include <algorithm>

namespace zv {

namespace {

bool IsAsciiDigit(QChar C) {
    return C >= u'0' && C <= u'9';
}

bool IsIntegerText(const QString &Item) {
    // A leading '-' is allowed, but "" and "-" are rejected, as is any sign, space or other
    // character after it: "-12" passes, "+12" and "1 2" fail.
    const qsizetype Start = Item.startsWith(u'-') ? 1 : 0;
    if (Item.size() == Start)
        return false;
    for (qsizetype i = Start; i < Item.size(); ++i)
        if (!IsAsciiDigit(Item[i]))
            return false;
    return true;
}

bool IsNumberItem(const QString &Item, TValueType ValueType, QChar DecimalSep) {
    double Unused = 0;
    return ValueType == vtInteger ? IsIntegerText(Item) : TryStrToFloat(Item, Unused, DecimalSep);
}

// The items of a number list as the user types it.
QStringList UserListItems(const QString &Text, QChar DecimalSep) {
    const QChar Sep = NumberListSeparator(DecimalSep);
    // With ',' as list separator the text is comma text; otherwise ComposeText splits it at Sep
    // with '"' as the quote.
    if (Sep == u',')
        return SplitCommaText(Text);
    QStringList Items;
    ComposeText(Text, Sep, u'"', Items);
    return Items;
}

// One number item with its decimal separator From replaced by To; other text unchanged.
QString WithDecimalSeparator(const QString &Item, TValueType ValueType, QChar From, QChar To) {
    double Unused = 0;
    // Only float items that parse with From change, and they are trimmed first: "1,5" from ',' to
    // '.' gives "1.5". Integers and other text stay as they are.
    if (ValueType != vtFloat || From == To || !TryStrToFloat(Item, Unused, From))
        return Item;
    return Item.trimmed().replace(From, To);
}

// Characters that Qt's input masks read as mask characters.
bool IsQtMaskChar(QChar C) {
    return QStringView(u"AaNnXx90DdHhBb#<>!\\[]{}").contains(C);
}

// Whether a line edit shows the character as it is; it shows the others as spaces.
bool QtShows(QChar C) {
    // Control characters other than tab, the line and paragraph separators and the object
    // replacement character count as not shown.
    return !((C.unicode() < 0x20 && C != u'\t') || C == QChar::LineSeparator ||
             C == QChar::ParagraphSeparator || C == QChar::ObjectReplacementCharacter);
}

// The Qt mask character for an entry character of the edit mask; QChar() for other characters.
QChar QtEntryChar(QChar C) {
    switch (C.unicode()) {
    case u'0':
        return u'9';
    case u'9':
        return u'0';
    case u'L':
        return u'A';
    case u'l':
        return u'a';
    case u'A':
        return u'N';
    case u'a':
        return u'n';
    case u'C':
        return u'X';
    case u'c':
        return u'x';
    case u'#':
        return u'#';
    default:
        return QChar();
    }
}

// Template marks of the positions where a character is entered.
constexpr QChar RequiredEntry(0);
// Literals that Qt does not show become spaces before they enter the Template, so QChar(0) and
// QChar(1) never stand for a literal.
constexpr QChar OptionalEntry(1);

bool IsEntry(QChar T) {
    return T == RequiredEntry || T == OptionalEntry;
}

// The fields of "mask;saveLiterals;blank"; a ';' after '\' belongs to the mask.
QStringList MaskFields(const QString &Mask) {
    // Starting with one field means the result is never empty: "00/00;0;_" gives "00/00", "0" and
    // "_", while "a\;b" stays one field.
    QStringList Fields{QString()};
    for (qsizetype i = 0; i < Mask.size(); ++i) {
        if (Mask[i] == u';') {
            Fields << QString();
            continue;
        }
        Fields.back() += Mask[i];
        if (Mask[i] == u'\\' && i + 1 < Mask.size())
            Fields.back() += Mask[++i];
    }
    return Fields;
}

} // namespace

QString UserShortDateFormat() {
    return UserLocale().dateFormat(QLocale::ShortFormat);
}

QString UserLongTimeFormat() {
    QString Result;
    bool Quoted = false;
    for (const QChar C : UserLocale().timeFormat(QLocale::LongFormat)) {
        // Each quote toggles the quoted state, so only unquoted 't' letters are dropped: "HH:mm:ss
        // t" becomes "HH:mm:ss".
        Quoted ^= C == u'\'';
        if (Quoted || C != u't')
            Result += C;
    }
    return Result.trimmed();
}

QChar NumberListSeparator(QChar DecimalSep) {
    return DecimalSep == u',' ? u';' : u',';
}

bool KeyTextPasses(const QString &Text, TValueType ValueType, QChar DecimalSep) {
    if (ValueType == vtString)
        return true;
    // Every character must pass; where '-' or '"' stand is checked only when the whole text is
    // accepted.
    for (const QChar C : Text) {
        const bool Passes = IsAsciiDigit(C) || C == u'\b' || C == u'"' ||
                            C == NumberListSeparator(DecimalSep) || C == u'-' ||
                            (ValueType == vtFloat && C == DecimalSep);
        if (!Passes)
            return false;
    }
    return true;
}

bool IsNumberListText(const QString &Text, TValueType ValueType, QChar DecimalSep) {
    if (ValueType == vtString || Text.isEmpty())
        return true;
    // Comma text ends at a NUL, so text holding one would pass with its tail unchecked.
    if (Text.contains(QChar(0)))
        return false;
    const QStringList Items = UserListItems(Text, DecimalSep);
    if (Items.isEmpty())
        return false;
    return std::all_of(Items.begin(), Items.end(), [&](const QString &Item) {
        return IsNumberItem(Item, ValueType, DecimalSep);
    });
}

bool IsNumberText(const QString &Text, TValueType ValueType, QChar DecimalSep) {
    return ValueType == vtString || Text.isEmpty() || IsNumberItem(Text, ValueType, DecimalSep);
}

QString UserValueText(const QString &Value, TValueType ValueType, bool List, QChar DecimalSep) {
    if (ValueType == vtString)
        return Value;
    if (!List)
        return WithDecimalSeparator(Value, ValueType, u'.', DecimalSep);
    // Stored lists are comma text with '.' decimals; with ',' as decimal separator, "1.5,2" is
    // shown as "1,5;2".
    QStringList Items = SplitCommaText(Value);
    for (QString &Item : Items)
        Item = WithDecimalSeparator(Item, ValueType, u'.', DecimalSep);
    const QChar Sep = NumberListSeparator(DecimalSep);
    return Sep == u',' ? CommaText(Items) : Items.join(Sep);
}

QString InvariantValueText(const QString &Text, TValueType ValueType, bool List, QChar DecimalSep) {
    if (!(List ? IsNumberListText(Text, ValueType, DecimalSep)
               : IsNumberText(Text, ValueType, DecimalSep)))
        throw EConvertError(Format(SNotANumber(), {Text}));
    // A string value, or a single integer, is returned unchanged once it has passed the check.
    if (ValueType == vtString || (!List && ValueType == vtInteger))
        return Text;
    if (!List)
        return WithDecimalSeparator(Text, ValueType, DecimalSep, u'.');
    QStringList Items = UserListItems(Text, DecimalSep);
    for (QString &Item : Items)
        Item = WithDecimalSeparator(Item, ValueType, DecimalSep, u'.');
    // Lists are always stored as comma text: "1,5;2" with ',' as decimal separator gives "1.5,2".
    return CommaText(Items);
}

QString TEditMask::FormattedText(const QString &DisplayText) const {
    if (Template.isEmpty())
        return DisplayText;
    // The result has one character per template position. Literals come from the template and
    // entered characters from the display text, except that a blank in an optional position stays
    // a space: required, required, '/', optional with display "12/_" gives "12/ ".
    QString Result(Template.size(), u' ');
    for (qsizetype i = 0; i < Template.size(); ++i) {
        if (!IsEntry(Template[i]))
            Result[i] = Template[i];
        else if (i < DisplayText.size() &&
                 !(Template[i] == OptionalEntry && DisplayText[i] == Blank))
            Result[i] = DisplayText[i];
    }
    return Result;
}

QString TEditMask::PlainText(const QString &DisplayText) const {
    const QString Formatted = FormattedText(DisplayText);
    if (SaveLiterals || Template.isEmpty())
        return Formatted;
    QString Result;
    // Without saved literals only the entry positions remain, so "12/ " becomes "12 ".
    for (qsizetype i = 0; i < Template.size(); ++i)
        if (IsEntry(Template[i]))
            Result += Formatted[i];
    return Result;
}

QString TEditMask::EditText(const QString &Formatted) const {
    QString Result = Formatted;
    // Positions beyond either text are left as they stand.
    for (qsizetype i = 0; i < std::min(Result.size(), Template.size()); ++i)
        if (Template[i] == OptionalEntry && Result[i] == u' ')
            Result[i] = Blank;
    return Result;
}

TEditMask TranslateEditMask(const QString &Mask, QChar DateSep, QChar TimeSep) {
    TEditMask Result;
    const QStringList Fields = MaskFields(Mask);
    if (Fields.size() > 1)
        Result.SaveLiterals = !Fields[1].startsWith(u'0');
    // Qt changes the case of a blank letter in a case-converting position.
    if (Fields.size() > 2 && !Fields[2].isEmpty() && QtShows(Fields[2][0]) &&
        Fields[2][0].toUpper() == Fields[2][0].toLower())
        Result.Blank = Fields[2][0];

    const QString &Source = Fields[0];
    QString Out;
    auto Literal = [&](QChar C) {
        if (C == u';') // Qt cannot hold it in a mask
            return;
        if (!QtShows(C))
            C = u' ';
        // A literal that Qt would read as a mask character is escaped in the input mask, while the
        // Template keeps the character itself.
        if (IsQtMaskChar(C))
            Out += u'\\';
        Out += C;
        Result.Template += C;
    };
    for (qsizetype i = 0; i < Source.size(); ++i) {
        const QChar C = Source[i];
        if (const QChar Entry = QtEntryChar(C); !Entry.isNull()) {
            Out += Entry;
            Result.Template +=
                QStringView(u"0anx#").contains(Entry) ? OptionalEntry : RequiredEntry;
        } else if (C == u'\\') {
            if (i + 1 < Source.size())
                Literal(Source[++i]);
        } else if (C == u'<') {
            const bool CaseOff = i + 1 < Source.size() && Source[i + 1] == u'>';
            Out += CaseOff ? u'!' : u'<';
            i += CaseOff ? 1 : 0;
        } else if (C == u'>') {
            Out += u'>';
        } else if (C == u'!') {
            // Leading blanks for optional positions: Qt has no such switch.
        } else if (C == u':') {
            Literal(TimeSep);
        } else if (C == u'/') {
            Literal(DateSep);
        } else if (C == u'_') {
            Literal(u' ');
        } else {
            Literal(C);
        }
    }
    // An edit mask without positions gives an empty InputMask, meaning no mask; otherwise the
    // blank character follows ';', so "00:00" becomes "99:99;_".
    if (!Result.Template.isEmpty())
        Result.InputMask = Out + u';' + Result.Blank;
    return Result;
}

} // namespace zv
