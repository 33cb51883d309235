#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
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
        return place(words, word);
    }

    // Several words of the set as one value, for one test of them all;
    // made when compiling (from a consteval function or a constexpr value).
    using Mask = std::array<std::uint64_t, (N + 63) / 64>;
    static constexpr Mask mask(const Words& words, std::initializer_list<std::string_view> some) {
        Mask m{};
        for (std::string_view w : some) {
            const std::size_t i = place(words, w);
            m[i / 64] |= std::uint64_t{1} << (i % 64);
        }
        return m;
    }

    // Which of the words one text holds.
    class In {
      public:
        In(const SmsWordSet& set, std::string_view text)
            : In(set, text, set.allOnBytes_ && fnd::text::searchesOnBytes(text)) {}
        // The same for a text the caller knows to search on bytes or not.
        In(const SmsWordSet& set, std::string_view text, bool textOnBytes) : set_(set) {
            onBytes_ = set.allOnBytes_ && textOnBytes;
            if (!onBytes_) {
                search_.emplace(text);
                return;
            }
            set.index_.forEachMatch(text, [&](std::size_t, std::size_t i) {
                found_[i / 64] |= std::uint64_t{1} << (i % 64);
                return true;
            });
        }
        // The same where the caller found which words a text that searches
        // on bytes holds, by the words' bytes (the set's index would find
        // exactly those).
        In(const SmsWordSet& set, std::string_view text, const Mask& found) : set_(set) {
            onBytes_ = set.allOnBytes_;
            if (onBytes_)
                found_ = found;
            else
                search_.emplace(text);
        }
        bool has(std::size_t word) const {
            return onBytes_ ? ((found_[word / 64] >> (word % 64)) & 1) != 0
                            : search_->contains(set_.words_[word]);
        }
        bool hasAny(std::initializer_list<std::size_t> words) const {
            return std::any_of(words.begin(), words.end(), [&](std::size_t w) { return has(w); });
        }
        bool hasAll(std::initializer_list<std::size_t> words) const {
            return std::all_of(words.begin(), words.end(), [&](std::size_t w) { return has(w); });
        }
        // Whether it holds any, or all, of the words of a mask.
        bool any(const Mask& m) const {
            if (onBytes_) {
                for (std::size_t k = 0; k < m.size(); ++k)
                    if (found_[k] & m[k]) return true;
                return false;
            }
            return !eachWord(m, [&](std::size_t w) { return !has(w); });
        }
        bool all(const Mask& m) const {
            if (onBytes_) {
                for (std::size_t k = 0; k < m.size(); ++k)
                    if ((found_[k] & m[k]) != m[k]) return false;
                return true;
            }
            return eachWord(m, [&](std::size_t w) { return has(w); });
        }
        // On bytes: whether it holds none of the words.
        bool holdsNone() const {
            return std::all_of(found_.begin(), found_.end(), [](std::uint64_t b) { return b == 0; });
        }
        // Whether the answers are the index's: then a word the set lacks is
        // not in the text as bytes either.
        bool onBytes() const { return onBytes_; }

      private:
        // False as soon as go(word) is false for a word of the mask.
        template <typename Go>
        static bool eachWord(const Mask& m, Go&& go) {
            for (std::size_t k = 0; k < m.size(); ++k)
                for (std::uint64_t bits = m[k]; bits != 0; bits &= bits - 1)
                    if (!go(k * 64 + static_cast<std::size_t>(std::countr_zero(bits)))) return false;
            return true;
        }

        const SmsWordSet& set_;
        std::optional<smstext::TextSearch> search_;
        bool onBytes_ = false;
        Mask found_{};
    };

    In in(std::string_view text) const { return In(*this, text); }
    In in(std::string_view text, bool textOnBytes) const { return In(*this, text, textOnBytes); }

  private:
    // Evaluated when compiling only (id and mask are consteval): a word
    // the set lacks does not compile.
    static constexpr std::size_t place(const Words& words, std::string_view word) {
        for (std::size_t i = 0; i < N; ++i)
            if (words[i] == word) return i;
        throw "the word is not in the set";
    }

    Words words_;
    SmsNameIndex index_;
    bool allOnBytes_ = true;
};
