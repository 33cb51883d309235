#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace http {

using Headers = std::vector<std::pair<std::string, std::string>>;

// One request as the server read it. The path is percent-decoded; the
// query is the text after the first "?", as sent; its arguments and the
// fields of a url-encoded body come decoded by the server library.
struct Request {
    std::string method;
    std::string path;
    std::string query;
    Headers arguments;  // the query's name=value pairs, decoded, in order
    Headers form;       // an application/x-www-form-urlencoded body's fields
    std::string version;  // "HTTP/1.1"
    Headers headers;      // names as sent
    Headers cookies;      // the pairs of the Cookie header
    std::string body;     // any other body, whole (not a streamed multipart one)
    std::string peer;     // the client's address, dotted
    uint16_t localPort = 0;

    // The first header or cookie of that name (headers: any case), or "".
    std::string header(std::string_view name) const;
    std::optional<std::string> cookie(std::string_view name) const;
    // The last query argument or form field of that name, or "".
    std::string argument(std::string_view name) const;
    std::string field(std::string_view name) const;
};

// What a handler answers. A reply with a file streams that file (the body
// is ignored); a file reply to a request with one byte range answers 206 or
// 416.
struct Reply {
    int status = 200;
    Headers headers;
    std::string body;
    std::optional<std::filesystem::path> file;

    static Reply text(int status, std::string body, std::string contentType = {});
    Reply& with(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }
};

// The byte range of one "Range: bytes=…" value over a file of `size`
// bytes: [first, last]. Nothing when the header asks for something else
// (several ranges, other units), which is answered with the whole file.
struct ByteRange {
    uint64_t first = 0, last = 0;
    bool satisfiable = true;  // false: 416
};
std::optional<ByteRange> parseByteRange(std::string_view header, uint64_t size);

// The file under `root` that a request path names, or nothing when the
// path leaves the folder (a ".." component, a symbolic link out of it),
// names no regular file, or holds a NUL byte. (A request that looks up
// several files resolves the folder once, through a FileFolder.)
std::optional<std::filesystem::path> fileUnder(const std::filesystem::path& root,
                                               std::string_view path);

}  // namespace http
