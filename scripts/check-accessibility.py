#!/usr/bin/env python3
"""Reads the running program through AT-SPI as a screen reader does.

Started by scripts/check-accessibility inside its own X server, session bus
and accessibility bus: starts the program given as the first argument, works
its windows through the accessibility bus only (menus, actions, values,
typed keys), listens to the events a caching reader lives on (focus, name
and value changes), and compares what an action did with the database and
settings the program stored in the home given as the second argument.
Prints what it reads; exits non-zero when something cannot be heard as it
is seen or a check cannot be reached. The program is ended by the process
ID it was started with. Every part of the reading is bounded: a program that
stops answering a call fails the part it was in, and the reading ends there.
"""
import collections
import configparser
import faulthandler
import os
import plistlib
import re
import subprocess
import sys
import threading
import time
import traceback

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402 pylint: disable=wrong-import-position
import pyatspi  # noqa: E402 pylint: disable=wrong-import-position

# Roles of the controls a user operates, which must each have a name.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SLIDER, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE,
}
# The rows of lists and tables are read by their texts, not walked as controls.
ROW_ROLES = {pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TABLE_ROW, pyatspi.ROLE_TABLE_COLUMN_HEADER,
             pyatspi.ROLE_TABLE_ROW_HEADER}
WINDOW_ROLES = {pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW, pyatspi.ROLE_DIALOG}
# Only bounds a hang: a sanitized build on a loaded machine answers slowly.
TIMEOUT = 60
# A part of the reading waits several times; a call the program never answers
# (the library's own time-out does not always hold) ends the reading after it.
PART_LIMIT = 240
# The program's own application among those with its process ID: the one named
# as its windows are titled.
DISPLAY_NAME = "Lanternwick"
KEY_HOME = 0xff50
KEY_DOWN = 0xff54
KEY_RETURN = 0xff0d
KEY_ESCAPE = 0xff1b
KEY_TAB = 0xff09
KEY_SPACE = 0x20
KEY_F2 = 0xffbf

# What a screen reader listens to while a window opens; more than this many
# events for one inspector, and a reader takes them for a flood.
READER_EVENTS = ("object:state-changed", "object:property-change", "object:children-changed", "object:text-changed",
                 "object:text-caret-moved", "object:selection-changed", "object:active-descendant-changed", "window:")
OPENING_EVENTS_LIMIT = 30

failures = []
passed = 0
# Every event heard, as (type, source, detail), in order.
events = []


def check(condition, message):
    global passed
    print(("  ok    " if condition else "  FAIL  ") + message)
    if condition:
        passed += 1
    else:
        failures.append(message)
    return condition


def pump(seconds):
    """Lets the events that arrived reach the listener."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= deadline:
            return
        time.sleep(0.02)


def wait_for(find, what, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while True:
        pump(0)
        try:
            found = find()
        except GLib.Error:
            # A node that went away while being read; read again.
            found = None
        if found is not None and found is not False:
            return found
        if time.monotonic() >= deadline:
            raise RuntimeError("gave up waiting for " + what)
        pump(0.1)


def click_until(node, done, what, across=1 / 2):
    """Clicks the node where it is now (at `across` of its width) until done()
    holds: a click on a node still moving into place, as in a window that is
    opening, can miss it."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(x + int(width * across), y + height // 2, "b1c")
        try:
            return wait_for(done, what, timeout=max(0.1, min(5, deadline - time.monotonic())))
        except RuntimeError:
            if time.monotonic() >= deadline:
                raise


def on_event(event):
    try:
        source = event.source
        described = "%s %r" % (source.getRoleName(), source.name) if source is not None else "?"
    except GLib.Error:
        source, described = None, "(gone)"
    # A name's text, or whether a state was gained (1) or lost (0).
    detail = event.any_data if isinstance(event.any_data, str) else event.detail1 if "state-changed" in event.type else None
    events.append((event.type, source, detail))
    if "focus" in event.type and event.detail1 == 1:
        print("  (event %s: %s)" % (event.type, described))


def heard(kind, accepts, since, what):
    """Waits for an event of kind after index since whose source passes accepts."""
    def match():
        for event_type, source, detail in events[since:]:
            if event_type.startswith(kind) and source is not None and accepts(source, detail):
                return True
        return None
    try:
        return wait_for(match, what)
    except RuntimeError:
        return False


def count_heard(kind, accepts, since):
    """How many events of kind after index since have a source that passes accepts."""
    return sum(1 for event_type, source, detail in events[since:]
               if event_type.startswith(kind) and source is not None and accepts(source, detail))


def plain(name):
    return (name or "").replace("&", "")


def state(node, which):
    return node.getState().contains(which)


def descendants(node, into_rows=False, into_menus=False, into_choices=False):
    """Every node below node, depth first; rows, menus and the lists of pop-ups left out unless asked."""
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None:
            continue
        yield child
        role = child.getRole()
        if (role in ROW_ROLES and not into_rows) or (role == pyatspi.ROLE_MENU_BAR and not into_menus) \
                or (role == pyatspi.ROLE_COMBO_BOX and not into_choices):
            continue
        yield from descendants(child, into_rows, into_menus, into_choices)


def find(node, role=None, name=None, **walk):
    for child in descendants(node, **walk):
        if (role is None or child.getRole() == role) and (name is None or name in (child.name, plain(child.name))):
            return child
    return None


def actions(node):
    action = node.queryAction()
    return [action.getName(index) for index in range(action.nActions)]


def act(node, *wanted):
    names = actions(node)
    print("  (%s %r: %s)" % (node.getRoleName(), node.name, ", ".join(names)))
    for name in wanted:
        if name in names:
            node.queryAction().doAction(names.index(name))
            return True
    return False


def press(node):
    if not act(node, "Press", "press", "click", "Toggle", "toggle"):
        node.queryAction().doAction(0)


def shown_text(node):
    """The text a control offers, which carries the text of its value."""
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


def windows(app):
    return [app.getChildAtIndex(index) for index in range(app.childCount)]


def window_named(app, name):
    return wait_for(lambda: next((window for window in windows(app) if window is not None and window.name == name
                                  and state(window, pyatspi.STATE_SHOWING)), None),
                    "window %r among %s" % (name, [window.name for window in windows(app) if window is not None]))


def menu_command(main, menu, item):
    def entry():
        bar = find(main, pyatspi.ROLE_MENU_BAR)
        title = bar and next((child for child in descendants(bar, into_menus=True)
                              if plain(child.name) == menu and child.childCount > 0), None)
        return title and find(title, pyatspi.ROLE_MENU_ITEM, item, into_menus=True)
    print("  (menu %s > %s)" % (menu, item))
    press(wait_for(entry, "menu item %s > %s" % (menu, item)))


