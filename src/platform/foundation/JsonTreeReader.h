#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/foundation/Json.h"

namespace fnd {

// The JSON reader's own tree builder behind Json::kMaxDepth, for
// nlohmann::json::sax_parse: a text that is not JSON or nests too deep is
// refused without an exception thrown and caught, and the reader tells where
// and why reading stopped.
class JsonTreeReader {
  public:
    using json = nlohmann::json;
    explicit JsonTreeReader(json& out) : dom_(out, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool b) { return dom_.boolean(b); }
    bool number_integer(json::number_integer_t n) { return dom_.number_integer(n); }
    bool number_unsigned(json::number_unsigned_t n) { return dom_.number_unsigned(n); }
    bool number_float(json::number_float_t n, const json::string_t& s) { return dom_.number_float(n, s); }
    bool string(json::string_t& s) { return dom_.string(s); }
    bool binary(json::binary_t& b) { return dom_.binary(b); }
    bool key(json::string_t& k) { return dom_.key(k); }
    bool start_object(std::size_t n) { return deeper() && dom_.start_object(n); }
    bool start_array(std::size_t n) { return deeper() && dom_.start_array(n); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t at, const std::string& token, const nlohmann::detail::exception& e) {
        stoppedAt_ = at;
        message_ = e.what();
        // A syntax error tells its byte; a number out of range does not.
        const auto* syntax = dynamic_cast<const json::parse_error*>(&e);
        errorByte_ = syntax ? syntax->byte : 0;
        return dom_.parse_error(at, token, e);
    }

    // Whether a container nested deeper than Json::kMaxDepth.
    bool tooDeep() const { return tooDeep_; }
    // The characters read when reading failed, and the reader's message
    // with the byte it names (0 when it names none).
    std::size_t stoppedAt() const { return stoppedAt_; }
    const std::string& message() const { return message_; }
    std::size_t errorByte() const { return errorByte_; }

  private:
    bool deeper() {
        tooDeep_ = ++depth_ > Json::kMaxDepth;
        return !tooDeep_;
    }
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    int depth_ = 0;
    bool tooDeep_ = false;
    std::size_t stoppedAt_ = 0;
    std::string message_;
    std::size_t errorByte_ = 0;
};

}  // namespace fnd
