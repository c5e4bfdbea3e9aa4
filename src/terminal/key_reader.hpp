// Reads key presses from a file descriptor: the decoder fed from a buffer, with a short wait
// telling a lone ESC from the start of a sequence.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "terminal/key_decoder.hpp"

namespace primi {

// How long the rest of an escape sequence may take to arrive. A terminal sends a whole
// sequence at once; the wait is long enough for a slow remote link too.
inline constexpr int SEQUENCE_WAIT_MS = 100;

class KeyReader {
 public:
  KeyReader(int fd, Charset charset, int sequenceWaitMs = SEQUENCE_WAIT_MS)
      : fd_(fd), decoder_(charset), waitMs_(sequenceWaitMs) {}

  // Blocks for the next key press; nothing at end of input or on a read error. Bytes read
  // ahead stay buffered for the next call, so keys typed early are not lost. While it waits,
  // a continue after a stop and a new window size come out as the keys Continued and Resized
  // (see RawModeGuard).
  std::optional<Key> next();
  // The errno of a failed read (the terminal has gone, EIO); 0 after a plain end of input.
  int readError() const { return readError_; }

 private:
  int fd_;
  KeyDecoder decoder_;
  int waitMs_;
  std::array<char, 256> buffer_{};
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  int readError_ = 0;
};

}  // namespace primi
