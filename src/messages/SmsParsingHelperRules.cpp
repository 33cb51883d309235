// The issuer clean-up rules the driver chooses by keywords, and the
// payment-service clean-up every text gets. The rules that remove by
// position take every position from the text before any removal and apply
// the removals together, so one never shifts another.
#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "messages/SmsParsingHelper.h"
#include "messages/SmsParsingHelperNames.h"
#include "messages/SmsText.h"
#include "messages/SmsWordSet.h"
#include "platform/foundation/Text.h"

using smstext::contains;
using smstext::Pattern;
using smstext::remove;
using smstext::replace;

namespace {

using Span = std::pair<std::size_t, std::size_t>;  // byte offset, byte length

// Returns ascending byte offsets that don't overlap. The word must not be empty, or the search
// would never move on.
std::vector<std::size_t> occurrences(std::string_view text, std::string_view word) {
    std::vector<std::size_t> out;
    for (std::size_t at = text.find(word); at != std::string_view::npos;
         at = text.find(word, at + word.size()))
        out.push_back(at);
    return out;
}

// Characters (UTF-16 units) between two byte offsets.
std::size_t charsBetween(std::string_view text, std::size_t from, std::size_t to) {
    // Both offsets must lie on character boundaries, with from not after to. A Hangul syllable is
    // three bytes but one character, so the limits in the rules below can't be compared with byte
    // distances.
    return fnd::text::length(text.substr(from, to - from));
}

// Copies what lies between the spans, left to right. For "abcdef" with spans (1,2) and (4,1) it
// keeps "a", "d" and "f".
std::string eraseSpans(std::string_view text, std::vector<Span> spans) {
    std::sort(spans.begin(), spans.end());
    std::string out;
    std::size_t at = 0;
    for (const auto& [offset, size] : spans) {
        // A span that starts inside one already removed is dropped whole; otherwise offset - at
        // would wrap around.
        if (offset < at) continue;
        out.append(text.substr(at, offset - at));
        at = offset + size;
    }
    out.append(text.substr(std::min(at, text.size())));
    return out;
}

}  // namespace

std::string SmsParsingHelper::smileCardException(std::string_view text) {
    // "(\\d|\\D)+" also matches line breaks and is greedy, so such an alternative reaches from its
    // opening words to the last place its closing words occur, taking everything between.
    static const Pattern ads(
        "\\※\\s스마일페이\\s기본\\s적립은\\s\\d{2}월\\s\\d{2}일에\\s적립됩니다\\.|"
        "스마일카드로\\s결제하셔서\\s([0-9]{1,3}(,[0-9]{3})*)원이\\s자동\\s적립됩니다|"
        "스마일카드\\s추가적립은(\\d|\\D)+제외됩니다|외식,\\s교통,(\\d|\\D)+적립됩니다|"
        "현금처럼\\s사용하는(\\d|\\D)+즐거운\\s쇼핑\\s되세요|"
        "스마일카드\\s적립일\\s\\:\\s카드대금\\s납부\\s\\d{1,2}일\\s이내|"
        "\\[스마일페이\\]\\s결제가\\s완료되었습니다|\\▶\\s회원명\\s\\:\\s.{2,4}|"
        "\\▶\\s결제수단\\s\\:|\\▶\\s스마일클럽\\s적립\\s\\:\\s([0-9]{1,3}(,[0-9]{3})*)원|"
        "\\▶\\s스마일카드\\s\\d{1,2}\\%\\s적립\\s\\:\\s([0-9]{1,3}(,[0-9]{3})*)원|"
        "결제\\/클럽\\s적립일\\s\\:\\s\\d{2}월\\s\\d{2}일(\\s)이내?");
    std::string t = smstext::cutAllMatchTexts(text, ads);
    return smstext::removeWords(
        std::move(t),
        {"스마일클럽 회원이 되시면 , G마켓/옥션에서 구매시 스마일캐시 추가 적립됩니다.",
         "스마일클럽과 스마일카드로 최고의 혜택 받고 즐거운 쇼핑하세요!",
         "(단, 무이자할부 및 청구할인 시 적립 제외)"});
}

