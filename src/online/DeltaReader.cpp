#include "online/DeltaReader.h"

#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/foundation/Format.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonTreeReader.h"
#include "platform/foundation/Log.h"
#include "storage/CloudUtil.h"

namespace {

constexpr const char* kDeltaReaderTag = "SaveDelta";  // the applier's log, which the reader is part of
// How many pieces a record split at ",{" boundaries may span (a boundary
// inside a text value splits a record that is whole).
constexpr int kMaxPiecesPerRecord = 8;

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Why the value is not a delta record, or "" when it is one.
std::string shapeProblem(const nlohmann::json& record) {
    if (!record.is_object()) return "not an object";
    const auto tp = record.find("tp");
    if (tp == record.end() || !tp->is_string()) return "no table name";
    const auto dt = record.find("dt");
    if (dt == record.end() || !dt->is_object()) return "no data";
    const auto uid = dt->find("uid");
    if (uid == dt->end() || !uid->is_string() || uid->get_ref<const std::string&>().empty())
        return "no uid";
    return {};
}

// A real mDate as an integer; one beyond the range takes its end.
std::int64_t mDateOfReal(double d) {
    if (std::isnan(d)) return 0;
    if (d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    if (d >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(d);
}

std::int64_t mDateOfRecord(const nlohmann::json& record) {
    const auto& dt = record["dt"];
    const auto m = dt.find("mDate");
    if (m == dt.end() || !m->is_number()) return 0;
    if (m->is_number_float()) return mDateOfReal(m->get<double>());
    if (m->is_number_unsigned()) return static_cast<std::int64_t>(m->get<std::uint64_t>());
    return m->get<std::int64_t>();
}

// The body less a stray prefix (whatever comes before the first record),
// less the trailing separator.
std::string_view trimmedBody(std::string_view text, SaveDelta::Report& report) {
    const auto start = text.find("{\"");
    if (start == std::string_view::npos) {
        if (text.find_first_not_of(" \t\r\n,") != std::string_view::npos) {
            report.problems.push_back({-1, "no record in the body"});
            fnd::Log::error(kDeltaReaderTag, "delta body holds no record");
        }
        return {};
    }
    if (start != 0) fnd::Log::info(kDeltaReaderTag, "delta body starts with a stray prefix");
    text.remove_prefix(start);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' ||
                             text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.back() == ',') text.remove_suffix(1);
    return text;
}

// The body split before every ",{\"": where records meet, and otherwise
// only inside a text value. Each piece ends at its last "}", so that text
// between records is left out.
struct Piece {
    std::string_view text;
    bool strayTail = false;  // something other than blanks followed its last "}"
};

std::vector<Piece> pieces(std::string_view body) {
    std::vector<Piece> out;
    auto add = [&out](std::string_view piece) {
        const auto close = piece.rfind('}');
        if (close == std::string_view::npos) {
            out.push_back({piece, false});
            return;
        }
        const bool stray =
            piece.find_first_not_of(" \t\r\n", close + 1) != std::string_view::npos;
        out.push_back({piece.substr(0, close + 1), stray});
    };
    std::size_t from = 0;
    for (;;) {
        const auto at = body.find(",{\"", from);
        if (at == std::string_view::npos) break;
        add(body.substr(from, at - from));
        from = at + 1;
    }
    add(body.substr(from));
    return out;
}

// Whether no container in the text (strings skipped) nests deeper than the
// JSON reader allows: then the body can be parsed without the reader's
// per-event depth check, which costs more than the parse itself.
bool nestingWithinLimit(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > fnd::Json::kMaxDepth) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

// The body between brackets: the records as one JSON array.
std::string wrapped(std::string_view body) {
    std::string out;
    out.reserve(body.size() + 2);
    out += '[';
    out += body;
    out += ']';
    return out;
}

// The body as one JSON array, or nothing.
std::optional<nlohmann::json> wholeArray(std::string_view body) {
    const std::string array = wrapped(body);
    if (!nestingWithinLimit(array)) return std::nullopt;
    nlohmann::json parsed = nlohmann::json::parse(array, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) return std::nullopt;
    return parsed;
}

// Pieces joined, read as fnd::Json::parse reads them (a NUL byte or nesting
// past the limit refused) without an exception thrown and caught for each
// failed try, which a broken body makes many of.
struct Joined {
    std::optional<nlohmann::json> value;
    bool longerMayRead = true;  // a join of more pieces may still read
};

Joined joinedValue(std::string_view text) {
    Joined out;
    // A NUL is in every longer join too.
    if (text.find('\0') != std::string_view::npos) {
        out.longerMayRead = false;
        return out;
    }
    nlohmann::json value;
    fnd::JsonTreeReader reader(value);
    if (nlohmann::json::sax_parse(text.begin(), text.end(), &reader)) {
        out.value = std::move(value);
        return out;
    }
    // A text that begins the same fails alike at a character both hold, and
    // when a container nests too deep: only one that ran out may read longer.
    out.longerMayRead = !reader.tooDeep() && reader.stoppedAt() >= text.size();
    return out;
}

// Reads the records one by one, so that a broken record costs only itself.
std::vector<nlohmann::json> readRecordByRecord(std::string_view body,
                                               SaveDelta::Report& report) {
    std::vector<nlohmann::json> out;
    const auto parts = pieces(body);
    long position = 0;
    for (std::size_t i = 0; i < parts.size(); ++position) {
        std::optional<nlohmann::json> parsed;
        std::size_t used = 1;
        for (; used <= static_cast<std::size_t>(kMaxPiecesPerRecord) && i + used <= parts.size();
             ++used) {
            const char* begin = parts[i].text.data();
            const char* end = parts[i + used - 1].text.data() + parts[i + used - 1].text.size();
            Joined joined = joinedValue(std::string_view(begin, static_cast<std::size_t>(end - begin)));
            parsed = std::move(joined.value);
            if (parsed && parsed->is_object()) break;
            parsed.reset();
            // More pieces cannot mend what failed inside this text.
            if (!joined.longerMayRead) break;
        }
        if (!parsed) {
            const bool last = i + 1 == parts.size();
            report.problems.push_back({position, last ? "truncated or not JSON" : "not JSON"});
            i += 1;
            continue;
        }
        out.push_back(std::move(*parsed));
        if (parts[i + used - 1].strayTail)
            report.problems.push_back({position, "text between records"});
        i += used;
    }
    return out;
}

void logProblems(const SaveDelta::Report& report, std::size_t from) {
    for (std::size_t i = from; i < report.problems.size(); ++i)
        fnd::Log::error(kDeltaReaderTag, fnd::format("delta record %d skipped: %@", report.problems[i].record,
                                          report.problems[i].reason));
}

// The value a received null takes before the record is read: the empty text.
const CloudValue& emptyText() {
    static const CloudValue empty = [] {
        CloudValue v;
        v.kind = CloudValue::Kind::Text;
        return v;
    }();
    return empty;
}

// A record's data converted into its table's sync record.
DeltaRecord converted(std::string table, std::int64_t mDate,
                      const std::function<const CloudValue*(std::string_view)>& valueOf) {
    DeltaRecord out;
    out.mDate = mDate;
    out.data = CloudUtil::recordForTable(table, true);
    out.table = std::move(table);
    if (out.data) out.wellTyped = out.data->initWithValues(valueOf);
    return out;
}

// One record as the stream hands it over, its data keys flat.
struct StreamedRecord {
    bool tableIsText = false;
    std::string table;
    bool dataIsObject = false;
    std::vector<std::pair<std::string, CloudValue>> data;

    void reset() {
        tableIsText = dataIsObject = false;
        table.clear();
        data.clear();
    }
    const CloudValue* find(std::string_view key) const {
        for (const auto& [k, v] : data)
            if (k == key) return &v;
        return nullptr;
    }
    // A repeated key keeps its last value, as a parsed object does.
    CloudValue& slot(const std::string& key) {
        for (auto& [k, v] : data)
            if (k == key) return v;
        return data.emplace_back(key, CloudValue()).second;
    }
    // Why it is not a delta record, or "" when it is one (the checks of
    // shapeProblem, in the same order).
    std::string problem() const {
        if (!tableIsText) return "no table name";
        if (!dataIsObject) return "no data";
        const CloudValue* uid = find("uid");
        if (!uid || uid->kind != CloudValue::Kind::Text || uid->text.empty()) return "no uid";
        return {};
    }
    std::int64_t mDate() const {
        const CloudValue* m = find("mDate");
        if (!m) return 0;
        switch (m->kind) {
            case CloudValue::Kind::Integer:
                return m->integer;
            case CloudValue::Kind::Unsigned:
                return static_cast<std::int64_t>(m->unsignedInteger);
            case CloudValue::Kind::Real:
                return mDateOfReal(m->real);
            default:
                return 0;
        }
    }
};

// The reduction of listWithDeltaData on streamed records: one per table
// and uid, the newest, of equal times the later, kept where first seen.
class StreamReduction {
  public:
    void add(const StreamedRecord& record) {
        std::string key = lowerAscii(record.table);
        key += '\0';
        key += record.find("uid")->text;
        const std::int64_t mDate = record.mDate();
        auto [it, added] = newest_.emplace(std::move(key), kept_.size());
        if (!added && mDate < kept_[it->second].mDate) return;
        DeltaRecord r = converted(record.table, mDate, [&](std::string_view k) {
            const CloudValue* v = record.find(k);
            return v && v->kind == CloudValue::Kind::Null ? &emptyText() : v;
        });
        if (added)
            kept_.push_back(std::move(r));
        else
            kept_[it->second] = std::move(r);
    }
    std::vector<DeltaRecord> take() { return std::move(kept_); }

  private:
    std::unordered_map<std::string, std::size_t> newest_;
    std::vector<DeltaRecord> kept_;
};

// Events of the JSON reader over "[" body "]". Depth 1 is the array of
// records, 2 a record's members, 3 the members of its data.
class StreamHandler : public nlohmann::json_sax<nlohmann::json> {
  public:
    StreamHandler(StreamReduction& out, std::vector<SaveDelta::Problem>& problems)
        : out_(out), problems_(problems) {}

    bool null() override { return scalar(CloudValue()); }
    bool boolean(bool b) override {
        CloudValue v;
        v.kind = CloudValue::Kind::Boolean;
        v.boolean = b;
        return scalar(std::move(v));
    }
    bool number_integer(number_integer_t n) override {
        CloudValue v;
        v.kind = CloudValue::Kind::Integer;
        v.integer = n;
        return scalar(std::move(v));
    }
    bool number_unsigned(number_unsigned_t n) override {
        CloudValue v;
        v.kind = CloudValue::Kind::Unsigned;
        v.unsignedInteger = n;
        return scalar(std::move(v));
    }
    bool number_float(number_float_t n, const string_t&) override {
        CloudValue v;
        v.kind = CloudValue::Kind::Real;
        v.real = n;
        return scalar(std::move(v));
    }
    bool string(string_t& s) override {
        if (inRecord_ && depth_ == 2 && member_ == "tp") {
            record_.tableIsText = true;
            record_.table = std::move(s);
            return true;
        }
        CloudValue v;
        v.kind = CloudValue::Kind::Text;
        v.text = std::move(s);
        return scalar(std::move(v));
    }
    bool binary(binary_t&) override { return scalar(container()); }
    bool start_object(std::size_t) override {
        if (depth_ == 1) {
            ++position_;
            record_.reset();
            inRecord_ = true;
        } else if (inRecord_ && depth_ == 2) {
            containerMember(true);
        } else if (depth_ == 3 && inData_) {
            record_.slot(key_) = container();
        }
        ++depth_;
        return true;
    }
    bool key(string_t& k) override {
        if (!inRecord_) return true;
        if (depth_ == 2)
            member_ = std::move(k);
        else if (depth_ == 3 && inData_)
            key_ = std::move(k);
        return true;
    }
    bool end_object() override {
        --depth_;
        if (depth_ == 2) {
            inData_ = false;
        } else if (depth_ == 1 && inRecord_) {
            inRecord_ = false;
            if (std::string why = record_.problem(); !why.empty())
                problems_.push_back({position_, why});
            else
                out_.add(record_);
        }
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 1) {
            problems_.push_back({++position_, "not an object"});
        } else if (inRecord_ && depth_ == 2) {
            containerMember(false);
        } else if (depth_ == 3 && inData_) {
            record_.slot(key_) = container();
        }
        ++depth_;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    static CloudValue container() {
        CloudValue v;
        v.kind = CloudValue::Kind::Container;
        return v;
    }
    // A record member whose value is an object (or array): only "dt" as
    // an object holds the record's data; a later member of a name replaces
    // an earlier one.
    void containerMember(bool object) {
        if (member_ == "tp") record_.tableIsText = false;
        if (member_ != "dt") return;
        record_.data.clear();
        record_.dataIsObject = object;
        inData_ = object;
    }
    bool scalar(CloudValue v) {
        if (depth_ == 1) {
            problems_.push_back({++position_, "not an object"});
        } else if (inRecord_ && depth_ == 2) {
            if (member_ == "tp") record_.tableIsText = false;
            if (member_ == "dt") {
                record_.data.clear();
                record_.dataIsObject = false;
            }
        } else if (depth_ == 3 && inData_) {
            record_.slot(key_) = std::move(v);
        }
        return true;
    }

    StreamReduction& out_;
    std::vector<SaveDelta::Problem>& problems_;
    int depth_ = 0;
    long position_ = -1;
    bool inRecord_ = false;  // inside an element of the array that is an object
    bool inData_ = false;
    std::string member_, key_;
    StreamedRecord record_;
};

// The body read as a stream, or nothing when it does not read as one array
// of records (then nothing was reported).
std::optional<std::vector<DeltaRecord>> streamed(std::string_view body,
                                                 SaveDelta::Report& report) {
    const std::string array = wrapped(body);
    if (!nestingWithinLimit(array)) return std::nullopt;
    StreamReduction reduction;
    std::vector<SaveDelta::Problem> problems;
    StreamHandler handler(reduction, problems);
    if (!nlohmann::json::sax_parse(array, &handler)) return std::nullopt;
    report.problems.insert(report.problems.end(), problems.begin(), problems.end());
    return reduction.take();
}

// A parsed record's data (nulls read as empty texts) converted.
DeltaRecord convertedJson(nlohmann::json& record) {
    nlohmann::json& dt = record["dt"];
    CloudValue held;
    return converted(record["tp"].get<std::string>(), mDateOfRecord(record),
                     [&](std::string_view key) -> const CloudValue* {
                         const auto it = dt.find(key);
                         if (it == dt.end()) return nullptr;
                         if (it->is_null()) return &emptyText();
                         held = CloudValue();
                         using K = CloudValue::Kind;
                         if (it->is_boolean()) {
                             held.kind = K::Boolean;
                             held.boolean = it->get<bool>();
                         } else if (it->is_number_unsigned()) {
                             held.kind = K::Unsigned;
                             held.unsignedInteger = it->get<std::uint64_t>();
                         } else if (it->is_number_integer()) {
                             held.kind = K::Integer;
                             held.integer = it->get<std::int64_t>();
                         } else if (it->is_number_float()) {
                             held.kind = K::Real;
                             held.real = it->get<double>();
                         } else if (it->is_string()) {
                             held.kind = K::Text;
                             held.text = it->get_ref<const std::string&>();
                         } else {
                             held.kind = K::Container;
                         }
                         return &held;
                     });
}

// Parsed records reduced to one record per table and uid: the newest; of
// equal times the later.
std::vector<nlohmann::json> reduced(std::vector<nlohmann::json> parsed, SaveDelta::Report& r) {
    std::map<std::pair<std::string, std::string>, std::size_t> newest;
    std::vector<nlohmann::json> kept;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        nlohmann::json& record = parsed[i];
        if (std::string problem = shapeProblem(record); !problem.empty()) {
            r.problems.push_back({static_cast<long>(i), problem});
            continue;
        }
        auto key = std::make_pair(lowerAscii(record["tp"].get<std::string>()),
                                  record["dt"]["uid"].get<std::string>());
        auto [it, added] = newest.emplace(std::move(key), kept.size());
        if (added) {
            kept.push_back(std::move(record));
        } else if (mDateOfRecord(record) >= mDateOfRecord(kept[it->second])) {
            kept[it->second] = std::move(record);
        }
    }
    r.read += kept.size();
    return kept;
}

// The trimmed body parsed as JSON values and reduced.
std::vector<nlohmann::json> reducedParse(std::string_view body, SaveDelta::Report& r) {
    if (auto whole = wholeArray(body))
        return reduced(std::move(whole->get_ref<nlohmann::json::array_t&>()), r);
    return reduced(readRecordByRecord(body, r), r);
}

}  // namespace

