"""The built program in a pseudo-terminal: the line editor, the key wait, UTF-8 output, and
the terminal modes after every way out (normal end, Ctrl-D, Ctrl-C, SIGTERM, SIGHUP, Ctrl-Z).
test_pty_terminal.py builds on the sessions and the screen model of this file.

What the program writes is fed to a small model of a terminal (80x24 unless a test says
otherwise) and the resulting screen is compared whole. Every wait has a deadline, and the whole
run has a hard limit.

Run as: python3 test_pty_console.py <path of the primi binary>
"""
import codecs
import fcntl
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

BINARY = None
WAIT = 15  # seconds for any one expected output
HARD_LIMIT = 240  # seconds for the whole script

TITLE = [
    "calcolo di numeri PRIMI di qualsiasi grandezza",
    "(aventi sino a un massimo di 250 cifre)",
    "a partire da un numero intero positivo INIZIALE N scelto a piacere maggiore di 1",
    "",
]
N_PROMPT = "introduci il numero iniziale N : "
COUNT_PROMPT = "quanti PRIMI a partire da N vuoi? "
CLOSING = [
    "",
    "",
    "se vuoi  un altro elenco  scrivi S e quindi premi il tasto Invio",
    "se vuoi uscire devi premere solo il tasto Invio",
]
LEFT, RIGHT, UP, DELETE, HOME, END = b"\x1b[D", b"\x1b[C", b"\x1b[A", b"\x1b[3~", b"\x1b[H", b"\x1b[F"
F5 = b"\x1b[15~"
CTRL_C, CTRL_D, CTRL_Z = b"\x03", b"\x04", b"\x1a"


class ModelScreen:
    """A terminal of `cols` columns (80 unless given) and 24 rows: printable characters with the
    last-column wrap, CR, LF, BS, BEL, and the CSI sequences A, B, C, D, H, J, K. Anything else
    is recorded as an error."""

    def __init__(self, cols=80, rows=24, encoding="utf-8"):
        self.cols, self.rows = cols, rows
        self.grid = [[" "] * cols for _ in range(rows)]
        self.row = self.col = 0
        self.pending_wrap = False
        self.errors = []
        self.bells = 0
        self.wraps = 0  # characters the terminal had to carry to the next row by itself
        self.decoder = codecs.getincrementaldecoder(encoding)("strict")
        self.sequence = None  # the CSI being read, or None

    def line_feed(self):
        if self.row == self.rows - 1:
            self.grid.pop(0)
            self.grid.append([" "] * self.cols)
        else:
            self.row += 1

    def csi(self, params, final):
        numbers = [int(p) if p else 0 for p in params.split(";")] if params else []
        n = max(numbers[0], 1) if numbers else 1
        self.pending_wrap = False
        if final == "A":
            self.row = max(0, self.row - n)
        elif final == "B":
            self.row = min(self.rows - 1, self.row + n)
        elif final == "C":
            self.col = min(self.cols - 1, self.col + n)
        elif final == "D":
            self.col = max(0, self.col - n)
        elif final == "H":
            self.row = (numbers[0] - 1) if numbers and numbers[0] else 0
            self.col = (numbers[1] - 1) if len(numbers) > 1 and numbers[1] else 0
        elif final == "J" and params in ("", "0"):
            self.grid[self.row][self.col:] = [" "] * (self.cols - self.col)
            for r in range(self.row + 1, self.rows):
                self.grid[r] = [" "] * self.cols
        elif final == "J" and params == "2":
            self.grid = [[" "] * self.cols for _ in range(self.rows)]
        elif final == "K" and params in ("", "0"):
            self.grid[self.row][self.col:] = [" "] * (self.cols - self.col)
        else:
            self.errors.append("ESC[" + params + final)

    def feed(self, data):
        for ch in self.decoder.decode(data):
            if self.sequence is not None:
                if self.sequence == "" and ch != "[":
                    self.errors.append("ESC " + ch)
                    self.sequence = None
                elif self.sequence == "":
                    self.sequence = "["
                elif ch.isdigit() or ch == ";":
                    self.sequence += ch
                else:
                    self.csi(self.sequence[1:], ch)
                    self.sequence = None
            elif ch == "\x1b":
                self.sequence = ""
            elif ch == "\r":
                self.col = 0
                self.pending_wrap = False
            elif ch == "\n":
                self.line_feed()
                self.pending_wrap = False
            elif ch == "\b":
                self.col = max(0, self.col - 1)
                self.pending_wrap = False
            elif ch == "\a":
                self.bells += 1
            elif ch < " ":
                self.errors.append("control %r" % ch)
            else:
                if self.pending_wrap:
                    self.line_feed()
                    self.col = 0
                    self.pending_wrap = False
                    self.wraps += 1
                self.grid[self.row][self.col] = ch
                if self.col == self.cols - 1:
                    self.pending_wrap = True
                else:
                    self.col += 1

    def resize(self, cols):
        """As a terminal that does not rewrap: rows are cut or padded, the cursor stays."""
        self.grid = [(r + [" "] * cols)[:cols] for r in self.grid]
        self.cols = cols
        self.col = min(self.col, cols - 1)
        self.pending_wrap = False

    def lines(self):
        """The screen's rows without trailing blanks, and without the empty rows at the end."""
        text = ["".join(r).rstrip(" ") for r in self.grid]
        while text and text[-1] == "":
            text.pop()
        return text


