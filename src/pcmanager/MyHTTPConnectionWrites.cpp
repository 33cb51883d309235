// The PC manager's write routes: records, transfers and accounts. Every
// write goes through the record writer or the repositories in one store
// transaction, so a refused write leaves the book as it was.
#include <cmath>

#include "foundation/DateHelper.h"
#include "foundation/StorableAmount.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "pcmanager/MyHTTPConnection.h"
#include "pcmanager/PcManagerHost.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordWriter.h"
#include "storage/TransferLegs.h"

namespace {

constexpr const char* kMyHTTPConnectionWritesTag = "MyHTTPConnection";
// Both texts go out with status 200, so a page learns the outcome from the text and not from the
// status.
constexpr const char* kSuccess = "{success:true}";
constexpr const char* kFailure = "{success:false}";
// The category of balance differences.
constexpr const char* kBalanceCategory = "-4";
// The text the record list writes for a missing value.
constexpr const char* kMissing = "(null)";
constexpr int kCreditCardGroupStatus = 2;
constexpr const char* kAnyCardDay = "1 ~ 31";

std::shared_ptr<Currency> mainCurrency() {
    return mb::CurrencySettings::shared().mainCurrency;
}

// The day of `text` ("y-m-d") at the time of day of `kept` (00:00 without
// one); today when the text is not three pieces.
fnd::Date dayOf(const std::string& text, const std::optional<fnd::Date>& kept) {
    // A missing field arrives as an empty text, which is a single piece and therefore means today.
    const auto parts = fnd::text::componentsSeparatedBy(text, "-");
    fnd::Date day;
    if (parts.size() == 3) {
        day =
            DateHelper::makeDateByInt(fnd::text::intValue(parts[0]), fnd::text::intValue(parts[1]),
                                      fnd::text::intValue(parts[2]));
    } else {
        const fnd::Date now = fnd::Date::now();
        day = DateHelper::makeDateByInt(DateHelper::year(now), DateHelper::month(now),
                                        DateHelper::day(now));
    }
    // "2024-3-5" over a record kept at 14:30:10 gives 5 March 2024, 14:30:10, so changing the day
    // does not move the record to midnight.
    if (!kept) return day;
    return DateHelper::makeDate(DateHelper::year(day), DateHelper::month(day), DateHelper::day(day),
                                DateHelper::hour(*kept), DateHelper::minute(*kept),
                                DateHelper::second(*kept));
}

// The record list appends an instalment label "(1/3)" to the content; it is
// not part of what is stored.
std::string contentWithoutLabel(std::string content) {
    // "Shoes(2/6)" is stored as "Shoes", while "Shoes(red)" has no slash and stays whole.
    if (content.find('(') != std::string::npos && content.find('/') != std::string::npos &&
        content.find(')') != std::string::npos)
        content.resize(content.find('('));
    return content;
}

// The draft of what the record holds now, so that fields the form leaves
// out stay as they were.
RecordDraft draftOf(const std::shared_ptr<InOutCome>& record) {
    CurrencyRepository currencies;
    return RecordDraft::of(record, currencies);
}

// An amount field by the leading-number rule (no number: 0); nothing when
// the book could not store it (beyond the one storable bound, or not finite).
std::optional<double> amountField(const std::string& text) {
    // Nothing and 0 mean different things to the callers: nothing ends the write with a failure
    // before the store is touched, while 0 is a valid amount with a meaning of its own in each
    // form.
    const double value = fnd::text::doubleValue(text);
    if (!mb::isStorableAmount(value)) return std::nullopt;
    return value;
}

// The callers replace a refused day with "1", so "15" is kept, and "32" and the range text both
// become "1".
bool isCardDay(const std::string& text) {
    if (text == kAnyCardDay) return false;
    const int day = fnd::text::intValue(text);
    return day >= 1 && day <= 31;
}

}  // namespace

// Must run before formText is used, since that reads postDataDic and not formFields. Each write
// method starts with it.
void MyHTTPConnection::parsingData() {
    postDataDic = WebRequestText::byName(formFields);
}

