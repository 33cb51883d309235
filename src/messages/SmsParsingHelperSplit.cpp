// Cutting a text that holds several messages: marker searches (web marker,
// issuer names, direction tags), then a fallback by account or bank name.
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "messages/SmsNameIndex.h"
#include "messages/SmsParsing.h"
#include "messages/SmsParsingHelper.h"
#include "messages/SmsParsingHelperNames.h"
#include "messages/SmsText.h"
#include "messages/parsers/SmsParsers.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

using smstext::contains;

namespace {

// Placeholders that cannot occur in messages (private-use characters).
constexpr std::string_view kHead = "\xEE\x80\x80";  // U+E000
constexpr std::string_view kTail = "\xEE\x80\x81";  // U+E001

constexpr std::string_view kWebList = "Web발신";
constexpr std::string_view kDirectionList = "[입금]:[출금]";

const std::vector<std::string>& issuerLists() {
    static const std::vector<std::string> lists = [] {
        using H = SmsParsingHelper;
        return std::vector<std::string>{
            "[동양]0:[동양]1:[동양]2:[동양]3:[동양]4:[동양]5:[동양]6:[동양]7:[동양]8:[동양]9",
            "제일0:제일1:제일2:제일3:제일4:제일5:제일6:제일7:제일8:제일9",
            "[KB]:KB인터넷뱅킹:KB모바일뱅킹:KB01/:KB02/:KB03/:KB04/:KB05/:KB06/:KB07/:KB08/"
            ":KB09/:KB10/:KB11/:KB12/:KB증권CMA",
            "신한01/:신한02/:신한03/:신한04/:신한05/:신한06/:신한07/:신한08/:신한09/:신한10/"
            ":신한11/:신한12/:신한 :신한해외:신한카드:신한법인:신한체크:신한BC:신한smail:신한(",
            H::addNumberingAssetTitle("우리 0:우리 1:우리*:우리은행:우리스마트뱅킹:우리(:우리카드"
                                      ":우리BC:우리투자",
                                      "우리"),
            "광주 0:광주 1:광주[",
            H::addNumberingAssetTitle(
                "신협)0:신협)1:신협)2:신협)3:신협)4:신협)5:신협)6:신협)7:신협)8:신협)9", "신협"),
            H::addNumberingAssetTitle("농협0:농협1:농협 ", "농협 "),
            "BC카드:기업BC:SC은행BC",
            H::addNumberingAssetTitle("SC은행", "SC "),
            "Citi 1:Citi 0",
            "KB국민카드:KB국민체크:KB듀얼체크:KB국민비씨:KB카드:KB체크:KB비씨:KBBC",
            "하나,:",
            "하나SK:KEB하나:하나체크카드:하나카드(:구KEB:[KEB]:하나1:하나2:하나3:하나4:하나5"
            ":하나6:하나7:하나8:하나9:하나10:하나취소:[하나카드]",
            "하나(:",
            H::addNumberingAssetTitle(
                H::addNumberingAssetTitle("삼성카드:삼성법인:삼성체크카드:삼성가족:삼성카드가족",
                                          "삼성"),
                "삼성체크"),
            " 현대카드 :[현대카드:[MY COMPANY]:현대백화점카드:현대법인:현대ZERO:현대카드 ZERO"
            ":코스트코현대카드:현대카드 블루멤버스:현대카드 M2:현대카드Z family"
            ":현대카드 the Purple:The Platinum:MY BUSINESS M",
            "외환카드",
            "부산은행:부산0:부산1",
            "씨티BC:씨티카드",
            "NH카드:농협BC:NH체크:NH농협카드:NH농협체크",
            "[NH투자]",
            "제주카드",
            "[한국투자]",
            "[삼성증권]",
            H::addNumberingAssetTitle("롯데카드:롯데 ", "롯데"),
            "기업은행:기업",
            "대구BC",
            "(KDB)",
            "[유안타]",
            "우체국,:우체국 ",
            "현대증권",
            "대우증권:DGB",
            "한화투자",
            "주머니카드",
            "경남 ",
            "HMC투자",
            "갤러리아카드",
            "[카카오뱅크]",
            "AXA)",
            "케이뱅크",
            "SOL알리미",
            "수협01:수협02:수협03:수협04:수협05:수협06:수협07:수협08:수협09:수협10:수협11:수협12",
            "미래에셋증권",
        };
    }();
    return lists;
}

std::vector<std::string> entriesOf(std::string_view list) {
    std::vector<std::string> out;
    for (auto& e : fnd::text::componentsSeparatedBy(list, ":"))
        if (!e.empty()) out.push_back(std::move(e));
    return out;
}

struct ListHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// A list's entries, each also read as a needle, and whether every one of
// them searches on bytes.
struct ListEntries {
    std::vector<std::string> entries;
    std::vector<fnd::text::SearchWord> words;
    bool onBytes = false;
};

// entriesOf, split and tested once per list: the same few lists are
// searched for every message.
const ListEntries& keptEntriesOf(std::string_view list) {
    thread_local std::unordered_map<std::string, ListEntries, ListHash, std::equal_to<>> kept;
    auto it = kept.find(list);
    if (it == kept.end()) {
        ListEntries made{entriesOf(list), {}, true};
        for (const auto& entry : made.entries) {
            made.words.emplace_back(entry);
            made.onBytes = made.onBytes && fnd::text::searchesOnBytes(entry);
        }
        it = kept.emplace(std::string(list), std::move(made)).first;
    }
    return it->second;
}

// Every entry of every issuer list in one index, and the list of each: one
// pass over a text tells which lists could find two markers. The web
// marker, the direction tags and the two placeholders are in it too, each
// kind as a list of its own after the issuer lists, and so are the issuer
// rule words and the payment-service phrases, which the driver looks for
// in the same text first.
struct IssuerIndex {
    SmsNameIndex index;
    // Per name: the list it counts for (below `groups`), the payment
    // phrases, or `ruleBase` plus its place among the rule words.
    std::vector<std::size_t> listOf;
    std::size_t web = 0, direction = 0, placeholders = 0, groups = 0, payment = 0, ruleBase = 0;
};

const IssuerIndex& issuerIndex() {
    static const IssuerIndex built = [] {
        IssuerIndex b;
        std::vector<std::string> names;
        auto add = [&](std::string_view list, std::size_t l) {
            for (auto& e : entriesOf(list)) {
                names.push_back(std::move(e));
                b.listOf.push_back(l);
            }
        };
        const auto& lists = issuerLists();
        for (std::size_t l = 0; l < lists.size(); ++l) add(lists[l], l);
        b.web = lists.size();
        b.direction = lists.size() + 1;
        b.placeholders = lists.size() + 2;
        b.groups = lists.size() + 3;
        b.payment = b.groups;
        b.ruleBase = b.groups + 1;
        add(kWebList, b.web);
        add(kDirectionList, b.direction);
        for (std::string_view p : {kHead, kTail}) {
            names.emplace_back(p);
            b.listOf.push_back(b.placeholders);
        }
        for (std::string_view p : smsnames::kPaymentPhrases) {
            names.emplace_back(p);
            b.listOf.push_back(b.payment);
        }
        for (std::size_t w = 0; w < smsnames::kIssuerRuleWords.size(); ++w) {
            names.emplace_back(smsnames::kIssuerRuleWords[w]);
            b.listOf.push_back(b.ruleBase + w);
        }
        b.index = SmsNameIndex(std::move(names));
        return b;
    }();
    return built;
}

std::vector<std::string> splitLines(const std::string& text, std::string_view sep) {
    return fnd::text::componentsSeparatedBy(text, sep);
}

std::size_t countOf(std::string_view text, std::string_view word) {
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string_view::npos;
         at = text.find(word, at + word.size()))
        ++n;
    return n;
}

