// The entry screen's imported lines, instalment plans and recurring rules as
// the rest of the screen calls them. Until their editors exist each does the
// least the screen needs. The message paste is in MoneyInputPaste.cpp, the
// photos in MoneyInputPhotos.cpp.

#include "entry/MoneyInputViewCon.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"


void MoneyInputViewCon::recoveryCashData() {}


