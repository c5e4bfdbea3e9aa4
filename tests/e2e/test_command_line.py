"""The built program's command line: --help, --version, the batch form N [QUANTI] with its exact
output, the refusals of bad arguments (status 2), the batch form against the dialogue for N of 1
to 250 digits through both searches, and the writes of a long list into a file.

Run as: python3 test_command_line.py <path of the primi binary>
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from test_hostile_answers import env, is_prime, passes_strong_tests

BINARY = None
TIMEOUT = 300
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
USAGE = "uso: primi [OPZIONI] [N [QUANTI]]\n"
# The whole help, as a user reads it (the program's code page shown in UTF-8). A new option or
# key goes in here too.
HELP = USAGE + """  oppure: primi [OPZIONI] --fino M N
  oppure: primi [OPZIONI] --primo N
  oppure: primi [OPZIONI] -

Calcolo di numeri PRIMI di qualsiasi grandezza (sino a 250 cifre) a partire
da un numero intero positivo N maggiore di 1.

Senza N il programma apre il dialogo: chiede N e quanti primi elencare, li
elenca numerati, uno per riga, con il tempo di calcolo, e propone un altro
elenco.

Con N elenca i QUANTI primi (1 se manca) a partire da N, uno per riga, con le
sole cifre, senza dialogo. N: solo cifre (zeri iniziali ammessi), oppure B^E
o AeE seguiti se si vuole da +C o -C (10^249+1, 1e12-3); al massimo 250
cifre, almeno 2. QUANTI: un intero maggiore di zero.

Con --fino M elenca i primi da N a M compreso (M si scrive come N); con
--conta dice solo quanti sono. Con --primo dice se N è primo (stato 0) o
no (stato 1). Con - al posto di N legge dallo standard input righe
"N [QUANTI]" con le stesse forme e opzioni e risponde a ciascuna; una riga
non valida ha il suo errore e alla fine lo stato 1.

