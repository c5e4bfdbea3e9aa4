// The keys of the answer-line editor, in one place: what the decoder turns each byte and sequence
// into, and the list of keys shown to the user (code page 850 text, in the program's Italian).
#pragma once

#include <array>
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

struct EditorKey {
  std::string_view keys;
  std::string_view action;
};

// The keys as --help lists them, in code page 850 ("\x97" is u with a grave accent). A word, for
// the word moves, is a run of letters and digits (every byte above ASCII counts as a letter);
// Ctrl-W, as in a shell, deletes back to the blank before the word. Ctrl-C is no key of the
// editor (the driver makes it SIGINT) but belongs in the user's list.
inline constexpr std::array<EditorKey, 17> EDITOR_KEYS = {{
    {"Sinistra, Ctrl-B", "un carattere a sinistra"},
    {"Destra, Ctrl-F", "un carattere a destra"},
    {"Ctrl-Sinistra, Alt-B", "una parola a sinistra"},
    {"Ctrl-Destra, Alt-F", "una parola a destra"},
    {"Home, Ctrl-A", "all'inizio della risposta"},
    {"Fine, Ctrl-E", "alla fine della risposta"},
    {"Backspace, Ctrl-H", "cancella il carattere prima del cursore"},
    {"Canc", "cancella il carattere sotto il cursore"},
    {"Ctrl-W, Alt-Backspace", "cancella la parola prima del cursore"},
    {"Ctrl-U", "cancella sino all'inizio della risposta"},
    {"Ctrl-K", "cancella sino alla fine della risposta"},
    {"Ctrl-T", "scambia i due caratteri attorno al cursore"},
    {"Su, Gi\x97", "le risposte precedenti alla stessa domanda"},
    {"Ctrl-L", "pulisce lo schermo e riscrive domanda e risposta"},
    {"Invio", "conferma la risposta"},
    {"Ctrl-D", "come Canc; a risposta vuota: termina il programma"},
    {"Ctrl-C", "interrompe il programma"},
}};

}  // namespace primi
