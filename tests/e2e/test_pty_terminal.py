"""The built program in a pseudo-terminal, as a user of a line-editing program expects it:
narrow windows and resizes, a dumb terminal, Ctrl-C, Ctrl-Z and fg, a stopped job killed or
sent to the background, the other signals that end a process, long pastes, and the editing keys.

Run as: python3 test_pty_terminal.py <path of the primi binary>
"""
import os
import re
import signal
import sys
import unittest

import test_pty_console as pty
from test_pty_console import Base, Session, N_PROMPT, COUNT_PROMPT, TITLE, HOME, END, LEFT
from test_pty_console import CTRL_C, CTRL_D, CTRL_Z

NOT_DIGIT_2 = b"premi un tasto qualsiasi e quindi ridigita il numero "
PROMPT_ROW = len(TITLE)  # the N prompt's row on a fresh screen


def rows_of(text, cols, line=80):
    """The rows that `text` takes on a terminal of `cols` columns: the console's wrap at `line`
    (80, or the window's width when the text was written in a narrower window), then the
    terminal's own at `cols`."""
    rows = []
    for start in range(0, max(len(text), 1), line):
        console_row = text[start:start + line]
        rows += [console_row[i:i + cols] for i in range(0, max(len(console_row), 1), cols)]
    return rows


def cell_of(position, cols, line=80):
    """Row offset and column of the character at `position` of the prompt's row."""
    per_console_row = -(-line // cols)
    console_row, console_col = divmod(position, line)
    return console_row * per_console_row + console_col // cols, console_col % cols


def modes_in(text):
    return re.findall(r"^([0-9a-f]+(?::[0-9a-f]+){10,})$", text, re.M)


class Script(Session):
    """The program inside a shell script, which sees it as "$0"."""

    def __init__(self, script, **env):
        super().__init__(["bash", "--norc", "--noprofile", "-c", script, pty.BINARY], **env)

    def text(self):
        return self.output.decode("utf-8", "replace").replace("\r\n", "\n")

    def finish(self):
        """Reads the output until the script ends, so that no write of it blocks."""
        self.wait_until(lambda: self.proc.poll() is not None, "the end of the script")
        self.pump(0.1)
        return self.text()


class NarrowWindows(Base):
    def check_answer(self, s, answer, cursor, cols, prompt_row=PROMPT_ROW, line=80):
        rows = rows_of(N_PROMPT + answer, cols, line)
        s.wait_until(lambda: s.screen.lines()[prompt_row:] == rows,
                     "the answer %r on %d columns" % (answer, cols))
        row, col = cell_of(len(N_PROMPT) + cursor, cols, line)
        s.wait_until(lambda: (s.screen.row, s.screen.col) == (prompt_row + row, col),
                     "the cursor on character %d" % cursor)
        self.assertEqual(s.screen.errors, [])

    def test_editing_in_narrow_windows(self):
        # In a window narrower than 80 columns the console's rows are as wide as the window;
        # 25 columns: the prompt alone is wider than the window.
        for cols in (60, 40, 25):
            with self.subTest(cols=cols):
                s = self.start(Session([pty.BINARY], cols=cols))
                s.expect(b"N : ")
                s.pump(0.1)
                # Title lines wider than the window take two rows or more there, broken
                # between words: joined again they are the title.
                title_rows = next(i for i, row in enumerate(s.screen.lines())
                                  if row.startswith("introduci"))
                self.assertEqual(" ".join(row for row in s.screen.lines()[:title_rows] if row),
                                 " ".join(line for line in TITLE if line))
                digits = "1234567890" * 6  # 60 characters: past the console's row of 80
                s.send(digits.encode() + HOME + b"9")
                self.check_answer(s, "9" + digits, 1, cols, title_rows, cols)
                s.send(END + b"\x7f\x7f" + LEFT * 30 + b"7")
                answer = "9" + digits[:-2]
                answer = answer[:len(answer) - 30] + "7" + answer[len(answer) - 30:]
                self.check_answer(s, answer, len(answer) - 30, cols, title_rows, cols)
                s.send(b"\r")
                s.expect(b"cifre di N: 60 ")
                s.pump(0.1)
                count_row = title_rows + len(rows_of(N_PROMPT + answer, cols, cols))
                self.assertEqual(s.screen.lines()[count_row], "cifre di N: 60")
                self.assertEqual(s.screen.wraps, 0, "a row wider than the window")
                s.send(CTRL_D)
                self.assertEqual(s.wait_exit(), 0)

    def test_a_whole_dialogue_in_60_columns(self):
        # Every row the program writes fits the window: the fit rule and the wrap use its 60
        # columns, so the terminal never has to carry a character to the next row itself.
        s = self.start(Session([pty.BINARY, "--threads", "1"], cols=60))
        s.expect(N_PROMPT.encode())
        # The title's 80-column line breaks between words.
        self.assertEqual(s.screen.lines()[2:4], [
            "a partire da un numero intero positivo INIZIALE N scelto a",
            "piacere maggiore di 1"])
        s.send(b"12a\r")  # refused: the message, a key, the question again
        mark = s.expect(NOT_DIGIT_2)
        s.send(b"x")
        mark = s.expect(N_PROMPT.encode(), mark)
        start = "1" + "0" * 100
        s.send(start.encode() + b"\r")
        mark = s.expect(COUNT_PROMPT.encode(), mark)
        s.send(b"1\r")
        mark = s.expect(b" ? ", s.expect(b"premere solo il tasto Invio", mark))
        prime = str(10**100 + 267)
        lines = s.screen.lines()
        at = lines.index(" 1 )  p =")
        self.assertEqual(lines[at + 1:at + 3], [prime[:60], prime[60:] + " \u00e8 PRIMO"])
        s.send(b"S\r")
        mark = s.expect(N_PROMPT.encode(), mark)
        s.send(b"100\r")
        mark = s.expect(COUNT_PROMPT.encode(), mark)
        s.send(b"3\r")
        s.expect(b" ? ", s.expect(b"premere solo il tasto Invio", mark))
        self.assertIn(" 3 )   107  \u00e8 PRIMO", s.screen.lines())
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.screen.errors, [])
        self.assertEqual(s.screen.wraps, 0, "a row wider than the window")

    def test_resize_in_the_middle_of_an_answer(self):
        s = self.start(Session([pty.BINARY]))
        s.expect(N_PROMPT.encode())
        # The example of a user in tmux: 10 digits, a window of 60 columns, 20 more, Home, 9.
        s.send(b"1234567890")
        self.check_answer(s, "1234567890", 10, 80)
        s.resize(60)
        s.pump(0.2)
        s.send(b"12345678901234567890" + HOME + b"9")
        answer = "9" + "1234567890" * 3
        self.check_answer(s, answer, 1, 60)
        # Two rows of the console on the terminal, then 40 columns.
        s.send(END + b"5" * 60)
        answer += "5" * 60
        self.check_answer(s, answer, len(answer), 60)
        s.send(LEFT * 5)
        self.check_answer(s, answer, len(answer) - 5, 60)
        s.resize(40)
        self.check_answer(s, answer, len(answer) - 5, 40)
        s.send(HOME + b"8")
        answer = "8" + answer
        self.check_answer(s, answer, 1, 40)
        s.send(b"\r")
        s.expect(b"cifre di N: %d " % len(answer))
        s.pump(0.1)
        self.assertEqual(s.screen.lines()[PROMPT_ROW + len(rows_of(N_PROMPT + answer, 40))],
                         "cifre di N: %d" % len(answer))
        s.send(CTRL_D)
        self.assertEqual(s.wait_exit(), 0)


