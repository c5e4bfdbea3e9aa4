// The words of the command line in Italian: the help, the usage line and the refusals of bad
// arguments. Like every text of the program they are code page 850 ("\x8A" is e with a grave
// accent, "\x97" u with a grave accent, "\x85" a with a grave accent).
#pragma once

#include <cstddef>
#include <string_view>

namespace primi {

inline constexpr std::string_view USAGE_LINE = "uso: primi [OPZIONI] [N [QUANTI]]\n";

// The help before the option lines, and after them.
inline constexpr std::string_view HELP_HEAD =
    "uso: primi [OPZIONI] [N [QUANTI]]\n"
    "\n"
    "Calcolo di numeri PRIMI di qualsiasi grandezza (sino a 250 cifre) a partire\n"
    "da un numero intero positivo N maggiore di 1.\n"
    "\n"
    "Senza N il programma apre il dialogo: chiede N e quanti primi elencare, li\n"
    "elenca numerati, uno per riga, con il tempo di calcolo, e propone un altro\n"
    "elenco.\n"
    "\n"
    "Con N elenca i QUANTI primi (1 se manca) a partire da N, uno per riga, con le\n"
    "sole cifre, senza dialogo. N: solo cifre (zeri iniziali ammessi), al massimo\n"
    "250, almeno 2. QUANTI: un intero maggiore di zero.\n"
    "\n"
    "Opzioni:\n";
// Column where the help of an option starts.
inline constexpr std::size_t HELP_OPTION_COLUMN = 22;
inline constexpr std::string_view HELP_OPTION_HELP = "mostra questo aiuto ed esce";
inline constexpr std::string_view VERSION_OPTION_HELP = "mostra la versione ed esce";
inline constexpr std::string_view THREADS_OPTION_HELP =
    "thread di calcolo, da 1 a 1024 (di norma: tutti)";
// The list of editing keys follows this head (terminal/editor_keys.hpp), each key's help from
// HELP_KEY_COLUMN, and then the tail.
inline constexpr std::string_view HELP_KEYS_HEAD =
    "\n"
    "Tasti per scrivere una risposta al terminale:\n";
inline constexpr std::size_t HELP_KEY_COLUMN = 25;
inline constexpr std::string_view HELP_TAIL =
    "\n"
    "Stato di uscita: 0 a fine normale (anche a fine input, o quando chi legge\n"
    "smette di leggere), 1 per un errore di scrittura o di lettura, 2 per\n"
    "argomenti non validi, 128 + il numero del segnale se interrotto (130 con\n"
    "Ctrl-C).\n";

// Refusals: the text, then the argument or the option concerned.
inline constexpr std::string_view START_NOT_WHOLE =
    "N deve essere un intero di al massimo 250 cifre: ";
inline constexpr std::string_view START_BELOW_TWO = "N deve essere un intero maggiore di 1: ";
inline constexpr std::string_view COUNT_NOT_WHOLE =
    "QUANTI deve essere un intero maggiore di zero: ";
inline constexpr std::string_view TOO_MANY = "troppi argomenti: ";
inline constexpr std::string_view UNKNOWN_OPTION = "opzione sconosciuta: ";
inline constexpr std::string_view VALUE_MISSING = "manca il valore di ";
inline constexpr std::string_view NO_VALUE_WANTED = " non vuole un valore";
inline constexpr std::string_view THREADS_NOT_WHOLE = "--threads vuole un intero da 1 a 1024: ";

}  // namespace primi
