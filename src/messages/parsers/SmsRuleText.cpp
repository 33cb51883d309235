/*
 * Keeps one working text together with what was read from it: whether it is plain, whether it is
 * well formed, and a folding when it is not plain. Lookups pick the byte search or the folding
 * from that state. Edits mend the bytes first, then look for their word, and hand the result to
 * one setter, which reads the text again only when the bytes differ. Taking the text out ends the
 * object's use for lookups.
 */
#include "messages/parsers/SmsRuleText.h"

#include <utility>

#include "messages/SmsText.h"
#include "messages/parsers/SmsWordGate.h"

SmsRuleText::SmsRuleText(std::string text) : t_(std::move(text)) {
    read();
}

SmsRuleText::Words SmsRuleText::words(std::initializer_list<std::string_view> words) {
    Words out;
    out.reserve(words.size());
    for (std::string_view w : words) out.emplace_back(w);
    return out;
}

bool SmsRuleText::has(std::string_view word) const {
    if (plain_) return t_.find(word) != std::string::npos;
    return folded_->contains(word);
}

bool SmsRuleText::has(const fnd::text::SearchWord& word) const {
    if (plain_) return t_.find(word.text()) != std::string::npos;
    return folded_->contains(word);
}

void SmsRuleText::cut(std::string_view word) {
    mend();
    if (has(word)) set(smstext::remove(t_, word));
}

void SmsRuleText::cut(const fnd::text::SearchWord& word) {
    mend();
    if (has(word)) set(smstext::remove(t_, word.text()));
}

void SmsRuleText::replaceBy(std::string_view word, std::string_view by) {
    mend();
    if (has(word)) set(smstext::replace(t_, word, by));
}

void SmsRuleText::cutEach(std::initializer_list<std::string_view> words) {
    for (std::string_view w : words) cut(w);
}

void SmsRuleText::cutEach(const Words& words) {
    for (const auto& w : words) cut(w);
}

void SmsRuleText::cutFrom(std::string_view marker) {
    // Without the marker the bytes stay as they are, mended or not.
    if (!has(marker)) return;
    mend();
    set(smstext::cutAt(t_, marker));
}

std::uint64_t SmsRuleText::groupsIn(const SmsWordGate& gate) const {
    // An ill-formed text may be changed by any rule: every group.
    if (!wellFormed_) return gate.groupsIn(t_);
    // A folding exists exactly when the text is not plain, so its presence alone picks the gate's
    // form.
    return folded_ ? gate.groupsIn(t_, *folded_) : gate.groupsIn(t_);
}

bool SmsRuleText::changedSinceAsked() {
    return std::exchange(changed_, false);
}

std::string SmsRuleText::take() {
    folded_.reset();
    plain_ = false;
    // With the folding gone and plain_ false, has() would have nothing to search after this.
    return std::move(t_);
}

void SmsRuleText::mend() {
    if (wellFormed_) return;
    // The folding stays: it was made of these mended bytes.
    t_ = std::string(folded_->text());
    // plain_ stays false without a new reading, since U+FFFD is neither ASCII nor Hangul.
    wellFormed_ = true;
    changed_ = true;
}

void SmsRuleText::set(std::string next) {
    if (next == t_) return;
    // read() makes a folding only for a text that is not plain, so one left here would outlive a
    // change to plain text.
    folded_.reset();
    t_ = std::move(next);
    changed_ = true;
    read();
}

// The same reading a new text of these bytes gets.
void SmsRuleText::read() {
    plain_ = SmsWordGate::plainText(t_);
    wellFormed_ = plain_ || fnd::text::isValidUtf8(t_);
    if (!plain_) folded_.emplace(t_);
}
