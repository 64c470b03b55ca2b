#pragma once

// Database information that is never connected, for tests, benchmarks and fuzz targets: the
// model asks no database, and a data field's read information is text of size 30.
#include "datamodel/ydbinfo.h"

class TOfflineDBInfo : public zv::TYDBInfo {
protected:
    bool GetConnected() const override { return false; }
};
