// CP850 <-> UTF-8 conversion. Expected values were written out with Python's cp850 and utf-8
// codecs (errors="replace"), an independent implementation of both mappings.
#include "terminal/codepage.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace primi {
namespace {

// Checks the conversions between CP850, UTF-8 and single-byte character sets against tables of
// expected bytes. Text going out passes through appendFromCp850, which appends to the caller's
// string; text coming in passes byte by byte through Utf8Decoder, or through a Charset's
// fromOutside. The decoder holds state between bytes, so the helper that drives it also calls
// finish to flush a sequence left open. The last test covers how the character set is chosen from
// the environment, and it puts back the variable it changes.
struct ByteCase {
  unsigned char byte;
  const char* utf8;
};

// One row for each byte from 0x80 to 0xFF, in order. No two rows share a UTF-8 form, so the same
// row can be checked in both directions.
const ByteCase UPPER_BYTES[] = {
    {0x80, "\xC3\x87"},     {0x81, "\xC3\xBC"},     {0x82, "\xC3\xA9"},     {0x83, "\xC3\xA2"},
    {0x84, "\xC3\xA4"},     {0x85, "\xC3\xA0"},     {0x86, "\xC3\xA5"},     {0x87, "\xC3\xA7"},
    {0x88, "\xC3\xAA"},     {0x89, "\xC3\xAB"},     {0x8A, "\xC3\xA8"},     {0x8B, "\xC3\xAF"},
    {0x8C, "\xC3\xAE"},     {0x8D, "\xC3\xAC"},     {0x8E, "\xC3\x84"},     {0x8F, "\xC3\x85"},
    {0x90, "\xC3\x89"},     {0x91, "\xC3\xA6"},     {0x92, "\xC3\x86"},     {0x93, "\xC3\xB4"},
    {0x94, "\xC3\xB6"},     {0x95, "\xC3\xB2"},     {0x96, "\xC3\xBB"},     {0x97, "\xC3\xB9"},
    {0x98, "\xC3\xBF"},     {0x99, "\xC3\x96"},     {0x9A, "\xC3\x9C"},     {0x9B, "\xC3\xB8"},
    {0x9C, "\xC2\xA3"},     {0x9D, "\xC3\x98"},     {0x9E, "\xC3\x97"},     {0x9F, "\xC6\x92"},
    {0xA0, "\xC3\xA1"},     {0xA1, "\xC3\xAD"},     {0xA2, "\xC3\xB3"},     {0xA3, "\xC3\xBA"},
    {0xA4, "\xC3\xB1"},     {0xA5, "\xC3\x91"},     {0xA6, "\xC2\xAA"},     {0xA7, "\xC2\xBA"},
    {0xA8, "\xC2\xBF"},     {0xA9, "\xC2\xAE"},     {0xAA, "\xC2\xAC"},     {0xAB, "\xC2\xBD"},
    {0xAC, "\xC2\xBC"},     {0xAD, "\xC2\xA1"},     {0xAE, "\xC2\xAB"},     {0xAF, "\xC2\xBB"},
    {0xB0, "\xE2\x96\x91"}, {0xB1, "\xE2\x96\x92"}, {0xB2, "\xE2\x96\x93"}, {0xB3, "\xE2\x94\x82"},
    {0xB4, "\xE2\x94\xA4"}, {0xB5, "\xC3\x81"},     {0xB6, "\xC3\x82"},     {0xB7, "\xC3\x80"},
    {0xB8, "\xC2\xA9"},     {0xB9, "\xE2\x95\xA3"}, {0xBA, "\xE2\x95\x91"}, {0xBB, "\xE2\x95\x97"},
    {0xBC, "\xE2\x95\x9D"}, {0xBD, "\xC2\xA2"},     {0xBE, "\xC2\xA5"},     {0xBF, "\xE2\x94\x90"},
    {0xC0, "\xE2\x94\x94"}, {0xC1, "\xE2\x94\xB4"}, {0xC2, "\xE2\x94\xAC"}, {0xC3, "\xE2\x94\x9C"},
    {0xC4, "\xE2\x94\x80"}, {0xC5, "\xE2\x94\xBC"}, {0xC6, "\xC3\xA3"},     {0xC7, "\xC3\x83"},
    {0xC8, "\xE2\x95\x9A"}, {0xC9, "\xE2\x95\x94"}, {0xCA, "\xE2\x95\xA9"}, {0xCB, "\xE2\x95\xA6"},
    {0xCC, "\xE2\x95\xA0"}, {0xCD, "\xE2\x95\x90"}, {0xCE, "\xE2\x95\xAC"}, {0xCF, "\xC2\xA4"},
    {0xD0, "\xC3\xB0"},     {0xD1, "\xC3\x90"},     {0xD2, "\xC3\x8A"},     {0xD3, "\xC3\x8B"},
    {0xD4, "\xC3\x88"},     {0xD5, "\xC4\xB1"},     {0xD6, "\xC3\x8D"},     {0xD7, "\xC3\x8E"},
    {0xD8, "\xC3\x8F"},     {0xD9, "\xE2\x94\x98"}, {0xDA, "\xE2\x94\x8C"}, {0xDB, "\xE2\x96\x88"},
    {0xDC, "\xE2\x96\x84"}, {0xDD, "\xC2\xA6"},     {0xDE, "\xC3\x8C"},     {0xDF, "\xE2\x96\x80"},
    {0xE0, "\xC3\x93"},     {0xE1, "\xC3\x9F"},     {0xE2, "\xC3\x94"},     {0xE3, "\xC3\x92"},
    {0xE4, "\xC3\xB5"},     {0xE5, "\xC3\x95"},     {0xE6, "\xC2\xB5"},     {0xE7, "\xC3\xBE"},
    {0xE8, "\xC3\x9E"},     {0xE9, "\xC3\x9A"},     {0xEA, "\xC3\x9B"},     {0xEB, "\xC3\x99"},
    {0xEC, "\xC3\xBD"},     {0xED, "\xC3\x9D"},     {0xEE, "\xC2\xAF"},     {0xEF, "\xC2\xB4"},
    {0xF0, "\xC2\xAD"},     {0xF1, "\xC2\xB1"},     {0xF2, "\xE2\x80\x97"}, {0xF3, "\xC2\xBE"},
    {0xF4, "\xC2\xB6"},     {0xF5, "\xC2\xA7"},     {0xF6, "\xC3\xB7"},     {0xF7, "\xC2\xB8"},
    {0xF8, "\xC2\xB0"},     {0xF9, "\xC2\xA8"},     {0xFA, "\xC2\xB7"},     {0xFB, "\xC2\xB9"},
    {0xFC, "\xC2\xB3"},     {0xFD, "\xC2\xB2"},     {0xFE, "\xE2\x96\xA0"}, {0xFF, "\xC2\xA0"},
};

// One decoder input with the CP850 text expected from it; `what` only labels a failure message.
// The strings end at their first zero byte, so a case cannot contain one.
struct DecodeCase {
  const char* utf8;
  const char* cp850;
  const char* what;
};

// 0x3F is the '?' written for whatever cannot be converted. A well-formed character missing from
// the code page gives one '?', however many bytes it has. A broken sequence gives one '?' for the
// part that was valid so far: E2 82 28 gives '?' and then 28 as itself. Where the second byte is
// already impossible, as in ED A0 80, the lead byte and each following byte fail separately, which
// makes three.
const DecodeCase DECODES[] = {
    {"\xC3\xA8", "\x8A", "e grave"},
    {"\x61\x62\x63", "\x61\x62\x63", "ascii"},
    {"\xE2\x82\xAC", "\x3F", "euro sign: not in the code page"},
    {"\xE4\xB8\xAD", "\x3F", "a CJK character"},
    {"\xF0\x9F\x98\x80", "\x3F", "an emoji (four bytes)"},
    {"\x80", "\x3F", "a continuation byte alone"},
    {"\xC3", "\x3F", "a lead byte at the end"},
    {"\xC3\x28", "\x3F\x28", "a lead byte then ASCII"},
    {"\xC0\xAF", "\x3F\x3F", "overlong slash"},
    {"\xE0\x80\xAF", "\x3F\x3F\x3F", "overlong three-byte form"},
    {"\xED\xA0\x80", "\x3F\x3F\x3F", "a surrogate"},
    {"\xF4\x90\x80\x80", "\x3F\x3F\x3F\x3F", "above U+10FFFF"},
    {"\xF5\x80", "\x3F\x3F", "F5 lead"},
    {"\xFF\xFE", "\x3F\x3F", "FF and FE"},
    {"\xE2\x82\x28", "\x3F\x28", "three-byte sequence cut after two"},
    {"\xF0\x9F\x98\x28", "\x3F\x28", "four-byte sequence cut after three"},
    {"\xC3\xA8\xC3", "\x8A\x3F", "e grave then a cut sequence"},
    {"\xC3\xC3\xA8", "\x3F\x8A", "a lead byte then e grave"},
    {"\x78\xC2\xA0\x79", "\x78\xFF\x79", "no-break space maps to FF"},
};

// Decodes a whole string with a fresh decoder, so no state is carried from one case to the next.
std::string decodeAll(std::string_view utf8) {
  Utf8Decoder decoder;
  std::string out;
  // A single feed may return no character, one, or more, so only the first `count` entries are
  // taken. For C3 28, the first byte returns nothing and the second must account for both '?' and
  // '('.
  auto take = [&out](Utf8Decoder::Output o) { out.append(o.chars.data(), o.count); };
  for (char c : utf8) take(decoder.feed(static_cast<unsigned char>(c)));
  // Without this call a string ending inside a sequence would lose its last '?': C3 alone must
  // decode to 3F.
  take(decoder.finish());
  return out;
}

// Writes each byte as two hex digits and a space, so that control characters and bytes that are
// not valid UTF-8 stay readable in failure messages.
std::string hex(std::string_view s) {
  std::string out;
  // Room for two digits, the space and the terminating zero.
  char buf[4];
  for (char c : s) {
    // The cast matters where char is signed: 0x8A would otherwise be passed as a negative int and
    // print as FFFFFF8A, cut off by the buffer.
    std::snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned char>(c));
    out += buf;
  }
  return out;
}