def list_rows(node):
    return [node.getChildAtIndex(index).name for index in range(node.childCount)
            if node.getChildAtIndex(index).getRole() in ROW_ROLES]


def key(symbol):
    pyatspi.Registry.generateKeyboardEvent(symbol, None, pyatspi.KEY_SYM)


def read_window(window, into_rows=False):
    """Checks what every window owes a screen reader; returns its controls (those in rows too, if asked)."""
    print("window %r, role %s" % (window.name, window.getRoleName()))
    check(window.getRole() in WINDOW_ROLES, "%r is read as a window (%s)" % (window.name, window.getRoleName()))
    check(bool(window.name), "the window has a title")
    controls = []
    for node in descendants(window, into_rows=into_rows):
        described = "%s %r" % (node.getRoleName(), node.name)
        check(state(node, pyatspi.STATE_VISIBLE), "nothing hidden is on the bus: " + described)
        if state(node, pyatspi.STATE_FOCUSABLE) and state(node, pyatspi.STATE_SHOWING) and node.getRole() not in ROW_ROLES:
            check(bool(node.name.strip()), "what takes focus has a name: " + described)
        if node.getRole() in CONTROL_ROLES:
            controls.append(node)
    return controls


def rows_of(combo):
    """The rows of a pop-up's list: its choices and the lines between them."""
    return [row for row in descendants(combo, into_rows=True, into_choices=True)
            if row.getRole() in ROW_ROLES or row.getRole() in (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_SEPARATOR)]


def choices_of(combo):
    return [plain(row.name) for row in rows_of(combo) if row.getRole() != pyatspi.ROLE_SEPARATOR]


def labels_of(node):
    """The names of the labels a stock combo box, which Qt names by its choice, is read with."""
    return [target.name for relation in node.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for target in (relation.getTarget(index) for index in range(relation.getNTargets()))]


def read_pop_up(combo):
    """What a screen reader reads of a pop-up button: its name, its rows (role
    and name), the choice it shows, its actions and its value (None without
    one). Read again when its list changed while it was read, as a list of
    networks does when a scan ends."""
    def read():
        rows = [(row.getRole(), plain(row.name)) for row in rows_of(combo)]
        try:
            current = int(combo.queryValue().currentValue)
        except NotImplementedError:
            current = None
        return plain(combo.name).strip(), rows, shown_text(combo), actions(combo), current
    return wait_for(read, "a read of pop-up button %r" % combo.name)


def check_pop_up(combo):
    """A pop-up button reads as Qt's combo box does: a label, a choice, its choices, actions."""
    name, rows, value, names, current = read_pop_up(combo)
    choices = [row_name for role, row_name in rows if role != pyatspi.ROLE_SEPARATOR]
    lines = len(rows) - len(choices)
    print("  %-13s %r = %r of %s%s" % (combo.getRoleName(), name, value, choices, " and %d line(s)" % lines if lines else ""))
    check(bool(name) and name not in choices, "pop-up button %r is named by its label, not by a choice" % name)
    check(bool(value) and value in choices, "pop-up button %r reads its choice %r among its choices" % (name, value))
    check(all(choice.strip() for choice in choices), "pop-up button %r has no nameless choice" % name)
    check("Press" in names or "ShowMenu" in names, "pop-up button %r has an action to open it (%s)" % (name, names))
    # The value counts the lines between choices, as the list's rows do.
    check(current is not None and 0 <= current < len(rows) and rows[current][0] != pyatspi.ROLE_SEPARATOR
          and rows[current][1] == value, "pop-up button %r says which choice is current (%s)" % (name, current))


def check_named_controls(controls, roles):
    for control in controls:
        if control.getRole() not in roles:
            continue
        if control.getRole() == pyatspi.ROLE_COMBO_BOX:
            check_pop_up(control)
            continue
        name = control.name.strip()
        value = ""
        if control.getRole() == pyatspi.ROLE_SLIDER:
            value = shown_text(control) or str(control.queryValue().currentValue)
        print("  %-13s %r%s" % (control.getRoleName(), name, " = " + value if value else ""))
        check(bool(name) and name != value, "%s has a name" % control.getRoleName())


def applications(pid):
    """The applications the program put on the bus; the bus, not the program, tells their process."""
    desktop = pyatspi.Registry.getDesktop(0)
    found = (desktop.getChildAtIndex(index) for index in range(desktop.childCount))
    return [app for app in found if app is not None and app.get_process_id() == pid]


def stored_database(home):
    with open(os.path.join(home, ".local/share/Lanternwick/Lanternwick.plist"), "rb") as file:
        return plistlib.load(file)


def stored_setting(home, key_name):
    settings = configparser.ConfigParser(interpolation=None)
    settings.read(os.path.join(home, ".config/Lanternwick/Lanternwick.conf"))
    return settings.get("General", key_name, fallback=None)


def stored_item(home, path):
    return next(item for item in stored_database(home)["application"] if item.get("path") == path)


def active_window_title():
    """The title of the window the window manager gave the keyboard, as it announces it on the root window."""
    def xprop(*arguments):
        return subprocess.run(["xprop"] + list(arguments), capture_output=True, text=True, check=False).stdout
    active = re.search(r"0x[0-9a-f]+", xprop("-root", "_NET_ACTIVE_WINDOW"))
    title = re.search(r'= "(.*)"', xprop("-id", active.group(), "_NET_WM_NAME")) if active else None
    return title.group(1) if title else ""


def row_named(rows, start):
    return next((row for row in rows if row.startswith(start)), "")


