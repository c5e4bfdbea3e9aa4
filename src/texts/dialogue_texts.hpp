// The lines the user reads in Italian: the dialogue's prompts and messages and the frames of the
// prime lines of both searches. Each text is printed exactly as it stands, doubled and final
// blanks included.
//
// The program writes single-byte text in code page 850. Every text is ASCII except the letter
// e with a grave accent, byte 0x8A, written "\x8A" so that the source stays ASCII and no editor
// turns it into UTF-8.
#pragma once

#include <string_view>

namespace primi {

constexpr std::string_view TITLE_LINE_1 = "calcolo di numeri PRIMI di qualsiasi grandezza";
constexpr std::string_view TITLE_LINE_2 = "(aventi sino a un massimo di 250 cifre)";
constexpr std::string_view TITLE_LINE_3 =
    "a partire da un numero intero positivo INIZIALE N scelto a piacere maggiore di 1";
constexpr std::string_view START_PROMPT = "introduci il numero iniziale N : ";
constexpr std::string_view BELOW_TWO_1 = "hai digitato in modo non corretto:";
// "inziale" is the program's own spelling: leave it as it is, the transcripts carry it.
constexpr std::string_view BELOW_TWO_2 = "il numero inziale N deve essere un INTERO maggiore di 1";
constexpr std::string_view NOT_DIGIT_1 =
    "hai digitato in modo non corretto: devi introdurre un numero intero";
constexpr std::string_view NOT_DIGIT_2 = "premi un tasto qualsiasi e quindi ridigita il numero ";
constexpr std::string_view DIGIT_COUNT_LABEL = "cifre di N:";
constexpr std::string_view TOO_MANY_DIGITS = "le cifre di N devono essere < 250";
constexpr std::string_view COUNT_PROMPT = "quanti PRIMI a partire da N vuoi? ";
constexpr std::string_view COUNT_BELOW_ONE = "devi introdurre un valore maggiore di zero";
constexpr std::string_view TIME_LABEL = "tempo di calcolo:";
constexpr std::string_view TIME_UNIT = "secondi";
constexpr std::string_view ANOTHER_LIST_1 =
    "se vuoi  un altro elenco  scrivi S e quindi premi il tasto Invio";
constexpr std::string_view ANOTHER_LIST_2 = "se vuoi uscire devi premere solo il tasto Invio";
// One blank; the console adds the question mark and a blank after it.
constexpr std::string_view ANOTHER_LIST_PROMPT = " ";

// The prime lines: ordinal, frame, the prime, mark.
//   " 1 )   101  è PRIMO" (small search), " 1 )  p = 1000000000039 è PRIMO" (large search).
constexpr std::string_view SMALL_PRIME_FRAME = ")  ";
constexpr std::string_view LARGE_PRIME_FRAME = ")  p = ";
// A blank, è, a blank and PRIMO: 8 characters.
constexpr std::string_view PRIME_MARK = " \x8A PRIMO";
// The whole first line of a list that starts at 2, printed by the dialogue: the small search's
// layout and one blank more at the end.
constexpr std::string_view TWO_IS_PRIME = " 1 )   2  \x8A PRIMO ";

}  // namespace primi
