// A command that throws must not end the program or leave half its changes
// in the open transaction: the guard rolls the transaction back and shows a
// short message, and the window goes on.
#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

// Runs the command; true when it returned normally. An exception escaping
// it rolls back the open transaction and is shown with showMessage.
bool runGuarded(QWidget* owner, const std::function<void()>& command);

// The short message shown for an exception that escaped a command.
QString failureMessage(const std::exception& error);