TEST(Codepage, EveryUpperByteBothWays) {
  // Stops the test if a row was lost or added; the loop alone would pass with fewer rows.
  ASSERT_EQ(std::size(UPPER_BYTES), 128u);
  for (const ByteCase& c : UPPER_BYTES) {
    const std::string cp850(1, static_cast<char>(c.byte));
    // Declared inside the loop because appendFromCp850 adds to what the string already holds.
    std::string out;
    appendFromCp850(cp850, Charset::Utf8, out);
    EXPECT_EQ(out, c.utf8) << "byte " << hex(cp850);
    EXPECT_EQ(decodeAll(c.utf8), cp850) << "utf8 " << hex(c.utf8);
  }
}

TEST(Codepage, EGraveAndAsciiText) {
  std::string out;
  // The space after \x8A also ends the hex escape, which would otherwise take in any hex digits
  // that followed.
  appendFromCp850(" 1 )   2  \x8A PRIMO ", Charset::Utf8, out);
  EXPECT_EQ(out, " 1 )   2  \xC3\xA8 PRIMO ");
  // Every byte below 0x80 goes out as it is, control characters included.
  std::string low;
  // The bytes start at 0, so the text contains a zero byte and has to be built as a std::string
  // with its own length.
  for (int b = 0; b < 0x80; ++b) low.push_back(static_cast<char>(b));
  // The earlier result must go first, since the conversion appends.
  out.clear();
  appendFromCp850(low, Charset::Utf8, out);
  EXPECT_EQ(out, low);
  EXPECT_EQ(decodeAll(low), low);
}

