#pragma once

#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

class HButton;
namespace ui {
class ImageView;
class Label;
class ScrollView;
}  // namespace ui

// The page behind the service-stop banner: three pictures of the
// language stacked in a scroll view, the last with a button that mails
// the maker's support.
class ServiceStopViewController : public ui::ViewController {
  public:
    // The support address is a setting (this user default), with the
    // mail screens' default unless set.
    static constexpr const char* kSupportAddressKey = "SupportMailAddress";
    static constexpr const char* kSupportAddressDefault = "support@mirabook.invalid";

    // "olvaneStop01"… with the language's suffix: none for Korean, "jp"
    // for Japanese, "en" otherwise.
    static std::string imageName(int index);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void close();
    void sendMail();

    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::ImageView> imageView1, imageView2, imageView3;
    std::shared_ptr<HButton> btn1;

  private:
    void displayComposerSheet();

    std::shared_ptr<ui::Label> lblNotice_;
};
