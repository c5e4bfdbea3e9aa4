// Buffered console output: CP850 text in, the outside charset written to a file descriptor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "terminal/codepage.hpp"

namespace primi {

// When collected output goes out.
enum class OutputFlush {
  AtLineEnd,  // a terminal: every line as soon as it ends
  InBlocks,   // a file or a pipe: large blocks, and at least every FLUSH_INTERVAL_MS of printing
};

// A block of output off a terminal: a few hundred writes for a list of a hundred thousand primes.
inline constexpr std::size_t OUTPUT_BLOCK_BYTES = 65536;
// How long a finished line may wait in the buffer while lines go on arriving, so that a reader
// that follows a file or a pipe sees a slow list arrive line by line.
inline constexpr std::int64_t FLUSH_INTERVAL_MS = 100;

// Milliseconds of a steady clock: the one clock the block flush reads.
using MillisecondClock = std::function<std::int64_t()>;

// Collects converted text and writes it by the flush policy, on flush and at destruction. Once
// a write fails (the reader of a pipe has gone, the terminal has hung up, the disk is full)
// nothing more is written and error() tells why: the program must end normally, never die of a
// closed output.
class OutputBuffer {
 public:
  // `clock` is read only by the InBlocks policy, at line ends.
  OutputBuffer(int fd, Charset charset, OutputFlush policy = OutputFlush::AtLineEnd,
               MillisecondClock clock = {});
  ~OutputBuffer() { flush(); }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Appends CP850 text; writes what is collected when the policy says so.
  void write(std::string_view text);
  // Appends bytes already in the outside charset, by the same policy.
  void writeConverted(std::string_view bytes);
  // Appends CP850 text and writes everything now, in one write when the buffer allows.
  void writeNow(std::string_view text);
  void flush();
  // The errno of the write that failed; 0 while every write has succeeded.
  int error() const { return error_; }

 private:
  int fd_;
  Charset charset_;
  OutputFlush policy_;
  // Writes what is collected when the policy says so, after `text` has been appended.
  void afterAppend(std::string_view text);

  MillisecondClock clock_;
  std::int64_t lastFlushMs_ = 0;
  std::string pending_;
  int error_ = 0;
};

}  // namespace primi
