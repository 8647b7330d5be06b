#include "tool/PaletteArgs.h"
