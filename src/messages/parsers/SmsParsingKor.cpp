#include "messages/parsers/SmsParsingKor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

#include "messages/SmsText.h"
#include "messages/SmsWordSet.h"
#include "messages/SmsWords.h"
#include "messages/parsers/SmsBranchPattern.h"
#include "messages/parsers/SmsCharSet.h"
#include "messages/parsers/SmsWordGate.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

using smstext::contains;
using smstext::containsAll;
using smstext::containsAny;
using smstext::containsIgnoringCase;
using smstext::Pattern;
using smstext::remove;
using smstext::removeMatches;

namespace {

constexpr const char* kUsRegion = "US";

const smstext::WordList& usClosingWords() {
    return SmsWords::list("closing.us", SmsWords::Order::LongestFirst);
}

// The phrases of some lists removed in their order, list after list, as
// removing each in turn does, but one pass finds which of them the text
// holds and only those are removed (most messages hold a few of some
// hundred). The lists are kept for the process, so the lists' addresses
// name their words; a gate is kept per choice of lists and thread.
std::string removeClosingPhrases(std::string text,
                                 std::initializer_list<const smstext::WordList*> lists) {
    struct Gated {
        std::vector<std::pair<const smstext::WordList*, std::size_t>> lists;
        std::vector<const std::string*> words;
        std::vector<bool> plainWords;
        std::optional<SmsWordGate> gate;
    };
    thread_local std::array<Gated, 2> gates;
    const auto same = [&](const Gated& g) {
        if (g.lists.size() != lists.size()) return false;
        std::size_t k = 0;
        for (const smstext::WordList* l : lists) {
            if (g.lists[k].first != l || g.lists[k].second != l->words().size()) return false;
            ++k;
        }
        return true;
    };
    Gated* slot = nullptr;
    for (Gated& g : gates)
        if (same(g)) slot = &g;
    if (!slot) {
        // The other slot's lists are the ones used less recently.
        std::swap(gates[0], gates[1]);
        slot = &gates[0];
        *slot = Gated{};
        std::vector<SmsWordGate::Group> groups;
        for (const smstext::WordList* l : lists) {
            slot->lists.emplace_back(l, l->words().size());
            for (const std::string& w : l->words()) {
                groups.push_back({w});
                slot->words.push_back(&w);
                slot->plainWords.push_back(SmsWordGate::plainText(w));
            }
        }
        slot->gate.emplace(std::move(groups));
    }
    const SmsWordGate& gate = *slot->gate;
    const std::vector<const std::string*>& words = slot->words;
    const std::vector<bool>& plainWords = slot->plainWords;
    thread_local std::vector<std::uint64_t> bits;
    // The gate finds the words of any well-formed text (folded once for a
    // text that is not plain, and again after a word was cut), and every
    // word in an ill-formed one, whose bytes removing any word repairs.
    bool plain = gate.groupsIn(text, bits);
    // Only the words whose bits are set are visited, in their order.
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::size_t j = i / 64;
        std::uint64_t held = bits[j] & (~std::uint64_t{0} << (i % 64));
        while (held == 0 && ++j < bits.size()) held = bits[j];
        if (held == 0) break;
        i = j * 64 + static_cast<std::size_t>(std::countr_zero(held));
        // A plain word in a plain text is where its bytes are (the gate
        // found it): its occurrences are cut in place, as a replacement on
        // bytes does, and the text stays plain. (Another word may match a
        // syllable by canonical equivalence: the text layer removes it.)
        if (plain && plainWords[i]) {
            if (smstext::replaceBytesIn(text, *words[i])) gate.groupsIn(text, bits);
            continue;
        }
        std::string next = remove(text, *words[i]);
        // Removing a word that is there shortens the text.
        if (next.size() != text.size()) {
            text = std::move(next);
            plain = gate.groupsIn(text, bits);
        }
    }
    return text;
}

// Whether the first character after the leading blanks may begin one of the
// issuer fragments (우리BC, BC, KB, SK카드, 법인카드, letters in either
// case). A character outside ASCII and Hangul may be a blank or fold to a
// letter, so it always may.
bool mayStartWithIssuerFragment(std::string_view w) {
    std::size_t i = 0;
    while (i < w.size() && static_cast<unsigned char>(w[i]) <= 0x20) ++i;
    if (i == w.size()) return false;
    const char c = w[i];
    if (static_cast<unsigned char>(c) < 0x80)
        return std::string_view("BbKkSs").find(c) != std::string_view::npos;
    const std::string_view rest = w.substr(i);
    if (rest.substr(0, 3) == "우" || rest.substr(0, 3) == "법") return true;
    return !SmsWordGate::plainText(rest.substr(0, 3));
}

// The characters of a working text, read again once cuts have shortened
// it (a set read before cuts still answers, with more "may hold").
class CharsOf {
  public:
    explicit CharsOf(const std::string& w) : w_(w), size_(w.size()), chars_(w) {}
    const SmsCharSet& operator*() {
        if (w_.size() != size_) {
            chars_ = SmsCharSet(w_);
            size_ = w_.size();
        }
        return chars_;
    }

  private:
    const std::string& w_;
    std::size_t size_;
    SmsCharSet chars_;
};

