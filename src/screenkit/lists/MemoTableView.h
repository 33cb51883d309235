#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonTableView.h"
#include "platform/foundation/Date.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/View.h"

class Memo;
class MemoRepository;
class MemoTableView;

class MemoTableViewDelegate {
  public:
    virtual ~MemoTableViewDelegate() = default;
    virtual void didSelectRowMemoTableView(const std::shared_ptr<Memo>& memo) = 0;
    virtual void didChangeIsShowMemoButton(MemoTableView& /*view*/) {}
    virtual void didTabShowConfigMemoButton(MemoTableView& /*view*/) {}
};

// The memos of a span of days grouped by day, newest first, with every
// pinned memo in a group of its own on top (section 0). A tap on a memo
// goes to the delegate; a tap on a web address in a body opens it (http
// and https at once, mailto and tel after a confirmation, nothing else).
// With isShowConfig the list's header is the panel of the records tab's
// memo button: a picture of it and the switch that shows or hides it.
class MemoTableView : public ui::View,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate {
  public:
    using MemoPtr = std::shared_ptr<Memo>;
    using Memos = std::vector<MemoPtr>;
    static constexpr const char* kAddMemoDateKey = "AddMemoDate";
    static constexpr double kHeaderHeight = 31;
    static constexpr double kOneDayHeaderHeight = 2;
    static constexpr double kNullHeight = 0.1;
    static constexpr double kConfigHeight = 295;
    static constexpr double kConfigPanelHeight = 275;
    static constexpr double kConfigPictureHeight = 141;

    static std::shared_ptr<MemoTableView> init();

    // The span's unpinned memos and every pinned memo, then reload2.
    void reload(std::optional<fnd::Date> startDate, std::optional<fnd::Date> endDate,
                MemoPtr selectMemo);
    // Groups a flat list (newest first) and the pinned memos and shows them.
    void reload2(std::optional<fnd::Date> startDate, std::optional<fnd::Date> endDate,
                 MemoPtr selectMemo, const Memos& flat, const Memos& pinned);
    void reload();

    // The day header text of a group (its first memo's day).
    std::string headerText(int section) const;
    // A person's tap on a link: the address as found in the body.
    void openLink(const std::string& url);

    std::weak_ptr<MemoTableViewDelegate> delegate;
    std::shared_ptr<CommonTableView> myTableView;
    bool isShowConfig = false;
    bool isOneDay = false;
    bool isShowFullDate = false;
    int intSelectDay = 0;
    std::vector<Memos> arrayGroup;
    std::vector<Memos> arrayPinnedGroup;
    std::vector<std::shared_ptr<ui::View>> arrayHearderView;
    MemoPtr selectMemo;
    int selectSection = 0, selectRow = 0;
    std::optional<fnd::Date> startDate, endDate;
    std::shared_ptr<MemoRepository> memoRepository;
    std::shared_ptr<ui::View> noDataImg;
    std::shared_ptr<ui::Label> noDataLabel;
    // The memo button's settings panel, made on first show.
    std::shared_ptr<ui::View> configHeader;
    std::shared_ptr<ui::View> configPanel;
    std::shared_ptr<ui::Label> configTitle;
    std::shared_ptr<CommonButton> configCloseButton;
    std::shared_ptr<ui::ImageView> configPicture;
    std::shared_ptr<ui::View> configLine;
    std::shared_ptr<ui::Label> configSwitchLabel;
    std::shared_ptr<ui::Switch> configSwitch;

    // Table.
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView,
                                                  ui::IndexPath indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView,
                                                     int section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

    void layoutSubviews() override;
    std::string className() const override { return "MemoTableView"; }

  private:
    const Memos* rowsOf(int section) const;
    MemoPtr memoAt(ui::IndexPath path) const;
    void makeHeaderViews();
    void selectionScroll();
    void highlight(const std::vector<std::shared_ptr<ui::View>>& views);
    void showConfigHeader();
    void makeConfigPanel();
    void layoutConfigPanel(double width);
    void styleConfigSwitch();
    void memoButtonSwitched();
};
