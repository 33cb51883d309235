/*
 * Checks how favourites are matched, stamped and repaired. The duplicate test compares a
 * candidate, given as named values or as a favourite, with the stored rows by rules that depend on
 * the candidate's kind. The update test reads the stamps back from the file. The repair test
 * plants rows that have only old numeric ids and runs the narrow fix first and the full migration
 * second, since the difference between the two shows which rows each one touches.
 */
#include <optional>
#include <string>
#include <vector>

#include "StorageFixture.h"
#include "storage/Currency.h"
#include "storage/FavRepository.h"
#include "storage/FavTransaction.h"
#include "support/ManualClock.h"

namespace storagetest {

namespace {

using Uids = std::vector<std::string>;
using Opt = std::optional<std::string>;

class FavRepositoryTest : public StorageTest {
  protected:
    // Each optional argument is written as given, so std::nullopt ends as a null field and not as
    // an empty text. The matching and repair tests depend on that difference. The row is not saved
    // here.
    std::shared_ptr<FavTransaction> add(Opt uid, int doType, Opt asset, Opt to, Opt category,
                                        double amount, Opt payee, Opt memo, Opt currency,
                                        std::optional<int> isDel = std::nullopt) {
        auto fav =
            mb::entity::as<FavTransaction>(context().insertObject(FavTransaction::kEntityName));
        fav->setUid(uid);
        fav->setDoType(doType);
        fav->setAssetUid(asset);
        fav->setToAssetUid(to);
        fav->setCategoryUid(category);
        fav->setAmountSub(amount);
        fav->setPayee(payee);
        fav->setMemo(memo);
        fav->setCurrencyUid(currency);
        fav->setIsDel(isDel);
        return fav;
    }

    // Turns "no match" into "-", so that a missing favourite can be compared and printed like a
    // uid.
    static std::string uidOf(const FavRepository::FavPtr& fav) { return fav ? fav->uid() : "-"; }

