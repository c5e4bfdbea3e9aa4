"""The built program in a pipe, lists of the large search: whole screens against expected text.

Run as: python3 test_large_transcript.py <path of the primi binary>

The expected primes were found apart (two independent primality tests) and are written out here;
the screens are laid out by a small model of the console's 80-column fit rule and wrap.
"""
import os
import re
import subprocess
import sys
import unittest

BINARY = None
TIMEOUT = 300

TITLE = [
    "calcolo di numeri PRIMI di qualsiasi grandezza",
    "(aventi sino a un massimo di 250 cifre)",
    "a partire da un numero intero positivo INIZIALE N scelto a piacere maggiore di 1",
]
N_PROMPT = "introduci il numero iniziale N : "
COUNT_PROMPT = "quanti PRIMI a partire da N vuoi? "
TIME_LINE = re.compile(r"^tempo di calcolo: (\S+) secondi$", re.M)

FIRST_ABOVE_10_12 = [1000000000039, 1000000000061, 1000000000063, 1000000000091, 1000000000121,
                     1000000000163, 1000000000169, 1000000000177, 1000000000189, 1000000000193]
# Two primes 8 apart (100 digits) and 12 apart (250 digits).
P100 = ("73974822331353008529787218856525557617129588224475183316532126309988952459615153686324"
        "36819182933199")
Q100 = ("73974822331353008529787218856525557617129588224475183316532126309988952459615153686324"
        "36819182933207")
P250 = ("92637979328807890512637588357515257831236036054803164644888889554343818482753725776473"
        "76313380189819199519707652405428438024324757390756473361933435733545611385034343038402"
        "676266965007257164535671669869195684555417250597087589203872376162248146682191")
Q250 = P250[:-3] + "203"


class Screen:
    """The console's line fill: the fit rule for printed items, the wrap for every character."""

    def __init__(self):
        self.text = ""
        self.fill = 0

    def chars(self, text):
        for c in text:
            if self.fill == 80:
                self.line_end()
            self.text += c
            self.fill += 1

    def line_end(self):
        self.text += "\n"
        self.fill = 0

    def print(self, text, line_end=False):
        if self.fill > 0 and len(text) > 80 - self.fill:
            self.line_end()
        self.chars(text)
        if line_end:
            self.line_end()

    def number(self, value, line_end=False):
        self.print(" %d " % value, line_end)

    def ask(self, prompt, answer):
        self.chars(prompt)  # a prompt is not fitted; the echo wraps
        self.chars(answer)
        self.line_end()


def start_of_list(screen, start, count):
    screen.ask(N_PROMPT, start)
    screen.print("cifre di N:")
    screen.number(len(start), True)
    screen.print("", True)
    screen.ask(COUNT_PROMPT, str(count))
    screen.print("", True)


def large_lines(screen, primes):
    for ordinal, prime in enumerate(primes, 1):
        screen.number(ordinal)
        screen.print(")  p = ")
        screen.print(str(prime))
        screen.print(" è PRIMO", True)


def end_of_list(screen, answer):
    screen.print("", True)
    screen.print("tempo di calcolo:")
    screen.print(" T ")
    screen.print("secondi", True)
    screen.print("", True)
    screen.print("", True)
    screen.print("se vuoi  un altro elenco  scrivi S e quindi premi il tasto Invio", True)
    screen.print("se vuoi uscire devi premere solo il tasto Invio", True)
    screen.ask(" ? ", answer)


def session(lists, last_answer=""):
    """lists: (typed start, count, lines writer) for each list; "S" repeats between them."""
    screen = Screen()
    for line in TITLE:
        screen.print(line, True)
    screen.print("", True)
    for i, (start, count, write_lines) in enumerate(lists):
        start_of_list(screen, start, count)
        write_lines(screen)
        end_of_list(screen, "S" if i + 1 < len(lists) else last_answer)
    return screen.text


