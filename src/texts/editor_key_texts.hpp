// The editing keys of an answer as --help names and explains them, in the program's Italian.
#pragma once

#include <array>
#include <string_view>

namespace primi {

struct EditorKey {
  std::string_view keys;
  std::string_view action;
};

// The keys as --help lists them, in the order of the manual page, in code page 850 ("\x97" is u
// with a grave accent). A word, for the word moves, is a run of letters and digits (every byte
// above ASCII counts as a letter); Ctrl-W, as in a shell, deletes back to the blank before the
// word. Ctrl-C is no key of the editor (the driver makes it SIGINT) but belongs in the user's
// list.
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
