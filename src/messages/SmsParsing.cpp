#include "messages/SmsParsing.h"

#include <algorithm>
#include <utility>

#include "foundation/DateHelper.h"
#include "messages/SmsCategory.h"
#include "messages/SmsText.h"
#include "platform/foundation/Text.h"
#include "storage/CategoryMO.h"
#include "storage/Currency.h"
#include "storage/InOutCome.h"
#include "storage/LiveRows.h"

using smstext::contains;
using smstext::containsAll;
using smstext::containsAny;
using smstext::Pattern;
using smstext::remove;

namespace {

constexpr int kSubCategoryStatus = 2;
constexpr int kSpecialCategoryStatus = 3;
// Days around today within which a stored copy of today's message counts
// as the same message.
constexpr int kOverlapDays = 20;

const smstext::WordList& closingPhrases() {
    static const smstext::WordList words(smstext::longestFirst(
        {"기존에 승인된 예상 요금은 자동 취소되며, 실제 택시 요금만 결제됩니다.",
         "현금영수증 발행 요청 잊지마세요",
         "본 매장은 가맹점 정책으로 매장에서 직접 발행해드립니다",
         "아래 링크를 눌러 바로 확인하세요",
         "[FW]",
         "FW",
         "[EB발신]",
         "Web발신",
         "WEB발신",
         "Web",
         "CARD]Auth. of KRW",
         "CARD]Auth. of ",
         "Auth. of KRW",
         "상대기관",
         "자동출금처리",
         "자동납부",
         "사용가능액",
         "신용카드",
         "상대계좌명",
         "체크카드출금",
         "지급가능액",
         "계좌잔액",
         "통장잔액",
         "했습니다",
         "잔액",
         "누적금액",
         "누적",
         "누계",
         "-승인",
         "기일출금",
         "입출금안내",
         "입출금내역 안내",
         "입출금내역",
         "출금완료",
         "입출금",
         "출금",
         "[체크.승인]",
         "[해외정상승인",
         "해외정상승인",
         "_일반(인증)",
         "[해외승인]",
         "해외승인",
         "해외거래",
         "해외",
         "체크결제",
         "결제예정",
         "[]",
         "[.승인]",
         "[승인]",
         "승인",
         "정상",
         "지급 ",
         " 지급",
         "적요",
         "일시불",
         "자동입금",
         "입금",
         "본인",
         "월요일",
         "화요일",
         "수요일",
         "목요일",
         "금요일",
         "토요일",
         "일요일",
         "잔여한도",
         "체크",
         "체크카드",
         "입잔",
         "출잔",
         "정상처리",
         "공동CMS출",
         "전자금융입금",
         "캐시백",
         "교통카드안내",
         "계좌에서***로 이체",
         "입출금통지수",
         "가맹입금",
         "신용카드결제",
         "매출접수",
         "기준",
         "계좌에",
         "내계좌",
         "내 계좌",
         "이용금액은 총",
         "이용금액",
         "총한도",
         "되었습니다",
         "카드승인",
         "이용 요금합계",
         "입니다.",
         " 후불 ",
         "입금액",
         "출금가능금액",
         "출금가능액",
         "계좌별금액을확인하세요",
         "이체하셨습니다",
         " 법인",
         "계좌",
         "신용",
         "원화결제",
         "미사용시",
         "연락요망",
         "계좌에서",
         "자동출금",
         "승인금액",
         "일시",
         "가맹점명",
         "카드출금",
         "구매처:",
         "출금액:",
         "금액:",
         "결제 후",
         "상품명",
         "결제일시",
         "결제금액",
         "결제수단",
         "거래처",
         "날짜:",
         "오후",
         "메모",
         "제목없음",
         "없음",
         "인출 예정입니다",
         "FBS",
         "SMS알림",
         "기아레드 ",
         "적립 예정",
         "적립 예정일",
         "스마일캐시",
         "이번 달",
         "자동결제",
         "(1건)",
         "승인일자",
         "원터치 알림",
         "보낸금액",
         "스마트폰뱅킹",
         "IBK ONE 알림",
         "참! 좋은 친구카드",
         "결제가 완료되었습니다.",
         "상점 :",
         "미래에셋",
         "결제가 정상적으로 완료되었습니다.",
         "[스마일페이] 거래 관련 정보 알림",
         "옥션에서",
         "정상적으로 결제되었습니다.",
         "예약송금이 완료되었습니다.",
         "송금이 완료되었습니다.",
         "TOP1",
         "코드",
         "페이머니",
         "Transaction",
         "제목",
         "받는 사람",
         "결제완료",
         "결제 완료",
         "(주*",
         "i-ONE 알림",
         "나의 알파 에듀 카드",
         "결제 수단",
         "결제 금액",
         "(금액)",
         "입출금알림",
         "알림톡",
         "전자상거래이용",
         "카드 승인 안내",
         "카드 해외승인 안내",
         "카드 사용 안내",
         "(주)네이버",
         "카드명",
         "거래일자",
         "(RF)",
         "휴대폰결제 성공 안내",
         "다날/SKT",
         "휴대폰결제가 완료되었습니다",
         "요청 일시",
         "요청 사이트",
         "요청 금액",
         "결제 대행사",
         "[이번 달] 이용 내역 안내",
         "(광고) 결제 할 때 마다 100% 당첨",
         "잔여",
         "입니다",
         "이용가맹점",
         "이용일자",
         "이용카드",
         "(자동)",
         "자동결제완료",
         "충전금액",
         "처리 완료",
         "충전계좌",
         "사용처 :",
         "사용금액",
         "사용일 :",
         "SOL알리미",
         "구입 항목",
         "잔여금액",
         "결제",
         "(SE)",
         "거래일시",
         "합계",
         "사용일자",
         "카드승인금액",
         "문 의",
         "사 용 처",
         "구매하신 곳",
         "구매하신 곳:카드",
         "결제상품",
         "접수",
         "납부금액",
         "사용액",
         "반영",
         "배당금 입금 안내",
         "입금이 완료되었습니다",
         "배당금액",
         "종목명",
         "세후금액",
         "매입상태",
         "전표매입",
         "이용구분",
         "카드종류",
         "거래유형",
         "봉사료",
         "부가세",
         "공급가액",
         "개인/신용카드",
         "이용내역 상세",
         "이번달 내실금액 원금",
         "내 입출금통장",
         "체크일시불 금액",
         "거래정보 승인번호 결제방법",
         "카드 이용내역 확인",
         "결제구분",
         "예상 적립(율)",
         "결제카드",
         "카드 소지자",
         "완료 안내",
         "was charged to your Debit Card on",
         "Pls call the no. at the back of your card for any enquiry",
         " at ",
         "A purchase of",
         "was made on",
         "Reply HELP for help",
         "에대해",
         "납입할금액은",
         "서비스번호",
         "주문금액"}));
    return words;
}

bool isLive(const CategoryMO& c) {
    return mb::isLiveRow(c.isDel());
}

// The hour of a time text, or nothing when it is not a time of day.
std::optional<int> hourOf(std::string_view text) {
    const int h = fnd::text::intValue(text);
    if (h < 0 || h > 23) return std::nullopt;
    return h;
}

}  // namespace