std::string SmsParsingHelper::sinhanCardException(std::string_view text) {
    std::string t = remove(text, "신한카드 콜센터 ☎1522-7777");
    // The bracketed forms are listed ahead of the bare ones: removing the bare form first would
    // leave an empty "[]" behind.
    if (contains(t, "신한카드 1544"))
        t = smstext::removeWords(std::move(t), {"[신한카드 1544-7200]", "[신한카드 1544-7000]",
                                                "신한카드 1544-7200", "신한카드 1544-7000"});
    t = replace(t, "신한카드캐시백", "캐시백");
    return replace(t, "신한체크교통", "체크교통");
}

// Works in two steps: the plain name is dropped if a bracketed header is there too, then headers
// that follow each other closely are reduced to the later one.
std::string SmsParsingHelper::miraeAssetException(std::string_view text) {
    static const Pattern timed("미래에셋증권\\s\\d{2}\\:\\d{2}");
    std::string t(text);
    // Needs both the header and the name followed by a time such as "12:30". The word removed ends
    // in a blank, so the bracketed header, where "]" follows the name, survives.
    if (contains(t, "[미래에셋증권]") && smstext::firstMatch(t, timed)) t = remove(t, "미래에셋증권 ");
    constexpr std::string_view header = "[미래에셋증권]";
    const auto at = occurrences(t, header);
    std::vector<Span> doubled;
    for (std::size_t i = 0; i + 1 < at.size(); ++i) {
        // Measured from start to start. The header itself is 8 characters, so 8 means directly
        // adjacent and 17 leaves at most 9 characters between the two.
        const std::size_t apart = charsBetween(t, at[i], at[i + 1]);
        if (apart >= 8 && apart <= 17) doubled.push_back({at[i], header.size()});
    }
    return doubled.empty() ? t : eraseSpans(t, doubled);
}

namespace {

// Every word a step of the Woori rule needs; a step acts only where one of
// its words is in the text.
constexpr auto kWooriWords = std::to_array<std::string_view>(
    {"[ 카드 승인 안내 ]", "[ 카드 해외승인 안내 ]", "[우리은행 원터치 알림]", "우리 ",
     "우리카드 고객센터", "고객센터:", "문의 : 우리카드", "받는사람", "우리카드결제-", "카드 승인 매출 안내",
     "[우리카드 이용 안내]", "우리카드결제대금", "우리은행"});
using WooriWords = SmsWordSet<kWooriWords.size()>;

consteval WooriWords::Mask wooriWords(std::initializer_list<std::string_view> words) {
    return WooriWords::mask(kWooriWords, words);
}

}  // namespace

