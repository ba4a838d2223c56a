#!/usr/bin/env python3
"""korvalen at a terminal, driven through a pseudo-terminal: line editing,
history kept in a file, Tab completion, the continuation prompt, Ctrl+C at
the prompt and during a query, a second Ctrl+C that ends a stuck run, and
Ctrl+D. Usage: terminal_test.py KORVALEN"""
import os
import pty
import re
import select
import signal
import sys
import tempfile
import time

KORVALEN = os.path.abspath(sys.argv[1])
LEFT, UP, TAB, CTRL_C, CTRL_D, CTRL_A, CTRL_K = "\x1b[D", "\x1b[A", "\t", "\x03", "\x04", "\x01", "\x0b"

PROGRAM = """answer(forty_two).
longish_name(7).
loop :- loop.
"""

failures = []


class Session:
    """One korvalen run on a pseudo-terminal in the folder `work`."""

    def __init__(self, work, program="prog.kvl", **more_env):
        self.work = work
        env = dict(os.environ, HOME=work, XDG_STATE_HOME=os.path.join(work, "state"),
                   TERM="xterm", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        for name in ("EDITRC", "NO_COLOR"):
            env.pop(name, None)
        env.update(more_env)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.chdir(work)
                os.execve(KORVALEN, [KORVALEN, program], env)
            finally:
                os._exit(127)
        self.seen = ""

    def read_some(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            return None
        if not data:
            return None
        self.seen += data.decode("utf-8", "replace")
        return True

    def expect(self, pattern, timeout=5.0, what=""):
        """Waits until pattern (a regular expression) matches the output
        after the last match; returns whether it did."""
        deadline = time.monotonic() + timeout
        while True:
            match = re.search(pattern, self.seen)
            if match:
                self.seen = self.seen[match.end():]
                return True
            left = deadline - time.monotonic()
            if left <= 0 or self.read_some(left) is None:
                failures.append(f"{what or pattern!r}: not seen; output was {self.seen[-400:]!r}")
                return False

    def ready(self):
        """Waits for the editing prompt: keys typed before the editor has the
        terminal would meet the terminal's own line editing (Ctrl+D lost)."""
        deadline = time.monotonic() + 5.0
        while not self.seen.endswith("| "):
            left = deadline - time.monotonic()
            if left <= 0 or self.read_some(left) is None:
                failures.append(f"no prompt; output was {self.seen[-400:]!r}")
                return False
        # libedit takes the terminal out of its own line editing just after
        # the prompt is shown; a key sent within that instant would meet it.
        self.drain(0.1)
        self.seen = ""
        return True

    def type(self, text):
        os.write(self.fd, text.encode())

    def drain(self, seconds=0.3):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and self.read_some(deadline - time.monotonic()):
            pass

    def finish(self, timeout=5.0):
        """Reads to the end and returns the exit status (None when it had to be killed)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.read_some(deadline - time.monotonic()) is not None:
            pass
        for _ in range(50):
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                os.close(self.fd)
                return os.waitstatus_to_exitcode(status)
            time.sleep(0.1)
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        os.close(self.fd)
        return None


def check(condition, message):
    if not condition:
        failures.append(message)


def read_text(path):
    if not os.path.exists(path):
        return ""
    with open(path, encoding="utf-8", errors="replace") as file:
        return file.read()


def history_lines(work):
    path = os.path.join(work, "state", "korvalen", "history")
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as file:
        return file.read().splitlines()


def editing_history_and_completion(work):
    s = Session(work)
    s.ready()
    # Typed, moved left, a character inserted: the interpreter gets the edited line.
    s.type("?- answer(X." + LEFT + ")" + "\r")
    s.expect(r"X = forty_two\s+yes\.", what="the edited query's answer")
    # Up recalls the previous line.
    s.ready()
    s.type(UP + "\r")
    s.expect(r"X = forty_two\s+yes\.", what="the recalled query's answer")
    # Ctrl+A and Ctrl+K: the line is cut back to nothing and typed anew.
    s.type("garbage" + CTRL_A + CTRL_K + "?- answer(forty_two).\r")
    s.expect(r"yes\.", what="the answer after Ctrl+A Ctrl+K")
    # Tab completes a name the program defines and a built-in.
    s.ready()
    s.type("?- longi" + TAB + "(N).\r")
    s.expect(r"N = 7\s+yes\.", what="the answer of the query completed with Tab")
    s.ready()
    s.type("?- writ" + TAB + '("tabbed\\n").\r')
    s.expect(r"tabbed\s+yes\.", what="the answer of a built-in completed with Tab")
    # A clause over two lines: the second line gets the continuation prompt.
    s.ready()
    s.type("?- answer(\r")
    s.expect(r"> ", what="the continuation prompt")
    s.type("Y).\r")
    s.expect(r"Y = forty_two\s+yes\.", what="the answer of a query typed over two lines")
    # The same line twice in a row is kept once.
    s.ready()
    s.type("?- answer(forty_two).\r")
    s.expect(r"yes\.")
    # Ctrl+D on an empty line ends the session as the end of input does.
    s.ready()
    s.type(CTRL_D)
    status = s.finish()
    check(status == 0, f"Ctrl+D ended the session with status {status}")
    check(os.path.exists(os.path.join(work, "a.out")), "Ctrl+D did not write a.out")
    check(history_lines(work) == [
        "?- answer(X).", "?- answer(forty_two).", "?- longish_name(N).",
        '?- write("tabbed\\n").', "?- answer(", "Y).", "?- answer(forty_two)."],
        f"the history file holds {history_lines(work)!r}")

    # A new session recalls the lines of the last one.
    s = Session(work)
    s.ready()
    s.type(UP + UP + UP + UP + "\r")
    s.expect(r"tabbed\s+yes\.", what="a line recalled from the previous session")
    # Ctrl+R finds an older line by a piece of it.
    s.ready()
    s.type("\x12longish")
    s.drain(0.3)
    s.type("\r")
    s.expect(r"N = 7\s+yes\.", what="the line found with Ctrl+R")
    s.ready()
    s.type(CTRL_D)
    s.finish()


def history_survives_a_crash(work):
    s = Session(work)
    for n in range(50):
        s.ready()
        s.type(f"?- answer(a{n}).\r")
        s.expect(r"no\.")
    os.kill(s.pid, signal.SIGKILL)
    s.finish()
    lines = history_lines(work) or []
    check(len(lines) == 50 and lines[-1] == "?- answer(a49).",
          f"after 50 lines and a crash the history file holds {len(lines)} lines")


def ctrl_c(work):
    s = Session(work)
    s.ready()
    # At the prompt: the line being edited is dropped and no query is interrupted.
    s.type("?- answer(junk" + CTRL_C)
    s.drain()
    s.ready()
    s.type("?- answer(X).\r")
    s.expect(r"X = forty_two\s+yes\.", what="the answer after Ctrl+C at the prompt")
    # During a query: the query stops with "interrupted." and the session goes on.
    s.ready()
    s.type("?- loop.\r")
    s.expect(r"\?- loop\.\r\n", what="the end of the editing of the query")
    s.drain(0.3)
    s.type(CTRL_C)
    s.expect(r"interrupted\.", what="the interrupted query")
    s.ready()
    s.type("?- answer(Z).\r")
    s.expect(r"Z = forty_two\s+yes\.", what="the answer after an interrupted query")
    s.ready()
    s.type(CTRL_D)
    status = s.finish()
    check(status == 0, f"the session with interrupts ended with status {status}: {s.seen[-300:]!r}")
    transcript = read_text(os.path.join(work, "a.out"))
    check(transcript.count("interrupted.") == 1, f"a.out shows {transcript.count('interrupted.')} interrupts, not 1")


def colour(work):
    # At a terminal the syntax-error report is red and answers are plain.
    s = Session(work)
    s.ready()
    s.type("?- answer(.\r")
    s.expect(r"\x1b\[31m:::::: \?- answer\(\.\x1b\[0m\r\n\r\n\x1b\[31m +\^\x1b\[0m\r\n", what="the red caret report")
    s.ready()
    s.type("?- answer(X).\r")
    s.expect(r"\r\n  X = forty_two\r\nyes\.\r\n", what="the plain answer")
    s.ready()
    s.type(CTRL_D)
    s.finish()
    check("\x1b[31m" not in read_text(os.path.join(work, "a.out")), "a.out holds colour codes")
    # NO_COLOR turns colour off.
    s = Session(work, NO_COLOR="1")
    s.ready()
    s.type("?- answer(.\r")
    s.expect(r"\^\r\n", what="the caret line without NO_COLOR's colour")
    check("\x1b[31m" not in s.seen, "NO_COLOR did not turn colour off")
    s.ready()
    s.type(CTRL_D)
    s.finish()


def stuck_run_ends_on_second_ctrl_c(work):
    # Reading a FIFO that nobody writes never looks at the interrupt request.
    os.mkfifo(os.path.join(work, "silent.fifo"))
    s = Session(work)
    s.ready()
    s.type('?- load("silent.fifo").\r')
    s.expect(r"yes\.")
    s.drain(0.5)
    s.type(CTRL_C)
    s.drain(0.2)
    s.type(CTRL_C)
    status = s.finish()
    check(status == 130, f"a second Ctrl+C within a second ended the run with status {status}, not 130")
    check("korvalen2" in read_text(os.path.join(work, "a.out")), "the run ended by Ctrl+C left no a.out")


def main():
    for case in (editing_history_and_completion, history_survives_a_crash, ctrl_c, colour,
                 stuck_run_ends_on_second_ctrl_c):
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "prog.kvl"), "w") as file:
                file.write(PROGRAM)
            before = len(failures)
            case(work)
            for failure in failures[before:]:
                print(f"FAIL {case.__name__}: {failure}")
    sys.exit(1 if failures else 0)


main()
