/*
 * Posts forms to the write routes of the browser connection and checks what they leave in a test
 * book. A request is built in memory and handed straight to the connection, so no socket or
 * browser takes part. The answer is compared as text. The effect is then read back from the same
 * store stack the connection was given, through the reader, the repositories or the single record.
 * Account balances and localised texts sit in static tables outside the fixture, so the tests fill
 * them before the routes that need them.
 */
#include "../platform/http/HttpClient.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/NSStringLocalized.h"
#include "pcmanager/MyHTTPConnection.h"
#include "pcmanager/PcBookReader.h"
#include "pcmanager/PcManagerAccess.h"
#include "platform/foundation/Format.h"
#include "storage/AccountFigures.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/BudgetTest.h"
#include "storage/InOutComeRepository.h"
#include "support/PcManagerHostStandIn.h"

namespace storagetest {
namespace {

using mbtest::RecordBook;

// The members are initialised in the order they are declared, after the base has made the store
// stack. The connection takes the access object and the host, so both must stay above it.
class PcWritesTest : public BudgetTest {
  protected:
    // The text tables are static: they are loaded for each test and emptied again in the
    // destructor, so that no later test depends on texts loaded here.
    PcWritesTest() { LocalizableXmlUtil::appLocalizableXmlFilePasing(); }
    ~PcWritesTest() override { LocalizableXmlUtil::setTables({}, {}); }

    // Posts the form to the route as a browser without a log-in would.
    http::Reply post(const std::string& route, const std::string& body,
                     const std::string& method = "POST") {
        // The request carries no cookie and no code. It gets through because the fixture's access
        // object has its password switched off.
        http::Request r;
        r.method = method;
        r.path = "/quentaBook/" + route;
        r.version = "HTTP/1.1";
        r.form = httptest::formOf(body);
        return connection.reply(r);
    }
    std::string write(const std::string& route, const std::string& body) {
        return post(route, body).body;
    }
    // "kind account amount/amountSub/amountAccount currency time content" of
    // the day's live records as stored, sorted.
    std::string recordsOn(int month, int d) {
        std::vector<std::string> lines;
        for (const auto& r :
             PcBookReader(stack).records(day(month, d), day(month, d + 1), std::nullopt, false)) {
            // The reader only says which records are live on the day. The texts come from the
            // stored record, so a wrong value in the store shows up here.
            auto row = rec(r.row.uid);
            lines.push_back(fnd::format("%@ %@ %@ %@ %@ %@", row->Do_Type(), row->assetUid(),
                                        fnd::format("%.2f/%.2f/%.2f", row->amount(),
                                                    row->amountSub(), row->amountAccount()),
                                        row->currencyUid(),
                                        DateHelper::stringWithFormat(*row->Date(), "HH:mm"),
                                        row->Content()));
        }
        // Sorting makes the text independent of the reader's order. The type comes first, so the
        // sending leg of a transfer (3) stands before the receiving one (4).
        std::sort(lines.begin(), lines.end());
        std::string out;
        // A day without records gives an empty string, which the refused transfer edit below
        // relies on.
        for (const auto& line : lines) out += (out.empty() ? "" : "; ") + line;
        return out;
    }
    // Counted before and after a write. Only the difference matters, so the tests need not know
    // how many records the book starts with.
    int liveRecords() {
        return int(PcBookReader(stack).records(day(1, 1), day(12, 31), std::nullopt, false).size());
    }
    // Replaces the whole table of balances: an account not named in the map has no entry
    // afterwards.
    void balances(std::map<std::string, double> money) {
        AccountFiguresTable table;
        for (const auto& [uid, value] : money) table[uid].money = value;
        CommonData::setTheAccMoneyDic(table);
    }

