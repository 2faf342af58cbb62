#!/usr/bin/python3
"""A blind pupil's whole test, judged by what the Orca screen reader says.

Starts a private accessibility bus, speech-dispatcher speaking with espeak-ng into ALSA's null
device, and Orca with its debug log on a terminal of its own (so the log is written line by
line), then the program. Everything is done with keys sent by xdotool, as a pupil does it, and
every check reads Orca's speech ("SPEECH OUTPUT" lines of its log): the question when it is
asked, the verdict and the score after each answer, the score at the end and afterwards, the
help text and Orca's own review keys in it, the menus opened with Alt and a letter with their
check marks said on and off, and the review window's question, verdict and findings.

Usage: orca_screen_reader.py PROGRAM [SPOKEN_LINES_FILE]  (run in a folder with the verdict
pictures, under an X server and a D-Bus session of its own, such as run_on_xvfb gives). The
spoken lines go to SPOKEN_LINES_FILE, or to $QUILLSUM_ORCA_SPOKEN; QUILLSUM_ORCA_KEEP=1 keeps
Orca's whole log.
Exits 77 with the reason when Orca cannot start here.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
TIMEOUT_S = 20
ENTRY = re.compile(r"\d\d:\d\d:\d\d\.\d+ - ")
SPOKEN = re.compile(r"^\S+ - SPEECH OUTPUT: '(.*)'(?: voice=\w+)? ?[\[{]")
QUESTION = re.compile(r"Question (\d+) of (\d+): (\d+(?:[.,]\d+)?) x (\d+(?:[.,]\d+)?)")

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, flush=True)
    return condition


class Skipped(Exception):
    pass


class Session:
    """The private accessibility bus, speech server and Orca; ended in reverse order."""

    def __init__(self, work):
        self.work = work
        self.children = []
        self.log = os.path.join(work, "orca.log")
        self.read_to = 0
        self.entry = None
        self.heard = []

    def environment(self):
        env = dict(os.environ)
        for name in ("home", "config", "data", "cache", "runtime"):
            os.makedirs(os.path.join(self.work, name), mode=0o700, exist_ok=True)
        env.update(HOME=os.path.join(self.work, "home"),
                   XDG_CONFIG_HOME=os.path.join(self.work, "config"),
                   XDG_DATA_HOME=os.path.join(self.work, "data"),
                   XDG_CACHE_HOME=os.path.join(self.work, "cache"),
                   XDG_RUNTIME_DIR=os.path.join(self.work, "runtime"),
                   SPEECHD_ADDRESS="unix_socket:" + os.path.join(self.work, "speechd.sock"),
                   LC_ALL="C.UTF-8", LANG="C.UTF-8", NO_AT_BRIDGE="0")
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        return env

    def start(self, env, *command, **options):
        # In the test's own process group, so that ending the test from outside ends them too.
        child = subprocess.Popen(list(command), env=env, stdin=subprocess.DEVNULL, **options)
        self.children.append(child)
        return child

    def speech_config(self):
        config = os.path.join(self.work, "speechd")
        os.makedirs(os.path.join(config, "modules"), exist_ok=True)
        module = "/etc/speech-dispatcher/modules/espeak-ng.conf"
        if os.path.exists(module):
            shutil.copy(module, os.path.join(config, "modules"))
        else:
            open(os.path.join(config, "modules", "espeak-ng.conf"), "w").close()
        with open(os.path.join(config, "speechd.conf"), "w") as conf:
            conf.write('CommunicationMethod "unix_socket"\n'
                       'SocketPath "%s"\n'
                       'AudioOutputMethod "alsa"\n'
                       'AudioALSADevice "null"\n'
                       'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                       'DefaultModule espeak-ng\n'
                       'DefaultLanguage "en"\n' % os.path.join(self.work, "speechd.sock"))
        return config

    def begin(self):
        for tool in ("orca", "speech-dispatcher", "script", "xdotool", "xprop"):
            if shutil.which(tool) is None:
                raise Skipped("%s is not installed" % tool)
        launcher = next((p for p in ("/usr/libexec/at-spi-bus-launcher",
                                     "/usr/lib/at-spi2-core/at-spi-bus-launcher")
                         if os.path.exists(p)), None)
        if launcher is None:
            raise Skipped("at-spi-bus-launcher is not installed")
        env = self.environment()
        # A window manager, as on any desktop: it gives the focus back to the main window when a
        # dialog closes.
        if shutil.which("openbox") is None:
            raise Skipped("openbox is not installed")
        self.start(env, "openbox", "--sm-disable", stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
        end = time.monotonic() + TIMEOUT_S
        while b"window id" not in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                capture_output=True).stdout:
            if time.monotonic() > end:
                raise Skipped("the window manager did not start")
            time.sleep(0.05)
        self.start(env, launcher, "--launch-immediately")
        socket = os.path.join(self.work, "speechd.sock")
        self.start(env, "speech-dispatcher", "--run-single", "--timeout", "0",
                   "--config-dir", self.speech_config(), "--socket-path", socket,
                   "--pid-file", os.path.join(self.work, "speechd.pid"),
                   "--log-dir", self.work,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + TIMEOUT_S
        while not os.path.exists(socket):
            if time.monotonic() > end or self.children[-1].poll() is not None:
                raise Skipped("speech-dispatcher did not start")
            time.sleep(0.05)
        # Orca opens its debug file block-buffered unless it is a terminal: script gives it one
        # and writes each line on to the log at once.
        orca = "/usr/bin/python3 %s -u %s --debug-file=/dev/stdout" % (
            os.path.join(os.path.dirname(os.path.abspath(__file__)), "orca_alone.py"),
            os.path.join(self.work, "orca"))
        self.start(env, "script", "-qfec", orca, self.log,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if self.wait_said(lambda line: line == "Screen reader on.", 30) is None:
            raise Skipped("Orca did not start speaking")
        return env

    def end(self):
        """Ends every child by its pid, the newest first, and what each started (script's
        Orca), and nothing else."""
        for child in reversed(self.children):
            for pid in grandchildren(child.pid) + [child.pid]:
                try:
                    os.kill(pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
            try:
                child.wait(5)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()

    def read(self):
        """Takes in the log's new entries. An entry starts with a time; a spoken text that ends
        in a line break goes on, indented, on the next line."""
        try:
            with open(self.log, "rb") as log:
                log.seek(self.read_to)
                data = log.read()
        except FileNotFoundError:
            return
        cut = data.rfind(b"\n") + 1
        self.read_to += cut
        for raw in data[:cut].decode("utf-8", "replace").splitlines():
            raw = raw.rstrip("\r")
            if ENTRY.match(raw):
                self.take(self.entry)
                self.entry = raw
            elif self.entry is not None:
                self.entry += " " + raw.strip()
        # The last entry is complete once Orca writes the next one, which follows at once.

    def take(self, entry):
        found = SPOKEN.search(entry or "")
        if found:
            line = found.group(1).strip()
            self.heard.append(line)
            print("heard: " + line, flush=True)

    def mark(self):
        self.read()
        return len(self.heard)

    def wait_said(self, matches, timeout=TIMEOUT_S, since=0):
        end = time.monotonic() + timeout
        while True:
            self.read()
            for line in self.heard[since:]:
                if matches(line):
                    return line
            if time.monotonic() > end:
                return None
            time.sleep(0.05)

    def settle(self, quiet=0.6):
        """Waits until Orca has said nothing new for a while."""
        count = self.mark()
        still = time.monotonic()
        end = still + TIMEOUT_S
        while time.monotonic() < end:
            time.sleep(0.1)
            if self.mark() != count:
                count = len(self.heard)
                still = time.monotonic()
            elif time.monotonic() - still >= quiet:
                return


def grandchildren(pid):
    """The pids of a process's own children, from /proc."""
    found = []
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/children" % (pid, task)) as listed:
                found += [int(p) for p in listed.read().split()]
    except OSError:
        pass
    return found