Opzioni (bastano le prime lettere di un'opzione lunga):
  -h, --help          mostra questo aiuto ed esce
      --version       mostra la versione ed esce
  -t, --threads T     thread di calcolo, da 1 a 1024 (di norma: le CPU usabili)
      --fino M        i primi da N a M compreso
      --conta         con --fino: solo quanti sono
      --primo         dice se N è primo

Tasti per scrivere una risposta al terminale:
  Sinistra, Ctrl-B       un carattere a sinistra
  Destra, Ctrl-F         un carattere a destra
  Ctrl-Sinistra, Alt-B   una parola a sinistra
  Ctrl-Destra, Alt-F     una parola a destra
  Home, Ctrl-A           all'inizio della risposta
  Fine, Ctrl-E           alla fine della risposta
  Backspace, Ctrl-H      cancella il carattere prima del cursore
  Canc                   cancella il carattere sotto il cursore
  Ctrl-W, Alt-Backspace  cancella la parola prima del cursore
  Ctrl-U                 cancella sino all'inizio della risposta
  Ctrl-K                 cancella sino alla fine della risposta
  Ctrl-T                 scambia i due caratteri attorno al cursore
  Su, Giù                le risposte precedenti alla stessa domanda
  Ctrl-L                 pulisce lo schermo e riscrive domanda e risposta
  Invio                  conferma la risposta
  Ctrl-D                 come Canc; a risposta vuota: termina il programma
  Ctrl-C                 interrompe il programma

Stato di uscita: 0 a fine normale (anche a fine input, o quando chi legge
smette di leggere), 1 per un errore di scrittura o di lettura, per N non
primo con --primo e per una riga non valida con -, 2 per argomenti non
validi, 128 + il numero del segnale se interrotto (130 con Ctrl-C).
"""
LICENCE = """Copyright (c) 2027 the primi developers
Licenza MIT <https://opensource.org/licenses/MIT>.
Questo è software libero: lo si può modificare e ridistribuire.
Non c'è ALCUNA GARANZIA, nei limiti permessi dalla legge.
"""


def primi(*args, stdin=b""):
    done = subprocess.run([BINARY, *args], input=stdin, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=TIMEOUT, env=env())
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as cmake:
        return re.search(r"project\(primi VERSION (\d+\.\d+\.\d+)", cmake.read()).group(1)


class Options(unittest.TestCase):
    def test_help(self):
        for option in ("-h", "--help"):
            self.assertEqual(primi(option), (0, HELP, ""))
        self.assertEqual(primi("--help", "5"), (0, HELP, ""), "help first, whatever follows")
        self.assertEqual(primi("5", "-h"), (0, HELP, ""))
        self.assertTrue(all(len(line) <= 80 for line in HELP.split("\n")))

    def test_manual_page_lists_the_keys_of_the_help(self):
        # The help's key list comes from the editor's table; the manual page is written by hand
        # and must name the same keys in the same order.
        help_keys = re.findall(r"^  (\S.*?)  +\S", HELP.split("Tasti per")[1].split("\n\n")[0],
                               re.M)
        with open(os.path.join(ROOT, "doc", "primi.1.in")) as page:
            roff = page.read()
        section = roff.split(".SH TASTI\n")[1].split("\n.SH ")[0]
        page_keys = [line[3:].replace("\\fR", "").replace("\\fP", "").replace("\\-", "-")
                     .replace("\\[`u]", "\u00f9")
                     for line in re.findall(r"^\.TP.*\n(\.B .*)$", section, re.M)]
        self.assertGreater(len(help_keys), 10)
        self.assertEqual(page_keys, help_keys)

    def test_version(self):
        version = "primi %s\n" % project_version() + LICENCE
        for option in ("--version", "--vers", "--v"):
            self.assertEqual(primi(option), (0, version, ""))
        # The licence named is the one of LICENSE, with its copyright line.
        with open(os.path.join(ROOT, "LICENSE")) as licence:
            head = licence.read().split("\n")
        self.assertEqual(head[0], "MIT License")
        self.assertIn(LICENCE.split("\n")[0], head)

    def test_short_and_shortened_options(self):
        # As getopt_long takes them: -t, -tT, --threads=T, and any start of a long name.
        for args in (["-t", "2"], ["-t2"], ["--threads=2"], ["--thr", "2"], ["--t=2"],
                     ["100", "-t", "2", "3"]):
            with self.subTest(args=args):
                self.assertEqual(primi(*args, *(["100", "3"] if len(args) < 3 else [])),
                                 (0, "101\n103\n107\n", ""))
        self.assertEqual(primi("--he"), (0, HELP, ""))

    def test_batch_lists(self):
        cases = [
            (["1000000000000", "4"], "1000000000039\n1000000000061\n1000000000063\n1000000000091\n"),
            (["02", "3"], "2\n3\n5\n"),
            (["2"], "2\n"),
            (["5", "3"], "5\n7\n11\n"),
            (["05", "2"], "5\n7\n"),
            (["0000000000002", "3"], "2\n3\n5\n"),
            (["100"], "101\n"),
            (["0100", "003"], "101\n103\n107\n"),
            (["999999999999", "2"], "1000000000039\n1000000000061\n"),
            (["0000000000101", "2"], "101\n103\n"),
            (["--", "7", "2"], "7\n11\n"),
            (["1" + "0" * 99], "1" + "0" * 96 + "289\n"),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assertEqual(primi(*args), (0, expected, ""))

    def test_no_wrap_and_no_dialogue(self):
        # 120 digits on one line; nothing is read from the input.
        start = "1" + "0" * 119
        status, out, err = primi(start, stdin=b"S\n")
        self.assertEqual((status, err), (0, ""))
        self.assertRegex(out, r"^\d{120}\n$")
        self.assertTrue(is_prime_big(int(out)))

    def test_batch_output_failures(self):
        with open("/dev/full", "wb") as full:
            done = subprocess.run([BINARY, "100", "5"], stdout=full, stderr=subprocess.PIPE,
                                  timeout=TIMEOUT, env=env())
        self.assertEqual((done.returncode, done.stderr),
                         (1, b"primi: write error: No space left on device\n"))
        for start in ("100", "1" + "0" * 30):
            done = subprocess.run(["bash", "-c", 'set -o pipefail; "$0" %s 1%s | head -3' % (
                start, "0" * 20), BINARY], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                timeout=TIMEOUT, env=env())
            self.assertEqual((done.returncode, done.stderr), (0, b""))
            self.assertEqual(len(done.stdout.split(b"\n")), 4)

    def test_refusals(self):
        # The word concerned is quoted, with a backslash before an apostrophe or a backslash
        # and C escapes for control bytes and bytes outside ASCII, so that blanks show.
        too_large = "4" + "0" * 399
        cases = [
            (["abc"], "N deve essere un intero di al massimo 250 cifre: 'abc'"),
            (["12a"], "N deve essere un intero di al massimo 250 cifre: '12a'"),
            (["+7"], "N deve essere un intero di al massimo 250 cifre: '+7'"),
            ([""], "N deve essere un intero di al massimo 250 cifre: ''"),
            (["1 2"], "N deve essere un intero di al massimo 250 cifre: '1 2'"),
            (["12 "], "N deve essere un intero di al massimo 250 cifre: '12 '"),
            (["it's"], "N deve essere un intero di al massimo 250 cifre: 'it\\'s'"),
            (["a\\b\tc\nd\x1b"],
             "N deve essere un intero di al massimo 250 cifre: 'a\\\\b\\tc\\nd\\033'"),
            (["\u00e8"], "N deve essere un intero di al massimo 250 cifre: '\\303\\250'"),
            (["1" * 251], "N deve essere un intero di al massimo 250 cifre: '%s'" % ("1" * 251)),
            (["1"], "N deve essere un intero maggiore di 1: '1'"),
            (["000"], "N deve essere un intero maggiore di 1: '000'"),
            (["-5"], "N deve essere un intero di al massimo 250 cifre: '-5'"),
            (["5", "0"], "QUANTI deve essere un intero maggiore di zero: '0'"),
            (["5", "000"], "QUANTI deve essere un intero maggiore di zero: '000'"),
            (["5", "2.5"], "QUANTI deve essere un intero maggiore di zero: '2.5'"),
            (["5", "x"], "QUANTI deve essere un intero maggiore di zero: 'x'"),
            (["100", "-1"], "QUANTI deve essere un intero maggiore di zero: '-1'"),
            (["5", "1e3"], "QUANTI deve essere un intero maggiore di zero: '1e3'"),
            (["100", too_large], "QUANTI è troppo grande: '%s'" % too_large),
            (["5", "3", "4"], "troppi argomenti: '4'"),
            (["--bogus"], "opzione sconosciuta: '--bogus'"),
            (["-x"], "opzione sconosciuta: '-x'"),
            (["-hx"], "opzione sconosciuta: '-hx'"),
            (["100", "--bogus"], "opzione sconosciuta: '--bogus'"),
            (["--help=yes"], "--help non vuole un valore"),
            (["--he=yes"], "--help non vuole un valore"),
            (["--versions"], "opzione sconosciuta: '--versions'"),
            (["--threads"], "manca il valore di --threads"),
            (["100", "-t"], "manca il valore di --threads"),
            (["-t", "0", "100"], "--threads vuole un intero da 1 a 1024: '0'"),
            (["--th= 4", "100"], "--threads vuole un intero da 1 a 1024: ' 4'"),
            (["-t1025", "100"], "--threads vuole un intero da 1 a 1024: '1025'"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                self.assertEqual(primi(*args), (2, "", "primi: %s\n%s" % (message, USAGE)))


def is_prime_big(n):
    """A strong probable-prime test with 30 fixed bases, for numbers past is_prime's range."""
    if n < 2 or n % 2 == 0:
        return n == 2
    return passes_strong_tests(n, range(2, 32))


def dialogue_lists(starts_and_counts):
    """The primes of each list of one dialogue run that asks for every (N, K) in turn."""
    answers = b"".join(b"%s\n%d\nS\n" % (n.encode(), k) for n, k in starts_and_counts)
    status, out, err = primi(stdin=answers)
    assert (status, err) == (0, ""), (status, err)
    lists = []
    for section in out.split("quanti PRIMI a partire da N vuoi? ")[1:]:
        body = section.split("tempo di calcolo:")[0].replace("\n", "")
        lists.append([int(p) for p in re.findall(r"\)\s+(?:p = )?(\d+)\s+è PRIMO", body)])
    return lists


class BatchAgainstDialogue(unittest.TestCase):
    def test_same_primes_for_every_size(self):
        rng = random.Random(20261224)
        cases = [("2", 3), ("02", 3), ("5", 2), ("05", 2), ("0000000000002", 2),
                 ("0000000000101", 2), ("999999999999", 2), ("1000000000000", 3),
                 ("0" * 10 + "1" * 10, 2)]
        # Every length from 1 to 250 digits: the small search up to 12, the large one above.
        for digits in range(1, 251):
            n = str(rng.randrange(10 ** (digits - 1), 10 ** digits))
            if int(n) < 2:
                n = "2"
            cases.append((n, 3 if digits <= 100 else 1))
        expected = dialogue_lists(cases)
        self.assertEqual(len(expected), len(cases))
        for (n, k), listed in zip(cases, expected):
            with self.subTest(n=n[:20], digits=len(n)):
                self.assertEqual(len(listed), k)
                status, out, err = primi(n, str(k))
                self.assertEqual((status, err), (0, ""))
                self.assertEqual([int(p) for p in out.split()], listed)
                self.assertTrue(all(is_prime_big(p) and p >= int(n) for p in listed))


@unittest.skipUnless(shutil.which("strace"), "needs strace")
class WritesIntoAFile(unittest.TestCase):
    COUNT = 100000

    def expected_file(self):
        """The dialogue's file for N = 2 and 100,000 primes, the time masked: an oracle of its own."""
        limit = 1300000
        sieve = bytearray([1]) * limit
        sieve[0:2] = b"\0\0"
        for p in range(2, int(limit ** 0.5) + 1):
            if sieve[p]:
                sieve[p * p::p] = bytes(len(range(p * p, limit, p)))
        primes = [p for p in range(limit) if sieve[p]][:self.COUNT]
        lines = ["\fcalcolo di numeri PRIMI di qualsiasi grandezza",
                 "(aventi sino a un massimo di 250 cifre)",
                 "a partire da un numero intero positivo INIZIALE N scelto a piacere maggiore di 1",
                 "", "introduci il numero iniziale N : 2", "cifre di N: 1 ", "",
                 "quanti PRIMI a partire da N vuoi? %d" % self.COUNT, "", " 1 )   2  è PRIMO "]
        lines += [" %d )   %d  è PRIMO" % (k, p) for k, p in enumerate(primes[1:], 2)]
        lines += ["", "tempo di calcolo: T secondi", "", "",
                  "se vuoi  un altro elenco  scrivi S e quindi premi il tasto Invio",
                  "se vuoi uscire devi premere solo il tasto Invio", " ? ", ""]
        return "\n".join(lines)

    def test_a_long_list_goes_in_a_few_hundred_writes(self):
        # LeakSanitizer cannot run under ptrace; the sanitizer build's other runs still check leaks.
        traced_env = env()
        traced_env["ASAN_OPTIONS"] = ":".join(
            filter(None, [traced_env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        with tempfile.TemporaryDirectory() as folder:
            out_path, log_path = os.path.join(folder, "out"), os.path.join(folder, "log")
            with open(out_path, "wb") as out:
                done = subprocess.run(["strace", "-f", "-qq", "-e",
                                       "trace=write,writev,pwrite64,pwritev", "-o", log_path,
                                       BINARY], input=b"2\n%d\n\n" % self.COUNT, stdout=out,
                                      stderr=subprocess.PIPE, timeout=TIMEOUT, env=traced_env)
            self.assertEqual(done.returncode, 0, done.stderr[-500:])
            with open(log_path) as log:
                writes = [line for line in log
                          if re.search(r"\b(write|writev|pwrite64|pwritev)\(1,", line)]
            with open(out_path, "rb") as result:
                text = result.read().decode()
        text = re.sub(r"tempo di calcolo: \S+ secondi", "tempo di calcolo: T secondi", text)
        self.assertTrue(text == self.expected_file(), "the bytes differ from the dialogue's")
        self.assertLessEqual(len(writes), 300)
        # A block is written once it holds 64 KiB, so it holds less than that and one more
        # block of 64 KiB of lines: fewer writes would mean strace missed some.
        self.assertGreaterEqual(len(writes), len(text.encode()) // (128 * 1024))


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
