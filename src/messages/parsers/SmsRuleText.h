#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Text.h"

class SmsWordGate;

// The working text of the issuer rules with their word operations, each
// what the text layer's operation leaves. One text is handed along the
// whole chain of rules, so it is read once, not once per rule or step.
//
// A text of ASCII and Hangul syllables holds a word exactly where the
// word's bytes are, and keeps so when such words are cut or replaced: there
// an absent word is found absent by one byte search and left alone. Any
// other text is folded once for the words it lacks, and again after a
// change. An ill-formed one is read as the text layer reads it (each bad
// sequence one U+FFFD); its bytes are mended by the first cut or
// replacement, as the text layer's operations mend them, and are left as
// they are by what changes nothing else (a marker it lacks, a pattern).
class SmsRuleText {
  public:
    // Words a rule looks for, each read once as a needle: a rule's own
    // constants, made once.
    using Words = std::vector<fnd::text::SearchWord>;
    static Words words(std::initializer_list<std::string_view> words);

    explicit SmsRuleText(std::string text);
    SmsRuleText(const SmsRuleText&) = delete;
    SmsRuleText& operator=(const SmsRuleText&) = delete;

    const std::string& text() const { return t_; }
    bool has(std::string_view word) const;
    bool has(const fnd::text::SearchWord& word) const;
    void cut(std::string_view word);
    void cut(const fnd::text::SearchWord& word);
    void replaceBy(std::string_view word, std::string_view by);
    // Each word in turn, as removeWords does.
    void cutEach(std::initializer_list<std::string_view> words);
    void cutEach(const Words& words);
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
    // The mended bytes become the text (a cut or a replacement mends them
    // even where it finds nothing).
    void mend();
    void set(std::string next);
    void read();

    std::string t_;
    bool plain_ = false;
    bool wellFormed_ = true;
    bool changed_ = false;
    std::optional<fnd::text::FoldedText> folded_;  // of t_, for a text that is not plain
};
