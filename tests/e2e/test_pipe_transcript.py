"""The built program in a pipe: whole screens compared with the expected text.

Run as: python3 test_pipe_transcript.py <path of the primi binary>
"""
import os
import re
import subprocess
import sys
import unittest

BINARY = None
TIMEOUT = 60

TITLE = [
    "calcolo di numeri PRIMI di qualsiasi grandezza",
    "(aventi sino a un massimo di 250 cifre)",
    "a partire da un numero intero positivo INIZIALE N scelto a piacere maggiore di 1",
    "",
]
CLOSING = [
    "",
    "",
    "se vuoi  un altro elenco  scrivi S e quindi premi il tasto Invio",
    "se vuoi uscire devi premere solo il tasto Invio",
]
TIME_LINE = re.compile(r"^tempo di calcolo: (\S+) secondi$", re.M)


def run(stdin_bytes, locale="C"):
    env = dict(os.environ)
    env.pop("LANG", None)
    env.pop("LC_CTYPE", None)
    env["LC_ALL"] = locale
    done = subprocess.run([BINARY], input=stdin_bytes, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=TIMEOUT, env=env)
    return done.returncode, done.stdout


def masked(text):
    """The screen with the elapsed time's figure replaced by T; also checks the figure's form."""
    for figure in TIME_LINE.findall(text):
        assert re.fullmatch(r"(\d*\.\d+|\d+)", figure), figure
    return TIME_LINE.sub("tempo di calcolo: T secondi", text)


def screen(lines):
    return "".join(line + "\n" for line in lines)


def small_prime(ordinal, prime):
    return " %d )   %d  è PRIMO" % (ordinal, prime)


def short_list_screen():
    """The screen of a list of three primes from N = 100, up to the question of another list."""
    return screen(TITLE + [
        "introduci il numero iniziale N : 100",
        "cifre di N: 3 ",
        "",
        "quanti PRIMI a partire da N vuoi? 3",
        "",
        small_prime(1, 101),
        small_prime(2, 103),
        small_prime(3, 107),
        "",
        "tempo di calcolo: T secondi",
    ] + CLOSING + [" ? "])


class PipeTranscript(unittest.TestCase):
    def test_short_list_screen_picture(self):
        status, out = run(b"100\n3\n\n")
        self.assertEqual(status, 0)
        self.assertTrue(out.startswith(b"\x0c"), out[:20])
        self.assertEqual(masked(out[1:].decode("utf-8")), short_list_screen())

    def test_byte_order_mark_and_lone_cr(self):
        # A file saved by a Windows editor starts with a byte-order mark; an old Mac file ends
        # its lines with a lone CR; CR LF is one line end.
        for stdin in (b"\xef\xbb\xbf100\r\n3\r\n\r\n", b"\xef\xbb\xbf100\r3\r\r", b"100\r3\n\r"):
            with self.subTest(stdin=stdin):
                status, out = run(stdin)
                self.assertEqual(status, 0)
                self.assertEqual(masked(out[1:].decode("utf-8")), short_list_screen())

    def test_grave_e_is_utf8(self):
        for locale in ("C", "C.UTF-8"):
            status, out = run(b"2\n1\n\n", locale)
            self.assertEqual(status, 0)
            # U+00E8 in UTF-8; the code page byte 0x8A never reaches the output.
            self.assertIn(b" 1 )   2  \xc3\xa8 PRIMO \n", out)
            self.assertNotIn(b"\x8a", out)

    def test_repeat_and_refusals_in_one_run(self):
        # 0 is refused, "abc" as a count is refused, then " s " asks for another list.
        status, out = run(b"0\n7\nabc\n2\n s \n0000000000007\n1\nno\n")
        self.assertEqual(status, 0)
        expected = screen(TITLE + [
            "introduci il numero iniziale N : 0",
            "",
            "hai digitato in modo non corretto:",
            "il numero inziale N deve essere un INTERO maggiore di 1",
            "",
            "introduci il numero iniziale N : 7",
            "cifre di N: 1 ",
            "",
            "quanti PRIMI a partire da N vuoi? abc",
            "",
            "Redo from start",
            "quanti PRIMI a partire da N vuoi? 2",
            "",
            small_prime(1, 7),
            small_prime(2, 11),
            "",
            "tempo di calcolo: T secondi",
        ] + CLOSING + [
            " ?  s ",
            "introduci il numero iniziale N : 0000000000007",
            "cifre di N: 13 ",
            "",
            "quanti PRIMI a partire da N vuoi? 1",
            "",
            small_prime(1, 7),
            "",
            "tempo di calcolo: T secondi",
        ] + CLOSING + [" ? no"])
        self.assertEqual(masked(out[1:].decode("utf-8")), expected)

    def test_leading_zeros_keep_two_and_five(self):
        two = " 1 )   2  è PRIMO "
        cases = [
            # typed text, count, digit count shown, the list
            ("02", 1, 2, [two]),
            ("0002", 3, 4, [two, small_prime(2, 3), small_prime(3, 5)]),
            ("05", 2, 2, [small_prime(1, 5), small_prime(2, 7)]),
            ("000000000002", 2, 12, [two, small_prime(2, 3)]),
            ("0000000000002", 2, 13, [two, small_prime(2, 3)]),
        ]
        for typed, count, digits, primes in cases:
            with self.subTest(typed=typed):
                status, out = run(("%s\n%d\n\n" % (typed, count)).encode())
                self.assertEqual(status, 0)
                expected = screen(TITLE + [
                    "introduci il numero iniziale N : " + typed,
                    "cifre di N: %d " % digits,
                    "",
                    "quanti PRIMI a partire da N vuoi? %d" % count,
                    "",
                ] + primes + ["", "tempo di calcolo: T secondi"] + CLOSING + [" ? "])
                self.assertEqual(masked(out[1:].decode("utf-8")), expected)

    def test_no_line_longer_than_80(self):
        status, out = run(b"7" * 251 + b"\n" + b"1" * 200 + b"\n")
        self.assertEqual(status, 0)
        text = out.decode("utf-8")
        self.assertIn("cifre di N: 251 \n\nle cifre di N devono essere < 250\n", text)
        for line in text.split("\n"):
            self.assertLessEqual(len(line), 80, line)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
