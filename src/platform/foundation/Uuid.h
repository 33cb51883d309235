#pragma once

#include <string>

namespace fnd {

// Random identifiers in the platform's UUID text form.
class Uuid {
  public:
    // A fresh version-4 UUID from the system's CSPRNG, written as upper-case
    // hexadecimal in the canonical 8-4-4-4-12 groups.
    static std::string make();
};

}  // namespace fnd
