/*
 * Builds the filter controls that both event windows share and reads them back as an EventFilter.
 * buildFilter creates the widgets and keeps today's date, which dmClick later writes into the day
 * and month edits, so readFilter and dmClick must come after buildFilter. The status group puts 所有
 * ahead of the stored status texts. The index it reports is therefore one above the stored status,
 * and 0 means any status.
 */
#include "events/event_filter.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "events/event_status.h"
#include "objstore/query.h"
#include "platform/radio_group.h"
#include "platform/text.h"
#include "ui/control_makers.h"
#include "ui/standard_dialogs.h"

namespace {

std::optional<int> wholeNumber(const QLineEdit& edit) {
  // Any text that dbParseInteger rejects gives no value, which readFilter turns into an error
  // message.
  const std::optional<int4> value = dbParseInteger(platform::fromUi(edit.text()));
  if (!value) return std::nullopt;
  return *value;
}

}  // namespace

void EventFilterControls::buildFilter(QWidget* window, const QPoint& statusAt, int statusWidth,
                                      const QPoint& frameAt, const QPoint& textAt, int textWidth,
                                      const QDate& today, const QDate& fromDay, const QDate& toDay) {
  today_ = today;
  status = new platform::RadioGroup(QStringLiteral("事项状况"), window);
  status->setObjectName(QStringLiteral("status"));
  // A Qt widget holds one layout at a time, so the group's own layout is deleted before the
  // horizontal one is set on it.
  delete status->layout();  // five columns side by side
  new QHBoxLayout(status);
  status->addItem(QStringLiteral("所有"));
  for (const QString& text : eventStatusTexts()) status->addItem(text);
  // Item 0, 所有, is chosen at start, which means no status condition.
  status->setItemIndex(0);
  status->setGeometry(statusAt.x(), statusAt.y(), statusWidth, 56);

  dateFrame = new QGroupBox(QStringLiteral("日期"), window);
  dateFrame->setObjectName(QStringLiteral("dateFrame"));
  dateFrame->setGeometry(frameAt.x(), frameAt.y(), 500, 184);
  all = ui::newRadio(dateFrame, QStringLiteral("all"), QStringLiteral("所有"), 12, 24, 120);
  all->setChecked(true);
  dmy = ui::newRadio(dateFrame, QStringLiteral("dmy"), QStringLiteral("日, 月, 年:"), 12, 54, 120);
  transDate = ui::newDatePicker(dateFrame, QStringLiteral("transDate"), 140, 53, 140);
  transDate->setDate(today);
  dm = ui::newRadio(dateFrame, QStringLiteral("dm"), QStringLiteral("日和月:"), 12, 84, 120);
  day = ui::newEdit(dateFrame, QStringLiteral("day"), 140, 84, 44);
  ui::newLabel(dateFrame, QStringLiteral("日"), 188, 84, 20);
  month = ui::newEdit(dateFrame, QStringLiteral("month"), 212, 84, 44);
  ui::newLabel(dateFrame, QStringLiteral("月"), 260, 84, 20);
  mm = ui::newRadio(dateFrame, QStringLiteral("mm"), QStringLiteral("月:"), 12, 114, 120);
  monthOnly = ui::newEdit(dateFrame, QStringLiteral("monthOnly"), 140, 114, 44);
  ui::newLabel(dateFrame, QStringLiteral("月"), 188, 114, 20);
  range = ui::newRadio(dateFrame, QStringLiteral("range"), QStringLiteral("范围:"), 12, 146, 120);
  ui::newLabel(dateFrame, QStringLiteral("由"), 140, 146, 20);
  from = ui::newDatePicker(dateFrame, QStringLiteral("from"), 162, 145, 140);
  from->setDate(fromDay);
  ui::newLabel(dateFrame, QStringLiteral("至"), 314, 146, 20);
  to = ui::newDatePicker(dateFrame, QStringLiteral("to"), 336, 145, 140);
  to->setDate(toDay);

  ui::newLabel(window, QStringLiteral("标题:"), textAt.x(), textAt.y(), 84);
  title = ui::newEdit(window, QStringLiteral("title"), textAt.x() + 86, textAt.y(), textWidth);
  ui::newLabel(window, QStringLiteral("事项内容:"), textAt.x(), textAt.y() + 32, 84);
  description = ui::newEdit(window, QStringLiteral("description"), textAt.x() + 86, textAt.y() + 32, textWidth);

  // clicked fires only on a user's click, not on setChecked, and each click overwrites whatever
  // was typed with today's day and month. The connection lasts as long as window does, so this
  // object must live at least that long.
  QObject::connect(dm, &QRadioButton::clicked, window, [this] { dmClick(); });
  QObject::connect(mm, &QRadioButton::clicked, window, [this] { dmClick(); });
}

void EventFilterControls::dmClick() {
  day->setText(QString::number(today_.day()));
  month->setText(QString::number(today_.month()));
  monthOnly->setText(QString::number(today_.month()));
}

std::optional<EventFilter> EventFilterControls::readFilter(QWidget* owner) const {
  EventFilter filter;
  // The first ticked radio decides the mode; when none of the first four is ticked, the range mode
  // is taken.
  if (all->isChecked()) {
    filter.mode = EventFilter::All;
  } else if (dmy->isChecked()) {
    filter.mode = EventFilter::DayMonthYear;
    const QDate chosen = transDate->date();
    filter.day = chosen.day();
    filter.month = chosen.month();
    filter.year = chosen.year();
  } else if (dm->isChecked()) {
    const std::optional<int> d = wholeNumber(*day);
    const std::optional<int> m = wholeNumber(*month);
    // Both parts must parse, or no filter is returned; only parsing is checked here.
    if (!d || !m) {
      showMessage(QStringLiteral("日或月错误."), owner);
      return std::nullopt;
    }
    filter.mode = EventFilter::DayAndMonth;
    filter.day = *d;
    filter.month = *m;
  } else if (mm->isChecked()) {
    const std::optional<int> m = wholeNumber(*monthOnly);
    if (!m) {
      showMessage(QStringLiteral("月错误."), owner);
      return std::nullopt;
    }
    filter.mode = EventFilter::MonthOnly;
    filter.month = *m;
  } else {
    filter.mode = EventFilter::Range;
    filter.from = from->date();
    filter.to = to->date();
  }
  // An index below 0 reads as 0, so a group with no item selected means any status.
  filter.status = std::max(0, status->itemIndex());
  filter.title = platform::fromUi(title->text());
  filter.description = platform::fromUi(description->text());
  return filter;
}
