// The message screens, reached from the more tab's message settings.
#include "ScreensGallery.h"
#include "app/quentaAppDelegate.h"
#include "screenkit/controls/HActionSheet.h"
#include "foundation/NSStringEasy.h"
#include "foundation/Util.h"
#include "platform/foundation/Pasteboard.h"
#include "records/InOutRootViewController.h"
#include "screenkit/controls/CommonButton.h"
#include "platform/ui/GestureRecognizer.h"
#include "messagescreens/SmsSettingViewCon.h"
#include "messagescreens/SmsHelpViewController.h"
#include "storage/AssetRepository.h"
#include "storage/Asset.h"
#include "app/MyTabBarController.h"
#include "platform/ui/NavigationController.h"

namespace {

std::shared_ptr<SmsSettingViewCon> openSettings(GalleryDriver& d) {
    d.run("tab 3");
    d.tap(NSStringEasy::localized("Copy-Paste Settings"));
    auto nav = d.app().settingNavi();
    return nav ? std::dynamic_pointer_cast<SmsSettingViewCon>(nav->topViewController()) : nullptr;
}

// Opens the settings with message reading on, switching it on in its sheet
// as a person would when it is off.
std::shared_ptr<SmsSettingViewCon> openSettingsReading(GalleryDriver& d) {
    auto page = openSettings(d);
    if (!page || page->sections().size() > 1) return page;
    d.run("tap @copyAndPasteStr");
    if (auto sheet = page->openSheet()) sheet->selectRow(1);
    d.wait(0.5);
    return page;
}

// Holds a finger on the records tab's paste button, as a person opens the
// saved messages.
void holdPasteButton(GalleryDriver& d) {
    d.run("tab 0");
    auto nav = d.app().inputOutputNavi();
    auto root = nav ? std::dynamic_pointer_cast<InOutRootViewController>(nav->viewControllers().front()) : nullptr;
    if (!root || !root->buttonInputSms) return;
    const ui::Rect b = root->buttonInputSms->bounds();
    auto finger = ui::Touch::begin(*root->buttonInputSms, {b.midX(), b.midY()});
    if (!finger) return;
    d.wait(0.6);
    finger->end();
    d.wait(1);
}

// Gives the book's first account a keyword, as the keyword editor would.
void keywordOnFirstAccount() {
    AssetRepository repo;
    auto accounts = repo.assetListNotDelete();
    if (accounts.empty() || !accounts.front()->smsString().empty()) return;
    accounts.front()->setSmsString("MIRA 1234;Mira Card");
    (void)repo.updateAsset(accounts.front());
}

}  // namespace

void addMessageScreens(ScreensGallery& gallery) {
    gallery.add("messages", "SmsSettingViewCon", [](GalleryDriver& d) { openSettingsReading(d); });
    gallery.add("messages", "SmsSettingViewCon_PasteSheet", [](GalleryDriver& d) {
        openSettingsReading(d);
        d.run("tap @copyAndPasteStr");
    });
    gallery.add("messages", "SmsSettingViewCon_MessageTextSheet", [](GalleryDriver& d) {
        openSettingsReading(d);
        d.run("tap @config2_list6_lable2");
    });
    gallery.add("messages", "SmsSaveViewController", [](GalleryDriver& d) {
        openSettingsReading(d);
        (void)Util::keepSmsPaste("[Mira Card] USD 1,200.00 approved at CORNER DELI 03/14 09:12");
        (void)Util::keepSmsPaste("Mira Bank: USD 45.00 spent at CITY BOOKS on 14-Mar-26. Avl bal USD 2,310.55");
        holdPasteButton(d);
    });
    gallery.add("messages", "SmsHelpViewController", [](GalleryDriver& d) {
        // A Korean book's first paste shows it; other languages never do, so
        // it is put over the tabs as the records tab puts it.
        auto help = std::make_shared<SmsHelpViewController>();
        help->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
        if (auto tabs = d.app().tabBarViewController()) tabs->presentViewController(help, false);
    });
    gallery.add("messages", "SmsFilterViewCon_Keywords", [](GalleryDriver& d) {
        keywordOnFirstAccount();
        openSettingsReading(d);
        d.tap(NSStringEasy::localized("Link Keyword to Account"));
    });
    gallery.add("messages", "SmsFilterViewCon_RemovalWords", [](GalleryDriver& d) {
        openSettingsReading(d);
        d.tap(GalleryDriver::text("config2_list6"));
    });
    gallery.add("messages", "SmsAccSmsViewCon", [](GalleryDriver& d) {
        keywordOnFirstAccount();
        openSettingsReading(d);
        // The clipboard is read only while reading is on.
        if (auto board = Util::GeneralPasteboard())
            board->setString("[Mira Card] USD 1,200.00 approved at CORNER DELI 03/14 09:12");
        d.tap(NSStringEasy::localized("Link Keyword to Account"));
        d.tap("MIRA 1234;Mira Card");
    });
}
