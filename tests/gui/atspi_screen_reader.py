#!/usr/bin/python3
"""The program as a screen reader meets it, over the real accessibility bus (AT-SPI).

Starts the program on the X11 platform and uses it only through AT-SPI, as an assistive
technology does: presses its buttons, writes the product into the result row, and checks what
is said after each answer (the verdict picture's name, the score boxes' and the question
line's text-change events), how the help window and its text are exposed, and the Clear
button's name and description.

Usage: atspi_screen_reader.py PROGRAM  (run in a folder with the verdict pictures, under an
X server and a D-Bus session).
"""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TIMEOUT_S = 20
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, flush=True)
    return condition


def pump(seconds=0.0):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def wait_for(condition, what):
    end = time.monotonic() + TIMEOUT_S
    while time.monotonic() < end:
        pump()
        try:
            value = condition()
        except GLib.Error:
            value = None
        if value:
            return value
        time.sleep(0.02)
    check(False, "timed out waiting for " + what)
    return None


def children(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def find(node, role, name, depth=6):
    """The first descendant with the role name (any when None) and accessible name."""
    level = [node]
    for _ in range(depth):
        following = []
        for item in level:
            for child in children(item):
                if role in (None, child.get_role_name()) and child.get_name() == name:
                    return child
                following.append(child)
        level = following
    return None


def application_of(process):
    """The started process's application on the accessibility bus, waited for; None if it never
    came."""

    def application():
        for app in children(Atspi.get_desktop(0)):
            if app.get_process_id() == process.pid:
                return app
        return None

    return wait_for(application, "the program on the accessibility bus")


def text_of(node):
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def press(node):
    return Atspi.Action.do_action(node, 0)


class Heard:
    """Every name change and text insertion the program announces."""

    def __init__(self):
        self.events = []
        self.listener = Atspi.EventListener.new(self.record)
        for kind in ("object:property-change:accessible-name", "object:text-changed:insert"):
            self.listener.register(kind)

    def record(self, event):
        try:
            name = event.source.get_name()
        except GLib.Error:
            name = "?"
        value = event.any_data if isinstance(event.any_data, str) else ""
        if event.type.startswith("object:property-change"):
            value = name
        self.events.append((event.type, name, value))

    def said(self, kind, name, value):
        return any(e[0].startswith(kind) and e[1] == name and e[2] == value for e in self.events)

    def forget(self):
        self.events.clear()


def main():
    program = sys.argv[1]
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                       LC_ALL="C.UTF-8")
    child = subprocess.Popen([program], env=environment)
    try:
        heard = Heard()

        app = application_of(child)
        if app is None:
            return 1
        frame = wait_for(lambda: find(app, "frame", "Arithmetic trainer", 1), "the main window")
        button = find(frame, "push button", "Question")
        question_line = find(frame, "text", "Question line")
        verdict = find(frame, "label", "Verdict")
        if not (check(button is not None, "Question button")
                and check(question_line is not None, "question line")
                and check(verdict is not None, "verdict picture named Verdict at start")):
            return 1
        boxes = {name: find(frame, "text", name)
                 for name in ("Questions", "Correct", "False", "Success")}

        clear = find(frame, "push button", "Clear")
        if check(clear is not None, "Clear button named by its caption"):
            check("carry" in clear.get_description(), "Clear button describes what it does")

        # A right answer, written into the result row through the bus.
        heard.forget()
        press(button)
        line = wait_for(lambda: text_of(question_line).endswith(" = ? ") and text_of(question_line),
                        "the question line")
        check(heard.said("object:text-changed", "Question line", line),
              "question line change announced")
        multiplicand, multiplier = line.split(" = ")[0].split(" x ")
        product = str(int(multiplicand) * int(multiplier))
        # The boxes are named by their place, the units on the far right.
        places = ["ten millions", "millions", "hundred thousands", "ten thousands",
                  "thousands", "hundreds", "tens", "units"]
        for i, digit in enumerate(product):
            box = find(frame, "text", "Result, " + places[8 - len(product) + i])
            check(Atspi.EditableText.set_text_contents(box, digit), "writing the result")
        pump(0.1)
        heard.forget()
        press(find(frame, "push button", "Answer"))
        wait_for(lambda: verdict.get_name() == "Correct", "the verdict Correct")
        check(heard.said("object:property-change:accessible-name", "Correct", "Correct"),
              "verdict Correct announced")
        for name, value in (("Questions", "1"), ("Correct", "1"), ("False", "0"),
                            ("Success", "100%")):
            check(text_of(boxes[name]) == value, "%s box reads %s" % (name, value))
            check(heard.said("object:text-changed", name, value),
                  "%s box change to %s announced" % (name, value))
        check(button.get_description().startswith("Correct."),
              "the focused button tells the verdict")

        # A false answer: an empty result row.
        press(button)
        wait_for(lambda: verdict.get_name() == "Verdict", "the verdict cleared for the question")
        heard.forget()
        press(button)
        wait_for(lambda: verdict.get_name() == "False", "the verdict False")
        check(heard.said("object:property-change:accessible-name", "False", "False"),
              "verdict False announced")
        check(heard.said("object:text-changed", "Success", "50%"), "success 50% announced")

        # The help window: a window of its own with its text readable.
        help_item = find(find(frame, "menu item", "Help"), "menu item", "Help", 3)
        if check(help_item is not None, "Help > Help menu item"):
            press(help_item)
            window = wait_for(lambda: find(app, "frame", "Slatewise Help", 1)
                              or find(app, "window", "Slatewise Help", 1)
                              or find(app, "dialog", "Slatewise Help", 1), "the help window")
            if window is not None:
                text = find(window, None, "Help text")
                if check(text is not None, "the help text on the bus"):
                    check(text.get_role() == Atspi.Role.DOCUMENT_FRAME,
                          "the help text is a document, not " + text.get_role_name())
                    content = text_of(text)
                    check(content.startswith("Quillsum"), "the help text is readable")
                    check('"Options" menu.' in content, "the help text is whole")
                    check(text.get_state_set().contains(Atspi.StateType.READ_ONLY)
                          or not text.get_state_set().contains(Atspi.StateType.EDITABLE),
                          "the help text is read only")

        exit_item = find(find(frame, "menu item", "Test"), "menu item", "Exit", 3)
        if check(exit_item is not None, "Test > Exit menu item"):
            press(exit_item)
        try:
            status = child.wait(TIMEOUT_S)
            check(status == 0, "program ended with status %d" % status)
        except subprocess.TimeoutExpired:
            check(False, "program did not end after Exit")
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
    print("%d failure(s)" % len(failures), flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