std::vector<nlohmann::json> DeltaReader::parse(std::string_view bytes, SaveDelta::Report& r) {
    const std::size_t firstProblem = r.problems.size();
    const std::string_view body = trimmedBody(bytes, r);
    if (body.empty()) return {};
    auto kept = reducedParse(body, r);
    logProblems(r, firstProblem);
    return kept;
}

std::vector<DeltaRecord> DeltaReader::read(std::string_view bytes, SaveDelta::Report& r) {
    const std::size_t firstProblem = r.problems.size();
    const std::string_view body = trimmedBody(bytes, r);
    if (body.empty()) return {};
    std::vector<DeltaRecord> out;
    if (auto records = streamed(body, r)) {
        out = std::move(*records);
        r.read += out.size();
    } else {
        // Not one array (the stream read all of it that the whole parse
        // would): read record by record, so a broken record costs only
        // itself.
        auto parsed = reduced(readRecordByRecord(body, r), r);
        out.reserve(parsed.size());
        for (auto& record : parsed) out.push_back(convertedJson(record));
    }
    logProblems(r, firstProblem);
    return out;
}

std::vector<DeltaRecord> DeltaReader::convert(std::vector<nlohmann::json>& records) {
    std::vector<DeltaRecord> out;
    out.reserve(records.size());
    for (auto& record : records) {
        if (std::string problem = shapeProblem(record); !problem.empty()) {
            DeltaRecord refused;
            refused.problem = std::move(problem);
            out.push_back(std::move(refused));
            continue;
        }
        out.push_back(convertedJson(record));
    }
    return out;
}

std::int64_t DeltaReader::mDateOf(const nlohmann::json& record) { return mDateOfRecord(record); }
