#pragma once

#include "tset.h"

#include <cstdint>

namespace zv {

// The data-access layer's field types; the ordinals are stored in model files.
enum TFieldType : std::uint8_t {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
    ftOraBlob,
    ftOraClob,
    ftVariant,
    ftInterface,
    ftIDispatch,
    ftGuid,
    ftTimeStamp,
    ftFMTBcd,
    ftFixedWideChar,
    ftWideMemo,
    ftOraTimeStamp,
    ftOraInterval,
    ftLongWord,
    ftShortint,
    ftByte,
    ftExtended,
    ftConnection,
    ftParams,
    ftStream,
    ftTimeStampOffset,
    ftObject,
    ftSingle
};

constexpr int FieldTypeCount = ftSingle + 1;

using TFieldTypes = TSet<TFieldType>;

// Clamps an ordinal read from outside input to a field type; out of range gives ftUnknown.
inline TFieldType FieldTypeFromOrdinal(long long Ordinal) {
    return Ordinal >= 0 && Ordinal < FieldTypeCount ? static_cast<TFieldType>(Ordinal) : ftUnknown;
}

} // namespace zv
