/*
 * Turns a request for a page, an app or a store entry into an address and a way of showing it. The
 * help and policy methods choose the address by the running language, then pass it to the web-page
 * screen or the in-app browser. The store path is asynchronous: it shows the loading overlay,
 * loads a product sheet and then either presents it or falls back to the store page address. The
 * shared instance serves as the sheet's delegate, so the navigation bar default changed on
 * presenting is set back when the sheet closes.
 */
#include "screenkit/theme/PopUpUrlUtil.h"

#include <memory>
#include <string>

#include "foundation/Config.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/HelpSubViewCon.h"
#include "screenkit/theme/LoadingOverlay.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SafariViewController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

// Hosts, store ids and the provider token come from the build
// (src/foundation/CMakeLists.txt); the pages' post numbers and article
// paths may be overridden the same way.
#ifndef MB_COMMUNITY_POST_CARD_USAGE_EXCEPTION
#define MB_COMMUNITY_POST_CARD_USAGE_EXCEPTION "1001"
#endif
#ifndef MB_COMMUNITY_POST_BALANCE
#define MB_COMMUNITY_POST_BALANCE "1002"
#endif
#ifndef MB_COMMUNITY_POST_EXCEL_IMPORT
#define MB_COMMUNITY_POST_EXCEL_IMPORT "1003"
#endif
#ifndef MB_COMMUNITY_POST_CHECK_CARD
#define MB_COMMUNITY_POST_CHECK_CARD "1004"
#endif
#ifndef MB_COMMUNITY_POST_SHORTCUT
#define MB_COMMUNITY_POST_SHORTCUT "1005"
#endif
#ifndef MB_COMMUNITY_POST_SMS_PASTE
#define MB_COMMUNITY_POST_SMS_PASTE "1006"
#endif
#ifndef MB_COMMUNITY_POST_UPDATE_NEWS_2_11
#define MB_COMMUNITY_POST_UPDATE_NEWS_2_11 "1007"
#endif
#ifndef MB_COMMUNITY_POST_UPDATE_NEWS_LAST
#define MB_COMMUNITY_POST_UPDATE_NEWS_LAST "1008"
#endif
#ifndef MB_COMMUNITY_POST_PC_INSTALL
#define MB_COMMUNITY_POST_PC_INSTALL "1009"
#endif
#ifndef MB_HELP_ARTICLE_BALANCE
#define MB_HELP_ARTICLE_BALANCE "2001-settling-card-payments"
#endif
#ifndef MB_HELP_ARTICLE_EXCEL_IMPORT
#define MB_HELP_ARTICLE_EXCEL_IMPORT "2002-importing-spreadsheets"
#endif
#ifndef MB_HELP_ARTICLE_CHECK_CARD
#define MB_HELP_ARTICLE_CHECK_CARD "2003-debit-cards"
#endif
#ifndef MB_HELP_ARTICLE_UPDATE_NEWS_2_11
#define MB_HELP_ARTICLE_UPDATE_NEWS_2_11 "2004-update-2-11"
#endif
#ifndef MB_HELP_ARTICLE_UPDATE_NEWS_LAST
#define MB_HELP_ARTICLE_UPDATE_NEWS_LAST "2005-latest-update"
#endif
#ifndef MB_HELP_ARTICLE_PC_INSTALL
#define MB_HELP_ARTICLE_PC_INSTALL "2006-installing-the-pc-manager"
#endif

namespace {

// Both paths are appended straight to a site address and bring their own leading slash and query.
constexpr const char* kPrivacyPath = "/policy/privacy.html?hideHeader=true";
constexpr const char* kTermsPath = "/policy/terms.html?hideHeader=true";

// No separator is added between the board address and the post number, so the board setting has to
// end with whatever belongs there.
std::string community(const char* post) {
    return std::string(MB_COMMUNITY_BOARD) + post;
}

// A help-centre article in Japanese or English.
std::string helpCenter(bool japanese, const char* article) {
    return std::string(MB_HELP_CENTER) + (japanese ? "/hc/ja/articles/" : "/hc/en-us/articles/") +
           article;
}

// The usual pattern of help pages: the community post for Korean, the help
// centre's article otherwise.
std::string helpPage(const char* post, const char* article) {
    // Korean is tested first; of the rest, Japanese gets the "ja" articles and every other
    // language the "en-us" ones. With the default settings, the balance page in Japanese ends in
    // "/hc/ja/articles/2001-settling-card-payments".
    if (Config::IsKorean()) return community(post);
    return helpCenter(Config::IsJapanese(), article);
}

// The web-page screen in its default (full-screen) style.
void presentHelp(ui::ViewController& from, const std::string& url,
                 const std::string* title = nullptr, bool hideBackForward = false) {
    // Everything is set before presenting, because the screen loads its address when it appears. A
    // null title leaves the header label without text. The title is copied, so callers may pass
    // the address of a local string.
    auto help = HelpSubViewCon::create();
    if (!help) return;
    help->setIsHiddenBackForwardBtn(hideBackForward);
    help->setSubViewContent(url);
    if (title) help->setTitle(*title);
    from.presentViewController(help, true);
}

// Null when there is no key window or the window has no root controller; callers must check.
std::shared_ptr<ui::ViewController> tabRoot() {
    auto window = ui::Application::sharedApplication().keyWindow();
    return window ? window->rootViewController() : nullptr;
}

}  // namespace

