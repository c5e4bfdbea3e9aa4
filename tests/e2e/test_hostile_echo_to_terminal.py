"""Answers from a pipe, screen on a terminal: the echo of an answer must not hand the terminal
the control characters and escape sequences typed in it (colours, cursor moves, a cleared
screen, a new window title), since they would corrupt the screen the program draws.

Run as: python3 test_hostile_echo_to_terminal.py <path of the primi binary>
"""
import os
import pty
import re
import select
import subprocess
import sys
import time
import unittest

from test_hostile_answers import env

BINARY = None
TIMEOUT = 30
CLEAR = b"\x1b[H\x1b[2J"  # the program's own clearing of a terminal screen


def run_on_terminal(stdin_bytes):
    master, slave = pty.openpty()
    try:
        process = subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=slave,
                                   stderr=subprocess.DEVNULL, env=env())
    finally:
        os.close(slave)
    out, deadline = b"", time.monotonic() + TIMEOUT
    try:
        process.stdin.write(stdin_bytes)
        process.stdin.close()
        while time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 1)
            if not ready:
                if process.poll() is not None:
                    break
                continue
            try:
                chunk = os.read(master, 65536)
            except OSError:  # the terminal's other side has closed
                break
            if not chunk:
                break
            out += chunk
        status = process.wait(timeout=TIMEOUT)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        os.close(master)
    return status, out


class EchoToTerminal(unittest.TestCase):
    def test_typed_control_characters_do_not_reach_the_terminal(self):
        answers = [
            b"\x1b[2J\x1b[H",          # clear the screen, cursor home
            b"\x1b[31mred",            # a colour that would stay on
            b"\x1b]0;title\x07",       # window title
            b"12\x08\x08ab",           # backspaces over the echo
            b"abc\rxyz",               # a lone CR: back to column 0
            b"\x0e\x0f\x1bc",          # shift out, shift in, terminal reset
        ]
        status, out = run_on_terminal(b"".join(a + b"\n" for a in answers) + b"100\n1\n\n")
        self.assertEqual(status, 0)
        self.assertIn("è PRIMO".encode(), out)
        # The terminal turns each line end into CR LF; the clearing is the program's own.
        rest = out.replace(b"\r\n", b"").replace(CLEAR, b"")
        stray = re.findall(rb"[\x00-\x1f\x7f].{0,12}", rest)
        self.assertEqual(stray, [], "control bytes reach the terminal")


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
