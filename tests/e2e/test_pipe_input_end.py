"""The built program in a pipe: the key wait takes one byte, and the end of input at any wait
ends the program with status 0 and a final line end.

Run as: python3 test_pipe_input_end.py <path of the primi binary>
"""
import os
import subprocess
import sys
import unittest

BINARY = None
TIMEOUT = 60

START_PROMPT = "introduci il numero iniziale N : "
COUNT_PROMPT = "quanti PRIMI a partire da N vuoi? "
NOT_WHOLE = ("\nhai digitato in modo non corretto: devi introdurre un numero intero\n"
             "premi un tasto qualsiasi e quindi ridigita il numero \n")


def run(stdin_bytes):
    env = dict(os.environ, LC_ALL="C")
    done = subprocess.run([BINARY], input=stdin_bytes, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=TIMEOUT, env=env)
    return done.returncode, done.stdout.decode("utf-8")


class PipeInputEnd(unittest.TestCase):
    def test_end_of_input_at_each_wait(self):
        cases = [
            # (input, the end of the output)
            (b"", START_PROMPT + "\n"),
            (b"100\n", COUNT_PROMPT + "\n"),
            (b"100", COUNT_PROMPT + "\n"),  # a last line without its line end is still read
            (b"100\nx\n", COUNT_PROMPT + "x\n\nRedo from start\n" + COUNT_PROMPT + "\n"),
            (b"1\n", "maggiore di 1\n\n" + START_PROMPT + "\n"),
            (b"12a\n", "12a\n" + NOT_WHOLE),
            (b"100\n1\n", "solo il tasto Invio\n ? \n"),
        ]
        for stdin_bytes, tail in cases:
            with self.subTest(stdin=stdin_bytes):
                status, out = run(stdin_bytes)
                self.assertEqual(status, 0)
                self.assertTrue(out.endswith(tail), repr(out[-200:]))
                self.assertEqual(out.count("\f"), 1)

    def test_endless_refusals_end_with_the_input(self):
        status, out = run(b"100\n" + b"abc\n" * 50)
        self.assertEqual(status, 0)
        self.assertEqual(out.count("Redo from start"), 50)
        self.assertTrue(out.endswith(COUNT_PROMPT + "\n"))

    def test_key_wait_takes_one_byte(self):
        # The byte after the refused answer is the key; the next line is the new answer. A CR LF
        # pair is one key press.
        for key in (b"x", b"\n", b"\r\n"):
            with self.subTest(key=key):
                status, out = run(b"12a\n" + key + b"3\n1\n\n")
                self.assertEqual(status, 0)
                before, cleared, after = out.rpartition("\f")
                self.assertEqual(cleared, "\f")
                self.assertTrue(before.endswith("12a\n" + NOT_WHOLE), repr(before[-200:]))
                # Nothing of the key is echoed: the prompt stands first on the empty screen.
                self.assertTrue(after.startswith(START_PROMPT + "3\ncifre di N: 1 \n"),
                                repr(after[:120]))
                self.assertIn(" 1 )   3  è PRIMO\n", after)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
