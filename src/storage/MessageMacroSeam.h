#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "storage/MessageMacroData.h"

class MessageMacro2;

// The two macro lists the shared cache keeps for the message parser, asked of
// the macro repository, which belongs to the message parser and installs
// these calls at start. Until then both lists are empty. Main thread only.
struct MessageMacroSeam {
    // One value per keyword of the live accounts (listOfUserCustom).
    std::function<std::vector<MessageMacroData>()> listOfUserCustom;
    // The built-in macro rows in macro order; with `excludeFixed` the rows of
    // the repository's exclusion list are left out (listOfUpdate:).
    std::function<std::vector<std::shared_ptr<MessageMacro2>>(bool excludeFixed)> listOfUpdate;

    static MessageMacroSeam& shared();
};
