"""The --threads option: the same screens with any number of threads, refusals on stderr.

Run as: python3 test_threads_option.py <path of the primi binary>
"""
import os
import re
import shutil
import signal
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

    def test_workers_leave_process_signals_to_the_main_thread(self):
        # Ctrl-C, SIGTERM, a resize and a continue must reach the thread that reads the keys and
        # owns the terminal; faults stay open in every thread. The workers are kept between lists,
        # so they are there, waiting, at the prompt after a parallel list.
        process = subprocess.Popen([BINARY, "--threads", "4"], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            process.stdin.write(b"1" + b"0" * 60 + b"\n20\n")
            process.stdin.flush()
            seen = b""
            while b"premere solo il tasto Invio" not in seen:
                chunk = process.stdout.read1(65536)
                self.assertTrue(chunk, "the list ended the program")
                seen += chunk
            # Sanitizer runtimes add threads of their own: the workers are those named so.
            statuses = []
            for task in os.listdir(f"/proc/{process.pid}/task"):
                with open(f"/proc/{process.pid}/task/{task}/status") as status:
                    statuses.append(status.read())
            workers = [s for s in statuses if re.search(r"^Name:\s*primi-worker$", s, re.M)]
            self.assertTrue(workers, "no worker thread after a parallel list")
            for worker in workers:
                blocked = int(re.search(r"^SigBlk:\s*([0-9a-f]+)$", worker, re.M).group(1), 16)
                for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT,
                            signal.SIGWINCH, signal.SIGCONT, signal.SIGTSTP, signal.SIGALRM):
                    self.assertTrue(blocked >> (sig - 1) & 1, f"{sig.name} open in a worker")
                for sig in (signal.SIGSEGV, signal.SIGBUS, signal.SIGFPE, signal.SIGILL):
                    self.assertFalse(blocked >> (sig - 1) & 1, f"{sig.name} blocked in a worker")
            process.stdin.write(b"\n")
            process.stdin.close()
            self.assertEqual(process.wait(timeout=TIMEOUT), 0)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()

    def test_bad_counts_are_refused_with_status_2(self):
        usage = b"uso: primi [OPZIONI] [N [QUANTI]]\n"
        refused = b"primi: --threads vuole un intero da 1 a 1024: "
        cases = [
            (["--threads"], b"primi: manca il valore di --threads\n"),
            (["--threads", "0"], refused + b"'0'\n"),
            (["--threads", "-2"], refused + b"'-2'\n"),
            (["--threads", "x"], refused + b"'x'\n"),
            (["--threads", "3x", "100"], refused + b"'3x'\n"),
            (["--threads", "2.5"], refused + b"'2.5'\n"),
            (["--threads="], refused + b"''\n"),
            (["100", "--threads", "1025"], refused + b"'1025'\n"),
            (["--threads", "99999999999999999999999"], refused + b"'99999999999999999999999'\n"),
        ]
        for args, first_line in cases:
            with self.subTest(args=args):
                status, out, err = run(args, b"100\n3\n\n")
                self.assertEqual(status, 2)
                self.assertEqual(out, b"", "nothing on the console")
                self.assertEqual(err, first_line + usage)

    def test_batch_lists_are_the_same_with_any_thread_count(self):
        # The batch form goes through the same searches; 12/13 digits and 250 digits.
        for start, count in (("999999999989", "7"), ("1000000000000", "9"),
                             ("1" + "0" * 249, "3")):
            _, reference, _ = run(["--threads", "1", start, count])
            self.assertEqual(len(reference.split()), int(count))
            for threads in ("2", "5"):
                with self.subTest(start=start[:14], threads=threads):
                    status, out, _ = run(["--threads", threads, start, count])
                    self.assertEqual(status, 0)
                    self.assertEqual(out, reference)

    def test_default_count_follows_the_cpu_affinity(self):
        # Under taskset the default is the CPUs the process may use: one CPU computes on the
        # main thread alone, two start at most one worker. A long list gives the pool every
        # occasion to start its workers before they are counted.
        taskset = shutil.which("taskset")
        if taskset is None:
            self.skipTest("no taskset here")
        allowed = sorted(os.sched_getaffinity(0))
        if len(allowed) < 2:
            self.skipTest("this machine lets the test use one CPU only")
        for cpus, most_workers in ((f"{allowed[0]}", 0), (f"{allowed[0]},{allowed[1]}", 1)):
            with self.subTest(cpus=cpus), subprocess.Popen(
                    [taskset, "-c", cpus, BINARY, "1" + "0" * 99, "100000"],
                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL) as process:
                try:
                    lines = b""
                    while lines.count(b"\n") < 20:
                        chunk = process.stdout.read1(65536)
                        self.assertTrue(chunk, "the list ended early")
                        lines += chunk
                    names = []
                    for task in os.listdir(f"/proc/{process.pid}/task"):
                        with open(f"/proc/{process.pid}/task/{task}/comm") as comm:
                            names.append(comm.read().strip())
                    self.assertLessEqual(names.count("primi-worker"), most_workers, names)
                finally:
                    process.kill()
                    process.wait()


def main():
    global BINARY
    if len(sys.argv) < 2:
        sys.exit("usage: test_threads_option.py <primi binary>")
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