TEST(Codepage, Cp850LocalePassesBytesUnchanged) {
  std::string all;
  for (int b = 0; b < 0x100; ++b) all.push_back(static_cast<char>(b));
  // The initial "x" shows that the conversion keeps the text already in the output and adds after
  // it.
  std::string out = "x";
  appendFromCp850(all, Charset::Cp850, out);
  EXPECT_EQ(out, "x" + all);
}

TEST(Codepage, DecodingUnmappableAndInvalidInput) {
  for (const DecodeCase& c : DECODES) {
    // Both sides are compared as hex, so a failure shows the bytes themselves instead of text a
    // terminal may garble.
    EXPECT_EQ(hex(decodeAll(c.utf8)), hex(c.cp850)) << c.what << ": " << hex(c.utf8);
  }
}

// Follows inSequence through one two-byte character: false at the start, true after the lead byte,
// false again once the character is complete.
TEST(Codepage, DecoderReportsAnOpenSequence) {
  Utf8Decoder decoder;
  EXPECT_FALSE(decoder.inSequence());
  // A lead byte alone yields nothing yet; its character can only come with the next byte.
  EXPECT_EQ(decoder.feed(0xC3).count, 0);
  EXPECT_TRUE(decoder.inSequence());
  Utf8Decoder::Output o = decoder.feed(0xA8);
  // An assertion that ends the test, because the next line reads chars[0], which is meaningful
  // only if a character was returned.
  ASSERT_EQ(o.count, 1);
  EXPECT_EQ(o.chars[0], '\x8A');
  EXPECT_FALSE(decoder.inSequence());
  // With no sequence open, finish has nothing to replace and adds no '?'.
  EXPECT_EQ(decoder.finish().count, 0);
}

