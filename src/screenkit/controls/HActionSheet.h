#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screenkit/controls/CommonButton.h"
#include "platform/foundation/Regex.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LinkLabel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// The system's own bottom sheet, presented over the full screen: a dimmed
// backdrop, an optional title, help texts (the first with links and bold
// version numbers), a picture, a custom view, the rows and a close button.
//
// Choosing a row: with isNotDismiss the row becomes the selected one and the
// selection handler runs; otherwise the sheet dismisses itself and the
// selection handler runs once it is gone. The close handler runs once on
// every way out, before the selection handler; disappearing also resets tag,
// dicTextColorByIndex (kept, emptied) and lastHelpText.
//
// Layout types: 3 the standard sheet, 4 the full-width update notice, 0 a
// compact list at the top right; 1 and 2 get no layout of their own.
class HActionSheet : public ui::ViewController,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate {
  public:
    using SelectedAction = std::function<void(int row)>;
    using PlainAction = std::function<void()>;
    using LinkAction = std::function<void(const std::string& helpText)>;
    using SheetLinkAction = std::function<void(HActionSheet& sheet, const std::string& address)>;
    using SheetAction = std::function<void(HActionSheet& sheet)>;

    static constexpr int kTypeCompact = 0;
    static constexpr int kTypeStandard = 3;
    static constexpr int kTypeNotice = 4;
    static constexpr double kSlideInDelay = 0.01;
    static constexpr double kSlideInSeconds = 0.2;
    static constexpr double kRowDelay = 0.15;
    static constexpr double kScrollDelay = 0.1;

    HActionSheet(int type, SelectedAction hActionSheetSelectedAction);
    // Type 3.
    explicit HActionSheet(SelectedAction hActionSheetSelectedAction);

    // A plain list of `rows` in the sheet of that type, presented over
    // `presenter` without animation, `selected` marked (-1 none); `chosen`
    // (may be empty) gets the row picked.
    static void presentList(ui::ViewController& presenter, int type,
                            const std::vector<std::string>& rows, int selected,
                            SelectedAction chosen);

    // --- What the caller fills in ------------------------------------------
    std::vector<std::string> arrayNames;
    std::vector<std::string> arrayKey;
    // Row text colours by row index as text ("%d"); present switches off the
    // selected-row colour.
    std::optional<std::map<std::string, ui::Color>> dicTextColorByIndex;
    std::string lastHelpText;
    std::string textTitle;
    std::string imageName;
    std::string cancelName;
    std::string firstHelpText;
    std::shared_ptr<ui::View> helpView;
    bool isNotDismiss = false;
    bool isNotSelectIndex = false;
    bool isHelpUrlLink = true;
    bool isHelpTextLink = false;
    std::optional<fnd::Regex> textLinkRegularExpression;
    bool isHelpBold = false;
    // 0 left, 1 centre.
    int buttonAlignment = 0;
    double helpTextLineSpacing = 0;
    ui::Font helpTextFont;
    int tag = 0;
    int hActionSheetType = kTypeStandard;
    ui::Color rowBackgroundColor;
    ui::Color rowSelectedBackgroundColor;
    std::shared_ptr<CommonButton> btnTitleRight;

    const std::vector<std::string>& arrayHelpLink() const { return arrayHelpLink_; }
    void setArrayHelpLink(std::vector<std::string> helpTexts, LinkAction hActionSheetLinkAction);
    int selectedIndex() const { return selectedIndex_; }
    void settingSelectedIndex(int index);
    void setCloseAction(PlainAction action) { hActionSheetCloseAction_ = std::move(action); }
    void setDoneAction(PlainAction action) { hActionSheetDoneAction_ = std::move(action); }
    void setTitleRightAction(SheetAction action) {
        hActionSheetTitleRightAction_ = std::move(action);
    }
    void setHelpLinkAddressAction(SheetLinkAction action) {
        hActionSheetHelpLinkAddressAction_ = std::move(action);
    }
    void setSelectedAction(SelectedAction action) { selectedAction_ = std::move(action); }

    // --- Operations --------------------------------------------------------
    // The slide-in, 0.01 s later.
    void show();
    void _show();
    // Dismisses the sheet without animation.
    void hide();
    void selectRow(int row);
    double getHeightRow() const;
    void btnLinkTouch(CommonButton& button);
    void didTabDone();
    void didTabBtnRight();
    bool isShowed() const { return isShowed_; }

    // --- Views (after loading) ----------------------------------------------
    const std::shared_ptr<ui::TableView>& myTableView() const { return table_; }
    const std::shared_ptr<ui::LinkLabel>& lblFirstHelp() const { return lblFirstHelp_; }
    const std::shared_ptr<ui::LinkLabel>& lblLastHelp() const { return lblLastHelp_; }
    const std::shared_ptr<CommonButton>& closeButton() const { return btnClose_; }
    const std::shared_ptr<ui::View>& container() const { return viewBack_; }
    const std::shared_ptr<ui::View>& panel() const { return viewBgTop_; }
    const std::shared_ptr<ui::ScrollView>& helpScrollView() const { return helpScroll_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return lblTitle_; }
    const std::shared_ptr<ui::Button>& backdrop() const { return backdrop_; }

    // --- View controller -----------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // --- Table ---------------------------------------------------------------
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
        return getHeightRow();
    }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  private:
    void initSelf();
    void addViews();
    // Lays out the help area from y 0 at width W; answers its content height.
    double layoutHelp(double W);
    // The layout pass, one function per sheet type.
    void applyColours();
    void placeTitle(double W, bool withButton);
    // Help area, table and top line of the bottom sheets: the table holds at
    // most tableLimit points of rows, the help area at most helpLimit.
    void layoutSheetBody(double W, double tableLimit, double helpLimit, double contentH);
    void layoutStandardSheet(double viewW, double viewH);
    void layoutNoticeSheet(double viewW, double viewH);
    void layoutCompactList(double viewW);
    void applyHelpTexts();
    double windowWidth() const;
    double windowHeight() const;

    std::vector<std::string> arrayHelpLink_;
    int selectedIndex_ = 0;
    SelectedAction selectedAction_;
    PlainAction hActionSheetCloseAction_;
    PlainAction hActionSheetDoneAction_;
    LinkAction linkAction_;
    SheetLinkAction hActionSheetHelpLinkAddressAction_;
    SheetAction hActionSheetTitleRightAction_;
    bool isShowed_ = false;

    std::shared_ptr<ui::Button> backdrop_;
    std::shared_ptr<ui::View> viewBack_;
    std::shared_ptr<ui::View> viewBgTop_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::View> lineTop_;
    std::shared_ptr<ui::View> viewTitle_;
    std::shared_ptr<ui::Label> lblTitle_;
    std::shared_ptr<ui::ScrollView> helpScroll_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::View> shownHelpView_;
    std::shared_ptr<ui::LinkLabel> lblFirstHelp_;
    std::shared_ptr<ui::LinkLabel> lblLastHelp_;
    std::shared_ptr<CommonButton> btnClose_;
    double tableWidth_ = 0;
};
