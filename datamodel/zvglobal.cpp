#include "zvglobal.h"
