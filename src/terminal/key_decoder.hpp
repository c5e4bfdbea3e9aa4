// Turns the bytes a terminal sends into key presses: characters, editing keys, sequences.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "terminal/codepage.hpp"
#include "terminal/editor_keys.hpp"

namespace primi {

struct Key {
  KeyKind kind = KeyKind::Other;
  char ch = 0;
  bool operator==(const Key&) const = default;
};

// A pure state machine: bytes in, keys out. A sequence may arrive split over several reads;
// when its next byte does not come in time the reader calls timeOut(), which turns a lone ESC
// into the Escape key instead of waiting for more.
class KeyDecoder {
 public:
  explicit KeyDecoder(Charset charset) : charset_(charset) {}

  void feed(unsigned char byte);
  void timeOut();
  // True while the bytes of an unfinished key are held.
  bool pending() const { return state_ != State::Ground; }
  // The next finished key, if any.
  std::optional<Key> take();

 private:
  enum class State { Ground, Escape, Csi, CsiBracket, Ss3, Utf8 };

  void push(Key key);
  void pushKind(KeyKind kind) { push(Key{kind, 0}); }
  void feedGround(unsigned char byte);
  void feedEscape(unsigned char byte);
  void feedCsi(unsigned char byte);
  void feedUtf8(unsigned char byte);
  void finishCsi(unsigned char final);

  Charset charset_;
  State state_ = State::Ground;
  Utf8Decoder utf8_;
  // Parameter bytes of a CSI sequence; longer ones are only counted.
  std::array<char, 8> params_{};
  std::size_t paramCount_ = 0;
  bool intermediate_ = false;
  // One byte can finish two keys (a broken sequence, then itself).
  std::array<Key, 4> queue_{};
  std::size_t queueHead_ = 0;
  std::size_t queueSize_ = 0;
};

}  // namespace primi
