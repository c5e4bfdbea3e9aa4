// The keys of the answer-line editor: what the decoder turns each byte and sequence into. The
// words that --help shows for them are in texts/editor_key_texts.hpp.
#pragma once

#include <string_view>

namespace primi {

enum class KeyKind {
  Char,  // a printable character, `ch` holds its CP850 byte
  Enter,
  Backspace,
  Delete,
  Left,
  Right,
  WordLeft,
  WordRight,
  Up,
  Down,
  Home,
  End,
  KillToStart,
  KillToEnd,
  KillWordBefore,
  Transpose,
  ClearScreen,
  CtrlD,
  Escape,  // ESC alone
  Other,   // any other control key or escape sequence: one press, no editing meaning
  // Not keys: news the key reader gives while it waits.
  Continued,  // the process was continued after a stop
  Resized,    // the window has a new size
};

// What a control byte (below 0x20, and DEL) means on its own.
constexpr KeyKind controlKey(unsigned char byte) {
  switch (byte) {
    case '\r':
    case '\n':
      return KeyKind::Enter;
    case 0x7F:  // Backspace on most terminals
    case 0x08:  // Ctrl-H
      return KeyKind::Backspace;
    case 0x01:  // Ctrl-A
      return KeyKind::Home;
    case 0x05:  // Ctrl-E
      return KeyKind::End;
    case 0x02:  // Ctrl-B
      return KeyKind::Left;
    case 0x06:  // Ctrl-F
      return KeyKind::Right;
    case 0x15:  // Ctrl-U
      return KeyKind::KillToStart;
    case 0x0B:  // Ctrl-K
      return KeyKind::KillToEnd;
    case 0x17:  // Ctrl-W
      return KeyKind::KillWordBefore;
    case 0x14:  // Ctrl-T
      return KeyKind::Transpose;
    case 0x0C:  // Ctrl-L
      return KeyKind::ClearScreen;
    case 0x04:  // Ctrl-D
      return KeyKind::CtrlD;
    default:
      return KeyKind::Other;
  }
}

// What ESC and a printable character (the Alt key held with it) means.
constexpr KeyKind altKey(unsigned char byte) {
  switch (byte) {
    case 'b':
    case 'B':
      return KeyKind::WordLeft;
    case 'f':
    case 'F':
      return KeyKind::WordRight;
    case 0x7F:  // Alt-Backspace
      return KeyKind::KillWordBefore;
    default:
      return KeyKind::Other;
  }
}

// The final byte shared by ESC [ x and ESC O x for the arrows, Home and End; with the Ctrl or
// Alt modifier (ESC [ 1 ; 5 D and the like) the arrows left and right move by words.
constexpr KeyKind cursorKey(unsigned char final, bool wordModifier) {
  switch (final) {
    case 'A':
      return KeyKind::Up;
    case 'B':
      return KeyKind::Down;
    case 'C':
      return wordModifier ? KeyKind::WordRight : KeyKind::Right;
    case 'D':
      return wordModifier ? KeyKind::WordLeft : KeyKind::Left;
    case 'H':
      return KeyKind::Home;
    case 'F':
      return KeyKind::End;
    default:
      return KeyKind::Other;
  }
}

}  // namespace primi
