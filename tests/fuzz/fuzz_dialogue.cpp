// Fuzz target: a whole session from arbitrary input. The bytes are split at line feeds into
// events: a piece that starts with 0xFF is a key press, any other piece an answer line; the
// input then ends. Counts above MAX_COUNT (MAX_LARGE_COUNT for the large search) and starting
// numbers of more than MAX_DIGITS significant digits are cut down so that every run stays
// fast. The session must end, every screen line must fit in 80 columns, every list must start
// at the smallest prime at or above N and list the primes that follow it (GMP as the oracle)
// and close with its time line, and nothing may be printed once the input has ended or the
// closing answer has been taken. The searches run on one thread or on a pool of two or three.
#include <gmp.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/answer_reader.hpp"
#include "console/console.hpp"
#include "dialogue/dialogue.hpp"
#include "largesearch/large_search.hpp"
#include "limits.hpp"
#include "support/scripted_console.hpp"
#include "workers/worker_pool.hpp"

namespace {

constexpr double MAX_COUNT = 20;
// The large search costs far more per prime: its lists are kept shorter.
constexpr double MAX_LARGE_COUNT = 5;
constexpr std::size_t MAX_DIGITS = 40;
constexpr char KEY_MARK = '\xff';
constexpr std::string_view START_PROMPT = "introduci il numero iniziale N : ";
constexpr std::string_view COUNT_PROMPT = "quanti PRIMI a partire da N vuoi? ";
constexpr std::string_view PRIME_MARK = " \x8a PRIMO";
constexpr std::string_view TWO_LINE = " 1 )   2  \x8a PRIMO ";
constexpr std::string_view TIME_LINE = "tempo di calcolo: 0 secondi";

std::string_view input;  // the bytes of the current run, for failure reports

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "dialogue: %s\ninput (%zu bytes):", what.c_str(), input.size());
  for (const char c : input) std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
  std::fprintf(stderr, "\n");
  std::abort();
}

// The scripted console with the caps applied to the answers it hands out, and a record of
// where every echo lies and of the last read.
class CappedConsole : public primi::test::ScriptedConsole {
 public:
  struct Echo {
    std::size_t start;
    std::size_t length;
  };

  std::optional<std::string> readLine(int column) override {
    std::optional<std::string> line = ScriptedConsole::readLine(column);
    const bool countPrompt = screen().ends_with(COUNT_PROMPT);
    // The count is asked only once N has passed every check: the last N line was accepted.
    if (countPrompt && lastStartLine_) {
      startTexts_.push_back(primi::readTextAnswer(*lastStartLine_).value_or(""));
      lastStartLine_.reset();
    }
    if (line) {
      if (countPrompt) capCount(*line, startTexts_.empty() ? "" : startTexts_.back());
      if (screen().ends_with(START_PROMPT)) {
        capDigits(*line);
        lastStartLine_ = *line;
      }
      // The console writes the echo next, wrapped from `column`.
      std::size_t length = line->size();
      int fill = column;
      for (std::size_t i = 0; i < line->size(); ++i) {
        if (fill == primi::CONSOLE_WIDTH) {
          ++length;
          fill = 0;
        }
        ++fill;
      }
      echoRecords_.push_back({screen().size(), length});
      lastLine_ = *line;
    }
    noteRead(line.has_value(), column);
    return line;
  }

  bool readKey() override {
    const bool taken = ScriptedConsole::readKey();
    noteRead(taken, 0);
    lastLine_.reset();
    return taken;
  }

  const std::vector<Echo>& echoRecords() const { return echoRecords_; }
  std::size_t screenAtLastRead() const { return screenAtLastRead_; }
  bool lastReadEnded() const { return lastReadEnded_; }
  int lastColumn() const { return lastColumn_; }
  const std::optional<std::string>& lastLine() const { return lastLine_; }
  // The accepted starting texts in order: list k starts from the k-th.
  const std::vector<std::string>& startTexts() const { return startTexts_; }

