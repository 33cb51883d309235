/*
 * Chooses which parser should read a message and hands it out as an entry of one constant table,
 * where a maker function and a runner function stand side by side. The text is first lower-cased,
 * by a quick byte routine if it holds only ASCII and Hangul and by the general one otherwise. The
 * rule words found in it then go, with the region and the app language, through an ordered chain
 * of country rules where the first that holds wins. If none does, language, region and the
 * presence of Hangul decide. A caller passes the parser from an entry's make to the run of that
 * same entry.
 */
#include "messages/parsers/SmsParsers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "messages/SmsText.h"
#include "messages/SmsWordSet.h"
#include "messages/parsers/SmsParsingAUS.h"
#include "messages/parsers/SmsParsingAno.h"
#include "messages/parsers/SmsParsingArmenia.h"
#include "messages/parsers/SmsParsingBelarus.h"
#include "messages/parsers/SmsParsingBrazil.h"
#include "messages/parsers/SmsParsingCanada.h"
#include "messages/parsers/SmsParsingChina.h"
#include "messages/parsers/SmsParsingColombia.h"
#include "messages/parsers/SmsParsingDominican.h"
#include "messages/parsers/SmsParsingEng.h"
#include "messages/parsers/SmsParsingIndia.h"
#include "messages/parsers/SmsParsingItaly.h"
#include "messages/parsers/SmsParsingKor.h"
#include "messages/parsers/SmsParsingLebanon.h"
#include "messages/parsers/SmsParsingMexico.h"
#include "messages/parsers/SmsParsingPortugal.h"
#include "messages/parsers/SmsParsingRussia.h"
#include "messages/parsers/SmsParsingSG.h"
#include "messages/parsers/SmsParsingSaudi.h"
#include "messages/parsers/SmsParsingSwiss.h"
#include "messages/parsers/SmsParsingTR.h"
#include "messages/parsers/SmsParsingUAE.h"
#include "messages/parsers/SmsParsingUSA.h"
#include "messages/parsers/SmsParsingVi.h"
#include "platform/foundation/Text.h"

namespace {

// Gives each parser class a maker of one and the same signature, so that its address fits
// Entry::make.
template <typename Parser>
std::unique_ptr<SmsParsing> make(MessageBook& book) {
    return std::make_unique<Parser>(book);
}

// One runner serves all the country parsers, because the call goes through the base class.
void runEntry(SmsParsing& parser, const std::string& text, const std::string& findMacroName,
              const std::string& findUserMacroName) {
    parser.parsing(text, findMacroName, findUserMacroName);
}

void runShortReader(SmsParsing& parser, const std::string& text, const std::string&,
                    const std::string&) {
    // The cast is unchecked, so the parser must come from make<SmsParsingAno>, as it does in the
    // table. The macro names are dropped, and the list is empty because this reader ignores it.
    static_cast<SmsParsingAno&>(parser).parsing(text, std::vector<std::string>{});
}

// The language is a template argument because Entry::run is a plain function pointer and has no
// room for it; each language thus becomes a function of its own. The two macro names arrive as
// str2 and str3, the texts that reader takes out of the payee.
template <const char* Lang>
void runWordReader(SmsParsing& parser, const std::string& text, const std::string& str2,
                   const std::string& str3) {
    static_cast<SmsParsingAno&>(parser).parsingFoVi(text, str2, str3, Lang);
}

// Named arrays, since a string literal cannot itself be a template argument for a const char*
// parameter.
constexpr char kChinese[] = "zh_CN";
constexpr char kReal[] = "R$";
constexpr char kOther[] = "other";

template <typename Parser>
constexpr SmsParsers::Entry chosen(std::string_view name) {
    return {name, true, &make<Parser>, &runEntry};
}

// Rules find their entry by name through entryAt, so moving a row does not change the choice.
// Names must stay unique, because both entryAt and named stop at the first match.
constexpr SmsParsers::Entry kEntries[] = {
    chosen<SmsParsingEng>("SmsParsingEng"),
    chosen<SmsParsingCanada>("SmsParsingCanada"),
    chosen<SmsParsingUSA>("SmsParsingUSA"),
    chosen<SmsParsingBrazil>("SmsParsingBrazil"),
    chosen<SmsParsingBelarus>("SmsParsingBelarus"),
    chosen<SmsParsingRussia>("SmsParsingRussia"),
    chosen<SmsParsingIndia>("SmsParsingIndia"),
    chosen<SmsParsingDominican>("SmsParsingDominican"),
    chosen<SmsParsingAUS>("SmsParsingAUS"),
    chosen<SmsParsingPortugal>("SmsParsingPortugal"),
    chosen<SmsParsingSaudi>("SmsParsingSaudi"),
    chosen<SmsParsingLebanon>("SmsParsingLebanon"),
    chosen<SmsParsingSwiss>("SmsParsingSwiss"),
    chosen<SmsParsingUAE>("SmsParsingUAE"),
    chosen<SmsParsingChina>("SmsParsingChina"),
    chosen<SmsParsingItaly>("SmsParsingItaly"),
    chosen<SmsParsingArmenia>("SmsParsingArmenia"),
    chosen<SmsParsingColombia>("SmsParsingColombia"),
    chosen<SmsParsingSG>("SmsParsingSG"),
    chosen<SmsParsingMexico>("SmsParsingMexico"),
    chosen<SmsParsingTR>("SmsParsingTR"),
    chosen<SmsParsingVi>("SmsParsingVi"),
    chosen<SmsParsingKor>("SmsParsingKor"),
    {"SmsParsingAno parsing:titleArr:", false, &make<SmsParsingAno>, &runShortReader},
    {"SmsParsingAno parsingFoVi zh_CN", false, &make<SmsParsingAno>, &runWordReader<kChinese>},
    {"SmsParsingAno parsingFoVi R$", false, &make<SmsParsingAno>, &runWordReader<kReal>},
    {"SmsParsingAno parsingFoVi other", false, &make<SmsParsingAno>, &runWordReader<kOther>},
};

// The place of a parser in kEntries, found when compiling.
consteval std::size_t entryAt(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kEntries); ++i)
        if (kEntries[i].name == name) return i;
    // Reaching a throw while compiling is an error, so a misspelt parser name stops the build
    // instead of failing on a device.
    throw "no parser of that name";
}

