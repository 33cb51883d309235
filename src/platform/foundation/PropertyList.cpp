/*
 * Turns property-list text into a DefaultsValue. PropertyList::parse looks at the first characters
 * to choose between the XML form, the strings form and a refusal of binary data. For XML, the
 * reader sends events to PlistBuilder, which keeps a stack of open containers, parks each
 * dictionary key until its value arrives, and hands every finished value to its parent or to the
 * root. The first error stops all further building, so callers get either a whole value or nothing
 * with a reason.
 */
#include "platform/foundation/PropertyList.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/foundation/Base64.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/StringsFile.h"
#include "platform/foundation/XmlReader.h"

namespace fnd {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The document with its document type line blanked out, when that line only
// names an external DTD (which the reader would never load anyway). One with
// an internal subset can declare entities, so it is left for the XML reader
// to refuse.
std::string withoutPlainDoctype(std::string_view document) {
    std::string text(document);
    const std::size_t start = text.find("<!DOCTYPE");
    if (start == std::string::npos) return text;
    char quote = 0;
    // Scanning begins after the nine characters of "<!DOCTYPE". Quoted parts are stepped over, so
    // a '>' or '[' inside an identifier neither ends the declaration nor looks like an internal
    // subset.
    for (std::size_t i = start + 9; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            return text;
        } else if (c == '>') {
            for (std::size_t j = start; j <= i; ++j) {
                if (text[j] != '\n') text[j] = ' ';  // keep line numbers of errors
            }
            return text;
        }
    }
    // Reached when the declaration never closes; the text goes on unchanged.
    return text;
}

// The locale and zone are fixed so that the machine's own settings cannot change how a date reads.
std::optional<Date> plistDate(std::string_view text) {
    DateFormatter formatter;
    formatter.setLocale(Locale("en_US_POSIX"));
    formatter.setTimeZone(TimeZone("GMT"));
    formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:ss'Z'");
    return formatter.dateFromString(std::string(trimmed(text)));
}

// Builds the value of an XML property list from the reader's events.
class PlistBuilder : public XmlHandler {
  public:
    // Call once, after the reader has finished: the root is moved out. An otherwise clean document
    // without any value becomes an error here, so error() is complete only after this call.
    std::optional<DefaultsValue> result() {
        if (!error_.empty()) return std::nullopt;
        if (!root_) {
            error_ = "no value in the property list";
            return std::nullopt;
        }
        return std::move(root_);
    }
    const std::string& error() const { return error_; }

    void startElement(std::string_view name, const std::vector<XmlAttribute>&) override {
        if (!error_.empty()) return;
        // Leaf elements hold text only. Since leaf_ is set from a leaf's start tag to its end tag,
        // any start tag seen meanwhile is nested wrongly.
        if (leaf_) return fail("<" + std::string(name) + "> inside <" + *leaf_ + ">");
        if (name == "plist") {
            // At most one <plist> is accepted, and only before any container or value.
            if (sawPlist_ || !frames_.empty() || root_) return fail("misplaced <plist>");
            sawPlist_ = true;
        } else if (name == "dict") {
            frames_.push_back(Frame{});
        } else if (name == "array") {
            frames_.push_back(Frame{});
            frames_.back().isArray = true;
        } else if (name == "key" || name == "string" || name == "integer" || name == "real" ||
                   name == "date" || name == "data" || name == "true" || name == "false") {
            leaf_ = std::string(name);
            text_.clear();
        } else {
            fail("unknown element <" + std::string(name) + ">");
        }
    }

    void endElement(std::string_view name) override {
        if (!error_.empty()) return;
        if (name == "plist") return;
        if (name == "dict" || name == "array") {
            if (frames_.empty()) return fail("unbalanced </" + std::string(name) + ">");
            Frame frame = std::move(frames_.back());
            // The frame must leave the stack before add() runs, because add() stores into whatever
            // frame is on top, which is now the parent. For
            // <dict><key>a</key><array><integer>1</integer></array></dict>, the 1 goes into the
            // array's frame, and </array> then files the array under "a" in the dictionary.
            frames_.pop_back();
            // A key still waiting at the closing tag means the dictionary ended as in
            // <dict><key>a</key></dict>.
            if (frame.key) return fail("key \"" + *frame.key + "\" has no value");
            if (frame.isArray) return add(DefaultsValue(std::move(frame.array)));
            return add(DefaultsValue(std::move(frame.dictionary)));
        }
        // Only the marker is cleared; text_ keeps the content for the code below until the next
        // leaf starts.
        leaf_.reset();
        if (name == "key") {
            if (frames_.empty() || frames_.back().isArray) {
                return fail("<key> outside a <dict>");
            }
            if (frames_.back().key) return fail("two keys in a row");
            frames_.back().key = std::move(text_);
            return;
        }
        std::optional<DefaultsValue> value = leafValue(name);
        if (!value) return fail("bad <" + std::string(name) + "> \"" + text_ + "\"");
        add(std::move(*value));
    }

    void characters(std::string_view text) override { collect(text); }
    void cdata(std::string_view text) override { collect(text); }

