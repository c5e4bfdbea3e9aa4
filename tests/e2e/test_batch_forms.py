"""The batch forms past N [QUANTI] through the built program: numbers written as expressions and
the requests read from standard input ("primi -"), each against the program's own digits form
as its oracle, with the exact standard output, standard error and status.

Run as: python3 test_batch_forms.py <path of the primi binary>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from test_command_line import USAGE, is_prime_big
from test_hostile_answers import env

BINARY = None
TIMEOUT = 300


def primi(*args, stdin=b"", merged=False):
    done = subprocess.run([BINARY, *args], input=stdin, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT if merged else subprocess.PIPE,
                          timeout=TIMEOUT, env=env())
    return done.returncode, done.stdout.decode(), (done.stderr or b"").decode()


def refused(message):
    return (2, "", "primi: %s\n%s" % (message, USAGE))


class Expressions(unittest.TestCase):
    CASES = [("10^249+1", 10 ** 249 + 1, "3"), ("1e12+100", 10 ** 12 + 100, "4"),
             ("2^32", 2 ** 32, "2"), ("2^64-59", 2 ** 64 - 59, "2"), ("1e12", 10 ** 12, "2"),
             ("10^20-1", 10 ** 20 - 1, "2"), ("007e2+1", 701, "3"), ("2^1+0", 2, "3"),
             ("1e0+1", 2, "1"), ("5^0+4", 5, "2"), ("3^5", 243, "2"),
             ("10^250-1", 10 ** 250 - 1, "1"), ("1e100-1e0", None, None)]

    def test_each_expression_lists_what_its_digits_list(self):
        for text, value, count in self.CASES:
            if value is None:
                continue
            with self.subTest(text=text):
                expected = primi(str(value), count)
                self.assertEqual(expected[0], 0)
                self.assertEqual(primi(text, count), expected)
                primes = [int(p) for p in expected[1].split()]
                self.assertEqual(len(primes), int(count))
                self.assertTrue(all(p >= value and is_prime_big(p) for p in primes))

    def test_bad_expressions_are_refused(self):
        not_whole = "N deve essere un intero di al massimo 250 cifre: '%s'"
        below_two = "N deve essere un intero maggiore di 1: '%s'"
        for text, message in [("10^250", not_whole), ("1e250", not_whole),
                              ("2^99999", not_whole), ("1e100-1e0", not_whole),
                              ("10^", not_whole), ("1E5", not_whole), ("2^3^2", not_whole),
                              ("1e5+", not_whole), ("1e1-20", below_two), ("2^0", below_two),
                              ("1e0", below_two), ("0^7+1", below_two)]:
            with self.subTest(text=text):
                self.assertEqual(primi(text), refused(message % text))
        self.assertEqual(primi("100", "1e3"),
                         refused("QUANTI deve essere un intero maggiore di zero: '1e3'"))


def primesieve(low, high, *options):
    done = subprocess.run(["primesieve", str(low), str(high), *options], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=TIMEOUT, check=True)
    return done.stdout.decode()


def listed_up_to(start, end):
    """The range from the program's own count form: a list long enough to pass the end, cut."""
    count = 8
    while True:
        status, out, err = primi(start, str(count))
        assert (status, err) == (0, ""), (status, err)
        primes = [int(p) for p in out.split()]
        if primes[-1] > end:
            return "".join("%d\n" % p for p in primes if p <= end)
        count *= 2


class Ranges(unittest.TestCase):
    SMALL = [(2, 2), (2, 3), (2, 100), (3, 3), (4, 4), (5, 5), (89, 97), (90, 96),
             (999999000000, 1000000001000), (10 ** 15 - 10 ** 4, 10 ** 15),
             (2 ** 53 - 3000, 2 ** 53 - 1)]

    @unittest.skipUnless(shutil.which("primesieve"), "needs primesieve")
    def test_every_prime_of_a_range_as_primesieve_finds_them(self):
        for low, high in self.SMALL:
            with self.subTest(low=low, high=high):
                expected = primesieve(low, high, "-p")
                self.assertEqual(primi("--fino", str(high), str(low)), (0, expected, ""))
                self.assertEqual(primi("--conta", "--fino", str(high), str(low)),
                                 (0, primesieve(low, high, "-c", "-q"), ""))
        self.assertEqual(primi("--conta", "--fino", "1e7", "2"),
                         (0, primesieve(2, 10 ** 7, "-c", "-q"), ""))

    def test_ranges_of_the_large_search_as_the_count_form_lists_them(self):
        for low, high in [("1e12", "1e12+100"), ("10^40", "10^40+2000"),
                          ("10^249+1", "10^249+3000"), ("10^250-2000", "10^250-1")]:
            low_value = int(eval(low.replace("^", "**").replace("e", "*10**")))
            high_value = int(eval(high.replace("^", "**").replace("e", "*10**")))
            with self.subTest(low=low, high=high):
                expected = listed_up_to(str(low_value), high_value)
                self.assertEqual(primi("--fino", high, low), (0, expected, ""))
                self.assertEqual(primi("--c", "--f=" + high, low),
                                 (0, "%d\n" % expected.count("\n"), ""))

    def test_a_range_that_ends_before_it_starts_is_empty(self):
        self.assertEqual(primi("--fino", "100", "102"), (0, "", ""))
        self.assertEqual(primi("--conta", "--fino", "100", "1e30"), (0, "0\n", ""))

    def test_bad_ranges_are_refused(self):
        cases = [(["--fino", "abc", "2"], "M deve essere un intero di al massimo 250 cifre: 'abc'"),
                 (["--fino", "10^250", "2"],
                  "M deve essere un intero di al massimo 250 cifre: '10^250'"),
                 (["--fino", "1", "2"], "M deve essere un intero maggiore di 1: '1'"),
                 (["--fino", "100"], "manca N"),
                 (["--fino", "100", "2", "5"], "troppi argomenti: '5'"),
                 (["--fino"], "manca il valore di --fino"),
                 (["--conta", "100"], "--conta va con --fino"),
                 (["--conta=1", "--fino", "9", "2"], "--conta non vuole un valore"),
                 (["--primo", "--fino", "9", "2"], "--primo non va con --fino né con --conta"),
                 (["--primo", "--conta", "7"], "--conta va con --fino")]
        for args, message in cases:
            with self.subTest(args=args):
                self.assertEqual(primi(*args), refused(message))