class DumbTerminal(Base):
    def test_no_escape_byte_with_term_dumb_or_no_term(self):
        for term in ("dumb", None):
            with self.subTest(TERM=term):
                s = self.start(Session([pty.BINARY], TERM=term))
                s.expect(N_PROMPT.encode())
                # The driver's own editing: Backspace takes the 5 back.
                s.send(b"12a5\x7f\r")
                mark = s.expect(NOT_DIGIT_2)
                s.pump(0.3)
                self.assertNotIn(b"\x0c", s.output[mark:], "waits for a key")
                self.assertFalse(s.modes_now()[3] & pty.termios.ECHO, "no echo during the wait")
                s.send(b"x")  # one key, no Enter
                after = s.expect(b"\x0c" + N_PROMPT.encode(), mark)
                self.assertNotIn(b"x", s.output[mark:after], "the key is not echoed")
                self.assertTrue(s.modes_now()[3] & pty.termios.ICANON, "canonical again")
                s.send(b"100\r")
                s.expect(COUNT_PROMPT.encode(), after)
                s.send(b"1\r")
                s.expect(b" ? ", after)
                s.send(b"\r")
                self.assertEqual(s.wait_exit(), 0)
                self.assertNotIn(b"\x1b", s.output)
                # The driver echoes the answer and its line end; the console adds no other.
                self.assertIn((N_PROMPT + "100\r\ncifre di N: 3 \r\n").encode(), s.output)
                self.assertIn(b"12a5\x08 \x08\r\n\r\nhai digitato", s.output)
                self.assertModesKept(s.modes_before, s.modes_now())