// A missing field and an empty one look the same here; deleteRecord searches postDataDic itself
// for its ids.
std::string MyHTTPConnection::formText(const char* key) const {
    auto it = postDataDic.find(key);
    return it == postDataDic.end() ? std::string() : it->second;
}

// Called after the store has accepted a write. Record and transfer writes pass false, because the
// cached groups and accounts are still right; the account writes pass true.
void MyHTTPConnection::afterWrite(bool accountsChanged) {
    if (accountsChanged) {
        CommonData::ReloadAppDataAssetGroup();
        CommonData::ReloadAppDataAsset();
    }
    services_.host.sumAssetAll();
    services_.host.cloudSync();
}

// makeSaveData: the form's fields over the record (a new one when none);
// nothing when its amount cannot be stored.
static std::optional<RecordDraft> recordDraft(const WebRequestText::Pairs& form,
                               const std::shared_ptr<InOutCome>& record) {
    // A field counts as given when it is there and is not "(null)"; an empty value still counts as
    // given.
    auto has = [&](const char* key) {
        auto it = form.find(key);
        return it != form.end() && it->second != kMissing;
    };
    // Unlike `has`, this hands "(null)" through unchanged, so the free-text fields below compare
    // with kMissing themselves.
    auto text = [&](const char* key) {
        auto it = form.find(key);
        return it == form.end() ? std::string() : it->second;
    };
    RecordDraft draft = record ? draftOf(record) : RecordDraft{};
    draft.date = dayOf(text("mbDate"), record ? record->Date() : std::nullopt);
    if (has("assetId")) {
        auto asset = CommonData::assetByUid(text("assetId"));
        // An id that matches no account clears the draft's account instead of keeping the former
        // one.
        draft.assetUid = asset ? asset->uid() : std::string();
    }
    const std::string code = text("inOutCode");
    // The kind is taken from the form on an edit too, so createRecord and updateRecord both check
    // it before they write.
    draft.kind = mb::RecordKind::of(code);
    if (!has("mcid")) {
        // A balance difference without a category gets the fixed one; other kinds keep what the
        // draft already holds.
        if (draft.kind.isBalanceDifference()) draft.categoryUid = kBalanceCategory;
    } else {
        const std::string mcid = text("mcid");
        auto category = CommonData::categoryByUid(mcid);
        draft.categoryUid = category ? category->uid() : std::string();
        // The subcategory replaces the category only if it belongs to it. With mcid "5" and a
        // subcategory whose parent is "7", the record stays in category 5.
        if (const std::string sub = text("mcscid"); !sub.empty())
            if (auto subCategory = CommonData::getSubCategoryByCategoryId(sub);
                subCategory && subCategory->pUid() == mcid)
                draft.categoryUid = subCategory->uid();
    }
    if (text("mbContent") != kMissing) draft.content = contentWithoutLabel(text("mbContent"));
    const auto amount = amountField(text("mbCash"));
    if (!amount) return std::nullopt;
    const double cash = *amount;
    // A non-zero amount is in the main currency, so amount and amountSub are equal and a record
    // held in another currency moves to the main one. On an edit, 0 or a field without a number
    // leaves the stored amount and currency alone; a new record just gets the main currency.
    if (cash != 0) {
        draft.currency = mainCurrency();
        draft.amount = draft.amountSub = cash;
        draft.shownRatios.reset();
    } else if (!record) {
        draft.currency = mainCurrency();
    }
    if (text("mbDetailContent") != kMissing) draft.memo = text("mbDetailContent");
    return draft;
}

std::string MyHTTPConnection::createRecord() {
    parsingData();
    const auto draft = recordDraft(postDataDic, nullptr);
    if (!draft) return kFailure;
    // Transfers are turned away here because they need two legs, which moveAsset writes.
    if (!draft->kind.isIncomeOrExpense() && !draft->kind.isBalanceDifference()) return kFailure;
    if (!RecordWriter(services_.stack).write(*draft)) return kFailure;
    afterWrite(false);
    return kSuccess;
}

