// The stream backend over real pipes: line ends, the 255 limit, decoding, keys, output
// buffering, a closed or failing output, read errors, non-blocking descriptors and interrupted
// system calls.
#include "terminal/stream_io.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "limits.hpp"
#include "terminal/interrupter.hpp"

namespace primi {
namespace {

// Runs a StreamIo between two pipes, with the test playing both the typist and whatever receives
// the output. Rig joins the pipes, the console and a clock that moves only when a test sets nowMs,
// so time-based flushing can be checked exactly. Input goes in through put or feed and comes back
// from readLine in code page 850. Output is written in code page 850 and leaves in the console's
// charset. Since drain takes only what has already reached the pipe, an empty result shows that
// the console still holds the text.
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    if (::pipe(fds) == 0) {
      read = fds[0];
      write = fds[1];
    }
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  // Setting the descriptor to -1 lets a test close an end early. The destructor then skips it
  // instead of closing a number that may since belong to another file.
  void closeRead() {
    if (read >= 0) ::close(read);
    read = -1;
  }
  void closeWrite() {
    if (write >= 0) ::close(write);
    write = -1;
  }
  // One blocking write that must take everything. Input larger than the pipe holds therefore needs
  // a reader running on another thread, or the test hangs here.
  void put(std::string_view s) const {
    ASSERT_EQ(::write(write, s.data(), s.size()), ssize_t(s.size()));
  }
  // Everything readable now, without waiting.
  std::string drain() const {
    // The loop ends on 0 (write end closed) or on -1 (nothing left at the moment). Without
    // O_NONBLOCK the last read would wait for ever while the write end is open. The old flags are
    // put back afterwards.
    const int flags = fcntl(read, F_GETFL);
    fcntl(read, F_SETFL, flags | O_NONBLOCK);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(read, buf, sizeof buf)) > 0;) out.append(buf, n);
    fcntl(read, F_SETFL, flags);
    return out;
  }
};

// A stream console reading `input` (then end of input) and writing into a pipe.
struct Rig {
  // The pipes stand before the console because members are destroyed in reverse order: the console
  // writes its pending output at destruction and needs the descriptors still open.
  Pipe in;
  Pipe out;
  std::int64_t nowMs = 0;  // the steady clock of the output blocks, moved by the test
  StreamIo console;
  // The clock captures this, so a Rig must stay where it was built; a copy's console would go on
  // reading the first one's nowMs.
  explicit Rig(Charset charset = Charset::Utf8, bool outIsTerminal = false)
      : console(in.read, out.write, charset, outIsTerminal, [this] { return nowMs; }) {}
  // Closing the write end is what gives the console its end of input, so this must be the last
  // input of a test.
  void feed(std::string_view input) {
    in.put(input);
    in.closeWrite();
  }
};

// An empty line is a value and keeps the loop going; only nullopt, the end of input or a fault,
// stops it.
std::vector<std::string> allLines(Rig& rig) {
  std::vector<std::string> lines;
  while (std::optional<std::string> line = rig.console.readLine(0)) lines.push_back(*line);
  return lines;
}

