"""A count of 400 digits through a pipe: the reader keeps its first 255 digits and accepts it,
so the list runs for as long as anyone reads it. Once the reader has gone the program must end
by itself with status 0, from either search, instead of computing primes for nobody.

Run as: python3 test_hostile_closed_output.py <path of the primi binary>
"""
import os
import select
import subprocess
import sys
import time
import unittest

from test_hostile_answers import COUNT_PROMPT, echoed, env, listed, prime_lines

BINARY = None
TIMEOUT = 30


class ClosedOutput(unittest.TestCase):
    def run_until_reader_leaves(self, start, large):
        count = b"1" + b"0" * 399
        process = subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, env=env())
        try:
            process.stdin.write(b"%d\n%s\n" % (start, count))
            process.stdin.close()
            out, deadline = b"", time.monotonic() + TIMEOUT
            while out.count(b"PRIMO") < 30 and time.monotonic() < deadline:
                ready, _, _ = select.select([process.stdout], [], [], 1)
                if ready:
                    chunk = os.read(process.stdout.fileno(), 65536)
                    if not chunk:
                        break
                    out += chunk
            text = out.decode("utf-8", errors="replace")
            self.assertIn(COUNT_PROMPT + echoed(len(COUNT_PROMPT), "1" + "0" * 254) + "\n\n", text)
            shown = listed(text)[:30]
            self.assertEqual(shown, prime_lines(start, 30, large))
            process.stdout.close()
            try:
                status = process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.fail("still running 10 s after its output was closed")
            self.assertEqual(status, 0)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()

    def test_small_search_ends_when_the_reader_leaves(self):
        self.run_until_reader_leaves(100, False)

    def test_large_search_ends_when_the_reader_leaves(self):
        self.run_until_reader_leaves(10 ** 12, True)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
