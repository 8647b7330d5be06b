#include "tool/Convert.h"