// True when marking the entries cannot give two markers: on bytes, each
// entry marks at most as many places as it occurs in the text, and a
// marker never makes another entry occur.
bool fewerThanTwoMarkers(const ListEntries& list, std::string_view text) {
    if (!list.onBytes || !fnd::text::searchesOnBytes(text)) return false;
    std::size_t most = countOf(text, kHead) + countOf(text, kTail);
    for (const auto& entry : list.entries) {
        most += countOf(text, entry);
        if (most >= 2) return false;
    }
    return true;
}

// The text with ASCII capitals made small.
std::string asciiFolded(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c - 'A') < 26u) c = static_cast<char>(c + ('a' - 'A'));
    return out;
}

bool twiceIn(std::string_view text, std::string_view name) {
    const std::size_t first = text.find(name);
    return first != std::string_view::npos && text.find(name, first + 1) != std::string_view::npos;
}

// For a text of ASCII and Hangul syllables: true when matching the name
// without case cannot find it twice. In such a text, with a name of the
// same kind, only an ASCII letter has another case, so every match is an
// occurrence of the name's bytes with ASCII capitals made small in the text
// made so too; a name without ASCII letters matches only its own bytes.
bool fewerThanTwoWithoutCase(std::string_view text, std::string_view name) {
    if (name.empty() || !SmsParsers::asciiAndHangul(name)) return false;
    const bool letters = std::any_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>((c | 0x20) - 'a') < 26u;
    });
    if (!letters) return !twiceIn(text, name);
    return !twiceIn(asciiFolded(text), asciiFolded(name));
}

