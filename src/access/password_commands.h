// The start-up login and the "更改密碼" command over the Config row.
#pragma once

class QWidget;
class vortlDatabase;

// Start-up: when a password is set, asks for it until it is typed right
// ("密碼錯誤." after each wrong one). True when no password is set or the
// right one was typed; false when the user gave up ("离开" or the close box)
// or when the stored password cannot be read (the user is told; a password
// that cannot be read never counts as none).
// Leaves the caller's transaction open: start-up commits or rolls it back.
bool runLogin(vortlDatabase& database, QWidget* owner);

// Changes the password: the new one is stored as a salted hash, an empty
// one removes the login. Does nothing when there is no Config row.
void changePassword(vortlDatabase& database, QWidget* owner);
