// Edits that show stored text take it whole: Qt cuts a line edit's text to
// 32,767 characters by default, and a save would then store the cut text.
#pragma once

class QLineEdit;

namespace ui {

// Lifts the edit's length limit, so stored text of any length is kept.
void keepWholeText(QLineEdit& edit);

}  // namespace ui
