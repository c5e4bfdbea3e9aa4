// Key decoding: control bytes, CSI and SS3 sequences, UTF-8 characters.
#include "terminal/key_decoder.hpp"

#include <string_view>

#include "checks.hpp"

namespace primi {

void KeyDecoder::push(Key key) {
  // The reader takes the keys after every byte, and one byte finishes at most two.
  PRIMI_ASSERT(queueSize_ < queue_.size());
  if (queueSize_ == queue_.size()) return;
  queue_[(queueHead_ + queueSize_) % queue_.size()] = key;
  ++queueSize_;
}

std::optional<Key> KeyDecoder::take() {
  if (queueSize_ == 0) return std::nullopt;
  const Key key = queue_[queueHead_];
  queueHead_ = (queueHead_ + 1) % queue_.size();
  --queueSize_;
  return key;
}

void KeyDecoder::feedGround(unsigned char byte) {
  switch (byte) {
    case 0x1B:
      state_ = State::Escape;
      return;
    case '\r':
    case '\n':
      return pushKind(KeyKind::Enter);
    case 0x7F:
    case 0x08:
      return pushKind(KeyKind::Backspace);
    case 0x01:
      return pushKind(KeyKind::Home);
    case 0x05:
      return pushKind(KeyKind::End);
    case 0x15:
      return pushKind(KeyKind::KillToStart);
    case 0x0B:
      return pushKind(KeyKind::KillToEnd);
    case 0x04:
      return pushKind(KeyKind::CtrlD);
    default:
      break;
  }
  if (byte < 0x20) return pushKind(KeyKind::Other);
  if (byte < 0x80 || charset_ == Charset::Cp850) {
    return push(Key{KeyKind::Char, static_cast<char>(byte)});
  }
  const Utf8Decoder::Output out = utf8_.feed(byte);
  if (out.count > 0) push(Key{KeyKind::Char, out.chars[0]});
  if (utf8_.inSequence()) state_ = State::Utf8;
}

namespace {

// The final byte shared by ESC [ x and ESC O x for the arrows, Home and End.
KeyKind cursorKey(unsigned char final) {
  switch (final) {
    case 'A':
      return KeyKind::Up;
    case 'B':
      return KeyKind::Down;
    case 'C':
      return KeyKind::Right;
    case 'D':
      return KeyKind::Left;
    case 'H':
      return KeyKind::Home;
    case 'F':
      return KeyKind::End;
    default:
      return KeyKind::Other;
  }
}

}  // namespace

void KeyDecoder::finishCsi(unsigned char final) {
  const std::string_view params(params_.data(), paramCount_);
  KeyKind kind = KeyKind::Other;
  if (!intermediate_ && params.empty()) {
    kind = cursorKey(final);
  } else if (!intermediate_ && final == '~') {
    if (params == "1" || params == "7") kind = KeyKind::Home;
    if (params == "4" || params == "8") kind = KeyKind::End;
    if (params == "3") kind = KeyKind::Delete;
  }
  pushKind(kind);
}

void KeyDecoder::finishSs3(unsigned char final) {
  pushKind(cursorKey(final));
}

void KeyDecoder::feed(unsigned char byte) {
  switch (state_) {
    case State::Ground:
      return feedGround(byte);
    case State::Escape:
      if (byte == '[') {
        state_ = State::Csi;
        paramCount_ = 0;
        intermediate_ = false;
      } else if (byte == 'O') {
        state_ = State::Ss3;
      } else if (byte >= 0x20 && byte < 0x7F) {
        state_ = State::Ground;  // Alt and a key: one press without meaning here
        pushKind(KeyKind::Other);
      } else {
        state_ = State::Ground;  // ESC alone, then a key of its own
        pushKind(KeyKind::Escape);
        feedGround(byte);
      }
      return;
    case State::Csi:
      if (paramCount_ == 0 && !intermediate_ && byte == '[') {
        state_ = State::CsiBracket;  // the Linux console's F1..F5: ESC [ [ letter
      } else if (byte >= 0x30 && byte <= 0x3F && !intermediate_) {
        if (paramCount_ < params_.size()) params_[paramCount_] = static_cast<char>(byte);
        if (paramCount_ <= params_.size()) ++paramCount_;
      } else if (byte >= 0x20 && byte <= 0x2F) {
        intermediate_ = true;
      } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::Ground;
        // Parameters too long to keep match no key of ours.
        if (paramCount_ > params_.size()) {
          pushKind(KeyKind::Other);
        } else {
          finishCsi(byte);
        }
      } else {
        state_ = State::Ground;  // a broken sequence: drop it, the byte stands alone
        pushKind(KeyKind::Other);
        feedGround(byte);
      }
      return;
    case State::CsiBracket:
      state_ = State::Ground;
      pushKind(KeyKind::Other);
      if (byte < 0x20 || byte >= 0x7F) feedGround(byte);
      return;
    case State::Ss3:
      state_ = State::Ground;
      if (byte >= 0x40 && byte <= 0x7E) return finishSs3(byte);
      pushKind(KeyKind::Other);
      feedGround(byte);
      return;
    case State::Utf8:
      if (byte >= 0x80 && byte <= 0xBF) {
        const Utf8Decoder::Output out = utf8_.feed(byte);
        for (int i = 0; i < out.count; ++i) push(Key{KeyKind::Char, out.chars[i]});
        if (!utf8_.inSequence()) state_ = State::Ground;
        return;
      }
      // The character is cut short: it becomes '?', and the byte starts afresh.
      if (utf8_.finish().count > 0) push(Key{KeyKind::Char, '?'});
      state_ = State::Ground;
      feedGround(byte);
      return;
  }
}

void KeyDecoder::timeOut() {
  switch (state_) {
    case State::Ground:
      return;
    case State::Escape:
      pushKind(KeyKind::Escape);
      break;
    case State::Csi:
    case State::CsiBracket:
    case State::Ss3:
      pushKind(KeyKind::Other);
      break;
    case State::Utf8:
      if (utf8_.finish().count > 0) push(Key{KeyKind::Char, '?'});
      break;
  }
  state_ = State::Ground;
}

}  // namespace primi
