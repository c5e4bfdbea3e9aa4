"""Hostile answers through the built program in a pipe: every one gets the program's own message
or a correct list, status 0 and no hang, and no output line is longer than 80 characters.

Run as: python3 test_hostile_answers.py <path of the primi binary>
"""
import os
import subprocess
import sys
import unittest

BINARY = None
TIMEOUT = 30  # per run; a hang fails the case instead of stalling the suite

START_PROMPT = "introduci il numero iniziale N : "
COUNT_PROMPT = "quanti PRIMI a partire da N vuoi? "
BELOW_TWO = ("\nhai digitato in modo non corretto:\n"
             "il numero inziale N deve essere un INTERO maggiore di 1\n\n" + START_PROMPT)
NOT_WHOLE = ("\nhai digitato in modo non corretto: devi introdurre un numero intero\n"
             "premi un tasto qualsiasi e quindi ridigita il numero \n\f" + START_PROMPT)
TOO_MANY = "\nle cifre di N devono essere < 250\n" + START_PROMPT
COUNT_BELOW_ONE = "devi introdurre un valore maggiore di zero\n"
REDO = "\nRedo from start\n"
OVERFLOW = "\nOverflow\nRedo from start\n"
CLOSING = ("se vuoi  un altro elenco  scrivi S e quindi premi il tasto Invio\n"
           "se vuoi uscire devi premere solo il tasto Invio\n ? ")


def echoed(column, answer):
    """An answer as the console echoes it after a prompt of `column` characters: wrapped at 80."""
    out, fill = "", column
    for c in answer:
        if fill == 80:
            out, fill = out + "\n", 0
        out, fill = out + c, fill + 1
    return out


def env():
    environment = dict(os.environ)
    environment.pop("LANG", None)
    environment.pop("LC_CTYPE", None)
    environment["LC_ALL"] = "C"  # not code page 850: output in UTF-8, input decoded from it
    return environment


def is_prime(n):
    """Miller-Rabin with the first twelve prime bases: exact below 3.3e24."""
    if n < 2:
        return False
    bases = (2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37)
    if n in bases:
        return True
    if any(n % p == 0 for p in bases):
        return False
    return passes_strong_tests(n, bases)


def passes_strong_tests(n, bases):
    """True when the odd n > 2 is a strong probable prime to every base not a multiple of n."""
    d, s = n - 1, 0
    while d % 2 == 0:
        d, s = d // 2, s + 1
    for a in bases:
        if a % n == 0:
            continue
        x = pow(a, d, n)
        if x in (1, n - 1):
            continue
        for _ in range(s - 1):
            x = x * x % n
            if x == n - 1:
                break
        else:
            return False
    return True


def prime_lines(start, count, large):
    """The prime lines of a list of `count` primes from the value `start`."""
    lines, n = [], start
    for k in range(1, count + 1):
        while not is_prime(n):
            n += 1
        lines.append(" %d )  p = %d è PRIMO" % (k, n) if large else " %d )   %d  è PRIMO" % (k, n))
        n += 1
    return lines


def screen_lines(text):
    return [piece for line in text.split("\n") for piece in line.split("\f")]


def listed(text):
    return [line for line in screen_lines(text) if "PRIMO" in line]


def case(name, answers, fragments, lists, closing=""):
    """answers: the input lines (bytes); fragments: texts that must follow each other in the
    output; lists: (start, count) of each list shown; closing: the answer that ends the run."""
    return name, b"".join(a + b"\n" for a in answers), fragments, lists, closing


def start_case(name, answer, refusal, key=False):
    # After a refusal that waits for a key, one byte (here a line end) is the key.
    answers = [answer] + ([b""] if key else []) + [b"100", b"2", b""]
    return case(name, answers, [START_PROMPT, refusal + "100\n"], [(100, 2)])


def count_case(name, answer, refusal):
    return case(name, [b"100", answer, b"1", b""],
                [COUNT_PROMPT, refusal + COUNT_PROMPT + "1\n"], [(100, 1)])