def run(stdin_text):
    env = dict(os.environ)
    env["LC_ALL"] = "C.UTF-8"
    done = subprocess.run([BINARY], input=stdin_text.encode("ascii"), stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=TIMEOUT, env=env)
    return done.returncode, done.stdout


class LargeTranscript(unittest.TestCase):
    def check(self, stdin_text, expected):
        status, out = run(stdin_text)
        self.assertEqual(status, 0)
        self.assertTrue(out.startswith(b"\x0c"), out[:20])
        text = out[1:].decode("utf-8")
        for figure in TIME_LINE.findall(text):
            self.assertRegex(figure, r"^(\d*\.\d+|\d+)$")
        self.assertEqual(TIME_LINE.sub("tempo di calcolo: T secondi", text), expected)
        for line in text.split("\n"):
            self.assertLessEqual(len(line), 80, line)

    def test_first_primes_above_ten_to_the_twelve(self):
        self.check("1000000000000\n4\n\n", session([
            ("1000000000000", 4, lambda s: large_lines(s, FIRST_ABOVE_10_12[:4]))]))

    def test_start_ending_in_four_and_tenth_ordinal(self):
        # 1000000000004 makes ...005 the first candidate; the tenth line starts " 10 )".
        expected = session([
            ("1000000000004", 10, lambda s: large_lines(s, FIRST_ABOVE_10_12))])
        self.assertIn("\n 10 )  p = 1000000000193 è PRIMO\n", expected)
        self.check("1000000000004\n10\n\n", expected)

    def test_carry_into_a_sixteenth_digit(self):
        primes = [999999999999947, 999999999999989, 1000000000000037]
        self.check("999999999999937\n3\n\n", session([
            ("999999999999937", 3, lambda s: large_lines(s, primes))]))

    def test_nines_carry_through_the_limbs(self):
        cases = [("9" * 19, [10000000000000000051, 10000000000000000087]),
                 ("9" * 21, [1000000000000000000117, 1000000000000000000193])]
        for start, primes in cases:
            with self.subTest(start=start):
                self.check(start + "\n2\n\n", session([
                    (start, 2, lambda s, p=primes: large_lines(s, p))]))

    def test_twelve_nines_stay_with_the_small_search(self):
        def small(screen):
            for ordinal, prime in enumerate(FIRST_ABOVE_10_12[:2], 1):
                screen.print(" %d )   %d  è PRIMO" % (ordinal, prime), True)
        self.check("999999999999\n2\n\n", session([("9" * 12, 2, small)]))

    def test_prime_start_with_one_prime(self):
        self.check("1000000000039\n1\nno\n", session([
            ("1000000000039", 1, lambda s: large_lines(s, FIRST_ABOVE_10_12[:1]))], "no"))

    def test_long_starts_wrap(self):
        # 100 digits start on a new line and end 20 columns into the next; 250 digits run over
        # three full lines and end 10 columns into a fourth.
        start100 = P100[:-1] + "3"  # ...193 and ...197 are composite
        expected = session([(start100, 2, lambda s: large_lines(s, [P100, Q100]))])
        self.assertIn("\n 1 )  p = \n" + P100[:80] + "\n" + P100[80:] + " è PRIMO\n", expected)
        self.check(start100 + "\n2\n\n", expected)

        start250 = P250[:-1] + "0"  # adjusted to ...191
        expected = session([(start250, 2, lambda s: large_lines(s, [P250, Q250]))])
        self.assertIn("\n" + P250[160:240] + "\n" + P250[240:] + " è PRIMO\n", expected)
        self.check(start250 + "\n2\n\n", expected)

    def test_two_lists_in_one_run(self):
        # The second list counts from 1 again and its search starts from fresh tables.
        second = [999999999999947, 999999999999989, 1000000000000037]
        self.check("1000000000000\n2\nS\n999999999999937\n3\n\n", session([
            ("1000000000000", 2, lambda s: large_lines(s, FIRST_ABOVE_10_12[:2])),
            ("999999999999937", 3, lambda s: large_lines(s, second))]))


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
