// Buffered console output: CP850 text in, the outside charset written to a file descriptor.
#pragma once

#include <string>
#include <string_view>

#include "terminal/codepage.hpp"

namespace primi {

// Collects converted text and writes it at every line end, on flush and at destruction. Once
// a write fails (the reader of a pipe has gone, the terminal has hung up) nothing more is
// written: the program must go on or end normally, never die of a closed output.
class OutputBuffer {
 public:
  OutputBuffer(int fd, Charset charset) : fd_(fd), charset_(charset) {}
  ~OutputBuffer() { flush(); }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Appends CP850 text; flushes when it holds a line end.
  void write(std::string_view text);
  // Appends CP850 text and writes everything now, in one write when the buffer allows.
  void writeNow(std::string_view text);
  void flush();
  // True once a write has failed.
  bool closed() const { return closed_; }

 private:
  int fd_;
  Charset charset_;
  std::string pending_;
  bool closed_ = false;
};

}  // namespace primi
