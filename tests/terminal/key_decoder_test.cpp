// Key decoding: every sequence the editor knows, split reads, lone ESC, broken sequences,
// UTF-8 characters; and the reader's timed wait over a pipe.
#include "terminal/key_decoder.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "terminal/interrupter.hpp"
#include "terminal/key_reader.hpp"

namespace primi {
namespace {

using K = KeyKind;

Key ch(char c) {
  return Key{K::Char, c};
}
Key k(KeyKind kind) {
  return Key{kind, 0};
}

// Feeds the bytes one by one, taking the keys after each as the reader does.
std::vector<Key> decode(std::string_view bytes, Charset cs = Charset::Utf8) {
  KeyDecoder d(cs);
  std::vector<Key> keys;
  auto takeAll = [&] {
    while (std::optional<Key> key = d.take()) keys.push_back(*key);
  };
  for (char b : bytes) {
    d.feed(static_cast<unsigned char>(b));
    takeAll();
  }
  d.timeOut();
  takeAll();
  return keys;
}

std::string show(const std::vector<Key>& keys) {
  std::string s;
  for (const Key& key : keys) {
    s += std::to_string(static_cast<int>(key.kind));
    if (key.kind == K::Char) s += "'" + std::to_string(static_cast<unsigned char>(key.ch)) + "'";
    s += " ";
  }
  return s;
}

struct Case {
  std::string bytes;
  std::vector<Key> keys;
};

const Case CASES[] = {
    {"a1 ~", {ch('a'), ch('1'), ch(' '), ch('~')}},
    {"\r", {k(K::Enter)}},
    {"\n", {k(K::Enter)}},
    {"\x7f\x08", {k(K::Backspace), k(K::Backspace)}},
    {"\x1b[3~", {k(K::Delete)}},
    {"\x1b[D\x1b[C\x1bOD\x1bOC", {k(K::Left), k(K::Right), k(K::Left), k(K::Right)}},
    {"\x1b[A\x1b[B\x1bOA\x1bOB", {k(K::Up), k(K::Down), k(K::Up), k(K::Down)}},
    {"\x1b[H\x1b[1~\x1b[7~\x1bOH\x01",
     {k(K::Home), k(K::Home), k(K::Home), k(K::Home), k(K::Home)}},
    {"\x1b[F\x1b[4~\x1b[8~\x1bOF\x05", {k(K::End), k(K::End), k(K::End), k(K::End), k(K::End)}},
    {"\x15\x0b\x04", {k(K::KillToStart), k(K::KillToEnd), k(K::CtrlD)}},
    {"\x02\x06", {k(K::Left), k(K::Right)}},
    {"\x17\x1b\x7f", {k(K::KillWordBefore), k(K::KillWordBefore)}},
    {"\x14\x0c", {k(K::Transpose), k(K::ClearScreen)}},
    // Word moves: Alt-B and Alt-F, Ctrl or Alt with the arrows (xterm, older xterm, rxvt).
    {"\x1b"
     "b\x1b"
     "f\x1b"
     "B\x1b"
     "F",
     {k(K::WordLeft), k(K::WordRight), k(K::WordLeft), k(K::WordRight)}},
    {"\x1b[1;5D\x1b[1;5C\x1b[1;3D\x1b[1;3C\x1b[5D\x1b[5C\x1bOd\x1bOc",
     {k(K::WordLeft), k(K::WordRight), k(K::WordLeft), k(K::WordRight), k(K::WordLeft),
      k(K::WordRight), k(K::WordLeft), k(K::WordRight)}},
    // Shift alone keeps the plain meaning of a cursor key.
    {"\x1b[1;2D\x1b[1;2H\x1b[1;5A", {k(K::Left), k(K::Home), k(K::Up)}},
    // Function keys and other sequences: one press each, no editing meaning.
    {"\x1b[15~\x1b[1;9C\x1bOP\x1b[[A\x1b[2~\x1b[3;5~x",
     {k(K::Other), k(K::Other), k(K::Other), k(K::Other), k(K::Other), k(K::Other), ch('x')}},
    {"\x1b[?1;2;3;4;5;6;7;8;9;10A", {k(K::Other)}},
    {"\x1bx", {k(K::Other)}},
    {"\t\x1f", {k(K::Other), k(K::Other)}},
    // ESC then a control byte or another ESC: a lone ESC, then that key.
    {"\x1b\r", {k(K::Escape), k(K::Enter)}},
    {"\x1b\x1b[A", {k(K::Escape), k(K::Up)}},
    // A sequence broken by a control byte is dropped; the byte keeps its meaning.
    {"\x1b[1\r", {k(K::Other), k(K::Enter)}},
    {"\x1bO\x7f", {k(K::Other), k(K::Backspace)}},
    // A sequence cut by the end of the bytes still counts as one press.
    {"\x1b", {k(K::Escape)}},
    {"\x1b[", {k(K::Other)}},
    {"\x1b[3", {k(K::Other)}},
    // UTF-8 characters are one key each, decoded to CP850.
    {"\xC3\xA8x", {ch('\x8A'), ch('x')}},
    {"\xE2\x82\xAC", {ch('?')}},
    {"\xC3\r", {ch('?'), k(K::Enter)}},
    {"\xC3", {ch('?')}},
    {"\x80", {ch('?')}},
    {"\xE0\x80", {ch('?'), ch('?')}},
};

TEST(KeyDecoder, EverySequence) {
  for (const Case& c : CASES) {
    EXPECT_EQ(show(decode(c.bytes)), show(c.keys))
        << "bytes of size " << c.bytes.size() << ": " << c.bytes.substr(1);
  }
}

TEST(KeyDecoder, SingleByteCharsetsTakeUpperBytesAsCharacters) {
  EXPECT_EQ(show(decode("\x8A\xC3", Charset::Cp850)), show({ch('\x8A'), ch('\xC3')}));
  // Latin-1: e grave and A tilde are one byte each; a C1 control reads '?'.
  EXPECT_EQ(show(decode("\xE8\xC3\x85", *singleByteCharset("ISO-8859-1"))),
            show({ch('\x8A'), ch('\xC7'), ch('?')}));
}

TEST(KeyDecoder, LoneEscapeWaitsOnlyForTheTimeout) {
  KeyDecoder d(Charset::Utf8);
  d.feed(0x1B);
  EXPECT_TRUE(d.pending());
  EXPECT_FALSE(d.take()) << "a sequence may follow";
  d.timeOut();
  EXPECT_EQ(d.take(), k(K::Escape));
  EXPECT_FALSE(d.pending());
  d.feed('[');
  EXPECT_EQ(d.take(), ch('[')) << "after the timeout a new key starts";
}

struct PipeFds {
  int fds[2] = {-1, -1};
  PipeFds() { EXPECT_EQ(::pipe(fds), 0); }
  ~PipeFds() {
    for (int fd : fds)
      if (fd >= 0) ::close(fd);
  }
  void put(std::string_view s) {
    ASSERT_EQ(::write(fds[1], s.data(), s.size()), ssize_t(s.size()));
  }
};

TEST(KeyReader, TimedWaitAndSplitSequences) {
  PipeFds p;
  KeyReader reader(p.fds[0], Charset::Utf8, 50);
  p.put("ab\x1b");
  EXPECT_EQ(reader.next(), ch('a'));
  EXPECT_EQ(reader.next(), ch('b'));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(reader.next(), k(K::Escape)) << "a lone ESC does not stall";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // A sequence split over two writes, the second well within the wait.
  p.put("\x1b[");
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    p.put("3~");
  });
  EXPECT_EQ(reader.next(), k(K::Delete));
  later.join();
  p.put("\x1b[");
  ::close(p.fds[1]);
  p.fds[1] = -1;
  EXPECT_EQ(reader.next(), k(K::Other)) << "cut by the end of input";
  EXPECT_FALSE(reader.next());
  EXPECT_FALSE(reader.next());
}

TEST(KeyReader, InterruptionsNeitherBreakNorStretchTheWait) {
  PipeFds p;
  KeyReader reader(p.fds[0], Charset::Utf8, 50);
  Interrupter interrupter;
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    p.put("\x1b");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    p.put("[C\x1b");
  });
  EXPECT_EQ(reader.next(), k(K::Right)) << "a blocked read goes on after a signal";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(reader.next(), k(K::Escape));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
      << "a signal every millisecond must not restart the 50 ms wait for ever";
  writer.join();
  EXPECT_GT(interrupter.count(), 0);
}

}  // namespace
}  // namespace primi