// Every word the country rules look for, lower-cased. A rule names a word
// by its place here (`ruleWord`, checked when compiling).
constexpr auto kRuleWords = std::to_array<std::string_view>(
    {// Canadian issuers' phrases
     "rbc credit card", "rogers bank", "capital one", "tangerine world mastercard",
     "capital one alert", "rbc acct", "at olg", "freedom mobile", "rbc royal bank", "canada",
     // the others, in the order of the rules
     "monzo", "£", "discover card", "bank of america", "키움", "chase account", "chase acct",
     "bb&t", "chase freedom unlimited", "bofa", "account as purchase", "rcbc bankard",
     "compra aprovada", "uniclass", "itau personnalite", "person black mc", "itaucard mc plat",
     "uberbr", "brasil", "rs", "summa", "oplata", "покупка на сумму", "покупка", "nalichnye",
     "zachislenie", "pokupka", "оплата", "перевод", "charge of inr", "rs.", " inr", "hdfc bank",
     "union bank of india", "estimad@ cliente", SmsParsingAUS::kBankDomain, "autrue pty. ltd",
     "compra crédito", "sar", "in lebanon on", "wurden der karte", "avl.bal",
     "available balance aed", "aed", SmsParsingUAE::kShopDomain, "建设银行", "中国农业银行",
     "韩亚银行", "工商银行", "中国银行", "友利银行", "邮储银行", "bancomat", "amd", "e-pos gnum",
     "mutq hashvin", "informa compra", "bancolombia", "charge of", "m.n.", "mxn",
     // words of Russian credits and debits, and of further large Chinese banks
     "зачислен", "поступлени", "пополнени", "списан", "招商银行", "交通银行", "浦发银行",
     "中信银行", "民生银行", "兴业银行", "光大银行", "平安银行", "华夏银行", "广发银行"});

consteval std::size_t ruleWord(std::string_view word) {
    return SmsWordSet<kRuleWords.size()>::id(kRuleWords, word);
}

using RuleWords = SmsWordSet<kRuleWords.size()>;
using RuleText = RuleWords::In;

// The rule words named, as one mask.
consteval RuleWords::Mask ruleWords(std::initializer_list<std::string_view> words) {
    return RuleWords::mask(kRuleWords, words);
}

// The set is built on the first call and shared from then on; the language makes that first
// initialisation safe between threads.
const RuleWords& ruleWordSet() {
    static const RuleWords words(kRuleWords);
    return words;
}