// The first occurrence of the word with a "*" among the `before` bytes in
// front of it or the `after` bytes behind it, or npos. A character is at
// most four bytes (an ill-formed sequence read as one U+FFFD at most
// three), and a "*" byte is never part of another character, so "n
// characters" fit in 4n bytes. A pattern literal matches its own bytes only.
std::size_t starNear(std::string_view w, std::string_view word, std::size_t before,
                     std::size_t after) {
    for (std::size_t at = w.find(word); at != std::string_view::npos; at = w.find(word, at + 1)) {
        const std::size_t from = at > before ? at - before : 0;
        if (w.substr(from, at - from).find('*') != std::string_view::npos) return at;
        if (w.substr(at + word.size(), after).find('*') != std::string_view::npos) return at;
    }
    return std::string_view::npos;
}

// Where a search may begin when no match can start more than `reach`
// bytes before `at`: in a plain text (three bytes a character at most) at
// the character that holds that byte, else at the start. The patterns
// searched so neither look behind nor anchor.
std::size_t searchFrom(std::string_view w, bool plain, std::size_t at, std::size_t reach) {
    if (!plain || at <= reach) return 0;
    std::size_t from = at - reach;
    while (from > 0 && (static_cast<unsigned char>(w[from]) & 0xC0) == 0x80) --from;
    return from;
}

}  // namespace

bool SmsParsingKor::isUsRegion() const {
    if (!usRegion_) usRegion_ = book().regionCode() == kUsRegion;
    return *usRegion_;
}

void SmsParsingKor::parsing(const std::string& text, const std::string& findMacroName,
                            const std::string& findUserMacroName) {
    usRegion_.reset();
    // Only a text holding "MG" is changed by that rule: others are not copied.
    std::optional<std::string> changed;
    if (text.find("MG") != std::string::npos) changed = MGCheckCardException(text);
    const std::string& message = changed ? *changed : text;
    SmsParsing::parsing(message, findMacroName, findUserMacroName);
    // The base's first step keeps the message without its line breaks.
    std::string w = removeWordNotNecessary(smsOrigine_);
    oriStr_ = w;

    w = applyExceptionRules(std::move(w));
    w = timerFilter(w);
    removeFiguresThatAreNotTheAmount(w);
    w = moneyMainStrFilter(w);
    removeFiguresBesideTheAmount(w);
    w = dateFilter(w);
    removeLumpSumMarks(w);
    w = installmentFilter(w);
    removeCardProductsAndLabels(w);
    removeIssuerWords(w, findMacroName, findUserMacroName);
    const std::optional<std::string> sender = maskedSender(w);
    removeApprovalNumbers(w);
    removeNamesAndNumbers(w);
    removeBoilerPlate(w);
    removeNotesAroundThePayee(w);
    mainContentStr_ = payeeText(w);
    // A deposit names its sender only masked: the payee is that name.
    if (mainContentStr_.empty() && sender) mainContentStr_ = *sender;
    guessCategory(findMacroName, findUserMacroName);
    checkDpDate();
}

