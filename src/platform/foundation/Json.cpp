/*
 * Turns JSON text into an nlohmann value and values back into compact text, with the reason for a
 * failure in an optional JsonError. Reading runs nlohmann's SAX parser, whose events a
 * JsonTreeReader builds into the value. Writing walks the value recursively with a Writer, which
 * appends to one string and stops at the first part that has no JSON form; the half-built text is
 * then dropped, so callers get the whole text or nothing. Both directions count nesting against
 * Json::kMaxDepth.
 */
#include "platform/foundation/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/foundation/JsonTreeReader.h"

namespace fnd {
namespace {

// Replaces the whole JsonError, which also puts tooDeep back to false, so code that wants the flag
// must set it afterwards. A null `error` means the caller does not want the reason.
void setError(JsonError* error, std::string message, std::size_t offset = 0) {
    if (error) *error = JsonError{std::move(message), offset};
}

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not
// one (overlong forms, surrogates and code points above U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) return 1;
    std::size_t n;
    char32_t cp;
    // 0xC0 and 0xC1 could only start overlong forms and 0xF5 upward only code points past
    // U+10FFFF, so none of them is taken as a lead byte; nor is a lone continuation byte.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    // Each continuation byte adds six bits: for E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC. The
    // size check above keeps these reads inside s.
    for (std::size_t k = 1; k < n; ++k) {
        unsigned char cc = byte(i + k);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Two-byte forms need no test, as 0xC2 already starts at U+0080. E0 80 80 gives 0 and is
    // refused here; ED A0 80 gives 0xD800 and is refused by the next line.
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000)) return 0;  // overlong
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return n;
}

// Holds the text of one value while write() recurses through writeArray and writeObject. A false
// return is passed straight up, leaving the reason in error_ and an unfinished out_. Text is only
// appended and takeOutput() moves it away, so use one Writer per value.
template <typename BasicJson>
class Writer {
  public:
    Writer(Json::KeyOrder order) : order_(order) {}

    bool write(const BasicJson& value, int depth) {
        using T = nlohmann::json::value_t;
        switch (value.type()) {
            case T::null:
                out_ += "null";
                return true;
            case T::boolean:
                out_ += value.template get<bool>() ? "true" : "false";
                return true;
            case T::number_integer:
                appendNumber(value.template get<std::int64_t>());
                return true;
            case T::number_unsigned:
                appendNumber(value.template get<std::uint64_t>());
                return true;
            case T::number_float:
                return writeDouble(value.template get<double>());
            case T::string:
                return writeString(value.template get_ref<const std::string&>());
            case T::array:
                return writeArray(value, depth);
            case T::object:
                return writeObject(value, depth);
            case T::binary:
                return fail("binary values have no JSON form");
            case T::discarded:
                return fail("a discarded value has no JSON form");
        }
        return fail("unknown value type");
    }

    std::string takeOutput() { return std::move(out_); }
    const std::string& error() const { return error_; }

  private:
    bool fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    template <typename N>
    void appendNumber(N n) {
        // 32 characters hold the longest results, 20 for an integer and 24 for a double, so res.ec
        // needs no check. to_chars ignores the locale, so the decimal point is a dot everywhere.
        char buf[32];
        auto res = std::to_chars(buf, buf + sizeof buf, n);
        out_.append(buf, res.ptr);
    }

    bool writeDouble(double d) {
        if (!std::isfinite(d)) return fail("NaN and infinity have no JSON form");
        // Whole doubles that an int64 holds print as integers, as the platform
        // prints them ("1", not "1.0" or "1e+16"; -0 as "0"); the cast is exact.
        // Other values use the shortest text that reads back to the same double.
        constexpr double kInt64Limit = 9223372036854775808.0;  // 2^63
        // The bound is strict because 2^63 does not fit an int64 and casting it would be
        // undefined. 1e16 prints as 10000000000000000 here, while 2.5 and 1e19 go on to the
        // shortest form.
        if (std::trunc(d) == d && std::fabs(d) < kInt64Limit) {
            appendNumber(static_cast<std::int64_t>(d));
            return true;
        }
        appendNumber(d);
        return true;
    }

