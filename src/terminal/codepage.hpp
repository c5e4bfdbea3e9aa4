// Code page 850 <-> UTF-8: the program's texts are CP850 bytes, the outside is usually UTF-8.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace primi {

// The character set of the console outside the program.
enum class Charset {
  Utf8,   // CP850 is converted to UTF-8 on output and back on input
  Cp850,  // the locale already speaks CP850: bytes pass unchanged
};

// The charset of the user's locale (LC_CTYPE from the environment). The process's own locale is
// left as it was.
Charset localeCharset();

// Appends `text` converted from CP850 to `charset` to `out`.
void appendFromCp850(std::string_view text, Charset charset, std::string& out);

// The CP850 byte of a Unicode code point, or '?' when CP850 has no such character.
char cp850FromCodePoint(char32_t codePoint);

// Incremental UTF-8 decoder that yields CP850 characters. Invalid input becomes '?': one for
// every byte that cannot start a sequence and one for every sequence cut short (the longest
// valid start of a sequence counts as one, as Unicode recommends).
class Utf8Decoder {
 public:
  // At most two characters come out of one byte: the '?' of a sequence it cuts short, then
  // the byte itself.
  struct Output {
    std::array<char, 2> chars{};
    int count = 0;
  };

  Output feed(unsigned char byte);
  // The input has ended or the line is over: an unfinished sequence becomes '?'.
  Output finish();
  bool inSequence() const { return remaining_ > 0; }

 private:
  char32_t codePoint_ = 0;
  int remaining_ = 0;  // continuation bytes still expected
  // Allowed range of the next continuation byte (narrower after E0, ED, F0 and F4).
  unsigned char low_ = 0x80;
  unsigned char high_ = 0xBF;
};

}  // namespace primi