SmsParsing::SmsParsing() : SmsParsing(SmsParsingServices::shared()) {}

SmsParsing::SmsParsing(SmsParsingServices services) : services_(std::move(services)) {}

SmsParsing::~SmsParsing() = default;

void SmsParsing::parsing(const std::string& text, const std::string& findMacroName,
                         const std::string& findUserMacroName) {
    (void)findMacroName;
    (void)findUserMacroName;
    arrayMacro_ =
        services_.builtInMacroNames ? services_.builtInMacroNames() : std::vector<std::string>{};
    smsOrigine_ = removeLineChange(text);
    doTypeStr_ = isInCome(text) ? kIncome : kExpense;
}

void SmsParsing::parsingFoVi(const std::string& text, const std::string& str2,
                             const std::string& str3, const std::string& lang) {
    (void)str2;
    (void)str3;
    (void)lang;
    smsOrigine_ = removeLineChange(text);
}

// ---- filters

std::string SmsParsing::removeLineChange(std::string_view text) {
    std::string t(text);
    for (std::string_view brk : {"\r\n", "\n", "\r", "\u00A0", "\b"})
        t = smstext::replace(t, brk, " ");
    return fnd::text::trimWhitespace(t);
}

std::string SmsParsing::timerFilter(std::string_view text) {
    const fnd::Date now = fnd::Date::now();
    timeStampStr_ =
        std::to_string(DateHelper::hour(now)) + ":" + std::to_string(DateHelper::minute(now));
    std::string work(text);
    if (containsAny(work, {"AM", "PM"})) work += " ";

    static const Pattern kTimes(
        R"re([0-2]\d:[0-5]\d:[0-5]\d(\.[0-9]\d)?(\s(PM|AM))?(\sEDT)?|(오전|오후)\s?[0-2]\d:[0-5]\d|[0-2]\d:[0-5]\d((\s)?(PM|AM)\s)?|[0-9][0-9]시(\s)?[0-9][0-9]분|([0-1]{1})?\d:[0-5]\d(\s)?(PM|AM)|[0-2]\dh[0-5]\d|[0-2]{1}[0-9]{1}:[0-5]{1}[0-9]{1}(\s)?(PM|AM)?|[0-9]{1}:[0-5]{1}[0-9]{1}(\s)|([0-2])?[0-9]时(\s)?([0-5])?[0-9]分(向)?)re");
    static const Pattern kLooseTimes(R"re((\s[0-9]|[0-2][0-9]):[0-5]\d((\s)?(PM|AM)\s)?)re");
    std::vector<std::string> found = smstext::allMatches(work, kTimes);
    if (found.empty())
        for (const std::string& m : smstext::allMatches(work, kLooseTimes))
            found.push_back(fnd::text::trimWhitespace(m));
    found = smstext::longestFirst(std::move(found));

    // Writes hours and minutes when the hour is a time of day; a 12 o'clock
    // hour before noon is 0, one after noon stays 12.
    auto setTime = [this](std::string_view hourText, std::string minutes, int half) {
        auto h = hourOf(hourText);
        if (!h) return;
        if (half > 0 && *h < 12) *h += 12;
        if (half < 0 && *h == 12) *h = 0;
        timeStampStr_ = std::to_string(*h) + ":" + minutes;
    };

    if (!found.empty()) {
        for (const std::string& candidate : found) work = remove(work, candidate);
        const std::string& first = found.front();
        if (containsAny(first, {" PM", " pm"})) {
            auto parts = fnd::text::componentsSeparatedBy(remove(first, " PM"), ":");
            setTime(parts[0], parts.size() > 1 ? parts[1] : std::string(), 1);
        } else if (contains(first, ":")) {
            auto parts = fnd::text::componentsSeparatedBy(first, ":");
            std::string hour = parts[0];
            int half = containsAny(first, {" AM", " am"}) ? -1 : 0;
            // A time written after the words for morning or afternoon.
            if (contains(hour, "오후")) half = 1;
            if (contains(hour, "오전")) half = -1;
            hour = fnd::text::trimWhitespace(smstext::removeWords(hour, {"오후", "오전"}));
            setTime(hour, parts[1], half);
        } else if (contains(first, "시")) {
            auto parts = fnd::text::componentsSeparatedBy(first, "시");
            setTime(parts[0], smstext::removeWords(parts[1], {" ", "분"}), 0);
        } else if (contains(first, "h")) {
            auto parts = fnd::text::componentsSeparatedBy(first, "h");
            setTime(parts[0], parts[1], 0);
        } else if (contains(first, "时")) {
            auto parts = fnd::text::componentsSeparatedBy(first, "时");
            setTime(parts[0], smstext::removeWords(parts[1], {" ", "分向"}), 0);
        }
        return work;
    }

    static const Pattern kDottedTime(R"re(\d{2}.\d{2}.\d{2}\s([0-2])?[0-9]\.([0-5])?[0-9])re");
    static const Pattern kDottedDate(R"re(\d{2}.\d{2}.\d{2}\s)re");
    if (auto m = smstext::firstMatch(work, kDottedTime)) {
        const std::string time = filterPastStr(kDottedDate, *m);
        work = remove(work, time);
        const fnd::Range dot = fnd::text::rangeOf(time, ".");
        if (dot.found())
            setTime(fnd::text::substringTo(time, dot.location),
                    fnd::text::substringFrom(time, dot.location + 1), 0);
    }
    return work;
}