def keys(env, *names):
    for name in names:
        subprocess.run(["xdotool", "key", name], env=env, check=True)
        time.sleep(0.15)


def type_text(env, text):
    subprocess.run(["xdotool", "type", "--delay", "80", text], env=env, check=True)


def said(session, since, what, matches):
    line = session.wait_said(matches, since=since)
    check(line is not None, what)
    return line


def contains(*parts):
    return lambda line: all(part in line for part in parts)


def main():
    # Ended from outside (a time limit), still end what was started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    program = os.path.abspath(sys.argv[1])
    spoken_file = sys.argv[2] if len(sys.argv) > 2 else os.environ.get("QUILLSUM_ORCA_SPOKEN")
    work = tempfile.mkdtemp(prefix="quillsum-orca.")
    session = Session(work)
    child = None
    try:
        try:
            env = session.begin()
        except Skipped as reason:
            print("SKIP: Orca cannot start here: %s" % reason, flush=True)
            return SKIP
        app_env = dict(env, QT_QPA_PLATFORM="xcb")
        child = subprocess.Popen([program], env=app_env, stdin=subprocess.DEVNULL)
        window = subprocess.run(["xdotool", "search", "--sync", "--pid", str(child.pid),
                                 "--name", "^Arithmetic trainer"], env=env, check=True,
                                capture_output=True, text=True, timeout=TIMEOUT_S)
        subprocess.run(["xdotool", "windowfocus", "--sync", window.stdout.split()[0]], env=env,
                       check=True, timeout=TIMEOUT_S)
        said(session, 0, "the Question button on start", contains("Question push button"))
        session.settle()
        run_scenario(session, env)
        keys(env, "ctrl+q")
        try:
            child.wait(TIMEOUT_S)
        except subprocess.TimeoutExpired:
            check(False, "the program did not end on Ctrl+Q")
    finally:
        if child is not None and child.poll() is None:
            child.kill()
            child.wait()
        session.end()
        if spoken_file:
            with open(spoken_file, "w") as out:
                out.write("\n".join(session.heard) + "\n")
        if os.environ.get("QUILLSUM_ORCA_KEEP"):
            print("Orca's log: " + session.log, flush=True)
        else:
            shutil.rmtree(work, ignore_errors=True)
    print("%d failure(s)" % len(failures), flush=True)
    return 1 if failures else 0