std::shared_ptr<PopUpUrlUtil> PopUpUrlUtil::sharedPopUpUrlUtil() {
    // The constructor is private, which rules out std::make_shared, so the instance is created
    // with new inside a member. The static keeps it alive for the rest of the run, as a delegate
    // needs.
    static const std::shared_ptr<PopUpUrlUtil> shared(new PopUpUrlUtil());
    return shared;
}

bool PopUpUrlUtil::isInstallTabulo() const {
    return ui::Application::sharedApplication().canOpenURL(kCalculatorScheme);
}

// Checks on each call, so installing or removing the app takes effect at once. The controller is
// used only on the store path.
void PopUpUrlUtil::tabuloShow(const std::shared_ptr<ui::ViewController>& viewController) {
    if (isInstallTabulo()) {
        defalutOpenURL(kCalculatorScheme);
        return;
    }
    appStore(MB_CALCULATOR_STORE_ID, MB_STORE_PROVIDER_TOKEN, kCampaignToken, viewController);
}

void PopUpUrlUtil::appStore(const std::string& storeId, const std::string& providerToken,
                            const std::string& campaignToken,
                            const std::shared_ptr<ui::ViewController>& targetViewController) {
    // Store id "123" with no provider token and campaign "ztconfig" gives the store page followed
    // by "123?mt=8&ct=ztconfig". It is built up front because two later branches fall back to it.
    std::string address = std::string(MB_APP_STORE_PAGE) + storeId + "?mt=8";
    if (!providerToken.empty()) address += "&pt=" + providerToken;
    if (!campaignToken.empty()) address += "&ct=" + campaignToken;

    // Returns before the overlay is shown, so there is nothing to hide on this path.
    if (!ui::StoreProductViewController::isAvailable()) {
        defalutOpenURL(address);
        return;
    }
    LoadingOverlay::current().show();
    auto sheet = std::make_shared<ui::StoreProductViewController>();
    sheet->setDelegate(sharedPopUpUrlUtil());
    fnd::Log::info("popup", "loadProductWithParameters");
    // Unlike the address, the parameters include the tokens even when they are empty.
    ui::StoreProductViewController::Parameters parameters{
        {ui::StoreProductViewController::kParameterITunesItemIdentifier, storeId},
        {ui::StoreProductViewController::kParameterProviderToken, providerToken},
        {ui::StoreProductViewController::kParameterCampaignToken, campaignToken}};
    // The callback holds the sheet, the controller and the address by value, since this method has
    // usually returned when it runs. Nothing else here keeps the sheet alive while it loads.
    sheet->loadProductWithParameters(std::move(parameters), [sheet, targetViewController, address](
                                                                bool loaded, const std::string&) {
        // Hidden before the result is looked at, so that success, failure and a null controller
        // all take the overlay down.
        LoadingOverlay::current().hide();
        if (!loaded) {
            defalutOpenURL(address);
            return;
        }
        // Without a controller the loaded sheet is dropped and nothing opens, not even the
        // address.
        if (!targetViewController) return;
        targetViewController->presentViewController(sheet, true);
        // Changes a default shared by the whole app, not just this sheet;
        // productViewControllerDidFinish sets it to false again, so the two must stay paired.
        ui::NavigationBar::setDefaultTranslucent(true);
    });
}

void PopUpUrlUtil::productViewControllerDidFinish(ui::StoreProductViewController&) {
    fnd::Log::info("popup", "productViewControllerDidFinish");
    ui::NavigationBar::setDefaultTranslucent(false);
}

void PopUpUrlUtil::defalutOpenURL(const std::string& url) {
    auto& app = ui::Application::sharedApplication();
    // An address that nothing can open is ignored without a message to the user or the caller.
    if (app.canOpenURL(url)) app.openURL(url);
}

void PopUpUrlUtil::presentSafariWithUrl(const std::string& url) {
    // Does nothing when there is no root controller to present from.
    if (auto root = tabRoot()) presentSafariWithUrl(url, *root);
}

void PopUpUrlUtil::presentSafariWithUrl(const std::string& url, ui::ViewController& targetVC) {
    // The platform would raise on another scheme; here it is refused.
    auto safari = ui::SafariViewController::create(url);
    // A refused address comes back as null, and the request ends here without opening anything.
    if (!safari) return;
    safari->setPreferredBarTintColor(AppTheme::header());
    safari->setPreferredControlTintColor(AppTheme::headerIcon());
    safari->setTexts({NSStringLocalized::localizedXml("web_page_done"), NSStringLocalized::localizedXml("web_page_fail")});
    safari->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    targetVC.presentViewController(safari, true);
}

