#include "messages/parsers/SmsParsers.h"

#include <algorithm>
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

template <typename Parser>
std::unique_ptr<SmsParsing> make(SmsParsingServices services) {
    return std::make_unique<Parser>(std::move(services));
}

void runEntry(SmsParsing& parser, const std::string& text, const std::string& findMacroName,
              const std::string& findUserMacroName) {
    parser.parsing(text, findMacroName, findUserMacroName);
}

void runShortReader(SmsParsing& parser, const std::string& text, const std::string&,
                    const std::string&) {
    static_cast<SmsParsingAno&>(parser).parsing(text, std::vector<std::string>{});
}

template <const char* Lang>
void runWordReader(SmsParsing& parser, const std::string& text, const std::string& str2,
                   const std::string& str3) {
    static_cast<SmsParsingAno&>(parser).parsingFoVi(text, str2, str3, Lang);
}

constexpr char kChinese[] = "zh_CN";
constexpr char kReal[] = "R$";
constexpr char kOther[] = "other";

template <typename Parser>
constexpr SmsParsers::Entry chosen(std::string_view name) {
    return {name, true, &make<Parser>, &runEntry};
}

const SmsParsers::Entry kEntries[] = {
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

const SmsParsers::Entry& entry(std::string_view name) {
    const SmsParsers::Entry* e = SmsParsers::named(name);
    return *e;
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
     "mutq hashvin", "informa compra", "bancolombia", "charge of", "m.n.", "mxn"});

consteval std::size_t ruleWord(std::string_view word) {
    return SmsWordSet<kRuleWords.size()>::id(kRuleWords, word);
}

using RuleText = SmsWordSet<kRuleWords.size()>::In;

RuleText ruleText(const std::string& lowered) {
    static const SmsWordSet<kRuleWords.size()> words(kRuleWords);
    return words.in(lowered);
}

// The phrases of Canadian issuers.
bool isCanadaSMS(const RuleText& l) {
    return l.hasAny({ruleWord("rbc credit card"), ruleWord("rogers bank"), ruleWord("capital one"),
                     ruleWord("tangerine world mastercard"), ruleWord("capital one alert"),
                     ruleWord("rbc acct"), ruleWord("at olg"), ruleWord("freedom mobile"),
                     ruleWord("rbc royal bank"), ruleWord("canada")});
}

// The country rules in their order; nothing when none holds.
std::string_view chosenName(const std::string& lowered, std::string_view r, bool turkishApp) {
    const RuleText l = ruleText(lowered);
    auto has = [&](std::size_t w) { return l.has(w); };
    auto hasAny = [&](std::initializer_list<std::size_t> w) { return l.hasAny(w); };
    if (has(ruleWord("monzo")) && has(ruleWord("£"))) return "SmsParsingEng";
    if (isCanadaSMS(l) && r == "CA") return "SmsParsingCanada";
    if (has(ruleWord("discover card")) ||
        (has(ruleWord("bank of america")) && !has(ruleWord("키움"))) ||
        hasAny({ruleWord("chase account"), ruleWord("chase acct"), ruleWord("bb&t"),
                ruleWord("capital one alert"), ruleWord("chase freedom unlimited"),
                ruleWord("bofa"), ruleWord("account as purchase"), ruleWord("rcbc bankard")}))
        return "SmsParsingUSA";
    if (hasAny({ruleWord("compra aprovada"), ruleWord("uniclass"), ruleWord("itau personnalite"),
                ruleWord("person black mc"), ruleWord("itaucard mc plat"), ruleWord("uberbr")}) ||
        (has(ruleWord("brasil")) && has(ruleWord("rs"))))
        return "SmsParsingBrazil";
    if (hasAny({ruleWord("summa"), ruleWord("oplata")}) && r == "BY") return "SmsParsingBelarus";
    if (hasAny({ruleWord("покупка на сумму"), ruleWord("покупка"), ruleWord("nalichnye"),
                ruleWord("oplata"), ruleWord("zachislenie"), ruleWord("pokupka"),
                ruleWord("оплата"), ruleWord("перевод")}))
        return "SmsParsingRussia";
    if (r != "KR" && (hasAny({ruleWord("charge of inr"), ruleWord("rs."), ruleWord(" inr"),
                              ruleWord("hdfc bank"), ruleWord("union bank of india")}) ||
                      r == "IN"))
        return "SmsParsingIndia";
    if (has(ruleWord("estimad@ cliente"))) return "SmsParsingDominican";
    if (has(ruleWord(SmsParsingAUS::kBankDomain)) || has(ruleWord("autrue pty. ltd")))
        return "SmsParsingAUS";
    if (hasAny({ruleWord("compra aprovada"), ruleWord("compra crédito")}))
        return "SmsParsingPortugal";
    const bool riyalOrLebanon = hasAny({ruleWord("sar"), ruleWord("in lebanon on")});
    if (r == "SA" && riyalOrLebanon) return "SmsParsingSaudi";
    if (r == "LB" && riyalOrLebanon) return "SmsParsingLebanon";
    if (has(ruleWord("wurden der karte"))) return "SmsParsingSwiss";
    if (hasAny({ruleWord("avl.bal"), ruleWord("available balance aed")}) ||
        (has(ruleWord("aed")) && (has(ruleWord(SmsParsingUAE::kShopDomain)) || r == "AE")))
        return "SmsParsingUAE";
    if (hasAny({ruleWord("建设银行"), ruleWord("中国农业银行"), ruleWord("韩亚银行"),
                ruleWord("工商银行"), ruleWord("中国银行"), ruleWord("友利银行"),
                ruleWord("邮储银行")}))
        return "SmsParsingChina";
    if (has(ruleWord("bancomat"))) return "SmsParsingItaly";
    if (has(ruleWord("amd")) && hasAny({ruleWord("e-pos gnum"), ruleWord("mutq hashvin")}))
        return "SmsParsingArmenia";
    if (hasAny({ruleWord("informa compra"), ruleWord("bancolombia")})) return "SmsParsingColombia";
    if (has(ruleWord("charge of")) && r == "SG") return "SmsParsingSG";
    if (hasAny({ruleWord("m.n."), ruleWord("mxn")})) return "SmsParsingMexico";
    if (turkishApp) return "SmsParsingTR";
    if (r == "VN") return "SmsParsingVi";
    return "SmsParsingKor";
}

}  // namespace

const SmsParsers::Entry& SmsParsers::choose(std::string_view text, std::string_view region,
                                            bool turkishApp) {
    return entry(chosenName(smstext::lowercase(text), region, turkishApp));
}

std::span<const SmsParsers::Entry> SmsParsers::all() {
    return kEntries;
}

const SmsParsers::Entry* SmsParsers::named(std::string_view name) {
    auto it = std::find_if(std::begin(kEntries), std::end(kEntries),
                           [&](const Entry& e) { return e.name == name; });
    return it == std::end(kEntries) ? nullptr : &*it;
}
