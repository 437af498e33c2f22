#include "customers/duplicate_keys.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text.h"

namespace duplicates {

namespace {

// Length in bytes of the GB18030 character at `i`: 1 for ASCII, 4 for the
// four-byte forms (second byte a digit), 2 otherwise.
std::size_t characterLength(const std::string& s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x81 || lead == 0xFF || i + 1 >= s.size()) return 1;
  const auto second = static_cast<unsigned char>(s[i + 1]);
  if (second >= 0x30 && second <= 0x39) return i + 3 < s.size() ? 4 : s.size() - i;
  return 2;
}

// Country calling codes, longest first, so that "852" is tried before "85"
// would be (there is no "85"), and "1" only when no longer code fits.
const char* const kCountryCodes[] = {
    "852", "853", "855", "856", "880", "886", "960", "971", "972", "973", "974", "975",
    "976", "977", "966", "965", "968", "962", "961", "963", "964", "992", "993", "994",
    "995", "996", "998", "351", "352", "353", "354", "358", "359", "370", "371", "372",
    "380", "381", "385", "386", "420", "421", "212", "213", "216", "234", "254", "255",
    "20",  "27",  "30",  "31",  "32",  "33",  "34",  "36",  "39",  "40",  "41",  "43",
    "44",  "45",  "46",  "47",  "48",  "49",  "51",  "52",  "53",  "54",  "55",  "56",
    "57",  "58",  "60",  "61",  "62",  "63",  "64",  "65",  "66",  "81",  "82",  "84",
    "86",  "90",  "91",  "92",  "93",  "94",  "95",  "98",  "1",   "7",
};

std::string withoutCountryCode(const std::string& digits) {
  for (const char* code : kCountryCodes) {
    const std::size_t length = std::strlen(code);
    if (digits.size() > length && digits.compare(0, length, code) == 0) return digits.substr(length);
  }
  return digits;
}

bool isFullWidthDigit(const std::string& s, std::size_t i) {
  return static_cast<unsigned char>(s[i]) == 0xA3 && i + 1 < s.size() &&
         static_cast<unsigned char>(s[i + 1]) >= 0xB0 && static_cast<unsigned char>(s[i + 1]) <= 0xB9;
}

}  // namespace

std::string telephoneKey(const std::string& text) {
  std::string digits;
  bool plus = false;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = characterLength(text, i);
    if (length == 1 && text[i] >= '0' && text[i] <= '9') {
      digits += text[i];
    } else if (length == 2 && isFullWidthDigit(text, i)) {
      digits += static_cast<char>('0' + (static_cast<unsigned char>(text[i + 1]) - 0xB0));
    } else if (digits.empty() && ((length == 1 && text[i] == '+') ||
                                  (length == 2 && text.compare(i, 2, "\xA3\xAB") == 0))) {
      plus = true;  // "+" or the full-width "＋" before the first digit
    }
    i += length;
  }
  // "00" is the international call prefix: the country code follows.
  if (!plus && digits.compare(0, 2, "00") == 0) {
    digits.erase(0, 2);
    plus = true;
  }
  if (plus) {
    digits = withoutCountryCode(digits);
  } else if (digits.size() == 13 && digits.compare(0, 3, "861") == 0) {
    digits.erase(0, 2);  // a mainland mobile number written with 86 but no "+"
  }
  const std::size_t first = digits.find_first_not_of('0');
  digits.erase(0, first == std::string::npos ? digits.size() : first);
  return digits.size() >= 7 ? digits : std::string();
}

std::string emailKey(const std::string& text) {
  const std::size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t\r\n");
  std::string key;
  key.reserve(end - begin + 1);
  for (std::size_t i = begin; i <= end;) {
    const std::size_t length = characterLength(text, i);
    if (length == 1 && text[i] >= 'A' && text[i] <= 'Z')
      key += static_cast<char>(text[i] - 'A' + 'a');
    else
      key.append(text, i, length);
    i += length;
  }
  const std::size_t at = key.find('@');
  if (at == std::string::npos || at == 0 || at + 1 >= key.size()) return {};
  return key;
}