// Balances, running totals, limits, points and loans: figures that would
// otherwise be taken for the amount. Each pattern is searched with only the
// branches whose characters the text holds (read once: removals add none).
void SmsParsingKor::removeFiguresThatAreNotTheAmount(std::string& w) const {
    CharsOf chars(w);
    static const SmsBranchPattern kNotAmount[] = {
        {{R"re(공급가액\s([0-9]{1,3}(,[0-9]{3})+)\s?원?)re", "공급가액,", true}},
        {{R"re((총)?누적(:)?\s?(이용|결제)?(금액|액)?(\s)?(:)?\s*-?([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))\s?원?)re",
          "누적", true},
         {R"re(누계\s?([0-9]{1,3}(,[0-9]{3})+)\s?원?)re", "누계,", true},
         {R"re(누적사용\s금액\s\:\s\[([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))\]\s?원?)re",
          "누적사용금액:[]", true},
         {R"re(누적?\*+\,\*+원?)re", "누*,"}},
        {{R"re(사용가능\s금액\s\:\s\[([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))\]\s?원?)re",
          "사용가능금액:[]", true},
         {R"re(\/총([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))원)re", "/총원", true},
         {R"re((Remaining\s)?Credit\slimit\:\s([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10})))re",
          "Creditlimit:", true}},
        {{R"re((\s카드\s|통장)?잔액(:|-)?\s?([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,10})\s?원?)re", "잔액",
          true},
         {R"re(잔여(한도)?\s?(:)?([0-9]{1,3}(,[0-9]{3})+)(\.[0-9]{1,2})?\s?원?)re", "잔여,", true},
         {R"re((지급)?(출금)?가능(금)?액(\s|\-)*([0-9]{1,3}(,[0-9]{3})+)\s*원?)re", "가능액,",
          true},
         // 할인예정 and 결제예정 share 예정.
         {R"re((할인예정|잔액|결제예정)\s*(-)?([0-9]{1,3}(,[0-9]{3})+)원?)re", "잔액,", true,
          "예정,", true},
         {R"re(청구\s([0-9]{1,3}(,[0-9]{3})+)(\.[0-9]{1,2})?\s?원?\s중?)re", "청구,", true},
         {R"re(잔액충전(\s)?:\s([0-9]{1,3}(,[0-9]{3})+)\s?원)re", "잔액충전:,원", true},
         {R"re(잔액\s?\**원)re", "잔액원"},
         {R"re(잔액((\s)+)?\d)re", "잔액", true},
         {R"re(충전(금액|전액|잔액)(:)?\s?([0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2}))\s?원?)re",
          "충전액", true},
         {R"re(\-\s(할인)금액\s\:\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?원)re", "-할인금액:원",
          true},
         {R"re((잔여)?TOP\d{1,3}\(기준\))re", "TOP(기준)", true},
         {R"re(총한도(:)?\d+\s?원?)re", "총한도", true},
         {R"re(잔여한도(:)?\d+\s?원?)re", "잔여한도", true},
         {R"re(남은금액\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?원)re", "남은금액원", true},
         {R"re((거래\s후\s)?잔(\s)?액\s\:\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?원)re", "잔액:원",
          true}},
    };
    static const SmsBranchPattern kUsLimits{
        {R"re(Remaining\slimit\s(([0-9]{1,14}(,[0-9]{3})*)(\.[0-9]{1,2})?)\s(SAR)?)re",
         "Remaininglimit", true},
        {R"re(\$([0-9]{1,3}(,[0-9]{3})*)(\.[0-9]{1,2})\slimit)re", "$.limit", true}};
    static const SmsBranchPattern kNotAmountTail[] = {
        {{R"re(누적\s회수대행\s금액\s\:\s\[([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))\]\s?원?)re",
          "누적회수대행금액:[]", true}},
        {{R"re((NH포인트\s)?([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))(TOP)?적립예정)re", "적립예정",
          true},
         {R"re(\d+TOP적립예정)re", "TOP적립예정", true},
         {R"re(\(POINT[0-9]*점\s사용\))re", "(POINT점사용)"},
         {R"re(잔여TOP[0-9]{1,5})re", "잔여TOP", true},
         {R"re(\(POINT([0-9]{1,3}(,[0-9]{3})+)?점\s사용\))re", "(POINT점사용)"},
         {R"re(채움P\s[0-9]{1,3}(,[0-9]{3})*\s?적립예정)re", "채움P적립예정", true},
         {R"re([0-9]{1,2}\.[0-9]{1}%(\s)?적립)re", ".%적립", true},
         {R"re(적립\s예정\s스마일캐시\s+\-+\s+([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,3})\s원)re",
          "적립예정스마일캐시-원", true},
         {R"re(\-\s적립금액\s\:\s[0-9]{1,3}(,[0-9]{1,3})*(\.[0-9]{1,2})?원)re", "-적립금액:원",
          true},
         {R"re(\&[0-9]{1,3}(,[0-9]{1,3})P)re", "&,P", true},
         {R"re(캐시백\s\d{2}\%는\s다음\s기회에)re", "캐시백%는다음기회에", true},
         {R"re(gm\*\sPOINT\d{1,9}점\s사용)re", "gm*POINT점사용", true},
         {R"re(스마일캐시\s[0-9]{1,3}(,[0-9]{1,3})*(\.[0-9]{1,2})?원이\s곧\s적립됩니다\.)re",
          "스마일캐시원이곧적립됩니다.", true},
         {R"re(추가\s적립\s\:\s([0-9]{1,3}(,[0-9]{1,3})*(\.[0-9]{1,2})?원)?)re", "추가적립:"},
         {R"re(기본\s적립\s\:\s([0-9]{1,3}(,[0-9]{1,3})*(\.[0-9]{1,2})?원)?)re", "기본적립:"},
         {R"re(\s스마일클럽은\s\d{2}월\s\d{2}일에 적립됩니다\.)re", "스마일클럽은월일에적립됩니다.",
          true},
         {R"re(([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))포인트사용)re", "포인트사용", true},
         {R"re(HI\-POINT\d{3})re", "HI-POINT", true},
         {R"re(([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10}))원캐쉬백주)re", "원캐쉬백주", true},
         {R"re(페이포인트\s사용\s\:\s([0-9]{1,3}(,[0-9]{3})+|([0-9]{1,10})))re",
          "페이포인트사용:", true}},
        {{"대출금[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?원", "대출금원", true}},
    };
    for (const SmsBranchPattern& p : kNotAmount) p.removeMatchesIn(w, *chars);
    if (isUsRegion()) kUsLimits.removeMatchesIn(w, *chars);
    for (const SmsBranchPattern& p : kNotAmountTail) p.removeMatchesIn(w, *chars);
    // A cash-back figure beside another amount is a note; when it is the
    // only figure in won, it is the amount.
    static const SmsBranchPattern kCashBackFigure{
        {R"re(캐시백\s[0-9]{1,3}(,[0-9]{1,3})*(\.[0-9]{1,2})?원)re", "캐시백원", true}};
    static const Pattern kWonFigure(R"re([0-9]\s?원)re");
    if (!kCashBackFigure.forText(*chars)) return;
    if (std::string without = kCashBackFigure.removeMatches(w, *chars);
        without != w && smstext::firstMatch(without, kWonFigure))
        w = std::move(without);
}

