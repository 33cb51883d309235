#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "storage/InOutComeRow.h"

class StoreStack;

// A record as the server's replies read it: its list values and the
// legacy names an older book may still carry.
struct PcRecord {
    InOutComeRow row;
    std::string assetNic;      // Asset_Nic
    std::string categoryName;  // Category_Name
};

// The records of a period for the server's replies, newest first (then by
// utime, newest first). One statement on the store's raw connection while
// the context holds no unsaved changes; the context's fetch otherwise, so
// what the app shows and what the browser reads agree.
class PcBookReader {
  public:
    explicit PcBookReader(StoreStack& stack) : stack_(stack) {}

    // Live records with start <= Date < end. With accounts, only those
    // whose account is one of them (an empty list gives nothing); without,
    // every account, and incoming transfer legs are left out when asked.
    std::vector<PcRecord> records(fnd::Date start, fnd::Date end,
                                  const std::optional<std::vector<std::string>>& accounts,
                                  bool leaveOutIncomingLegs);

  private:
    std::vector<PcRecord> fromContext(fnd::Date start, fnd::Date end,
                                      const std::optional<std::vector<std::string>>& accounts,
                                      bool leaveOutIncomingLegs);
    StoreStack& stack_;
};