TIME_LINE = re.compile(r"^tempo di calcolo: (\d*\.\d+|\d+) secondi$")


def masked(lines):
    return [TIME_LINE.sub("tempo di calcolo: T secondi", line) for line in lines]


def child_environment(**extra):
    env = dict(os.environ)
    for name in ("LANG", "LC_CTYPE", "LC_ALL"):
        env.pop(name, None)
    env["LC_ALL"] = "C.UTF-8"
    env["TERM"] = "xterm"
    env.update(extra)
    for name in [name for name, value in env.items() if value is None]:
        del env[name]  # None: not set at all
    return env


class Session:
    """The program (or a shell around it) on a fresh pseudo-terminal of 80x24 that is its
    controlling terminal, in the foreground."""

    def __init__(self, argv, encoding="utf-8", cols=80, **env):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, cols, 0, 0))
        self.modes_before = termios.tcgetattr(self.slave)
        self.output = b""
        self.screen = ModelScreen(cols=cols, encoding=encoding)
        self.proc = subprocess.Popen(
            argv, stdin=self.slave, stdout=self.slave, stderr=self.slave,
            start_new_session=True, env=child_environment(**env),
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass

    def pump(self, seconds):
        """Reads what arrives within `seconds`."""
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.master], [], [], left)
            if not ready:
                return
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            self.output += data
            self.screen.feed(data)

    def expect(self, text, start=0):
        """Waits until `text` (bytes) has been written after output offset `start`."""
        end = time.monotonic() + WAIT
        while text not in self.output[start:]:
            left = end - time.monotonic()
            if left <= 0:
                raise AssertionError("no %r within %d s; output ends with %r"
                                     % (text, WAIT, self.output[-300:]))
            self.pump(min(left, 0.2))
        return self.output.index(text, start) + len(text)

    def wait_until(self, condition, what):
        """Reads output until `condition()` holds."""
        end = time.monotonic() + WAIT
        while not condition():
            if time.monotonic() > end:
                raise AssertionError("not within %d s: %s; screen %r"
                                     % (WAIT, what, self.screen.lines()[-4:]))
            self.pump(0.05)

    def in_raw_mode(self):
        return not (self.modes_now()[3] & termios.ICANON)

    def send(self, data):
        os.write(self.master, data)

    def wait_exit(self):
        try:
            status = self.proc.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end; output ends with %r"
                                 % self.output[-300:])
        self.pump(0.1)
        return status

    def modes_now(self):
        return termios.tcgetattr(self.slave)

    def resize(self, cols):
        """A new window width: the driver sends SIGWINCH to the foreground process group."""
        self.pump(0.1)
        self.screen.resize(cols)
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", 24, cols, 0, 0))


