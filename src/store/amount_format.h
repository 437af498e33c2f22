// Text forms of amounts of money: thousands grouping, rounding to a fixed
// number of decimals, and the normalising of an amount the user typed.
// Every window that shows or reads an amount goes through these functions,
// so an amount looks the same in the list, on a cheque and in the register.
#pragma once

#include <string>

// The run's current number of decimal places (0, 1 or 2), set by the cheque
// layout window and the cheque window from the layout they show. -1 means
// not set yet and reads as 2. A formatting call that passes -1 as its
// decimals uses this value.
extern int currentDecimals;

// Puts "," between every group of three characters counted from the right:
// 1234567 gives 1,234,567. Meant for the digits of a whole part; anything
// else in the text is grouped like a digit.
std::string groupThousands(const std::string& text);

// The value rounded half-up to 0, 1 or 2 decimals (-1: currentDecimals),
// as plain digits with "." and no grouping: 1234.5 gives 1234.50 with 2.
// The rounding follows the value's decimal text, so 1.005 gives 1.01 even
// though the nearest double lies just below 1.005. Values within 0.0001 of
// zero give "0"; any other number of decimals gives "0"; a negative value
// gives "-" and the positive form, unless that rounds to zero.
std::string formatAmount(double value, int decimals);

// Two decimals, but no decimal part when it rounds to .00: 1.5 gives 1.50,
// 6.999 gives 7.
std::string formatCompactAmount(double value);

// A typed amount written again: the commas are removed and the rest is read
// as a number and formatted with currentDecimals. Throws
// std::invalid_argument when the text is not wholly a number.
std::string normalizeAmount(const std::string& text);

// A typed amount normalised, with its whole part grouped in thousands:
// -1234 gives -1,234.00 with 2 decimals. Throws as normalizeAmount.
std::string groupAmountText(const std::string& text);

// An amount as grouped text for the cheque register: rounded first to
// `decimals`, then shown with currentDecimals (or compactly, without .00).
std::string formatGroupedAmount(double value, bool compact, int decimals);
