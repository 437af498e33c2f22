#include "ui/yes_no_form.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include "ui/window_placement.h"

TYesNoForm::TYesNoForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("TYesNoForm"));
  setWindowTitle(QStringLiteral("信息"));
  setFixedSize(524, 162);

  message = new QLabel(this);
  message->setObjectName(QStringLiteral("message"));
  message->setAlignment(Qt::AlignCenter);
  message->setWordWrap(true);
  message->setGeometry(17, 24, 489, 48);

  yesAction = new QAction(QStringLiteral("是 F10"), this);
  yesAction->setObjectName(QStringLiteral("yesAction"));
  yesAction->setShortcut(Qt::Key_F10);
  yesAction->setShortcutContext(Qt::WindowShortcut);
  addAction(yesAction);
  noAction = new QAction(QStringLiteral("否 F12"), this);
  noAction->setObjectName(QStringLiteral("noAction"));
  noAction->setShortcut(Qt::Key_F12);
  noAction->setShortcutContext(Qt::WindowShortcut);
  addAction(noAction);

  yesButton = new QPushButton(yesAction->text(), this);
  yesButton->setObjectName(QStringLiteral("yesButton"));
  yesButton->setAutoDefault(false);
  yesButton->setGeometry(141, 96, 105, 33);
  noButton = new QPushButton(noAction->text(), this);
  noButton->setObjectName(QStringLiteral("noButton"));
  noButton->setAutoDefault(false);
  noButton->setGeometry(277, 96, 105, 33);

  connect(yesAction, &QAction::triggered, this, &TYesNoForm::yesActionExecute);
  connect(noAction, &QAction::triggered, this, &TYesNoForm::noActionExecute);
  connect(yesButton, &QPushButton::clicked, yesAction, &QAction::trigger);
  connect(noButton, &QPushButton::clicked, noAction, &QAction::trigger);

  centreOnDesktop(*this);
}

void TYesNoForm::setMessage(const QString& text) { message->setText(text); }

void TYesNoForm::makeMessageOnly() {
  noButton->hide();
  yesButton->setText(QStringLiteral("确定"));
  yesButton->move(200, yesButton->y());
}

void TYesNoForm::yesActionExecute() { done(QDialog::Accepted); }

// With the no button hidden (a message), F12 closes it all the same.
void TYesNoForm::noActionExecute() { done(QDialog::Rejected); }
