// The rows of the cheque register: the recorded cheques of a period,
// filtered by layout and by parts of the number, payee and description,
// oldest first, as the text columns of the register's grid. Each row keeps
// its record's identifier and its stored amount beside the texts, so totals
// are summed from the amounts as stored, never read back from grouped text.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/string_table.h"
#include "store/records.h"

// The register's columns; the last holds the record's identifier and is
// kept out of sight by a width of 0.
enum RegisterColumn {
  registerDateColumn, registerSetupColumn, registerNumberColumn, registerPayeeColumn,
  registerDescriptionColumn, registerAmountColumn, registerIdColumn, registerColumnCount
};

struct RegisterFilter {
  QDate from, to;                   // whole days in local time
  dbReference<ChequeSetup> setup;   // null: every layout
  // Parts to look for anywhere in the field (GB18030); blank ones are ignored.
  std::string chequeNo, customerName, description;
};

struct RegisterRows {
  platform::StringTable table{registerColumnCount};
  std::vector<db_oid> ids;       // per row
  std::vector<double> amounts;   // per row, as stored
  // Per row, the record's version as read: a change or a delete from the
  // register names it, so a row another workstation changed since is not
  // overwritten (dbAnyCursor::currentVersion).
  std::vector<std::int64_t> versions;
};

// A date in the system's short date format (the locale Qt reports, or the
// one a test sets as default).
QString shortDateText(const QDate& date);

// The day of a stored moment, in local time.
QDate localDay(const dbDateTime& moment);

// The condition: the period from 00:00:00 of `from` to 23:59:59 of `to`,
// then the layout, then the three parts, ordered by date.
dbQuery registerQuery(const RegisterFilter& filter);

// The matching cheques as register rows, read from briskoDatabase(). Ends no
// transaction.
RegisterRows selectRegisterRows(const RegisterFilter& filter);

// The texts of one cheque's columns.
std::vector<std::string> registerCells(const Cheque& cheque, db_oid id, const std::string& setupName);

// Every layout's reference and name, in storage order.
struct SetupNames {
  std::vector<dbReference<ChequeSetup>> refs;
  std::vector<std::string> names;
  std::string nameOf(const dbReference<ChequeSetup>& ref) const;
  int positionOf(const dbReference<ChequeSetup>& ref) const;  // -1 when unknown
};
SetupNames loadSetupNames();