// The parser of the device's country, for a message no word rule claims.
struct RegionParser {
    std::string_view region;
    std::size_t entry;
};
// Several regions may share a parser, as RU and KZ do. A region without a row ends at the Korean
// parser.
constexpr RegionParser kRegionParsers[] = {
    {"US", entryAt("SmsParsingUSA")},       {"CA", entryAt("SmsParsingCanada")},
    {"GB", entryAt("SmsParsingEng")},       {"MX", entryAt("SmsParsingMexico")},
    {"BR", entryAt("SmsParsingBrazil")},    {"PT", entryAt("SmsParsingPortugal")},
    {"CO", entryAt("SmsParsingColombia")},  {"DO", entryAt("SmsParsingDominican")},
    {"AU", entryAt("SmsParsingAUS")},       {"RU", entryAt("SmsParsingRussia")},
    {"KZ", entryAt("SmsParsingRussia")},    {"BY", entryAt("SmsParsingBelarus")},
    {"IN", entryAt("SmsParsingIndia")},     {"TR", entryAt("SmsParsingTR")},
    {"IT", entryAt("SmsParsingItaly")},     {"AM", entryAt("SmsParsingArmenia")},
    {"CH", entryAt("SmsParsingSwiss")},     {"SA", entryAt("SmsParsingSaudi")},
    {"SG", entryAt("SmsParsingSG")},        {"AE", entryAt("SmsParsingUAE")},
    {"LB", entryAt("SmsParsingLebanon")},   {"CN", entryAt("SmsParsingChina")},
    {"VN", entryAt("SmsParsingVi")},
};

// The last rules: the app in Turkish, a device in Vietnam, then a message
// without Hangul on a device of a country with its own parser (so a Turkish
// device reaches the Turkish parser although no Turkish texts ship); the
// Korean parser for the rest (every Korean message among them).
const SmsParsers::Entry& lastRules(std::string_view r, bool turkishApp, bool hangul) {
    // The app language outranks the region: a Turkish app on a device in Vietnam gets the Turkish
    // parser.
    if (turkishApp) return kEntries[entryAt("SmsParsingTR")];
    if (r == "VN") return kEntries[entryAt("SmsParsingVi")];
    // With region "US", a text without Hangul gets the American parser, while one Hangul syllable
    // is enough to send it to the Korean one.
    if (!hangul)
        for (const RegionParser& p : kRegionParsers)
            if (p.region == r) return kEntries[p.entry];
    return kEntries[entryAt("SmsParsingKor")];
}