class Signals(Base):
    def test_ctrl_c_writes_the_mark_and_a_line_end(self):
        s = self.start(Session([pty.BINARY]))
        s.expect(N_PROMPT.encode())
        s.send(b"12")
        s.wait_until(lambda: s.screen.lines()[-1] == N_PROMPT + "12", "the answer 12")
        s.send(CTRL_C)
        self.assertEqual(s.wait_exit(), 130)
        self.assertRegex(s.output, rb"12\^C\r+\n$")
        self.assertEqual(s.screen.lines()[-1], N_PROMPT + "12^C")
        self.assertEqual((s.screen.row, s.screen.col), (PROMPT_ROW + 1, 0))
        self.assertModesKept(s.modes_before, s.modes_now())
        # A SIGINT sent from elsewhere is no key: nothing is written.
        t = self.start(Session([pty.BINARY]))
        t.expect(N_PROMPT.encode())
        t.proc.send_signal(signal.SIGINT)
        self.assertEqual(t.wait_exit(), 130)
        self.assertNotIn(b"^C", t.output)

    def test_ctrl_z_then_fg_redraws_the_answer(self):
        s = self.start(Script('set -m; "$0"; echo "rc=$?"; fg >/dev/null; echo "rc=$?"'))
        s.expect(N_PROMPT.encode())
        s.send(b"12")
        s.wait_until(lambda: s.screen.lines()[-1] == N_PROMPT + "12", "the answer 12")
        s.send(CTRL_Z)
        mark = s.expect(b"rc=148")
        s.expect((N_PROMPT + "12").encode(), mark)
        s.wait_until(lambda: s.screen.lines()[-1] == N_PROMPT + "12", "the redrawn answer")
        self.assertEqual(s.screen.col, len(N_PROMPT) + 2)
        s.send(b"3\r")
        s.expect(b"cifre di N: 3 ", mark)
        s.send(CTRL_D)
        s.wait_exit()
        self.assertEqual(re.findall(r"rc=(\d+)", s.text()), ["148", "0"])
        self.assertEqual(s.screen.errors, [])

    def test_ctrl_z_then_fg_redraws_a_long_answer_in_a_narrow_window(self):
        # Three rows of a 40-column window, the cursor on the second: all of it comes back.
        s = self.start(Script('set -m; "$0"; echo "rc=$?"; fg >/dev/null; echo "rc=$?"', cols=40))
        s.expect(N_PROMPT.encode())
        answer = "1234567890" * 5
        s.send(answer.encode() + LEFT * 20)
        rows = rows_of(N_PROMPT + answer, 40)
        s.wait_until(lambda: s.screen.lines()[-len(rows):] == rows, "the answer")
        s.send(CTRL_Z)
        mark = s.expect(b"rc=148")
        s.expect(answer[-10:].encode(), mark)
        s.wait_until(lambda: s.screen.lines()[-len(rows):] == rows
                     and s.screen.lines()[-len(rows) - 1] == "rc=148", "the redrawn answer")
        row, col = cell_of(len(N_PROMPT) + len(answer) - 20, 40)
        self.assertEqual((s.screen.row - (len(s.screen.lines()) - len(rows)), s.screen.col),
                         (row, col))
        s.send(b"9\r")
        s.expect(b"cifre di N: 51 ", mark)
        s.send(CTRL_D)
        s.wait_exit()
        self.assertEqual(re.findall(r"rc=(\d+)", s.text()), ["148", "0"])
        self.assertEqual(s.screen.errors, [])
        self.assertIn(N_PROMPT + answer[:30] + "9" + answer[30:] + "cifre di N: 51",
                      "".join(s.screen.lines()))

    def test_ctrl_l_clears_and_redraws(self):
        s = self.start(Session([pty.BINARY]))
        s.expect(N_PROMPT.encode())
        s.send(b"45" + LEFT + b"\x0c")
        s.expect(b"\x1b[H\x1b[2J")
        s.wait_until(lambda: s.screen.lines() == [N_PROMPT + "45"], "the prompt alone")
        self.assertEqual((s.screen.row, s.screen.col), (0, len(N_PROMPT) + 1))
        s.send(b"6\r")
        s.expect(b"cifre di N: 3 ")
        self.assertEqual(s.screen.lines()[:2], [N_PROMPT + "465", "cifre di N: 3"])
        s.send(CTRL_D)
        self.assertEqual(s.wait_exit(), 0)

    def test_stopped_job_killed_by_term_or_hup(self):
        # bash's kill sends SIGCONT after SIGTERM or SIGHUP to a stopped job. The job must end by
        # the signal at once (128 + signal), not stop again on setting the modes from the
        # background ("Stopped (tty output)"). The program runs in a subshell that reports its
        # status, since the outer shell may already have forgotten the job when it asks; the
        # subshell's trap holds the signal until the program has ended.
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                s = self.start(Script(
                    'set -m; stty -g; ( trap : TERM HUP; "$0"; echo "end=$?" ); echo "rc=$?"; '
                    'pid=$(jobs -p %%1); kill -%d %%1; '
                    'while wait -f $pid 2>/dev/null; [ $? = 148 ]; do :; done; stty -g' % sig))
                s.expect(N_PROMPT.encode())
                s.send(b"12")
                s.wait_until(lambda: s.screen.lines()[-1] == N_PROMPT + "12", "the answer 12")
                s.send(CTRL_Z)
                s.expect(b"rc=148")
                text = s.finish()
                self.assertEqual(re.findall(r"end=(\d+)", text), [str(128 + sig)], text[-300:])
                self.assertNotIn("Stopped (tty", text)
                modes = modes_in(text)
                self.assertEqual(len(modes), 2, text)
                self.assertModesKept(modes[0], modes[1])

    def test_started_in_the_background_it_waits_for_fg(self):
        # primi &: the program stops on SIGTTOU before it changes the terminal's modes (wait
        # gives 128 + SIGTTOU), and fg brings the dialogue.
        s = self.start(Script('set -m; stty -g; "$0" & wait $!; echo "rc=$?"; stty -g; '
                              'fg >/dev/null; echo "rc=$?"'))
        mark = s.expect(b"rc=%d" % (128 + signal.SIGTTOU))
        s.expect(N_PROMPT.encode(), mark)
        s.wait_until(s.in_raw_mode, "raw mode in the foreground")
        s.send(b"7")
        s.wait_until(lambda: s.screen.lines()[-1] == N_PROMPT + "7", "the answer 7")
        s.send(b"\r")
        s.expect(COUNT_PROMPT.encode(), mark)
        s.send(CTRL_D)
        text = s.finish()
        self.assertEqual(re.findall(r"rc=(\d+)", text), [str(128 + signal.SIGTTOU), "0"], text)
        modes = modes_in(text)
        self.assertEqual(len(modes), 2, text)
        self.assertModesKept(modes[0], modes[1])

    def test_bg_lets_a_list_run_on(self):
        # The shell waits for a line of ours before it ends the job, so the list has had all
        # the time it needs to show that it runs in the background.
        s = self.start(Script('set -m; stty -g; "$0"; echo "rc=$?"; pid=$(jobs -p %1); '
                              'bg >/dev/null; read -r go; kill %1; wait -f $pid; echo "rc=$?"; '
                              'stty -g'))
        s.expect(N_PROMPT.encode())
        s.send(b"1" + b"0" * 29 + b"\r")
        s.expect(COUNT_PROMPT.encode())
        s.send(b"1000000\r")
        s.expect(b" 3 )")
        s.send(CTRL_Z)
        mark = s.expect(b"rc=148")
        # Prime lines that come after the stop: the list goes on in the background.
        s.wait_until(lambda: re.search(rb"\)  p = \d+", s.output[mark:]) is not None,
                     "a prime line after bg")
        s.send(b"go\r")
        text = s.finish()
        self.assertEqual(re.findall(r"rc=(\d+)", text), ["148", "143"], text[-300:])
        self.assertNotIn("Stopped (tty", text)
        modes = modes_in(text)
        self.assertEqual(len(modes), 2, text[-300:])
        self.assertModesKept(modes[0], modes[1])

    def test_every_ending_signal_restores_the_modes(self):
        ending = [signal.SIGXCPU, signal.SIGSEGV, signal.SIGABRT, signal.SIGBUS, signal.SIGFPE,
                  signal.SIGILL, signal.SIGALRM, signal.SIGUSR1, signal.SIGUSR2, signal.SIGXFSZ,
                  signal.SIGQUIT, signal.SIGTERM, signal.SIGHUP, signal.SIGPROF,
                  signal.SIGVTALRM, signal.SIGSYS, signal.SIGTRAP, signal.SIGRTMIN + 3]
        for sig in ending:
            with self.subTest(signal=sig):
                # No core files from the signals whose default leaves one. A sanitizer build
                # would otherwise start with handlers of its own for SIGSEGV, SIGBUS and SIGFPE,
                # which the program hands the signal back to: the default action is wanted here.
                s = Session(["sh", "-c", 'ulimit -c 0; exec "$0"', pty.BINARY],
                            ASAN_OPTIONS="handle_segv=0:handle_sigbus=0:handle_sigfpe=0")
                try:
                    s.expect(N_PROMPT.encode())
                    s.wait_until(s.in_raw_mode, "raw mode")
                    s.proc.send_signal(sig)
                    self.assertEqual(s.wait_exit(), -sig, "ended by the signal itself")
                    self.assertModesKept(s.modes_before, s.modes_now())
                finally:
                    s.close()

    def test_cpu_time_limit_restores_the_modes(self):
        s = self.start(Script('ulimit -c 0; ulimit -S -t 1; stty -g; "$0"; echo "rc=$?"; '
                              'stty -g'))
        s.expect(N_PROMPT.encode())
        s.send(b"1" + b"0" * 99 + b"\r")
        s.expect(COUNT_PROMPT.encode())
        s.send(b"1000000\r")
        text = s.finish()
        self.assertEqual(re.findall(r"rc=(\d+)", text), [str(128 + signal.SIGXCPU)], text[-300:])
        modes = modes_in(text)
        self.assertEqual(len(modes), 2, text[-300:])
        self.assertModesKept(modes[0], modes[1])


