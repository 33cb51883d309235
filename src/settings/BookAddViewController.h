#pragma once

#include <memory>
#include <optional>

#include "foundation/Book.h"
#include "platform/net/Error.h"
#include "platform/ui/TextField.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/PlaceholderButton.h"

// Names a new cloud book or renames one. A rename returns to the books
// list; an add also switches the device to the new book (the server makes
// it the default): the unsent changes of the old book go up first, then the
// local store is rebuilt for the new one and a full sync follows.
class BookAddViewController : public BaseViewController, public ui::TextFieldDelegate {
  public:
    BookAddViewController();

    // Nothing for an add; the book to rename otherwise.
    const std::optional<Book>& book() const { return book_; }
    void setBook(std::optional<Book> book) { book_ = std::move(book); }

    const std::shared_ptr<ui::TextField>& titleTextField() const { return titleTextField_; }
    const std::shared_ptr<CommonButton>& btnSave() const { return btnSave_; }

    // The done key saves a name that is not empty.
    void textFieldDoneEditing();
    // Saves whatever the field holds, trimmed; the server decides.
    void didTabBtnSave();
    // Switches the device to the current book, then syncs it.
    void changeBook();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    bool textFieldShouldReturn(ui::TextField& textField) override;

  private:
    void failed(const std::optional<net::Error>& error);
    void fetchListAndChange();

    std::optional<Book> book_;
    std::shared_ptr<ui::TextField> titleTextField_;
    std::shared_ptr<PlaceholderButton> phCategoryName_;
    std::shared_ptr<CommonButton> btnSave_;
};