// The country rules in their order; the Korean parser when none holds.
const SmsParsers::Entry& chosenEntry(const RuleText& l, std::string_view r, bool turkishApp,
                                     bool hangul) {
    // The written return type matters: without it the lambda would return a copy, and the
    // reference handed to the caller would outlive it.
    auto parser = [](std::size_t at) -> const SmsParsers::Entry& { return kEntries[at]; };
    // A text without any of the words (most messages) leaves only the
    // rules that need none of them.
    if (l.onBytes() && l.holdsNone()) {
        // India is the one region whose rule below holds without any word, so it is repeated here
        // to give the same answer as the full chain. Another rule that needs only a region would
        // have to be added here too.
        if (r == "IN") return parser(entryAt("SmsParsingIndia"));
        return lastRules(r, turkishApp, hangul);
    }
    if (l.all(ruleWords({"monzo", "£"}))) return parser(entryAt("SmsParsingEng"));
    // The phrases of Canadian issuers.
    if (r == "CA" && l.any(ruleWords({"rbc credit card", "rogers bank", "capital one",
                                      "tangerine world mastercard", "capital one alert", "rbc acct",
                                      "at olg", "freedom mobile", "rbc royal bank", "canada"})))
        return parser(entryAt("SmsParsingCanada"));
    // "capital one alert" stands in the Canadian rule as well, so the order decides: Canada on a
    // CA device, this parser elsewhere. "bank of america" does not count when "키움" is also in the
    // text.
    if (l.any(ruleWords({"discover card", "chase account", "chase acct", "bb&t",
                         "capital one alert", "chase freedom unlimited", "bofa",
                         "account as purchase", "rcbc bankard"})) ||
        (l.has(ruleWord("bank of america")) && !l.has(ruleWord("키움"))))
        return parser(entryAt("SmsParsingUSA"));
    if (l.any(ruleWords({"compra aprovada", "uniclass", "itau personnalite", "person black mc",
                         "itaucard mc plat", "uberbr"})) ||
        l.all(ruleWords({"brasil", "rs"})))
        return parser(entryAt("SmsParsingBrazil"));
    // Must stay before the Russian rule, which also lists "oplata": on a BY device that word means
    // this parser, elsewhere the Russian one. "summa" counts on a BY device only.
    if (r == "BY" && l.any(ruleWords({"summa", "oplata"}))) return parser(entryAt("SmsParsingBelarus"));
    if (l.any(ruleWords({"покупка на сумму", "покупка", "nalichnye", "oplata", "zachislenie",
                         "pokupka", "оплата", "перевод", "зачислен", "поступлени", "пополнени",
                         "списан"})))
        return parser(entryAt("SmsParsingRussia"));
    // A KR device never takes this rule and an IN device needs no word for it. A text with " inr"
    // on a US device is claimed here, while on a KR device it goes on to the rules below.
    if (r != "KR" && (r == "IN" || l.any(ruleWords({"charge of inr", "rs.", " inr", "hdfc bank",
                                                    "union bank of india"}))))
        return parser(entryAt("SmsParsingIndia"));
    if (l.has(ruleWord("estimad@ cliente"))) return parser(entryAt("SmsParsingDominican"));
    // The domain is the same constant that fills kRuleWords, so the list and this rule cannot
    // drift apart.
    if (l.any(ruleWords({SmsParsingAUS::kBankDomain, "autrue pty. ltd"})))
        return parser(entryAt("SmsParsingAUS"));
    if (l.any(ruleWords({"compra aprovada", "compra crédito"})))
        return parser(entryAt("SmsParsingPortugal"));
    if (r == "SA" || r == "LB") {
        // Both countries share these words, so the region picks the parser. Without them the text
        // goes on, and lastRules can still give the region's parser when no later rule claims it
        // and it holds no Hangul.
        const bool riyalOrLebanon = l.any(ruleWords({"sar", "in lebanon on"}));
        if (r == "SA" && riyalOrLebanon) return parser(entryAt("SmsParsingSaudi"));
        if (r == "LB" && riyalOrLebanon) return parser(entryAt("SmsParsingLebanon"));
    }
    if (l.has(ruleWord("wurden der karte"))) return parser(entryAt("SmsParsingSwiss"));
    // "aed" alone is not enough; it needs an AE device or the shop domain beside it.
    if (l.any(ruleWords({"avl.bal", "available balance aed"})) ||
        (l.has(ruleWord("aed")) && (r == "AE" || l.has(ruleWord(SmsParsingUAE::kShopDomain)))))
        return parser(entryAt("SmsParsingUAE"));
    // No region is asked and Hangul is not looked at yet, so a bank name listed here decides even
    // on a KR device.
    if (l.any(ruleWords({"建设银行", "中国农业银行", "韩亚银行", "工商银行", "中国银行", "友利银行",
                         "邮储银行", "招商银行", "交通银行", "浦发银行", "中信银行", "民生银行",
                         "兴业银行", "光大银行", "平安银行", "华夏银行", "广发银行"})))
        return parser(entryAt("SmsParsingChina"));
    if (l.has(ruleWord("bancomat"))) return parser(entryAt("SmsParsingItaly"));
    if (l.has(ruleWord("amd")) && l.any(ruleWords({"e-pos gnum", "mutq hashvin"})))
        return parser(entryAt("SmsParsingArmenia"));
    if (l.any(ruleWords({"informa compra", "bancolombia"}))) return parser(entryAt("SmsParsingColombia"));
    // Comes after the Indian rule, so "charge of inr 500" on an SG device goes to the Indian
    // parser and not to this one.
    if (r == "SG" && l.has(ruleWord("charge of"))) return parser(entryAt("SmsParsingSG"));
    if (l.any(ruleWords({"m.n.", "mxn"}))) return parser(entryAt("SmsParsingMexico"));
    return lastRules(r, turkishApp, hangul);
}

// Whether the text holds a Hangul syllable (U+AC00-U+D7A3: lead bytes
// 0xEA to 0xED in UTF-8).
bool holdsHangul(std::string_view text) {
    // Adding to i, rather than subtracting from the unsigned size, keeps texts shorter than two
    // bytes from wrapping round, and leaves both following bytes in range.
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Continuation bytes lie in 0x80 to 0xBF, so stepping one byte at a time cannot take the
        // middle of a character for a lead byte.
        if (b < 0xEA || b > 0xED) continue;
        // The masks strip the UTF-8 marker bits: EA B0 80 gives 0xA000 + 0xC00 + 0 = 0xAC00, the
        // first syllable. The range test is still needed, since these lead bytes span U+A000 to
        // U+DFFF.
        const char32_t c = (char32_t(b & 0x0F) << 12) |
                           (char32_t(static_cast<unsigned char>(text[i + 1]) & 0x3F) << 6) |
                           char32_t(static_cast<unsigned char>(text[i + 2]) & 0x3F);
        if (c >= 0xAC00 && c <= 0xD7A3) return true;
    }
    return false;
}