// Runs its steps in a fixed order on one working text, each seeing what the earlier ones left. A
// new step needs its words in kWooriWords and in its own may() mask, and must call ran() after
// changing the text, or later steps are judged by outdated words.
std::string SmsParsingHelper::wooriCardException(std::string_view text) {
    static const WooriWords words(kWooriWords);
    std::string t(text);
    // On bytes a step whose words the text lacks changes nothing (its
    // patterns need those words as they stand too), and is not run; the
    // words are read again after a step that ran, as it may join new ones.
    // Any other text runs every step, so its words are not read.
    std::optional<WooriWords::In> in;
    auto ran = [&] {
        // Leaves the word set empty when the text doesn't search on bytes, which makes may() let
        // every step through.
        in.reset();
        if (fnd::text::searchesOnBytes(t)) in.emplace(words, t, true);
    };
    ran();
    auto may = [&](const WooriWords::Mask& needs) {
        return !in || !in->onBytes() || in->any(needs);
    };
    constexpr std::string_view card = "우리카드";
    if (may(wooriWords({"[ 카드 승인 안내 ]", "[ 카드 해외승인 안내 ]"}))) {
        // The gap here runs from the end of one name to the start of the next. In "우리카드 [ 카드 승인 안내
        // ] 우리카드" it is 14 characters, within 17, so the first name goes and the last stays.
        const auto at = occurrences(t, card);
        if (at.size() > 1 &&
            (contains(t, "[ 카드 승인 안내 ]") || contains(t, "[ 카드 해외승인 안내 ]"))) {
            std::vector<Span> doubled;
            for (std::size_t i = 0; i + 1 < at.size(); ++i)
                if (charsBetween(t, at[i] + card.size(), at[i + 1]) <= 17)
                    doubled.push_back({at[i], card.size()});
            if (!doubled.empty()) t = eraseSpans(t, doubled);
        }
        ran();
    }
    if (may(wooriWords({"[우리은행 원터치 알림]"}))) {
        t = remove(t, "[우리은행 원터치 알림]");
        ran();
    }
    // The contains test is still needed, since may() is true for any text not searched on bytes.
    if (may(wooriWords({"우리 "})) && contains(t, "우리 ")) {
        // The form with "-0" comes before the shorter word, whose removal would otherwise strand
        // the "-0".
        t = smstext::removeWords(
            std::move(t), {"우리카드결제-0", "우리카드결제",
                           "※(안내) 페이머니 업그레이드 대상자 입니다. (3분이면 업그레이드 완료)"});
        if (contains(t, "우리 체크카드")) {
            t = replace(t, "우리 체크카드", "우리체크카드");
            t = remove(t, "우리카드 체크");
        }
        if (contains(t, "충전계좌 : 우리") && contains(t, "받는사람 : 우리"))
            t = remove(t, "받는사람 : 우리");
        ran();
    }
    // Only one branch runs: where "우리카드 고청센터" is found it merely loses the card name, and the cut
    // at "고객센터:" is not made even if that phrase remains.
    if (may(wooriWords({"우리카드 고객센터", "고객센터:"}))) {
        if (contains(t, "우리카드") && contains(t, "우리카드 고객센터"))
            t = replace(t, "우리카드 고객센터", "고객센터");
        else if (contains(t, "우리카드") && contains(t, "고객센터:"))
            t = smstext::cutAt(t, "고객센터:");
        ran();
    }
    if (may(wooriWords({"문의 : 우리카드"}))) {
        if (contains(t, "우리카드") && contains(t, "문의 : 우리카드")) t = remove(t, "문의 : 우리카드");
        ran();
    }
    static const Pattern receiver("받는사람\\s:\\s.{2,10}\\/\\s우리\\s\\/\\s|우리카드결제\\-\\d{1,3}");
    if (may(wooriWords({"받는사람", "우리카드결제-"}))) {
        // Keeps the receiver while dropping the label and the bank: "받는사람 : 김밥 / 우리 / " is reduced
        // to ": 김밥" and blanks. A match like "우리카드결제-12" holds neither part, so it is put back
        // unchanged for the payment step below.
        for (const auto& match : smstext::allMatches(t, receiver))
            t = replace(t, match, remove(remove(match, "받는사람"), "/ 우리 /"));
        ran();
    }
    if (may(wooriWords({"카드 승인 매출 안내", "[우리카드 이용 안내]"}))) {
        t = smstext::removeWords(std::move(t), {"카드 승인 매출 안내", "[우리카드 이용 안내]"});
        ran();
    }
    static const Pattern payment("우리카드결제\\-\\d{1,3}");
    if (may(wooriWords({"우리카드결제-"}))) {
        // At most three digits go with the word, so "우리카드결제-1234" leaves "4".
        t = smstext::removeMatches(t, payment);
        ran();
    }
    if (may(wooriWords({"우리카드결제대금"}))) {
        t = replace(t, "우리카드결제대금", "카드결제대금");
        ran();
    }
    // No later step reads the word set, so ran() isn't called again.
    if (may(wooriWords({"우리은행"})) && contains(t, "우리은행"))
        t = replace(t, "우리카드차량할부", "차량할부");
    return t;
}

// Cuts the text into segments, each from one card name to the next, and drops those holding little
// besides the name. The segment after the last name is never tested, so the last mention stays.
std::string SmsParsingHelper::nongHyupCardException(std::string_view text) {
    static const std::vector<std::string> names = {"NH카드", "농협BC", "NH체크", "NH농협카드",
                                                   "NH농협체크"};
    static const Pattern any("NH카드|농협BC|NH체크|NH농협카드|NH농협체크", false);
    const std::string received(text);
    std::vector<std::size_t> starts;
    // Match locations count characters, so the size of the text before each match gives its byte
    // offset. Without a usable regex there are no starts and the text comes back unchanged.
    if (const fnd::Regex* regex = any.regex())
        for (const auto& m : regex->matches(received))
            starts.push_back(fnd::text::substringTo(received, m.range().location).size());
    std::vector<std::string> doubled;
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        const std::string segment = received.substr(starts[i], starts[i + 1] - starts[i]);
        for (const auto& name : names) {
            if (!contains(segment, name)) continue;
            const std::string rest =
                smstext::removeWords(remove(segment, name), {"]", "[", "Web발신", " ", "\n"});
            // For "NH카드 [Web발신]\nNH카드" the first segment is "NH카드 [Web발신]\n"; without the name,
            // marker, brackets and blanks nothing is left, 0 is within 13, and the segment goes.
            if (fnd::text::length(rest) <= 13) {
                doubled.push_back(segment);
                break;
            }
        }
    }
    std::string t = received;
    // Removal waits until all segments are known, because the starts are offsets into the received
    // text.
    for (const auto& segment : doubled) t = remove(t, segment);
    return t;
}