std::string MyHTTPConnection::updateRecord() {
    parsingData();
    // Looked up before the draft is built, because the draft starts from the record's present
    // values. A record marked deleted is treated like an unknown id.
    auto record = InOutComeRepository(services_.stack).inOutComeByUid(formText("id"));
    // An unknown id changes nothing: a new record made from an edit form
    // would be a copy the person never asked for.
    if (!record || record->isDel() != 0) return kFailure;
    const auto draft = recordDraft(postDataDic, record);
    if (!draft) return kFailure;
    // Only this row changes; a transfer is changed through its own route.
    if (!draft->kind.isIncomeOrExpense() && !draft->kind.isBalanceDifference()) return kFailure;
    if (!RecordWriter(services_.stack).write(*draft)) return kFailure;
    fnd::Log::info(kMyHTTPConnectionWritesTag, "updateRecord success");
    afterWrite(false);
    return kSuccess;
}

std::string MyHTTPConnection::deleteRecord() {
    parsingData();
    const auto ids = postDataDic.find("ids");
    // The search from position 0 tests whether the text starts with ":". Without that mark nothing
    // is deleted and the reply is still a success.
    if (ids == postDataDic.end() || ids->second.rfind(':', 0) != 0) return kSuccess;
    InOutComeRepository records(services_.stack);
    // All ids share one change: a single refused deletion returns false and undoes the ones before
    // it.
    auto done = RecordWriter(services_.stack).change("deleteRecord", [&] {
        // ":12:15" loses its first colon and splits into "12" and "15".
        for (const auto& id : fnd::text::componentsSeparatedBy(ids->second.substr(1), ":")) {
            auto record = records.inOutComeByUid(id);
            // Skipping instead of failing lets the list name both legs of a transfer: the second
            // was already deleted together with the first.
            if (!record || record->isDel() != 0) continue;
            // Kind and pair are read before the deletion, since the search for the other leg needs
            // them afterwards.
            const mb::RecordKind kind = record->kind();
            const std::string pair = record->txUidTrans();
            if (!records.deleteWithInOutCome(record)) return false;
            // An empty pair and "0" both mean that no other leg is recorded.
            if (kind.isTransfer() && !pair.empty() && pair != "0") {
                const int other = kind.isTransferOut() ? mb::RecordKind::TransferIn.code()
                                                       : mb::RecordKind::TransferOut.code();
                // The legs share one txUidTrans and differ in type, so the opposite type finds the
                // partner. A partner that is missing or already deleted is no failure.
                if (auto leg = records.inOutComeWithTxUidTransDoType(pair, other))
                    if (leg->isDel() == 0 && !records.deleteWithInOutCome(leg)) return false;
            }
        }
        return true;
    });
    if (!done) return kFailure;
    afterWrite(false);
    return kSuccess;
}