TEST(StreamIo, LinesFromAPipe) {
  const std::string longLine(300, '7');
  std::string longGraves;
  // Each of these characters takes two bytes in UTF-8, so 600 bytes go in. INPUT_LINE_MAX
  // characters are expected back, which shows that the limit counts converted characters and not
  // input bytes.
  for (int i = 0; i < 300; ++i) longGraves += "\xC3\xA8";
  // Expected lines are in code page 850, where \x8A is the character that UTF-8 writes as C3 A8.
  // Some literals are split in two because a hex escape swallows every hex digit after it: "\xBF"
  // directly followed by 100 would be read as one escape.
  struct Case {
    std::string input;
    std::vector<std::string> lines;
    Charset charset = Charset::Utf8;
  } cases[] = {
      {"100\n3\n\n", {"100", "3", ""}},
      {"100\r\n3\r\n", {"100", "3"}},
      {"partial", {"partial"}},
      {"S\r", {"S"}},
      {"", {}},
      {"\n", {""}},
      // A lone CR ends a line as LF does; CR LF is one line end.
      {"a\rb\n\r\r\n", {"a", "b", "", ""}},
      {"100\r3\r\r", {"100", "3", ""}},
      {"1\r\n\r\n2\n\r", {"1", "", "2", ""}},
      // The byte-order mark is skipped at the very start of the input, and only there.
      {"\xEF\xBB\xBF"
       "100\n3\n",
       {"100", "3"}},
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB\xBF\n", {""}},
      {"1\n\xEF\xBB\xBF"
       "2\n",
       {"1", "?2"}},
      {"\xEF\xBB"
       "7\n",
       {"?7"}},
      {"\xEF\xBB\xBF"
       "\xEF\xBB\xBF"
       "7\n",
       {"?7"}},
      {"\xC3\xA8\n", {"\x8A"}},
      {"\xE2\x82\xAC 5\n", {"? 5"}},
      {"\xC3\n1\xC3", {"?", "1?"}},
      {"\x8A\n", {"\x8A"}, Charset::Cp850},
      {"\xE8\xC3\xA8\x85\n", {"\x8A\xC7\xF9?"}, *singleByteCharset("ISO-8859-1")},
      {longLine + "\nnext\n", {longLine.substr(0, INPUT_LINE_MAX), "next"}},
      {longGraves + "\n", {std::string(INPUT_LINE_MAX, '\x8A')}},
      {std::string(INPUT_LINE_MAX, 'x') + "\xC3\xA8y\r\n", {std::string(INPUT_LINE_MAX, 'x')}},
      {std::string(100000, '1') + "\n2\n", {std::string(INPUT_LINE_MAX, '1'), "2"}},
  };
  for (const Case& c : cases) {
    Rig rig(c.charset);
    // Fed from a second thread because the longest input, over 100000 bytes, can exceed what a
    // pipe holds: put would block until somebody reads.
    std::thread writer([&] { rig.feed(c.input); });
    EXPECT_EQ(allLines(rig), c.lines)
        << "input of " << c.input.size() << " bytes: " << c.input.substr(0, 40);
    writer.join();
    EXPECT_FALSE(rig.console.readLine(0)) << "end of input stays the end";
    EXPECT_FALSE(rig.console.readKey());
  }
}

