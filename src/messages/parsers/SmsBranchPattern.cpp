#include "messages/parsers/SmsBranchPattern.h"

#include <stdexcept>

namespace {

// Patterns of branch subsets kept per pattern; past that the whole one runs.
constexpr std::size_t kKeptLimit = 48;

std::string joined(const std::vector<SmsBranchPattern::Branch>& branches, std::uint64_t mask) {
    std::string out;
    for (std::size_t i = 0; i < branches.size(); ++i) {
        if (!(mask >> i & 1)) continue;
        if (!out.empty()) out += '|';
        out += branches[i].pattern;
    }
    return out;
}

}  // namespace

SmsBranchPattern::SmsBranchPattern(std::initializer_list<Branch> branches, bool caseInsensitive)
    : branches_(branches),
      caseInsensitive_(caseInsensitive),
      whole_(joined(branches_, ~std::uint64_t{0}), caseInsensitive) {
    if (branches_.empty() || branches_.size() > 64)
        throw std::logic_error("SmsBranchPattern: 1 to 64 branches");
    for (const Branch& b : branches_) needs_.emplace_back(b.needs);
}

const smstext::Pattern* SmsBranchPattern::forText(const SmsCharSet& chars) const {
    if (!chars.plain()) return &whole_;
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < branches_.size(); ++i) {
        if ((!branches_[i].digit || chars.mayHoldDigit()) && chars.mayHold(needs_[i]))
            mask |= std::uint64_t{1} << i;
    }
    if (mask == 0) return nullptr;
    const std::uint64_t all =
        branches_.size() == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << branches_.size()) - 1;
    if (mask == all) return &whole_;
    std::lock_guard lock(mutex_);
    for (const auto& [m, p] : kept_)
        if (m == mask) return p.get();
    if (kept_.size() >= kKeptLimit) return &whole_;
    kept_.emplace_back(mask,
                       std::make_unique<smstext::Pattern>(joined(branches_, mask), caseInsensitive_));
    return kept_.back().second.get();
}

std::string SmsBranchPattern::removeMatches(std::string_view text, const SmsCharSet& chars) const {
    const smstext::Pattern* p = forText(chars);
    return p ? smstext::removeMatches(text, *p) : std::string(text);
}

std::string SmsBranchPattern::cutFirstMatch(std::string_view text, const SmsCharSet& chars) const {
    const smstext::Pattern* p = forText(chars);
    return p ? smstext::cutFirstMatch(text, *p) : std::string(text);
}

std::optional<std::string> SmsBranchPattern::firstMatch(std::string_view text,
                                                        const SmsCharSet& chars) const {
    const smstext::Pattern* p = forText(chars);
    return p ? smstext::firstMatch(text, *p) : std::nullopt;
}

std::vector<std::string> SmsBranchPattern::allMatches(std::string_view text,
                                                      const SmsCharSet& chars) const {
    const smstext::Pattern* p = forText(chars);
    return p ? smstext::allMatches(text, *p) : std::vector<std::string>{};
}