// Describes the whole transfer in one draft seen from the outgoing side: accounts, amount, fee and
// text are filled in first, and a single write at the end stores it. Failures before that point
// leave the store untouched.
std::string MyHTTPConnection::moveAsset(bool modify) {
    parsingData();
    InOutComeRepository records(services_.stack);
    RecordDraft draft;
    std::shared_ptr<InOutCome> out, in;
    if (modify) {
        // Either leg names the transfer; both must be there before anything
        // is written.
        auto named = records.inOutComeByUid(formText("id"));
        if (!named || named->isDel() != 0 || !named->kind().isTransfer()) return kFailure;
        const std::string pair = named->txUidTrans();
        if (pair.empty() || pair == "0") return kFailure;
        const bool isOut = named->kind().isTransferOut();
        out = isOut
                  ? named
                  : records.inOutComeWithTxUidTransDoType(pair, mb::RecordKind::TransferOut.code());
        in = isOut ? records.inOutComeWithTxUidTransDoType(pair, mb::RecordKind::TransferIn.code())
                   : named;
        if (!out || !in || out->isDel() != 0 || in->isDel() != 0) return kFailure;
        // The draft starts from the outgoing leg whichever leg the form named, and carries the
        // incoming one along so that the existing pair is changed.
        draft = draftOf(out);
        draft.otherLeg = in;
    }
    draft.kind = mb::RecordKind::TransferOut;
    draft.date = dayOf(formText("moveDate"), out ? out->Date() : std::nullopt);
    std::shared_ptr<Asset> from, to;
    // "(null)" keeps the account of the existing transfer; another id replaces it, and an unknown
    // id clears it.
    if (formText("fromAssetId") != kMissing) {
        from = CommonData::assetByUid(formText("fromAssetId"));
        draft.assetUid = from ? from->uid() : std::string();
    }
    if (formText("toAssetId") != kMissing) {
        to = CommonData::assetByUid(formText("toAssetId"));
        draft.toAssetUid = to ? to->uid() : std::string();
    }
    // The draft may hold an account the form did not name. The objects are needed below for the
    // default text, which uses both names.
    if (!from) from = CommonData::assetByUid(draft.assetUid);
    if (!to) to = CommonData::assetByUid(draft.toAssetUid);
    const auto money = amountField(formText("moveMoney"));
    if (!money) return kFailure;
    draft.currency = mainCurrency();
    draft.amount = draft.amountSub = *money;
    draft.shownRatios.reset();
    // The fee: kept as it was when the form leaves `moveFee` out, removed
    // when it is 0.
    std::shared_ptr<InOutCome> ownFee;
    // A new transfer has no outgoing leg yet, so it has no former fee.
    if (out) ownFee = TransferLegs(services_.stack).feeWithInOutCome(*out);
    draft.shownFee = ownFee;
    if (const std::string feeText = formText("moveFee"); !feeText.empty() && feeText != kMissing) {
        const auto fee = amountField(feeText);
        if (!fee) return kFailure;
        // The sign is dropped, so "-500" and "500" both give a fee of 500 in the main currency.
        if (*fee != 0) draft.fee = RecordDraft::Fee{std::fabs(*fee), mainCurrency()};
    } else if (ownFee) {
        // The kept fee is restated with its own amount and currency, so saving the transfer does
        // not turn it into the main currency.
        draft.fee = RecordDraft::Fee{ownFee->amountSub(),
                                     CurrencyRepository().getCurrencyByUid(ownFee->currencyUid())};
    }
    std::string content = formText("moneyContent");
    // With the setting at 0, an empty text becomes "Bank → Cash" for a transfer between accounts
    // of those names, on an edit as well. An account that was not found leaves its side blank.
    if ((content.empty() || content == kMissing) && UserSettings::AutoSaveTxContent() == 0)
        content = fnd::format("%@ → %@", from ? from->NicName() : std::string(),
                              to ? to->NicName() : std::string());
    // Reached with "(null)" when the setting is not 0; the placeholder must not be stored as
    // content.
    if (content == kMissing) content.clear();
    draft.content = content;
    if (formText("mbDetailContent") != kMissing) draft.memo = formText("mbDetailContent");
    if (!RecordWriter(services_.stack).write(draft)) return kFailure;
    afterWrite(false);
    return kSuccess;
}

// The balance-difference record of an account whose balance moves by d (in
// the account's currency): booked in the account's currency at its rate to
// the main currency.
static RecordDraft differenceDraft(const Asset& asset, double d, std::string content) {
    RecordDraft draft;
    // The direction lies in the kind and the amounts below are positive. The callers leave before
    // this when d is 0, which would otherwise count as a decrease.
    draft.kind = d > 0 ? mb::RecordKind::BalanceIncrease : mb::RecordKind::BalanceDecrease;
    draft.date = fnd::Date::now();
    draft.content = std::move(content);
    draft.categoryUid = kBalanceCategory;
    draft.assetUid = asset.uid();
    const auto main = mainCurrency();
    CurrencyRepository currencies;
    std::shared_ptr<Currency> own = currencies.getCurrencyByUid(asset.currencyUid());
    std::shared_ptr<Currency> listed =
        main && own ? currencies.getCurrencyByMainIsoAndIso(main->iso(), own->iso()) : nullptr;
    // Prefers the currency entry for the pair of main and account currency, then the account's own
    // currency, then the main one.
    draft.currency = listed ? listed : (own ? own : main);
    // A missing currency or a rate that is not positive counts as 1, so the main-currency amount
    // cannot become 0 or negative through the rate.
    const double rate = draft.currency && draft.currency->rate() > 0 ? draft.currency->rate() : 1;
    // For d = -20 at a rate of 1300 the record is a decrease with amountSub 20 and amount 26000.
    draft.amountSub = std::fabs(d);
    draft.amount = std::fabs(d) * rate;
    return draft;
}

