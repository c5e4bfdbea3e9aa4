"""The --threads option: the same screens with any number of threads, refusals on stderr.

Run as: python3 test_threads_option.py <path of the primi binary>
"""
import os
import re
import subprocess
import sys
import unittest

BINARY = None
TIMEOUT = 120
TIME_LINE = re.compile(rb"tempo di calcolo: \S+ secondi")


def run(args, stdin_bytes=b""):
    env = dict(os.environ)
    env["LC_ALL"] = "C"
    done = subprocess.run([BINARY] + args, input=stdin_bytes, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=TIMEOUT, env=env)
    return done.returncode, done.stdout, done.stderr


class ThreadsOption(unittest.TestCase):
    def test_every_thread_count_lists_the_same(self):
        # Small and large lists, the line for 2, a repeat, a 250-digit start.
        session = (b"100\n40\nS\n2\n3\nS\n999999999989\n5\nS\n" + b"1" + b"0" * 40 +
                   b"\n12\nS\n" + b"7" * 250 + b"\n1\n\n")
        _, reference, _ = run(["--threads", "1"], session)
        self.assertIn(b"PRIMO", reference)
        for args in (["--threads", "2"], ["--threads=3"], ["--threads", "16"], []):
            with self.subTest(args=args):
                status, out, err = run(args, session)
                self.assertEqual(status, 0)
                self.assertEqual(err, b"")
                self.assertEqual(TIME_LINE.sub(b"T", out), TIME_LINE.sub(b"T", reference))

    def test_bad_counts_are_refused_with_status_2(self):
        for args in (["--threads"], ["--threads", "0"], ["--threads", "-2"],
                     ["--threads", "x"], ["--threads", "3x"], ["--threads="],
                     ["--threads", "1025"], ["--threads", "99999999999999999999999"]):
            with self.subTest(args=args):
                status, out, err = run(args, b"100\n3\n\n")
                self.assertEqual(status, 2)
                self.assertEqual(out, b"", "nothing on the console")
                self.assertIn(b"--threads", err)


def main():
    global BINARY
    if len(sys.argv) < 2:
        sys.exit("usage: test_threads_option.py <primi binary>")
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