// The balance phrase is replaced first, so "원예농협 잔액" becomes "원예잔액" and the second replacement
// finds nothing there.
std::string SmsParsingHelper::nongHyupException(std::string_view text) {
    return replace(replace(text, "농협 잔액", "잔액"), "원예농협", "원예");
}

std::string SmsParsingHelper::siren24Exception(std::string_view text) {
    std::string t(text);
    const std::size_t a = t.find("아래 링크를 통해 한도를 상향하거나 하향 하실 수 있습니다");
    const std::size_t b = t.find("♣ 참고사항");
    // npos is larger than any offset, so a < b picks the phrase that comes first and also the only
    // one present: with a missing and b at 40, the cut is made at "♣ 참고사항".
    if (a != std::string::npos || b != std::string::npos)
        t = smstext::cutAt(t, a < b ? "아래 링크를 통해 한도를 상향하거나 하향 하실 수 있습니다"
                                    : "♣ 참고사항");
    return replace(t, "[KT] 휴대폰 소액결제 완료 안내", "소액결제");
}

// Shortened this way, the product name no longer contains "롯데 ", the key the built-in macro search
// uses.
std::string SmsParsingHelper::rotteException(std::string_view text) {
    return replace(text, "롯데 프리미엄 푸드", "프리미엄 푸드");
}

std::string SmsParsingHelper::chaiPayException(std::string_view text) {
    return smstext::removeWords(std::string(text),
                                {"결제되었어요", "은 적립된 차이머니로 자동 사용되었네요!"});
}

std::string SmsParsingHelper::hanaCardException(std::string_view text) {
    return smstext::cutAt(remove(text, "자동납부 요금 정상승인 안내"),
                          "로 자동납부 서비스를 이용해주셔서 감사드립니다");
}

// Only the full sentence is removed; the card name elsewhere in the text stays.
std::string SmsParsingHelper::hyundaeCardException(std::string_view text) {
    return remove(text, "현대카드 승인 안내입니다.");
}

std::string SmsParsingHelper::samsungStockException(std::string_view text) {
    static const Pattern repeated(
        "\\[삼성증권\\]\\s\\<(.)+\\>(\\n)?\\[Web발신\\](\\n)?\\[삼성증권\\]\\s\\<(.)+\\>");
    static const Pattern header("\\[Web발신\\](\\n)?\\[삼성증권\\]\\s\\<(.)+\\>");
    static const Pattern greeting("(.)+\\s고객님\\,\\s(체크카드|계좌)에서\\s(.)+원이\\s출금됐습니다");
    std::string t(text);
    // One heading is cut only if two follow each other with a web marker between them, so a single
    // heading is kept. The greeting and the closing notes below are handled in either case.
    if (smstext::firstMatch(t, repeated)) {
        t = smstext::cutFirstMatch(t, header);
        t = smstext::removeWords(std::move(t), {"<체크카드 입금/출금 안내>", "<실시간 출금 안내>"});
    }
    t = smstext::cutFirstMatch(t, greeting);
    return smstext::cutAt(t, "※ 입금내역의 세부사항은");
}

// The two phrases are treated differently: the bank's own card phrase disappears, while the
// general one keeps "체크카드".
std::string SmsParsingHelper::tossBankCardException(std::string_view text) {
    return replace(remove(text, "토스뱅크카드 국내 결제"), "체크카드 국내 결제", "체크카드");
}

// The word list is built once from kPaymentPhrases, the array scanIntake also reports on, so a
// phrase added there reaches both the scan and this removal.
std::string SmsParsingHelper::kakaoPayException(std::string_view text) {
    static const smstext::WordList kPhrases(
        std::vector<std::string>(smsnames::kPaymentPhrases.begin(), smsnames::kPaymentPhrases.end()));
    return smstext::removeWords(std::string(text), kPhrases);
}