TEST(StreamIo, ByteOrderMarkSplitOverReads) {
  Rig rig;
  std::thread writer([&] {
    for (std::string_view piece : {"\xEF", "\xBB",
                                   "\xBF"
                                   "4",
                                   "2\r", "\n5\n"}) {
      rig.in.put(piece);
      // The pause lets the console read each piece before the next arrives. The mark is spread
      // over three pieces and a CR LF over two; a console that forgot the CR between reads would
      // return an empty line between "42" and "5".
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    rig.in.closeWrite();
  });
  EXPECT_EQ(allLines(rig), (std::vector<std::string>{"42", "5"}));
  writer.join();
}

// The line read afterwards shows how much each key consumed. With "\r\r\n5\n" the first key takes
// the lone CR and the second takes CR LF, leaving "5". With "\n\n5\n" one key takes one LF, so the
// next line is empty. A two-byte character counts as one key, and a broken lead byte does not take
// the 5 behind it.
TEST(StreamIo, KeysTakeOneByteOrOneCrLf) {
  struct Case {
    std::string input;
    int keys;  // readKey calls before the line is read
    std::optional<std::string> lineAfter;
  } cases[] = {
      {"x5\n", 1, "5"},
      {"\r\n5\n", 1, "5"},
      {"\r\r\n5\n", 2, "5"},
      {"\n\n5\n", 1, ""},
      {"\xC3\xA8"
       "5\n",
       1, "5"},
      {"\xC3"
       "5\n",
       1, "5"},
      {"\r\n", 1, std::nullopt},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.feed(c.input);
    for (int i = 0; i < c.keys; ++i) EXPECT_TRUE(rig.console.readKey()) << c.input;
    EXPECT_EQ(rig.console.readLine(0), c.lineAfter) << c.input;
  }
  Rig empty;
  empty.feed("");
  EXPECT_FALSE(empty.console.readKey());
}

TEST(StreamIo, KeyWaitDoesNotWaitForTheLfOfACr) {
  Rig rig;
  rig.in.put("\r");
  EXPECT_TRUE(rig.console.readKey());  // returns with the write end still open
  // This LF completes the CR already taken as a key and has to be dropped when it arrives late;
  // otherwise the line read next would be empty instead of "42".
  rig.feed("\n42\n");
  EXPECT_EQ(rig.console.readLine(0), "42");
}

TEST(StreamIo, OutputToATerminalIsWrittenAtEveryLineEnd) {
  Rig term(Charset::Utf8, true);
  term.in.put("1\n");
  term.console.write(" 2  \x8A PRIMO");
  EXPECT_EQ(term.out.drain(), "") << "held until a line end";
  term.console.write(" \n");
  EXPECT_EQ(term.out.drain(), " 2  \xC3\xA8 PRIMO \n");
  term.console.clear();
  term.console.write("N : ");
  // The prompt has no line end, so it is the read that pushes it out, together with the clear
  // sequence held before it.
  EXPECT_EQ(term.console.readLine(0), "1");
  EXPECT_EQ(term.out.drain(), "\x1b[H\x1b[2JN : ") << "written before the read";
  Rig cp850(Charset::Cp850, true);
  cp850.console.write("\x8A\n");
  EXPECT_EQ(cp850.out.drain(), "\x8A\n");
  Rig latin1(*singleByteCharset("ISO-8859-1"), true);
  latin1.console.write(" 2  \x8A PRIMO \n");
  EXPECT_EQ(latin1.out.drain(), " 2  \xE8 PRIMO \n");
}

TEST(StreamIo, OutputToAPipeGoesInBlocks) {
  Rig rig;
  rig.in.put("1\n");
  rig.console.clear();
  rig.console.write(" 1 )   2  \x8A PRIMO\n");
  // One millisecond short of the interval counted from the clock's start at 0, so the second line
  // end must not cause a write.
  rig.nowMs = FLUSH_INTERVAL_MS - 1;
  rig.console.write(" 2 )   3  \x8A PRIMO\n");
  EXPECT_EQ(rig.out.drain(), "") << "lines wait while they come quickly";
  rig.console.write("N : ");
  EXPECT_EQ(rig.console.readLine(0), "1");
  EXPECT_EQ(rig.out.drain(), "\f 1 )   2  \xC3\xA8 PRIMO\n 2 )   3  \xC3\xA8 PRIMO\nN : ")
      << "everything before a read";

  // While a list is printed, the lines go out once FLUSH_INTERVAL_MS has passed, at a line end.
  rig.nowMs = 1000;
  rig.console.write(" 3 )   5  \x8A");
  EXPECT_EQ(rig.out.drain(), "") << "not within a line";
  rig.console.write(" PRIMO\n");
  EXPECT_EQ(rig.out.drain(), " 3 )   5  \xC3\xA8 PRIMO\n");
  rig.nowMs += FLUSH_INTERVAL_MS - 1;
  rig.console.write(" 4 )   7  \x8A PRIMO\n");
  EXPECT_EQ(rig.out.drain(), "");
  rig.nowMs += 1;
  rig.console.write(" 5 )   11  \x8A PRIMO\n");
  EXPECT_EQ(rig.out.drain(), " 4 )   7  \xC3\xA8 PRIMO\n 5 )   11  \xC3\xA8 PRIMO\n");

  rig.console.write("tempo");
  rig.console.finish();
  EXPECT_EQ(rig.out.drain(), "tempo");

  // A block fills without the clock moving (into a file: a block is more than a pipe holds).
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const int fd = fileno(file);
  // Seeking to the end gives the size and leaves the shared file offset where the next write
  // belongs anyway, so measuring does not disturb the console's output.
  auto fileSize = [fd] { return static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)); };
  {
    StreamIo console(STDIN_FILENO, fd, Charset::Utf8, false, [] { return std::int64_t{0}; });
    const std::string line(79, '1');
    std::size_t written = 0;
    // Each line is 80 bytes. The file must still be empty before every write, and the line that
    // reaches OUTPUT_BLOCK_BYTES sends everything held, including what goes past the block size.
    // The size is checked inside this scope, before the destructor could write a remainder.
    while (written < OUTPUT_BLOCK_BYTES) {
      EXPECT_EQ(fileSize(), 0u);
      console.write(line + "\n");
      written += line.size() + 1;
    }
    EXPECT_EQ(fileSize(), written) << "one block";
  }
  std::fclose(file);
}

