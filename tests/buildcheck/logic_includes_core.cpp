// The control: the same logic headers with a QtCore include compile.
#include "datamodel/ydbstruc.h"
#include "modeleditor/YListPnl_names.h"
#include "modeleditor/ystdspnl_geometry.h"

#include <QObject>