 private:
  static void capCount(std::string& line, const std::string& start) {
    const std::size_t zeros = start.find_first_not_of('0');
    const bool large =
        zeros != std::string::npos &&
        start.size() - zeros > static_cast<std::size_t>(primi::SMALL_SEARCH_MAX_DIGITS);
    const double cap = large ? MAX_LARGE_COUNT : MAX_COUNT;
    const primi::NumberAnswer answer = primi::readNumberAnswer(line);
    if (answer.status != primi::NumberAnswerStatus::Accepted || answer.value <= cap) return;
    line = std::to_string(static_cast<int>(std::fmod(std::floor(answer.value), cap)) + 1);
  }

  // A starting text of digits keeps its leading zeros and at most MAX_DIGITS digits after them.
  static void capDigits(std::string& line) {
    const std::optional<std::string> answer = primi::readTextAnswer(line);
    if (!answer || answer->empty() || answer->size() > primi::MAX_START_DIGITS) return;
    if (answer->find_first_not_of("0123456789") != std::string::npos) return;
    const std::size_t zeros = answer->find_first_not_of('0');
    if (zeros == std::string::npos || answer->size() - zeros <= MAX_DIGITS) return;
    line = answer->substr(0, zeros + MAX_DIGITS);
  }

  void noteRead(bool taken, int column) {
    screenAtLastRead_ = screen().size();
    lastReadEnded_ = !taken;
    lastColumn_ = column;
  }

  std::vector<Echo> echoRecords_;
  std::size_t screenAtLastRead_ = 0;
  bool lastReadEnded_ = false;
  int lastColumn_ = 0;
  std::optional<std::string> lastLine_;
  std::optional<std::string> lastStartLine_;
  std::vector<std::string> startTexts_;
};

