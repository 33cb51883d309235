#include "statistics/StatisticsServices.h"

#include "screenkit/base/AppServices.h"
#include "statistics/CategoryBaseView.h"

namespace StatisticsServices {

void install(AppServices& services) {
    auto otherTabs = services.makeTabRoot;
    services.makeTabRoot = [otherTabs](int tab) -> std::shared_ptr<BaseViewController> {
        if (tab == kStatisticsTabIndex) return std::make_shared<CategoryBaseView>();
        return otherTabs ? otherTabs(tab) : nullptr;
    };
}

}  // namespace StatisticsServices
