// TNumberToText reads a number in words from two tables: the names of
// numbers (zero to nineteen and the tens, in English) and the order words
// (hundred, thousand, million, ...). The cheque windows use it for the
// English amount; it reads 1234 as "one thousand two hundred thirty four".
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

enum TNumberLanguage { nlEnglishUS, nlEnglishBritish, nlSerbian, nlSerbianFont, nlCustom };

enum TGender { gMasculine, gFeminine, rNeuter };

struct TNumberName {
  int value;
  std::string name;
  std::string alternativeName;  // the feminine form; empty in English
};

// An order word in four forms, chosen by the count before it: form 1 for a
// count of exactly one when IgnoreOne is set, form 2 for counts ending in 1,
// form 3 for counts ending in 2 to 4, form 4 for the others. English sets
// form 1 only; an empty form falls back to form 2, then to form 1.
struct TNumberOrder {
  int exponent;  // of ten: 3 for thousand
  TGender gender;
  std::string forms[4];
};

// Raised when a number cannot be read: an order without a name, a number
// the name table cannot make, a neuter count, or a write to Text.
class NumberToTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TNumberToText {
 public:
  TNumberToText();
  virtual ~TNumberToText() = default;

  long double Number() const { return number_; }
  void SetNumber(long double number) { number_ = number; }

  // The number in words. Throws NumberToTextError when a word it needs is
  // missing from the tables or the whole part exceeds 64 bits.
  std::string Text() const;
  // Always throws: the words cannot be read back into a number.
  void SetText(const std::string& text);

  TNumberLanguage Language() const { return language_; }
  // Loads the word tables of the language. English has both tables; the
  // other languages load empty tables unless a derived class fills them.
  virtual void SetLanguage(TNumberLanguage language);

  const std::string& Separator() const { return separator_; }
  void SetSeparator(const std::string& separator) { separator_ = separator; }
  // Leave out "one" before an order word: "hundred" for 100.
  bool IgnoreOne() const { return ignoreOne_; }
  void SetIgnoreOne(bool ignoreOne) { ignoreOne_ = ignoreOne; }
  const std::string& MinusName() const { return minusName_; }
  void SetMinusName(const std::string& minusName) { minusName_ = minusName; }
  // The word before the digits of a fraction: 2.5 reads "two point five".
  const std::string& DecimalSeparator() const { return decimalSeparator_; }
  void SetDecimalSeparator(const std::string& separator) { decimalSeparator_ = separator; }

 protected:
  std::vector<TNumberName> numberNames_;
  std::vector<TNumberOrder> orders_;

 private:
  std::string wholeWords(unsigned long long n, TGender gender, bool ignoreOne) const;
  std::string countedWords(unsigned long long n, TGender gender) const;
  const std::string& orderWord(const TNumberOrder& order, unsigned long long count,
                               bool ignoreOne) const;
  const TNumberName* nameOf(unsigned long long value) const;
  void append(std::string& text, const std::string& word) const;

  long double number_ = 0;
  TNumberLanguage language_ = nlEnglishUS;
  std::string separator_ = " ";
  bool ignoreOne_ = false;
  std::string minusName_ = "minus";
  std::string decimalSeparator_ = "point";
};
