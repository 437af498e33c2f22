// The message templates ("预设"), one Mail row each. The template list of
// the e-mail window shows the rows in table order, so a list position is
// a position in a plain select of the whole table.
#pragma once

#include <string>
#include <vector>

#include "store/records.h"

class vortlDatabase;

// The names of every template in table order.
std::vector<std::string> mailTemplateNames(vortlDatabase& database);

// The template at a list position; false when there is none.
bool readMailTemplate(vortlDatabase& database, int position, Mail& mail);

// Appends a template; it comes last in the list.
bool insertMailTemplate(vortlDatabase& database, const Mail& mail);

// Removes or overwrites the template at a list position; false when there
// is none or the database refused.
bool removeMailTemplate(vortlDatabase& database, int position);
bool updateMailTemplate(vortlDatabase& database, int position, const Mail& mail);
