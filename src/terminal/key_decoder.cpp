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
  if (byte == 0x1B) {
    state_ = State::Escape;
    return;
  }
  if (byte < 0x20 || byte == 0x7F) return pushKind(controlKey(byte));
  if (byte < 0x80 || !charset_.isUtf8()) {
    return push(Key{KeyKind::Char, charset_.fromOutside(byte)});
  }
  const Utf8Decoder::Output out = utf8_.feed(byte);
  if (out.count > 0) push(Key{KeyKind::Char, out.chars[0]});
  if (utf8_.inSequence()) state_ = State::Utf8;
}

void KeyDecoder::feedEscape(unsigned char byte) {
  if (byte == '[') {
    state_ = State::Csi;
    paramCount_ = 0;
    intermediate_ = false;
  } else if (byte == 'O') {
    state_ = State::Ss3;
  } else if (byte >= 0x20 && byte <= 0x7F) {
    state_ = State::Ground;  // Alt and a key
    pushKind(altKey(byte));
  } else {
    state_ = State::Ground;  // ESC alone, then a key of its own
    pushKind(KeyKind::Escape);
    feedGround(byte);
  }
}

void KeyDecoder::feedCsi(unsigned char byte) {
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
}

void KeyDecoder::feedUtf8(unsigned char byte) {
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
}

void KeyDecoder::finishCsi(unsigned char final) {
  const std::string_view params(params_.data(), paramCount_);
  KeyKind kind = KeyKind::Other;
  if (intermediate_) {
    // no key of ours has intermediate bytes
  } else if (params.empty()) {
    kind = cursorKey(final, false);
  } else if (final == '~') {
    if (params == "1" || params == "7") kind = KeyKind::Home;
    if (params == "4" || params == "8") kind = KeyKind::End;
    if (params == "3") kind = KeyKind::Delete;
  } else if (params.size() == 3 && params.substr(0, 2) == "1;") {
    // xterm's modified cursor keys, ESC [ 1 ; m x: m is 1 + Shift 1 + Alt 2 + Ctrl 4.
    const int modifier = params[2] - '1';
    if (modifier >= 1 && modifier <= 7) kind = cursorKey(final, (modifier & 6) != 0);
  } else if (params == "5") {
    kind = cursorKey(final, true);  // older xterms: ESC [ 5 D is Ctrl-Left
  }
  pushKind(kind);
}

void KeyDecoder::feed(unsigned char byte) {
  switch (state_) {
    case State::Ground:
      return feedGround(byte);
    case State::Escape:
      return feedEscape(byte);
    case State::Csi:
      return feedCsi(byte);
    case State::CsiBracket:
      state_ = State::Ground;
      pushKind(KeyKind::Other);
      if (byte < 0x20 || byte >= 0x7F) feedGround(byte);
      return;
    case State::Ss3:
      state_ = State::Ground;
      // rxvt sends ESC O d and ESC O c for Ctrl-Left and Ctrl-Right.
      if (byte == 'd' || byte == 'c') return pushKind(cursorKey(byte - 0x20, true));
      if (byte >= 0x40 && byte <= 0x7E) return pushKind(cursorKey(byte, false));
      pushKind(KeyKind::Other);
      feedGround(byte);
      return;
    case State::Utf8:
      return feedUtf8(byte);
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
