"""The examples of README.md against the built program: the screen of the sample session, byte
for byte (the time masked), and every `$ primi ...` block with its standard output and error.

Run as: python3 test_readme.py <path of the primi binary>
"""
import os
import re
import shlex
import subprocess
import sys
import unittest

from test_hostile_answers import env

BINARY = None
TIMEOUT = 120
README = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                      "README.md")
TIME_LINE = re.compile(r"^tempo di calcolo: \S+ secondi$", re.M)


def code_blocks():
    with open(README, encoding="utf-8") as readme:
        return re.findall(r"^```\n(.*?)^```$", readme.read(), re.M | re.S)


class ReadmeExamples(unittest.TestCase):
    def test_the_sample_session_is_the_programs_screen(self):
        blocks = [b for b in code_blocks() if b.startswith("calcolo di numeri PRIMI")]
        self.assertEqual(len(blocks), 1, "one sample session in README.md")
        # On a pipe the program writes the same lines as on the terminal, the typed answers
        # included; a form feed stands for the clearing.
        done = subprocess.run([BINARY], input=b"100\n3\n\n", stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=TIMEOUT, env=env())
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        screen = done.stdout.decode()
        self.assertTrue(screen.startswith("\f"))
        self.assertEqual(TIME_LINE.sub("T", blocks[0]), TIME_LINE.sub("T", screen[1:]))

    def test_every_command_block_prints_what_it_shows(self):
        commands = [b for b in code_blocks() if b.startswith("$ primi ")]
        self.assertGreaterEqual(len(commands), 2, "the batch form and a refusal")
        for block in commands:
            first, _, shown = block.partition("\n")
            args = shlex.split(first)[2:]
            with self.subTest(command=first):
                done = subprocess.run([BINARY, *args], stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, timeout=TIMEOUT, env=env())
                self.assertEqual((done.stdout + done.stderr).decode(), shown)
                self.assertEqual(done.returncode, 2 if done.stderr else 0)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
