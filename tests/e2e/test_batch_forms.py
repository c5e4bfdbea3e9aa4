"""The batch forms past N [QUANTI] through the built program: numbers written as expressions and
the requests read from standard input ("primi -"), each against the program's own digits form
as its oracle, with the exact standard output, standard error and status.

Run as: python3 test_batch_forms.py <path of the primi binary>
"""
import os
import subprocess
import sys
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

    def test_the_dash_stands_alone(self):
        self.assertEqual(primi("-", "5"), refused("troppi argomenti: '5'"))


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
