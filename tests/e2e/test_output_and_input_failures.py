"""How the built program ends when its output or input fails: a full disk and a read error end
with one line on standard error and status 1, a reader that leaves is a quiet end with status 0,
non-blocking descriptors inherited from the parent are waited on, and a terminal that vanishes
while SIGHUP cannot reach the program ends an endless list.

Run as: python3 test_output_and_input_failures.py <path of the primi binary>
"""
import fcntl
import os
import select
import signal
import subprocess
import sys
import termios
import threading
import time
import unittest

from test_hostile_answers import COUNT_PROMPT, START_PROMPT, env, listed, prime_lines

BINARY = None
TIMEOUT = 30
ENDLESS = b"1" + b"0" * 20  # a count no list reaches
STARTS = ((b"100", 100, False), (b"1000000000000", 10 ** 12, True))  # both searches


def run(stdin, stdout=subprocess.PIPE):
    done = subprocess.run([BINARY], stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                          timeout=TIMEOUT, env=env())
    return done.returncode, done.stdout, done.stderr.decode()


def non_blocking(fd):
    fcntl.fcntl(fd, fcntl.F_SETFL, fcntl.fcntl(fd, fcntl.F_GETFL) | os.O_NONBLOCK)


class Failures(unittest.TestCase):
    def test_full_disk_is_a_write_error(self):
        with open("/dev/full", "wb") as full:
            for answers in (b"100\n3\n\n", b"", b"100\n" + ENDLESS + b"\n"):
                with self.subTest(answers=answers):
                    status, _, err = run(answers_file(answers), stdout=full)
                    self.assertEqual(err, "primi: write error: No space left on device\n")
                    self.assertEqual(status, 1)

    def test_read_errors(self):
        cases = ((os.open("/", os.O_RDONLY), "Is a directory"),
                 (os.open("/dev/null", os.O_WRONLY), "Bad file descriptor"))
        for fd, message in cases:
            with self.subTest(message=message):
                status, out, err = run(fd)
                os.close(fd)
                self.assertEqual(err, "primi: read error: %s\n" % message)
                self.assertEqual(status, 1)
                self.assertTrue(out.decode().endswith(START_PROMPT + "\n"), out[-100:])

    def test_end_of_input_and_a_declined_list_stay_quiet(self):
        for answers in (b"", b"100\n1\n\n"):
            status, _, err = run(answers_file(answers))
            self.assertEqual((status, err), (0, ""))

    def test_head_of_an_endless_list_ends_at_once(self):
        for text, start, large in STARTS:
            with self.subTest(start=start):
                script = 'set -o pipefail; printf "%s\\n%s\\n" | "$0" | head -3' % (
                    text.decode(), ENDLESS.decode())
                began = time.monotonic()
                done = subprocess.run(["bash", "-c", script, BINARY], stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, timeout=TIMEOUT, env=env())
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stderr, b"")
                lines = done.stdout.decode().split("\n")
                self.assertEqual(len(lines), 4)  # three lines and nothing after the last end
                self.assertLess(time.monotonic() - began, 10)

    def test_non_blocking_input_waits_for_the_answers(self):
        answers = [b"100\n", b"3\n", b"S\n", b"1000000000000\n", b"2\n", b"\n"]
        expected_status, expected, _ = run(answers_file(b"".join(answers)))
        read_end, write_end = os.pipe()
        non_blocking(read_end)
        process = subprocess.Popen([BINARY], stdin=read_end, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, env=env())
        os.close(read_end)

        def type_slowly():
            for answer in answers:
                time.sleep(0.2)
                os.write(write_end, answer)
            os.close(write_end)

        typist = threading.Thread(target=type_slowly)
        typist.start()
        out, err = process.communicate(timeout=TIMEOUT)
        typist.join()
        self.assertEqual((process.returncode, err), (expected_status, b""))
        self.assertEqual(masked(out), masked(expected))
        self.assertEqual(len(listed(out.decode())), 5)

    def test_non_blocking_output_with_a_slow_reader_loses_nothing(self):
        count = 20000
        read_end, write_end = os.pipe()
        non_blocking(write_end)
        process = subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=write_end,
                                   stderr=subprocess.PIPE, env=env())
        os.close(write_end)
        process.stdin.write(b"100\n%d\n\n" % count)
        process.stdin.close()
        time.sleep(0.5)  # the pipe fills before anyone reads
        out = b""
        with os.fdopen(read_end, "rb", buffering=0) as reader:
            while True:
                chunk = reader.read(1000)
                if not chunk:
                    break
                out += chunk
        self.assertEqual(process.wait(timeout=TIMEOUT), 0)
        with process.stderr:
            self.assertEqual(process.stderr.read(), b"")
        shown = listed(out.decode())
        self.assertEqual(len(shown), count)
        self.assertEqual(shown[-1], prime_lines(100, count, False)[-1])
        self.assertIn("tempo di calcolo:", out.decode())


def answers_file(data):
    """A pipe holding `data` and then the end of input, for a child's standard input."""
    read_end, write_end = os.pipe()
    os.write(write_end, data)
    os.close(write_end)
    return read_end


def masked(out):
    """The output without the computing times."""
    lines = out.decode().split("\n")
    return [("tempo di calcolo: T" if line.startswith("tempo di calcolo:") else line)
            for line in lines]


class VanishedTerminal(unittest.TestCase):
    """The program on a pseudo-terminal that is closed in the middle of an endless list, in the
    two ways that keep SIGHUP from it: SIGHUP ignored, and a session with no controlling
    terminal. The writes then fail with EIO, and the list must end."""

    def run_and_vanish(self, argv, controlling):
        master, slave = os.openpty()
        preexec = (lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0)) if controlling else None
        process = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave,
                                   start_new_session=True, env=env(), preexec_fn=preexec)
        os.close(slave)
        try:
            out = self.read_until(master, START_PROMPT.encode())
            os.write(master, b"1" + b"0" * 29 + b"\r")
            out += self.read_until(master, COUNT_PROMPT.encode())
            os.write(master, ENDLESS + b"\r")
            self.read_until(master, b" 3 )")
            os.close(master)
            try:
                status = process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.fail("the list went on after the terminal had gone")
            self.assertEqual(status, 1)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()

    def read_until(self, fd, text):
        out, deadline = b"", time.monotonic() + TIMEOUT
        while text not in out:
            self.assertLess(time.monotonic(), deadline, "no %r; output ends with %r"
                            % (text, out[-200:]))
            ready, _, _ = select.select([fd], [], [], 1)
            if ready:
                out += os.read(fd, 65536)
        return out

    def test_sighup_ignored(self):
        self.run_and_vanish(["sh", "-c", "trap '' HUP; exec \"$0\"", BINARY], controlling=True)

    def test_no_controlling_terminal(self):
        self.run_and_vanish([BINARY], controlling=False)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    signal.signal(signal.SIGALRM, lambda *_: os._exit(3))
    signal.alarm(300)
    unittest.main()
