// The keys by which two customers look like one: the same telephone (a
// telephone or mobile number, digits only, without the country prefix and
// leading zeros), the same e-mail address (letters in either case), or
// company names that are equal without spaces, punctuation and the common
// endings (有限公司, 公司, 股份, 集团, Ltd, Co., Limited). Each function
// takes the stored GB18030 text and gives an empty key when the text says
// too little to match on.
#pragma once

#include <string>

namespace duplicates {

// "+86 138-0013-8000", "0086 13800138000" and "13800138000" give one key;
// so do "(010) 6512 3456" and "+86 10 6512 3456". Fewer than 7 digits left:
// no key.
std::string telephoneKey(const std::string& text);

// Trimmed, ASCII letters in lower case (the bytes of Chinese characters are
// left alone). Without an "@" between two parts: no key.
std::string emailKey(const std::string& text);

// Letters and digits only, Latin capitals made small, full-width Latin
// letters and digits made plain, the common endings taken off (a Latin
// ending only as a word of its own, so "Costco" keeps its "co"). Fewer than
// 2 characters left: no key. Worked on the GB18030 bytes, without
// conversion, so 100,000 names take little time.
std::string companyKey(const std::string& text);

}  // namespace duplicates