class ShellSession(Session):
    """The program inside `sh -c 'stty -g; primi; echo rc=$?; stty -g'`: the shell reports the
    terminal modes before and after and the exit status. The shell traps SIGINT and SIGQUIT (so
    it goes on after Ctrl-C and Ctrl-\) without passing the trap on: the program starts with the default action."""

    def __init__(self, *args, prelude=""):
        super().__init__(["sh", "-c", prelude + 'trap : INT QUIT; stty -g; "$0" "$@"; '
                          'echo "rc=$?"; stty -g', BINARY, *args])

    def finish(self):
        self.wait_exit()
        text = self.output.decode("utf-8", "replace").replace("\r\n", "\n")
        modes = re.findall(r"^([0-9a-f]+(?::[0-9a-f]+){10,})$", text, re.M)
        status = re.findall(r"rc=(\d+)", text)
        assert len(modes) == 2 and len(status) == 1, text[-500:]
        return int(status[0]), modes[0], modes[1]


class Base(unittest.TestCase):
    def make_locale(self, source, charmap):
        """A folder for LOCPATH holding the locale SOURCE.CHARMAP, made by localedef; the test
        is skipped unless the C library then reports that character set for it (localedef
        leaves an empty folder behind when the locale sources or the charmap are missing)."""
        locales = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, locales)
        name = f"{source}.{charmap}"
        try:
            made = subprocess.run(["localedef", "-i", source, "-f", charmap,
                                   os.path.join(locales, name)],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # Status 1 is warnings only: the locale is made.
            made_ok = made.returncode in (0, 1)
            reported = subprocess.run(["locale", "charmap"], capture_output=True, text=True,
                                      env=dict(os.environ, LOCPATH=locales, LC_ALL=name))
        except OSError:
            self.skipTest("no localedef or locale here (Debian: the locales package)")
        if not made_ok or reported.stdout.strip() != charmap:
            self.skipTest(f"no {name} locale can be made here (Debian: the locales package)")
        return locales

    def start(self, session):
        self.addCleanup(session.close)
        return session

    def assertModesKept(self, before, after):
        self.assertEqual(before, after, "terminal modes changed")


class Editing(Base):
    def test_editing_keys_then_the_list(self):
        s = self.start(Session([BINARY]))
        s.expect(N_PROMPT.encode())
        # 1, x, 0, Left, Left, Delete removes the x, 0 goes in: 100.
        s.send(b"1x0" + LEFT + LEFT + DELETE + b"0")
        s.wait_until(lambda: s.screen.lines()[-1] == N_PROMPT + "100", "the answer 100")
        s.wait_until(lambda: (s.screen.row, s.screen.col) == (4, len(N_PROMPT) + 2),
                     "the cursor on the second 0")
        s.send(b"\r")
        s.expect(COUNT_PROMPT.encode())
        # Backspace (both codes), Home, End, Ctrl-U and Ctrl-K on the count.
        s.send(b"98\x7f\x08" + b"7" + HOME + b"1" + END + b"\x15" + b"3" + HOME + b"\x0b" + b"3")
        s.send(b"\r")
        s.expect(CLOSING[-1].encode())
        s.expect(b" ? ")
        self.assertEqual(masked(s.screen.lines()), TITLE + [
            N_PROMPT + "100",
            "cifre di N: 3",
            "",
            COUNT_PROMPT + "3",
            "",
            " 1 )   101  è PRIMO",
            " 2 )   103  è PRIMO",
            " 3 )   107  è PRIMO",
            "",
            "tempo di calcolo: T secondi",
        ] + CLOSING + [" ?"])
        self.assertIn(" 1 )   101  \xc3\xa8 PRIMO".encode("latin-1"), s.output,
                      "è goes out as UTF-8")
        self.assertEqual(s.screen.errors, [])
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertModesKept(s.modes_before, s.modes_now())

    def test_long_answer_wraps_and_edits_across_rows(self):
        s = self.start(Session([BINARY]))
        s.expect(N_PROMPT.encode())
        digits = "1234567890" * 6  # 60 characters: 47 on the prompt's row, 13 below
        s.send(digits.encode() + HOME + b"9" + END + b"\x7f" + b"8")
        typed = "9" + digits[:-1] + "8"
        s.wait_until(lambda: s.screen.lines()[-2:] == [N_PROMPT + typed[:47], typed[47:]],
                     "the edited answer on two rows")
        s.send(b"\r")
        s.expect(b"cifre di N: 61 ")
        s.expect(COUNT_PROMPT.encode())
        self.assertEqual(s.screen.lines()[-5:], [N_PROMPT + typed[:47], typed[47:],
                                                 "cifre di N: 61", "", COUNT_PROMPT.rstrip()])
        # Each question has its own history: no count has been given yet.
        s.send(UP)
        s.pump(0.2)
        self.assertEqual(s.screen.lines()[-1], COUNT_PROMPT.rstrip())
        s.send(b"1\r")
        mark = s.expect(b"premere solo il tasto Invio")
        s.expect(b" ? ", mark)
        s.send(b"S\r")
        mark = s.expect(N_PROMPT.encode(), mark)
        # Up at the N prompt brings back the last N, not the S just typed.
        s.send(UP)
        s.wait_until(lambda: s.screen.lines()[-2:] == [N_PROMPT + typed[:47], typed[47:]],
                     "the recalled answer on two rows")
        s.send(CTRL_D)  # not empty: deletes under the cursor (nothing at the end)
        s.send(b"\x15")  # Ctrl-U empties the line, then Ctrl-D on it ends the input
        s.send(CTRL_D)
        self.assertEqual(s.wait_exit(), 0)
        self.assertModesKept(s.modes_before, s.modes_now())

    def test_256th_character_is_refused_with_a_bell(self):
        s = self.start(Session([BINARY]))
        s.expect(N_PROMPT.encode())
        s.send(b"7" * 256)
        s.send(b"\r")
        s.expect(b"cifre di N: 255 ")
        self.assertEqual(s.screen.bells, 1)
        s.send(CTRL_D)
        self.assertEqual(s.wait_exit(), 0)

    def test_key_wait_takes_one_key_without_enter(self):
        s = self.start(Session([BINARY]))
        s.expect(N_PROMPT.encode())
        s.send(b"12a\r")
        mark = s.expect(b"premi un tasto qualsiasi e quindi ridigita il numero ")
        s.pump(0.3)
        self.assertNotIn(b"\x1b[2J", s.output[mark:], "waits for a key")
        s.send(b"x")  # no Enter
        after = s.expect(b"\x1b[H\x1b[2J", mark)
        s.expect(N_PROMPT.encode(), after)
        s.pump(0.1)
        self.assertEqual(s.screen.lines(), [N_PROMPT.rstrip()])
        # A function key is one press; a key typed ahead ends the wait at once.
        s.send(b"12a\r" + F5)
        mark = s.expect(b"premi un tasto qualsiasi e quindi ridigita il numero ", after)
        after = s.expect(b"\x1b[H\x1b[2J", mark)
        s.expect(N_PROMPT.encode(), after)
        s.send(b"7\r")
        s.expect(COUNT_PROMPT.encode(), after)
        self.assertEqual(s.screen.lines(), [N_PROMPT + "7", "cifre di N: 1", "",
                                            COUNT_PROMPT.rstrip()],
                         "nothing of the function key is left in the answer")
        s.send(CTRL_D)
        self.assertEqual(s.wait_exit(), 0)

    def test_cp850_locale_passes_bytes_unchanged(self):
        locales = self.make_locale("it_IT", "IBM850")
        s = self.start(Session([BINARY], "cp850", LOCPATH=locales, LC_ALL="it_IT.IBM850"))
        s.expect(N_PROMPT.encode())
        s.send(b"\x8a\r")  # an e grave typed in CP850 is echoed as the same byte
        s.expect(b"maggiore di 1")
        s.send(b"2\r1\r")
        s.expect(b" 1 )   2  \x8a PRIMO ")
        self.assertIn((N_PROMPT + "\x8a\r\n").encode("latin-1"), s.output)
        self.assertNotIn(b"\xc3", s.output)
        self.assertIn(" 1 )   2  è PRIMO", s.screen.lines())
        s.send(CTRL_D)
        self.assertEqual(s.wait_exit(), 0)

    def test_latin1_locale_writes_and_reads_latin1(self):
        locales = self.make_locale("it_IT", "ISO-8859-1")
        s = self.start(Session([BINARY], "latin-1", LOCPATH=locales, LC_ALL="it_IT.ISO-8859-1"))
        s.expect(N_PROMPT.encode())
        s.send(b"\xe8\r")  # an e grave typed in Latin-1 is echoed as the same byte
        s.expect(b"maggiore di 1")
        s.send(b"2\r1\r")
        s.expect(b" 1 )   2  \xe8 PRIMO ")
        self.assertIn((N_PROMPT + "\xe8\r\n").encode("latin-1"), s.output)
        self.assertNotIn(b"\xc3", s.output)
        self.assertNotIn(b"\x8a", s.output)
        self.assertIn(" 1 )   2  è PRIMO", s.screen.lines())
        s.send(CTRL_D)
        self.assertEqual(s.wait_exit(), 0)

    def test_modes_identical_before_and_after_a_normal_end(self):
        s = self.start(ShellSession())
        s.expect(N_PROMPT.encode())
        s.send(b"2\r")
        s.expect(COUNT_PROMPT.encode())
        s.send(b"1\r")
        s.expect(b" 1 )   2  \xc3\xa8 PRIMO ")
        s.expect(b" ? ")
        s.send(b"\r")
        status, before, after = s.finish()
        self.assertEqual(status, 0)
        self.assertModesKept(before, after)


class ExitPaths(Base):
    LONG_START = b"1" + b"0" * 29  # 30 digits: the large search
    LONG_COUNT = b"1000000"

    def start_long_list(self, s):
        s.expect(N_PROMPT.encode())
        s.send(self.LONG_START + b"\r")
        s.expect(COUNT_PROMPT.encode())
        s.send(self.LONG_COUNT + b"\r")
        s.expect(b" 3 )")

    def test_ctrl_d_on_an_empty_answer(self):
        s = self.start(ShellSession())
        s.expect(N_PROMPT.encode())
        s.send(b"5" + b"\x7f" + CTRL_D)
        status, before, after = s.finish()
        self.assertEqual(status, 0)
        self.assertModesKept(before, after)

    def test_ctrl_c_at_a_prompt(self):
        s = self.start(ShellSession())
        s.expect(N_PROMPT.encode())
        s.send(b"12")
        s.pump(0.1)
        s.send(CTRL_C)
        status, before, after = s.finish()
        self.assertEqual(status, 130)
        self.assertModesKept(before, after)

    def test_ctrl_c_during_a_long_list(self):
        s = self.start(ShellSession())
        self.start_long_list(s)
        s.send(CTRL_C)
        status, before, after = s.finish()
        self.assertEqual(status, 130)
        self.assertModesKept(before, after)

    def test_ctrl_c_during_a_parallel_list_of_long_candidates(self):
        # Four workers deep in 250-digit trials: the program ends at once with 130, the
        # terminal restored, and nothing is written after the shell's report.
        s = self.start(ShellSession("--threads", "4"))
        s.expect(N_PROMPT.encode())
        s.send(b"1" + b"0" * 249 + b"\r")
        s.expect(COUNT_PROMPT.encode())
        s.send(b"1000\r")
        s.expect(b" 1 )")
        s.send(CTRL_C)
        status, before, after = s.finish()
        self.assertEqual(status, 130)
        self.assertModesKept(before, after)
        end = len(s.output)
        s.pump(0.5)
        self.assertEqual(s.output[end:], b"", "output after the program ended")

    def test_ctrl_backslash_during_a_long_list(self):
        s = self.start(ShellSession())
        self.start_long_list(s)
        s.send(b"\x1c")
        status, before, after = s.finish()
        self.assertEqual(status, 128 + signal.SIGQUIT)
        self.assertModesKept(before, after)

    def test_a_stack_overflow_restores_the_terminal(self):
        # With a 20 KiB stack the search overflows it: the handler that puts the modes back
        # needs a stack of its own, and the program still ends by SIGSEGV.
        with open(BINARY, "rb") as binary:
            if b"__asan_init" in binary.read():
                self.skipTest("a sanitizer's runtime needs more than 20 KiB of stack to start")
        s = self.start(ShellSession(prelude="ulimit -s 20; "))
        s.expect(N_PROMPT.encode())
        s.send(b"1" + b"0" * 100 + b"\r")
        s.expect(COUNT_PROMPT.encode())
        s.send(b"10\r")
        status, before, after = s.finish()
        self.assertEqual(status, 128 + signal.SIGSEGV)
        self.assertModesKept(before, after)

    def test_termination_signals(self):
        for sig, during_list in ((signal.SIGTERM, False), (signal.SIGHUP, False),
                                 (signal.SIGTERM, True), (signal.SIGHUP, True)):
            with self.subTest(signal=sig.name, during_list=during_list):
                s = Session([BINARY])
                try:
                    if during_list:
                        self.start_long_list(s)
                    else:
                        s.expect(N_PROMPT.encode())
                    self.assertTrue(s.in_raw_mode())
                    s.proc.send_signal(sig)
                    # Ended by the signal itself, which a shell reports as 128 + signal.
                    self.assertEqual(s.wait_exit(), -sig)
                    self.assertModesKept(s.modes_before, s.modes_now())
                finally:
                    s.close()

    def test_ctrl_z_restores_the_terminal_and_continuing_goes_on(self):
        # Job control puts the program in a process group of its own, as in a shell.
        script = ('set -m; stty -g; "$0"; echo "rc=$?"; stty -g; fg >/dev/null; '
                  'echo "rc=$?"; stty -g')
        s = self.start(Session(["bash", "--norc", "--noprofile", "-c", script, BINARY]))
        s.expect(N_PROMPT.encode())
        s.send(CTRL_Z)
        s.expect(b"rc=148")
        mark = len(s.output)
        # Continued: raw mode again, so the editor alone echoes the answer.
        s.wait_until(s.in_raw_mode, "raw mode after fg")
        s.send(b"7\r")
        s.expect(COUNT_PROMPT.encode(), mark)
        s.send(CTRL_D)
        s.wait_exit()
        text = s.output.decode("utf-8", "replace").replace("\r\n", "\n")
        modes = re.findall(r"^([0-9a-f]+(?::[0-9a-f]+){10,})$", text, re.M)
        self.assertEqual(len(modes), 3, text)
        self.assertModesKept(modes[0], modes[1])
        self.assertModesKept(modes[0], modes[2])
        self.assertIn("7\ncifre di N: 1 \n", text, "one echo of the answer")
        self.assertEqual(re.findall(r"rc=(\d+)", text), ["148", "0"])


def main():
    global BINARY
    if len(sys.argv) < 2:
        sys.exit("usage: test_pty_console.py <primi binary>")
    BINARY = os.path.abspath(sys.argv.pop(1))
    # A hard limit so that nothing here can hang a test run.
    signal.signal(signal.SIGALRM, lambda *_: os._exit(3))
    signal.alarm(HARD_LIMIT)
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