void PopUpUrlUtil::popUpUrlWithTitle(ui::ViewController& viewController, const std::string& strUrl,
                                     const std::string& title, bool isHiddenBackForwardBtn) {
    // Differs from presentHelp in asking for the OverFullScreen style and in always passing a
    // title.
    auto help = HelpSubViewCon::create();
    if (!help) return;
    help->setIsHiddenBackForwardBtn(isHiddenBackForwardBtn);
    help->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    help->setSubViewContent(strUrl);
    help->setTitle(title);
    viewController.presentViewController(help, true);
}

void PopUpUrlUtil::popUpUrlWithTitle(ui::ViewController& viewController, const std::string& strUrl,
                                     const std::string& title) {
    // Passing false keeps the back and forward buttons visible.
    popUpUrlWithTitle(viewController, strUrl, title, false);
}

void PopUpUrlUtil::popUpPrivacyPolicy(ui::ViewController& viewController) {
    // Only Korean has its own site here; Japanese uses the default one, whereas popUpPolicy has a
    // separate Japanese site.
    const std::string site = Config::IsKorean() ? MB_SITE_KO : MB_SITE_DEFAULT;
    const std::string title = NSStringLocalized::localizedXml("cloud_my_page_privacy");
    // The last argument hides the back and forward buttons, as for the terms page; the help pages
    // keep them.
    presentHelp(viewController, site + kPrivacyPath, &title, true);
}

void PopUpUrlUtil::popUpPolicy(ui::ViewController& viewController) {
    const std::string site = Config::IsKorean()     ? MB_SITE_KO
                             : Config::IsJapanese() ? MB_SITE_JA
                                                    : MB_SITE_DEFAULT;
    const std::string title = NSStringLocalized::localizedXml("cloud_my_page_terms_of_service");
    presentHelp(viewController, site + kTermsPath, &title, true);
}

void PopUpUrlUtil::popUpHelpCardUsageException(ui::ViewController& viewController) {
    const std::string title = NSStringLocalized::localizedXml("help_text");
    // Uses the community post in every language, with no help-centre article to choose from.
    presentHelp(viewController, community(MB_COMMUNITY_POST_CARD_USAGE_EXCEPTION), &title);
}

void PopUpUrlUtil::popUpHelpBalance(ui::ViewController& viewController) {
    const std::string title = NSStringLocalized::localizedXml("help_text");
    presentHelp(viewController, helpPage(MB_COMMUNITY_POST_BALANCE, MB_HELP_ARTICLE_BALANCE),
                &title);
}

void PopUpUrlUtil::popUpHelpExcelImport(ui::ViewController& viewController) {
    // Passes no title, so the header label stays blank, while the screen still gives its
    // navigation item the help text.
    presentHelp(viewController,
                helpPage(MB_COMMUNITY_POST_EXCEL_IMPORT, MB_HELP_ARTICLE_EXCEL_IMPORT));
}

void PopUpUrlUtil::popUpHelpCheckCard(ui::ViewController& viewController) {
    const std::string title = NSStringLocalized::localizedXml("help_text");
    presentHelp(viewController, helpPage(MB_COMMUNITY_POST_CHECK_CARD, MB_HELP_ARTICLE_CHECK_CARD),
                &title);
}

void PopUpUrlUtil::popUpHelpShortcut(ui::ViewController& viewController) {
    // Opens in the in-app browser instead of the web-page screen, and shows the community post
    // whatever the language.
    presentSafariWithUrl(community(MB_COMMUNITY_POST_SHORTCUT), viewController);
}

void PopUpUrlUtil::popUpHelpSmsPasteKor(ui::ViewController& viewController) {
    presentSafariWithUrl(community(MB_COMMUNITY_POST_SMS_PASTE), viewController);
}

void PopUpUrlUtil::popUpUpdateNews2_11_X(ui::ViewController& viewController) {
    // Goes through popUpUrlWithTitle, so update news opens over the full screen with the history
    // buttons showing.
    popUpUrlWithTitle(
        viewController,
        helpPage(MB_COMMUNITY_POST_UPDATE_NEWS_2_11, MB_HELP_ARTICLE_UPDATE_NEWS_2_11),
        NSStringEasy::localized("updateNews"));
}

void PopUpUrlUtil::popUpUpdateNewsLastVersion(ui::ViewController& viewController) {
    popUpUrlWithTitle(
        viewController,
        helpPage(MB_COMMUNITY_POST_UPDATE_NEWS_LAST, MB_HELP_ARTICLE_UPDATE_NEWS_LAST),
        NSStringEasy::localized("updateNews"));
}

void PopUpUrlUtil::popUpNewPCInstallHelp() {
    // Japanese has a help-centre article; every other language the post.
    const std::string url = Config::IsJapanese() ? helpCenter(true, MB_HELP_ARTICLE_PC_INSTALL)
                                                 : community(MB_COMMUNITY_POST_PC_INSTALL);
    // There is no controller parameter, so the browser is presented from the key window's root.
    presentSafariWithUrl(url);
}
