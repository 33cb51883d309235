#include "records/RecordsServices.h"

#include "screenkit/base/AppServices.h"
#include "records/InOutRootViewController.h"

namespace RecordsServices {

void install(AppServices& services) {
    auto otherTabs = services.makeTabRoot;
    services.makeTabRoot = [otherTabs](int tab) -> std::shared_ptr<BaseViewController> {
        if (tab == 0) return std::make_shared<InOutRootViewController>();
        return otherTabs ? otherTabs(tab) : nullptr;
    };
}

}  // namespace RecordsServices
