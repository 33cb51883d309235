/*
 * Narrows a pattern of alternatives to the branches a text could match, using masks in which bit i
 * stands for branch i. The constructor groups the branches by what they need; forText turns a
 * character set into a mask and the mask into a compiled pattern, and the search and removal
 * methods all go through it. The set passed in must cover the text's characters: one read before
 * removals still serves, one read before additions may not.
 */
#include "messages/parsers/SmsBranchPattern.h"

#include <bit>
#include <stdexcept>

namespace {

// Joins the branches whose bits are set, in listed order so that precedence among them stays: mask
// 0b101 over a, b, c gives "a|c".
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
    // A branch is live when one of its needs is held; branches with the same
    // need share its test.
    std::vector<std::pair<std::string_view, bool>> seen;
    // seen and needs_ grow together, so index k means the same need in both. If branches 0 and 2
    // have equal needs, one entry holds them with branches 0b101.
    const auto add = [&](std::string_view chars, bool digit, std::uint64_t bit) {
        for (std::size_t k = 0; k < seen.size(); ++k)
            if (seen[k].first == chars && seen[k].second == digit) {
                needs_[k].branches |= bit;
                return;
            }
        seen.emplace_back(chars, digit);
        needs_.push_back({SmsCharSet::Word(chars), digit, bit});
    };
    for (std::size_t i = 0; i < branches_.size(); ++i) {
        const Branch& b = branches_[i];
        const std::uint64_t bit = std::uint64_t{1} << i;
        all_ |= bit;
        add(b.needs, b.digit, bit);
        // The bit goes into both entries, so either need makes the branch live; 64 branches can
        // thus give up to 128 needs.
        if (b.orNeeds) add(b.orNeeds, b.orDigit, bit);
    }
    // The characters (whole UTF-8 sequences) that every need holds.
    const auto charsOf = [](std::string_view text) {
        std::set<std::string> out;
        for (std::size_t i = 0; i < text.size();) {
            std::size_t n = 1;
            while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
            out.emplace(text.substr(i, n));
            i += n;
        }
        return out;
    };
    std::set<std::string> common = charsOf(seen.front().first);
    bool digit = true;
    for (const auto& [chars, needsDigit] : seen) {
        const std::set<std::string> these = charsOf(chars);
        // Characters compare by exact bytes, so "A" and "a" have nothing in common here. That only
        // weakens the quick rejection; it never drops a branch.
        std::erase_if(common, [&](const std::string& c) { return !these.count(c); });
        digit = digit && needsDigit;
    }
    std::string commonText;
    for (const std::string& c : common) commonText += c;
    common_ = {SmsCharSet::Word(commonText), digit, all_};
    // heldBy answers in 64 bits, so a longer list gets no joint test and forText checks its needs
    // one by one.
    if (needs_.size() <= 64) {
        std::vector<std::pair<SmsCharSet::Word, bool>> words;
        for (const Need& n : needs_) words.emplace_back(n.chars, n.digit);
        needTest_.emplace(words);
    }
}

const smstext::Pattern* SmsBranchPattern::forText(const SmsCharSet& chars) const {
    if (!chars.plain()) return &whole_;
    std::uint64_t mask = 0;
    // What every need holds is tested first among the needs' tests.
    if (needTest_ && needs_.size() > 1) {
        // Each step clears the lowest set bit: held 0b110 visits needs 1 and 2 and merges their
        // branches.
        for (std::uint64_t held = needTest_->heldBy(chars); held != 0; held &= held - 1)
            mask |= needs_[static_cast<std::size_t>(std::countr_zero(held))].branches;
    } else {
        if ((common_.digit && !chars.mayHoldDigit()) || !chars.mayHold(common_.chars)) return nullptr;
        // One need: it is the common one.
        if (needs_.size() == 1) return &whole_;
        for (const Need& n : needs_)
            if ((!n.digit || chars.mayHoldDigit()) && chars.mayHold(n.chars)) mask |= n.branches;
    }
    if (mask == 0) return nullptr;
    if (mask == all_) return &whole_;
    const auto find = [&](std::size_t count) -> const smstext::Pattern* {
        for (std::size_t k = 0; k < count; ++k)
            if (kept_[k].mask == mask) return kept_[k].pattern.get();
        return nullptr;
    };
    // The acquire pairs with the release store below: a reader that sees a count also sees the
    // slots under it filled.
    if (const smstext::Pattern* p = find(keptCount_.load(std::memory_order_acquire))) return p;
    std::lock_guard lock(mutex_);
    const std::size_t count = keptCount_.load(std::memory_order_relaxed);
    // Another thread may have added this mask before the lock was taken.
    if (const smstext::Pattern* p = find(count)) return p;
    // Slots are never replaced, so returned pointers live as long as this object; once full, the
    // whole pattern finds the same matches with more work.
    if (count >= kKeptLimit) return &whole_;
    kept_[count] = {mask, std::make_unique<smstext::Pattern>(joined(branches_, mask),
                                                             caseInsensitive_)};
    keptCount_.store(count + 1, std::memory_order_release);
    return kept_[count].pattern.get();
}

std::string SmsBranchPattern::removeMatches(std::string_view text, const SmsCharSet& chars) const {
    std::string out(text);
    removeMatchesIn(out, chars);
    return out;
}

std::string SmsBranchPattern::cutFirstMatch(std::string_view text, const SmsCharSet& chars) const {
    std::string out(text);
    cutFirstMatchIn(out, chars);
    return out;
}

void SmsBranchPattern::removeMatchesIn(std::string& text, const SmsCharSet& chars) const {
    if (const smstext::Pattern* p = forText(chars)) smstext::removeMatchesIn(text, *p);
}

void SmsBranchPattern::cutFirstMatchIn(std::string& text, const SmsCharSet& chars) const {
    if (const smstext::Pattern* p = forText(chars)) smstext::cutFirstMatchIn(text, *p);
}

std::optional<std::string> SmsBranchPattern::firstMatch(std::string_view text,
                                                        const SmsCharSet& chars) const {
    const smstext::Pattern* p = forText(chars);
    // No live branch gives the same answer as a search without a match.
    return p ? smstext::firstMatch(text, *p) : std::nullopt;
}

std::vector<std::string> SmsBranchPattern::allMatches(std::string_view text,
                                                      const SmsCharSet& chars) const {
    const smstext::Pattern* p = forText(chars);
    return p ? smstext::allMatches(text, *p) : std::vector<std::string>{};
}
