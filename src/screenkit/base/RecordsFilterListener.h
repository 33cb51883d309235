#pragma once

#include <memory>
#include <string>
#include <vector>

// What the records tab's filter screen asks of the tab that opened it and
// hands back to it. The screen holds its listener weakly.
class RecordsFilterListener {
  public:
    using Ids = std::vector<std::string>;
    using IdList = std::shared_ptr<Ids>;
    virtual ~RecordsFilterListener() = default;

    // The period the screen shows as it appears: the display day and the
    // period type of the tab.
    virtual int filterShownDay() const = 0;
    virtual int filterShownPeriodType() const = 0;
    // Show details: the ticked income and expense categories, accounts and
    // card and transfer rows (the screen's own lists), the displayed day and
    // the two lines of the screen's summary.
    virtual void filterChosen(IdList inCategoryIds, IdList outCategoryIds, IdList assetIds,
                              IdList categoryAssetIds, int day, const std::string& summary,
                              const std::string& summary2) = 0;
    // Closed without a choice.
    virtual void filterClosed() = 0;
};