TEST(StreamIo, ConvertedTextIsWrittenAsWriteWouldWriteIt) {
  // Lines made of ASCII and of texts converted once go out as write() would have written the
  // text; to a terminal as well, at the line end, with a control byte shown as '?'.
  const std::string mark = " \x8A PRIMO\n";
  for (const Charset& charset : {Charset::Utf8, Charset::Cp850, *singleByteCharset("ISO-8859-1")}) {
    for (const bool terminal : {false, true}) {
      Rig written(charset, terminal);
      Rig converted(charset, terminal);
      written.console.write(" 1 )   101 " + mark + " 2 \x1b" + mark);
      converted.console.writeConverted(" 1 )   101 " + converted.console.converted(mark) +
                                       " 2 \x1b" + converted.console.converted(mark));
      if (!terminal) {
        EXPECT_EQ(converted.out.drain(), "") << "off a terminal, held for a block";
        written.console.finish();
        converted.console.finish();
      }
      const std::string expected = written.out.drain();
      EXPECT_EQ(converted.out.drain(), expected);
      // The escape byte must survive off a terminal and be gone on one, so "not found" has to
      // equal the terminal flag. This also keeps the comparison above from passing with both sides
      // wrong in the same way.
      EXPECT_EQ(expected.find('\x1b') == std::string::npos, terminal);
    }
  }
}

TEST(StreamIo, PendingOutputIsWrittenAtDestruction) {
  Pipe out;
  {
    StreamIo console(STDIN_FILENO, out.write, Charset::Utf8, false);
    console.write("tempo \x8A");
  }
  // Drained only after the inner scope has ended, since the text has no line end and finish() is
  // not called: the destructor alone can have written it.
  EXPECT_EQ(out.drain(), "tempo \xC3\xA8");
}

TEST(StreamIo, ClosedOutputIsAQuietEndAndNoMoreIsRead) {
  // By default SIGPIPE would kill the test process at the first write to a pipe without a reader;
  // ignored, the write fails with EPIPE. The setting is process-wide and stays for the tests that
  // follow.
  std::signal(SIGPIPE, SIG_IGN);  // as openConsole does
  Rig rig;
  rig.in.put("5\n6\n");
  rig.out.closeRead();
  EXPECT_EQ(rig.console.fault().kind, IoFault::Kind::None);
  rig.console.write("N : ");
  // "5" is waiting in the input, so a false result can only come from the failed flush.
  EXPECT_FALSE(rig.console.readLine(0)) << "the flush before the read finds the output gone";
  EXPECT_EQ(rig.console.fault().kind, IoFault::Kind::OutputClosed);
  EXPECT_TRUE(rig.console.fault().outputGone());
  EXPECT_FALSE(rig.console.readKey());
  rig.console.write(" 1 )   101  \x8A PRIMO \n");
  rig.console.finish();
  EXPECT_EQ(rig.console.fault().kind, IoFault::Kind::OutputClosed);
}

TEST(StreamIo, WriteErrorsAreReported) {
  // Opening this device succeeds, but every write to it fails with ENOSPC, like a full disk.
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  Pipe in;
  // One line serves both rounds because neither may read it. A console that did read would return
  // "1" and fail the check.
  in.put("1\n");
  for (const bool outIsTerminal : {false, true}) {
    StreamIo console(in.read, full, Charset::Utf8, outIsTerminal);
    console.write("calcolo\n");
    console.finish();
    EXPECT_EQ(console.fault().kind, IoFault::Kind::WriteFailed);
    EXPECT_EQ(console.fault().error, ENOSPC);
    EXPECT_TRUE(console.fault().outputGone());
    EXPECT_FALSE(console.readLine(0)) << "nothing is read for an output that has failed";
  }
  ::close(full);
}

TEST(StreamIo, ReadErrorsAreReportedNotTakenForTheEnd) {
  struct Case {
    const char* path;
    int flags;
    // Both opens succeed and only the read fails: a directory gives EISDIR, a descriptor opened
    // for writing only gives EBADF.
    int error;
  } cases[] = {{"/", O_RDONLY, EISDIR}, {"/dev/null", O_WRONLY, EBADF}};
  for (const Case& c : cases) {
    const int in = ::open(c.path, c.flags);
    ASSERT_GE(in, 0) << c.path;
    Pipe out;
    StreamIo console(in, out.write, Charset::Utf8, false);
    EXPECT_FALSE(console.readLine(0)) << c.path;
    EXPECT_EQ(console.fault().kind, IoFault::Kind::ReadFailed) << c.path;
    EXPECT_EQ(console.fault().error, c.error) << c.path;
    EXPECT_FALSE(console.fault().outputGone());
    ::close(in);
  }
  // The end of a file is no failure.
  Rig rig;
  rig.feed("");
  EXPECT_FALSE(rig.console.readLine(0));
  EXPECT_EQ(rig.console.fault().kind, IoFault::Kind::None);
}

