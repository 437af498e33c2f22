/*
 * Turns an EventFilter into two object-store conditions. One is over customers and tests their
 * events array through exists quantifiers. The other is over events themselves and ends in date
 * order. Both follow the same steps: the mode writes the date test, then status, title and
 * description are each added only when set. Values placed between the query texts are bound as
 * parameters, and patterns go through dbLikeTextQuoted.
 */
#include "events/event_queries.h"

#include "events/event_dates.h"

using events::endOfEventDay;
using events::startOfEventDay;

dbQuery eventSearchQuery(const EventFilter& filter) {
  dbQuery query;
  bool open = false;  // an exists clause still needs its ")"
  switch (filter.mode) {
    case EventFilter::All:
      query = "length(events)>0";
      break;
    case EventFilter::DayMonthYear:
      query = "exists i: (events[i].transDate.day=", filter.day, "and events[i].transDate.month=", filter.month,
      "and events[i].transDate.year=", filter.year;
      open = true;
      break;
    case EventFilter::DayAndMonth:
      query = "exists i: (events[i].transDate.day=", filter.day, "and events[i].transDate.month=", filter.month;
      open = true;
      break;
    case EventFilter::MonthOnly:
      query = "exists i: (events[i].transDate.month=", filter.month;
      open = true;
      break;
    case EventFilter::Range:
      query = "exists i: ((events[i].transDate.stamp between", startOfEventDay(filter.from).stamp, "and",
      endOfEventDay(filter.to).stamp, ")";
      open = true;
      break;
  }
  // A filter status of 0 means no status test. Values 1 to 4 are the stored statuses 0 to 3, so
  // status 3 binds 2 ("完成").
  if (filter.status != 0) {
    // Inside an open quantifier the status joins the date test, so both must hold for one event.
    // In mode All the clause instead opens its own exists after length(events)>0.
    query.add(open ? "and events[i].status=" : "and exists i: (events[i].status=");
    query.bind(static_cast<std::int64_t>(filter.status - 1));
    open = true;
  }
  // Title and description come after this close, so each gets its own exists and may match a
  // different event than the date does.
  if (open) query.add(")");
  if (!filter.title.empty()) query.add("and exists i: (events[i].title like " + dbLikeTextQuoted(filter.title) + ")");
  if (!filter.description.empty()) {
    query.add("and exists i: (events[i].description like " + dbLikeTextQuoted(filter.description) + ")");
  }
  return query;
}

dbQuery eventReportQuery(const EventFilter& filter) {
  dbQuery query;
  bool written = false;  // a test is written: the next one needs "and"
  switch (filter.mode) {
    case EventFilter::All:
      break;
    case EventFilter::DayMonthYear:
      query = "transDate.day=", filter.day, "and transDate.month=", filter.month, "and transDate.year=",
      filter.year;
      written = true;
      break;
    case EventFilter::DayAndMonth:
      query = "transDate.day=", filter.day, "and transDate.month=", filter.month;
      written = true;
      break;
    case EventFilter::MonthOnly:
      query = "transDate.month=", filter.month;
      written = true;
      break;
    case EventFilter::Range:
      query = "(transDate.stamp between", startOfEventDay(filter.from).stamp, "and", endOfEventDay(filter.to).stamp,
      ")";
      written = true;
      break;
  }
  if (filter.status != 0) {
    query.add(written ? "and status=" : "status=");
    query.bind(static_cast<std::int64_t>(filter.status - 1));
    written = true;
  }
  if (!filter.title.empty()) {
    query.add((written ? "and title like " : "title like ") + dbLikeTextQuoted(filter.title));
    written = true;
  }
  if (!filter.description.empty()) {
    query.add((written ? "and description like " : "description like ") + dbLikeTextQuoted(filter.description));
  }
  query.add("order by transDate.stamp");
  return query;
}
