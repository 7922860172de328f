#!/usr/bin/python3
"""Reads the running app over AT-SPI as a screen reader does.

Starts a virtual display, the accessibility bus and the app in a fresh home, answers the
notifications question, then visits every tab, the editor (opened from a template's thumbnail)
and the export screen through AT-SPI actions only. On each it checks that every control that is
showing has a name and a role, and that a table of well-known controls is there.
Run it under a private session bus (dbus-run-session). Every wait has a time-out.
"""

import argparse
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# pyatspi connects to the accessibility bus when it is imported: that happens once the bus runs.
Atspi = GLib = Gio = pyatspi = None

STEP_TIMEOUT = 30  # seconds for any one thing to appear
TOTAL_TIMEOUT = 240  # seconds for the whole run; ctest allows a little more

# Roles a person acts on: each of them needs a name when it is showing.
CONTROL_ROLES = {
    'push button', 'toggle button', 'check box', 'radio button', 'page tab', 'entry',
    'password text', 'list item', 'table cell', 'menu item', 'combo box', 'slider',
    'spin button', 'link', 'push button menu', 'check menu item', 'radio menu item',
}
# Actions every focusable widget has; having only these does not make an object a control.
FOCUS_ONLY_ACTIONS = {'SetFocus', 'setFocus'}


# Controls each tab must show, by role and name, beside the general check.
TAB_CONTROLS = {
    'Templates': [('page tab', 'Templates'), ('list item', 'Birthday 1'),
                  ('list item', 'Wedding 2')],
    'Writer': [('push button', 'Send')],
    'Countdowns': [('push button', 'Add Countdown')],
    'Settings': [('push button', 'Preferences')],
}


class Failure(Exception):
    pass


def spin(seconds):
    """Runs the GLib main loop (AT-SPI events, D-Bus) for `seconds`."""
    context = GLib.MainContext.default()
    done = []
    GLib.timeout_add(max(1, int(seconds * 1000)), lambda: done.append(True) and False)
    while not done:
        context.iteration(True)


def wait_until(what, condition, timeout=STEP_TIMEOUT):
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except GLib.Error:
            value = None  # the object went away while we looked at it; look again
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f'timed out after {timeout} s waiting for {what}')
        spin(0.05)


# --- processes ---------------------------------------------------------------------------------

