#pragma once

#include "datamodel/ydbstruc.h"

// A model's formats as SQLite and PostgreSQL both read them: ISO date text, Booleans "1" and "0".
inline void SetEngineFormats(zv::TSQLFormats &F) {
    F.SetDate("yyyy-mm-dd");
    F.SetTime("hh:nn:ss");
    F.SetDateTime("yyyy-mm-dd hh:nn:ss");
    F.SetTrueValue("1");
    F.SetFalseValue("0");
}
