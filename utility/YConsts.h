/*
 * Returns the utility library's translatable error texts. Each goes through
 * QCoreApplication::translate under the context "YConsts", so a translation loaded for that
 * context replaces the English text at each call.
 */
#pragma once

#include <QCoreApplication>
#include <QString>

// Translatable messages of the utility library, grouped by module.
namespace zv {

// YUtils
inline QString ERRStackFull() {
    return QCoreApplication::translate("YConsts", "Stack is full");
}
inline QString ERRStackEmpty() {
    return QCoreApplication::translate("YConsts", "Stack is empty");
}
inline QString ERRZeroStep() {
    return QCoreApplication::translate("YConsts", "Division by zero");
}
inline QString ERRRoundOverflow() {
    return QCoreApplication::translate("YConsts", "Integer overflow");
}

// YStrings
inline QString ERRNotHexDigit() {
    // The %s here is printf-style. QString::arg replaces only %1 to %99 and leaves %s untouched.
    return QCoreApplication::translate("YConsts", "%s is not a hex digit");
}
inline QString ERRNotOctDigit() {
    return QCoreApplication::translate("YConsts", "%s is not an oct digit");
}
inline QString ERRNotCharacter() {
    return QCoreApplication::translate("YConsts", "\"%s\" not a character");
}

// YScanner
inline QString ERRTokenNotAvailable() {
    // %d is printf-style, like the %s of the other texts.
    return QCoreApplication::translate("YConsts", "Token %d is not available");
}

// ycompress
inline QString SSourceNotDefined() {
    return QCoreApplication::translate("YConsts", "Source stream is not defined");
}
inline QString SDestNotDefined() {
    return QCoreApplication::translate("YConsts", "Destination stream is not defined");
}
inline QString SWrongStreamFormat() {
    return QCoreApplication::translate("YConsts", "Wrong stream format");
}
inline QString SCannotOpenFile() {
    // Two printf-style %s, the quoted file name first and then a second text.
    return QCoreApplication::translate("YConsts", "Cannot open file \"%s\". %s");
}
inline QString SCannotCreateFile() {
    return QCoreApplication::translate("YConsts", "Cannot create file \"%s\". %s");
}

} // namespace zv
