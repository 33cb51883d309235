#include "messages/parsers/SmsParsers.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "messages/SmsText.h"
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

bool has(const smstext::TextSearch& text, std::string_view word) {
    return text.contains(word);
}

bool hasAny(const smstext::TextSearch& text, std::initializer_list<std::string_view> words) {
    return text.containsAny(words);
}

// The phrases of Canadian issuers, compared lower-cased.
bool isCanadaSMS(const smstext::TextSearch& lowered) {
    static const std::vector<std::string> phrases = [] {
        std::vector<std::string> out;
        for (std::string_view phrase :
             {"rbc credit card", "rogers bank", "capital one", "tangerine world mastercard",
              "capital one alert", "RBC acct", "at OLG", "FREEDOM MOBILE", "RBC Royal Bank",
              "CANADA"})
            out.push_back(fnd::text::lowercase(phrase));
        return out;
    }();
    return std::any_of(phrases.begin(), phrases.end(),
                       [&](const std::string& phrase) { return has(lowered, phrase); });
}

// The country rules in their order; nothing when none holds.
std::string_view chosenName(const std::string& lowered, std::string_view r, bool turkishApp) {
    const smstext::TextSearch l(lowered);
    static const std::string australianBank = fnd::text::lowercase(SmsParsingAUS::kBankDomain);
    static const std::string emiratesShop = fnd::text::lowercase(SmsParsingUAE::kShopDomain);
    if (has(l, "monzo") && has(l, "£")) return "SmsParsingEng";
    if (isCanadaSMS(l) && r == "CA") return "SmsParsingCanada";
    if (has(l, "discover card") || (has(l, "bank of america") && !has(l, "키움")) ||
        hasAny(l, {"chase account", "chase acct", "bb&t", "capital one alert",
                   "chase freedom unlimited", "bofa", "account as purchase", "rcbc bankard"}))
        return "SmsParsingUSA";
    if (hasAny(l, {"compra aprovada", "uniclass", "itau personnalite", "person black mc",
                   "itaucard mc plat", "uberbr"}) ||
        (has(l, "brasil") && has(l, "rs")))
        return "SmsParsingBrazil";
    if (hasAny(l, {"summa", "oplata"}) && r == "BY") return "SmsParsingBelarus";
    if (hasAny(l, {"покупка на сумму", "покупка", "nalichnye", "oplata", "zachislenie", "pokupka",
                   "оплата", "перевод"}))
        return "SmsParsingRussia";
    if (r != "KR" &&
        (hasAny(l, {"charge of inr", "rs.", " inr", "hdfc bank", "union bank of india"}) ||
         r == "IN"))
        return "SmsParsingIndia";
    if (has(l, "estimad@ cliente")) return "SmsParsingDominican";
    if (has(l, australianBank) || has(l, "autrue pty. ltd")) return "SmsParsingAUS";
    if (hasAny(l, {"compra aprovada", "compra crédito"})) return "SmsParsingPortugal";
    const bool riyalOrLebanon = hasAny(l, {"sar", "in lebanon on"});
    if (r == "SA" && riyalOrLebanon) return "SmsParsingSaudi";
    if (r == "LB" && riyalOrLebanon) return "SmsParsingLebanon";
    if (has(l, "wurden der karte")) return "SmsParsingSwiss";
    if (hasAny(l, {"avl.bal", "available balance aed"}) ||
        (has(l, "aed") && (has(l, emiratesShop) || r == "AE")))
        return "SmsParsingUAE";
    if (hasAny(l, {"建设银行", "中国农业银行", "韩亚银行", "工商银行", "中国银行", "友利银行",
                   "邮储银行"}))
        return "SmsParsingChina";
    if (has(l, "bancomat")) return "SmsParsingItaly";
    if (has(l, "amd") && hasAny(l, {"e-pos gnum", "mutq hashvin"})) return "SmsParsingArmenia";
    if (hasAny(l, {"informa compra", "bancolombia"})) return "SmsParsingColombia";
    if (has(l, "charge of") && r == "SG") return "SmsParsingSG";
    if (hasAny(l, {"m.n.", "mxn"})) return "SmsParsingMexico";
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