// Figures that stay once the amount is known (paid lines, tax, service
// charge, totals, fuel and accrual dates) and must reach neither the payee
// nor the date.
void SmsParsingKor::removeFiguresBesideTheAmount(std::string& w) const {
    // These steps cut text out; the subsidy's figure is replaced by its own
    // word.
    CharsOf chars(w);
    static const SmsBranchPattern kPaidLine{
        {R"re(결제금액\s\:\s[0-9]{1,3}(,[0-9]{3})+(\.\d{2})?(원)?)re", "결제금액:,", true},
        {R"re(출금금액\s\:)re", "출금금액:"}};
    if (moneyMainStr_ != "0") kPaidLine.removeMatchesIn(w, *chars);
    static const SmsBranchPattern kTax{
        {R"re(세금(\s)?([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,3})\s원)re", "세금원", true}},
        kSubsidy{{R"re(보조금(\s)?([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,3})원)re", "보조금원", true}},
        kService{{R"re(봉사료(\s)?([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,3})\s원)re", "봉사료원", true}},
        kTotal{{R"re(합계(\s)?([0-9]{1,3}(,[0-9]{3})+|[0-9]{1,3})\s원)re", "합계원", true}};
    kTax.cutFirstMatchIn(w, *chars);
    if (auto m = kSubsidy.firstMatch(w, *chars)) w = smstext::replace(w, *m, "보조금");
    kService.cutFirstMatchIn(w, *chars);
    kTotal.cutFirstMatchIn(w, *chars);
    static const Pattern kLitres("잔여리터[0-9]{1,5}");
    static const SmsCharSet::Word kLitresWord("잔여리터");
    if ((*chars).mayHold(kLitresWord) && contains(w, "잔여리터")) w = removeMatches(w, kLitres);
    static const SmsBranchPattern kAccrualDate{
        {R"re(적립(\s)?예정일\s\:\s[0-1][0-9]\/[0-3][0-9])re", "적립예정일:/", true}};
    kAccrualDate.removeMatchesIn(w, *chars);
}

void SmsParsingKor::removeLumpSumMarks(std::string& w) const {
    static const Pattern kLumpSum(
        R"re(일시불\s[0-1][0-9]\/[0-3][0-9]\s|\s[0-1][0-9]\/[0-3][0-9]\s\s\s\s)re");
    // Both forms hold a "/".
    if (w.find('/') != std::string::npos) smstext::removeMatchesIn(w, kLumpSum);
}

// The words that named the issuer or account. The macro name is matched as
// plain text, never as pattern syntax.
void SmsParsingKor::removeIssuerWords(std::string& w, const std::string& findMacroName,
                                      const std::string& findUserMacroName) const {
    if (findUserMacroName.empty() && contains(findMacroName, "롯데")) {
        if (auto re = smstext::compile(fnd::Regex::escapedPattern(findMacroName) + R"(\*\d\*)"))
            w = re->replaceAll(w, "");
    }
    w = accountFilter(w, findMacroName, findUserMacroName);
    // What is left of a card issuer's name in front of the payee once the
    // built-in name is gone (우리BC, 농협BC, 하나SK카드, 신한법인카드 …).
    static const Pattern kIssuerFragment(R"re(^\s*(우리BC|BC|KB|SK카드|법인카드)(?=[\s(]|$))re");
    if (mayStartWithIssuerFragment(w)) smstext::cutFirstMatchIn(w, kIssuerFragment);
    removeIssuerTraces(w);
    removeLabelsAndTails(w);
}

void SmsParsingKor::removeApprovalNumbers(std::string& w) const {
    CharsOf chars(w);
    static const Pattern kApprovalName(
        R"re((\(\d{3,4}\)||((\d)?\*\d\*)||\d{3,4})(\s)?((해외|체크)?승인)(\])?\s[^\d\s(\*]{1,3}\*{1,2}([^\d\s(\*]{1})?\s)re");
    static const Pattern kMaskedApproval(R"re((\d)?\*\d\*승인\s)re");
    static const SmsBranchPattern kApprovalNumbers{
        {R"re((해외(\()?[0-9]{4}(\))?))re", "해외", true},
        {R"re(승인번호\s(\:)?(\s)?\d{4,8})re", "승인번호", true},
        {R"re(승인\s\d{4})re", "승인", true},
        {R"re(승인\d{4})re", "승인", true},
        {R"re(승\d{4}\D{2,3}\s)re", "승", true},
        {R"re(\d{4}\s정상승인)re", "정상승인", true},
        {R"re(\d{1,4}(\s)?승인)re", "승인", true},
        {R"re(신용\d{4})re", "신용", true},
        {R"re(주문번호\d{10,16})re", "주문번호", true},
        {R"re(Grab\*\s\S\-[:alnum:]{5,15})re", "Grab*-"},
        {R"re(\s\*{2,3}\d{5})re", "**", true}};
    // A masked name glued to 승인 (홍*동승인, 홍*길동승인) goes whole before
    // the rules below, which would leave part of it or of 승인.
    static const Pattern kMaskedNameBeforeApproval(
        R"re([^*\d\s()\[\]]{1,2}\*{1,2}[^*\d\s()\[\]]{0,2}(?=승인))re");
    // The first three patterns match only where "*" and 승인 are: a "*" at
    // most three characters before 승인, at most five after it, or glued
    // to it in front.
    static const SmsCharSet::Word kStarApproval("*승인");
    if ((*chars).mayHold(kStarApproval)) {
        // A masked name ends right before 승인, at most six characters long;
        // an approval form starts at most nine characters before it.
        if (const auto at = starNear(w, "승인", 16, 0); at != std::string::npos) {
            const std::size_t from = searchFrom(w, (*chars).plain(), at, 24);
            std::string tail = w.substr(from);
            if (smstext::removeMatchesIn(tail, kMaskedNameBeforeApproval))
                w.replace(from, w.npos, tail);
        }
        if (const auto at = starNear(w, "승인", 0, 20); at != std::string::npos) {
            const std::size_t from = searchFrom(w, (*chars).plain(), at, 40);
            if (auto m = smstext::firstMatch(std::string_view(w).substr(from), kApprovalName))
                smstext::removeIn(w, *m);
        }
        if (w.find("*승인") != std::string::npos)
            if (auto m = smstext::firstMatch(w, kMaskedApproval)) {
                smstext::removeIn(w, *m);
                return;
            }
    }
    kApprovalNumbers.removeMatchesIn(w, *chars);
}