TEST(Codepage, CodePointLookup) {
  EXPECT_EQ(cp850FromCodePoint(U'A'), 'A');
  EXPECT_EQ(cp850FromCodePoint(0xE8), '\x8A');
  EXPECT_EQ(cp850FromCodePoint(0x2588), '\xDB');
  // Code points without a CP850 byte give '?', up to 0x10FFFF, the highest one in Unicode.
  EXPECT_EQ(cp850FromCodePoint(0x20AC), '?');
  EXPECT_EQ(cp850FromCodePoint(0x10FFFF), '?');
}

// The tables of single-byte sets, written out with Python's codecs: for each CP850 byte 0x80..0xFF
// the byte written in that set, and for each byte 0x80..0xFF of the set the CP850 byte read ('?'
// where the other side lacks the character).
struct SingleByteCase {
  // The name handed to singleByteCharset, also used as the label in failure messages.
  const char* codeset;
  // Indexed by the CP850 byte less 0x80. For ISO-8859-1 the entry at 0 is C7, so CP850 byte 0x80
  // is written as C7.
  const char* out;
  // Indexed by the set's own byte less 0x80. For ISO-8859-1, byte C7 is entry 0x47, which holds 80
  // and so leads back to the CP850 byte that produced it.
  const char* in;
};

// Each string holds eight rows of sixteen bytes, 128 in all, which is the length the test reads
// from it. A row that is dropped or shortened shifts every entry after it.
const SingleByteCase SINGLE_BYTE_SETS[] = {
    {"ISO-8859-1",
     "\xC7\xFC\xE9\xE2\xE4\xE0\xE5\xE7\xEA\xEB\xE8\xEF\xEE\xEC\xC4\xC5"
     "\xC9\xE6\xC6\xF4\xF6\xF2\xFB\xF9\xFF\xD6\xDC\xF8\xA3\xD8\xD7\x3F"
     "\xE1\xED\xF3\xFA\xF1\xD1\xAA\xBA\xBF\xAE\xAC\xBD\xBC\xA1\xAB\xBB"
     "\x3F\x3F\x3F\x3F\x3F\xC1\xC2\xC0\xA9\x3F\x3F\x3F\x3F\xA2\xA5\x3F"
     "\x3F\x3F\x3F\x3F\x3F\x3F\xE3\xC3\x3F\x3F\x3F\x3F\x3F\x3F\x3F\xA4"
     "\xF0\xD0\xCA\xCB\xC8\x3F\xCD\xCE\xCF\x3F\x3F\x3F\x3F\xA6\xCC\x3F"
     "\xD3\xDF\xD4\xD2\xF5\xD5\xB5\xFE\xDE\xDA\xDB\xD9\xFD\xDD\xAF\xB4"
     "\xAD\xB1\x3F\xBE\xB6\xA7\xF7\xB8\xB0\xA8\xB7\xB9\xB3\xB2\x3F\xA0",
     "\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F"
     "\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F"
     "\xFF\xAD\xBD\x9C\xCF\xBE\xDD\xF5\xF9\xB8\xA6\xAE\xAA\xF0\xA9\xEE"
     "\xF8\xF1\xFD\xFC\xEF\xE6\xF4\xFA\xF7\xFB\xA7\xAF\xAC\xAB\xF3\xA8"
     "\xB7\xB5\xB6\xC7\x8E\x8F\x92\x80\xD4\x90\xD2\xD3\xDE\xD6\xD7\xD8"
     "\xD1\xA5\xE3\xE0\xE2\xE5\x99\x9E\x9D\xEB\xE9\xEA\x9A\xED\xE8\xE1"
     "\x85\xA0\x83\xC6\x84\x86\x91\x87\x8A\x82\x88\x89\x8D\xA1\x8C\x8B"
     "\xD0\xA4\x95\xA2\x93\xE4\x94\xF6\x9B\x97\xA3\x96\x81\xEC\xE7\x98"},
    {"ISO-8859-15",
     "\xC7\xFC\xE9\xE2\xE4\xE0\xE5\xE7\xEA\xEB\xE8\xEF\xEE\xEC\xC4\xC5"
     "\xC9\xE6\xC6\xF4\xF6\xF2\xFB\xF9\xFF\xD6\xDC\xF8\xA3\xD8\xD7\x3F"
     "\xE1\xED\xF3\xFA\xF1\xD1\xAA\xBA\xBF\xAE\xAC\x3F\x3F\xA1\xAB\xBB"
     "\x3F\x3F\x3F\x3F\x3F\xC1\xC2\xC0\xA9\x3F\x3F\x3F\x3F\xA2\xA5\x3F"
     "\x3F\x3F\x3F\x3F\x3F\x3F\xE3\xC3\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F"
     "\xF0\xD0\xCA\xCB\xC8\x3F\xCD\xCE\xCF\x3F\x3F\x3F\x3F\x3F\xCC\x3F"
     "\xD3\xDF\xD4\xD2\xF5\xD5\xB5\xFE\xDE\xDA\xDB\xD9\xFD\xDD\xAF\x3F"
     "\xAD\xB1\x3F\x3F\xB6\xA7\xF7\x3F\xB0\x3F\xB7\xB9\xB3\xB2\x3F\xA0",
     "\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F"
     "\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F"
     "\xFF\xAD\xBD\x9C\x3F\xBE\x3F\xF5\x3F\xB8\xA6\xAE\xAA\xF0\xA9\xEE"
     "\xF8\xF1\xFD\xFC\x3F\xE6\xF4\xFA\x3F\xFB\xA7\xAF\x3F\x3F\x3F\xA8"
     "\xB7\xB5\xB6\xC7\x8E\x8F\x92\x80\xD4\x90\xD2\xD3\xDE\xD6\xD7\xD8"
     "\xD1\xA5\xE3\xE0\xE2\xE5\x99\x9E\x9D\xEB\xE9\xEA\x9A\xED\xE8\xE1"
     "\x85\xA0\x83\xC6\x84\x86\x91\x87\x8A\x82\x88\x89\x8D\xA1\x8C\x8B"
     "\xD0\xA4\x95\xA2\x93\xE4\x94\xF6\x9B\x97\xA3\x96\x81\xEC\xE7\x98"},
    {"KOI8-R",
     "\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F"
     "\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F"
     "\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F"
     "\x90\x91\x92\x81\x87\x3F\x3F\x3F\xBF\xB5\xA1\xA8\xAE\x3F\x3F\x83"
     "\x84\x89\x88\x86\x80\x8A\x3F\x3F\xAB\xA5\xBB\xB8\xB1\xA0\xBE\x3F"
     "\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x85\x82\x8D\x8C\x3F\x3F\x8B"
     "\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F"
     "\x3F\x3F\x3F\x3F\x3F\x3F\x9F\x3F\x9C\x3F\x9E\x3F\x3F\x9D\x94\x9A",
     "\xC4\xB3\xDA\xBF\xC0\xD9\xC3\xB4\xC2\xC1\xC5\xDF\xDC\xDB\x3F\x3F"
     "\xB0\xB1\xB2\x3F\xFE\x3F\x3F\x3F\x3F\x3F\xFF\x3F\xF8\xFD\xFA\xF6"
     "\xCD\xBA\x3F\x3F\x3F\xC9\x3F\x3F\xBB\x3F\x3F\xC8\x3F\x3F\xBC\x3F"
     "\x3F\xCC\x3F\x3F\x3F\xB9\x3F\x3F\xCB\x3F\x3F\xCA\x3F\x3F\xCE\xB8"
     "\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F"
     "\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F"
     "\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F"
     "\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F\x3F"},
};

