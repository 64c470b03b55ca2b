#include "YScanner.h"
