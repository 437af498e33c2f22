/*
 * Turns a dbQuery's parts into tokens for the parser. Each text part is scanned on its own, and
 * each bound value becomes one Value token that carries its part index. The Tokenizer builds
 * display_ as it scans, so a token's position is its byte offset in the parts joined by single
 * spaces, with values shown as '?'. Scanning errors throw CompileError at that offset. displayText
 * rebuilds the same string for messages and swaps line breaks for spaces one for one, so offsets
 * still match.
 */
#include "objstore/query_tokenizer.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace objstore_detail {
namespace {

class Tokenizer {
 public:
  explicit Tokenizer(const dbQuery& query) {
    // partIndex counts every part, text or value, so a Value token indexes query.parts() directly:
    // parts "a = ", a value, " and b" give that value index 1.
    std::size_t partIndex = 0;
    for (const dbQuery::Part& part : query.parts()) {
      // The separating space goes in before any position is taken, so offsets agree with
      // displayText.
      if (!display_.empty()) display_ += ' ';
      if (part.kind == dbQuery::Part::Text) {
        scan(part.text);
      } else {
        Token token;
        token.kind = Token::Value;
        token.value = partIndex;
        token.position = display_.size();
        token.text = "?";
        tokens_.push_back(token);
        display_ += '?';
      }
      ++partIndex;
    }
    // The End token sits at the display length, so an error at end of input points just past the
    // last character.
    Token end;
    end.kind = Token::End;
    end.position = display_.size();
    tokens_.push_back(end);
  }

  const std::vector<Token>& tokens() const { return tokens_; }
  const std::string& display() const { return display_; }

 private:
  void scan(const std::string& text) {
    // base shifts offsets within this part by where the part begins in display_.
    std::size_t base = display_.size();
    display_ += text;
    std::size_t i = 0;
    while (i < text.size()) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (std::isspace(c)) {
        ++i;
        continue;
      }
      Token token;
      token.position = base + i;
      if (std::isalpha(c) || c == '_') {
        std::size_t start = i;
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
        token.kind = Token::Identifier;
        token.text = text.substr(start, i - start);
      } else if (std::isdigit(c)) {
        std::size_t start = i;
        bool real = false;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        // A '.' belongs to the number only when a digit follows it: "12." gives Integer 12, then
        // Symbol ".".
        if (i + 1 < text.size() && text[i] == '.' && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
          real = true;
          ++i;
          while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        }
        // An exponent counts only when a digit follows the optional sign: "2e5" is Real 200000,
        // while in "2e" the 'e' is left for an Identifier token.
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
          std::size_t e = i + 1;
          if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
          if (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) {
            real = true;
            i = e;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
          }
        }
        token.text = text.substr(start, i - start);
        // from_chars reads the '.' whatever the process locale says, and
        // reports a number out of range instead of throwing it.
        const char* first = token.text.data();
        const char* last = first + token.text.size();
        std::from_chars_result parsed{};
        if (real) {
          token.kind = Token::Real;
          parsed = std::from_chars(first, last, token.real);
          // Any result that is not finite is treated as out of range as well.
          if (parsed.ec == std::errc() && !std::isfinite(token.real)) parsed.ec = std::errc::result_out_of_range;
        } else {
          token.kind = Token::Integer;
          parsed = std::from_chars(first, last, token.integer);
        }
        // The whole scanned text must be consumed. "99999999999999999999" does not fit in int64
        // and is rejected here with its position.
        if (parsed.ec != std::errc() || parsed.ptr != last) {
          throw CompileError{"number out of range", token.position};
        }
      } else if (c == '\'') {
        // A quote inside the literal is written twice.
        ++i;
        std::string value;
        bool closed = false;
        while (i < text.size()) {
          if (text[i] == '\'') {
            if (i + 1 < text.size() && text[i + 1] == '\'') {
              value += '\'';
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          value += text[i++];
        }
        if (!closed) throw CompileError{"unterminated string", token.position};
        token.kind = Token::String;
        token.text = value;
      } else {
        // Two-character symbols come before one-character ones, so "<=" is one token, not "<"
        // followed by "=".
        static const char* const symbols[] = {"!=", "<>", "<=", ">=", "=", "<", ">", "(", ")",
                                              "[",  "]",  ".",  ",",  ":", "+", "-", "*", "/"};
        for (const char* symbol : symbols) {
          std::size_t length = std::char_traits<char>::length(symbol);
          if (text.compare(i, length, symbol) == 0) {
            token.kind = Token::Symbol;
            token.text = symbol;
            i += length;
            break;
          }
        }
        // kind starts as End, so it is Symbol only if one of the symbols matched.
        if (token.kind != Token::Symbol) throw CompileError{"unexpected character", token.position};
      }
      tokens_.push_back(token);
    }
  }

  std::vector<Token> tokens_;
  std::string display_;
};


}  // namespace

std::vector<Token> tokenize(const dbQuery& query) { return Tokenizer(query).tokens(); }

std::string displayText(const dbQuery& query) {
  std::string display;
  for (const dbQuery::Part& part : query.parts()) {
    if (!display.empty()) display += ' ';
    display += part.kind == dbQuery::Part::Text ? part.text : std::string("?");
  }
  for (char& c : display) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return display;
}

}  // namespace objstore_detail
