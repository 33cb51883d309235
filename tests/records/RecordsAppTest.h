#pragma once

// The running program on the hand-computed record book
// (tests/support/book/RecordBook.h) under the manual clock (14 February
// 2024), driven through the console as a person would: the set-up the
// records tab's tests share.

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../app/AppTestKit.h"
#include "app/AppConsole.h"
#include "app/AppWiring.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/TopSummaryView.h"
#include "foundation/DelegateSettings.h"
#include "foundation/PeriodSettings.h"
#include "platform/store/Context.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "records/InOutRootViewController.h"
#include "search/CommonFilter.h"
#include "storage/CommonData.h"
#include "storage/CurrencySettings.h"
#include "storage/StoreStack.h"
#include "support/RunLoopPump.h"
#include "support/book/RecordBook.h"

namespace recordsapptest {

class RecordsAppTest : public apptest::AppTest {
  protected:
    // `shapeBook` changes the book before the program loads it; `settleSeconds`
    // is how long each half of settle() lets the run loop go.
    explicit RecordsAppTest(const std::function<void(store::Context&)>& shapeBook = {},
                            double settleSeconds = 0.1, const std::string& locale = "en_US")
        : AppTest(locale), settleSeconds(settleSeconds) {
        clock.setNow(mbtest::RecordBook::at(2, 14, 10));
        wireApp();
        launchAndActivate();
        console = std::make_unique<AppConsole>(*app, transcript);
        book = std::make_unique<mbtest::RecordBook>(context());
        if (shapeBook) shapeBook(context());
        CommonData::ReloadTheData();
        // Card spending counts when made.
        mb::DelegateSettings::shared().cardCashbookStr = "0";
        mb::DelegateSettings::shared().nextMonth = "0";
        mb::PeriodSettings::shared().appPeriodType = 6;
        mb::PeriodSettings::shared().appStartDay = 1;
        mb::PeriodSettings::shared().appStartDayType = 0;
    }
    ~RecordsAppTest() override {
        CommonFilter::removeFilter();
        CommonView::HideLoadingWaiting();
        CommonData::Clean();
        mb::DelegateSettings::shared() = {};
        mb::PeriodSettings::shared() = {};
    }

    store::Context& context() { return *app->storeStack()->managedObjectContext(); }

    // One console line, then the screen it leaves.
    std::string run(const std::string& line) {
        const auto outcome = console->execute(line);
        EXPECT_TRUE(outcome.ok) << line << ": " << outcome.error << "\n" << console->screen();
        settle();
        return console->screen();
    }
    void settle() {
        mbtest::pump(settleSeconds);
        app->window()->layoutIfNeeded();
        mbtest::pump(settleSeconds);
    }
    std::shared_ptr<InOutRootViewController> root() {
        return std::dynamic_pointer_cast<InOutRootViewController>(
            app->inputOutputNavi()->viewControllers().front());
    }
    // The summary bar's income, spending and net.
    std::vector<std::string> totals() {
        auto& b = *root()->topSummaryView;
        return {b.lblInMoney->text(), b.lblOutMoney->text(), b.lblSum->text()};
    }
    bool shows(const std::string& text) {
        return console->screen().find("\"" + text + "\"") != std::string::npos;
    }

    const double settleSeconds;
    std::ostringstream transcript;
    std::unique_ptr<AppConsole> console;
    std::unique_ptr<mbtest::RecordBook> book;
};

}  // namespace recordsapptest
