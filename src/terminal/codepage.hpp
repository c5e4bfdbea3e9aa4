// Code page 850 <-> the outside charset: the program's texts are CP850 bytes, the outside is
// usually UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace primi {

// One half of a single-byte character set: the byte for each byte 0x80..0xFF of the other set.
using UpperHalfTable = std::array<char, 128>;

// The character set of the console outside the program: UTF-8, or a single-byte set given by
// two tables (code page 850 itself: both tables the identity).
class Charset {
 public:
  static const Charset Utf8;   // CP850 is converted to UTF-8 on output and back on input
  static const Charset Cp850;  // the locale already speaks CP850: bytes pass unchanged

  // A single-byte set: `out[b - 0x80]` is the byte written for the CP850 byte b, `in[b - 0x80]`
  // the CP850 byte read for the outside byte b ('?' where either set lacks the character).
  static constexpr Charset singleByte(const UpperHalfTable& out, const UpperHalfTable& in) {
    return Charset(Kind::Table, out, in);
  }

  bool isUtf8() const { return kind_ == Kind::Utf8; }
  // Code page 850 itself: every byte passes unchanged both ways.
  bool passesBytes() const { return kind_ == Kind::Cp850; }
  // The CP850 character read for a byte of a single-byte set.
  char fromOutside(unsigned char byte) const {
    return byte < 0x80 ? static_cast<char>(byte) : in_[byte - 0x80];
  }
  // The byte written for a CP850 character in a single-byte set.
  char toOutside(char c) const {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x80 ? c : out_[byte - 0x80];
  }
  bool operator==(const Charset&) const = default;

 private:
  enum class Kind : unsigned char { Utf8, Cp850, Table };

  constexpr Charset(Kind kind, const UpperHalfTable& out, const UpperHalfTable& in)
      : kind_(kind), out_(out), in_(in) {}
  static constexpr UpperHalfTable identity() {
    UpperHalfTable t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<char>(0x80 + i);
    return t;
  }

  Kind kind_;
  UpperHalfTable out_;
  UpperHalfTable in_;
};

inline constexpr Charset Charset::Utf8{Charset::Kind::Utf8, Charset::identity(),
                                       Charset::identity()};
inline constexpr Charset Charset::Cp850{Charset::Kind::Cp850, Charset::identity(),
                                        Charset::identity()};

// The charset of the user's locale (LC_CTYPE from the environment): UTF-8 for a UTF-8 locale
// and for the C and POSIX locales (what nearly every terminal speaks today), CP850 for code page
// 850, any other single-byte set through the C library's conversion (iconv), with '?' for a
// character that set lacks; UTF-8 for the other multi-byte sets. The process's own locale is
// left as it was.
Charset localeCharset();

// The single-byte set named `codeset` (as nl_langinfo(CODESET) names it), its tables made by
// the C library's conversion; nullopt when the library cannot convert to and from it.
std::optional<Charset> singleByteCharset(const char* codeset);

// Appends `text` converted from CP850 to `charset` to `out`.
void appendFromCp850(std::string_view text, const Charset& charset, std::string& out);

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
