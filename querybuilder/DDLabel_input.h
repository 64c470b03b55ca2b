#pragma once

// The input rules of the drop-down words' editors, apart from any widget: value types, the key
// filter, the check of numeric text and the translation of edit masks.
#include "platform/sysutils.h"

#include <QString>

#include <cstdint>

namespace zv {

enum TValueType : std::uint8_t { vtInteger, vtFloat, vtString };
enum TDateTimeEditKind : std::uint8_t { ekTime, ekDate };

// Input that does not satisfy an edit mask.
class ZV_EXPORT EMaskError : public Exception {
public:
    using Exception::Exception;
};

// The user's short date format and long time format (without the time zone that it may end
// with), in QLocale's letters: the date and time editors and the panel's date text use them.
ZV_EXPORT QString UserShortDateFormat();
ZV_EXPORT QString UserLongTimeFormat();

// The separator of the items of a number list as the user types and reads it: ";" where ","
// is the decimal separator, else ",".
ZV_EXPORT QChar NumberListSeparator(QChar DecimalSep);

// Whether typed characters may enter an editor of the value type: numeric editors take the
// digits 0 to 9, Backspace, '"', the number list separator and '-' (so lists of numbers can be
// typed), a float editor also DecimalSep; a text editor takes everything. Whole characters are
// compared.
ZV_EXPORT bool KeyTextPasses(const QString &Text, TValueType ValueType, QChar DecimalSep);

// Whether Text may be accepted as the value of a numeric editor: empty, or a list (items
// separated by the number list separator, quoted as comma text) whose items are each a number
// (integers: an optional '-' and decimal digits; floats: the float conversion with
// DecimalSep). Text of a string editor always passes.
ZV_EXPORT bool IsNumberListText(const QString &Text, TValueType ValueType, QChar DecimalSep);
// The same for the value of a numeric editor that takes one number: empty, or one number.
ZV_EXPORT bool IsNumberText(const QString &Text, TValueType ValueType, QChar DecimalSep);

// Values are held in one locale-free form: numbers with "." and without group separators, a
// list as comma text. The user reads and types them with DecimalSep, a list's items separated
// by the number list separator. UserValueText gives the user's text of a value (text that is
// no number stays as it stands); InvariantValueText the value of a user's text, which
// IsNumberListText (List) or IsNumberText accepts, else it raises EConvertError. A string
// value is the same in both forms.
ZV_EXPORT QString UserValueText(const QString &Value, TValueType ValueType, bool List,
                                QChar DecimalSep);
ZV_EXPORT QString InvariantValueText(const QString &Text, TValueType ValueType, bool List,
                                     QChar DecimalSep);

// An edit mask "mask;saveLiterals;blank" translated into a Qt input mask.
//
//   0 9 -> 9 0 (required / optional digit)    L l -> A a (letter)
//   A a -> N n (letter or digit)              C c -> X x (any character)
//   #  (digit or sign)  > <  (case)           <> -> !  (case conversion off)
//   :  /  the time and date separators        _  a blank
//   \x the literal x                          !  (leading blanks) has no Qt form: dropped
//
// Every other character is a literal, escaped where Qt reads it as a mask character. Qt cannot
// hold a literal ';' in a mask, so one is dropped; a literal Qt does not show (a control
// character) becomes a space. A saveLiterals field "0" keeps only the entered characters in
// the plain text; the blank character defaults to '_' (also in place of one Qt would not show
// or a letter, whose case Qt converts).
struct ZV_EXPORT TEditMask {
    QString InputMask; // for QLineEdit::setInputMask, blank suffix included; empty: no mask
    bool SaveLiterals = true;
    QChar Blank = u'_';
    // One character per position of the displayed text: the literal, or where the user enters
    // a character QChar(0) (required) or QChar(1) (optional).
    QString Template;

    // The displayed text with its literals, each empty optional position as a space. Qt
    // reads what stands in a required position as entered (the blank character too, where it
    // suits the position), and so does this text.
    QString FormattedText(const QString &DisplayText) const;
    // The formatted text, or, when literals are not saved, only the entry positions.
    QString PlainText(const QString &DisplayText) const;
    // A formatted text as the editor takes it: a space in an optional position becomes the
    // blank character, so the characters after it keep their positions.
    QString EditText(const QString &Formatted) const;
};

ZV_EXPORT TEditMask TranslateEditMask(const QString &Mask, QChar DateSep, QChar TimeSep);

} // namespace zv
