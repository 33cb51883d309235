#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "messages/SmsNameIndex.h"
#include "messages/SmsText.h"
#include "platform/foundation/Text.h"

// A fixed set of words that rules test a text for, one after another. A text
// that searches on bytes is read once through an index of the words (on
// bytes an index match is exactly a plain search's match); any other text,
// or a set holding a word that does not search on bytes, is searched word by
// word as the platform searches it. Rules name a word by its place in the
// set; `SmsWordSet::id` finds that place when compiling, so a rule cannot
// name a word the set lacks.
template <std::size_t N>
class SmsWordSet {
  public:
    using Words = std::array<std::string_view, N>;

    explicit SmsWordSet(const Words& words) : words_(words) {
        std::vector<std::string> names;
        for (std::string_view w : words) {
            names.emplace_back(w);
            allOnBytes_ = allOnBytes_ && !w.empty() && fnd::text::searchesOnBytes(w);
        }
        index_ = SmsNameIndex(std::move(names));
    }

    static consteval std::size_t id(const Words& words, std::string_view word) {
        for (std::size_t i = 0; i < N; ++i)
            if (words[i] == word) return i;
        throw "the word is not in the set";
    }

    // Which of the words one text holds.
    class In {
      public:
        In(const SmsWordSet& set, std::string_view text) : set_(set) {
            onBytes_ = set.allOnBytes_ && fnd::text::searchesOnBytes(text);
            if (!onBytes_) {
                search_.emplace(text);
                return;
            }
            set.index_.forEachMatch(text, [&](std::size_t, std::size_t i) {
                found_.set(i);
                return true;
            });
        }
        bool has(std::size_t word) const {
            return onBytes_ ? found_.test(word) : search_->contains(set_.words_[word]);
        }
        bool hasAny(std::initializer_list<std::size_t> words) const {
            return std::any_of(words.begin(), words.end(), [&](std::size_t w) { return has(w); });
        }
        bool hasAll(std::initializer_list<std::size_t> words) const {
            return std::all_of(words.begin(), words.end(), [&](std::size_t w) { return has(w); });
        }

      private:
        const SmsWordSet& set_;
        std::optional<smstext::TextSearch> search_;
        bool onBytes_ = false;
        std::bitset<N> found_;
    };

    In in(std::string_view text) const { return In(*this, text); }

  private:
    Words words_;
    SmsNameIndex index_;
    bool allOnBytes_ = true;
};
