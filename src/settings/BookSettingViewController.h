#pragma once

#include <memory>
#include <vector>

#include "foundation/Book.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "screenkit/base/BaseViewController.h"

// One row of the books list: the book's name, a check mark on the current
// book, and a hair line under the last row.
class BookSettingCell : public ui::TableViewCell {
  public:
    explicit BookSettingCell(const std::string& reuseIdentifier);
    const std::shared_ptr<ui::View>& lineTop() const { return lineTop_; }
    const std::shared_ptr<ui::View>& lineBottom() const { return lineBottom_; }
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::View> lineTop_, lineBottom_;
    std::shared_ptr<ui::Label> lblCheck_;  // the check mark, drawn in the icon font
};

// The signed-in user's books as the server lists them, the current one
// checked: the plus adds a book, a row renames its book (both in the book
// editor), and in edit mode every book but the default one can be deleted.
// The server's default book is always the current one; this screen never
// chooses it.
class BookSettingViewController : public BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
  public:
    static constexpr double kRowHeight = 46;
    static constexpr int kTagAdd = 0;
    static constexpr int kTagEdit = 1;

    // "BookListReload": the list is fetched again at the next appearance.
    static bool isBookListReload();
    static void setBookListReload(bool reload);

    BookSettingViewController();

    const std::vector<Book>& list() const { return list_; }
    const std::shared_ptr<ui::TableView>& tableSubView() const { return tableSubView_; }

    // Fetches the list when signed in and it is due.
    void reload();
    void fetchProductInformation();
    void didTabRightBtn(ui::Control& sender);
    void editActionFunc();
    void changeModeEditClose() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    bool canMoveRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
    void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                            ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  private:
    void layoutRightButton();
    void layoutEditMode();
    void deleteBook(int bookId);

    std::vector<Book> list_;
    std::shared_ptr<ui::TableView> tableSubView_;
};