// The text with ASCII capitals made small, into a buffer kept per thread:
// for a text of ASCII and Hangul syllables that is what smstext::lowercase
// gives.
const std::string& asciiLowered(std::string_view text) {
    // The next call on the same thread overwrites this buffer, so the returned reference must be
    // used up before then.
    thread_local std::string out;
    out.assign(text);
    char* b = out.data();
    const std::size_t n = out.size();
    std::size_t i = 0;
    // Eight bytes at a time: a byte below 0x80 from 'A' to 'Z' gains 0x20.
    for (; i + 8 <= n; i += 8) {
        // Copying through memcpy avoids alignment and aliasing trouble, and byte order does not
        // matter because each byte is treated alone.
        std::uint64_t w;
        std::memcpy(&w, b + i, 8);
        // With the top bits cleared, the largest sum below is 0x7F + 0x3F = 0xBE, so no byte
        // carries into its neighbour.
        const std::uint64_t low = w & 0x7F7F7F7F7F7F7F7FULL;
        const std::uint64_t atLeastA = low + 0x3F3F3F3F3F3F3F3FULL;  // 0x80 - 'A'
        const std::uint64_t aboveZ = low + 0x2525252525252525ULL;    // 0x7F - 'Z'
        // The top bits of the two sums differ only for capitals: 'Z' (0x5A) gives 0x99 and 0x7F,
        // while '[' (0x5B) gives 0x9A and 0x80. The ~w drops bytes of 0x80 and above, which would
        // otherwise pass for letters once masked, as 0xC1 would for 'A'.
        const std::uint64_t capital = ~w & (atLeastA ^ aboveZ) & 0x8080808080808080ULL;
        // 0x80 shifted by two is 0x20, a bit that is clear in every capital, so the OR acts as an
        // addition: 0x41 becomes 0x61.
        w |= capital >> 2;
        std::memcpy(b + i, &w, 8);
    }
    // Handles the last bytes, seven at most. The unsigned cast turns anything below 'A' into a
    // large value, so one comparison checks both ends.
    for (; i < n; ++i)
        if (static_cast<unsigned char>(b[i] - 'A') < 26u) b[i] = static_cast<char>(b[i] + ('a' - 'A'));
    return out;
}

}  // namespace

const SmsParsers::Entry& SmsParsers::choose(std::string_view text, std::string_view region,
                                            bool turkishApp) {
    if (asciiAndHangul(text)) return chooseForAsciiAndHangul(text, region, turkishApp);
    // asciiLowered would leave Cyrillic or accented capitals as they are, and those would miss the
    // lower-cased rule words. The named local keeps the text alive while the rules search it.
    const std::string lowered = smstext::lowercase(text);
    return chosenEntry(ruleWordSet().in(lowered), region, turkishApp, holdsHangul(text));
}

// The condition on the text is not checked here: with other letters in it, their capitals would
// stay and rule words could be missed.
const SmsParsers::Entry& SmsParsers::chooseForAsciiAndHangul(std::string_view text,
                                                             std::string_view region,
                                                             bool turkishApp) {
    // Lower-cased on bytes, and known to search on bytes.
    return chosenEntry(ruleWordSet().in(asciiLowered(text), true), region, turkishApp,
                       holdsHangul(text));
}

bool SmsParsers::asciiAndHangul(std::string_view text) {
    return fnd::text::asciiAndHangulOnly(text);
}

// The span views a constant table, so it stays valid for the whole run. It includes entries with
// chosenByIntake false.
std::span<const SmsParsers::Entry> SmsParsers::all() {
    return kEntries;
}

// Compares whole names: "SmsParsingAno" alone gives nullptr, since the entries of that class also
// carry the reader in their names. The pointer leads into the table and is not the caller's to
// free.
const SmsParsers::Entry* SmsParsers::named(std::string_view name) {
    auto it = std::find_if(std::begin(kEntries), std::end(kEntries),
                           [&](const Entry& e) { return e.name == name; });
    return it == std::end(kEntries) ? nullptr : &*it;
}
