#pragma once

#include <memory>
#include <string>

#include "platform/ui/StoreProductViewController.h"

namespace ui {
class ViewController;
}

// Opens the maker's pages (policies, help articles, update news) in the
// web-page screen (HelpSubViewCon) or the in-app browser, opens other apps
// by address, and offers the calculator app by its scheme or its store
// sheet. Page addresses, store ids and the provider token are build
// settings. Main thread only.
class PopUpUrlUtil : public ui::StoreProductViewControllerDelegate {
  public:
    static constexpr const char* kCalculatorScheme = "Tabulo://";
    static constexpr const char* kCampaignToken = "ztconfig";

    // The one instance; the delegate of the store sheet.
    static std::shared_ptr<PopUpUrlUtil> sharedPopUpUrlUtil();

    // The calculator app can be opened by its scheme.
    bool isInstallTabulo() const;
    // Opens the calculator app, else offers it in the store.
    void tabuloShow(const std::shared_ptr<ui::ViewController>& viewController);
    // The store sheet of the app (with the loading overlay while it loads),
    // presented from the controller; the store page address in the system
    // when the sheet is not offered or fails to load. The address is the
    // store page of the id with "mt=8", then "&pt=" and "&ct=" for the
    // tokens that are not empty.
    void appStore(const std::string& storeId, const std::string& providerToken,
                  const std::string& campaignToken,
                  const std::shared_ptr<ui::ViewController>& targetViewController);
    // The sheet closed: navigation bars made from now on are opaque again.
    void productViewControllerDidFinish(ui::StoreProductViewController& controller) override;

    // Opens the address in the system when something can open it.
    static void defalutOpenURL(const std::string& url);
    // The in-app browser over the full screen of the key window's root (the
    // tab root), or of the given controller; bar in the theme's header
    // colours. An address that is not http(s) is refused with a log line.
    static void presentSafariWithUrl(const std::string& url);
    static void presentSafariWithUrl(const std::string& url, ui::ViewController& targetVC);
    // The web-page screen over the full screen, loading the address under
    // the title, animated.
    static void popUpUrlWithTitle(ui::ViewController& viewController, const std::string& strUrl,
                                  const std::string& title, bool isHiddenBackForwardBtn);
    static void popUpUrlWithTitle(ui::ViewController& viewController, const std::string& strUrl,
                                  const std::string& title);

    // The maker's pages in the running language.
    static void popUpPrivacyPolicy(ui::ViewController& viewController);
    static void popUpPolicy(ui::ViewController& viewController);
    static void popUpHelpCardUsageException(ui::ViewController& viewController);
    static void popUpHelpBalance(ui::ViewController& viewController);
    static void popUpHelpExcelImport(ui::ViewController& viewController);
    static void popUpHelpCheckCard(ui::ViewController& viewController);
    static void popUpHelpShortcut(ui::ViewController& viewController);
    static void popUpHelpSmsPasteKor(ui::ViewController& viewController);
    static void popUpUpdateNews2_11_X(ui::ViewController& viewController);
    static void popUpUpdateNewsLastVersion(ui::ViewController& viewController);
    static void popUpNewPCInstallHelp();

  private:
    PopUpUrlUtil() = default;
};
