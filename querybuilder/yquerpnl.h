#pragma once

// The query panel: the header applications include. Its declarations stand in part headers
// by responsibility.
#include "yquerpnl_appearance.h"
