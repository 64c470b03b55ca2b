#pragma once

#include "platform/fieldtype.h"
#include "platform/sysutils.h"
#include "platform/values.h"
#include "platform/zvexport.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>

namespace zv {

// Base of the library's coded exceptions; applications test ErrorCode.
class ZV_EXPORT EYZelvoError : public Exception {
public:
    // Plain form: ErrorCode 0.
    explicit EYZelvoError(const QString &Msg);
    // CreateErr: the message as given.
    EYZelvoError(int ErrCode, const QString &Msg);
    // CreateErrFmt: Fmt written with %s/%d placeholders (see Format), filled from Args.
    EYZelvoError(int ErrCode, const QString &Fmt, std::initializer_list<QVariant> Args);

    int ErrorCode() const { return FErrorCode; }

private:
    std::int32_t FErrorCode = 0;
};

// A field read from a table column, or a calculated field whose text is an SQL expression.
enum TYFieldKind : std::uint8_t { yfkData, yfkVirtual };

// The kind of value an operator or a condition value takes.
enum TValueKind : std::uint8_t { vkScalar, vkList, vkSubQuery };

// Names of enumeration members as stored in model files. The ...ToStr routines give the first
// member's name for a value out of range; the StrTo... routines ignore ASCII case and give -1
// for an unknown name, which callers must check before casting.
ZV_EXPORT QString FldTypeToStr(TFieldType Value);
ZV_EXPORT int StrToFldType(const QString &Name);
ZV_EXPORT QString FldKindToStr(TYFieldKind Value);
ZV_EXPORT int StrToFldKind(const QString &Name);
ZV_EXPORT QString ValueKindToStr(TValueKind Value);
ZV_EXPORT int StrToValueKind(const QString &Name);

// A date-time as a plain number in the general float format with "." as decimal separator,
// whatever the user's locale.
ZV_EXPORT QString ZvDateTimeToStr(TDateTime Value);
// Reads such a number written with "." or "," (so files written under another locale read)
// or the user's own separator; raises EConvertError for anything else.
ZV_EXPORT TDateTime ZvStrToDateTime(const QString &Text);

// The lines, each followed by CR LF, as a new zero-terminated UTF-8 buffer; the receiver frees
// it with DisposeAnsiText.
ZV_EXPORT char *GetStringsAsAnsiChar(const QStringList &Lines);
ZV_EXPORT void DisposeAnsiText(char *Text);

} // namespace zv

#include "zvglobal_widgets.h"