std::string SmsParsing::installmentFilter(std::string_view text) {
    if (containsAll(text, {"제주은행", "급여"})) return std::string(text);
    installment_ = "0";
    static const Pattern kMonths(
        R"re(\s([0-9]{1,2}개월)할부|(할부)?([0-9]{1,2}개월|\([0-9]{1,2}개월\))|할부\([0-9]{1,2}\))re");
    static const Pattern kMonthMark(R"re((\([0-9]{1,2}월\)))re");
    static const Pattern kNumber("([0-9]{1,2})");
    auto m = smstext::firstMatch(text, kMonths);
    if (!m) {
        if (fnd::text::intValue(doTypeStr_) != 1) return std::string(text);
        m = smstext::firstMatch(text, kMonthMark);
        if (!m) return std::string(text);
    }
    std::string result = remove(text, *m);
    if (auto n = smstext::firstMatch(*m, kNumber)) {
        const int months = fnd::text::intValue(*n);
        if (months <= 99) installment_ = std::to_string(months);
    }
    return result;
}

std::string SmsParsing::lastWordsFilter(std::string_view text) const {
    return smstext::removeWords(std::string(text), closingPhrases());
}

std::string SmsParsing::ectSpeciallCharFilter(std::string_view text) const {
    static const smstext::WordList kMarks(
        smstext::longestFirst({"*",  "▶",  ":", "!",  ".",   ",", "\u00A0", "<",  ">", "-", "_",
                               "\\", "￦", "/", "\"", "( (", "[", "]",      "|",  "※", "@", "★",
                               "♣",  "°",  "“", "”",  "■",   "☞", "。",     "，", "®", "◆", "→"}));
    std::string t = smstext::removeWords(std::string(text), kMarks);
    t = smstext::removeWords(t, {"【", "】"});
    t = smstext::replace(t, "（", "(");
    t = smstext::replace(t, "）", ")");
    t = remove(t, "()");
    if (!contains(t, ")")) t = remove(t, "(");
    if (!contains(t, "(")) t = remove(t, ")");
    if (fnd::text::rangeOf(t, ")").location == 0) t.erase(0, 1);
    const std::size_t len = fnd::text::length(t);
    if (fnd::text::rangeOf(t, "(").location == 0 && len > 0 &&
        fnd::text::rangeOf(t, ")").location == len - 1)
        t = smstext::removeWords(t, {"(", ")"});
    if (fnd::text::length(t) > 4 && !fnd::text::hasPrefix(t, "(주)") &&
        fnd::text::hasPrefix(t, "(") && fnd::text::hasSuffix(t, ")"))
        t = t.substr(1, t.size() - 2);
    return t;
}