def ask(session, env):
    """Space on the Question button; returns the question as heard."""
    since = session.mark()
    keys(env, "space")
    line = said(session, since, "the question said when it is asked", QUESTION.search)
    if line is None:
        return None
    return QUESTION.search(line)


def write_result(env, text):
    """From the first partial product's units box down to the result row, then the answer
    right to left, and Tab on to the Question button."""
    keys(env, *["Down"] * 5)
    digits = text.replace(".", "").replace(",", "")
    for digit in reversed(digits):
        keys(env, digit, "Tab")
    keys(env, *["Tab"] * (8 - len(digits)))


def answer(session, env, verdict, score):
    since = session.mark()
    keys(env, "space")
    said(session, since, "%s and the score said after Answer" % verdict,
         contains(verdict + ". " + score))
    return since


def run_scenario(session, env):
    # A test of five questions, chosen with the keyboard: Alt+O opens Options.
    since = session.mark()
    keys(env, "alt+o")
    said(session, since, "Alt+O opens the Options menu", contains("Number of questions"))
    keys(env, "Return")
    said(session, since, "the questions dialog", contains("Number of questions"))
    session.settle()
    keys(env, "ctrl+a")
    type_text(env, "5")
    # OK says when the count applies: the running test keeps its own.
    since = session.mark()
    keys(env, "Tab")
    said(session, since, "OK says the count is for the next test",
         contains("5 questions from the next test"))
    session.settle()
    keys(env, "Return")
    session.settle()
    keys(env, "ctrl+n")
    session.settle()

    # Check marks: said on and off as the pupil moves over the items.
    for state in ("not checked", "checked"):
        since = session.mark()
        keys(env, "alt+o")
        said(session, since, "Alt+O opens Options again", contains("Number of questions"))
        session.settle()
        since = session.mark()
        # The fourth item, after the questions and the two maxima.
        keys(env, "Down", "Down", "Down")
        said(session, since, "Decimal numbers said %s" % state,
             lambda line, state=state: "Decimal numbers" in line
             and re.search(r"(^|\W)%s(\W|$)" % state, line) is not None)
        session.settle()
        keys(env, "Return")
        session.settle()
    since = session.mark()
    keys(env, "alt+o", "Down", "Down", "Right")
    said(session, since, "the multiplier's maximum 99 said checked",
         lambda line: re.search(r"(^|\s)99\b.*(?<!not )checked", line) is not None)
    session.settle()
    since = session.mark()
    keys(env, "Down")
    said(session, since, "the multiplier's maximum 999 said not checked",
         contains("999", "not checked"))
    session.settle()
    since = session.mark()
    keys(env, "Escape", "Escape", "Escape")
    said(session, since, "Escape leaves the menus", contains("Question push button"))
    session.settle()

    products = []
    right = 0
    for number in range(1, 6):
        asked = ask(session, env)
        if not check(asked is not None and asked.group(1) == str(number)
                     and asked.group(2) == "5", "question %d of 5 said" % number):
            return
        multiplicand, multiplier = asked.group(3), asked.group(4)
        last_question = (multiplicand, multiplier)
        product = int(multiplicand) * int(multiplier)
        products.append(product)
        session.settle()
        correct = number not in (2, 5)
        # Every working starts in the first box, the first row's units, where the focus is: the
        # next question must be heard all the same.
        units = int(multiplicand[-1]) * int(multiplier[-1]) % 10
        if number == 5:
            # A wrong digit there, so the review has more than one finding.
            keys(env, str((units + 1) % 10))
            write_result(env, str(product + 1))
        elif correct:
            keys(env, str(units))
            write_result(env, str(product))
        else:
            keys(env, str(units), "shift+Tab")
        session.settle()
        right += 1 if correct else 0
        score = "Questions %d, correct %d, false %d, success %d%%" % (
            number, right, number - right, round(100 * right / number))
        since = answer(session, env, "Correct" if correct else "False", score)
        if number == 5:
            said(session, since, "the end-of-test message",
                 contains("All questions have been done. End of test."))
            session.settle()
            since = session.mark()
            keys(env, "Return")
            said(session, since, "the final score said after the message",
                 contains("End of test. " + score))
            session.settle()
            since = session.mark()
            keys(env, "Tab", "shift+Tab")
            said(session, since, "the final score reached again by the keyboard",
                 contains("End of test. " + score))
            session.settle()
            since = session.mark()
            keys(env, "KP_Enter")
            said(session, since, "and by Orca's Where Am I", contains("End of test. " + score))
        session.settle()

    # The help: its text is read as the window opens, and Orca's review keys reach it.
    since = session.mark()
    keys(env, "F1")
    said(session, since, "the help text read as the window opens", contains("Quillsum is a maths"))
    session.settle()
    since = session.mark()
    # Orca's review keys on the number pad: 9 the next line, 7 the line before.
    keys(env, "KP_Prior")
    said(session, since, "Orca's review key says the empty line after the first",
         lambda line: line == "blank")
    session.settle()
    since = session.mark()
    keys(env, "KP_Prior")
    said(session, since, "Orca's review key reads the help's next line",
         contains("To do a test, choose the options"))
    session.settle()
    since = session.mark()
    keys(env, "KP_Home", "KP_Home")
    said(session, since, "and the line before", contains("Quillsum is a maths"))
    session.settle()
    # Down scrolls the text and says the line it brings.
    since = session.mark()
    keys(env, "Down", "Down")
    said(session, since, "Down in the help says the next lines",
         contains("To do a test, choose the options"))
    session.settle()
    keys(env, "Escape")
    session.settle()

    # The review of the last answer, which was wrong.
    since = session.mark()
    keys(env, "ctrl+r")
    said(session, since, "the review says its question and verdict as it opens",
         contains("Review. Question: %s x %s = ?" % last_question, "is not right yet."))
    session.settle()
    # From the box of the first finding on to the findings: each is a sentence.
    since = session.mark()
    for _ in range(80):
        keys(env, "Tab")
        session.read()
        if any(line.startswith("Findings: ") for line in session.heard[since:]):
            break
    session.settle()
    first = said(session, since, "a finding's sentence said in the review",
                 lambda line: re.match(r"Findings: [A-Z].{10,}\.$", line) is not None)
    session.settle()
    since = session.mark()
    keys(env, "Down")
    said(session, since, "the next finding said as the pupil moves to it",
         lambda line: re.match(r"[A-Z].{10,}\.$", line) is not None
         and first is not None and line not in first)
    session.settle()
    since = session.mark()
    keys(env, "Escape")
    said(session, since, "the review closes back to the test", contains("Arithmetic trainer"))
    session.settle()


if __name__ == "__main__":
    sys.exit(main())
