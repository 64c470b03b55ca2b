#include "YUtils.h"
