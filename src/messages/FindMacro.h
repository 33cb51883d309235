#pragma once

#include <memory>
#include <optional>
#include <string>

#include "messages/MessageMacroData.h"

class MessageMacro2;

// The macros one message names: the built-in one by the earliest name in the
// text, and the user's keyword macro by the longest keyword.
struct FindMacro {
    std::shared_ptr<MessageMacro2> macro;
    std::optional<MessageMacroData> userMacro;
    // The text that matched for the built-in macro ("" when none).
    std::string macroName;
    // The matched keyword ("" when none).
    std::string userMacroName;
};
