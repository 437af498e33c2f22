/*
 * Converts GB18030 text to and from UTF-8 with iconv, returning ASCII-only input unchanged, and
 * checks whether bytes are well-formed UTF-8. toUi and fromUi wrap these conversions around
 * QString, whose std::string forms are UTF-8.
 */
#include "platform/text.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace platform {
namespace {

// Converts with iconv, replacing each undecodable byte by the replacement's
// encoding in the target, so a damaged record still shows what it can.
std::string convert(const std::string& input, const char* from, const char* to,
                    const std::string& replacement) {
  iconv_t handle = iconv_open(to, from);
  if (handle == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  std::string output;
  output.reserve(input.size() * 3 / 2 + 4);
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    size_t result = iconv(handle, &in, &inLeft, &out, &outLeft);
    // Output produced before an error or a full buffer is kept.
    output.append(buffer, out - buffer);
    if (result == static_cast<size_t>(-1)) {
      // E2BIG only means the 4096-byte buffer filled; the loop empties it and carries on from
      // where iconv stopped.
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (a truncated sequence at the end): skip one byte.
      output += replacement;
      ++in;
      --inLeft;
      // Resets the conversion state so decoding restarts cleanly at the next byte.
      iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(handle);
  return output;
}

}  // namespace

std::string narrowToUtf8(const std::string& narrow) {
  bool ascii = true;
  for (unsigned char c : narrow) if (c >= 0x80) { ascii = false; break; }
  // ASCII bytes mean the same in GB18030 and UTF-8, so no conversion is needed.
  if (ascii) return narrow;
  return convert(narrow, "GB18030", "UTF-8", "\xEF\xBF\xBD");
}

std::string utf8ToNarrow(const std::string& utf8) {
  bool ascii = true;
  for (unsigned char c : utf8) if (c >= 0x80) { ascii = false; break; }
  if (ascii) return utf8;
  // GB18030 has no single replacement character; "?" marks a broken byte.
  return convert(utf8, "UTF-8", "GB18030", "?");
}

QString toUi(const std::string& narrow) {
  return QString::fromStdString(narrowToUtf8(narrow));
}

std::string fromUi(const QString& text) { return utf8ToNarrow(text.toStdString()); }

bool isValidUtf8(const std::string& bytes) {
  size_t i = 0, n = bytes.size();
  while (i < n) {
    unsigned char c = bytes[i];
    int extra;
    unsigned min;
    if (c < 0x80) { ++i; continue; }
    if ((c & 0xE0) == 0xC0) { extra = 1; min = 0x80; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; min = 0x800; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; min = 0x10000; }
    else return false;
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes.
    unsigned code = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= n) return false;
      unsigned char d = bytes[i + k];
      if ((d & 0xC0) != 0x80) return false;
      code = (code << 6) | (d & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and surrogates; E2 82 AC gives 0x20AC, at least
    // 0x800, so it passes, while C0 80 gives 0, below 0x80, and fails.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace platform