  private:
    // A dictionary or an array being filled.
    struct Frame {
        bool isArray = false;
        DefaultsValue::Array array;
        DefaultsValue::Dictionary dictionary;
        std::optional<std::string> key;  // a dictionary's key waiting for its value
    };

    // Text may come in several pieces, so it is appended. Between elements only white space, such
    // as indentation, is accepted.
    void collect(std::string_view text) {
        if (!error_.empty()) return;
        if (leaf_) {
            text_.append(text);
        } else if (!trimmed(text).empty()) {
            fail("text outside a value");
        }
    }

    // Converts text_ by element name, or gives nothing when it is malformed. Strings keep their
    // white space; the other kinds ignore it at the ends. The final case can only be data, since
    // startElement admits no other leaf names and endElement handles key itself.
    std::optional<DefaultsValue> leafValue(std::string_view name) const {
        if (name == "string") return DefaultsValue(text_);
        if (name == "true" || name == "false") {
            if (!trimmed(text_).empty()) return std::nullopt;
            return DefaultsValue(name == "true");
        }
        if (name == "integer") {
            std::string_view t = trimmed(text_);
            // std::from_chars takes no leading plus sign, so "+42" is read as "42".
            if (!t.empty() && t.front() == '+') t.remove_prefix(1);
            std::int64_t i = 0;
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), i);
            // The whole text must be consumed, which refuses "12px"; a number beyond 64 bits, such
            // as 9223372036854775808, fails through ec.
            if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
            return DefaultsValue(i);
        }
        if (name == "real") {
            std::string t(trimmed(text_));
            char* end = nullptr;
            errno = 0;
            double d = std::strtod(t.c_str(), &end);
            // The finiteness test refuses "inf" and "nan", which strtod accepts, and overflows
            // such as "1e999".
            if (t.empty() || end != t.c_str() + t.size() || !std::isfinite(d)) return std::nullopt;
            return DefaultsValue(d);
        }
        if (name == "date") {
            if (std::optional<Date> d = plistDate(text_)) return DefaultsValue(*d);
            return std::nullopt;
        }
        // data: base64, usually wrapped over several lines
        std::string compact;
        for (char c : text_) {
            if (!isSpace(c)) compact.push_back(c);
        }
        if (std::optional<std::string> bytes = Base64::decode(compact)) {
            return DefaultsValue::data(std::move(*bytes));
        }
        return std::nullopt;
    }

    // Stores a finished value in the innermost open container, or as the root when none is open.
    void add(DefaultsValue value) {
        if (frames_.empty()) {
            if (root_) return fail("more than one value at the top");
            root_ = std::move(value);
            return;
        }
        Frame& top = frames_.back();
        if (top.isArray) {
            top.array.push_back(std::move(value));
            return;
        }
        if (!top.key) return fail("a value in a <dict> without its <key>");
        // A repeated key keeps its last value. Clearing the key afterwards makes the next value
        // need a key of its own.
        top.dictionary[*top.key] = std::move(value);
        top.key.reset();
    }

    // Keeps the first message only. The callbacks cannot stop the reader, so each one checks
    // error_ before doing anything.
    void fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
    }

    std::vector<Frame> frames_;
    std::optional<DefaultsValue> root_;
    std::optional<std::string> leaf_;
    std::string text_;
    bool sawPlist_ = false;
    std::string error_;
};

std::optional<DefaultsValue> parseXml(std::string_view bytes, std::string* error) {
    PlistBuilder builder;
    if (std::optional<XmlError> why = XmlReader::parse(withoutPlainDoctype(bytes), builder)) {
        if (error) {
            *error = why->message + " at line " + std::to_string(why->line);
        }
        return std::nullopt;
    }
    // result() has to come before error(), as it may set the message itself.
    std::optional<DefaultsValue> value = builder.result();
    if (!value && error) *error = builder.error();
    return value;
}

}  // namespace

std::optional<DefaultsValue> PropertyList::parse(std::string_view bytes, std::string* error) {
    std::string_view start = bytes;
    // Only the view used for detection loses its byte order mark and leading white space; both
    // parsers receive the original bytes.
    if (start.substr(0, 3) == "\xEF\xBB\xBF") start.remove_prefix(3);
    start = trimmed(start);
    if (start.substr(0, 6) == "bplist") {
        if (error) *error = "binary property lists are not read";
        return std::nullopt;
    }
    // Anything not starting with '<', empty input included, is tried as the strings form.
    if (start.substr(0, 1) == "<") return parseXml(bytes, error);
    StringsFileError why;
    std::optional<StringsFile::Table> table = StringsFile::parse(bytes, &why);
    if (!table) {
        if (error) *error = why.message + " at line " + std::to_string(why.line);
        return std::nullopt;
    }
    DefaultsValue::Dictionary dictionary;
    for (auto& [key, value] : *table) dictionary.emplace(key, std::move(value));
    return DefaultsValue(std::move(dictionary));
}

std::optional<DefaultsValue> PropertyList::read(const std::filesystem::path& path,
                                                std::string* error) {
    std::optional<std::string> bytes = FileUtil::readAll(path);
    if (!bytes) {
        if (error) *error = "cannot read " + FileUtil::logName(path);
        return std::nullopt;
    }
    return parse(*bytes, error);
}

}  // namespace fnd
