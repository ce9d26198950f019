#!/usr/bin/python3
"""Signs in through the accessibility bus only, as a screen reader user would.

atspi_signin.py <pid> <phone>

Finds the sign-in page of the application with process id <pid> by role and
name, focuses the phone field and types the number into it, presses
"获取验证码", waits for the code to arrive, ticks the agreement and presses
"验证并登录". Prints what it did; exits non-zero with the reason on failure.
"""
import sys
import time

import pyatspi

AGREEMENT = "我已阅读并同意《用户协议》与《隐私政策》，并知悉平台不提供线上转账、不索要验证码。"


SEEN = {"app": None}


def dump(node, depth=0, budget=[400]):
    # What the reader saw, so a failure shows the tree it searched.
    if node is None or budget[0] <= 0:
        return
    budget[0] -= 1
    try:
        states = node.getState()
        showing = "" if states.contains(pyatspi.STATE_SHOWING) else " (hidden)"
        print("  " * depth + "%s %r%s" % (node.getRoleName(), node.name, showing), flush=True)
        for child in node:
            dump(child, depth + 1)
    except Exception as error:
        print("  " * depth + "<unreadable: %s>" % error, flush=True)


def fail(message):
    print("FAIL:", message, flush=True)
    if SEEN["app"] is not None:
        dump(SEEN["app"])
    sys.exit(1)


def wait_for(what, probe, seconds=20):
    # Polls: the bus is asynchronous and the page answers on its own thread.
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def find(app, role, name, editable=False):
    def match(node):
        try:
            states = node.getState()
            return (node.getRole() == role and node.name == name and states.contains(pyatspi.STATE_SHOWING)
                    and (not editable or states.contains(pyatspi.STATE_EDITABLE)))
        except Exception:
            return False
    return pyatspi.findDescendant(app, match, breadth_first=True)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def press(node, names=("Press", "press", "click", "Toggle", "toggle")):
    """Triggers the node's first action, as a screen reader does, which must be its press."""
    # Read before pressing: a press that closes a page takes the node with it.
    role, name = node.getRoleName(), node.name
    action = node.queryAction()
    if action.nActions == 0:
        fail("'%s' offers no press action" % name)
    first = action.getName(0)
    if first not in names:
        fail("the first action of '%s' is '%s', not its press" % (name, first))
    if not action.doAction(0):
        fail("the action of '%s' was refused" % name)
    print("pressed", role, repr(name), flush=True)


def main():
    pid = int(sys.argv[1])
    phone = sys.argv[2]
    app = wait_for("the application on the accessibility bus", lambda: application(pid))
    print("application:", app.name, flush=True)
    SEEN["app"] = app

    phone_field = wait_for("the phone field", lambda: find(app, pyatspi.ROLE_TEXT, "手机号", editable=True))
    code_field = find(app, pyatspi.ROLE_TEXT, "验证码", editable=True) or fail("no code field")
    find(app, pyatspi.ROLE_TEXT, "邀请码", editable=True) or fail("no invite field")
    code_button = find(app, pyatspi.ROLE_PUSH_BUTTON, "获取验证码") or fail("no code button")
    agreement = find(app, pyatspi.ROLE_CHECK_BOX, AGREEMENT) or fail("no agreement check box")
    sign_in = find(app, pyatspi.ROLE_PUSH_BUTTON, "验证并登录") or fail("no sign-in button")

    # Qt Quick offers no editable-text interface: the number is typed, as a
    # screen reader user types it, into the field the reader focused.
    if not phone_field.queryComponent().grabFocus():
        fail("the phone field refused the focus")
    wait_for("the focus in the phone field", lambda: phone_field.getState().contains(pyatspi.STATE_FOCUSED))
    for _ in range(len(text_of(phone_field)) + 2):
        pyatspi.Registry.generateKeyboardEvent(0xFF08, None, pyatspi.KEY_SYM)  # BackSpace
    wait_for("the phone field emptied", lambda: text_of(phone_field) == "")
    for digit in phone:
        pyatspi.Registry.generateKeyboardEvent(0x30 + int(digit), None, pyatspi.KEY_SYM)
    wait_for("the phone in its field", lambda: text_of(phone_field) == phone)
    print("phone field:", text_of(phone_field), flush=True)

    if text_of(code_field):
        fail("the code field starts filled")
    press(code_button)
    wait_for("the code in its field", lambda: len(text_of(code_field)) == 6)
    print("code field:", text_of(code_field), flush=True)

    if agreement.getState().contains(pyatspi.STATE_CHECKED):
        fail("the agreement starts ticked")
    press(agreement)
    wait_for("the agreement ticked", lambda: agreement.getState().contains(pyatspi.STATE_CHECKED))
    wait_for("sign-in enabled", lambda: sign_in.getState().contains(pyatspi.STATE_ENABLED))
    press(sign_in)
    print("done", flush=True)


if __name__ == "__main__":
    main()
