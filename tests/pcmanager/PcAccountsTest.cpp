/*
 * Tests the account tree, card list, dashboard and account chart that the PC pages receive, by
 * calling the connection's methods directly and searching the text they return. Balances are not
 * worked out from records: the fixture puts a table of figures into CommonData, and the methods
 * read it from there. That table, the text tables, the period settings and the currency settings
 * are shared state, so their order of change matters within a test.
 */
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/PeriodSettings.h"
#include "pcmanager/MyHTTPConnection.h"
#include "pcmanager/PcManagerAccess.h"
#include "storage/AccountFigures.h"
#include "storage/Asset.h"
#include "storage/BudgetTest.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "support/PcManagerHostStandIn.h"

namespace storagetest {
namespace {

using mbtest::RecordBook;

class PcAccountsTest : public BudgetTest {
  protected:
    PcAccountsTest() { LocalizableXmlUtil::appLocalizableXmlFilePasing(); }
    // Both tables are static and would otherwise carry over into the next test.
    ~PcAccountsTest() override {
        CommonData::setTheAccMoneyDic({});
        LocalizableXmlUtil::setTables({}, {});
    }
    // Adds to the table or overwrites one entry, then hands over the whole table, so figures set
    // earlier for other accounts stay in force.
    void figures(const std::string& uid, double money, double lastMonth = 0, double thisMonth = 0,
                 double pastPay = 0) {
        table[uid].money = money;
        table[uid].lastMonthMoney = lastMonth;
        table[uid].thisMonthMoney = thisMonth;
        table[uid].displayPastPayAmount = pastPay;
        CommonData::setTheAccMoneyDic(table);
    }
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    AccountFiguresTable table;
    PcManagerAccess access;
    mbtest::PcManagerHostStandIn host{stack};
    // Declared last because it is built from access and host. Its web folder is empty, as no files
    // are asked for.
    MyHTTPConnection connection{{access, stack, host, {}}};
};

// A negative balance is red and counts in its group unless the account is
// left out of totals; a debit-card group carries the app's month.
TEST_F(PcAccountsTest, AccountTreeWithBalancesAndGroupSums) {
    // Only the wallet has a balance in its group, so the group's sum is the same -300.00.
    figures(RecordBook::CASH, -300);
    figures(RecordBook::DEBIT, 12.5);
    std::string tree = connection.getAssetData();
    EXPECT_TRUE(has(tree,
                    "{assetType:'item',assetId:'A-CASH',assetName:'Wallet',color:'#dc143c',"
                    "linkAssetId:'-1',assetMoney:'-300.00',leaf:true,iconCls:'task'}"))
        << tree;
    EXPECT_TRUE(has(tree,
                    "{assetName:'Bank',assetGroupId:'G-BANK',assetType:'group',"
                    "assetMoney:'-300.00',"))
        << tree;
    EXPECT_TRUE(has(tree, "assetName:'Debit (Month 3)'")) << tree;
    EXPECT_TRUE(
        has(tree, "assetId:'A-DEBIT',assetName:'Check',color:'#4169e1',linkAssetId:'A-BANK'"))
        << tree;
    EXPECT_FALSE(has(tree, "A-CARD"));  // cards are the card list's
    EXPECT_EQ(tree.front(), '[');
    EXPECT_EQ(tree.back(), ']');

    // Leaves the wallet out of totals, which takes the group's sum from -300.00 to 0.00.
    CommonData::assetByUid(RecordBook::CASH)->setIsReflect(1);
    tree = connection.getAssetData();
    EXPECT_TRUE(has(tree, "assetGroupId:'G-BANK',assetType:'group',assetMoney:'0.00',")) << tree;
    // Drops the unsaved change to the account.
    context().rollback();
}

TEST_F(PcAccountsTest, CardListWithTheBillsOfEachGroup) {
    figures(RecordBook::CARD, -200, 500, 200, 0);
    const std::string cards = connection.getCardData();
    EXPECT_TRUE(has(cards, "{assetId:'A-CARD',assetType:'item',assetName:'Visa', color:'#dc143c',"))
        << cards;
    EXPECT_TRUE(has(cards, "assetMoney:'500.00',notPayMoney:'200.00',jungsanDay:'15'")) << cards;
    EXPECT_TRUE(has(cards, "assetMoney:'0.00',             notPayMoney:'700.00',")) << cards;
    // No card group with a card: an empty list.
    CommonData::assetByUid(RecordBook::CARD)->setIsDel(1);
    EXPECT_EQ(connection.getCardData(), "[]");
    context().rollback();
}

// Counts matches that do not overlap. The part must not be empty, or the position would never
// advance and the loop would not end.
static int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
    return n;
}

// The line has 16 months in month and week mode, 8 otherwise; shares are in
// the main currency; whole-number totals do not wrap at 32 bits.
TEST_F(PcAccountsTest, DashboardLineSharesAndLargeTotals) {
    figures(RecordBook::EURO, 100);
    figures(RecordBook::CASH, -40);
    // figures leaves key unset, so each entry gets its uid here before the table is handed over
    // again.
    for (auto& [uid, f] : table) f.key = uid;
    CommonData::setTheAccMoneyDic(table);
    std::string board = connection.getDashBoardData();
    EXPECT_EQ(count(board, "{month:'"), 16) << board;
    // 100 euros appear as 150.00, converted at 1.5 to the main currency.
    EXPECT_TRUE(has(board, "assetRatio:[{assetName:'Euro', assetMoney:'150.00'}]")) << board;
    EXPECT_TRUE(has(board, "debtRatio:[{assetName:'Wallet', assetMoney:'-40.00'}]")) << board;
    EXPECT_TRUE(has(board, "'asset':'150.000000', 'debt':'-40.000000'}}")) << board;

    mb::PeriodSettings::shared().appPeriodType = 4;
    EXPECT_EQ(count(connection.getDashBoardData(), "{month:'"), 8);
    // The settings object is shared, so the period type is set to 6 again before the rest of the
    // test.
    mb::PeriodSettings::shared().appPeriodType = 6;

    mb::CurrencySettings::shared().mainCurrency->setPoint(0);
    // 5e9 is above 2147483647, the largest signed 32-bit value. The check below compares only the
    // leading digits, so the book's other, smaller records may add to the total.
    book.add("RBIG", "0", RecordBook::BANK, 5e9, RecordBook::at(1, 3), RecordBook::SALARY);
    ASSERT_TRUE(context().save());
    board = connection.getDashBoardData();
    EXPECT_TRUE(has(board, "total:'500000")) << board;
    EXPECT_FALSE(has(board, "total:'-")) << board;
}

TEST_F(PcAccountsTest, AccountChartOfTwentyWeeks) {
    // Set directly, in place of the form fields a POST would bring.
    connection.postDataDic = {{"assetId", "A-BANK"}};
    const std::string chart = connection.getEachAssetChartData();
    EXPECT_EQ(chart.rfind("{assetChartData:[{month:'", 0), 0u) << chart;
    EXPECT_EQ(count(chart, "assetMoney:'"), 20) << chart;
    // An unknown account, a wrong field name and an empty form each give an empty reply.
    for (const WebRequestText::Pairs& form : std::vector<WebRequestText::Pairs>{
             {{"assetId", "A-GONE"}}, {{"id", "A-BANK"}}, {}}) {
        connection.postDataDic = form;
        EXPECT_EQ(connection.getEachAssetChartData(), "") << form.size();
    }
}

}  // namespace
}  // namespace storagetest
