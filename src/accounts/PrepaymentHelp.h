#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

// A row of the prepayment help: a numbered title, a text and an optional
// picture under them.
class TextImageCell : public ui::TableViewCell {
  public:
    explicit TextImageCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Subtitle,
                           std::string reuseIdentifier = "UITableViewCell");
    double tableViewWidth = 0;
    std::shared_ptr<ui::ImageView> picture;
    void layoutSubviews() override;
    std::string className() const override { return "TextImageCell"; }
};

// The card that explains marking card spending as prepaid, shown over the
// whole screen. Of type 1 it carries a "do not show again" check; closed
// with the check set, it is not shown by the bulk-edit bar any more.
class PrepaymentHelp : public BaseViewController,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate {
  public:
    // The standard user default set to "YES" by a close with the check set.
    static constexpr const char* kDoNotShowKey = "IsDoNotShowPrepaymentHelp";
    static constexpr double kMaxWidth = 400;

    PrepaymentHelp();

    void setPrepaymentHelpType(int type) { prepaymentHelpType = type; }
    void setPrepaymentHelpCloseAction(std::function<void()> action) {
        prepaymentHelpCloseAction = std::move(action);
    }
    // Dismisses without animation.
    void hide();
    // The close button: dismiss, remember the check, run the close action.
    void close();
    void toggleDoNotShow();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0; }

    int prepaymentHelpType = 0;
    std::function<void()> prepaymentHelpCloseAction;
    bool isShowed = false;
    bool isDoNotShow = false;
    double widthTable = 0;
    // Title, text and a picture's name (or "").
    std::vector<std::vector<std::string>> arrayNames;
    std::shared_ptr<ui::TableView> myTableView;
    std::shared_ptr<ui::View> viewBg, viewTop;
    std::shared_ptr<ui::Button> btnBg;
    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::Button> btnDoNotShow;
    std::shared_ptr<ui::Label> lblDoNotShow;
    std::shared_ptr<HButton> btnOk;

  private:
    std::shared_ptr<ui::Image> pictureOf(int row) const;
};
