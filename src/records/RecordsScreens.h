#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Date.h"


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
    // The mail screen carrying the book's spreadsheet of the days (both
    // unset: the whole book), pushed by the dashboard's export.
    std::function<std::shared_ptr<ui::ViewController>(std::optional<fnd::Date> start,
                                                      std::optional<fnd::Date> end)>
        excelMail;
    // The prepayment help of the given type; `closed` runs when it closes.
    std::function<std::shared_ptr<ui::ViewController>(int type, std::function<void()> closed)>
        prepaymentHelp;

    static RecordsScreens& shared();
};

}  // namespace mb::records