class Processes:
    """The display, the accessibility bus and the app, ended in reverse order."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.started = []

    def start(self, name, argv, env=None, pass_fds=()):
        log = open(os.path.join(self.workdir, name + '.log'), 'wb')
        process = subprocess.Popen(argv, env=env, stdout=log, stderr=subprocess.STDOUT,
                                   stdin=subprocess.DEVNULL, pass_fds=pass_fds)
        self.started.append((name, process, log))
        return process

    def log(self, name):
        path = os.path.join(self.workdir, name + '.log')
        if not os.path.exists(path):
            return ''
        with open(path, 'rb') as log:
            return log.read().decode('utf-8', 'replace')

    def stop(self):
        for name, process, log in reversed(self.started):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(timeout=5)
            log.close()


def start_display(processes):
    """Xvfb on a display number it picks itself; returns ':N'."""
    read_end, write_end = os.pipe()
    processes.start('xvfb', ['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1024x1280x24',
                             '-nolisten', 'tcp', '-noreset'], pass_fds=(write_end,))
    os.close(write_end)
    number = b''
    deadline = time.monotonic() + STEP_TIMEOUT
    while not number.endswith(b'\n'):
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([read_end], [], [], remaining)[0]:
            raise Failure('Xvfb did not say which display it took:\n' + processes.log('xvfb'))
        chunk = os.read(read_end, 16)
        if not chunk:
            raise Failure('Xvfb ended:\n' + processes.log('xvfb'))
        number += chunk
    os.close(read_end)
    return ':' + number.decode().strip()


def session_bus_has(name):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
                          'NameHasOwner', GLib.Variant('(s)', (name,)), GLib.VariantType('(b)'),
                          Gio.DBusCallFlags.NONE, 2000, None)
    return reply.unpack()[0]


# --- reading the tree --------------------------------------------------------------------------

def role_of(node):
    return node.getRoleName()


def states_of(node):
    return node.getState()


def is_showing(node):
    states = states_of(node)
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def action_names(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ('Press', 'press', 'Toggle', 'toggle', 'click'):
        if wanted in names:
            if not action.doAction(names.index(wanted)):
                raise Failure(f'{describe(node)} refused its {wanted} action')
            return
    raise Failure(f'{describe(node)} has no press action (actions: {names})')


def describe(node):
    try:
        return f'{role_of(node)} "{node.name}"'
    except GLib.Error:
        return 'a vanished object'


def children(node):
    count = node.childCount
    for index in range(min(count, 5000)):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield child


def showing_nodes(root, path=(), depth=0):
    """Every showing object under `root`, with the path of roles and names that leads to it."""
    here = path + (describe(root),)
    yield root, here
    if depth > 60:
        return
    for child in children(root):
        try:
            if is_showing(child):
                yield from showing_nodes(child, here, depth + 1)
        except GLib.Error:
            continue  # it left while we walked; what replaced it is checked on the next screen


def is_control(node):
    role = role_of(node)
    if role in CONTROL_ROLES:
        return True
    if role == 'text' and states_of(node).contains(pyatspi.STATE_EDITABLE):
        return True
    return any(name not in FOCUS_ONLY_ACTIONS for name in action_names(node))


def unnamed_controls(app):
    problems = []
    for window in children(app):
        if not is_showing(window):
            continue
        for node, path in showing_nodes(window):
            try:
                if not is_control(node):
                    continue
                if not node.name.strip() or role_of(node) in ('unknown', 'invalid'):
                    problems.append(' > '.join(path[-6:]))
            except GLib.Error:
                continue
    return problems


def find(app, role, name=None, prefix=None):
    """The first showing object of `role` whose name is `name` (or starts with `prefix`)."""
    for window in children(app):
        if not is_showing(window):
            continue
        for node, _ in showing_nodes(window):
            if role_of(node) != role:
                continue
            if name is not None and node.name != name:
                continue
            if prefix is not None and not node.name.startswith(prefix):
                continue
            return node
    return None


def find_all(app, role):
    found = []
    for window in children(app):
        if is_showing(window):
            found.extend(node for node, _ in showing_nodes(window) if role_of(node) == role)
    return found


# --- the visit ---------------------------------------------------------------------------------

class Visit:
    def __init__(self, app):
        self.app = app
        self.problems = []
        self.seen = set()  # (role, name) of every control met

    def check_screen(self, screen):
        problems = unnamed_controls(self.app)
        self.problems.extend(f'{screen}: unnamed {path}' for path in problems)
        for window in children(self.app):
            if is_showing(window):
                for node, _ in showing_nodes(window):
                    try:
                        self.seen.add((screen, role_of(node), node.name))
                    except GLib.Error:
                        continue
        print(f'{screen}: checked ({len(problems)} unnamed)', flush=True)

    def expect(self, screen, role, name=None, prefix=None):
        node = find(self.app, role, name=name, prefix=prefix)
        if node is None:
            self.problems.append(f'{screen}: no showing {role} "{name or prefix + "…"}"')
        return node


def answer_notifications_question(app):
    """The first start asks whether reminders may be shown; a person answers it."""
    button = wait_until('the notifications question',
                        lambda: find(app, 'push button', name="Don't Allow"))
    press(button)
    wait_until('the question to close',
               lambda: find(app, 'push button', name="Don't Allow") is None)


def select_tab(app, title):
    tab = wait_until(f'the "{title}" tab', lambda: find(app, 'page tab', name=title))
    press(tab)
    wait_until(f'the "{title}" tab to be selected',
               lambda: states_of(tab).contains(pyatspi.STATE_SELECTED))


def dump(app):
    """Prints the showing tree, for a person looking at why the check failed."""
    for window in children(app):
        if is_showing(window):
            for node, path in showing_nodes(window):
                print('  ' * (len(path) - 1) + describe(node), action_names(node))


def visit(app, dump_tree, problems):
    v = Visit(app)
    v.problems = problems
    answer_notifications_question(app)
    if dump_tree:
        dump(app)

    tabs = wait_until('the tab bar', lambda: find_all(app, 'page tab'))
    titles = [tab.name for tab in tabs]
    if 'Templates' not in titles:
        v.problems.append(f'no "Templates" page tab among {titles}')
    for title in titles:
        select_tab(app, title)
        for role, name in TAB_CONTROLS.get(title, []):
            v.expect(f'tab "{title}"', role, name)
        v.check_screen(f'tab "{title}"')
    missing_tabs = set(TAB_CONTROLS) - set(titles)
    if missing_tabs:
        v.problems.append(f'no page tabs {sorted(missing_tabs)} among {titles}')

    # The editor, opened from a thumbnail as a person would.
    select_tab(app, 'Templates')
    thumbnail = wait_until('the "Birthday 1" thumbnail', lambda: find(app, 'list item', 'Birthday 1'))
    press(thumbnail)
    canvas = wait_until('the editor canvas', lambda: find(app, 'canvas', 'Card'))
    text = wait_until('a text on the canvas', lambda: find(app, 'label', prefix='Text: '))
    v.expect('editor', 'image', 'Background')
    v.expect('editor', 'push button', 'Export')
    v.expect('editor', 'push button', 'Undo')
    v.check_screen('editor')

    # Selecting the text shows its panel with the palette; a screen reader hears of it.
    heard = []

    def listen(event):
        try:
            heard.append((event.type, event.source.name, event.detail1))
        except GLib.Error:
            pass
    pyatspi.Registry.registerEventListener(listen, 'object:state-changed:selected',
                                           'object:state-changed:focused')
    try:
        press(text)
        wait_until('the text to be selected',
                   lambda: states_of(text).contains(pyatspi.STATE_SELECTED))
        wait_until('the selection to be announced', lambda: any(
            name == text.name and detail == 1 for _, name, detail in heard))
    finally:
        pyatspi.Registry.deregisterEventListener(listen, 'object:state-changed:selected',
                                                 'object:state-changed:focused')
    colour = wait_until('the Color option', lambda: find(app, 'push button', 'Color'))
    press(colour)
    wait_until('the "Red" swatch', lambda: find(app, 'list item', 'Red'))
    v.expect('text panel', 'list item', 'Dark blue')
    v.check_screen('text panel')
    if canvas.childCount < 2:
        v.problems.append(f'the canvas lists {canvas.childCount} items, not its background and texts')

    # The background panel from the options bar, its gradients in sight.
    press(wait_until('the Background option', lambda: find(app, 'push button', 'Background')))
    press(wait_until('the Gradient option', lambda: find(app, 'push button', 'Gradient')))
    wait_until('the gradients', lambda: find(app, 'list item', 'Gradient 1'))
    v.check_screen('background panel')

    press(wait_until('the Export button', lambda: find(app, 'push button', 'Export')))
    format_tile = wait_until('the export screen', lambda: find(app, 'push button', 'Format'))
    v.expect('export', 'push button', 'Save')
    v.expect('export', 'push button', 'Back')
    v.expect('export', 'push button', 'Print')
    v.check_screen('export')

    # The format sheet: one choice per format, the chosen one checked.
    press(format_tile)
    png = wait_until('the format choices', lambda: find(app, 'radio button', 'PNG'))
    jpg = v.expect('format sheet', 'radio button', 'JPG')
    if jpg is not None and not states_of(jpg).contains(pyatspi.STATE_CHECKED):
        v.problems.append('format sheet: the chosen format "JPG" is not checked')
    v.check_screen('format sheet')
    press(png)
    wait_until('PNG to be chosen', lambda: format_tile.description == 'PNG')


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--app', required=True)
    parser.add_argument('--bus-launcher', default='/usr/libexec/at-spi-bus-launcher')
    parser.add_argument('--dump', action='store_true', help='print the tree of the first screen')
    args = parser.parse_args()

    global Atspi, GLib, Gio, pyatspi
    import gi
    gi.require_version('Atspi', '2.0')
    from gi.repository import GLib as glib, Gio as gio
    GLib, Gio = glib, gio

    def out_of_time(*_):
        raise Failure(f'the whole check took more than {TOTAL_TIMEOUT} s')
    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(TOTAL_TIMEOUT)

    workdir = tempfile.mkdtemp(prefix='velloria-a11y-')
    processes = Processes(workdir)
    try:
        display = start_display(processes)
        env = dict(os.environ, DISPLAY=display)
        # Our own accessibility bus, never the desktop's the test may have been started from.
        env.pop('AT_SPI_BUS_ADDRESS', None)
        os.environ.pop('AT_SPI_BUS_ADDRESS', None)
        os.environ['DISPLAY'] = display
        processes.start('bus', [args.bus_launcher, '--launch-immediately'], env=env)
        wait_until('the accessibility bus', lambda: session_bus_has('org.a11y.Bus'))

        from gi.repository import Atspi as atspi
        import pyatspi as client
        Atspi, pyatspi = atspi, client
        Atspi.set_timeout(5000, 15000)

        home = os.path.join(workdir, 'home')
        os.makedirs(home)
        runtime = os.path.join(workdir, 'runtime')
        os.makedirs(runtime, mode=0o700)
        app_env = dict(env, VELLORIA_HOME=home, HOME=home, QT_QPA_PLATFORM='xcb',
                       XDG_RUNTIME_DIR=runtime,
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1', QT_ACCESSIBILITY='1',
                       XDG_CONFIG_HOME=os.path.join(home, '.config'),
                       XDG_DATA_HOME=os.path.join(home, '.local', 'share'),
                       XDG_CACHE_HOME=os.path.join(home, '.cache'))
        app_process = processes.start('app', [args.app], env=app_env)

        def the_app():
            if app_process.poll() is not None:
                raise Failure(f'the app ended ({app_process.returncode}):\n' + processes.log('app'))
            desktop = pyatspi.Registry.getDesktop(0)
            for candidate in children(desktop):
                if candidate.get_process_id() == app_process.pid and candidate.childCount > 0:
                    return candidate
            return None
        app = wait_until('the app on the accessibility bus', the_app)

        problems = []
        try:
            visit(app, args.dump, problems)
        except Failure:
            print('\n'.join(problems))
            print('--- what was showing ---')
            dump(app)
            raise
        if problems:
            print('\n'.join(problems))
            print(f'FAILED: {len(problems)} problems')
            return 1
        print('every control that showed had a name and a role')
        return 0
    except Failure as failure:
        print(f'FAILED: {failure}')
        app_log = processes.log('app')
        if app_log:
            print('--- app output ---\n' + app_log[-4000:])
        return 1
    finally:
        signal.alarm(0)
        processes.stop()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
