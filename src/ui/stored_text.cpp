/*
 * Sets a line edit's length limit to the largest int.
 */
#include "ui/stored_text.h"

#include <QLineEdit>
#include <limits>

namespace ui {

void keepWholeText(QLineEdit& edit) { edit.setMaxLength(std::numeric_limits<int>::max()); }

}  // namespace ui