LONG = 10000
CASES = [
    # NUL bytes and control characters are characters like any other: they stop the number.
    start_case("nul inside the start", b"1\x002", BELOW_TWO),
    start_case("nul after the start", b"7\x00", NOT_WHOLE, key=True),
    start_case("only nul", b"\x00\x00", BELOW_TWO),
    start_case("control characters", b"\x01\x02\x03\x07\x08\x7f", BELOW_TWO),
    start_case("backspace after digits", b"12\x08", NOT_WHOLE, key=True),
    start_case("tab after the start", b"100\t", NOT_WHOLE, key=True),
    count_case("nul in the count", b"3\x00", REDO),
    count_case("control character count", b"\x04", REDO),
    # Escape sequences.
    start_case("clear-screen sequence", b"\x1b[2J\x1b[H", BELOW_TWO),
    start_case("colour before digits", b"\x1b[31m100", BELOW_TWO),
    start_case("cursor key after digits", b"100\x1b[A", NOT_WHOLE, key=True),
    count_case("cursor key count", b"\x1b[B", REDO),
    # Invalid UTF-8 becomes '?', one for each byte that cannot start a sequence.
    start_case("invalid utf-8", b"\xff\xfe", BELOW_TWO),
    start_case("cut utf-8 after digits", b"7\xc3", NOT_WHOLE, key=True),
    start_case("surrogate in utf-8", b"\xed\xa0\x80", BELOW_TWO),
    count_case("invalid utf-8 count", b"\x80\x80", REDO),
    # Lines of 10,000 characters keep their first 255; the rest is dropped, not read as lines.
    case("10,000 digits as start", [b"1" * LONG, b"100", b"2", b""],
         ["cifre di N: 255 \n" + TOO_MANY + "100\n"], [(100, 2)]),
    start_case("10,000 letters as start", b"x" * LONG, BELOW_TWO),
    count_case("10,000 zeros as count", b"0" * LONG, COUNT_BELOW_ONE),
    count_case("10,000 letters as count", b"x" * LONG, REDO),
    case("10,000 blanks then S at the close", [b"100", b"1", b" " * LONG + b"S"], [CLOSING],
         [(100, 1)], closing=echoed(3, " " * 255)),
    # Only blanks, only quotes, commas.
    start_case("only blanks as start", b"      ", BELOW_TWO),
    count_case("only blanks as count", b"      ", COUNT_BELOW_ONE),
    start_case("one quote", b'"', BELOW_TWO),
    start_case("two quotes", b'""', BELOW_TWO),
    start_case("three quotes", b'"""', REDO + START_PROMPT),
    start_case("four quotes", b'""""', REDO + START_PROMPT),
    count_case("quote as count", b'"', REDO),
    start_case("300 commas as start", b"," * 300, REDO + START_PROMPT),
    count_case("300 commas as count", b"," * 300, REDO),
    # Numbers at the edges of a double.
    start_case("1e309 as start", b"1e309", NOT_WHOLE, key=True),
    count_case("1e309 as count", b"1e309", OVERFLOW),
    start_case("-0 as start", b"-0", BELOW_TWO),
    count_case("-0 as count", b"-0", COUNT_BELOW_ONE),
    start_case(".5e1 as start", b".5e1", NOT_WHOLE, key=True),
    case(".5e1 as count", [b"100", b".5e1", b""], [COUNT_PROMPT + ".5e1\n"], [(100, 5)]),
    start_case("1e-400 as start", b"1e-400", BELOW_TWO),
    count_case("1e-400 as count", b"1e-400", COUNT_BELOW_ONE),
    # CR LF line ends: the CR is dropped with the LF, for both searches and the repeat.
    case("cr lf line ends", [b"100\r", b"3\r", b"S\r", b"1000000000000\r", b"2\r", b"\r"],
         [START_PROMPT + "100\n", COUNT_PROMPT + "3\n", " ? S\n" + START_PROMPT],
         [(100, 3), (1000000000000, 2)]),
    # A lone CR ends an answer as LF does.
    case("lone cr ends an answer", [b"100\r3", b""],
         [START_PROMPT + "100\n", COUNT_PROMPT + "3\n"], [(100, 3)]),
    case("cr lf key after a refusal", [b"12a\r", b"\r", b"100\r", b"1\r", b"\r"],
         [NOT_WHOLE + "100\n"], [(100, 1)]),
]


class HostileAnswers(unittest.TestCase):
    def test_hostile_answers_in_a_pipe(self):
        for name, stdin_bytes, fragments, lists, closing in CASES:
            with self.subTest(case=name):
                try:
                    done = subprocess.run([BINARY], input=stdin_bytes, stdout=subprocess.PIPE,
                                          stderr=subprocess.PIPE, timeout=TIMEOUT, env=env())
                except subprocess.TimeoutExpired:
                    self.fail("no end within %d s" % TIMEOUT)
                self.assertEqual(done.returncode, 0)
                self.assertEqual(done.stderr, b"")
                text = done.stdout.decode("utf-8")  # also: nothing but valid UTF-8 comes out
                for line in screen_lines(text):
                    self.assertLessEqual(len(line), 80, repr(line))
                at = 0
                for fragment in fragments:
                    found = text.find(fragment, at)
                    self.assertGreaterEqual(found, 0, "missing %r after %r" % (fragment,
                                                                               text[at:at + 300]))
                    at = found + len(fragment)
                expected = []
                for start, count in lists:
                    expected += prime_lines(start, count, start >= 10 ** 12)
                self.assertEqual(listed(text), expected)
                # The run ended at the closing question, by the answer given there.
                self.assertTrue(text.endswith(CLOSING + closing + "\n"), repr(text[-300:]))

    def test_echo_of_invalid_utf8_is_question_marks(self):
        done = subprocess.run([BINARY], input=b"\xff\xfe7\n100\n1\n\n", stdout=subprocess.PIPE,
                              timeout=TIMEOUT, env=env())
        self.assertEqual(done.returncode, 0)
        self.assertIn(START_PROMPT + "??7\n", done.stdout.decode("utf-8"))


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
