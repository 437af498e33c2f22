// The message templates ("预设"), one Mail row each, listed in table order.
// The window keeps each listed template's row and version: a template is
// read, overwritten and removed by its row, never by its place in the list
// (another workstation may add or remove templates meanwhile), and a write
// over another workstation's change is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/records.h"
#include "store/row_write.h"

class vortlDatabase;

// A template as the list shows it.
struct ListedTemplate {
  db_oid row = 0;
  std::int64_t version = 0;
  std::string name;
};

// Every template in table order.
std::vector<ListedTemplate> listMailTemplates(vortlDatabase& database);

// The template of `row` and its version; false when there is none.
bool readMailTemplate(vortlDatabase& database, db_oid row, Mail& mail, std::int64_t& version);

// Appends a template; it comes last in the list. Its row, 0 on failure.
db_oid insertMailTemplate(vortlDatabase& database, const Mail& mail);

// Removes or overwrites the template as read at `version` (raised when
// written) and commits. A template removed elsewhere counts as changed.
RowWrite removeMailTemplate(vortlDatabase& database, db_oid row, std::int64_t version);
RowWrite updateMailTemplate(vortlDatabase& database, db_oid row, std::int64_t& version, const Mail& mail);