TEST(StreamIo, NonBlockingDescriptorsWaitInsteadOfEnding) {
  Rig rig;
  // Both console ends now return EAGAIN where they would have blocked: the read because the writer
  // starts 50 ms late, the write because the text exceeds what the pipe holds.
  fcntl(rig.in.read, F_SETFL, fcntl(rig.in.read, F_GETFL) | O_NONBLOCK);
  fcntl(rig.out.write, F_SETFL, fcntl(rig.out.write, F_GETFL) | O_NONBLOCK);
  std::string text;
  for (int i = 0; text.size() < 1'000'000; ++i) text += " " + std::to_string(i) + " \x8A PRIMO\n";
  std::string expected;
  appendFromCp850(text, Charset::Utf8, expected);
  std::string received;
  std::thread reader([&] {
    // Late, and in small reads: the pipe fills and the writer must wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    char buf[512];
    while (received.size() < expected.size()) {
      const ssize_t n = ::read(rig.out.read, buf, sizeof buf);
      if (n > 0) {
        received.append(buf, static_cast<std::size_t>(n));
      } else if (n < 0 && errno != EAGAIN) {
        break;
      }
    }
  });
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    rig.feed("42\n");
  });
  EXPECT_EQ(rig.console.readLine(0), "42") << "no input yet is not the end of input";
  rig.console.write(text);
  rig.console.finish();
  writer.join();
  reader.join();
  EXPECT_EQ(rig.console.fault().kind, IoFault::Kind::None);
  EXPECT_EQ(received.size(), expected.size());
  // Compared through a bool so that a failure does not print a megabyte of text; the sizes above
  // give the first hint.
  EXPECT_TRUE(received == expected);
}

TEST(StreamIo, ControlBytesReachATerminalAsQuestionMarks) {
  // ESC, BEL, BS, CR, DEL and TAB each become one '?', while \x8A is a letter and is converted as
  // usual. The final LF stays a line end.
  const std::string echo = "\x1b[2J\x1b[H \x1b]0;t\x07 12\x08\x08 a\rb \x7f\t\x8A";
  Rig term(Charset::Utf8, true);
  term.console.write(echo + "\n");
  EXPECT_EQ(term.out.drain(), "?[2J?[H ?]0;t? 12?? a?b ??\xC3\xA8\n");
  Rig file(Charset::Utf8, false);
  file.console.write(echo + "\n");
  file.console.finish();
  std::string converted;
  appendFromCp850(echo + "\n", Charset::Utf8, converted);
  EXPECT_EQ(file.out.drain(), converted) << "a file or pipe gets the bytes as they are";
}

TEST(StreamIo, ReadsSurviveInterruptions) {
  Rig rig;
  std::optional<std::string> line;
  {
    Interrupter interrupter;
    std::thread writer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      rig.in.put("4");
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      rig.feed("2\n");
    });
    line = rig.console.readLine(0);
    writer.join();
    // Without at least one interruption the test would prove nothing about restarted reads.
    EXPECT_GT(interrupter.count(), 0);
  }
  EXPECT_EQ(line, "42");
}

TEST(StreamIo, WritesSurviveInterruptionsAndShortWrites) {
  Rig rig;
  std::string text;
  for (int i = 0; text.size() < 3'000'000; ++i) text += std::to_string(i) + " \x8A\n";
  std::string expected;
  appendFromCp850(text, Charset::Utf8, expected);
  std::string received;
  std::thread reader([&] {
    char buf[1000];
    while (received.size() < expected.size()) {
      const ssize_t n = ::read(rig.out.read, buf, sizeof buf);
      if (n <= 0) break;
      received.append(buf, n);
    }
  });
  {
    Interrupter interrupter;
    // No finish() follows, and the reader leaves its loop only when the whole text has come, as
    // the write end stays open. This single write must therefore send everything, tail included,
    // or the join below hangs.
    rig.console.write(text);
    EXPECT_GT(interrupter.count(), 0);
  }
  reader.join();
  EXPECT_EQ(received.size(), expected.size());
  EXPECT_TRUE(received == expected);
}

}  // namespace
}  // namespace primi
