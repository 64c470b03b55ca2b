// Must not compile: logic objects see no widget headers.
#include "datamodel/ydbstruc.h"

#include <QWidget>
