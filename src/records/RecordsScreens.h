#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Date.h"

class Memo;

namespace ui {
class ViewController;
}

namespace mb::records {

// The screens the records tab opens that other subsystems build: search,
// the saved-message list, the paste help and
// the memo editor. Each subsystem fills its slot when it is installed; an
// empty slot opens nothing.
struct RecordsScreens {
    using Make = std::function<std::shared_ptr<ui::ViewController>()>;
    Make search;
    Make smsHelp;
    // The saved-message list; its input button runs the action.
    std::function<std::shared_ptr<ui::ViewController>(std::function<void()> inputAction)> smsSave;
    // The memo editor on a memo, or on a new memo of the date.
    std::function<std::shared_ptr<ui::ViewController>(std::shared_ptr<Memo> memo,
                                                      std::optional<fnd::Date> date)>
        memoEditor;

    static RecordsScreens& shared();
};

}  // namespace mb::records
