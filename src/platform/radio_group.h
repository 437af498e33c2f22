// A titled group of radio buttons, one of which is chosen (the status of an
// event, say). A class of its own, apart from a plain group box, because a
// printed picture of a window leaves radio groups out while it draws group
// boxes and what they hold.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace platform {

class RadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit RadioGroup(const QString& title = QString(), QWidget* parent = nullptr);

  // Adds one choice below the others.
  QRadioButton* addItem(const QString& text);
  int count() const;
  // The chosen item, from 0; -1 when none is chosen.
  int itemIndex() const;
  void setItemIndex(int index);

 signals:
  void itemIndexChanged(int index);

 private:
  QButtonGroup* buttons_;
};

}  // namespace platform