std::vector<std::string> screenLines(const std::string& screen) {
  std::vector<std::string> lines;
  std::string current;
  for (const char c : screen) {
    if (c == '\n' || c == '\f') {
      if (c == '\n' || !current.empty()) lines.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  lines.push_back(current);
  return lines;
}

// The screen with every echoed answer blotted out, so that a typed answer that looks like a
// prime line is not taken for one.
std::string withoutEchoes(const CappedConsole& io) {
  std::string screen = io.screen();
  for (const CappedConsole::Echo& e : io.echoRecords()) {
    for (std::size_t i = e.start; i < e.start + e.length && i < screen.size(); ++i) {
      if (screen[i] != '\n') screen[i] = '#';
    }
  }
  return screen;
}

bool parseWhole(std::string_view text, std::string& digits) {
  if (text.empty() || text.size() > 300) return false;
  if (text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  if (text.size() > 1 && text[0] == '0') return false;
  digits = std::string(text);
  return true;
}

// " k )   p  è PRIMO" (trial division) or " k )  p = P è PRIMO" (large search).
bool parsePrimeLine(const std::string& line, std::string& ordinal, std::string& prime) {
  if (line == TWO_LINE) {
    ordinal = "1";
    prime = "2";
    return true;
  }
  if (!line.ends_with(PRIME_MARK) || line.size() < 2 || line[0] != ' ') return false;
  const std::size_t close = line.find(" )  ");
  if (close == std::string::npos ||
      !parseWhole(std::string_view(line).substr(1, close - 1), ordinal)) {
    return false;
  }
  std::string_view rest = std::string_view(line).substr(close + 4);
  rest.remove_suffix(PRIME_MARK.size());
  if (rest.starts_with("p = ")) return parseWhole(rest.substr(4), prime);
  if (!rest.starts_with(" ") || !rest.ends_with(" ")) return false;
  return parseWhole(rest.substr(1, rest.size() - 2), prime);
}

void checkLists(const CappedConsole& io) {
  const std::vector<std::string> lines = screenLines(withoutEchoes(io));
  mpz_t previous;
  mpz_t current;
  mpz_t next;
  mpz_inits(previous, current, next, nullptr);
  long expectedOrdinal = 0;  // 0 outside a list
  std::size_t lists = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.size() > static_cast<std::size_t>(primi::CONSOLE_WIDTH)) {
      fail("screen line longer than 80 characters: " + line);
    }
    std::string ordinal;
    std::string prime;
    if (line.find("PRIMO") == std::string::npos) {
      if (expectedOrdinal > 0) {
        // A list ends with an empty line and the time line.
        if (!line.empty() || i + 1 >= lines.size() || lines[i + 1] != TIME_LINE) {
          fail("list not closed by its time line: " + line);
        }
        expectedOrdinal = 0;
      }
      continue;
    }
    if (!parsePrimeLine(line, ordinal, prime)) fail("malformed prime line: " + line);
    const long k = std::stol(ordinal);
    mpz_set_str(current, prime.c_str(), 10);
    if (expectedOrdinal == 0) {
      if (k != 1) fail("list does not start at ordinal 1: " + line);
      // The first prime is the smallest one at or above N.
      if (lists >= io.startTexts().size() ||
          mpz_set_str(next, io.startTexts()[lists].c_str(), 10) != 0) {
        fail("a list without an accepted starting number: " + line);
      }
      // Leading zeros change nothing: 02 and 05 list 2 and 5 first, as 2 and 5 do.
      mpz_sub_ui(next, next, 1);
      mpz_nextprime(next, next);
      if (mpz_cmp(next, current) != 0) fail("the list does not start at N: " + line);
      ++lists;
    } else if (k != expectedOrdinal) {
      fail("ordinal out of order: " + line);
    }
    if (k > MAX_COUNT) fail("list longer than its count: " + line);
    if (mpz_probab_prime_p(current, 30) == 0) fail("composite listed: " + line);
    if (expectedOrdinal > 0) {
      mpz_nextprime(next, previous);
      if (mpz_cmp(next, current) != 0) fail("a prime was skipped before: " + line);
    }
    mpz_set(previous, current);
    expectedOrdinal = k + 1;
  }
  if (expectedOrdinal > 0) fail("the screen ends inside a list");
  mpz_clears(previous, current, next, nullptr);
}

// After the input has ended only a line end may follow; after the closing answer only its echo.
void checkNothingAfterTheEnd(const CappedConsole& io) {
  const std::string after = io.screen().substr(io.screenAtLastRead());
  if (io.lastReadEnded()) {
    if (!after.empty() && after != "\n") fail("printed after the end of input");
    return;
  }
  if (!io.lastLine()) fail("the session ended on a key press");
  const std::string& answer = *io.lastLine();
  std::string echo;
  int fill = io.lastColumn();
  for (const char c : answer) {
    if (fill == primi::CONSOLE_WIDTH) {
      echo += '\n';
      fill = 0;
    }
    echo += c;
    ++fill;
  }
  if (after != echo + "\n") fail("printed after the closing answer");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  input = std::string_view(reinterpret_cast<const char*>(data), size);
  CappedConsole io;
  io.setClock(primi::TimeOfDay{12, 0, 0, 0});
  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view piece = input.substr(start, end - start);
    if (!piece.empty() && piece[0] == KEY_MARK) {
      io.key();
    } else {
      io.line(std::string(piece));
    }
    start = end + 1;
  }
  io.endOfInput();

  // The states hold large fixed tables: off the stack, as in main.
  auto dialogue = std::make_unique<primi::DialogueState>();
  auto search = std::make_unique<primi::LargeSearchState>();
  primi::Console console(io);
  // One thread, or a pool of two or three: the input's length picks, so that a run repeats.
  static primi::WorkerPool alone(1);
  static primi::WorkerPool two(2);
  static primi::WorkerPool three(3);
  primi::WorkerPool* const pools[] = {&alone, &two, &three};
  primi::runDialogue(console, *dialogue, *search, *pools[input.size() % 3]);

  if (!console.ended()) fail("runDialogue returned without ending the program");
  checkLists(io);
  checkNothingAfterTheEnd(io);
  return 0;
}