class Reader:
    def __init__(self, pid, home):
        self.home = home
        self.pid = pid
        wait_for(lambda: applications(pid), "the program on the accessibility bus")
        # Its application is named once Qt has set it up; no other is waited on.
        found = []

        def named():
            found[:] = [app.name for app in applications(pid)]
            return next((app for app in applications(pid) if app.name == DISPLAY_NAME), None)
        try:
            self.app = wait_for(named, "its application", timeout=10)
        except RuntimeError:
            raise RuntimeError("no application with the program's process ID is named %r: it has %s"
                               % (DISPLAY_NAME, found)) from None
        # Read live, not from what the library kept of an earlier reading;
        # what a caching reader learns of changes is checked by the events.
        self.app.set_cache_mask(Atspi.Cache.NONE)
        print("application %r" % self.app.name)
        self.main = wait_for(lambda: next((window for window in windows(self.app) if window is not None
                                           and window.getRole() == pyatspi.ROLE_FRAME
                                           and find(window, pyatspi.ROLE_MENU_BAR) is not None), None), "the main window")
        self._items = None

    def one_application(self):
        """A screen reader lists the program once: no second, empty application (GTK's own bridge) beside Qt's."""
        names = [app.name for app in applications(self.pid)]
        print("applications of the program: %s" % names)
        check(names == [DISPLAY_NAME], "the program is one application on the bus, named %s" % DISPLAY_NAME)

    @property
    def items(self):
        # Looked up when first used, not at start: the window shows the system
        # items page instead while it lists the session's new entries.
        if self._items is None:
            self._items = wait_for(lambda: find(self.main, pyatspi.ROLE_LIST, "Application Items"), "the items list")
        return self._items

    def main_window(self):
        # Once it has read the session's list, the program shows the new
        # entries it found there, and says so.
        check(heard("object:property-change:accessible-name",
                    lambda source, name: source == self.main and self.main.name == "System Items", 0,
                    "the main window's name change to the new system items"),
              "the main window announces its new name %r when it shows the new system items" % self.main.name)
        system = wait_for(lambda: self.page_shown("System Items", "Application Items"), "the system items page")
        read_window(self.main)
        rows = wait_for(lambda: list_rows(system) or None, "the rows of the system items")
        for row in rows:
            print("  row   %r" % row)
        check("Clock, Shows the time in the panel" in rows, "a system row reads its name, then its description")

        since = len(events)
        menu_command(self.main, "View", "Items")
        check(heard("object:property-change:accessible-name",
                    lambda source, name: source == self.main and self.main.name == "Lanternwick", since,
                    "the main window's name change"),
              "the main window announces its name again on the items page")
        wait_for(lambda: self.page_shown("Application Items", "System Items"), "the items page")
        pump(1)
        changes = count_heard("object:property-change:accessible-name", lambda source, name: source == self.main, since)
        check(changes == 1, "the main window's new title is announced once (%d times)" % changes)
        check(count_heard("object:property-change:accessible-name", lambda source, name: source == self.main and name == "Lanternwick",
                          since) == 1, "the main window's name change carries its new name as text")
        rows = wait_for(lambda: list_rows(self.items) or None, "the rows of the items list")
        print("items list %r:" % self.items.name)
        for row in rows:
            print("  row   %r" % row)
        hidden = row_named(rows, "<h1>Report & notes $HOME.txt")
        check("hidden" in hidden and "Working hours" in hidden, "a hidden row says so and names its condition")
        check("Item is missing!" in row_named(rows, "Program"), "a missing item says so")
        check(all(row.count(part) == 1 for row in rows for part in row.split(", ")), "no row says the same text twice")

    def first_row_selected(self):
        """The items page gives the keyboard to its first row, selected."""
        first = self.items.getChildAtIndex(0)
        check(wait_for(lambda: state(first, pyatspi.STATE_SELECTED) or None, "the first row to be selected"),
              "the first row of the items is selected when the page gets the keyboard (%r)" % first.name)

    def simulation(self):
        last = []

        def verdicts():
            last[:] = list_rows(self.items)
            return last if last and all("would" in row for row in last) else None
        menu_command(self.main, "Items", "Enter Launch Simulation Mode")
        try:
            rows = wait_for(verdicts, "the verdicts of the simulation")
        except RuntimeError:
            rows = last
        for row in rows:
            print("  row   %r" % row)
        check(all("would" in row for row in rows) and any("would not start because" in row for row in rows),
              "in simulation each row says whether it would start and why")
        for purpose in ("Day", "Mounted volumes", "Networks"):
            button = wait_for(lambda purpose=purpose: find(self.main, pyatspi.ROLE_PUSH_BUTTON, purpose),
                              "the simulation bar's button %r" % purpose)
            value = shown_text(button)
            print("  button        %r = %r" % (button.name, value))
            check(bool(value) and value != purpose, "the simulation bar's %r button reads the value it shows" % purpose)
        day = find(self.main, pyatspi.ROLE_PUSH_BUTTON, "Day")
        check(re.search(r"\d\d:\d\d", shown_text(day) or "") is not None, "the day button reads the day and time it shows")
        press(day)
        popover = window_named(self.app, "Day")
        read_window(popover)
        chooser = find(popover, pyatspi.ROLE_COMBO_BOX)
        check(chooser is not None and any(plain(label).startswith("Day") for label in labels_of(chooser)),
              "the simulated day's combo box keeps its label through a label relation")
        key(KEY_ESCAPE)
        wait_for(lambda: not state(popover, pyatspi.STATE_SHOWING), "the day popover to close on Escape")
        # The way out is named as such while the menu is closed, as a screen reader finds it.
        menu_command(self.main, "Items", "Exit Launch Simulation Mode")
        wait_for(lambda: find(self.main, pyatspi.ROLE_PUSH_BUTTON, "Day") is None, "the simulation bar to go")

    def simulated_day_and_time(self):
        """The simulation's day reads as its label with its choice; its time reads and takes minutes as a value."""
        menu_command(self.main, "Items", "Enter Launch Simulation Mode")
        press(wait_for(lambda: find(self.main, pyatspi.ROLE_PUSH_BUTTON, "Day"), "the simulation bar's Day button"))
        popover = window_named(self.app, "Day")
        check_pop_up(wait_for(lambda: find(popover, pyatspi.ROLE_COMBO_BOX), "the simulated day"))
        field = wait_for(lambda: find(popover, pyatspi.ROLE_SPIN_BUTTON, "Time"), "the simulated time")
        value = field.queryValue()
        print("  spin button   %r = %r (%s)" % (field.name, shown_text(field), value.currentValue))
        check(value.maximumValue == 24 * 60 - 1 and shown_text(field) == "%02d:%02d" % divmod(int(value.currentValue), 60),
              "the simulated time reads its time and the minutes since midnight as its value")
        since = len(events)
        value.currentValue = 9 * 60 + 30
        wait_for(lambda: shown_text(field) == "09:30" or None, "the time to show the minutes set")
        check(heard("object:property-change:accessible-value", lambda source, name: source == field, since,
                    "a value change of the time"), "the time set as a value is shown and announced")
        act(field, "Increase")
        wait_for(lambda: value.currentValue > 9 * 60 + 30 or None, "the time to step up")
        check(shown_text(field) != "09:30", "Increase steps the time (%r)" % shown_text(field))
        key(KEY_ESCAPE)
        wait_for(lambda: not state(popover, pyatspi.STATE_SHOWING), "the day popover to close on Escape")
        menu_command(self.main, "Items", "Exit Launch Simulation Mode")
        wait_for(lambda: find(self.main, pyatspi.ROLE_PUSH_BUTTON, "Day") is None, "the simulation bar to go")

    def preferences(self):
        menu_command(self.main, "File", "Preferences...")
        window = window_named(self.app, "General")
        check_named_controls(read_window(window), CONTROL_ROLES)
        slider = wait_for(lambda: find(window, pyatspi.ROLE_SLIDER, "Delay items launch by"), "the delay slider")
        value = slider.queryValue()
        check(re.fullmatch(r"\d+ seconds?", shown_text(slider) or "") is not None,
              "the delay slider reads the time it shows (%r), not its stop %s" % (shown_text(slider), value.currentValue))
        start = value.currentValue
        value.currentValue = value.minimumValue
        wait_for(lambda: shown_text(slider) == "1 second" or None, "the delay slider to read '1 second' at its first stop")
        value.currentValue = start
        wait_for(lambda: shown_text(slider) != "1 second" or None, "the delay slider to read its time again")

        since = len(events)
        press(wait_for(lambda: find(window, name="Look & feel"), "the Look & feel pane's button"))
        check(heard("object:property-change:accessible-name", lambda source, name: source == window, since,
                    "the preferences' name change") and window.name == "Look & feel",
              "the preferences announce the new pane's name %r" % window.name)
        verbosity = wait_for(lambda: find(window, pyatspi.ROLE_COMBO_BOX, "Log verbosity"), "the Log verbosity pop-up")
        check_named_controls(read_window(window), CONTROL_ROLES)
        before = shown_text(verbosity)
        stored_before = stored_setting(self.home, "LogVerbosity")
        since = len(events)
        act(verbosity, "Increase") or act(verbosity, "Decrease")
        check(heard("object:property-change:accessible-value", lambda source, name: source == verbosity, since,
                    "a value change of Log verbosity"), "a new choice of Log verbosity is announced")
        after = shown_text(verbosity)
        check(after != before and after in choices_of(verbosity), "Log verbosity reads its new choice %r" % after)
        try:
            wait_for(lambda: stored_setting(self.home, "LogVerbosity") != stored_before or None, "the stored verbosity")
            check(True, "the new verbosity is stored (%s)" % stored_setting(self.home, "LogVerbosity"))
        except RuntimeError as error:
            check(False, str(error))
        # The open list announces each choice the keys move to.
        since = len(events)
        act(verbosity, "ShowMenu")
        key(KEY_DOWN)
        check(heard("object:state-changed:focused",
                    lambda source, name: source.getRole() == pyatspi.ROLE_LIST_ITEM and plain(source.name) in choices_of(verbosity)
                    and source.parent.name == "Log verbosity", since, "a choice of the open list to take the focus"),
              "the open list of Log verbosity, named so, announces the choice the keys move to")
        key(KEY_ESCAPE)
        wait_for(lambda: not state(verbosity.getChildAtIndex(0), pyatspi.STATE_SHOWING) or None, "the list to close")

        press(wait_for(lambda: find(window, name="Ignored Items"), "the Ignored Items pane's button"))
        ignored = wait_for(lambda: find(window, pyatspi.ROLE_LIST, "Ignored Items"), "the ignored items")
        rows = wait_for(lambda: list_rows(ignored) or None, "the ignored rows")
        for row in rows:
            print("  row   %r" % row)
        check(any("disabled" in row for row in rows), "an ignored row tells its startup mode")
        key(KEY_ESCAPE)
        wait_for(lambda: not state(window, pyatspi.STATE_SHOWING), "the preferences to close on Escape")

    def preferences_at_start(self):
        """With nothing run at start the General preferences open; the new entries found meanwhile leave them in front."""
        window = window_named(self.app, "General")
        wait_for(lambda: self.main.name == "System Items" or None, "the main window to show the new system items")
        # What the window manager makes of the program's requests.
        pump(1.5)
        active = active_window_title()
        check(active.startswith("General"), "the General preferences keep the keyboard when the main window shows "
              "the new system items (active: %r)" % active)
        # The reader goes on in the main window, as the user does once done there.
        key(KEY_ESCAPE)
        wait_for(lambda: not state(window, pyatspi.STATE_SHOWING), "the preferences to close on Escape")
        wait_for(lambda: state(self.main, pyatspi.STATE_ACTIVE), "the main window to get the keyboard")

    def copy_keeps_the_keyboard(self):
        """A copy to the session's list is read back in the background; the keyboard stays in the preferences."""
        menu_command(self.main, "File", "Preferences...")
        window = wait_for(lambda: next((shown for shown in windows(self.app) if shown is not None and shown != self.main
                                        and state(shown, pyatspi.STATE_SHOWING)
                                        and find(shown, name="Ignored Items") is not None), None), "the preferences")
        press(find(window, name="Ignored Items"))
        ignored = wait_for(lambda: find(window, pyatspi.ROLE_LIST, "Ignored Items"), "the ignored items")
        wait_for(lambda: list_rows(ignored) or None, "the ignored rows")
        ignored.queryComponent().grabFocus()
        wait_for(lambda: state(ignored, pyatspi.STATE_FOCUSED), "the ignored items to have the focus")
        for symbol, row in ((KEY_DOWN, 1), (KEY_HOME, 0)):
            key(symbol)
            wait_for(lambda row=row: state(ignored.getChildAtIndex(row), pyatspi.STATE_SELECTED),
                     "ignored row %d to be selected by the keys" % row)
        copy = wait_for(lambda: find(window, pyatspi.ROLE_PUSH_BUTTON, "Copy To Startup Applications"), "the copy button")
        wait_for(lambda: state(copy, pyatspi.STATE_ENABLED), "the copy button to be enabled by the selection")
        wait_for(lambda: active_window_title().startswith(window.name) or None, "the preferences to have the keyboard")
        since = len(events)
        press(copy)
        # The session's list is read again, and the main window shows its new entries.
        check(heard("object:property-change:accessible-name",
                    lambda source, name: source == self.main and self.main.name == "System Items", since,
                    "the main window's name change to the new system items"),
              "the main window shows the new system items after the copy")
        # What the window manager makes of the program's requests.
        pump(1.5)
        active = active_window_title()
        check(active.startswith(window.name), "the preferences keep the keyboard after the copy (active: %r)" % active)
        key(KEY_ESCAPE)
        wait_for(lambda: not state(window, pyatspi.STATE_SHOWING), "the preferences to close on Escape")
        wait_for(lambda: state(self.main, pyatspi.STATE_ACTIVE), "the main window to get the keyboard")
        menu_command(self.main, "View", "Items")
        wait_for(lambda: self.page_shown("Application Items", "System Items"), "the items page")

    def condition_rows(self):
        """The inspector's condition rows are items of a list: named, checked and selected as they show."""
        pyatspi.Registry.registerEventListener(on_event, "object:state-changed:selected")
        inspector = self.shown_in_inspector(0, pyatspi.ROLE_LIST, "Startup conditions")
        table, rows = self.condition_rows_of(inspector)
        for row in rows:
            print("  %-13s %r%s" % (row.getRoleName(), row.name, " (checked)" if state(row, pyatspi.STATE_CHECKED) else ""))
        check(rows and all(row.getRole() == pyatspi.ROLE_LIST_ITEM for row in rows), "every condition row is a list item")
        check([row.name for row in rows] == [condition["name"] for condition in stored_database(self.home)["conditions"]],
              "the rows are named after their conditions, in order")
        for row in rows:
            box = find(row, pyatspi.ROLE_CHECK_BOX, "Use " + row.name, into_rows=True)
            check(box is not None and state(row, pyatspi.STATE_CHECKED) == state(box, pyatspi.STATE_CHECKED),
                  "row %r is checked as its box is, which is its child" % row.name)
        used = len(stored_item(self.home, "/usr/bin/xterm")["conditions"])
        check(sum(state(row, pyatspi.STATE_CHECKED) for row in rows) == used,
              "as many rows are checked as the item uses conditions (%d)" % used)

        # A reader selects through the list's table interface and hears the row's new state.
        since = len(events)
        selection = table.queryTable()
        selection.addRowSelection(1)
        wait_for(lambda: state(rows[1], pyatspi.STATE_SELECTED), "row 1 to be selected by the reader")
        check(list(selection.getSelectedRows()) == [1] and selection.nSelectedRows == 1,
              "the list tells which rows are selected (%s)" % list(selection.getSelectedRows()))
        check(heard("object:state-changed:selected", lambda source, detail: source == rows[1], since,
                    "the selection event of row 1"), "the row announces that it is selected")
        selection.removeRowSelection(1)
        wait_for(lambda: not state(rows[1], pyatspi.STATE_SELECTED), "row 1 to be unselected by the reader")

        # The arrow keys move the focus from row to row, and the reader hears it.
        self.take_keyboard(inspector, rows[0])
        table.queryComponent().grabFocus()
        wait_for(lambda: state(table, pyatspi.STATE_FOCUSED), "the conditions list to have the focus")
        since = len(events)
        key(KEY_DOWN)
        check(heard("object:state-changed:focused", lambda source, detail: source == rows[1], since,
                    "the focus event of row 1"), "the row the arrow key moved to announces the focus")
        check(state(rows[1], pyatspi.STATE_FOCUSED) and state(rows[1], pyatspi.STATE_SELECTED),
              "the row with the focus reads as focused and selected")

    def condition_keys(self):
        """Keys typed on a row's check box act on that row: Return and F2 rename it, and Return never toggles the box."""
        inspector = self.shown_in_inspector(0, pyatspi.ROLE_LIST, "Startup conditions")
        _, rows = self.condition_rows_of(inspector)
        self.take_keyboard(inspector, rows[0])
        box = self.focus_usage_box(rows[3])
        before = len(stored_item(self.home, "/usr/bin/xterm")["conditions"])
        checked = state(box, pyatspi.STATE_CHECKED)
        key(KEY_RETURN)
        field = self.name_field_in(rows[3])
        check(field is not None, "Return on the check box of %r renames that row" % rows[3].name)
        check(state(rows[3], pyatspi.STATE_SELECTED) and not state(rows[0], pyatspi.STATE_SELECTED),
              "the renamed row is the selected one")
        check(state(box, pyatspi.STATE_CHECKED) == checked, "Return leaves the check box as it was")
        key(KEY_ESCAPE)
        wait_for(lambda: find(rows[3], pyatspi.ROLE_TEXT, "Condition name", into_rows=True) is None, "the renaming to end")
        # Space toggles the box once: had Return toggled it too, Space would toggle it back.
        wait_for(lambda: state(box, pyatspi.STATE_FOCUSED), "the check box to have the focus again")
        key(KEY_SPACE)
        expected = before + (-1 if checked else 1)
        try:
            wait_for(lambda: state(box, pyatspi.STATE_CHECKED) != checked, "Space to toggle the check box", timeout=10)
            wait_for(lambda: len(stored_item(self.home, "/usr/bin/xterm")["conditions"]) == expected or None,
                     "the stored change of Space")
        except RuntimeError:
            pass
        after = len(stored_item(self.home, "/usr/bin/xterm")["conditions"])
        check(after == expected and state(box, pyatspi.STATE_CHECKED) != checked,
              "only Space's toggle is stored: Return on the check box stored no change (%d, then %d)" % (before, after))

        # F2 on another row's check box renames that row, not the selected one.
        box = self.focus_usage_box(rows[1])
        key(KEY_F2)
        field = self.name_field_in(rows[1])
        check(field is not None and find(rows[3], pyatspi.ROLE_TEXT, "Condition name", into_rows=True) is None,
              "F2 renames the row with the focus, not the selected one")
        wait_for(lambda: state(field, pyatspi.STATE_FOCUSED), "the name field to have the focus")
        # One key at a time, each read back before the next: on a loaded
        # machine a burst of keys can reach the field before it has taken
        # over the old name.
        typed = ""
        for letter in "Adapter":
            typed += letter
            pyatspi.Registry.generateKeyboardEvent(0, letter, pyatspi.KEY_STRING)
            try:
                wait_for(lambda: shown_text(field) == typed or None, "the typed name %r" % typed, timeout=10)
            except RuntimeError:
                raise RuntimeError("the name field reads %r after typing %r" % (shown_text(field), typed))
        since = len(events)
        key(KEY_RETURN)
        try:
            wait_for(lambda: any(condition.get("name") == "Adapter" for condition in stored_database(self.home)["conditions"])
                     or None, "the stored name")
            check(True, "the new name of the focused row is stored")
        except RuntimeError:
            check(False, "the new name of the focused row is stored")
        check(heard("object:property-change:accessible-name", lambda source, detail: source == rows[1], since,
                    "the name change of the renamed row") and rows[1].name == "Adapter",
              "the row announces its new name %r" % rows[1].name)

    @staticmethod
    def condition_rows_of(inspector):
        table = wait_for(lambda: find(inspector, pyatspi.ROLE_LIST, "Startup conditions"), "the conditions list")
        return table, [table.getChildAtIndex(index) for index in range(table.childCount)]

    @staticmethod
    def take_keyboard(inspector, row):
        """A click on the row's name makes the inspector the window in use and selects the row, as the user does."""
        label = find(row, pyatspi.ROLE_LABEL, row.name, into_rows=True)
        click_until(label, lambda: state(row, pyatspi.STATE_SELECTED) and active_window_title().startswith(inspector.name),
                    "the inspector to have the keyboard and the row to be selected")

    @staticmethod
    def focus_usage_box(row):
        box = find(row, pyatspi.ROLE_CHECK_BOX, "Use " + row.name, into_rows=True)
        box.queryComponent().grabFocus()
        wait_for(lambda: state(box, pyatspi.STATE_FOCUSED), "the check box of %r to have the focus" % row.name)
        return box

    @staticmethod
    def name_field_in(row):
        try:
            return wait_for(lambda: find(row, pyatspi.ROLE_TEXT, "Condition name", into_rows=True), "the name field of %r" % row.name)
        except RuntimeError:
            return None

    def welcome(self):
        menu_command(self.main, "Help", "Welcome to Lanternwick")
        window = window_named(self.app, "Welcome to Lanternwick")
        check_named_controls(read_window(window), CONTROL_ROLES)

    def enable_answers_while_confirming(self):
        """Toggle on Enable Lanternwick is answered at once; its confirmation opens after the answer."""
        window = window_named(self.app, "Welcome to Lanternwick")
        box = next(node for node in descendants(window)
                   if node.getRole() == pyatspi.ROLE_CHECK_BOX and node.name.startswith("Enable Lanternwick"))
        try:
            act(box, "Toggle", "toggle", "Press")
            check(True, "Toggle on Enable Lanternwick is answered")
        except Exception as error:  # pylint: disable=broad-except
            check(False, "Toggle on Enable Lanternwick is answered (%s)" % error)
            return
        confirmation = wait_for(lambda: next((shown for shown in windows(self.app) if shown is not None
                                              and shown.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT)
                                              and state(shown, pyatspi.STATE_SHOWING)), None), "the confirmation")
        check(find(confirmation, pyatspi.ROLE_PUSH_BUTTON, "Disable") is not None,
              "the confirmation to disable opens after the answer")
        press(find(confirmation, pyatspi.ROLE_PUSH_BUTTON, "Cancel"))
        wait_for(lambda: state(box, pyatspi.STATE_CHECKED), "the box to turn back on")
        check(stored_setting(self.home, "IsLanternwickEnabled") in (None, "true"),
              "Cancel in the confirmation leaves Lanternwick enabled")

    def inspector(self):
        """Opens the first row's inspector with the keyboard, as a screen reader user does."""
        since = len(events)
        if not state(self.items, pyatspi.STATE_FOCUSED):
            self.items.queryComponent().grabFocus()
        wait_for(lambda: state(self.items, pyatspi.STATE_FOCUSED), "the items list to have the focus")
        # Home alone leaves the current row unselected.
        for symbol, row in ((KEY_DOWN, 1), (KEY_HOME, 0)):
            key(symbol)
            wait_for(lambda row=row: state(self.items.getChildAtIndex(row), pyatspi.STATE_SELECTED),
                     "row %d to be selected by the keys" % row)
        since = len(events)
        key(KEY_RETURN)
        popover = window_named(self.app, "xterm")
        check(heard("object:state-changed:focused",
                    lambda source, name: source.getRole() not in WINDOW_ROLES and self.within(source, popover), since,
                    "a focus event in the inspector"), "the inspector announces the control that has the focus")
        # The conditions' controls are inside their rows.
        controls = read_window(popover, into_rows=True)
        check_named_controls(controls, CONTROL_ROLES - {pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE})
        pop_ups = [control.name for control in controls if control.getRole() == pyatspi.ROLE_COMBO_BOX]
        check(all(name in pop_ups for name in ("Modifier key", "Key state", "Power source", "Volume", "Network", "Day")),
              "every condition's pop-up buttons are on the bus (%s)" % pop_ups)
        network = next((control for control in controls
                        if control.getRole() == pyatspi.ROLE_COMBO_BOX and plain(control.name) == "Network"), None)
        check(network is not None and any(row.getRole() == pyatspi.ROLE_SEPARATOR for row in rows_of(network)),
              "the Network pop-up's line after Internet Connection is a separator")
        names = [control.name for control in controls if control.getRole() == pyatspi.ROLE_CHECK_BOX]
        check("Use Working hours" in names and "Use Office network in range" in names,
              "each condition's check box is named after its condition")
        mode = find(popover, name="Startup mode")
        radios = [mode.getChildAtIndex(index) for index in range(mode.childCount)
                  if mode.getChildAtIndex(index).getRole() == pyatspi.ROLE_RADIO_BUTTON] if mode else []
        check(mode is not None and mode.getRole() != pyatspi.ROLE_FILLER and len(radios) == 3,
              "the startup mode is one group of three radio buttons (%s)" % (mode.getRoleName() if mode else "none"))

        # An assistive action stores what it shows.
        hidden = next(radio for radio in radios if plain(radio.name) == "Hidden")
        act(hidden, "Toggle", "toggle", "Press")
        wait_for(lambda: state(hidden, pyatspi.STATE_CHECKED), "the Hidden radio button to be checked")
        try:
            wait_for(lambda: stored_item(self.home, "/usr/bin/xterm")["startupMode"] == "hidden" or None,
                     "the stored startup mode", timeout=5)
            check(True, "Toggle on the Hidden radio button stores the hidden startup mode")
        except RuntimeError:
            check(False, "Toggle on the Hidden radio button stores the hidden startup mode (stored %r)"
                  % stored_item(self.home, "/usr/bin/xterm")["startupMode"])
        usage = find(popover, pyatspi.ROLE_CHECK_BOX, "Use Working hours", into_rows=True)
        used = len(stored_item(self.home, "/usr/bin/xterm")["conditions"])
        act(usage, "Toggle", "toggle", "Press")
        wait_for(lambda: not state(usage, pyatspi.STATE_CHECKED), "the Use Working hours box to be cleared")
        try:
            wait_for(lambda: len(stored_item(self.home, "/usr/bin/xterm")["conditions"]) == used - 1 or None,
                     "the stored conditions", timeout=5)
            check(True, "Toggle on Use Working hours stores that the item no longer uses it")
        except RuntimeError:
            check(False, "Toggle on Use Working hours stores that the item no longer uses it (stored %r)"
                  % stored_item(self.home, "/usr/bin/xterm")["conditions"])

        press(wait_for(lambda: find(popover, pyatspi.ROLE_PUSH_BUTTON, "Open in a window"), "the detach button"))
        wait_for(lambda: not state(popover, pyatspi.STATE_SHOWING), "the popover to close")
        detached = window_named(self.app, "xterm")
        read_window(detached, into_rows=True)

        # The detached inspector follows the selection, and says so.
        conditional = next(index for index in range(self.items.childCount)
                           if " only if " in self.items.getChildAtIndex(index).name)
        # The detached window has the keyboard: a click selects the row alone,
        # as a reader's mouse routing does.
        since = len(events)
        click_until(self.items.getChildAtIndex(conditional),
                    lambda: state(self.items.getChildAtIndex(conditional), pyatspi.STATE_SELECTED)
                    and not state(self.items.getChildAtIndex(0), pyatspi.STATE_SELECTED), "the conditional row alone selected",
                    across=1 / 3)
        check(heard("object:property-change:accessible-name", lambda source, name: source == detached, since,
                    "the detached inspector's name change") and detached.name not in ("xterm", ""),
              "the detached inspector announces its new title %r" % detached.name)
        pump(1)
        changes = count_heard("object:property-change:accessible-name", lambda source, name: source == detached, since)
        check(changes == 1, "the detached inspector's new title is announced once (%d times)" % changes)
        check(count_heard("object:property-change:accessible-name", lambda source, name: source == detached and name == detached.name,
                          since) == 1, "the detached inspector's name change carries its new name as text (%r)" % detached.name)
        mode = wait_for(lambda: find(detached, pyatspi.ROLE_COMBO_BOX), "the conditional item's mode")
        labels = labels_of(mode)
        print("  %-13s %r labelled by %s" % (mode.getRoleName(), mode.name, labels))
        check(any(label.startswith("Run the next item") for label in labels),
              "the conditional item's combo box keeps its label through a label relation")

    def current_row_heard(self):
        """A list that gets the keyboard has its current row focused, announced after the list."""
        for name, page in (("Application Items", self.items),):
            outside = find(self.main, pyatspi.ROLE_PUSH_BUTTON)
            if outside is not None:
                outside.queryComponent().grabFocus()
                wait_for(lambda: not state(page, pyatspi.STATE_FOCUSED), "the list %r to lose the focus" % name)
            pump(0.5)
            # Into the list by Tab, as the keyboard goes.
            since = len(events)
            for _ in range(12):
                key(KEY_TAB)
                pump(0.3)
                if state(page, pyatspi.STATE_FOCUSED):
                    break
                since = len(events)
            wait_for(lambda: state(page, pyatspi.STATE_FOCUSED), "the list %r to have the focus" % name)
            pump(1)
            rows = [page.getChildAtIndex(index) for index in range(page.childCount)]
            focused = [row.name for row in rows if state(row, pyatspi.STATE_FOCUSED)]
            check(len(focused) == 1, "the list %r has one current row in the focused state (%s)" % (name, focused))
            gained = [source for event_type, source, detail in events[since:]
                      if event_type.startswith("object:state-changed:focused") and detail == 1]
            check(page in gained and any(source in rows for source in gained[gained.index(page) + 1:] if page in gained),
                  "the list %r announces its current row after itself (%s)"
                  % (name, ["%s %r" % (source.getRoleName(), source.name) for source in gained]))

    def inspector_opens_quietly(self):
        """Opening an inspector, the first time and again, sends what changed once: no flood a reader drops its speech for.
        Runs before any other part opens one."""
        sent = []

        def on_reader_event(event):
            try:
                source = "%s %r" % (event.source.getRoleName(), event.source.name) if event.source is not None else "?"
            except GLib.Error:
                source = "(gone)"
            sent.append((event.type, source))
        pyatspi.Registry.registerEventListener(on_reader_event, *READER_EVENTS)
        try:
            for opening in ("first", "later"):
                self.items.queryComponent().grabFocus()
                wait_for(lambda: state(self.items, pyatspi.STATE_FOCUSED), "the items list to have the focus")
                key(KEY_HOME)
                wait_for(lambda: state(self.items.getChildAtIndex(0), pyatspi.STATE_SELECTED), "the first row to be selected")
                pump(1)
                del sent[:]
                key(KEY_RETURN)
                popover = self.open_inspector()
                # What the opening sends has arrived once a second passes without more.
                count = -1
                for _ in range(10):
                    if count == len(sent):
                        break
                    count = len(sent)
                    pump(1)
                by_type = collections.Counter(event_type for event_type, _ in sent)
                print("  %s opening: %d events: %s" % (opening, len(sent), ", ".join(
                    "%s %d" % pair for pair in by_type.most_common())))
                if len(sent) > OPENING_EVENTS_LIMIT:
                    for (event_type, source), number in collections.Counter(sent).most_common(15):
                        print("    %3d  %s  %s" % (number, event_type, source))
                check(len(sent) <= OPENING_EVENTS_LIMIT, "the %s opening of an inspector sends at most %d events (%d)"
                      % (opening, OPENING_EVENTS_LIMIT, len(sent)))
                key(KEY_ESCAPE)
                wait_for(lambda: not state(popover, pyatspi.STATE_SHOWING), "the inspector to close")
        finally:
            pyatspi.Registry.deregisterEventListener(on_reader_event, *READER_EVENTS)

    def open_inspector(self):
        """The inspector window showing, once one is."""
        return wait_for(lambda: next((shown for shown in windows(self.app) if shown is not None and shown != self.main
                                      and state(shown, pyatspi.STATE_SHOWING)), None), "an inspector to open")

    def check_beside(self, row, popover, how):
        """The popover stands beside its row's button at the right end of the row, on either side, level with it."""
        extents = self.items.getChildAtIndex(row).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        time.sleep(0.5)
        window = wait_for(lambda: popover.queryComponent().getExtents(pyatspi.DESKTOP_COORDS), "the inspector's place")
        middle = extents.y + extents.height // 2
        right = extents.x + extents.width
        beside = (right - 40 <= window.x <= right + 8 or right - 48 <= window.x + window.width <= right) \
            and window.y <= middle <= window.y + window.height
        check(beside, "the inspector of row %d opened by %s stands beside its row (row at %d,%d %dx%d, inspector at %d,%d %dx%d)"
              % (row, how, extents.x, extents.y, extents.width, extents.height, window.x, window.y, window.width, window.height))

    def popovers_beside_rows(self):
        """Every row's inspector opens beside its row, by Return after another row's inspector and by a click."""
        for row in range(self.items.childCount):
            self.items.queryComponent().grabFocus()
            wait_for(lambda: state(self.items, pyatspi.STATE_FOCUSED), "the items list to have the focus")
            key(KEY_HOME)
            for _ in range(row):
                key(KEY_DOWN)
            wait_for(lambda row=row: state(self.items.getChildAtIndex(row), pyatspi.STATE_SELECTED),
                     "row %d to be selected by the keys" % row)
            key(KEY_RETURN)
            popover = self.open_inspector()
            self.check_beside(row, popover, "Return")
            key(KEY_ESCAPE)
            wait_for(lambda: not state(popover, pyatspi.STATE_SHOWING), "the inspector to close")
        for row in reversed(range(self.items.childCount)):
            click_until(self.items.getChildAtIndex(row), lambda row=row: state(self.items.getChildAtIndex(row), pyatspi.STATE_SELECTED),
                        "row %d to be selected" % row, across=1 / 3)
            key(KEY_RETURN)
            popover = self.open_inspector()
            self.check_beside(row, popover, "a click and Return")
            key(KEY_ESCAPE)
            wait_for(lambda: not state(popover, pyatspi.STATE_SHOWING), "the inspector to close")

    def shown_in_inspector(self, row, control_role, control_name):
        """Selects row of the items list by a click; returns the open inspector window once it shows the control."""
        click_until(self.items.getChildAtIndex(row), lambda: state(self.items.getChildAtIndex(row), pyatspi.STATE_SELECTED),
                    "row %d to be selected" % row, across=1 / 3)

        def inspector():
            return next((shown for shown in windows(self.app) if shown is not None and shown != self.main
                         and state(shown, pyatspi.STATE_SHOWING) and find(shown, control_role, control_name) is not None), None)
        return wait_for(inspector, "the inspector showing %r" % control_name)

    def add_condition_by_action(self):
        """Add Condition's action opens its menu, and an item of it adds its condition, as clicks do."""
        inspector = self.shown_in_inspector(0, None, "Add Condition")
        button = find(inspector, name="Add Condition")
        conditions = len(stored_database(self.home)["conditions"])
        check(act(button, "ShowMenu", "showMenu", "Press", "press"), "Add Condition has an action that opens its menu")
        try:
            item = wait_for(lambda: find(button, pyatspi.ROLE_MENU_ITEM, "Network Condition"), "the open menu under Add Condition",
                            timeout=15)
        except RuntimeError:
            check(False, "the action opens the menu of Add Condition, with its items on the bus")
            return
        check(True, "the action opens the menu of Add Condition, with its items on the bus")
        act(item, "Press", "press", "click")
        try:
            wait_for(lambda: len(stored_database(self.home)["conditions"]) == conditions + 1 or None, "the stored condition",
                     timeout=10)
            check(True, "Press on the menu's Network Condition stores a new condition")
        except RuntimeError:
            check(False, "Press on the menu's Network Condition stores a new condition (%d stored)"
                  % len(stored_database(self.home)["conditions"]))
        check(wait_for(lambda: button.childCount == 0 or None, "the menu to close"), "the menu closes once its item ran")

    def delay_set_as_text(self):
        """A delay a reader sets as the field's whole text is stored once the focus leaves it, as typed text is."""
        row = next(index for index, item in enumerate(stored_database(self.home)["application"]) if item["type"] == "delay")
        inspector = self.shown_in_inspector(row, pyatspi.ROLE_TEXT, "Delay in seconds")
        field = find(inspector, pyatspi.ROLE_TEXT, "Delay in seconds")
        # A click gives the window and the field the keyboard, as the reader's mouse routing does.
        click_until(field, lambda: state(field, pyatspi.STATE_FOCUSED), "the delay field to have the focus")
        field.queryEditableText().setTextContents("42")
        wait_for(lambda: shown_text(field) == "42" or None, "the field to show the text set")
        check(stored_database(self.home)["application"][row]["delay"] == 5, "the delay is not stored while the field has the focus")
        since = len(events)
        key(KEY_TAB)
        try:
            wait_for(lambda: stored_database(self.home)["application"][row]["delay"] == 42 or None, "the stored delay", timeout=10)
            check(True, "a delay set as text over AT-SPI is stored when the focus leaves the field")
        except RuntimeError:
            check(False, "a delay set as text over AT-SPI is stored when the focus leaves the field (stored %r)"
                  % stored_database(self.home)["application"][row]["delay"])
        check(heard("object:property-change:accessible-name", lambda source, name: source == inspector and "42" in inspector.name,
                    since, "the inspector's name change"),
              "the inspector announces its title with the new delay (%r)" % inspector.name)

    def page_shown(self, shown, gone):
        """The list of the page shown, once the slide from the other page has ended."""
        page = find(self.main, pyatspi.ROLE_LIST, shown)
        return page if page is not None and state(page, pyatspi.STATE_SHOWING) \
            and find(self.main, pyatspi.ROLE_LIST, gone) is None else None

    @staticmethod
    def within(node, window):
        for _ in range(64):
            if node is None:
                return False
            if node == window:
                return True
            node = node.parent
        return False


