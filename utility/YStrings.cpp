#include "YStrings.h"