// Masked names, addresses, telephone, account and card numbers.
void SmsParsingKor::removeNamesAndNumbers(std::string& w) const {
    CharsOf chars(w);
    static const SmsBranchPattern kMaskedNames{
        {R"re((\s)?([^*\d\s]{1}\s\*\s){1,2}\s?님)re", "*님"},
        {R"re((\s)?(\])?[^*\d\s]{2}\*(\s님)?\s?님)re", "*님"},
        {R"re((\(주\)|해외승인|승인)?[^*\)\d\s]{1,4}\s?님)re", "님"},
        {R"re(\[\]\D{2}\*\s님)re", "[]*님"},
        {R"re(\D\*(\D)?\(\d{4}\))re", "*()", true},
        {R"re(체크카드[^*\d\s]\*\D님)re", "체크카드*님"},
        {R"re(\s?\D{1,2}\*\D{1,2}\s*님\s)re", "*님"},
        {R"re((\s)?[^*\d\s]\*{1,2}[^*\d\s]{1,2}\s(님)?)re", "*"},
        {R"re(\s안내\s\D\*\D{1,2}\(\d{1,4}\))re", "안내*()", true},
        {R"re(\s\D\*님계좌)re", "*님계좌"},
        {R"re(받는사람:\s\D{1}\*\D{1})re", "받는사람:*"},
        {R"re(받는사람\:\s\S{1,3}\(\S{1}\*\S{1}\))re", "받는사람:(*)"},
        {R"re(메시지\:\s\D{3})re", "메시지:"},
        {R"re(\(\s\D\*\D님\))re", "(*님)"},
        {R"re(입금액\s\D\*\D)re", "입금액*"},
        {R"re(\D\*\D님\,\s)re", "*님,"},
        {R"re((납부자명\s\:\s)?(\()?\D(\*|\＊)\D(\))?님)re", "님"},
        {R"re(\d{4}님\s)re", "님", true},
        {R"re(^님\s)re", "님"},
        {R"re(\S{2}\s님\,)re", "님,"},
        {R"re(.{2,5}\s고객님)re", "고객님"},
        {R"re((\s[^\d\s\(\*][^\d\s\(\*]\*|\s[^\d\s\(\*]\*[^\d\s\(\*])님?(의)?)re", "*"},
        {R"re(\s[^\d\s][^\d\s]\s\s님)re", "님"},
        {R"re(\(\*{4}\)\*{3}님)re", "(*)님"}};
    kMaskedNames.removeMatchesIn(w, *chars);
    // The address forms end in 구, 군 or 시, the province words in 시 or 도:
    // a text without these keeps its address words.
    static const SmsCharSet::Word kAddressEnds[] = {SmsCharSet::Word("시"), SmsCharSet::Word("도"),
                                                    SmsCharSet::Word("구"), SmsCharSet::Word("군")};
    if (std::any_of(std::begin(kAddressEnds), std::end(kAddressEnds),
                    [&](const SmsCharSet::Word& e) { return (*chars).mayHold(e); }) &&
        containsAny(oriStr_, {"비씨카드", "우리카드", "우리체크카드"}))
        w = addressStringFilter(w);
    static const SmsBranchPattern kPhones[] = {
        {{R"re(결제\s대행사\s\:\s다날\[(1544|1522|1599|1588|1566|1644|1577)\-\d{4}\])re",
          "결제대행사:다날[-]1", true}},
        {{R"re(((비씨카드\s)?고객센터(\s)?\:(\s)?(\s)?)?(1544|1522|1599|1588|1566|1644|1577)(\-?)\d{4})re",
          "1", true},
         {R"re(고객센터\s\((1544|1522|1599|1588|1566|1644|1577)\d{4}\))re", "고객센터()1", true},
         {R"re(\[고객센터\](1544|1522|1599|1588|1566|1644|1577)\-\d{4})re", "[고객센터]-1", true},
         // The phone sign is outside ASCII and Hangul: left out of the characters.
         {R"re(\*\s문의\s\:\s고객센터\s\(\☎1599\-8000\))re", "*문의:고객센터(1599-8000)"},
         {R"re(발신번호\s1544\-7000)re", "발신번호1544-7000"}},
        {{R"re(\-\s(전화번호)\s:\s\d{8,10})re", "-전화번호:", true},
         {R"re(\-\s(전화번호)\s:\s\d{2}\-\d{3}\-\d{4})re", "-전화번호:", true},
         {R"re(\-\s(전화번호)\s:\s)re", "-전화번호:"}}};
    for (const SmsBranchPattern& p : kPhones) p.removeMatchesIn(w, *chars);
    static const SmsBranchPattern kNumbers[] = {
        {{R"re(고객번호\s\d{2}\-\d{4}\-\d{4})re", "고객번호-", true}},
        {{R"re(매장\s연락처\s\:\s\d{9,10})re", "매장연락처:", true}},
        {{R"re(010\d{7,8})re", "010", true}}};
    for (const SmsBranchPattern& p : kNumbers) p.cutFirstMatchIn(w, *chars);
    static const SmsBranchPattern kAccounts{
        {R"re(\[?\d{6,14}\])re", "]", true},
        {R"re(받는\s사람:\s\D{2,3}\/\/\*{3}\d{4})re", "받는사람:/*", true},
        {R"re(내\s계좌\:\s\s\/\s\*{3}\d{4}\s\/(\s\D\*(\D)?)?)re", "내계좌:/*", true},
        {R"re(내\s계좌\s\d{4}\-\d{3}\-\d{3}\*{3})re", "내계좌-*", true},
        {R"re(\]\d{4,14}로)re", "]로", true},
        {R"re((\d{6}\*\*\d{2,3}))re", "*", true},
        {R"re(\d{3}\*{1}\_\*{4}\_\*{1}\d{3})re", "*_", true},
        {R"re((\[[0-9]{12}\]))re", "[]", true},
        {R"re((\d{3}\-\d{2,3}\-\d{4,6}))re", "-", true},
        {R"re(([0-9]{3}-[0-9]{3}-XXX[0-9]{3}))re", "-X", true},
        {R"re(\d{3}-\D{3}-\D\d{5})re", "-", true},
        {R"re(\([0-1][0-9]/[0-3][0-9]기준\))re", "(/기준)", true},
        {R"re(-\d{4}-\d{2})re", "-", true},
        {R"re(-\d+\/\d+-\*+-\d+)re", "-/*", true},
        {R"re(\s\d+xxx\d+)re", "x", true},
        {R"re(\-\d{3}\[\d{2}\]계좌)re", "-[]계좌", true},
        {R"re(충전계좌(\s)?:\s\D{2}(\s)?[*]*\d{4})re", "충전계좌:", true},
        {R"re(충전계좌(\s)?\:\S{4,20})re", "충전계좌:"},
        {R"re(\s\*{3}\d{4})re", "*", true},
        {R"re(\(\d{3}\-\d{6}\-\d{5}\)\s계좌로)re", "(-)계좌로", true},
        {R"re(xxxx\d{4})re", "x", true},
        {R"re(\#\d{12})re", "#", true},
        {R"re(\d{5}\s+지급)re", "지급", true},
        {R"re(\[\]\d{4}\s)re", "[]", true},
        {R"re(카드번호\s(\:\s)?\d{4}\-\d{2}\*{2}\-\*{4}\-\d{4})re", "카드번호-*", true},
        {R"re(((계좌번호|상대계좌)\s\:\s)?((\d|\*)+\-)+((\d|\*)+))re", "-", true, "*-"},
        {R"re((\d|\*)+(카드))re", "카드", true, "*카드"},
        {R"re(\d{1,9}\*{1,9}\d{1,9}(\*{1,9})?)re", "*", true},
        {R"re(\((\d\*)+(\))?)re", "(*", true},
        {R"re(\d{1,15}\*{3,15})re", "*", true}};
    kAccounts.removeMatchesIn(w, *chars);
}

