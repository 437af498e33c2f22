// The commands that open the e-mail window: the main window's "电邮 F10"
// for the selected customers, and the customer editor's e-mail button.
#pragma once

#include <string>
#include <vector>

class QWidget;
class vortlDatabase;

// A selected customer as the list shows it.
struct MailCustomer {
  std::string rowId;  // the row identifier in decimal
  std::string person;
  std::string email;
};

struct EmailCommandResult {
  bool opened = false;                 // the window was shown
  std::vector<std::string> sentRowIds;  // customers now marked as sent
};

// One customer: the window for that recipient. Several: the window for
// every one whose e-mail has "@". A customer is marked as sent only when a
// server accepted its message. Commits the window's settings and the marks.
EmailCommandResult emailCustomers(vortlDatabase& database,
                                  const std::vector<MailCustomer>& selected, QWidget* owner);

// The editor's button: the window for one recipient; nothing is marked.
void emailCustomer(vortlDatabase& database, const std::string& person, const std::string& email,
                   QWidget* owner);
