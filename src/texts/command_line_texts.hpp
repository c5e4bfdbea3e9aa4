// The words of the command line in Italian: the help, the usage line, the refusals of bad
// arguments, and the batch form's answers that are not primes. Like every text of the program
// they are code page 850 ("\x8A" is e with a grave accent, "\x82" e with an acute accent,
// "\x97" u, "\x85" a and "\x95" o with a grave accent).
#pragma once

#include <cstddef>
#include <string_view>

namespace primi {

inline constexpr std::string_view USAGE_LINE = "uso: primi [OPZIONI] [N [QUANTI]]\n";

// The help before the option lines, and after them.
inline constexpr std::string_view HELP_HEAD =
    "uso: primi [OPZIONI] [N [QUANTI]]\n"
    "  oppure: primi [OPZIONI] --fino M N\n"
    "  oppure: primi [OPZIONI] --primo N\n"
    "  oppure: primi [OPZIONI] -\n"
    "\n"
    "Calcolo di numeri PRIMI di qualsiasi grandezza (sino a 250 cifre) a partire\n"
    "da un numero intero positivo N maggiore di 1.\n"
    "\n"
    "Senza N il programma apre il dialogo: chiede N e quanti primi elencare, li\n"
    "elenca numerati, uno per riga, con il tempo di calcolo, e propone un altro\n"
    "elenco.\n"
    "\n"
    "Con N elenca i QUANTI primi (1 se manca) a partire da N, uno per riga, con le\n"
    "sole cifre, senza dialogo. N: solo cifre (zeri iniziali ammessi), oppure B^E\n"
    "o AeE seguiti se si vuole da +C o -C (10^249+1, 1e12-3); al massimo 250\n"
    "cifre, almeno 2. QUANTI: un intero maggiore di zero.\n"
    "\n"
    "Con --fino M elenca i primi da N a M compreso (M si scrive come N); con\n"
    "--conta dice solo quanti sono. Con --primo dice se N \x8A primo (stato 0) o\n"
    "no (stato 1). Con - al posto di N legge dallo standard input righe\n"
    "\"N [QUANTI]\" con le stesse forme e opzioni e risponde a ciascuna; una riga\n"
    "non valida ha il suo errore e alla fine lo stato 1.\n"
    "\n"
    "Opzioni (bastano le prime lettere di un'opzione lunga):\n";
// Column where the help of an option starts.
inline constexpr std::size_t HELP_OPTION_COLUMN = 22;
inline constexpr std::string_view HELP_OPTION_HELP = "mostra questo aiuto ed esce";
inline constexpr std::string_view VERSION_OPTION_HELP = "mostra la versione ed esce";
inline constexpr std::string_view THREADS_OPTION_HELP =
    "thread di calcolo, da 1 a 1024 (di norma: le CPU usabili)";
inline constexpr std::string_view RANGE_OPTION_HELP = "i primi da N a M compreso";
inline constexpr std::string_view COUNT_ONLY_OPTION_HELP = "con --fino: solo quanti sono";
inline constexpr std::string_view PRIME_TEST_OPTION_HELP = "dice se N \x8A primo";
// The list of editing keys follows this head (texts/editor_key_texts.hpp), each key's help from
// HELP_KEY_COLUMN, and then the tail.
inline constexpr std::string_view HELP_KEYS_HEAD =
    "\n"
    "Tasti per scrivere una risposta al terminale:\n";
inline constexpr std::size_t HELP_KEY_COLUMN = 25;
inline constexpr std::string_view HELP_TAIL =
    "\n"
    "Stato di uscita: 0 a fine normale (anche a fine input, o quando chi legge\n"
    "smette di leggere), 1 per un errore di scrittura o di lettura, per N non\n"
    "primo con --primo e per una riga non valida con -, 2 per argomenti non\n"
    "validi, 128 + il numero del segnale se interrotto (130 con Ctrl-C).\n";

// After the version line: the copyright line of LICENSE, and the licence it grants.
inline constexpr std::string_view VERSION_LICENCE =
    "Copyright (c) 2027 the primi developers\n"
    "Licenza MIT <https://opensource.org/licenses/MIT>.\n"
    "Questo \x8A software libero: lo si pu\x95 modificare e ridistribuire.\n"
    "Non c'\x8A ALCUNA GARANZIA, nei limiti permessi dalla legge.\n";

// Refusals: the text, then the argument quoted, or the option concerned.
inline constexpr std::string_view START_NOT_WHOLE =
    "N deve essere un intero di al massimo 250 cifre: ";
inline constexpr std::string_view START_BELOW_TWO = "N deve essere un intero maggiore di 1: ";
inline constexpr std::string_view END_NOT_WHOLE =
    "M deve essere un intero di al massimo 250 cifre: ";
inline constexpr std::string_view END_BELOW_TWO = "M deve essere un intero maggiore di 1: ";
inline constexpr std::string_view COUNT_NOT_WHOLE =
    "QUANTI deve essere un intero maggiore di zero: ";
inline constexpr std::string_view COUNT_TOO_LARGE = "QUANTI \x8A troppo grande: ";
inline constexpr std::string_view START_MISSING = "manca N";
inline constexpr std::string_view COUNT_ONLY_WITHOUT_RANGE = "--conta va con --fino";
inline constexpr std::string_view TEST_WITH_RANGE = "--primo non va con --fino n\x82 con --conta";
inline constexpr std::string_view AMBIGUOUS_OPTION = "opzione ambigua: ";
inline constexpr std::string_view NOT_IN_INPUT_LINES = " va solo sulla riga di comando";
inline constexpr std::string_view TOO_MANY = "troppi argomenti: ";
inline constexpr std::string_view UNKNOWN_OPTION = "opzione sconosciuta: ";
inline constexpr std::string_view VALUE_MISSING = "manca il valore di ";
inline constexpr std::string_view NO_VALUE_WANTED = " non vuole un valore";
inline constexpr std::string_view THREADS_NOT_WHOLE = "--threads vuole un intero da 1 a 1024: ";

// "primi -": a refused line of the input is named by its number.
inline constexpr std::string_view INPUT_LINE_LABEL = "riga ";
inline constexpr std::string_view INPUT_LINE_TOO_LONG = "riga troppo lunga";

// --primo: N, then one of these.
inline constexpr std::string_view IS_PRIME = " \x8A primo";
inline constexpr std::string_view IS_NOT_PRIME = " non \x8A primo";

}  // namespace primi
