#pragma once

#include <memory>
#include <string>
#include <vector>

class Asset;

namespace mb::accounts {

// A drag in the account settings list, written in one save: every listed
// account but the moved one takes an odd place (101, 103, … by position);
// the moved one the even place just after its target (when dragged down
// within its group) or just before it, or, without a target (past a
// group's last row), one past the greatest order of all accounts; it joins
// the target group. Every account is stamped for upload. False when the
// save failed (rolled back).
bool moveAccountOrder(const std::vector<std::shared_ptr<Asset>>& listed,
                      const std::vector<std::shared_ptr<Asset>>& allAccounts,
                      const std::shared_ptr<Asset>& moved, const std::shared_ptr<Asset>& target,
                      bool afterTarget, const std::string& groupUid);

}  // namespace mb::accounts
