// The encoding of a comma-separated file, decided on the whole file: UTF-8
// after a UTF-8 byte-order mark; GB18030 when the bytes are not valid
// UTF-8. Many GB18030 texts are valid UTF-8 as well (平 is C6 BD, which
// UTF-8 reads as Ƚ), so when both readings are possible the one whose
// letters look like Chinese text wins: common Chinese characters and
// punctuation count for it, letters of other scripts standing alone (not
// beside a Latin letter, as an accented letter in a word would) count
// against it. A tie is read as UTF-8.
#pragma once

#include <string>

namespace exchange {

// The file's bytes as UTF-8 text, without a byte-order mark.
std::string csvTextAsUtf8(const std::string& bytes);

// How Chinese GB18030 bytes look: the score described above. Also used on
// the UTF-8 reading, converted to GB18030, so that both readings are
// measured alike. False when the bytes are not valid GB18030.
bool chineseTextScore(const std::string& gb18030, long long& score);

}  // namespace exchange
