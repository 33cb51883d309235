#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

// The thin base of a few account screens (sign-up completion, e-mail
// verification, dormant account): a plain view controller with no state of
// its own.
class SWBaseViewController : public ui::ViewController {
  public:
    SWBaseViewController() = default;
};

// The formatting operations those screens and the cloud log use. They
// report nothing: a label without text, a part that does not occur or
// unbalanced markers leave the label as far as it has got. Main thread only.
namespace SWFormatting {

// Colours the first occurrence of `substring` in the label's plain text (as
// text search finds it, UTF-16 ranges), starting again from the plain text,
// so earlier colouring goes.
void setSubstringColor(ui::Label& label, const std::string& substring, const ui::Color& color);
// Shows the text without its "<![CDATA[", "]]>", "<font>" and "</font>"
// markers and colours each "<font>" part in turn; each part starts again
// from the plain text, so of several parts only the last stays coloured.
void setCDataMarkupText(ui::Label& label, const std::string& markedText, const ui::Color& color);
// Underlines the whole current title as the normal state's attributed
// title; a button without a title gets no attributed title.
void setUnderlinedTitle(ui::Button& button);
// The date in the current locale's arrangement of the template (absent:
// empty).
std::string localStringFromTemplate(fnd::Date date, const std::optional<std::string>& templateText);
// The date in a fixed format (absent: none, so the empty text).
std::string stringFromDateFormat(fnd::Date date, const std::optional<std::string>& format);

}  // namespace SWFormatting
