#pragma once

#include <memory>
#include <vector>

#include "messages/SmsNameIndex.h"

class MessageMacro2;

namespace smsnames {

// The built-in macro names made searchable, once per macro list: the keys
// of the macro search (names with their blank) and the names the split's
// fallback may use.
struct BuiltInNames {
    std::vector<std::shared_ptr<MessageMacro2>> rows;
    SmsNameIndex keys;
    SmsNameIndex splitNames;
    std::vector<bool> excludedFromSplit;
};

// The names of this list; built again only when the list's rows change.
const BuiltInNames& builtInNames(const std::vector<std::shared_ptr<MessageMacro2>>& rows);

}  // namespace smsnames