// The balance is not stored on the account: the wanted figure is compared with the present one,
// and the gap is booked as a balance-difference record.
std::string MyHTTPConnection::assetAdd(bool modify) {
    parsingData();
    AssetRepository assets(services_.stack);
    const auto wantedField = amountField(formText("assetMoney"));
    if (!wantedField) return kFailure;
    const double wanted = *wantedField;
    // Stays 0 for a new account, so its whole opening balance becomes the difference.
    double current = 0;
    std::shared_ptr<Asset> asset;
    if (modify) {
        asset = assets.assetByUid(formText("assetId"));
        // An unknown account is answered as a success with nothing written.
        if (!asset) return kSuccess;
        const auto& figures = CommonData::theAccMoneyDic();
        if (auto it = figures.find(asset->uid()); it != figures.end()) current = it->second.money;
    }
    // In whole units: from 1000 to 1500 gives 500 and books an increase, from 1000 to 800 gives
    // -200 and books a decrease. A gap that is not finite counts as no change.
    const double d = std::trunc(std::isfinite(wanted - current) ? wanted - current : 0);
    // The account and its difference record stand or fall together. `asset` is captured by
    // reference, because a new account is created inside the change.
    auto done = RecordWriter(services_.stack).change("assetAdd", [&] {
        if (!asset) {
            asset = mb::entity::as<Asset>(assets.newObjectForEntityForName(Asset::kEntityName));
            if (!asset) return false;
            asset->setOrder(static_cast<int>(assets.nextAvailble("Order", Asset::kEntityName)));
        }
        asset->setGroupUid(formText("assetGroupId"));
        asset->setNicName(formText("assetName"));
        asset->setIsDel(0);
        asset->setCardAssetUid(formText("linkAssetId"));
        // The account has to be saved before the difference record, which refers to its uid.
        if (!assets.updateAsset(asset)) return false;
        if (d == 0) return true;
        // The account must be in the cache for the writer's account amounts.
        CommonData::ReloadAppDataAsset();
        const RecordDraft draft = differenceDraft(
            *asset, d, NSStringLocalized::localizedXml("config_assets_category_name3"));
        // A refused record makes the whole change fail, so no account is left behind without its
        // opening balance.
        return bool(RecordWriter(services_.stack).write(draft));
    });
    if (!done) {
        // The cache may have been reloaded while the change was under way and then hold an account
        // the store did not keep; reading it again drops that.
        CommonData::ReloadAppDataAsset();
        return kFailure;
    }
    afterWrite(true);
    return kSuccess;
}

