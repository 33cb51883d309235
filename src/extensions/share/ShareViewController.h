#pragma once

#include <memory>
#include <string>

#include "platform/host/ExtensionContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

namespace fnd {
class Bundle;
}

// The share sheet: shows a shared text (editable) or a shared file's name,
// and saves the text into the app group's list of pending message texts or
// the file (txt or tsv only) at the top of the app-group container.
// Main thread only.
class ShareViewController : public ui::ViewController, public ui::TextViewDelegate {
  public:
    explicit ShareViewController(std::shared_ptr<host::ExtensionContext> context);

    // The extension's own texts.
    static fnd::Bundle& bundle();
    static std::string localized(const std::string& key);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // Enables saving while the text view holds text.
    void isContentValid();
    void textViewDidChange(ui::TextView& textView) override;
    void showKeyBoard();

    // Save button: stores the text (closing the sheet unless it is already
    // pending) or the file (the sheet then shows the result).
    void savePaste();
    void didSelectPost();
    // Close button: ends the request.
    void close();

    // Outlets.
    const std::shared_ptr<ui::View>& viewShare() const { return viewShare_; }
    const std::shared_ptr<ui::Label>& lblMessage() const { return lblMessage_; }
    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
    const std::shared_ptr<ui::View>& toolbar() const { return toolbar_; }
    const std::shared_ptr<ui::Button>& btnClose() const { return btnClose_; }
    const std::shared_ptr<ui::Button>& btnSavePaste() const { return btnSavePaste_; }
    const std::shared_ptr<host::ItemProvider>& attachmentItem() const { return attachmentItem_; }
    const std::shared_ptr<host::ExtensionContext>& extensionContext() const { return context_; }

    // The file result texts.
    static constexpr const char* kSavedText = "Saved.";
    static constexpr const char* kSavedTextKorean = "저장되었습니다.";
    static constexpr const char* kFailSaveFile = "Fail save file";

  private:
    void checkFile();
    void saveText();
    void saveFile();

    std::shared_ptr<host::ExtensionContext> context_;
    std::shared_ptr<ui::View> viewShare_;
    std::shared_ptr<ui::Label> lblMessage_;
    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ui::View> toolbar_;
    std::shared_ptr<ui::Button> btnClose_;
    std::shared_ptr<ui::Button> btnSavePaste_;
    std::shared_ptr<host::ItemProvider> attachmentItem_;
};
