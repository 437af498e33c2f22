// The program's narrow text is GB18030: byte-identical to GBK for every GBK
// character, and losing no character outside it. Records, the database,
// query text and CSV files hold these bytes; Qt widgets hold Unicode. This
// is the one place that converts between the two, at the widget boundary.
#pragma once

#include <QString>
#include <string>

namespace platform {

// GB18030 bytes to a QString for a widget. Bytes that are not valid GB18030
// become U+FFFD; the conversion never fails.
QString toUi(const std::string& narrow);

// Widget text to GB18030 bytes. Every Unicode character has a GB18030 form,
// so nothing is lost.
std::string fromUi(const QString& text);

// GB18030 bytes to and from UTF-8 bytes (files, mail, spreadsheets).
std::string narrowToUtf8(const std::string& narrow);
std::string utf8ToNarrow(const std::string& utf8);

// True when the bytes are wholly valid UTF-8.
bool isValidUtf8(const std::string& bytes);

}  // namespace platform