class Watchdog:
    """Ends the reading when a part of it outlasts PART_LIMIT: a call the program
    never answers holds the reading's thread, which no time-out then frees. It
    says which part, where the reading waited, ends the program by its process
    ID and fails the run."""

    def __init__(self, program):
        self.program = program
        self.timer = None

    def arm(self, part):
        self.disarm()
        self.timer = threading.Timer(PART_LIMIT, self.expire, (part,))
        self.timer.daemon = True
        self.timer.start()

    def disarm(self):
        if self.timer is not None:
            self.timer.cancel()
            self.timer = None

    def expire(self, part):
        check(False, "%s: no answer within %d s; the reading waited here:" % (part, PART_LIMIT))
        faulthandler.dump_traceback(file=sys.stdout, all_threads=True)
        self.program.kill()
        report()
        sys.stdout.flush()
        os._exit(1)


def section(name, step, watchdog):
    """Runs one part of the reading; whatever it cannot reach fails it, and the reading goes on."""
    print(name)
    watchdog.arm(name)
    try:
        step()
    except Exception as error:  # pylint: disable=broad-except
        traceback.print_exc()
        check(False, "%s: %s: %s" % (name, type(error).__name__, error))
    finally:
        watchdog.disarm()


def report():
    print("%d passed, %d failed" % (passed, len(failures)))
    for failure in failures:
        print("  failed: " + failure)