bool holdsMarker(std::string_view line) {
    return contains(line, kHead) || contains(line, kTail);
}

}  // namespace

std::string SmsParsingHelper::addNumberingAssetTitle(std::string list, std::string_view name) {
    for (char d = '0'; d <= '9'; ++d) {
        list += ':';
        list += name;
        list += d;
    }
    return list;
}

std::string SmsParsingHelper::assetNameModifyCase(const std::string& name) {
    return name == "우체국" ? std::string("우체국 ") : name;
}

ResultSmsStrCut SmsParsingHelper::checkSMSpasteStr(std::string_view list,
                                                   const std::string& text) const {
    ResultSmsStrCut r;
    const ListEntries& kept = keptEntriesOf(list);
    if (fewerThanTwoMarkers(kept, text)) return r;
    // The text is read once for every entry, and an entry it lacks is left
    // out: a placeholder put where an entry was cannot make another occur.
    // An ill-formed text starts mended, as the first replacement mends it.
    const fnd::text::FoldedText read(text);
    std::string marked(read.text());
    for (std::size_t i = 0; i < kept.entries.size(); ++i) {
        if (!read.contains(kept.words[i])) continue;
        const std::string& entry = kept.entries[i];
        marked = smstext::replace(marked, entry,
                                  SmsParsing::isSmsTailAssetName(entry) ? kTail : kHead);
    }
    const std::size_t markers = countOf(marked, kHead) + countOf(marked, kTail);
    if (markers < 2) return r;
    r.collectCount = static_cast<std::int32_t>(markers);

    std::vector<std::string> markedLines = splitLines(marked, "\n");
    std::vector<std::string> lines = splitLines(text, "\n");
    if (markedLines.size() == 1) {
        markedLines = splitLines(marked, "\r");
        lines = splitLines(text, "\r");
    }
    std::string first;
    if (markedLines.size() == 1 || markedLines.size() != lines.size()) {
        first = text;
    } else {
        int seen = 0;
        const bool lotte = contains(list, "롯데");
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const std::string& m = markedLines[k];
            if (m.empty()) {
                first += '\n';
                continue;
            }
            if (holdsMarker(m)) ++seen;
            if (k == 0) {
                first = lines[0];
                continue;
            }
            const bool startsMessage =
                smstext::containsAny(lines[k], {"[체크.승인]", "[체크승인]", "[일시불.승인]",
                                                "Web발신", "[일시불]", "[해외승인]"}) &&
                fnd::text::length(first) > 30;
            if (seen > 1 || startsMessage) break;
            first += '\n';
            first += lines[k];
            if ((contains(m, kTail) && seen > 0) || (lotte && contains(lines[k], "누적"))) break;
        }
    }
    r.severalStr = first;
    const std::string rest = fnd::text::trimWhitespace(
        smstext::remove(smstext::remove(text, first), "\n"));
    if (fnd::text::length(rest) < 12 || fnd::text::length(first) <= 11) {
        r.severalStr = text;
        r.collectCount = 0;
    }
    r.isCut = true;
    return r;
}

namespace smsnames {

void scanIntake(std::string_view text, IntakeScan& scan) {
    static_assert(kIssuerRuleWords.size() <= 64);
    const IssuerIndex& ix = issuerIndex();
    scan.hits.assign(ix.groups, 0);
    scan.ruleWords = 0;
    scan.paymentPhrase = false;
    ix.index.forEachMatch(text, [&](std::size_t, std::size_t i) {
        const std::size_t v = ix.listOf[i];
        if (v < ix.groups)
            ++scan.hits[v];
        else if (v == ix.payment)
            scan.paymentPhrase = true;
        else
            scan.ruleWords |= std::uint64_t{1} << (v - ix.ruleBase);
        return true;
    });
}

}  // namespace smsnames

