/*
 * Shows the titles of a JSON list in a table and pushes a page with the licence text of the row
 * tapped. The list is read once, in the constructor, and does not change afterwards, so the
 * table's row numbers serve as direct indexes into entries_. The table asks this controller for
 * the row count and the cells, and reports a selection back to it. The colours travel along as a
 * Look, which is copied into each page.
 */
#include "platform/ui/AcknowledgementsViewController.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace ui {

namespace {

constexpr double kMargin = 16;

// One licence's text on a page of its own.
class LicenceTextController : public ViewController {
  public:
    LicenceTextController(std::string text, AcknowledgementsViewController::Look look)
        : text_(std::move(text)), look_(look) {}
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        view()->setBackgroundColor(look_.background);
        scroll_ = std::make_shared<ScrollView>();
        label_ = std::make_shared<Label>();
        label_->setTextColor(look_.text);
        label_->setNumberOfLines(0);
        label_->setFont(Font::systemFont(12));
        label_->setText(text_);
        scroll_->addSubview(label_);
        view()->addSubview(scroll_);
    }
    void viewDidLayoutSubviews() override {
        ViewController::viewDidLayoutSubviews();
        const Rect bounds = view()->bounds();
        scroll_->setFrame(bounds);
        // The label is inset by the margin on both sides and measured at that width, with a height
        // limit far beyond an ordinary text. In a view 320 wide the label is 288 wide; a text 500
        // high then gives a scroll content of 320 by 532, no wider than the view.
        const double width = bounds.width() - 2 * kMargin;
        const double height = label_->sizeThatFits({width, 1e6}).height;
        label_->setFrame({kMargin, kMargin, width, height});
        scroll_->setContentSize({bounds.width(), height + 2 * kMargin});
    }

  private:
    std::string text_;
    AcknowledgementsViewController::Look look_;
    std::shared_ptr<ScrollView> scroll_;
    std::shared_ptr<Label> label_;
};

}  // namespace

// A missing, unreadable or malformed list gives an empty vector instead of an error. An item
// without a string title is dropped, while one with a title but no string text keeps its row and
// opens an empty page.
std::vector<AcknowledgementsViewController::Entry> AcknowledgementsViewController::bundleEntries() {
    std::vector<Entry> entries;
    const std::string path = fnd::Bundle::mainBundle().pathForResource("Acknowledgements", "json");
    if (path.empty()) return entries;
    const auto text = fnd::FileUtil::readAll(path);
    const auto list = text ? fnd::Json::parse(*text) : std::nullopt;
    if (!list || !list->is_array()) return entries;
    for (const auto& item : *list) {
        // The order of these tests matters: operator[] on a const JSON object needs the key to be
        // present, and get<std::string>() throws on a value of another type.
        if (!item.is_object() || !item.contains("title") || !item["title"].is_string()) continue;
        entries.push_back({item["title"].get<std::string>(),
                           item.contains("text") && item["text"].is_string() ? item["text"].get<std::string>()
                                                                              : std::string()});
    }
    return entries;
}

AcknowledgementsViewController::AcknowledgementsViewController()
    : AcknowledgementsViewController(Look{}) {}

AcknowledgementsViewController::AcknowledgementsViewController(Look look)
    : entries_(bundleEntries()), look_(look) {}

void AcknowledgementsViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(look_.background);
    tableView = std::make_shared<TableView>();
    tableView->setBackgroundColor(look_.background);
    tableView->setSeparatorColor(look_.separator);
    // shared_from_this() needs a shared_ptr that already owns the controller, so this cannot move
    // into the constructor.
    auto self = std::static_pointer_cast<AcknowledgementsViewController>(shared_from_this());
    tableView->setDataSource(self);
    tableView->setDelegate(self);
    view()->addSubview(tableView);
}

void AcknowledgementsViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    tableView->setFrame(view()->bounds());
}

int AcknowledgementsViewController::numberOfRowsInSection(TableView&, int) {
    return static_cast<int>(entries_.size());
}

std::shared_ptr<TableViewCell> AcknowledgementsViewController::cellForRowAtIndexPath(TableView& table,
                                                                                     IndexPath indexPath) {
    auto cell = table.dequeueReusableCell("licence");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "licence");
    // Set on fresh and reused cells alike, since a reused one may still carry the title of an
    // earlier row.
    cell->setBackgroundColor(look_.background);
    cell->textLabel()->setTextColor(look_.text);
    cell->textLabel()->setText(entries_[indexPath.row].title);
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void AcknowledgementsViewController::didSelectRowAtIndexPath(TableView& table, IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    auto page = std::make_shared<LicenceTextController>(entries_[indexPath.row].text, look_);
    page->setTitle(entries_[indexPath.row].title);
    // Without a navigation controller the page is dropped and the tap does no more than deselect
    // the row.
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

}  // namespace ui
