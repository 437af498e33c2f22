/*
 * A two-answer dialog that also serves as a plain message. Yes and no are window-wide F10 and F12
 * actions that their buttons trigger; yes accepts and no rejects. setMessage grows the box for
 * long text, and makeMessageOnly hides no and relabels yes.
 */
#include "ui/yes_no_form.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include "ui/message_fit.h"
#include "ui/window_placement.h"

TYesNoForm::TYesNoForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("TYesNoForm"));
  setWindowTitle(QStringLiteral("信息"));
  setFixedSize(524, kHeight);

  message = new QLabel(this);
  message->setObjectName(QStringLiteral("message"));
  message->setAlignment(Qt::AlignCenter);
  message->setWordWrap(true);
  message->setGeometry(17, 24, 489, kMessageHeight);
  messageArea = ui::wrapInScrollArea(*message, *this);

  yesAction = new QAction(QStringLiteral("是 F10"), this);
  yesAction->setObjectName(QStringLiteral("yesAction"));
  yesAction->setShortcut(Qt::Key_F10);
  // With the window shortcut context, F10 answers from whichever child has the focus.
  yesAction->setShortcutContext(Qt::WindowShortcut);
  addAction(yesAction);
  noAction = new QAction(QStringLiteral("否 F12"), this);
  noAction->setObjectName(QStringLiteral("noAction"));
  noAction->setShortcut(Qt::Key_F12);
  noAction->setShortcutContext(Qt::WindowShortcut);
  addAction(noAction);

  yesButton = new QPushButton(yesAction->text(), this);
  yesButton->setObjectName(QStringLiteral("yesButton"));
  yesButton->setGeometry(141, kButtonTop, 105, 33);
  noButton = new QPushButton(noAction->text(), this);
  noButton->setObjectName(QStringLiteral("noButton"));
  noButton->setGeometry(277, kButtonTop, 105, 33);
  // Enter and Space press the focused button; focus starts on yes.
  focusAnswer(true);

  connect(yesAction, &QAction::triggered, this, &TYesNoForm::yesActionExecute);
  connect(noAction, &QAction::triggered, this, &TYesNoForm::noActionExecute);
  connect(yesButton, &QPushButton::clicked, yesAction, &QAction::trigger);
  connect(noButton, &QPushButton::clicked, noAction, &QAction::trigger);

  // Centred on the desktop, not over the owner as the three-answer form is.
  centreOnDesktop(*this);
}

void TYesNoForm::setMessage(const QString& text) {
  const int extra = ui::setFittedText(*message, *messageArea, text, kMessageHeight, kHeight);
  // The growth works as in the three-answer form: an extra 40 makes the box 228 high and puts both
  // buttons at 156.
  setFixedSize(width(), kHeight + extra);
  messageArea->resize(messageArea->width(), kMessageHeight + extra);
  yesButton->move(yesButton->x(), kButtonTop + extra);
  noButton->move(noButton->x(), kButtonTop + extra);
  centreOnDesktop(*this);
}

void TYesNoForm::makeMessageOnly() {
  noButton->hide();
  yesButton->setText(QStringLiteral("确定"));
  // Moved to x 200 so the single 105-pixel button sits near the middle of the 524-pixel box.
  yesButton->move(200, yesButton->y());
  // The focus is set again after the button changes, so Enter presses this button.
  focusAnswer(true);
}

void TYesNoForm::focusAnswer(bool yes) {
  QPushButton* focused = yes ? yesButton : noButton;
  // Making the chosen button the dialog's default takes that role from the other button, so only
  // one of them answers Enter.
  focused->setDefault(true);
  focused->setFocus();
}

void TYesNoForm::yesActionExecute() { done(QDialog::Accepted); }

// With the no button hidden (a message), F12 closes it all the same.
void TYesNoForm::noActionExecute() { done(QDialog::Rejected); }
