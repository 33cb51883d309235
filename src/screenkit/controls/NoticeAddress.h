#pragma once

#include <string>

namespace mb::notice {
// Whether a notice's address may open: https only, to one of the hosts of
// the comma-separated list (exactly, or a sub-domain of one), with no user
// part or port in the address.
bool isTrustedNoticeAddress(const std::string& address, const std::string& hosts);
}  // namespace mb::notice
