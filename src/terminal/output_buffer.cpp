// Buffered, converted console output that stops quietly when the output has gone.
#include "terminal/output_buffer.hpp"

#include "terminal/fd_io.hpp"

namespace primi {

void OutputBuffer::write(std::string_view text) {
  if (closed_) return;
  appendFromCp850(text, charset_, pending_);
  if (text.find('\n') != std::string_view::npos) flush();
}

void OutputBuffer::writeNow(std::string_view text) {
  if (closed_) return;
  appendFromCp850(text, charset_, pending_);
  flush();
}

void OutputBuffer::flush() {
  if (closed_ || pending_.empty()) return;
  if (!writeAll(fd_, pending_)) closed_ = true;
  pending_.clear();
}

}  // namespace primi
