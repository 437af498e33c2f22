// Start-up's open of the program's database, asking for the server's
// password when it wants one.
#pragma once

#include "store/vortl_database.h"

class QWidget;

// Opens the program's database (openBriskoDatabase). When a shared
// database's server refuses for want of a password (none given, or a
// wrong one) and the setting names none, asks for it in
// TServerPasswordForm and tries again with it, at most three passwords.
// `cancelled` is set when the user gave up in the window: the start then
// ends with nothing written and no further message.
BriskoOpenStatus openBriskoDatabaseAskingPassword(QWidget* owner, bool& cancelled);
