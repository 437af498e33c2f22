// The conditions of the event search and the event report, built from a
// filter with every number and date bound and every pattern quoted; % and _
// typed into the title or the text are the characters themselves.
//
// The search selects customers: the date and the status must hold for one
// and the same event of the customer, while the title and the text are
// each tested by a quantifier of their own:
//   exists i: (events[i].transDate.month=? and events[i].status=?)
//   and exists i: (events[i].title like '%...%')
// Mode "所有" without other tests selects the customers with an event.
//
// The report selects events, in date order:
//   transDate.month=? and status=? and title like '%...%' order by transDate.stamp
// A date range runs from 00:00:00 of its first day to 23:59:59 of its last.
#pragma once

#include "events/event_filter.h"
#include "objstore/query.h"

dbQuery eventSearchQuery(const EventFilter& filter);
dbQuery eventReportQuery(const EventFilter& filter);
