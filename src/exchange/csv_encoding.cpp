#include "exchange/csv_encoding.h"

#include <vector>

#include "platform/text.h"

namespace exchange {

namespace {

bool isAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// One character of GB18030 text: a byte below 0x80, or the lead and trail
// of a two-byte character, or a four-byte character (lead 0).
struct Character {
  unsigned char lead = 0, trail = 0;
  bool ascii = false;
};

// Rows A6 and A7 of GB 2312 hold the Greek and Cyrillic alphabets.
bool isAlphabetRow(unsigned char lead) { return lead == 0xA6 || lead == 0xA7; }

// What one two-byte GB18030 character says for Chinese text: the 3,755
// common characters (rows B0-D7 of GB 2312) most, the less common ones of
// GB 2312 and its punctuation and full-width forms (rows A1 and A3) less;
// everything else (rare characters, private use, kana, box drawing, a
// lone Greek or Cyrillic letter) against it.
int characterScore(const Character& c) {
  if (c.lead == 0 || c.trail < 0xA1 || c.trail == 0xFF) return -1;
  if (c.lead >= 0xB0 && c.lead <= 0xD7) return 2;
  if ((c.lead >= 0xD8 && c.lead <= 0xF7) || c.lead == 0xA1 || c.lead == 0xA3) return 1;
  return -1;
}

bool splitCharacters(const std::string& bytes, std::vector<Character>& characters) {
  const size_t size = bytes.size();
  auto at = [&](size_t i) { return i < size ? static_cast<unsigned char>(bytes[i]) : 0; };
  for (size_t i = 0; i < size;) {
    const unsigned char lead = at(i), second = at(i + 1);
    if (lead < 0x80) {
      characters.push_back({lead, 0, true});
      ++i;
    } else if (lead == 0x80 || lead == 0xFF) {
      return false;
    } else if ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE)) {
      characters.push_back({lead, second, false});
      i += 2;
    } else if (second >= 0x30 && second <= 0x39 && at(i + 2) >= 0x81 && at(i + 2) <= 0xFE &&
               at(i + 3) >= 0x30 && at(i + 3) <= 0x39) {
      characters.push_back({0, 0, false});
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

bool chineseTextScore(const std::string& bytes, long long& score) {
  score = 0;
  std::vector<Character> characters;
  characters.reserve(bytes.size());
  if (!splitCharacters(bytes, characters)) return false;
  const size_t count = characters.size();
  for (size_t i = 0; i < count; ++i) {
    const Character& c = characters[i];
    if (c.ascii) continue;
    const Character none;
    const Character& before = i > 0 ? characters[i - 1] : none;
    const Character& after = i + 1 < count ? characters[i + 1] : none;
    if ((before.ascii && isAsciiLetter(before.lead)) || (after.ascii && isAsciiLetter(after.lead))) {
      // Beside a Latin letter a character is part of a word of mixed
      // script (an accented letter, Chinese next to a Latin name): no
      // evidence either way.
    } else if (isAlphabetRow(c.lead) && (before.lead == c.lead || after.lead == c.lead)) {
      score += 2;  // a word of Greek or Cyrillic letters
    } else {
      score += characterScore(c);
    }
  }
  return true;
}

std::string csvTextAsUtf8(const std::string& bytes) {
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
  if (!platform::isValidUtf8(bytes)) return platform::narrowToUtf8(bytes);
  long long asGb18030 = 0, asUtf8 = 0;
  if (chineseTextScore(bytes, asGb18030) &&
      chineseTextScore(platform::utf8ToNarrow(bytes), asUtf8) && asGb18030 > asUtf8)
    return platform::narrowToUtf8(bytes);
  return bytes;
}

}  // namespace exchange
