#pragma once

#include <string>
#include <unordered_map>

#include "platform/foundation/Date.h"

// The stored day text ("yyyy-MM-dd") of record dates as one write of many
// records asks for them: an import names the same few dates again and
// again, and each is formatted once for the write. Made for the write and
// dropped with it.
class DayTexts {
  public:
    const std::string& of(fnd::Date date);

  private:
    std::unordered_map<double, std::string> texts_;
};
