#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Text.h"

class SmsWordGate;

// The working text of the issuer rules with their word operations, each
// what the text layer's operation leaves. One text is handed along the
// whole chain of rules, so it is read once, not once per rule or step.
//
// A text of ASCII and Hangul syllables holds a word exactly where the
// word's bytes are, and keeps so when such words are cut or replaced: there
// an absent word is found absent by one byte search and left alone. Any
// other text that is well-formed is folded once for the words it lacks,
// and again after a change; an ill-formed one goes to the text layer, which
// repairs its bytes.
class SmsRuleText {
  public:
    explicit SmsRuleText(std::string text);
    SmsRuleText(const SmsRuleText&) = delete;
    SmsRuleText& operator=(const SmsRuleText&) = delete;

    const std::string& text() const { return t_; }
    bool has(std::string_view word) const;
    void cut(std::string_view word);
    void replaceBy(std::string_view word, std::string_view by);
    // Each word in turn, as removeWords does.
    void cutEach(std::initializer_list<std::string_view> words);
    // Everything from the marker on, as cutAt does.
    void cutFrom(std::string_view marker);
    // A step of its own (a pattern's cut): the text becomes what it gives.
    template <class Step>
    void apply(Step&& step) {
        set(step(std::string_view(t_)));
    }
    // The gate's groups of words that occur in the text, read through the
    // text's own folding.
    std::uint64_t groupsIn(const SmsWordGate& gate) const;
    // Whether the text changed since the last call.
    bool changedSinceAsked();
    std::string take();

  private:
    // An ill-formed text is changed by any operation (its bytes repaired).
    bool mayChange(std::string_view word) const { return (!plain_ && !folded_) || has(word); }
    void set(std::string next);
    void read();

    std::string t_;
    bool plain_ = false;
    bool changed_ = false;
    std::optional<fnd::text::FoldedText> folded_;  // of t_, for a text that is not plain
};
