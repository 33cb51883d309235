// A very large spending fills the records and statistics tabs whole: each
// label that holds it shrinks its font before it would cut the figure.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RecordsAppTest.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "records/TxTabView.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/InOutCome.h"
#include "support/book/RecordBook.h"

namespace {

using mbtest::RecordBook;

// Every shown label whose text holds `digits`, cut or whole.
struct Found {
    // Counts labels that show the figure uncut. A test needs it above zero, since an empty `cut`
    // would also come from a screen without the figure.
    int whole = 0;
    std::vector<std::string> cut;
};

// Walks the view tree depth first. A hidden view ends the descent, so labels below it are not
// counted, and a label without width is skipped but its subviews are still visited.
void collect(const ui::View& view, const std::string& digits, Found& found) {
    if (view.isHidden()) return;
    if (auto label = dynamic_cast<const ui::Label*>(&view);
        label && label->text().find(digits) != std::string::npos && label->frame().width() > 0) {
        if (label->displayedLayout().truncated) found.cut.push_back(label->text());
        else ++found.whole;
    }
    for (const auto& v : view.subviews()) collect(*v, digits, found);
}

class LargeSumsTest : public recordsapptest::RecordsAppTest {
  protected:
    LargeSumsTest() {
        book->add("R-BIG", "1", RecordBook::CARD, 123456789012.34, RecordBook::at(2, 10),
                  RecordBook::FOOD);
        (void)context().save();
        // The base constructor has already loaded the data, before R-BIG was added, so it has to
        // be loaded again.
        CommonData::ReloadTheData();
    }
};

TEST_F(LargeSumsTest, TheSummaryAndThePeriodListsShowTheLargeSumWhole) {
    for (const char* tab : {"day", "month", "summary"}) {
        SCOPED_TRACE(tab);
        run("tab 0");
        root()->reload();
        settle();
        run("tap " + TxTabView::loadSelectTabData(tab));
        Found found;
        // The search stops at these digits so that sums match as well: February's other spending
        // of 27 turns 123,456,789,012.34 into 123,456,789,039.34.
        collect(*app->window(), "123,456,7", found);
        EXPECT_GT(found.whole, 0);
        // The streamed message is evaluated only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(found.cut.empty()) << found.cut.front();
    }
}

TEST_F(LargeSumsTest, TheStatisticsRowsAndTheirDrillDownShowTheLargeSumWhole) {
    run("tab 1");
    Found rows;
    collect(*app->window(), "123,456,7", rows);
    EXPECT_GT(rows.whole, 0);
    EXPECT_TRUE(rows.cut.empty()) << rows.cut.front();

    run("tap " + CommonData::categoryByUid(RecordBook::FOOD)->Name());
    Found drill;
    collect(*app->window(), "123,456,7", drill);
    EXPECT_GT(drill.whole, 1) << "the category's header and its row";
    EXPECT_TRUE(drill.cut.empty()) << drill.cut.front();
}

}  // namespace