// Web addresses, boiler-plate and closing words.
void SmsParsingKor::removeBoilerPlate(std::string& w) const {
    CharsOf chars(w);
    // Every web word and address holds "." or ":", which no other character
    // stands for and no byte of another character is: a plain text (so
    // well-formed, nothing to repair) without them is left as it is.
    if (!(*chars).plain() || w.find('.') != std::string::npos || w.find(':') != std::string::npos)
        w = filterUrl(w);
    static const SmsBranchPattern kBoilerPlate{
        {R"re(\([0-1][0-9]/[0-3][0-9]기준\))re", "(/기준)", true},
        {R"re([0-9]{3}CD[0-9]{7})re", "CD", true},
        {R"re((\d{3}-\d{3}-\d{1}\s))re", "-", true},
        {R"re((\s\D\*\D$))re", "*"},
        {R"re(\d{6}\*\*\d{2,3},\d{3})re", "*,", true},
        {R"re(\d{9}\*{3}로\s이체)re", "*로이체", true},
        {R"re(<[0-1][0-9]/[0-3][0-9]\s기준>)re", "</기준>", true},
        {R"re(연회비\D+포함)re", "연회비포함"},
        {R"re(결제:\D+은행)re", "결제:은행"},
        {R"re([0-9]{1,2}\.[0-9]{1}% 할인)re", ".% 할인", true},
        {R"re(출금예정\(기준\))re", "출금예정(기준)"},
        {R"re(\-\s(구매처)\s:\s(\d)?)re", "-구매처:"},
        {R"re(메시지\:\s\S{3})re", "메시지:"},
        {R"re(로\s이체)re", "로이체"},
        {R"re(수수료\:\s무료)re", "수수료:무료"},
        {R"re(자세한\s내역은\s\[이용내역\]에서\s확인하세요)re",
         "자세한내역은[이용내역]에서확인하세요"},
        {R"re([0-1][0-9]\.[0-3][0-9]\s구입\s항목)re", ".구입항목", true},
        {R"re(PG사명\:\s\D{2,10})re", "PG사명:"},
        {R"re(Purchase\son\s[0-1][0-9]\.[0-3][0-9])re", "Purchaseon.", true},
        {R"re(기프트\d{4})re", "기프트", true},
        {R"re(수수료\:\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?(\s)?(USD|원)?)re", "수수료:", true},
        {R"re(외국납부세액\:\s[0-9]{1,3}(,[0-9]{1,3})*(.[0-9]{1,2})?(\s)?(USD|원)?)re",
         "외국납부세액:", true},
        {R"re(with\syour\scard\sending\sin\s\d{4})re", "withyourcardendingin", true},
        {R"re(.{1,10}(?=,)\,\syou\sspent\s{1,3}at)re", ",youspentat"},
        {R"re(\d\s[^\d\s]{2}\s([^\d\s]{4}\d{4})?)re", "", true}};
    const auto boiler = kBoilerPlate.allMatches(w, *chars);
    // A text of ASCII and Hangul holds no arrow.
    if (!(*chars).plain() && containsAll(w, {"입출금통장", "→"})) w = remove(w, "→");
    for (const std::string& b : boiler) w = remove(w, b);
    // The closing words, then in the US those of its messages.
    const smstext::WordList& closing = SmsWords::list("closing", SmsWords::Order::LongestFirst);
    w = isUsRegion() ? removeClosingPhrases(std::move(w), {&closing, &usClosingWords()})
                     : removeClosingPhrases(std::move(w), {&closing});
    static const SmsCharSet::Word kAfterHours("은행업무마감시간이후");
    if ((*chars).mayHold(kAfterHours) && contains(w, "은행업무마감시간이후") &&
        contains(oriStr_, "우리카드"))
        w = fnd::text::substringTo(w, fnd::text::rangeOf(w, "은행업무마감시간이후").location);
}

