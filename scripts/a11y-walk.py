#!/usr/bin/python3
"""Walks both programs' accessible trees through AT-SPI, as a screen reader
sees them, and reports every showing interactive node without a name.

Run by scripts/a11y-walk.sh, which provides the X display and the session
bus. Usage: a11y-walk.py BUILD_DIR DEMO_DIR. Exits 1 when a node lacks a name
or a window did not come up.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

R = pyatspi
INTERACTIVE = {
    R.ROLE_PUSH_BUTTON, R.ROLE_TOGGLE_BUTTON, R.ROLE_CHECK_BOX, R.ROLE_RADIO_BUTTON,
    R.ROLE_COMBO_BOX, R.ROLE_TEXT, R.ROLE_ENTRY, R.ROLE_PASSWORD_TEXT, R.ROLE_SPIN_BUTTON,
    R.ROLE_SLIDER, R.ROLE_LIST, R.ROLE_LIST_ITEM, R.ROLE_TREE, R.ROLE_TREE_TABLE,
    R.ROLE_TREE_ITEM, R.ROLE_TABLE, R.ROLE_TABLE_CELL, R.ROLE_PAGE_TAB, R.ROLE_MENU_ITEM,
    R.ROLE_CANVAS,
}

problems = []
heard = []


def on_event(event):
    source = event.source
    heard.append("%s on %s %s: %s" % (event.type, source.getRoleName() if source else "?",
                                      source.name if source else "?", event.any_data))


def pump(seconds=1.0):
    """Lets the events that arrived meanwhile reach on_event."""
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.05)


def events_since(start):
    return heard[start:]


def wait_for(what, find, timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.3)
    problems.append("did not appear: " + what)
    return None


def app_named(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None


def window_titled(app, title):
    for win in app:
        if win is not None and win.name == title and win.getState().contains(R.STATE_SHOWING):
            return win
    return None


def nodes(node, depth=0):
    yield node, depth
    if depth > 40:
        return
    for child in node:
        if child is not None:
            yield from nodes(child, depth + 1)


def find(root, role, name):
    for node, _ in nodes(root):
        if node.getRole() == role and node.name == name:
            return node
    return None


def interactive(node):
    states = node.getState()
    return node.getRole() in INTERACTIVE or states.contains(R.STATE_FOCUSABLE)


def walk(title, root):
    showing = named = 0
    unnamed = []
    for node, depth in nodes(root):
        states = node.getState()
        if not states.contains(R.STATE_SHOWING) or not interactive(node):
            continue
        showing += 1
        if node.name.strip():
            named += 1
        else:
            unnamed.append("%s (%s)" % (node.getRoleName(), node.description or "no description"))
    print("== %s: %d showing interactive nodes, %d named, %d unnamed" % (title, showing, named, len(unnamed)))
    for node, depth in nodes(root):
        states = node.getState()
        if states.contains(R.STATE_SHOWING) and interactive(node) and node.getRole() not in (
                R.ROLE_TABLE_CELL, R.ROLE_TREE_ITEM, R.ROLE_LIST_ITEM):
            extra = []
            if states.contains(R.STATE_CHECKED):
                extra.append("checked")
            if node.description:
                extra.append("description: " + node.description)
            print("   %-14s %s%s" % (node.getRoleName(), node.name, "  [" + "; ".join(extra) + "]" if extra else ""))
    for u in unnamed:
        print("   UNNAMED " + u)
        problems.append("%s: unnamed %s" % (title, u))


def click(node, times=1):
    if node is None:
        problems.append("a control to press was not found by its name")
        return
    ext = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = ext.x + ext.width // 2, ext.y + ext.height // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "--repeat", str(times), "--delay", "80", "1"],
                   check=True)
    time.sleep(0.8)


def walk_editor(build):
    proc = subprocess.Popen([os.path.join(build, "editor", "Tacklepad")])
    try:
        app = wait_for("Tacklepad", lambda: app_named("Tacklepad"))
        win = app and wait_for("editor window", lambda: window_titled(app, "仕掛け（地図）エディター"))
        if not win:
            return
        time.sleep(1)
        walk("Tacklepad, rig mode", win)
        canvas = find(win, R.ROLE_CANVAS, "描画面")
        if canvas is None:
            problems.append("no canvas named 描画面")
            return
        # The surface's description follows the tool, and a stamp's button
        # stops being checked when the press drops its tool: both announced.
        for step, node in (("choose 細　ライン", find(win, R.ROLE_RADIO_BUTTON, "細　ライン")),
                           ("choose 固定テンビン", find(win, R.ROLE_RADIO_BUTTON, "固定テンビン")),
                           ("press on the surface", canvas)):
            start = len(heard)
            click(node)
            pump()
            print("-- %s: surface says \"%s\"" % (step, canvas.description))
            for e in events_since(start):
                print("   event " + e)
            if not any("accessible-description" in e and "描画面" in e for e in events_since(start)):
                problems.append("no description event after: " + step)
        # The stamp changed the picture: the mode switch asks first.
        click(find(win, R.ROLE_PUSH_BUTTON, "仕掛け図へ"))
        box = wait_for("the question before the switch", lambda: window_titled(app, "仕掛けエディター"))
        if box:
            walk("Tacklepad, the question " + "".join(
                n.name for n, _ in nodes(box) if n.getRole() == R.ROLE_LABEL and n.name), box)
            click(find(box, R.ROLE_PUSH_BUTTON, "いいえ"))
        for item in ("波止", "線", "部品"):
            click(find(win, R.ROLE_RADIO_BUTTON, item))
            walk("Tacklepad, point-map mode, set " + item, win)
    finally:
        proc.terminate()
        proc.wait()


def walk_setup(build, demo):
    env = dict(os.environ, WINEPREFIX=os.path.join(demo, "wineprefix"))
    proc = subprocess.Popen([os.path.join(build, "setup", "Tidesetup")], cwd=demo, env=env)
    try:
        app = wait_for("Tidesetup", lambda: app_named("Tidesetup"))
        if not app:
            return
        main = wait_for("launcher", lambda: next((w for w in app if w.getState().contains(R.STATE_SHOWING)), None))
        time.sleep(1)
        walk("Tidesetup launcher: " + main.name, main)

        # New installation: the folder chooser, then the installation window.
        click(find(main, R.ROLE_PUSH_BUTTON, "Ｔｉｄｅｂｏｏｋ　の新規インストール"))
        chooser = wait_for("folder chooser", lambda: window_titled(app, "フォルダーの指定"))
        if not chooser:
            return
        walk("Tidesetup: " + chooser.name, chooser)
        click(find(chooser, R.ROLE_PUSH_BUTTON, "標準フォルダーにインストール"))
        # The question whether to make the folder comes first.
        box = wait_for("folder question", lambda: next((w for w in app if w.getState().contains(R.STATE_SHOWING)
                                                        and find(w, R.ROLE_PUSH_BUTTON, "はい(Y)")), None))
        if not box:
            return
        walk("Tidesetup message box: " + box.name, box)
        click(find(box, R.ROLE_PUSH_BUTTON, "はい(Y)"))
        new = wait_for("new installation window",
                       lambda: next((w for w in app if w.getState().contains(R.STATE_SHOWING)
                                     and find(w, R.ROLE_PUSH_BUTTON, "インストール開始")), None))
        if not new:
            return
        walk("Tidesetup: " + new.name, new)
        click(find(new, R.ROLE_PUSH_BUTTON, "キャンセル"))
        # The launcher's closing note, if any.
        time.sleep(1)
        for w in app:
            if w.getState().contains(R.STATE_SHOWING) and w.getRole() in (R.ROLE_DIALOG, R.ROLE_ALERT):
                walk("Tidesetup message box: " + w.name, w)
                click([n for n, _ in nodes(w) if n.getRole() == R.ROLE_PUSH_BUTTON][0])

        # Upgrade: the installed-folder chooser, then the upgrade window.
        click(find(main, R.ROLE_PUSH_BUTTON, "Ｃａｔｃｈｆｉｌｅ　からのバージョンアップ"))
        upchooser = wait_for("installed folder chooser",
                             lambda: next((w for w in app if w.getState().contains(R.STATE_SHOWING)
                                           and find(w, R.ROLE_TREE, "フォルダーの一覧")), None))
        if not upchooser:
            return
        walk("Tidesetup: " + upchooser.name, upchooser)
        folder = wait_for("Catchfile in the tree",
                          lambda: next((n for n, _ in nodes(upchooser) if n.name == "Catchfile"
                                        and n.getState().contains(R.STATE_SHOWING)), None))
        if not folder:
            return
        click(folder, times=2)
        click(next(n for n, _ in nodes(upchooser) if n.getRole() == R.ROLE_PUSH_BUTTON
                   and n.name.startswith("インストール済みフォルダー")))
        upgrade = wait_for("upgrade window",
                           lambda: next((w for w in app if w.getState().contains(R.STATE_SHOWING)
                                         and find(w, R.ROLE_PUSH_BUTTON, "ＤＢのバックアップ")), None))
        if upgrade:
            walk("Tidesetup: " + upgrade.name, upgrade)
    finally:
        proc.terminate()
        proc.wait()


def main():
    build, demo = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    os.environ.pop("QT_QPA_PLATFORM", None)
    pyatspi.Registry.registerEventListener(on_event, "object:property-change:accessible-description",
                                           "object:state-changed:checked")
    walk_editor(build)
    walk_setup(build, demo)
    if problems:
        print("PROBLEMS:")
        for p in problems:
            print("  " + p)
        return 1
    print("every showing interactive node has a name")
    return 0


if __name__ == "__main__":
    sys.exit(main())
