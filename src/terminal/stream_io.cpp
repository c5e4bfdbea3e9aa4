// The console over plain streams: LF-ended lines, byte keys, form feed or ANSI clearing.
#include "terminal/stream_io.hpp"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "limits.hpp"
#include "terminal/control_sequences.hpp"
#include "terminal/fd_io.hpp"
#include "terminal/system_clock.hpp"
#include "terminal/window_size.hpp"

namespace primi {

StreamIo::StreamIo(int inFd, int outFd, Charset charset, bool outputIsTerminal,
                   MillisecondClock clock)
    : inFd_(inFd),
      lineMax_(INPUT_LINE_MAX),
      charset_(charset),
      outputIsTerminal_(outputIsTerminal),
      outFd_(outFd),
      out_(outFd, charset, outputIsTerminal ? OutputFlush::AtLineEnd : OutputFlush::InBlocks,
           std::move(clock)) {}

namespace {

// The bytes a screen would obey rather than show: C0 controls but the line end, and DEL.
bool isControl(unsigned char c) {
  return (c < 0x20 && c != '\n') || c == 0x7F;
}

}  // namespace

void StreamIo::write(std::string_view text) {
  if (outputIsTerminal_) {
    // The echo of an answer read from a stream may hold control bytes (ESC, CR, BS) that
    // would move the cursor or recolour the screen; the program's own texts hold none. Each
    // becomes one '?', so the screen also keeps the console's count of columns.
    std::string shown(text);
    for (char& c : shown) {
      if (isControl(static_cast<unsigned char>(c))) c = '?';
    }
    out_.write(shown);
  } else {
    out_.write(text);
  }
}

std::string StreamIo::converted(std::string_view text) const {
  if (outputIsTerminal_) return std::string(text);
  std::string out;
  appendFromCp850(text, charset_, out);
  return out;
}

void StreamIo::writeConverted(std::string_view bytes) {
  // A terminal's lines go through write(), which a backend built on this one may refine.
  if (outputIsTerminal_) {
    write(bytes);
  } else {
    out_.writeConverted(bytes);
  }
}

bool StreamIo::readyToRead() {
  out_.flush();
  // Nobody can see an answer any more: the dialogue ends as at the end of input.
  return out_.error() == 0 && readError_ == 0;
}

IoFault StreamIo::fault() const {
  if (out_.error() == EPIPE) return {IoFault::Kind::OutputClosed, EPIPE};
  if (out_.error() != 0) return {IoFault::Kind::WriteFailed, out_.error()};
  if (readError_ != 0) return {IoFault::Kind::ReadFailed, readError_};
  return {};
}

void StreamIo::finish() {
  out_.flush();
}

bool StreamIo::readMore() {
  if (inputEnded_) return false;
  if (inPos_ == inEnd_) inPos_ = inEnd_ = 0;
  if (inEnd_ == inBuffer_.size()) {
    std::copy(inBuffer_.begin() + static_cast<std::ptrdiff_t>(inPos_), inBuffer_.end(),
              inBuffer_.begin());
    inEnd_ -= inPos_;
    inPos_ = 0;
  }
  const ssize_t n = readRetrying(inFd_, inBuffer_.data() + inEnd_, inBuffer_.size() - inEnd_);
  if (n <= 0) {
    inputEnded_ = true;
    if (n < 0) readError_ = errno;  // reported as a failure, not a quiet end
    return false;
  }
  inEnd_ += static_cast<std::size_t>(n);
  return true;
}

void StreamIo::skipByteOrderMark() {
  // A file saved by a Windows editor starts with the UTF-8 byte-order mark: no answer of
  // this program starts with those bytes, which would otherwise make the first answer "?100".
  startSeen_ = true;
  constexpr std::string_view MARK = "\xEF\xBB\xBF";
  for (std::size_t i = 0; i < MARK.size(); ++i) {
    if (inEnd_ - inPos_ <= i && !readMore()) return;
    if (inBuffer_[inPos_ + i] != MARK[i]) return;
  }
  inPos_ += MARK.size();
}

std::optional<unsigned char> StreamIo::peekByte() {
  if (!startSeen_) skipByteOrderMark();
  if (inPos_ == inEnd_ && !readMore()) return std::nullopt;
  return static_cast<unsigned char>(inBuffer_[inPos_]);
}

std::optional<unsigned char> StreamIo::nextByte() {
  std::optional<unsigned char> b = peekByte();
  if (b) ++inPos_;
  return b;
}

void StreamIo::takeChar(char c, std::string& line) {
  // Characters past the limit are read and dropped, so the next line starts where it should.
  if (line.size() < lineMax_) line.push_back(c);
}

std::optional<std::string> StreamIo::readLine(int /*column*/) {
  if (!readyToRead()) return std::nullopt;
  std::string line;
  Utf8Decoder decoder;
  auto takeByte = [&](unsigned char b) {
    if (!charset_.isUtf8()) {
      takeChar(charset_.fromOutside(b), line);
      return;
    }
    const Utf8Decoder::Output o = decoder.feed(b);
    for (int i = 0; i < o.count; ++i) takeChar(o.chars[i], line);
  };
  bool anyByte = false;
  for (;;) {
    std::optional<unsigned char> b = nextByte();
    if (!b) {
      if (!anyByte) return std::nullopt;
      break;
    }
    if (skipLf_) {
      skipLf_ = false;
      if (*b == '\n') continue;
    }
    anyByte = true;
    if (*b == '\n') break;
    if (*b == '\r') {
      // A lone CR ends a line as LF does (old Mac files, a terminal's Enter); CR LF is one
      // line end, and the LF may not have arrived yet.
      skipLf_ = true;
      break;
    }
    takeByte(*b);
  }
  const Utf8Decoder::Output rest = decoder.finish();
  for (int i = 0; i < rest.count; ++i) takeChar(rest.chars[i], line);
  return line;
}

bool StreamIo::readKey() {
  if (!readyToRead()) return false;
  std::optional<unsigned char> b = nextByte();
  if (b && skipLf_ && *b == '\n') b = nextByte();
  skipLf_ = false;
  if (!b) return false;
  if (*b == '\r') {
    skipLf_ = true;  // CR LF is one key; the LF may not have arrived yet
  } else if (charset_.isUtf8()) {
    // One key is one character: take the rest of a UTF-8 sequence with its first byte.
    Utf8Decoder decoder;
    decoder.feed(*b);
    while (decoder.inSequence()) {
      std::optional<unsigned char> next = peekByte();
      if (!next || *next < 0x80 || *next > 0xBF) break;
      decoder.feed(*next);
      ++inPos_;
    }
  }
  return true;
}

int StreamIo::width() {
  // No handler hears of a resize here: the driver is asked each time, which costs a call per
  // printed item, on a terminal only.
  return outputIsTerminal_ ? std::clamp(terminalColumns(outFd_), 1, CONSOLE_WIDTH) : CONSOLE_WIDTH;
}

void StreamIo::clear() {
  out_.write(outputIsTerminal_ ? CLEAR_SCREEN : CLEAR_ON_STREAM);
}

TimeOfDay StreamIo::timeOfDay() {
  return clock_.read();
}

}  // namespace primi