    mbtest::ManualClock clock;
    FavRepository repo{stack};
};

TEST_F(FavRepositoryTest, DuplicateTestComparesByKindOfCandidate) {
    add("income", 0, "a1", "x", "c1", 10, "shop", "note", "KRW", 1);
    auto transfer = add("transfer", 3, "a1", "a2", "c9", 5, "move", std::nullopt, "KRW");
    add("plain", 7, "a1", std::nullopt, std::nullopt, 5, "move", std::nullopt, "KRW");
    ASSERT_TRUE(context().save());

    using V = store::Value;
    // Builds a candidate in which a null argument leaves the name out of the map altogether. A
    // missing "memo" is then expected to match a stored null, as the transfer case shows.
    auto values = [](int doType, const char* asset, const char* to, const char* category,
                     double amount, const char* payee, const char* memo) {
        FavRepository::FavValues v{{"doType", V(doType)},
                                   {"assetUid", V(std::string(asset))},
                                   {"amountSub", V(amount)},
                                   {"payee", V(std::string(payee))},
                                   {"currencyUid", V(std::string("KRW"))}};
        if (to) v["toAssetUid"] = V(std::string(to));
        if (category) v["categoryUid"] = V(std::string(category));
        if (memo) v["memo"] = V(std::string(memo));
        return v;
    };
    struct Case {
        const char* name;
        FavRepository::FavValues candidate;
        std::string expected;
    };
    const Case cases[] = {
        // The stored kind is not compared, the target is ignored and a
        // deleted favourite is found.
        {"expense like income", values(1, "a1", "other", "c1", 10, "shop", "note"), "income"},
        {"other category", values(1, "a1", "x", "c2", 10, "shop", "note"), "-"},
        {"other amount", values(0, "a1", "x", "c1", 11, "shop", "note"), "-"},
        // A transfer ignores the category; a missing note matches a null one.
        {"transfer", values(2, "a1", "a2", "zzz", 5, "move", nullptr), "transfer"},
        {"transfer other target", values(4, "a1", "a3", "c9", 5, "move", nullptr), "-"},
        {"transfer note given", values(3, "a1", "a2", "c9", 5, "move", "n"), "-"},
        {"other kind", values(8, "a1", nullptr, nullptr, 5, "move", nullptr), "plain"},
        {"payee bound", values(1, "a1", "x", "c1", 10, "shop' OR '1'='1", "note"), "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uidOf(repo.favoriteObjAlready(c.candidate)), c.expected) << c.name;

    // A favourite can be the candidate; the last of several matches wins.
    add("copy", 3, "a1", "a2", "c1", 5, "move", std::nullopt, "KRW");
    ASSERT_TRUE(context().save());
    // The transfer matches itself, and "copy" matches too although its category is "c1" and not
    // "c9", because a transfer's category is not compared. The later row is returned.
    EXPECT_EQ(uidOf(repo.favoriteObjAlready(*transfer)), "copy");
    // The three rows from the start plus "copy". The deleted one is counted too, and the lookups
    // added none.
    EXPECT_EQ(repo.getListAll().size(), 4u);
}

TEST_F(FavRepositoryTest, UpdateStampsForUploadAndDeleteAllEmpties) {
    auto revived = add("r", 1, "a", std::nullopt, "c", 1, "p", "m", "K", 1);
    auto moved = add("m", 1, "a", std::nullopt, "c", 2, "p", "m", "K", 1);
    ASSERT_TRUE(context().save());

    // With true, the deletion mark goes from 1 to 0. The call below passes false and leaves its 1
    // in place, yet both rows get the time and the upload mark.
    ASSERT_TRUE(repo.updateFav(revived, true));
    ASSERT_TRUE(repo.updateFav(moved, false, false));
    const std::string now = std::to_string(mbtest::ManualClock::kDefaultWallMillis);
    EXPECT_EQ(texts("select zuid||';'||zisdel||';'||zutime||';'||zissynced from zfavtransaction "
                    "order by zuid"),
              (Uids{"m;1;" + now + ";1", "r;0;" + now + ";1"}));
    EXPECT_FALSE(repo.updateFav(nullptr, true));

    repo.deleteAll();
    EXPECT_EQ(scalar("select count(*) from zfavtransaction"), 0);
}

TEST_F(FavRepositoryTest, RepairFillsEmptyFieldsFromLegacyKeys) {
    // The old numeric id is what a favourite's currencyId refers to, and the uid is what the
    // repair writes in its place. The main currency serves when no id fits.
    auto currency = [&](const std::string& uid, int aId, int isMain) {
        auto c = mb::entity::as<Currency>(context().insertObject(Currency::kEntityName, uid));
        c->setAId(aId);
        c->setIsMainCurrency(isMain);
    };
    currency("KRW_KRW", 1, 1);
    currency("KRW_USD", 2, 0);

    auto legacy = [&](Opt uid, int aId, int account, int category, int to, int currencyId,
                      std::optional<double> amount, Opt amountText) {
        auto f = add(uid, 1, std::nullopt, std::nullopt, std::nullopt, 0, "p", "m", std::nullopt);
        // Replaces the 0 that add() wrote, so that a row can have a null amount beside its old
        // amount text.
        f->setAmountSub(amount);
        f->setAId(aId);
        f->setAccount_id(account);
        f->setCategoryId(category);
        f->setTo_account_id(to);
        f->setCurrencyId(currencyId);
        f->setAmount_sub(amountText);
        return f;
    };
    // No uid, so the old id 11 becomes the uid. The ids 3, 4 and 5 become the account, category
    // and target; currency 2 gives "KRW_USD"; and the text "12.5" becomes the amount.
    legacy(std::nullopt, 11, 3, 4, 5, 2, std::nullopt, "12.5");
    // A uid of "0" counts as missing. Old ids of 0 leave their fields null, the unknown currency
    // 99 falls back to the main one, and the text "3" replaces the amount 0.75.
    legacy("0", 12, 0, 0, 0, 99, 0.75, "3");
    // This row has a uid, so the narrow fix leaves it as it is. The full migration treats the
    // account "0" as empty and fills in 6, 7 and 8, but keeps the currency already set and the
    // amount 1.5.
    auto kept = legacy("kept", 13, 6, 7, 8, 2, 1.5, "9");
    kept->setAssetUid("0");
    kept->setCurrencyUid("KRW_KRW");
    ASSERT_TRUE(context().save());

    // In SQL, joining text with null gives null, so a single empty field would blank the whole
    // line without ifnull. The last column shows that the repair stamps no time.
    const char* rows =
        "select zuid||';'||ifnull(zassetuid,'-')||';'||ifnull(zcategoryuid,'-')||';'||"
        "ifnull(ztoassetuid,'-')||';'||ifnull(zcurrencyuid,'-')||';'||zamountsub||';'||"
        "ifnull(zutime,'-') from zfavtransaction order by zuid";
    // The fix touches only favourites without a uid.
    repo.migration2192Fix();
    EXPECT_EQ(texts(rows), (Uids{"11;3;4;5;KRW_USD;12.5;-", "12;-;-;-;KRW_KRW;3.0;-",
                                 "kept;0;-;-;KRW_KRW;1.5;-"}));

    repo.migration2192();
    // The first two rows come out exactly as before, so running the full migration over repaired
    // rows changes nothing in them.
    EXPECT_EQ(texts(rows), (Uids{"11;3;4;5;KRW_USD;12.5;-", "12;-;-;-;KRW_KRW;3.0;-",
                                 "kept;6;7;8;KRW_KRW;1.5;-"}));
}

}  // namespace

}  // namespace storagetest
