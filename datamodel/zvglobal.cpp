/*
 * Supplies the library's coded exception and the name and text conversions used when model files
 * are read and written. Enumeration values map to names through fixed arrays indexed by ordinal,
 * so each array's order must match its enumeration. The field type array's length is checked
 * against FieldTypeCount when compiling. Date-times are stored as plain numbers, and string lists
 * can be handed out as raw UTF-8 buffers that must come back to DisposeAnsiText.
 */
#include "zvglobal.h"

#include "platform/numtext.h"
#include "platform/strutils.h"

#include <QVariant>

#include <cstring>
#include <iterator>

namespace zv {

EYZelvoError::EYZelvoError(const QString &Msg) : Exception(Msg) {}

// ErrCode is stored unchanged; the one-argument form leaves FErrorCode at its default of 0.
EYZelvoError::EYZelvoError(int ErrCode, const QString &Msg) : Exception(Msg), FErrorCode(ErrCode) {}

EYZelvoError::EYZelvoError(int ErrCode, const QString &Fmt, std::initializer_list<QVariant> Args)
    : Exception(Format(Fmt, Args)), FErrorCode(ErrCode) {}

namespace {

// Indexed by TFieldType ordinal. Inserting or moving an entry shifts every later name and changes
// what model files store and read.
const QString FieldTypeNames[] = {
    QStringLiteral("ftUnknown"),       QStringLiteral("ftString"),
    QStringLiteral("ftSmallint"),      QStringLiteral("ftInteger"),
    QStringLiteral("ftWord"),          QStringLiteral("ftBoolean"),
    QStringLiteral("ftFloat"),         QStringLiteral("ftCurrency"),
    QStringLiteral("ftBCD"),           QStringLiteral("ftDate"),
    QStringLiteral("ftTime"),          QStringLiteral("ftDateTime"),
    QStringLiteral("ftBytes"),         QStringLiteral("ftVarBytes"),
    QStringLiteral("ftAutoInc"),       QStringLiteral("ftBlob"),
    QStringLiteral("ftMemo"),          QStringLiteral("ftGraphic"),
    QStringLiteral("ftFmtMemo"),       QStringLiteral("ftParadoxOle"),
    QStringLiteral("ftDBaseOle"),      QStringLiteral("ftTypedBinary"),
    QStringLiteral("ftCursor"),        QStringLiteral("ftFixedChar"),
    QStringLiteral("ftWideString"),    QStringLiteral("ftLargeint"),
    QStringLiteral("ftADT"),           QStringLiteral("ftArray"),
    QStringLiteral("ftReference"),     QStringLiteral("ftDataSet"),
    QStringLiteral("ftOraBlob"),       QStringLiteral("ftOraClob"),
    QStringLiteral("ftVariant"),       QStringLiteral("ftInterface"),
    QStringLiteral("ftIDispatch"),     QStringLiteral("ftGuid"),
    QStringLiteral("ftTimeStamp"),     QStringLiteral("ftFMTBcd"),
    QStringLiteral("ftFixedWideChar"), QStringLiteral("ftWideMemo"),
    QStringLiteral("ftOraTimeStamp"),  QStringLiteral("ftOraInterval"),
    QStringLiteral("ftLongWord"),      QStringLiteral("ftShortint"),
    QStringLiteral("ftByte"),          QStringLiteral("ftExtended"),
    QStringLiteral("ftConnection"),    QStringLiteral("ftParams"),
    QStringLiteral("ftStream"),        QStringLiteral("ftTimeStampOffset"),
    QStringLiteral("ftObject"),        QStringLiteral("ftSingle"),
};
// Catches a missing or extra entry, but not a wrong order.
static_assert(std::size(FieldTypeNames) == FieldTypeCount);

const QString FieldKindNames[] = {QStringLiteral("yfkData"), QStringLiteral("yfkVirtual")};

const QString ValueKindNames[] = {QStringLiteral("vkScalar"), QStringLiteral("vkList"),
                                  QStringLiteral("vkSubQuery")};

template <std::size_t N> const QString &NameOf(const QString (&Names)[N], int Ordinal) {
    // Out of range falls back to the first name, so -1 or 99 on FieldKindNames gives "yfkData".
    return Ordinal >= 0 && Ordinal < static_cast<int>(N) ? Names[Ordinal] : Names[0];
}

template <std::size_t N> int OrdinalOf(const QString (&Names)[N], const QString &Name) {
    // A linear search that ignores ASCII case, so "FTSTRING" gives 1; the first match wins.
    for (std::size_t i = 0; i < N; ++i)
        if (SameTextAscii(Names[i], Name))
            return static_cast<int>(i);
    return -1;
}

} // namespace

QString FldTypeToStr(TFieldType Value) {
    return NameOf(FieldTypeNames, Value);
}
int StrToFldType(const QString &Name) {
    return OrdinalOf(FieldTypeNames, Name);
}
QString FldKindToStr(TYFieldKind Value) {
    return NameOf(FieldKindNames, Value);
}
int StrToFldKind(const QString &Name) {
    return OrdinalOf(FieldKindNames, Name);
}
QString ValueKindToStr(TValueKind Value) {
    return NameOf(ValueKindNames, Value);
}
int StrToValueKind(const QString &Name) {
    return OrdinalOf(ValueKindNames, Name);
}

// Values are held locale-free: a serial number written with "." reads the same everywhere.
QString ZvDateTimeToStr(TDateTime Value) {
    return FloatToStrGeneral(Value);
}

TDateTime ZvStrToDateTime(const QString &Text) {
    double Value = 0;
    // The "." form is tried first, then ",", so "45000.5" and "45000,5" give the same value.
    if (TryStrToFloat(Text, Value, u'.') || TryStrToFloat(Text, Value, u','))
        return Value;
    return StrToFloatUser(Text); // raises unless the user's own separator reads it
}

char *GetStringsAsAnsiChar(const QStringList &Lines) {
    const QByteArray Bytes = ListText(Lines).toUtf8();
    // One extra byte holds the terminator: a QByteArray's data is followed by a zero byte, so
    // copying size + 1 bytes includes it.
    char *Result = new char[Bytes.size() + 1];
    std::memcpy(Result, Bytes.constData(), Bytes.size() + 1);
    return Result;
}

void DisposeAnsiText(char *Text) {
    // The buffer came from new[], so it must be freed here with delete[].
    delete[] Text;
}

} // namespace zv
