#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Date.h"

namespace ui {
class Button;
class Label;
class TableView;
class TableViewCell;
class View;
struct IndexPath;
}  // namespace ui
class TextAndDetailCell;

// The look both backup lists share: a header of help text and a full-width
// button over the list, rows 46 high with the name and "date size".
namespace BackupListLook {

inline constexpr const char* kCellId = "BackupFileCell";
inline constexpr double kRowHeight = 46;
inline constexpr double kHeaderHeight = 120;

void registerCell(ui::TableView& table);
// The row's cell: `title`, and the detail "%@ %@" of the date in the
// locale's "y. M. d. HH:mm" and the size text.
std::shared_ptr<ui::TableViewCell> cell(ui::TableView& table, const ui::IndexPath& path, const std::string& title,
                                        fnd::Date date, const std::string& size, bool first);
std::shared_ptr<ui::Label> helpLabel(const std::string& text);
std::shared_ptr<ui::Button> saveButton(const std::string& title);
// Lays out help, button and table in the view's width.
void layout(ui::View& view, ui::Label& help, ui::Button& button, ui::TableView& table, double height);

}  // namespace BackupListLook