ResultSmsStrCut SmsParsingHelper::collectPasteAnalySis(const std::string& text) const {
    // Kept per thread: allocating it was a good part of a short message's cut.
    thread_local smsnames::IntakeScan scan;
    smsnames::scanIntake(text, scan);
    return collectPasteAnalySis(text, scan.hits, {fnd::text::searchesOnBytes(text), {}});
}

ResultSmsStrCut SmsParsingHelper::collectPasteAnalySis(const std::string& text,
                                                       const std::vector<int>& hits,
                                                       TextKind kind) const {
    const bool onBytes = kind.onBytes;
    // Only lists whose entries occur at least twice can find two markers.
    const auto& lists = issuerLists();
    const IssuerIndex& ix = issuerIndex();
    // The web and direction searches mark their entries and the text's own
    // placeholders. On bytes (all their entries are such texts) every
    // occurrence of an entry is one the index found, so fewer than two
    // together means no cut, as the search itself would find.
    auto markerCut = [&](std::string_view list, std::size_t l) {
        if (onBytes && hits[l] + hits[ix.placeholders] < 2) return ResultSmsStrCut{};
        return checkSMSpasteStr(list, text);
    };
    const ResultSmsStrCut web = markerCut(kWebList, ix.web);

    ResultSmsStrCut issuer;
    for (std::size_t l = 0; l < lists.size(); ++l) {
        if (hits[l] < 2) continue;
        issuer = checkSMSpasteStr(lists[l], text);
        if (issuer.isCut) break;
    }

    if (web.isCut && issuer.isCut) return issuer.collectCount > web.collectCount ? issuer : web;
    if (web.isCut) return web;
    if (issuer.isCut) return issuer;
    ResultSmsStrCut direction = markerCut(kDirectionList, ix.direction);
    if (direction.isCut) return direction;
    return fallbackCut(text, kind);
}

ResultSmsStrCut SmsParsingHelper::fallbackCut(const std::string& text, TextKind kind) const {
    ResultSmsStrCut whole;
    whole.severalStr = text;
    whole.collectCount = 1;

    std::string name;
    for (const auto& user : book().userMacros())
        if (!user.smsString.empty() && contains(text, user.smsString)) {
            name = user.smsString;
            break;
        }
    if (name.empty()) {
        const auto& names = smsnames::builtInNames(book().builtInMacros());
        std::size_t index = 0;
        if (names.splitNames.firstInList(
                text, [&](std::size_t i) { return names.excludedFromSplit[i]; }, index))
            name = names.splitNames.names()[index];
    }
    if (name.empty()) return whole;
    if (!kind.asciiAndHangul) kind.asciiAndHangul = SmsParsers::asciiAndHangul(text);
    if (*kind.asciiAndHangul && fewerThanTwoWithoutCase(text, name)) return whole;

    // The name is matched as text, without case.
    const auto pattern = fnd::Regex::compile(
        name, fnd::Regex::CaseInsensitive | fnd::Regex::IgnoreMetacharacters);
    std::size_t occurrences = 0;
    if (pattern) {
        const auto matches = pattern->matches(text);
        for (std::size_t j = 0; j < matches.size(); ++j)
            if (j > 0 || matches[j].range().location >= 15) ++occurrences;
    }
    if (occurrences < 2) return whole;

    const std::vector<std::string> lines = splitLines(text, "\n");
    ResultSmsStrCut cut;
    if (lines.size() <= occurrences + 2) {
        // A text on one line is one message, whatever the name count.
        cut.severalStr = lines.front();
        cut.collectCount = lines.size() == 1 ? 1 : static_cast<std::int32_t>(occurrences);
        return cut;
    }
    std::size_t firstLine = 0, secondLine = 0, found = 0;
    for (std::size_t k = 0; k < lines.size() && found < 2; ++k)
        if (contains(lines[k], name)) (found++ == 0 ? firstLine : secondLine) = k;
    // The name twice on one line only: one message, never an empty text.
    if (found < 2) return whole;
    std::string first;
    for (std::size_t k = 0; k < secondLine - firstLine; ++k) {
        if (k > 0) first += '\n';
        first += lines[k];
    }
    cut.severalStr = first;
    cut.collectCount = static_cast<std::int32_t>(occurrences);
    return cut;
}
