#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "messagescreens/UpdateParseOperation.h"
#include "platform/ui/TableView.h"

class HActionSheet;

// The message settings: whether message texts are read at all (the paste
// button and the pasteboard), the macro list's date and size, and whether a
// record made from a message shows the message text. Each switch is made in
// a bottom sheet and written at once into its settings row.
class SmsSettingViewCon : public BaseViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
  public:
    static constexpr double kRowHeight = 46;
    static constexpr double kHeaderHeight = 10;
    static constexpr double kShortcutTipHeight = 165;
    // The modes of the word lists the second section opens.
    static constexpr int kKeywordListMode = 1874;
    static constexpr int kRemovalWordListMode = 5372;

    struct Row {
        std::string key;
        std::string text;
        std::string detailTextLabel;
    };

    // The flag tells whether the screen runs for the program's start (the
    // macro feed update) rather than from the settings.
    static std::shared_ptr<SmsSettingViewCon> initWidthIsMainLoad(bool isMainLoad);
    explicit SmsSettingViewCon(bool isMainLoad);

    // Rebuilds both row lists and the table.
    void reloadViewController() override;
    // Stores the paste setting ("1" on); switching it off discards the
    // message texts waiting in the app group.
    void saveBtnSelected(bool on);
    // Stores whether records made from a message show its text.
    void saveBtnSelected2(bool on);

    // The feed address is a setting of the standard defaults under this key,
    // else of the environment; without either there is no feed.
    static constexpr std::string_view kMacroFeedAddress = "MacroFeedAddress";
    static constexpr const char* kMacroFeedEnvironment = "MIRABOOK_MACRO_FEED_URL";
    static std::string macroFeedAddress();
    static constexpr double kFeedTimeoutSeconds = 30;
    // A macro list is a few hundred short rows; anything far larger is not one.
    static constexpr std::size_t kMaxFeedBytes = std::size_t{4} << 20;

    // Downloads the macro feed and merges its rows into the macro table; one
    // download at a time. The list counts as updated (its date and the
    // program version stored) only when the server answered 2xx, the whole
    // document was read and its rows were saved.
    void loadData();

    const std::vector<std::vector<Row>>& sections() const { return sections_; }
    const std::shared_ptr<HActionSheet>& openSheet() const { return sheet_; }
    const std::shared_ptr<ui::TableView>& tableSubView() const { return table_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfSectionsInTableView(ui::TableView&) override { return static_cast<int>(sections_.size()); }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
        return kRowHeight;
    }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return kHeaderHeight; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

  private:
    std::string macroRowValue();
    void handleReply(const std::optional<std::string>& data, const std::optional<int>& status,
                     const std::string& answeredBy, const std::optional<std::string>& error);
    void handleLoadedApps(const UpdateParseOperation::Result& result);
    void failMacroUpdate(const std::string& message);
    void openOnOffSheet(const std::string& title, bool current, std::function<void(bool)> store);
    void didClosedActionSheet();

    bool isMainLoad_ = false;
    std::shared_ptr<ui::TableView> table_;
    std::vector<std::vector<Row>> sections_;
    std::shared_ptr<HActionSheet> sheet_;
    std::optional<ui::IndexPath> tapped_;
};