// What the base's blank filter leaves (every `\s` removed, then trimmed):
// in a text of ASCII and Hangul without a vertical tab (the one blank the
// pattern engines read apart) the blanks are the bytes cut here.
std::string SmsParsingKor::withoutBlanks(std::string_view text) const {
    if (!SmsWordGate::plainText(text) || text.find('\v') != std::string_view::npos)
        return emptyStringFilter(text);
    std::string out(text.size(), '\0');
    std::size_t n = 0;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') out[n++] = c;
    out.resize(n);
    // Ends that are neither blanks nor controls leave nothing to trim.
    if (n > 0 && static_cast<unsigned char>(out.front()) > 0x20 &&
        static_cast<unsigned char>(out.back()) > 0x20)
        return out;
    return fnd::text::trimWhitespace(out);
}

// What is left made the payee: no white space, long digit runs, marks or
// the user's removal words.
std::string SmsParsingKor::payeeText(std::string_view text) const {
    std::string w = withoutBlanks(text);
    // Long digit runs, but not a shop's own number ("1004호점").
    static const Pattern kLongDigits(R"(\d{4,}(?!\d)(\-\d+)?(?!호점|호|점|번지|층))");
    // Without a digit (in a text of ASCII and Hangul, an ASCII one) there
    // are neither long digit runs nor "1000CC".
    // In a text of ASCII and Hangul a word is where its bytes are.
    const bool plain = SmsWordGate::plainText(w);
    const bool digit =
        !plain || std::any_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digit && !(plain ? w.find("1000CC") != std::string::npos : contains(w, "1000CC")))
        w = smstext::cutAllMatchTexts(w, kLongDigits);
    w = ectSpeciallCharFilter(w);
    // The short payee is looked at before the whole message.
    if (w.empty() && contains(oriStr_, "네이버페이")) w = "네이버페이";
    if (contains(w, "카드") && contains(oriStr_, "토스뱅크")) w = remove(w, "카드");
    for (const std::string& word : book().removalWords()) w = remove(w, word);
    // A text of ASCII and Hangul syllables (so well-formed) whose ends are
    // neither blanks nor controls is what trimming leaves.
    const auto solid = [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b > 0x20 && b != 0x7F;
    };
    if (!w.empty() && solid(w.front()) && solid(w.back()) && SmsWordGate::plainText(w)) return w;
    return fnd::text::trimWhitespace(w);
}

// The category guess runs on the payee, and on the message without the
// macro's name and keyword.
void SmsParsingKor::guessCategory(const std::string& findMacroName,
                                  const std::string& findUserMacroName) {
    std::string second;
    if (!findMacroName.empty()) {
        second = remove(oriStr_, findMacroName);
        if (!findUserMacroName.empty()) second = remove(second, findUserMacroName);
    }
    noteCategoryGuess(std::move(second));
}

