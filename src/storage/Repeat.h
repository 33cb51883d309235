#pragma once

#include <optional>
#include <string>
#include <vector>

// Display names of the recurrence codes, read once per language from the
// "repeat" list of the program's resources and kept for the life of the
// process.
class Repeat {
  public:
    // The name of the code; nothing for a code the list lacks.
    static std::optional<std::string> getName(int code);
    // The codes in display order.
    static std::vector<int> getRepeatTypes();
    // The names of getRepeatTypes, in that order (empty for a missing one).
    static std::vector<std::string> getRepeatTypesName();
};