    bool writeString(std::string_view s) {
        static constexpr char kHex[] = "0123456789abcdef";
        out_ += '"';
        for (std::size_t i = 0; i < s.size();) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (c >= 0x80) {
                std::size_t n = utf8SequenceLength(s, i);
                if (n == 0) return fail("string is not valid UTF-8");
                out_.append(s.substr(i, n));
                i += n;
                continue;
            }
            switch (c) {
                case '"':
                    out_ += "\\\"";
                    break;
                case '\\':
                    out_ += "\\\\";
                    break;
                case '/':
                    out_ += "\\/";
                    break;
                case '\b':
                    out_ += "\\b";
                    break;
                case '\f':
                    out_ += "\\f";
                    break;
                case '\n':
                    out_ += "\\n";
                    break;
                case '\r':
                    out_ += "\\r";
                    break;
                case '\t':
                    out_ += "\\t";
                    break;
                default:
                    if (c < 0x20) {
                        out_ += "\\u00";
                        out_ += kHex[c >> 4];
                        out_ += kHex[c & 0xF];
                    } else {
                        out_ += static_cast<char>(c);
                    }
            }
            ++i;
        }
        out_ += '"';
        return true;
    }

    bool writeArray(const BasicJson& value, int depth) {
        // The top value has depth 0, so a container at depth 511 is the 512th level and still
        // passes; one level further is refused, even when empty. JsonTreeReader draws the same
        // line, so what parse() accepts is not too deep to write.
        if (depth >= Json::kMaxDepth) return fail("nesting too deep");
        out_ += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) out_ += ',';
            first = false;
            if (!write(element, depth + 1)) return false;
        }
        out_ += ']';
        return true;
    }

    bool writeObject(const BasicJson& value, int depth) {
        if (depth >= Json::kMaxDepth) return fail("nesting too deep");
        using Member = std::pair<const std::string*, const BasicJson*>;
        std::vector<Member> members;
        members.reserve(value.size());
        for (auto it = value.begin(); it != value.end(); ++it)
            members.emplace_back(&it.key(), &*it);
        if (order_ == Json::KeyOrder::Sorted) {
            // Byte order of UTF-8 is code point order.
            std::stable_sort(members.begin(), members.end(),
                             [](const Member& a, const Member& b) { return *a.first < *b.first; });
        }
        out_ += '{';
        bool first = true;
        for (const auto& [key, member] : members) {
            if (!first) out_ += ',';
            first = false;
            if (!writeString(*key)) return false;
            out_ += ':';
            if (!write(*member, depth + 1)) return false;
        }
        out_ += '}';
        return true;
    }

    Json::KeyOrder order_;
    std::string out_;
    std::string error_;
};

template <typename BasicJson>
std::optional<std::string> writeValue(const BasicJson& value, Json::KeyOrder order,
                                      JsonError* error) {
    Writer<BasicJson> writer(order);
    if (!writer.write(value, 0)) {
        setError(error, writer.error());
        return std::nullopt;
    }
    return writer.takeOutput();
}

}  // namespace

std::optional<nlohmann::json> Json::parse(std::string_view text, JsonError* error) {
    // The parser takes a NUL for the end of the text and would hand back
    // what lies before it; JSON never holds a raw NUL, so the text is refused.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        // Adding 1 counts the byte itself, as nlohmann's own error positions do: a NUL at index 4
        // gives 5.
        setError(error, "a NUL byte in the text", nul + 1);
        return std::nullopt;
    }
    nlohmann::json value;
    JsonTreeReader reader(value);
    if (nlohmann::json::sax_parse(text.begin(), text.end(), &reader)) return value;
    // Excess depth stops the parse by a false return from the reader, without a call of
    // parse_error(), so message() is empty and the flag has to be asked first.
    if (reader.tooDeep()) {
        setError(error, "nesting too deep");
        if (error) error->tooDeep = true;
    } else {
        setError(error, reader.message(), reader.errorByte());
    }
    return std::nullopt;
}

std::optional<std::string> Json::write(const nlohmann::json& value, KeyOrder order,
                                       JsonError* error) {
    return writeValue(value, order, error);
}

std::optional<std::string> Json::write(const nlohmann::ordered_json& value, KeyOrder order,
                                       JsonError* error) {
    return writeValue(value, order, error);
}

}  // namespace fnd
