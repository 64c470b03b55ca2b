// The control: the same logic headers with a QtCore include compile.
#include "datamodel/ydbstruc.h"

#include <QObject>