std::string SmsParsing::emptyStringFilter(std::string_view text) const {
    static const Pattern kSpace(R"re(\s)re");
    return fnd::text::trimWhitespace(smstext::removeMatches(text, kSpace));
}

std::string SmsParsing::filterUrl(std::string_view text) const {
    std::string t = smstext::removeWords(
        std::string(text), {"WWW.", "www.", ".COM", ".com", ".DE", ".NET", ".net", ".ae"});
    static const Pattern kAddress(R"re((https|http):\/\/([a-z0-9-]+\.)+[a-z0-9]{2,4}.*$)re");
    return smstext::cutFirstMatch(t, kAddress);
}

std::string SmsParsing::filterPastStr(const Pattern& pattern, std::string_view text) const {
    return smstext::cutFirstMatch(text, pattern);
}

std::string SmsParsing::removeAllFilter(const Pattern& pattern, std::string_view text) const {
    return smstext::cutAllMatchTexts(text, pattern);
}

std::string SmsParsing::removeWordNotNecessary(std::string_view text) {
    std::string t(text);
    for (const char* web : {"Web", "WEB", "web"}) {
        const std::string tight = std::string("[") + web + "발신]";
        const std::string spaced = std::string("[") + web + " 발신]";
        t = smstext::removeWords(
            t, {tight + "\n", tight + " ", tight, spaced + "\n", spaced + " ", spaced});
    }
    if (contains(t, "토스카드")) {
        t = smstext::replace(t, "토스카드 결제", "토스");
        t = smstext::replace(t, "토스카드", "토스");
        t = remove(t, "토스머니");
    }
    return t;
}

