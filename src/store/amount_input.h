// Reading an amount the user typed in a cheque or receipt window or the
// register's record dialog.
#pragma once

#include <string>

// The text as a number: thousands separators and surrounding spaces are
// allowed ("1,000" reads 1000); false when the rest is not wholly a finite
// number.
bool readAmount(const std::string& text, double& value);