    // Switching the password off is a call on a finished object, so the member is built by a
    // lambda that runs at once.
    PcManagerAccess access = [] {
        PcManagerAccess a;
        a.setNoPassword();
        return a;
    }();
    mbtest::PcManagerHostStandIn host{stack};
    MyHTTPConnection connection{{access, stack, host, {}}};
};

// An edit from the browser: the day changes, the time of day stays, the
// instalment label the list appends is dropped, a sub-category of another
// main category is not taken; an id that names no record changes nothing.
TEST_F(PcWritesTest, RecordUpdateKeepsTimeAndRefusesUnknownIds) {
    // The form gives 12.345 and all three amounts are expected as 12.35. The sub-category belongs
    // to another main category, so C-FOOD itself is filed. The blanks around the memo are trimmed.
    EXPECT_EQ(write("update",
                    "id=R18&mbDate=2024-3-5&assetId=A-BANK&inOutCode=1&mcid=C-FOOD&mcscid=C-SALARY"
                    "&mbContent=Laptop%20(1/3)&mbDetailContent=%20note%20&mbCash=12.345"),
              "{success:true}");
    auto r = rec("R18");
    // The form has only a date, so 08:00 can only come from the record as it was stored.
    EXPECT_EQ(recordsOn(3, 5), "1 A-BANK 12.35/12.35/12.35 USD_USD 08:00 Laptop");
    EXPECT_EQ(r->categoryUid(), RecordBook::FOOD);
    EXPECT_EQ(r->memo(), "note");
    EXPECT_EQ(host.syncs, 1);

    // A zero amount keeps the stored amounts; a missing category keeps it.
    EXPECT_EQ(write("update", "id=R18&mbDate=2024-3-5&inOutCode=1&mbCash=0&mbContent=(null)"),
              "{success:true}");
    // The content was sent as the text (null), which counts as no content: Laptop stays.
    EXPECT_EQ(recordsOn(3, 5), "1 A-BANK 12.35/12.35/12.35 USD_USD 08:00 Laptop");

    // The count guards against an unknown id being filed as a new record.
    const int before = liveRecords();
    EXPECT_EQ(write("update", "id=NOPE&mbDate=2024-3-5&inOutCode=1&mbCash=5"), "{success:false}");
    EXPECT_EQ(liveRecords(), before);
}

TEST_F(PcWritesTest, RecordCreateFilesBalanceDifferencesUnderTheirCategory) {
    // Type 7 is sent without a category. The time is 00:00 because a new record has no earlier
    // time to keep.
    EXPECT_EQ(write("create", "mbDate=2024-3-6&assetId=A-CASH&inOutCode=7&mbCash=4&mbContent=fix"),
              "{success:true}");
    EXPECT_EQ(recordsOn(3, 6), "7 A-CASH 4.00/4.00/4.00 USD_USD 00:00 fix");
    // The texts of recordsOn leave the category out, so it is read from the day's one record.
    EXPECT_EQ(PcBookReader(stack)
                  .records(day(3, 6), day(3, 7), std::nullopt, false)
                  .front()
                  .row.categoryUid,
              "-4");
}

// Deleting either leg of a transfer deletes its pair; unknown ids are skipped.
TEST_F(PcWritesTest, DeletingALegDeletesItsPair) {
    // The list starts with a colon and has an unknown id in the middle: T1-in after it must still
    // be handled. T3 is named by its sending leg and T1 by its receiving leg, so the pair is found
    // from both sides.
    EXPECT_EQ(write("delete", "ids=:T3-out:NOPE:T1-in"), "{success:true}");
    for (const char* uid : {"T3-out", "T3-in", "T1-in", "T1-out"})
        EXPECT_EQ(rec(uid)->isDel(), 1) << uid;
    // A transfer that was not named stays.
    EXPECT_EQ(rec("T2-out")->isDel(), 0);
}

// A transfer edit names the pair by either leg and writes both; a pair with
// a leg gone is refused with nothing written.
TEST_F(PcWritesTest, TransferEditWritesBothLegsOrNothing) {
    // The id is the receiving leg, yet the sending leg must change as well: type 3 on A-BANK and
    // type 4 on A-CASH, both with 70.
    EXPECT_EQ(write("modifyMoveAsset",
                    "id=T3-in&moveDate=2024-3-7&fromAssetId=A-BANK&toAssetId=A-CASH&moveMoney=70"
                    "&moneyContent=move"),
              "{success:true}");
    EXPECT_EQ(recordsOn(3, 7),
              "3 A-BANK 70.00/70.00/70.00 USD_USD 00:00 move; 4 A-CASH 70.00/70.00/70.00 USD_USD "
              "00:00 move");

    // One leg is marked deleted and saved first, so that the route meets a broken pair in the
    // store.
    rec("T2-in")->setIsDel(1);
    ASSERT_TRUE(context().save());
    EXPECT_EQ(write("modifyMoveAsset",
                    "id=T2-out&moveDate=2024-3-8&fromAssetId=A-BANK&toAssetId=A-CARD&moveMoney=9"),
              "{success:false}");
    // Both ends are checked: nothing appears on the new day, and the leg that is left keeps its 30
    // instead of taking 9.
    EXPECT_EQ(recordsOn(3, 8), "");
    EXPECT_EQ(rec("T2-out")->amount(), 30);

    // A new transfer without content is named after its accounts.
    EXPECT_EQ(write("moveAsset",
                    "moveDate=2024-3-9&fromAssetId=A-CASH&toAssetId=A-BANK&moveMoney=5"
                    "&moneyContent=(null)"),
              "{success:true}");
    EXPECT_EQ(recordsOn(3, 9),
              "3 A-CASH 5.00/5.00/5.00 USD_USD 00:00 Wallet → Bank; 4 A-BANK 5.00/5.00/5.00 "
              "USD_USD 00:00 Wallet → Bank");
}

// The wanted balance against the current one: the whole-number difference
// is booked, in the account's own currency.
TEST_F(PcWritesTest, AccountModifyBooksTheWholeDifference) {
    // The booked record is named with this localised text, so the expected lines hold whatever the
    // text tables say.
    const std::string adjust = NSStringLocalized::localizedXml("config_assets_category_name3");
    // An empty booked text means that no record is expected. From 100 to 150.7 the difference is
    // 50.7 and 50 is booked as type 7. From 100 to 99.5 it is -0.5, which leaves no whole unit.
    // From 100 to -20 it is -120, booked as type 8 with the positive amount 120. For A-EURO the 20
    // euros are the account's amount, and the first amount is 30 in USD.
    struct Case {
        const char* account;
        double current;
        const char* wanted;
        std::string booked;
    } cases[] = {
        {"A-CASH", 100, "150.7", "7 A-CASH 50.00/50.00/50.00 USD_USD 15:00 " + adjust},
        {"A-CASH", 100, "99.5", ""},
        {"A-CASH", 100, "-20", "8 A-CASH 120.00/120.00/120.00 USD_USD 15:00 " + adjust},
        {"A-EURO", 10, "30", "7 A-EURO 30.00/20.00/20.00 USD_EUR 15:00 " + adjust},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        // The current balance comes from the balance table and not from the book's records, so
        // each case sets its own.
        balances({{c.account, c.current}});
        const int before = liveRecords();
        EXPECT_EQ(
            write("assetModify", fnd::format("assetId=%@&assetGroupId=G-BANK&assetName=Renamed"
                                             "&assetMoney=%@",
                                             c.account, c.wanted)),
            "{success:true}");
        // An empty text is found in any string, so for the case without a booking this line proves
        // nothing and the count below does the work.
        EXPECT_EQ(recordsOn(3, 2).find(c.booked) != std::string::npos, true) << recordsOn(3, 2);
        EXPECT_EQ(liveRecords(), before + (c.booked.empty() ? 0 : 1));
        // The new name is taken in each case, also when no difference is booked.
        EXPECT_EQ(CommonData::assetByUid(c.account)->NicName(), "Renamed");
        if (!c.booked.empty()) {
            // Undo it so that the next case starts from the same book.
            auto rows = PcBookReader(stack).records(day(3, 2), day(3, 3), std::nullopt, false);
            // Only the balance differences carry category -4, so the day's other records stay as
            // they are.
            for (const auto& r : rows)
                if (r.row.categoryUid == "-4") {
                    auto stored = rec(r.row.uid);
                    stored->setIsDel(1);
                }
            ASSERT_TRUE(context().save());
        }
    }
}

TEST_F(PcWritesTest, NewAccountAndCardAndRemoval) {
    EXPECT_EQ(write("assetAdd", "assetGroupId=G-BANK&assetName=Piggy&assetMoney=25"),
              "{success:true}");
    EXPECT_NE(recordsOn(3, 2).find("7 "), std::string::npos);

    // The form holds awkward values on purpose: the range 1 ~ 31 and the day 40 must both end as
    // day 1, and -2000.9 unpaid is booked as 2000 of type 8.
    EXPECT_EQ(write("addAssetCard",
                    "cardName=Gold&paymentDay=1%20~%2031&jungsanDay=40&notPayMoney=-2000.9"
                    "&linkAssetId=A-BANK"),
              "{success:true}");
    std::shared_ptr<Asset> gold;
    // The answer does not tell the new account's uid, so the card is looked up by its name.
    for (const auto& a : AssetRepository(stack).assetListNotDelete())
        if (a->NicName() == "Gold") gold = a;
    ASSERT_TRUE(gold);
    // The form names no group; the card must land in the group of cards by itself.
    EXPECT_EQ(gold->groupUid(), RecordBook::G_CARDS);
    EXPECT_EQ(gold->Card_DayPay(), "1");
    EXPECT_EQ(gold->Card_DayFin(), "1");
    EXPECT_NE(recordsOn(3, 2).find("8 " + gold->uid() + " 2000.00/2000.00/2000.00"),
              std::string::npos)
        << recordsOn(3, 2);

    EXPECT_EQ(write("removeAsset", "assetId=" + gold->uid()), "{success:true}");
    // Removal only marks the account: it can still be fetched by its uid.
    EXPECT_EQ(AssetRepository(stack).assetByUid(gold->uid())->isDel(), 1);
    // An unknown account is answered with success, unlike an unknown record in an update.
    EXPECT_EQ(write("removeAsset", "assetId=NOPE"), "{success:true}");
}

// Writes are POSTs: a GET (an image or a link on another page) is refused.
TEST_F(PcWritesTest, WriteRoutesAnswerOnlyPosts) {
    for (const char* route :
         {"create", "update", "delete", "moveAsset", "modifyMoveAsset", "assetAdd", "assetModify",
          "addAssetCard", "modifyCard", "removeAsset"}) {
        // The form is one that the delete route would act on, so R18 would be gone if a GET got
        // through.
        const http::Reply reply = post(route, "ids=:R18", "GET");
        EXPECT_EQ(reply.status, 405) << route;
    }
    EXPECT_EQ(rec("R18")->isDel(), 0);
    // The same form sent as a POST does delete, which shows that the method alone was the reason
    // for the refusal.
    EXPECT_EQ(post("delete", "ids=:R18").status, 200);
    EXPECT_EQ(rec("R18")->isDel(), 1);
}

}  // namespace
}  // namespace storagetest
