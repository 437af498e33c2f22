/*
 * A fixed-width dialog with three answers. Yes and no are F10 and F12 actions that their buttons
 * trigger, and cancel is a button only; each path ends in done() with one of the Answer codes.
 * setMessage grows the box for long text and moves the buttons down by the same amount.
 */
#include "ui/yes_no_cancel_form.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include "ui/message_fit.h"
#include "ui/window_placement.h"

TYesNoCancelForm::TYesNoCancelForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("TYesNoCancelForm"));
  setWindowTitle(QStringLiteral("信息"));
  setFixedSize(524, kHeight);
  setResult(Cancel);

  message = new QLabel(this);
  message->setObjectName(QStringLiteral("message"));
  message->setAlignment(Qt::AlignCenter);
  message->setWordWrap(true);
  message->setGeometry(17, 24, 489, kMessageHeight);
  // Wrapped right after its geometry is set, because the scroll area takes over the label's place.
  messageArea = ui::wrapInScrollArea(*message, *this);

  yesAction = new QAction(QStringLiteral("是 F10"), this);
  yesAction->setObjectName(QStringLiteral("yesAction"));
  yesAction->setShortcut(Qt::Key_F10);
  addAction(yesAction);
  noAction = new QAction(QStringLiteral("否 F12"), this);
  noAction->setObjectName(QStringLiteral("noAction"));
  noAction->setShortcut(Qt::Key_F12);
  addAction(noAction);

  yesButton = new QPushButton(yesAction->text(), this);
  yesButton->setObjectName(QStringLiteral("yesButton"));
  yesButton->setGeometry(72, kButtonTop, 115, 35);
  noButton = new QPushButton(noAction->text(), this);
  noButton->setObjectName(QStringLiteral("noButton"));
  noButton->setGeometry(205, kButtonTop, 115, 35);
  cancelButton = new QPushButton(QStringLiteral("取消"), this);
  cancelButton->setObjectName(QStringLiteral("cancelButton"));
  cancelButton->setGeometry(338, kButtonTop, 115, 35);
  // Enter and Space press the focused button; focus starts on yes.
  yesButton->setDefault(true);
  yesButton->setFocus();

  connect(yesAction, &QAction::triggered, this, &TYesNoCancelForm::yesActionExecute);
  connect(noAction, &QAction::triggered, this, &TYesNoCancelForm::noActionExecute);
  connect(yesButton, &QPushButton::clicked, yesAction, &QAction::trigger);
  connect(noButton, &QPushButton::clicked, noAction, &QAction::trigger);
  connect(cancelButton, &QPushButton::clicked, this, &TYesNoCancelForm::cancelButtonClick);

  // Centred over the owner's top-level window, or on the desktop when there is no owner.
  centreOnWindow(*this, owner ? owner->window() : nullptr);
}

void TYesNoCancelForm::setMessage(const QString& text) {
  // Example: a message needing 120 pixels against the 56 shown gives an extra 64. The dialog
  // becomes 252 high, the area 120, and the buttons move down to 180.
  const int extra = ui::setFittedText(*message, *messageArea, text, kMessageHeight, kHeight);
  setFixedSize(width(), kHeight + extra);
  messageArea->resize(messageArea->width(), kMessageHeight + extra);
  for (QPushButton* button : {yesButton, noButton, cancelButton})
    button->move(button->x(), kButtonTop + extra);
  // Centred again because the height changed; the size is fixed before this, so the centring uses
  // the new height.
  centreOnWindow(*this, parentWidget() ? parentWidget()->window() : nullptr);
}

void TYesNoCancelForm::setYesCaption(const QString& caption) { yesButton->setText(caption); }

void TYesNoCancelForm::setNoCaption(const QString& caption) { noButton->setText(caption); }

// The code passed to done() is the dialog's result, which callers compare with Yes, No or Cancel.
void TYesNoCancelForm::yesActionExecute() { done(Yes); }

void TYesNoCancelForm::noActionExecute() { done(No); }

void TYesNoCancelForm::cancelButtonClick() { done(Cancel); }

void TYesNoCancelForm::reject() { done(Cancel); }