TEST(Codepage, SingleByteSetsThroughTheLibrarysConversion) {
  for (const SingleByteCase& c : SINGLE_BYTE_SETS) {
    const std::optional<Charset> charset = singleByteCharset(c.codeset);
    // Ends the test when the name is not recognised, since the lines below dereference the
    // optional.
    ASSERT_TRUE(charset.has_value()) << c.codeset;
    // The set must count neither as UTF-8 nor as one whose bytes pass unchanged, the two cases
    // covered by the tests above.
    EXPECT_FALSE(charset->isUtf8());
    EXPECT_FALSE(charset->passesBytes());
    std::string all;
    for (int b = 0; b < 0x100; ++b) all.push_back(static_cast<char>(b));
    std::string out;
    appendFromCp850(all, *charset, out);
    // The lower half is expected unchanged and the upper half comes from the table. The explicit
    // length takes exactly 128 bytes and leaves out the literal's terminating zero.
    std::string expectedOut = all.substr(0, 0x80) + std::string(c.out, 128);
    EXPECT_EQ(hex(out), hex(expectedOut)) << c.codeset;
    std::string in;
    // The incoming direction is a lookup of one byte at a time with no state between calls, so no
    // closing step is needed as with the UTF-8 decoder.
    for (int b = 0; b < 0x100; ++b)
      in.push_back(charset->fromOutside(static_cast<unsigned char>(b)));
    EXPECT_EQ(hex(in), hex(all.substr(0, 0x80) + std::string(c.in, 128))) << c.codeset;
  }
  std::string line;
  // The optional is dereferenced unchecked here: ISO-8859-1 is among the sets of the loop, whose
  // assertion would already have ended the test if the name were unknown.
  appendFromCp850(" 1 )   2  \x8A PRIMO ", *singleByteCharset("ISO-8859-1"), line);
  EXPECT_EQ(line, " 1 )   2  \xE8 PRIMO ");
  // An unknown name gives an empty optional, not a fallback set.
  EXPECT_FALSE(singleByteCharset("NO-SUCH-SET").has_value());
}