std::string SmsParsingKor::accountFilter(std::string_view text, const std::string& findMacroName,
                                         const std::string& findUserMacroName) const {
    std::string t(text);
    const std::string& m = findMacroName;
    const std::string& k = findUserMacroName;
    if (!m.empty() && !k.empty() && contains(m, k)) t = remove(t, m);
    if (!k.empty() && containsIgnoringCase(t, k)) t = remove(t, k);
    if (t.empty()) return t;

    std::string name = m;
    if (m.empty()) {
        // One pass finds which names the text may hold; only those are
        // searched for their place.
        thread_local std::vector<std::string> gatedNames;
        thread_local std::optional<SmsWordGate> gate;
        if (!gate || gatedNames != arrayMacro_) {
            gatedNames = arrayMacro_;
            std::vector<SmsWordGate::Group> groups;
            for (const std::string& macro : arrayMacro_) groups.push_back({macro});
            gate.emplace(std::move(groups));
        }
        thread_local std::vector<std::uint64_t> held;
        gate->groupsIn(t, held);
        std::size_t nearest = fnd::NotFound;
        for (std::size_t i = 0; i < arrayMacro_.size(); ++i) {
            const std::string& macro = arrayMacro_[i];
            if (held[i / 64] & (std::uint64_t{1} << (i % 64))) {
                const fnd::Range at = fnd::text::rangeOf(t, macro);
                if (at.found() && at.location < nearest) {
                    nearest = at.location;
                    name = macro;
                }
            }
            // Only these names are also looked for without case.
            if (macro != "토스머니" && !isSmsTailAssetName(macro)) continue;
            const fnd::Range folded = fnd::text::rangeOf(t, macro, smstext::caseOptions(macro));
            if ((macro == "토스머니" && folded.found()) ||
                (isSmsTailAssetName(macro) && folded.found() &&
                 folded.end() == fnd::text::length(t))) {
                name = macro;
                break;
            }
        }
    }
    // A built-in name written with a trailing blank ("우리 ") also names the
    // issuer when a "(" follows the name.
    if (name.size() > 1 && name.back() == ' ' && !containsIgnoringCase(t, name)) {
        const std::string bare = fnd::text::trimWhitespace(name);
        const fnd::Range at = fnd::text::rangeOf(t, bare + "(");
        if (at.found())
            return fnd::text::substringTo(t, at.location) +
                   fnd::text::substringFrom(t, at.location + fnd::text::length(bare));
    }
    if (name.empty() || !containsIgnoringCase(t, name)) return t;

    if (name == "롯데" || name == "삼성" || name == "하나") {
        if (name == "롯데" &&
            containsAny(t, {"롯데마트", "롯데프레시", "롯데백화점", "롯데리아", "롯데물산"}))
            return t;
        // The same for the shop chain whose name begins with the bank's.
        if (name == "하나" && contains(t, "하나로마트")) return t;
        const fnd::Range at = fnd::text::rangeOf(t, name, smstext::caseOptions(name));
        return fnd::text::substringTo(t, at.location) + fnd::text::substringFrom(t, at.end());
    }
    if (name == "우리(") name = "우리";
    if ((name == "토스" && contains(t, "이삭토스트")) || (name == "차이" && contains(t, "차이나")))
        name.clear();
    if (!name.empty() && !(name == "신한" && contains(t, "신한라이프생"))) t = remove(t, name);
    if (name == "삼성카드" && !contains(t, "삼성화재해상")) t = remove(t, "삼성");
    if (containsAny(name, {"현대카드 X", "현대카드 M"}) && contains(t, "BOOST"))
        t = remove(t, "BOOST");
    return t;
}

std::string SmsParsingKor::addressStringFilter(std::string_view text) const {
    std::string t = smstext::removeWords(std::string(text),
                                         {"특별시 ", "광역시 ", "특별자치시 ", "특별자치도 "});
    // The first region in the list's order that the text names, found in
    // one pass.
    static constexpr auto kRegions = std::to_array<std::string_view>(
        {"서울시",   "서울",     "부산",     "부산시",   "대구",     "대구시", "인천",
         "인천시",   "광주",     "광주시",   "대전",     "대전시",   "울산",   "울산시",
         "세종",     "세종시",   "경기",     "경기도",   "강원",     "강원도", "충북",
         "충청북도", "충남",     "충청남도", "전북",     "전라북도", "전남",   "전라남도",
         "경북",     "경상북도", "경남",     "경상남도", "제주",     "제주도"});
    static const SmsWordSet<kRegions.size()> kRegionSet(kRegions);
    const auto held = kRegionSet.in(t);
    for (std::size_t i = 0; i < kRegions.size(); ++i) {
        if (!held.has(i)) continue;
        if (auto re = smstext::compile(std::string(R"re((\(\s)?)re") + std::string(kRegions[i]) +
                                       R"re(\s\D{1,4}(구|군|시))re")) {
            if (auto match = re->firstMatch(t))
                t = remove(t, fnd::text::substringFrom(t, match->range().location));
        }
        break;
    }
    return t;
}

std::string SmsParsingKor::lastWordsFilterUS(std::string_view text) const {
    return removeClosingPhrases(std::string(text), {&usClosingWords()});
}
