// Code page 850 <-> the outside charset, and the locale's charset.
#include "terminal/codepage.hpp"

#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>

namespace primi {
namespace {

// Unicode code points of the CP850 bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> UPPER_HALF = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Two or three bytes are enough here because the code points come from UPPER_HALF, whose entries
// are 16 bits wide and hold no surrogates. For example 0x00E8 gives C3 A8, and 0x2588 gives E2 96
// 88.
void appendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Converts `in` by `cd`, all of it; nullopt when the set has no such character or the input is
// not whole.
std::optional<std::string> convert(iconv_t cd, std::string_view in) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  std::string source(in);
  std::array<char, 16> buffer{};
  char* inPtr = source.data();
  std::size_t inLeft = source.size();
  char* outPtr = buffer.data();
  std::size_t outLeft = buffer.size();
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
      inLeft != 0) {
    return std::nullopt;
  }
  return std::string(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
}

bool isNamed(const char* codeset, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (strcasecmp(codeset, name) == 0) return true;
  }
  return false;
}

}  // namespace

std::optional<Charset> singleByteCharset(const char* codeset) {
  const iconv_t toOutside = iconv_open(codeset, "UTF-8");
  if (toOutside == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  const iconv_t fromOutside = iconv_open("UTF-8", codeset);
  if (fromOutside == reinterpret_cast<iconv_t>(-1)) {
    iconv_close(toOutside);
    return std::nullopt;
  }
  UpperHalfTable out{};
  UpperHalfTable in{};
  for (std::size_t i = 0; i < UPPER_HALF.size(); ++i) {
    std::string utf8;
    appendUtf8(UPPER_HALF[i], utf8);
    const std::optional<std::string> outside = convert(toOutside, utf8);
    // A character the set lacks, or writes in more than one byte, is shown as '?'.
    out[i] = outside && outside->size() == 1 ? (*outside)[0] : '?';

    const std::string byte(1, static_cast<char>(0x80 + i));
    const std::optional<std::string> inside = convert(fromOutside, byte);
    char read = '?';
    if (inside) {
      Utf8Decoder decoder;
      int count = 0;
      for (char c : *inside) {
        const Utf8Decoder::Output o = decoder.feed(static_cast<unsigned char>(c));
        if (o.count > 0) read = o.chars[0];
        count += o.count;
      }
      if (count != 1 || decoder.inSequence()) read = '?';
    }
    in[i] = read;
  }
  iconv_close(toOutside);
  iconv_close(fromOutside);
  return Charset::singleByte(out, in);
}

Charset localeCharset() {
  // Look at the environment's LC_CTYPE, then put the process's locale back as it was.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  std::string previous = current != nullptr ? current : "C";
  Charset result = Charset::Utf8;
  const char* chosen = std::setlocale(LC_CTYPE, "");
  // The C and POSIX locales say ASCII, but the terminal behind them nearly always speaks UTF-8.
  if (chosen != nullptr && std::strcmp(chosen, "C") != 0 && std::strcmp(chosen, "POSIX") != 0) {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || isNamed(codeset, {"UTF-8", "UTF8"})) {
      result = Charset::Utf8;
    } else if (isNamed(codeset, {"CP850", "IBM850"})) {
      result = Charset::Cp850;
    } else if (MB_CUR_MAX == 1) {
      // Without the library's conversion module ASCII still passes, and the rest reads '?'.
      UpperHalfTable unknown{};
      unknown.fill('?');
      result = singleByteCharset(codeset).value_or(Charset::singleByte(unknown, unknown));
    }
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  return result;
}

void appendFromCp850(std::string_view text, const Charset& charset, std::string& out) {
  if (charset.passesBytes()) {
    out.append(text);
    return;
  }
  // Runs of ASCII, most of the text, are copied whole, eight bytes looked at together.
  constexpr std::uint64_t HIGH_BITS = 0x8080808080808080;
  std::size_t copied = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::uint64_t eight = 0;
    if (text.size() - at >= sizeof eight) {
      std::memcpy(&eight, text.data() + at, sizeof eight);
      if ((eight & HIGH_BITS) == 0) {
        at += sizeof eight;
        continue;
      }
    }
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x80) {
      out.append(text.substr(copied, at - copied));
      if (charset.isUtf8()) {
        appendUtf8(UPPER_HALF[byte - 0x80], out);
      } else {
        out.push_back(charset.toOutside(text[at]));
      }
      copied = at + 1;
    }
    ++at;
  }
  out.append(text.substr(copied));
}

// Searches UPPER_HALF backwards, from code point to index: U+00E8 stands at index 10, so it gives
// 0x8A.
char cp850FromCodePoint(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<char>(codePoint);
  for (std::size_t i = 0; i < UPPER_HALF.size(); ++i) {
    if (UPPER_HALF[i] == codePoint) return static_cast<char>(0x80 + i);
  }
  return '?';
}

Utf8Decoder::Output Utf8Decoder::feed(unsigned char byte) {
  Output out;
  if (remaining_ > 0) {
    if (byte >= low_ && byte <= high_) {
      codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
      // A narrowed range holds only for the first continuation byte; later ones may be anything
      // from 0x80 to 0xBF.
      low_ = 0x80;
      high_ = 0xBF;
      if (--remaining_ == 0) out.chars[out.count++] = cp850FromCodePoint(codePoint_);
      return out;
    }
    // The sequence is cut short: it counts as one '?', and this byte starts afresh.
    out.chars[out.count++] = '?';
    remaining_ = 0;
  }
  // Drops a range narrowed by a sequence just cut short. After E0 C3, a low_ left at 0xA0 would
  // wrongly refuse 80 as the continuation of C3.
  low_ = 0x80;
  high_ = 0xBF;
  if (byte < 0x80) {
    out.chars[out.count++] = static_cast<char>(byte);
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    // The lead byte overwrites codePoint_, so nothing of an earlier sequence remains: C3 stores 3,
    // then A8 makes (3 << 6) | 0x28 = 0xE8.
    codePoint_ = byte & 0x1F;
    remaining_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    codePoint_ = byte & 0x0F;
    remaining_ = 2;
    if (byte == 0xE0) low_ = 0xA0;   // no overlong forms
    if (byte == 0xED) high_ = 0x9F;  // no surrogates
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    // Four-byte sequences lie above U+FFFF, beyond every table entry, so a complete one yields a
    // single '?'.
    codePoint_ = byte & 0x07;
    remaining_ = 3;
    if (byte == 0xF0) low_ = 0x90;   // no overlong forms
    if (byte == 0xF4) high_ = 0x8F;  // nothing above U+10FFFF
  } else {
    out.chars[out.count++] = '?';  // a continuation byte alone, C0, C1 or F5..FF
  }
  return out;
}

// Also resets the state, so the same decoder can start on the next line; a second call in a row
// yields nothing.
Utf8Decoder::Output Utf8Decoder::finish() {
  Output out;
  if (remaining_ > 0) out.chars[out.count++] = '?';
  remaining_ = 0;
  low_ = 0x80;
  high_ = 0xBF;
  return out;
}

}  // namespace primi
