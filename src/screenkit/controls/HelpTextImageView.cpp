/*
 * Turns a list of texts and pictures into a vertical stack. show() makes the subviews and tags
 * them by kind; layoutSubviews finds them again by tag, gives them their final width and height,
 * and sets the view's own height last. The items must be set before show() is called.
 */
#include "screenkit/controls/HelpTextImageView.h"

#include "screenkit/theme/AppTheme.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

void HelpTextImageView::show() {
    double y = 25;
    for (const auto& item : items_) {
        std::shared_ptr<ui::View> view;
        if (const auto* image = std::get_if<std::shared_ptr<ui::Image>>(&item)) {
            // A null picture makes no subview and takes up no space.
            if (!*image) continue;
            auto imageView = std::make_shared<ui::ImageView>(*image);
            imageView->setFrame({25, y, (*image)->size().width, (*image)->size().height});
            imageView->setTag(kImageTag);
            view = imageView;
        } else {
            auto label = std::make_shared<ui::Label>();
            label->setText(std::get<std::string>(item));
            label->setTextColor(AppTheme::reversal());
            label->setFont(AppTheme::fontB(19));
            label->sizeToFit();
            // Only the measured height matters here; the width is 0 until layoutSubviews sets it.
            label->setFrame({25, y, 0, label->frame().height()});
            label->setTag(kTextTag);
            view = label;
        }
        addSubview(view);
        y = view->frame().maxY() + 25;
    }
}

void HelpTextImageView::layoutSubviews() {
    setBackgroundColor(AppTheme::background());
    const double w = frame().width();
    double y = 25;
    const auto subviews = this->subviews();
    for (size_t i = 0; i < subviews.size(); ++i) {
        auto& view = *subviews[i];
        if (view.tag() == kImageTag) {
            const auto* imageView = dynamic_cast<ui::ImageView*>(&view);
            double height = view.frame().height();
            if (imageView && imageView->image() && imageView->image()->size().width > 0) {
                const ui::Size size = imageView->image()->size();
                // Keeps the proportions at the new width: a 400 x 200 picture in a view 350 wide
                // becomes 200 * 300 / 400 = 150 high.
                height = size.height * (w - 50) / size.width;
            }
            view.setFrame({25, y, w - 50, height});
        } else if (view.tag() == kTextTag) {
            view.setFrame({25, i == 0 ? y : y + 25, w - 50, view.frame().height()});
        } else {
            // Subviews with other tags keep their place and do not move y.
            continue;
        }
        y = view.frame().maxY() + 25;
    }
    const ui::Rect f = frame();
    setFrame({f.x(), f.y(), f.width(), y});
}