def main():
    program_path, home = sys.argv[1], sys.argv[2]
    # A sanitized build under a loaded machine answers an action (detaching
    # the inspector builds a window) more slowly than the library's 0.8 s.
    Atspi.set_timeout(15000, 30000)
    pyatspi.Registry.registerEventListener(on_event, "object:property-change:accessible-name",
                                           "object:property-change:accessible-value", "object:state-changed:focused")
    program = subprocess.Popen([program_path])
    watchdog = Watchdog(program)
    try:
        watchdog.arm("the program on the accessibility bus")
        reader = Reader(program.pid, home)
        for name, step in (("one application", reader.one_application),
                           ("preferences at start", reader.preferences_at_start),
                           ("main window", reader.main_window),
                           ("first row selected", reader.first_row_selected),
                           ("simulation", reader.simulation),
                           ("simulated day and time", reader.simulated_day_and_time),
                           ("preferences", reader.preferences),
                           ("copy to startup applications", reader.copy_keeps_the_keyboard),
                           ("current row heard", reader.current_row_heard),
                           ("inspector opens quietly", reader.inspector_opens_quietly),
                           ("inspectors beside their rows", reader.popovers_beside_rows),
                           ("inspector", reader.inspector),
                           ("condition rows", reader.condition_rows),
                           ("keys on the condition rows", reader.condition_keys),
                           ("add condition by action", reader.add_condition_by_action),
                           ("delay set as text", reader.delay_set_as_text),
                           ("welcome", reader.welcome),
                           ("enable answers while confirming", reader.enable_answers_while_confirming)):
            section(name, step, watchdog)
    except Exception as error:  # pylint: disable=broad-except
        traceback.print_exc()
        check(False, "%s: %s" % (type(error).__name__, error))
    finally:
        watchdog.disarm()
        program.terminate()
        try:
            program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()
    report()
    return 1 if failures or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