def is_prime_exact(n):
    """Trial division, for the small numbers of the table."""
    return n >= 2 and all(n % d for d in range(2, int(n ** 0.5) + 1))


class PrimeTest(unittest.TestCase):
    def test_the_verdict_and_the_status(self):
        cases = [("2", 2), ("3", 3), ("4", 4), ("5", 5), ("05", 5), ("9", 9), ("561", 561),
                 ("0000000000002", 2), ("999999999989", 999999999989),
                 ("1000000000039", 1000000000039), ("1000000000001", 1000000000001),
                 ("3215031751", 3215031751), ("2^61-1", 2 ** 61 - 1), ("2^61+1", 2 ** 61 + 1),
                 ("2^89-1", 2 ** 89 - 1), ("2^127-1", 2 ** 127 - 1), ("2^128+1", 2 ** 128 + 1),
                 ("10^249+1", 10 ** 249 + 1), ("10^250-1", 10 ** 250 - 1)]
        for text, value in cases:
            prime = is_prime_exact(value) if value < 10 ** 13 else is_prime_big(value)
            with self.subTest(text=text):
                self.assertEqual(primi("--primo", text),
                                 (0 if prime else 1,
                                  "%d %s\n" % (value, "è primo" if prime else "non è primo"), ""))

    def test_refusals_have_status_2(self):
        self.assertEqual(primi("--primo", "1"), refused("N deve essere un intero maggiore di 1: '1'"))
        self.assertEqual(primi("--primo"), refused("manca N"))
        self.assertEqual(primi("--primo", "7", "2"), refused("troppi argomenti: '2'"))

    def test_the_text_goes_out_in_the_locales_charset(self):
        # The letter è as the dialogue's prime lines have it, in every locale that can be made.
        with tempfile.TemporaryDirectory() as locales:
            environments = [(env(), "è".encode())]
            for charmap, mark in (("IBM850", b"\x8a"), ("ISO-8859-1", b"\xe8")):
                made = subprocess.run(["localedef", "-i", "it_IT", "-f", charmap,
                                       os.path.join(locales, "it_IT." + charmap)],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                if made.returncode == 0:
                    environment = env()
                    environment.update(LOCPATH=locales, LC_ALL="it_IT." + charmap)
                    environments.append((environment, mark))
            for environment, mark in environments:
                with self.subTest(locale=environment["LC_ALL"]):
                    dialogue = subprocess.run([BINARY], input=b"7\n1\n\n", stdout=subprocess.PIPE,
                                              timeout=TIMEOUT, env=environment).stdout
                    shown = dialogue.split(b" 1 )   7  ")[1].split(b" PRIMO")[0]
                    self.assertEqual(shown, mark)
                    done = subprocess.run([BINARY, "--primo", "7"], stdout=subprocess.PIPE,
                                          stderr=subprocess.PIPE, timeout=TIMEOUT,
                                          env=environment)
                    self.assertEqual(done.stdout, b"7 " + shown + b" primo\n")


@unittest.skipUnless(shutil.which("parallel"), "needs GNU parallel")
class PiecesThroughParallel(unittest.TestCase):
    def pieces(self, low, high, parts):
        step = (high - low + 1) // parts
        ends = [low + step * k for k in range(parts)] + [high + 1]
        return [(ends[k], ends[k + 1] - 1) for k in range(parts)]

    def test_a_range_cut_in_pieces_gives_the_single_runs_output(self):
        for low, high, parts in [(2, 3 * 10 ** 6, 7), (10 ** 30, 10 ** 30 + 20000, 5)]:
            with self.subTest(low=low, parts=parts), tempfile.TemporaryDirectory() as folder:
                single = primi("--fino", str(high), str(low))
                self.assertEqual(single[0], 0)
                jobs = os.path.join(folder, "pieces")
                with open(jobs, "w") as out:
                    out.writelines("%d %d\n" % piece for piece in self.pieces(low, high, parts))
                # As the README shows it, with this machine alone (":") taking three jobs at
                # once: -k keeps the pieces in order.
                machines = os.path.join(folder, "machines")
                with open(machines, "w") as out:
                    out.write("3/:\n")
                done = subprocess.run(
                    ["parallel", "-k", "--colsep", " ", "--sshloginfile", machines, BINARY,
                     "--threads", "2", "--fino", "{2}", "{1}", "::::", jobs],
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT, env=env())
                self.assertEqual((done.returncode, done.stderr.decode()), (0, ""))
                self.assertEqual(done.stdout.decode(), single[1])
                self.assertGreater(single[1].count("\n"), 100)


class InputLines(unittest.TestCase):
    LINES = [("100 3", True), ("abc", False), ("", True), ("1e12+100  2", True),
             ("\t02 3\t", True), ("5 0", False), ("10^30", True), ("7 2 9", False),
             ("-- 7 2", True), ("1" + "0" * 150 + " 2", True)]

    def expected(self, lines):
        """What the arguments' form prints for each line, and the error lines of the bad ones."""
        out, err = "", ""
        for number, (line, good) in enumerate(lines, 1):
            words = line.split()
            if not words:
                continue
            status, line_out, line_err = primi(*words)
            self.assertEqual(status, 0 if good else 2, line)
            out += line_out
            if not good:
                err += line_err.split("\n")[0].replace("primi: ", "primi: riga %d: " % number) + "\n"
        return out, err

    def test_every_line_is_answered_in_order(self):
        out, err = self.expected(self.LINES)
        for end in ("\n", "\r\n"):
            with self.subTest(end=repr(end)):
                data = end.join(line for line, _ in self.LINES).encode()  # no end after the last
                for args in (["-"], ["--threads", "3", "-"], ["-t1", "--", "-"]):
                    self.assertEqual(primi(*args, stdin=data), (1, out, err))
        good = [(line, ok) for line, ok in self.LINES if ok]
        self.assertEqual(primi("-", stdin="\n".join(l for l, _ in good).encode() + b"\n"),
                         (0, self.expected(good)[0], ""))
        self.assertEqual(primi("-"), (0, "", ""), "no line, nothing to answer")

    def test_an_error_line_comes_after_what_the_lines_before_printed(self):
        status, both, _ = primi("-", stdin=b"100 2\nx\n7\n", merged=True)
        self.assertEqual((status, both), (1, "101\n103\nprimi: riga 2: N deve essere un intero "
                                             "di al massimo 250 cifre: 'x'\n7\n"))

    def test_a_line_refused_by_its_words(self):
        cases = [("--threads 2 7", "--threads va solo sulla riga di comando"),
                 ("-t2 7", "--threads va solo sulla riga di comando"),
                 ("--help", "--help va solo sulla riga di comando"),
                 ("-", "N deve essere un intero di al massimo 250 cifre: '-'"),
                 ("n\u00e8 7", "N deve essere un intero di al massimo 250 cifre: 'n\u00e8'"),
                 ("1" * 5000, "riga troppo lunga")]
        for line, message in cases:
            with self.subTest(line=line[:20]):
                self.assertEqual(primi("-", stdin=line.encode() + b"\n7\n"),
                                 (1, "7\n", "primi: riga 1: %s\n" % message))

    def test_the_lines_end_when_the_reader_goes(self):
        lines = b"100 1000000\n" * 50
        done = subprocess.run(["bash", "-c", 'set -o pipefail; "$0" - | head -3', BINARY],
                              input=lines, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=TIMEOUT, env=env())
        self.assertEqual((done.returncode, done.stdout, done.stderr), (0, b"101\n103\n107\n", b""))

    def test_a_failed_read_or_write_ends_with_status_1(self):
        folder = os.open("/", os.O_RDONLY)
        try:
            done = subprocess.run([BINARY, "-"], stdin=folder, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, timeout=TIMEOUT, env=env())
        finally:
            os.close(folder)
        self.assertEqual((done.returncode, done.stdout, done.stderr),
                         (1, b"", b"primi: read error: Is a directory\n"))
        with open("/dev/full", "wb") as full:
            done = subprocess.run([BINARY, "-"], input=b"100 3\n7\n", stdout=full,
                                  stderr=subprocess.PIPE, timeout=TIMEOUT, env=env())
        self.assertEqual((done.returncode, done.stderr),
                         (1, b"primi: write error: No space left on device\n"))

    def test_the_dash_stands_alone(self):
        self.assertEqual(primi("-", "5"), refused("troppi argomenti: '5'"))


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
