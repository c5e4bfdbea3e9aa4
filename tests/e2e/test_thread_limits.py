"""Threads and memory the system refuses. A process limit lets fewer threads start (or none), and
every list is still whole, the same as with one thread, with status 0. Under a limit of address
space, every run either lists the whole list or stops with the output so far, one line on
standard error and status 1: never an abort.

Run as: python3 test_thread_limits.py <path of the primi binary>
The process limit is set for the user nobody (root's own is not enforced), so that part needs
root, setpriv and prlimit; without them it is skipped.
"""
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import unittest

BINARY = None
TIMEOUT = 300
TIME_LINE = re.compile(rb"tempo di calcolo: \S+ secondi")
LARGE_START = "1" + "0" * 99


def environment():
    env = dict(os.environ)
    env["LC_ALL"] = "C"
    # A sanitizer's leak check at exit starts a thread of its own, which the limit refuses too.
    env["ASAN_OPTIONS"] = "detect_leaks=0"
    return env


def run(prefix, args, stdin_bytes=b""):
    done = subprocess.run(prefix + [BINARY] + args, input=stdin_bytes, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=TIMEOUT, env=environment())
    return done.returncode, done.stdout, done.stderr


def as_nobody_with_processes(count):
    return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
            "prlimit", f"--nproc={count}"]


@unittest.skipUnless(os.geteuid() == 0 and shutil.which("setpriv") and shutil.which("prlimit"),
                     "needs root, setpriv and prlimit")
class RefusedThreads(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The build tree may not be open to nobody: a copy of the binary that is.
        cls.directory = tempfile.mkdtemp()
        os.chmod(cls.directory, 0o755)
        global BINARY
        cls.original = BINARY
        BINARY = shutil.copy(BINARY, os.path.join(cls.directory, "primi"))
        os.chmod(BINARY, 0o755)

    @classmethod
    def tearDownClass(cls):
        global BINARY
        BINARY = cls.original
        shutil.rmtree(cls.directory)

    def test_batch_lists_are_whole_with_any_threads_refused(self):
        for args in ([LARGE_START, "100"], ["1000000", "3000"]):
            _, reference, _ = run([], ["--threads", "1"] + args)
            self.assertEqual(len(reference.splitlines()), int(args[1]))
            # 1: no thread but the main one may start; 4: a few of the fifteen asked for.
            for limit in (1, 4):
                with self.subTest(args=args, limit=limit):
                    status, out, err = run(as_nobody_with_processes(limit),
                                           ["--threads", "15"] + args)
                    self.assertEqual((status, err), (0, b""))
                    self.assertEqual(out, reference)

    def test_a_dialogue_goes_on_list_after_list(self):
        session = (b"100\n40\nS\n" + LARGE_START.encode() + b"\n12\nS\n999999999989\n5\nS\n" +
                   b"7" * 250 + b"\n2\n\n")
        _, reference, _ = run([], ["--threads", "1"], session)
        for limit in (1, 3):
            with self.subTest(limit=limit):
                status, out, err = run(as_nobody_with_processes(limit), ["--threads", "8"],
                                       session)
                self.assertEqual((status, err), (0, b""))
                self.assertEqual(TIME_LINE.sub(b"T", out), TIME_LINE.sub(b"T", reference))


class RefusedMemory(unittest.TestCase):
    def test_every_limit_gives_the_whole_list_or_the_memory_error(self):
        args = ["--threads", "15", LARGE_START, "100"]
        _, reference, _ = run([], args)

        def under(kilobytes, arguments):
            def limited():
                resource.setrlimit(resource.RLIMIT_AS, (kilobytes * 1024, kilobytes * 1024))

            return subprocess.run([BINARY] + arguments, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, timeout=TIMEOUT, env=environment(),
                                  preexec_fn=limited)

        # From the least space in which the program runs at all (it prints its version); a
        # sanitizer's runtime reserves far more than any limit here.
        start = next((kb for kb in range(500, 40001, 250)
                      if under(kb, ["--version"]).returncode == 0), None)
        if start is None:
            self.skipTest("this build does not run in 40 MB of address space")
        outcomes = set()
        for kilobytes in range(start, start + 30001, 500):
            done = under(kilobytes, args)
            with self.subTest(kilobytes=kilobytes):
                if done.returncode == 0:
                    self.assertEqual((done.stdout, done.stderr), (reference, b""))
                else:
                    self.assertEqual(done.returncode, 1)
                    self.assertEqual(done.stderr, b"primi: memory error: Cannot allocate memory\n")
                    self.assertTrue(reference.startswith(done.stdout))
                outcomes.add(done.returncode)
        # The range reaches from too little to enough.
        self.assertIn(0, outcomes)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main()