TEST(Codepage, LocaleCharsetLeavesTheProcessLocaleAlone) {
  // A null locale argument only asks for the current setting. The answer is copied because later
  // setlocale calls may overwrite the returned string.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  const char* saved = std::getenv("LC_ALL");
  // The value is copied before setenv runs, as changing the variable may invalidate the pointer
  // from getenv. Afterwards `saved` is only compared with null.
  const std::string savedValue = saved != nullptr ? saved : "";
  ::setenv("LC_ALL", "C.UTF-8", 1);
  // LC_ALL takes precedence over LC_CTYPE and LANG, so setting it alone decides the result
  // whatever the environment of the test run. The checks are EXPECTs, so a failing one still lets
  // the variable be restored below.
  EXPECT_EQ(localeCharset(), Charset::Utf8);
  ::setenv("LC_ALL", "POSIX", 1);
  EXPECT_EQ(localeCharset(), Charset::Utf8) << "the POSIX locale is taken as UTF-8";
  ::setenv("LC_ALL", "C", 1);
  EXPECT_EQ(localeCharset(), Charset::Utf8) << "the C locale is taken as UTF-8";
  // Compared after all three lookups, so a locale change left behind by any of them would show.
  EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
  // An unset variable is removed again, not set to an empty string, so later tests find the
  // environment as it was.
  if (saved != nullptr) {
    ::setenv("LC_ALL", savedValue.c_str(), 1);
  } else {
    ::unsetenv("LC_ALL");
  }
}

}  // namespace
}  // namespace primi
