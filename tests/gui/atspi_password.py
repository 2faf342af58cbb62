#!/usr/bin/python3
"""The teacher password fields as a screen reader meets them, over the real accessibility bus.

First the results window: named as a window and its class box describing the class it shows.

Starts the program on the X11 platform, opens Test > Results and "Set teacher password ..."
through AT-SPI, types a password into both fields with real key events, and checks that no
event or reading of the bus ever gives a typed character: the fields are password texts that
hold no readable text, and the dialog's OK is on once both fields agree (the keys arrived).

Usage: atspi_password.py PROGRAM  (run in a folder with the verdict pictures, under an X server
and a D-Bus session).
"""

import os
import shutil
import subprocess
import sys
import tempfile

from atspi_screen_reader import application_of, check, failures, find, press, pump, wait_for
from gi.repository import Atspi, GLib  # noqa: E402

SECRET = "Lehrer7"


class Everything:
    """Every event the program sends that can carry text."""

    def __init__(self):
        self.events = []
        self.listener = Atspi.EventListener.new(self.record)
        for kind in ("object:text-changed", "object:text-caret-moved", "object:property-change",
                     "object:state-changed:focused", "object:text-selection-changed"):
            self.listener.register(kind)

    def record(self, event):
        try:
            role = event.source.get_role_name()
            name = event.source.get_name()
        except GLib.Error:
            role, name = "?", "?"
        data = event.any_data if isinstance(event.any_data, str) else ""
        self.events.append((event.type, role, name, data))


def type_text(text):
    for character in text:
        Atspi.generate_keyboard_event(0, character, Atspi.KeySynthType.STRING)
        pump(0.05)


def main():
    program = sys.argv[1]
    home = tempfile.mkdtemp(prefix="quillsum-password-")
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                       LC_ALL="C.UTF-8", XDG_DATA_HOME=home, XDG_CONFIG_HOME=home,
                       QUILLSUM_RECORDS="")
    child = subprocess.Popen([program], env=environment)
    try:
        heard = Everything()

        app = application_of(child)
        if app is None:
            return 1
        frame = wait_for(lambda: find(app, "frame", "Arithmetic trainer", 1), "the main window")
        results_item = find(find(frame, "menu item", "Test"), "menu item", "Results ...", 3)
        if not check(results_item is not None, "Test > Results menu item"):
            return 1
        press(results_item)
        results = wait_for(lambda: find(app, "frame", "Results", 3), "the results window by name")
        # The class page's box says the class it shows.
        tab = results and find(results, "page tab", "Class", 8)
        if check(tab is not None, "the Class page's tab"):
            press(tab)
            # Qt names a combo box on this bus by the text it shows, its label by relation.
            box = wait_for(lambda: find(results, "combo box", "Every pupil", 8), "the class box")
            if box is not None:
                check(box.get_description() == "Every pupil",
                      "the class box describing the class shown")
        button = results and find(results, "push button", "Set teacher password ...", 8)
        if not check(button is not None, "Set teacher password button"):
            return 1
        # The button's click runs the dialog's own loop: asked without waiting for it.
        Atspi.set_timeout(500, 500)
        try:
            press(button)
        except GLib.Error:
            pass
        dialog = wait_for(lambda: find(app, "dialog", "Set teacher password", 4),
                          "the password dialog")
        if dialog is None:
            return 1
        fields = [wait_for(lambda name=name: find(dialog, "password text", name, 8),
                           "the field %s as a password text" % name)
                  for name in ("New password", "New password again")]
        if not all(fields):
            return 1
        heard.events.clear()
        for field in fields:
            Atspi.Component.grab_focus(field)
            wait_for(lambda: field.get_state_set().contains(Atspi.StateType.FOCUSED),
                     "the focus in " + field.get_name())
            type_text(SECRET)
        ok = find(dialog, "push button", "OK", 8)
        check(ok is not None, "the dialog's OK")
        wait_for(lambda: ok.get_state_set().contains(Atspi.StateType.ENABLED),
                 "OK on once both fields agree (the keys arrived)")
        pump(0.3)
        print("%d events heard while typing" % len(heard.events), flush=True)
        for event in heard.events:
            check(not any(character in event[3] for character in SECRET),
                  "an event gives typed text: %r" % (event,))
            check(not (event[0].startswith("object:text-changed") and event[1] == "password text"),
                  "a text event from a password field: %r" % (event,))
        for field in fields:
            check(field.get_text_iface() is None
                  or Atspi.Text.get_text(field, 0, -1) == "",
                  "%s gives no text" % field.get_name())
            check(SECRET not in (field.get_name() + field.get_description()),
                  "%s names no typed text" % field.get_name())
        cancel = find(dialog, "push button", "Cancel", 8)
        if check(cancel is not None, "the dialog's Cancel"):
            try:
                press(cancel)
            except GLib.Error:
                pass
    finally:
        child.kill()
        child.wait()
        shutil.rmtree(home, ignore_errors=True)
    print("%d failure(s)" % len(failures), flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
