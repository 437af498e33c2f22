// "字型": the font dialog of the layout windows. Face, size in points,
// bold, italic, underline, strike-out and one of the sixteen standard
// colours (a colour outside them is kept as "自定"), with a sample line.
// Shown through platform::showModal, so a test fills its controls and
// presses "确定" like a person.
//
//   QFont font = edit->font();  QColor color = elementColor(*edit);
//   if (chooseFont(font, color, this)) { ... }
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QPushButton;

namespace layouts {

class TFontForm : public QDialog {
  Q_OBJECT
 public:
  explicit TFontForm(QWidget* owner = nullptr);

  // Shows a font (pixel or point size) and a colour.
  void setChosen(const QFont& font, const QColor& color);
  // The font as chosen, with its size in pixels at 96 to the inch.
  QFont chosenFont() const;
  QColor chosenColor() const;

  QFontComboBox* face;
  QComboBox* size;  // points; other sizes may be typed
  QCheckBox* bold;
  QCheckBox* italic;
  QCheckBox* underline;
  QCheckBox* strikeOut;
  QComboBox* color;
  QLabel* sample;
  QPushButton* okButton;
  QPushButton* cancelButton;

  void okButtonClick();
  void cancelButtonClick();

 private:
  void showSample();
};

// Shows the dialog with the font and colour; on "确定" puts the choice into
// both and returns true.
bool chooseFont(QFont& font, QColor& color, QWidget* owner);

}  // namespace layouts
