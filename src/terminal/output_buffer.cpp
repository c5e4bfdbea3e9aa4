// Buffered, converted console output that stops quietly when the output has gone.
#include "terminal/output_buffer.hpp"

#include <utility>

#include "terminal/fd_io.hpp"

namespace primi {

// Text is converted as it is appended to one pending buffer, and the flush policy then decides
// whether that buffer goes out. The first failed write sets error_ for good, after which appends
// and flushes return at once. Reading the clock here makes the first interval count from
// construction.
OutputBuffer::OutputBuffer(int fd, Charset charset, OutputFlush policy, MillisecondClock clock)
    : fd_(fd), charset_(charset), policy_(policy), clock_(std::move(clock)) {
  if (policy_ == OutputFlush::InBlocks && clock_) lastFlushMs_ = clock_();
}

void OutputBuffer::write(std::string_view text) {
  if (error_ != 0) return;
  appendFromCp850(text, charset_, pending_);
  afterAppend(text);
}

void OutputBuffer::writeConverted(std::string_view bytes) {
  if (error_ != 0) return;
  pending_.append(bytes);
  afterAppend(bytes);
}

void OutputBuffer::afterAppend(std::string_view text) {
  const bool lineEnded = text.find('\n') != std::string_view::npos;
  if (policy_ == OutputFlush::AtLineEnd) {
    if (lineEnded) flush();
    return;
  }
  // Without a clock only the size counts; text with no line end waits for the size too.
  if (pending_.size() >= OUTPUT_BLOCK_BYTES) {
    flush();
  } else if (lineEnded && clock_ && clock_() - lastFlushMs_ >= FLUSH_INTERVAL_MS) {
    flush();
  }
}

void OutputBuffer::writeNow(std::string_view text) {
  if (error_ != 0) return;
  appendFromCp850(text, charset_, pending_);
  flush();
}

void OutputBuffer::flush() {
  if (error_ != 0 || pending_.empty()) return;
  error_ = writeAll(fd_, pending_);
  // Dropped after a failed write as well, since error_ bars any retry.
  pending_.clear();
  if (policy_ == OutputFlush::InBlocks && clock_) lastFlushMs_ = clock_();
}

}  // namespace primi
