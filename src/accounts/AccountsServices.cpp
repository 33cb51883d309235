#include "accounts/AccountsServices.h"

#include "accounts/AccountBalanceRepository.h"
#include "accounts/AccountMainView.h"
#include "accounts/CardAutoPayment.h"
#include "app/base/AppServices.h"

namespace AccountsServices {

void install(AppServices& services) {
    services.sumAssetAll = [](const std::shared_ptr<Asset>& asset) {
        return AccountBalanceRepository().sumAssetAll(asset);
    };
    services.funcAutoPayment = [] { return CardAutoPayment().funcAutoPayment(); };
    auto otherTabs = services.makeTabRoot;
    services.makeTabRoot = [otherTabs](int tab) -> std::shared_ptr<BaseViewController> {
        if (tab == 2) return std::make_shared<AccountMainView>();
        return otherTabs ? otherTabs(tab) : nullptr;
    };
}

}  // namespace AccountsServices
