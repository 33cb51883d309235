#pragma once

// The macro value is declared once, in storage, because the shared cache
// holds lists of it.
#include "storage/MessageMacroData.h"