void SmsParsing::checkDpDate() {
    if (!dpDate_) dpDate_ = pastDate_;
}

bool SmsParsing::isInCome(std::string_view t) const {
    const bool expense =
        containsAll(t, {"써니뱅크", "입금계좌"}) ||
        containsAll(t, {"위비모바일페이", "입금되었습니다"}) ||
        containsAll(t, {"카카오뱅크", "입금완료", "받으셨습니다"}) ||
        containsAll(t, {"신한은행", "계좌로", "입금완료"}) ||
        containsAll(t, {"결제 완료", "결제가 완료되었습니다", "캐시백", "내 캐시 잔액"}) ||
        containsAll(t, {"체크취소", "카드입금"}) || containsAll(t, {"[KB]", "캐쉬백", "현금IC"}) ||
        contains(t, "지방세입금") || contains(t, "지자체세입금") ||
        contains(t, "취소나 반품 및 교환은") || containsAll(t, {"캐시백", "다음 기회에"}) ||
        (containsAll(t, {"토스머니", "캐시백"}) && !contains(t, "입금")) ||
        containsAll(t, {"출금", "세입금"}) || containsAll(t, {"온통대전", "캐시백"}) ||
        (containsAll(t, {"전주사랑상품권", "캐시백"}) &&
         containsAny(t, {"결제했습니다", "승인"})) ||
        (containsAll(t, {"출금", "급여"}) && containsAny(t, {"SOL알리미", "하나", "부산", "KDB"}));
    if (expense) return false;
    if (containsAll(t, {"카카오페이", "송금", "보낸", "도착했습니다"})) return true;
    if (!containsAny(t, {"입금", " 출취", "캐시백 ", "캐쉬백", " 받기완료 ", "원을 받으세요",
                         "충전이 완료되었습니다"})) {
        const bool salary = contains(t, "급여") && !contains(t, "월급여통장");
        const bool exception = containsAll(t, {"포인트 적립 캐시", "월급여통장"}) ||
                               containsAll(t, {"토스머니카드", "포인트", "적립"}) ||
                               contains(t, "]입      ") || contains(t, " Direct Deposit ") ||
                               contains(t, "deposit on ");
        if (!salary && !exception) return false;
    }
    return !containsAny(t, {"휴대폰결제가 완료되었습니다.", "OK캐쉬백Pro카드"});
}

bool SmsParsing::isSmsTailAssetName(std::string_view text) {
    return text == "기업" || text == "KB스타알림" || text == "씨티 카드";
}

// ---- category guess

void SmsParsing::loadCategories() {
    categories_ =
        services_.categories ? services_.categories() : std::vector<std::shared_ptr<CategoryMO>>{};
}

std::shared_ptr<CategoryMO> SmsParsing::categoryByUid(const std::string& uid) const {
    if (uid.empty()) return nullptr;
    for (const auto& c : categories_)
        if (c->uid() == uid) return c;
    return nullptr;
}

std::shared_ptr<CategoryMO> SmsParsing::mainCategoryOf(const InOutCome& record) const {
    auto category = categoryByUid(record.categoryUid());
    if (!category || category->Status() != kSubCategoryStatus) return category;
    auto parent = categoryByUid(category->pUid());
    if (parent && parent->Status() == kSubCategoryStatus) return nullptr;
    return parent;
}

