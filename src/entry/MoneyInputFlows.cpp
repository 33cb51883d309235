// The entry screen's message paste, favourites, imported lines,
// instalment plans and recurring rules as the rest of the screen calls them.
// Until their editors exist each does the least the screen needs: nothing
// is waiting, nothing is filled, and a screen opened from a pasted message
// closes after its save like any other.

#include "entry/MoneyInputViewCon.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"

void MoneyInputViewCon::setCopyAndPasteData() {}

void MoneyInputViewCon::macroModiassetAuto() {}

void MoneyInputViewCon::pasteNextAction() {
    std::weak_ptr<MoneyInputViewCon> weak = self();
    fnd::RunLoop::main().async([weak] {
        auto s = weak.lock();
        if (!s) return;
        if (auto nav = s->navigationController()) nav->popViewControllerAnimated(true);
    });
}

void MoneyInputViewCon::recoveryCashData() {}


