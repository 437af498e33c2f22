/*
 * Collects the event search filter in a dialog and hands askEventSearch a customer condition built
 * by eventSearchQuery. "寻找 F10" reads the controls, and only a filter that reads without error
 * closes the window with OK. askEventSearch then turns that filter into the query.
 */
#include "events/event_search_form.h"

#include <QAction>
#include <QPushButton>

#include "events/event_queries.h"
#include "events/form_pieces.h"
#include "platform/fonts.h"
#include "platform/modal.h"
#include "store/vortl_database.h"
#include "ui/control_makers.h"
#include "ui/help.h"
#include "ui/window_placement.h"

using namespace events;

TEventSearchForm::TEventSearchForm(QWidget* owner, const QDate& today) : QDialog(owner) {
  setObjectName(QStringLiteral("TEventSearchForm"));
  setWindowTitle(QStringLiteral("事项寻找"));
  setFixedSize(520, 410);
  setFont(platform::pixelFont(QStringLiteral("SimSun"), 15));
  // The range starts 30 days before today, unlike the report's same day of last month.
  buildFilter(this, {10, 10}, 500, {10, 76}, {10, 272}, 414, today, today.addDays(-30), today);

  buttonPanel = ui::newButtonPanel(this, 356, 520);
  searchButton = ui::newPanelButton(buttonPanel, QStringLiteral("searchButton"), QStringLiteral("寻找 F10"), 10, 8);
  helpButton = ui::newPanelButton(buttonPanel, QStringLiteral("helpButton"), QStringLiteral("说明 F1"), 300, 8);
  exitButton = ui::newPanelButton(buttonPanel, QStringLiteral("exitButton"), QStringLiteral("取消 Esc"), 410, 8);
  savelAction = newAction(this, QStringLiteral("savelAction"), QStringLiteral("寻找 F10"), Qt::Key_F10, searchButton);
  exitAction = newAction(this, QStringLiteral("exitAction"), QStringLiteral("取消 Esc"), Qt::Key_Escape, exitButton);
  helpAction = newAction(this, QStringLiteral("helpAction"), QStringLiteral("说明 F1"), Qt::Key_F1, helpButton);
  connect(savelAction, &QAction::triggered, this, &TEventSearchForm::savelActionExecute);
  connect(exitAction, &QAction::triggered, this, &TEventSearchForm::exitActionExecute);
  connect(helpAction, &QAction::triggered, this, &TEventSearchForm::helpActionExecute);
  centreOnDesktop(*this);
}

void TEventSearchForm::savelActionExecute() {
  // On a failed read filter_ is emptied and the window stays open for another try.
  filter_ = readFilter(this);
  if (filter_) accept();
}

void TEventSearchForm::exitActionExecute() { reject(); }

void TEventSearchForm::helpActionExecute() {
  ui::showHelp(briskoDatabase().rootPath(), QStringLiteral("event.htm"), this);
}

std::optional<dbQuery> askEventSearch(QWidget* owner, const QDate& today) {
  TEventSearchForm form(owner, today);
  // Cancel, Esc, or any close that left no filter gives nullopt.
  if (platform::showModal(form) != QDialog::Accepted || !form.filter()) return std::nullopt;
  return eventSearchQuery(*form.filter());
}