namespace {

// A name is worked on as its characters, each held as its GB18030 bytes
// packed into one number, so no conversion is needed: Latin letters and
// digits (full-width ones made plain, capitals made small), separators
// (spaces, punctuation, symbols), and every other character as it is.
struct Character {
  std::uint32_t bytes = 0;  // big-endian packing of the character's bytes
  bool latin = false;       // an ASCII letter or digit
  bool separator = false;
};

std::vector<Character> characters(const std::string& text) {
  std::vector<Character> result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = characterLength(text, i);
    Character c;
    for (std::size_t k = 0; k < length; ++k)
      c.bytes = (c.bytes << 8) | static_cast<unsigned char>(text[i + k]);
    if (length == 2 && (c.bytes >> 8) == 0xA3 && (c.bytes & 0xFF) >= 0xA1) {
      c.bytes = (c.bytes & 0xFF) - 0x80;  // full-width ASCII (row A3) as the plain character
    }
    if (c.bytes < 0x80) {
      if (c.bytes >= 'A' && c.bytes <= 'Z') c.bytes += 'a' - 'A';
      c.latin = (c.bytes >= 'a' && c.bytes <= 'z') || (c.bytes >= '0' && c.bytes <= '9');
      c.separator = !c.latin;
    } else if (length == 2) {
      const std::uint32_t row = c.bytes >> 8;
      // Row A1: the ideographic space and punctuation; row A9: box drawing.
      c.separator = row == 0xA1 || row == 0xA9;
    }
    result.push_back(c);
    i += length;
  }
  return result;
}

bool endsWith(const std::vector<Character>& name, const std::vector<Character>& ending) {
  if (name.size() < ending.size()) return false;
  const std::size_t start = name.size() - ending.size();
  for (std::size_t k = 0; k < ending.size(); ++k)
    if (name[start + k].bytes != ending[k].bytes) return false;
  return true;
}

// Takes one common ending off the end of `name`; false when there is none.
bool dropEnding(std::vector<Character>& name) {
  static const std::vector<Character> chineseEndings[] = {
      characters(platform::utf8ToNarrow("有限责任公司")), characters(platform::utf8ToNarrow("有限公司")),
      characters(platform::utf8ToNarrow("公司")), characters(platform::utf8ToNarrow("股份")),
      characters(platform::utf8ToNarrow("集团")), characters(platform::utf8ToNarrow("集團"))};
  static const std::vector<Character> latinEndings[] = {characters("limited"), characters("ltd"),
                                                        characters("co")};
  for (const auto& ending : chineseEndings) {
    if (endsWith(name, ending)) {
      name.resize(name.size() - ending.size());
      return true;
    }
  }
  for (const auto& ending : latinEndings) {
    if (!endsWith(name, ending)) continue;
    // A word of its own: at the start, or after a character that is not a
    // Latin letter or digit ("abc co", "华联co", not "costco").
    const std::size_t rest = name.size() - ending.size();
    if (rest > 0 && name[rest - 1].latin) continue;
    name.resize(rest);
    return true;
  }
  return false;
}

void dropTrailingSeparators(std::vector<Character>& name) {
  while (!name.empty() && name.back().separator) name.pop_back();
}

void appendBytes(std::string& key, std::uint32_t bytes) {
  char packed[4];
  int count = 0;
  do packed[count++] = static_cast<char>(bytes & 0xFF);
  while ((bytes >>= 8) != 0);
  while (count > 0) key += packed[--count];
}

}  // namespace

std::string companyKey(const std::string& text) {
  std::vector<Character> name = characters(text);
  do dropTrailingSeparators(name);
  while (dropEnding(name));
  std::string key;
  std::size_t kept = 0;
  for (const Character& c : name) {
    if (c.separator) continue;
    appendBytes(key, c.bytes);
    ++kept;
  }
  return kept >= 2 ? key : std::string();
}

}  // namespace duplicates
