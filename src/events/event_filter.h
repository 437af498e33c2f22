// The filter of the event search and the event report: a status, one of
// five date modes, and title and text patterns. Both windows build the same
// controls (EventFilterControls) and read them the same way.
#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <string>

class QGroupBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace platform {
class RadioGroup;
}

struct EventFilter {
  enum Mode { All, DayMonthYear, DayAndMonth, MonthOnly, Range };
  Mode mode = All;
  int day = 0, month = 0, year = 0;  // DayMonthYear, DayAndMonth (no year), MonthOnly (month)
  QDate from, to;                    // Range: whole days, first to last
  int status = 0;                    // status item: 0 any, s the stored status s - 1
  std::string title, description;    // narrow text as typed; empty: no condition
};

class EventFilterControls {
 public:
  platform::RadioGroup* status = nullptr;  // "事项状况": "所有", "要求", "处理中", "完成", "特别"
  QGroupBox* dateFrame = nullptr;          // "日期"
  QRadioButton* all = nullptr;             // "所有"
  QRadioButton* dmy = nullptr;             // "日, 月, 年:"
  QDateEdit* transDate = nullptr;
  QRadioButton* dm = nullptr;              // "日和月:"
  QLineEdit* day = nullptr;
  QLineEdit* month = nullptr;
  QRadioButton* mm = nullptr;              // "月:"
  QLineEdit* monthOnly = nullptr;
  QRadioButton* range = nullptr;           // "范围:"
  QDateEdit* from = nullptr;               // "由"
  QDateEdit* to = nullptr;                 // "至"
  QLineEdit* title = nullptr;              // "标题:"
  QLineEdit* description = nullptr;        // "事项内容:"

  // Builds the status group at `statusAt`, the date frame at `frameAt` and
  // the two text rows at `textAt` (edits `textWidth` wide). The pickers show
  // `today`; `from`/`to` start at the days given.
  void buildFilter(QWidget* window, const QPoint& statusAt, int statusWidth, const QPoint& frameAt,
                   const QPoint& textAt, int textWidth, const QDate& today, const QDate& from,
                   const QDate& to);

  // The OnClick of "日和月:" and "月:": today's day into `day`, its month
  // into `month` and `monthOnly`.
  void dmClick();

  // The filter the controls hold. A day or month that is not a whole number
  // shows "日或月错误." (or "月错误.") and gives nothing.
  std::optional<EventFilter> readFilter(QWidget* owner) const;

 protected:
  QDate today_;
};