std::string MyHTTPConnection::addAssetCard(bool modify) {
    parsingData();
    AssetRepository assets(services_.stack);
    std::string payDay = formText("paymentDay"), finDay = formText("jungsanDay");
    if (!isCardDay(payDay)) payDay = "1";
    if (!isCardDay(finDay)) finDay = "1";
    std::shared_ptr<Asset> asset;
    std::string groupUid;
    if (modify) {
        asset = assets.assetByUid(formText("assetId"));
        if (!asset) return kSuccess;
    } else {
        // The form names no group for a card, so a new one goes into the first group with the
        // credit-card status; without such a group nothing is created.
        for (const auto& group : assets.assetGroupList(false))
            if (group->Status() == kCreditCardGroupStatus) {
                groupUid = group->uid();
                break;
            }
        if (groupUid.empty()) return kFailure;
    }
    const auto notPaid = amountField(formText("notPayMoney"));
    if (!notPaid) return kFailure;
    // The unpaid amount is booked for new cards only. An edit sets the difference to 0, yet an
    // amount that cannot be stored still fails it above.
    const double d = modify ? 0 : std::trunc(*notPaid);
    auto done = RecordWriter(services_.stack).change("addAssetCard", [&] {
        if (!asset) {
            asset = mb::entity::as<Asset>(assets.newObjectForEntityForName(Asset::kEntityName));
            if (!asset) return false;
            asset->setOrder(static_cast<int>(assets.nextAvailble("Order", Asset::kEntityName)));
            asset->setGroupUid(groupUid);
            asset->setIsDel(0);
            asset->setCardAssetUid(formText("linkAssetId"));
        } else {
            const std::string link = formText("linkAssetId");
            // An edit without a link stores the card's own uid, and getCardData then names the
            // card itself as the linked account. A new card keeps the link just as the form sent
            // it.
            asset->setCardAssetUid(link.empty() ? asset->uid() : link);
        }
        asset->setNicName(formText("cardName"));
        asset->setCard_DayPay(payDay);
        asset->setCard_DayFin(finDay);
        if (!assets.updateAsset(asset)) return false;
        if (d == 0) return true;
        CommonData::ReloadAppDataAsset();
        // The sign typed in the form decides the direction: -300 books a decrease of 300 and 300
        // an increase. The text starts with the card's name.
        const RecordDraft draft = differenceDraft(
            *asset, d,
            fnd::format("%@ %@", asset->NicName(),
                        NSStringLocalized::localizedXml("config_assets_category_name3")));
        return bool(RecordWriter(services_.stack).write(draft));
    });
    if (!done) {
        // As in assetAdd, the cache may hold the refused card and is read again.
        CommonData::ReloadAppDataAsset();
        return kFailure;
    }
    afterWrite(true);
    return kSuccess;
}

std::string MyHTTPConnection::removeAsset() {
    parsingData();
    AssetRepository assets(services_.stack);
    auto asset = assets.assetByUid(formText("assetId"));
    if (!asset) return kSuccess;
    // The account is marked and its row stays in the store; the account replies leave it out
    // through isDeleted. An unknown id was already answered as a success.
    asset->setIsDel(1);
    if (!assets.updateAsset(asset)) return kFailure;
    afterWrite(true);
    return kSuccess;
}

// Returns nothing for a path that is not a write, so the caller can tell "not mine" from a reply.
std::optional<http::Reply> MyHTTPConnection::writeRoute(const http::Request& request) {
    struct Entry {
        const char* name;
        std::string (*run)(MyHTTPConnection&);
    };
    // The add and modify routes share one method and differ in the flag they pass. The lambdas
    // capture nothing, which lets them convert to plain function pointers.
    const Entry routes[] = {
        {"create", [](MyHTTPConnection& c) { return c.createRecord(); }},
        {"update", [](MyHTTPConnection& c) { return c.updateRecord(); }},
        {"delete", [](MyHTTPConnection& c) { return c.deleteRecord(); }},
        {"moveAsset", [](MyHTTPConnection& c) { return c.moveAsset(false); }},
        {"modifyMoveAsset", [](MyHTTPConnection& c) { return c.moveAsset(true); }},
        {"assetAdd", [](MyHTTPConnection& c) { return c.assetAdd(false); }},
        {"assetModify", [](MyHTTPConnection& c) { return c.assetAdd(true); }},
        {"addAssetCard", [](MyHTTPConnection& c) { return c.addAssetCard(false); }},
        {"modifyCard", [](MyHTTPConnection& c) { return c.addAssetCard(true); }},
        {"removeAsset", [](MyHTTPConnection& c) { return c.removeAsset(); }},
    };
    for (const auto& route : routes) {
        // The path must match in full. The method is checked after this, so a GET on an unknown
        // path yields nothing and not a 405.
        if (request.path != std::string("/quentaBook/") + route.name) continue;
        // A write is a POST, so a link or an image on another page cannot
        // make one.
        if (request.method != "POST")
            return http::Reply::text(405, "Method Not Allowed", "text/plain").with("Allow", "POST");
        return http::Reply::text(200, route.run(*this));
    }
    return std::nullopt;
}