std::shared_ptr<CategoryMO> SmsParsing::subCategoryOf(const InOutCome& record) const {
    auto category = categoryByUid(record.categoryUid());
    return category && category->Status() == kSubCategoryStatus ? category : nullptr;
}

void SmsParsing::takeOutTheObjectInOutcome() {
    dataInExArray_ =
        services_.liveRecords ? services_.liveRecords() : std::vector<std::shared_ptr<InOutCome>>{};
}

bool SmsParsing::isValidCategory(const InOutCome& record) {
    auto category = mainCategoryOf(record);
    if (!category) return false;
    const mb::RecordKind kind = record.kind();
    if (!kind.isIncomeOrExpense() || kind.code() != category->doType() || !isLive(*category) ||
        record.Do_Type() != doTypeStr_)
        return false;
    cateObject_ = category;
    auto sub = subCategoryOf(record);
    if (sub && sub->doType() == kind.code()) cateSubObject_ = sub;
    return true;
}

void SmsParsing::findCategoryFromSMSKo(const std::string& content,
                                       const std::string& secondFindTargetStr) {
    loadCategories();
    takeOutTheObjectInOutcome();
    cateSubObject_ = nullptr;
    const std::string lowered = fnd::text::lowercase(content);
    if (!lowered.empty()) {
        auto walk = [&](auto matches) {
            for (const auto& record : dataInExArray_)
                if (matches(*record) && isValidCategory(*record)) return true;
            return false;
        };
        if (walk([&](const InOutCome& r) {
                return fnd::text::lowercase(r.smsParseContents()) == lowered;
            }))
            return;
        if (walk([&](const InOutCome& r) { return fnd::text::lowercase(r.Content()) == lowered; }))
            return;
        if (walk([&](const InOutCome& r) {
                return contains(fnd::text::lowercase(r.memo()), lowered);
            }))
            return;
    }

    if (!smsCategory_) smsCategory_ = std::make_unique<SmsCategory>();
    auto hint = smsCategory_->findCategoryString(lowered);
    if (!hint) hint = smsCategory_->findCategoryString(secondFindTargetStr);
    if (hint) {
        const auto& [mainName, subName] = *hint;
        if (services_.isUseSubCategory && services_.isUseSubCategory()) {
            for (const auto& c : categories_)
                if (c->Status() == kSubCategoryStatus && isLive(*c) &&
                    contains(c->Name(), subName)) {
                    cateSubObject_ = c;
                    break;
                }
        }
        auto parent = cateSubObject_ ? categoryByUid(cateSubObject_->pUid()) : nullptr;
        if (parent && isLive(*parent)) {
            cateObject_ = parent;
        } else {
            cateSubObject_ = nullptr;
            for (const auto& c : categories_)
                if (c->Status() != kSubCategoryStatus && c->Status() != kSpecialCategoryStatus &&
                    isLive(*c) && contains(c->Name(), mainName)) {
                    cateObject_ = c;
                    break;
                }
        }
        if (cateObject_) return;
    }

    if (doTypeStr_ == kIncome || doTypeStr_ == kExpense) {
        const int doType = fnd::text::intValue(doTypeStr_);
        for (const auto& c : categories_)
            if (c->Status() != kSubCategoryStatus && c->Status() != kSpecialCategoryStatus &&
                c->doType() == doType && isLive(*c)) {
                cateObject_ = c;
                break;
            }
    }
}

// ---- duplicate check

void SmsParsing::getIsPastOverlap(const std::string& text) {
    auto record = services_.recordBySmsOrigine ? services_.recordBySmsOrigine(text) : nullptr;
    if (!record) return;
    const fnd::Date now = fnd::Date::now();
    if (dpDate_ && DateHelper::intDefault(*dpDate_) == DateHelper::intDefault(now)) {
        const auto stored = record->Date();
        if (!stored) return;
        const int days = DateHelper::newDiffDayOfDaysBetween(now, *stored);
        if (days < -kOverlapDays || days > kOverlapDays) return;
    }
    isPastOverlap_ = true;
}
