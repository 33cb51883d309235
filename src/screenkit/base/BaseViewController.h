#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/KeyboardTracker.h"
#include "screenkit/base/ObserverSet.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Control.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"

namespace ui {
class Button;
class ImageView;
class Label;
class NavigationController;
class ScrollView;
}  // namespace ui
class quentaAppDelegate;
class CustomNavigationController;
// The repositories a screen may hold; each subclass makes the ones it uses.
class AssetRepository;
class EtcRepository;
class InOutComeRepository;
class CurrencyRepository;
class TagRepository;
class RepeatTransactionRepository;
class FavRepository;
class MessageMacroRepository;
class MemoRepository;
class CategoryRepository;
class BudgetRepository;

// The frame every screen of the program shares: edit mode, the hair line
// under the navigation bar, tab-bar hiding, keyboard tracking with the rule
// that keeps a form's save button above what opened, the no-data
// placeholder, the shared bottom filter bar, modal and pop-over wrappers,
// size and light/dark changes, the tab bar controller's delegate role and
// the banner slot. Subclasses override the empty hooks. Each concern lives
// in its own helper (KeyboardTracker, BottomFilterBar, EditModeBar,
// ModalWrappers, ObserverSet); this class only delegates, and new screen
// code composes those helpers rather than adding here.
class BaseViewController : public ui::ViewController, public ui::TabBarControllerDelegate {
  public:
    static constexpr int kLineTopTag = 1021233;
    static constexpr int kAdViewTag = -320;
    static constexpr int kLoadingOverlayTag = 987123;

    BaseViewController();

    // Life cycle.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) override;
    // The light/dark appearance changed from `previous`.
    virtual void traitCollectionDidChange(ui::UserInterfaceStyle previous);
    ui::StatusBarStyle preferredStatusBarStyle() const override;
    bool shouldAutorotate() const;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const;

    // Hooks.
    virtual void reloadViewController() {}
    virtual void changeTheme() {}
    virtual void baseDidEnterBackground() {}
    virtual void showFilterViewControl() {}
    virtual void showNativeAdd(const std::shared_ptr<ui::View>& /*view*/) {}

    // Services.
    // The application delegate. Defined by the app shell (mb_app): the base
    // screen sits below it, so screen libraries reach the shell's services
    // through the shell's interfaces (ShellServices, Navigator, …) instead
    // and never call this.
    quentaAppDelegate* appDelegate() const;
    void hideTabbar();
    void showTabbar();
    void showLineTop();
    void hideLineTop();
    void finishLoading();
    void _finishLoading();
    void baseRegistNotification();
    void baseRemoveNotification();
    void baseRegistNotificationMultiSelectView();
    void baseRemoveNotificationMultiSelectView();
    void showMultiSelectView();
    void hideMultiSelectView();
    void baseKeyboardWiilShowAddNotification();
    void baseKeyboardWiilShowRemoveNotification();
    virtual void baseKeyboardWillShow(const fnd::Notification& notification);
    virtual void baseKeyboardWillHide(const fnd::Notification& notification);
    // Keyboard did-change-frame: keeps the end frame (no screen uses it yet).
    void baseKeyboardDidChangeFrameAddNotification();
    void baseKeyboardDidChangeFrameRemoveNotification();
    void baseKeyboardDidChangeFrame(const fnd::Notification& notification);
    // The scroll rule (0.15 s later unless isDelay is false).
    void reOffsetScroll(const std::shared_ptr<ui::View>& field,
                        const std::shared_ptr<ui::View>& bottomView,
                        const std::shared_ptr<ui::View>& openView, double topPadding,
                        double bottomPadding, bool isDelay = true);
    void reOffsetScroll2_(const std::shared_ptr<ui::View>& field,
                          const std::shared_ptr<ui::View>& bottomView,
                          const std::shared_ptr<ui::View>& openView, double topPadding,
                          double bottomPadding);
    void baseShowNoDataImage(double x, double y, const std::string& msg = {});
    void showBottomFilterText(const std::string& text1, const std::string& text2,
                              bool isEditButtonHide);
    void setFrameBottomTextView();
    void btnFilterEditHidde(bool hidden);
    void viewFilterTextHidden(bool hidden);
    static std::shared_ptr<CustomNavigationController> getModalNavi(
        std::shared_ptr<ui::ViewController> screen);
    static std::shared_ptr<CustomNavigationController> getModalNaviPopOver(
        std::shared_ptr<ui::ViewController> screen, const std::shared_ptr<ui::View>& sourceView,
        ui::Rect sourceRect);
    static std::shared_ptr<ui::ViewController> getModalPopOver(
        std::shared_ptr<ui::ViewController> screen, const std::shared_ptr<ui::View>& sourceView,
        ui::Rect sourceRect);
    static std::shared_ptr<CustomNavigationController> customNavigationIpadStyle(
        std::shared_ptr<ui::ViewController> screen);
    void changeModeEdit();
    virtual void changeModeEditClose();
    void userNotVerifiedEmail();
    void bookSettingViewController();
    void myBookList();
    void showSyncAdViewController(const fnd::Notification& notification);
    void admobViewHide(bool hidden);
    // Places the native-ad controller's view 0.3 s later (no screen calls it).
    void loadNativeAdView();
    // The settings tab's native-ad card, through the ads' hook.
    void loadNativeAdViewTab4();
    // The rating prompt (ReviewPrompt): when due, on a tab's top screen and
    // the account detail screen.
    void showReviewAdFull();
    void showReview();
    void writeReviewInApp(int days);
    void writeReview();

    // Tab bar delegate.
    bool shouldSelectViewController(ui::TabBarController& tabBarController,
                                    ui::ViewController& controller) override;
    void didSelectViewController(ui::TabBarController& tabBarController,
                                 ui::ViewController& controller) override;

    // State.
    bool isKeyBoardShow = false;
    bool isLoading = false;
    bool isViewWill = false;
    bool isEditMode = false;
    bool isShowAd = false;
    std::shared_ptr<ui::View> kMonthView;
    std::shared_ptr<ui::View> noDataImage;
    std::shared_ptr<ui::View> viewNoData;
    // The native-ad controller; set only by the ads subsystem.
    std::shared_ptr<ui::ViewController> nativeViewController;
    std::shared_ptr<ui::Label> noDataLabel;
    // Slots only: the base class creates none.
    std::shared_ptr<AssetRepository> assetRepository;
    std::shared_ptr<EtcRepository> etcRepository;
    std::shared_ptr<InOutComeRepository> inOutComeRepository;
    std::shared_ptr<CurrencyRepository> currencyRepository;
    std::shared_ptr<TagRepository> tagRepository;
    std::shared_ptr<RepeatTransactionRepository> repeatTransactionRepository;
    std::shared_ptr<FavRepository> favRepository;
    std::shared_ptr<MessageMacroRepository> messageMacroRepository;
    std::shared_ptr<MemoRepository> memoRepository;
    std::shared_ptr<CategoryRepository> categoryRepository;
    std::shared_ptr<BudgetRepository> budgetRepository;
    std::shared_ptr<ui::View> adView;
    ui::Rect keyboardFrame;

    // The shared bottom filter bar (made by the first screen that shows it).
    static std::shared_ptr<ui::View> bottomFilterBar();
    static std::shared_ptr<ui::Button> bottomFilterEditButton();
    static std::shared_ptr<ui::Label> bottomFilterLabel(int index);

  private:
    ObserverSet backgroundObservers_;
    ObserverSet multiSelectObservers_;
    KeyboardTracker keyboard_;
};
