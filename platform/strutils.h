#pragma once

#include "zvexport.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace zv {

// Trimming removes character codes up to 32 only (unlike QString::trimmed, which keeps
// U+0001..U+0008 and removes U+00A0).
ZV_EXPORT QString TrimCtl(const QString &Text);
ZV_EXPORT QString TrimLeftCtl(const QString &Text);
ZV_EXPORT QString TrimRightCtl(const QString &Text);

// Case mapping one code unit at a time, so positions in the result match the original.
ZV_EXPORT QString LowerSameLength(const QString &Text);
ZV_EXPORT QString UpperSameLength(const QString &Text);
// Lower case of the ASCII letters only, as name lookups that ignore ASCII case compare.
ZV_EXPORT QString LowerAscii(QString Text);

// Comparison that ignores the case of ASCII letters only.
// C lowered if it is an ASCII capital letter.
inline char16_t AsciiLower(char16_t C) {
    return C >= u'A' && C <= u'Z' ? char16_t(C + 32) : C;
}
ZV_EXPORT int CompareTextAscii(QStringView A, QStringView B);
ZV_EXPORT bool SameTextAscii(const QString &A, const QString &B);

// String lists as the framework's string lists behave.

// Each line followed by CR LF.
ZV_EXPORT QString ListText(const QStringList &Lines);
// Splits at CR LF, LF or CR; a final line break adds no empty line.
ZV_EXPORT QStringList SplitListText(const QString &Text);

// Comma text: items joined by ",", an item quoted with '"' (inner quotes doubled) when it holds
// a code up to 32, a quote or a comma; a list of one empty item gives "\"\"".
ZV_EXPORT QString CommaText(const QStringList &Items);
ZV_EXPORT void AppendCommaText(QString &Text, const QStringList &Items);
// One item of comma text, quoted where it must be, without the comma before it.
ZV_EXPORT void AppendCommaItem(QString &Text, QStringView Item);
// Reads comma text: blanks outside quotes separate items as commas do; a trailing comma adds an
// empty item; a NUL character ends the text.
ZV_EXPORT QStringList SplitCommaText(const QString &Text);

// "Name=Value" lines: the name is the text before the first "=", compared ignoring ASCII case.
ZV_EXPORT QString LineName(const QString &Line);
ZV_EXPORT QString LineValue(const QString &Line);
ZV_EXPORT qsizetype IndexOfName(const QStringList &Lines, const QString &Name);
// The value of the first line named Name; empty when there is none.
ZV_EXPORT QString ListValue(const QStringList &Lines, const QString &Name);
// Replaces or appends "Name=Value"; an empty value removes the line.
ZV_EXPORT void SetListValue(QStringList &Lines, const QString &Name, const QString &Value);

// To := From (a QString or a QStringList), unless they share their data already: a copy costs
// two locked counts.
template <class T> void AssignUnlessShared(T &To, const T &From) {
    if (!To.isSharedWith(From))
        To = From;
}

} // namespace zv
