/*
 * Keeps the radio buttons in an exclusive QButtonGroup whose ids are their positions, and forwards
 * the group's clicks as itemIndexChanged.
 */
#include "platform/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace platform {

RadioGroup::RadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), buttons_(new QButtonGroup(this)) {
  new QVBoxLayout(this);
  connect(buttons_, &QButtonGroup::idClicked, this, &RadioGroup::itemIndexChanged);
}

QRadioButton* RadioGroup::addItem(const QString& text) {
  auto* button = new QRadioButton(text, this);
  // The id is the count before adding, so the first button gets 0 and ids match itemIndex().
  buttons_->addButton(button, count());
  layout()->addWidget(button);
  return button;
}

int RadioGroup::count() const { return static_cast<int>(buttons_->buttons().size()); }

int RadioGroup::itemIndex() const { return buttons_->checkedId(); }

// A change made here emits no itemIndexChanged, which follows only clicks.
void RadioGroup::setItemIndex(int index) {
  if (QAbstractButton* button = buttons_->button(index)) {
    button->setChecked(true);
  } else if (QAbstractButton* checked = buttons_->checkedButton()) {
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for that one step; an index with no button thus leaves no item chosen.
    buttons_->setExclusive(false);
    checked->setChecked(false);
    buttons_->setExclusive(true);
  }
}

}  // namespace platform