class PastesAndKeys(Base):
    def test_a_file_from_another_system_read_onto_the_terminal(self):
        # Answers from a file that starts with a byte-order mark and ends its lines with a lone
        # CR, the screen a terminal: no mark shows, and each CR ends an answer.
        s = self.start(Session(["sh", "-c", r'printf "\357\273\277100\r3\r\r" | exec "$0"',
                                pty.BINARY]))
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(pty.masked(s.screen.lines()), TITLE + [
            N_PROMPT + "100", "cifre di N: 3", "", COUNT_PROMPT + "3", "",
            " 1 )   101  \u00e8 PRIMO", " 2 )   103  \u00e8 PRIMO", " 3 )   107  \u00e8 PRIMO", "",
            "tempo di calcolo: T secondi"] + pty.CLOSING + [" ?"])
        self.assertEqual(s.screen.errors, [])

    def test_a_long_paste_rings_once_per_line(self):
        s = self.start(Session([pty.BINARY]))
        s.expect(N_PROMPT.encode())
        s.send(b"7" * 3000 + b"\r" + b"1" * 3000 + b"\r")
        mark = s.expect(b"cifre di N: 255 ")
        s.expect(b"cifre di N: 255 ", mark)
        s.pump(0.2)
        self.assertEqual(s.screen.bells, 2)
        s.send(CTRL_D)
        self.assertEqual(s.wait_exit(), 0)

    def test_editing_keys_of_a_shell(self):
        ctrl_left, ctrl_right = b"\x1b[1;5D", b"\x1b[1;5C"
        alt_b, alt_f = b"\x1bb", b"\x1bf"
        ctrl_b, ctrl_f, ctrl_t, ctrl_w = b"\x02", b"\x06", b"\x14", b"\x17"
        steps = [
            (b"12 34 56", "12 34 56", 8),
            (ctrl_left, "12 34 56", 6),
            (ctrl_w, "12 56", 3),
            (alt_b, "12 56", 0),
            (alt_f, "12 56", 2),
            (ctrl_f, "12 56", 3),
            (ctrl_b + ctrl_t, "1 256", 3),
            (ctrl_right + b"x", "1 256x", 6),
            (b"\x1bOd" + b"\x1b[1;3C" + b"y", "1 256xy", 7),
        ]
        s = self.start(Session([pty.BINARY]))
        s.expect(N_PROMPT.encode())
        for keys, answer, cursor in steps:
            s.send(keys)
            s.wait_until(lambda: (s.screen.lines()[-1], s.screen.col)
                         == (N_PROMPT + answer, len(N_PROMPT) + cursor),
                         "%r after %r" % (answer, keys))
        s.send(b"\x15" + b"7\r")
        s.expect(b"cifre di N: 1 ")
        self.assertEqual(s.screen.errors, [])
        s.send(CTRL_D)
        self.assertEqual(s.wait_exit(), 0)


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: test_pty_terminal.py <primi binary>")
    pty.BINARY = os.path.abspath(sys.argv.pop(1))
    signal.signal(signal.SIGALRM, lambda *_: os._exit(3))
    signal.alarm(pty.HARD_LIMIT)
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
