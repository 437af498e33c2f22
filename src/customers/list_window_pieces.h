// Pieces shared by the duplicate-customer and the deleted-customer windows:
// a bottom row of buttons with their key actions, and a list grid with its
// column titles and widths.
#pragma once

#include <QKeySequence>
#include <QString>
#include <initializer_list>
#include <string>
#include <utility>

class QAction;
class QHBoxLayout;
class QPushButton;
class QWidget;
class vortlDatabase;
struct CustomerLabel;

namespace platform {
class StringGrid;
}

namespace customers {

// A button in `row` and its action on `window`, so the key works wherever
// the focus is. An empty key leaves the command to the button.
QPushButton* newCommandButton(QWidget& window, QHBoxLayout& row, const char* name,
                              const QString& caption, const QKeySequence& key,
                              QAction** action);

// A grid of whole rows, its columns titled and sized in pixels; column 0
// holds a row identifier, kept out of sight by a width of one pixel.
platform::StringGrid* newListGrid(QWidget& parent, const char* name,
                                  std::initializer_list<std::pair<const char*, int>> columns);

// Titles the grid's columns of customer fields with the user's captions,
// as the main list does, when there is a CustomerLabel row (none is made).
void applyCustomerCaptions(platform::StringGrid& grid, vortlDatabase& database,
                           std::initializer_list<std::pair<int, std::string CustomerLabel::*>> columns);

}  // namespace customers
