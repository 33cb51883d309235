#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/base/TabRoots.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "settings/PasswordViewCon.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class CommonButton;
class HTopAwseomIconButton;

// The more tab's root: a grouped table of four sections under a header
// that stacks the log-in box, a native ad and a row of three large buttons,
// with a server notice or the update-news banner at the bottom. Every row
// opens another screen or does one thing; the menu itself stores only the
// chosen app language and the notices it marks as shown.
class SettingViewController : public BaseViewController,
                              public MoreTabRoot,
                              public PasswordViewDelegate,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
  public:
    // One row of sections 0 and 3.
    struct Row {
        std::string key;
        std::string text;
        std::shared_ptr<ui::View> leftView;
        std::string detailText;
        std::shared_ptr<ui::View> rightView;
    };
    // A language of the language sheet: its code and its name as shown.
    // The sheet lists those the bundle holds texts for.
    struct Language {
        const char* code;
        const char* name;
    };
    static std::vector<Language> languages();
    // The stored choice the program starts in next time.
    static constexpr const char* kAppleLanguages = "AppleLanguages";
    static constexpr double kLoginBoxHeightIn = 165;
    static constexpr double kLoginBoxHeightOut = 70;
    static constexpr double kAdHeight = 170;
    static constexpr double kTopRowHeight = 86;

    SettingViewController();
    ~SettingViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void reloadViewController() override;
    void showNativeAdd(const std::shared_ptr<ui::View>& view) override;

    // MoreTabRoot
    void settingReload() override;
    bool isThemeScreen(const void* controller) const override;

    void makeTable();
    void layoutTopAdView();
    void didSelectTableRowPC();
    void pushPCHelpViewController(bool animated = true);
    void oldPC();
    void goHelp();
    void goFeedBack();
    void googleAdAgreeEu();
    void didActionPassView(int viewType) override;
    static std::shared_ptr<ui::Label> newBadge();
    static std::shared_ptr<ui::View> getLeftView(bool isImage, const std::string& name,
                                                 uint32_t subIconName = 0, uint32_t subIconName2 = 0,
                                                 uint32_t glyphWithoutImage = 0);
    // The language sheet; choose() of its row as a person's tap would.
    void showLanguageSheet();
    void chooseLanguage(int index);

    // The log-in box and the bottom banner.
    void loginView();
    void layoutLoginView();
    void showConfigBanner();
    double loginBoxHeight() const;

    // What shows, for tests and the console.
    const std::vector<Row>& arrayDataFirst() const { return arrayDataFirst_; }
    const std::vector<Row>& arrayDataFour() const { return arrayDataFour_; }
    std::vector<std::string> topButtonKeys() const;
    bool isShowLoginView() const { return isShowLoginView_; }
    double headerHeight() const;
    const std::shared_ptr<ui::View>& topView() const { return topView_; }
    const std::shared_ptr<ui::View>& bottomBanner() const { return bottomBanner_; }
    const std::shared_ptr<ui::View>& loginBox() const { return loginView_; }
    const std::shared_ptr<ui::TableView>& tableSubView() const { return table_; }

    // Table
    int numberOfSectionsInTableView(ui::TableView&) override { return 4; }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

  private:
    bool shouldShowLoginBox() const;
    bool isTopRowShown() const;
    void push(const std::shared_ptr<ui::ViewController>& screen);
    void selectFirst(const std::string& key);
    void selectFour(const std::string& key);
    void openNotices();
    void layoutTopRow(double width, double y);
    void layoutSignedIn(double boxWidth);
    void layoutSignedOut();

    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::View> topView_;
    std::shared_ptr<ui::View> topAdView_;
    std::shared_ptr<ui::View> loginView_;
    std::shared_ptr<ui::View> loginMainView_;
    std::shared_ptr<CommonButton> loginBtn_;
    bool isShowLoginView_ = false;
    std::shared_ptr<ui::View> secondTopView_;
    std::shared_ptr<ui::View> secondTopLine1_, secondTopLine2_;
    std::shared_ptr<HTopAwseomIconButton> btnPC_, btnTabulo_, btnHelp_, btnFeedBack_;
    std::shared_ptr<ui::ImageView> imageIconTabulo_;
    std::vector<std::shared_ptr<HTopAwseomIconButton>> arrayBtnTop_;
    std::vector<Row> arrayDataFirst_;
    std::vector<Row> arrayDataFour_;
    std::string subCurStr_;
    std::shared_ptr<ui::View> bottomBanner_;
    std::shared_ptr<ui::ViewController> settingBackupView_;
    std::shared_ptr<ui::ViewController> themeView_;
    fnd::ObserverToken pcHelpToken_;
};
