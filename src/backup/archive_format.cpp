/*
 * Defines the format's fixed names and markers and the helpers that encode its integers and volume
 * names. Integers are four bytes, least significant first. Spanning entry names and volume file
 * names both carry the volume number as three decimal digits.
 */
#include "backup/archive_format.h"

#include <cstdio>
#include <zlib.h>

namespace backup {

const char sectionMarker[4] = {'E', 'C', '2', '\0'};
const char fileListName[] = "FILE:LIST";
const char spanningPrefix[] = "NEXT:DISK";

void putInt32(unsigned char* out, int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  // Byte i takes bits 8i to 8i+7, so 0x01020304 is written as 04 03 02 01; a negative value goes
  // through its unsigned bits.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

int32_t getInt32(const unsigned char* in) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(in[i]) << (8 * i);
  return static_cast<int32_t>(bits);
}

std::string spanningName(int volume) {
  char digits[16];
  // Zero-padded to at least three digits, so 7 gives "NEXT:DISK007"; a number above 999 gives four
  // digits, a name spanningVolume does not accept.
  std::snprintf(digits, sizeof digits, "%03d", volume);
  return std::string(spanningPrefix) + digits;
}

int spanningVolume(const std::string& name) {
  const std::string prefix = spanningPrefix;
  // The name must be the prefix plus exactly three characters, all digits; "NEXT:DISK000" passes
  // this test but yields 0, the same as a non-spanning name.
  if (name.size() != prefix.size() + 3 || name.compare(0, prefix.size(), prefix) != 0) return 0;
  int volume = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    volume = volume * 10 + (name[i] - '0');
  }
  return volume;
}

std::string volumeFileName(const std::string& archiveName, int volume) {
  size_t slash = archiveName.rfind('/');
  size_t dot = archiveName.rfind('.');
  std::string stem = archiveName;
  // Only a dot after the last slash starts an extension: "a.b/X" stays whole and becomes
  // "a.b/X.002".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) stem.erase(dot);
  char digits[16];
  std::snprintf(digits, sizeof digits, ".%03d", volume);
  return stem + digits;
}

int zlibLevel(int compressionLevel) {
  switch (compressionLevel) {
    // Component level 0 maps to zlib 1, 1 to 0 (stored), 3 to 9, and 2 or any other value to
    // zlib's default.
    case 0: return 1;
    case 1: return 0;
    case 3: return 9;
    default: return Z_DEFAULT_COMPRESSION;
  }
}

}  // namespace backup
