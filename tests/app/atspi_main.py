#!/usr/bin/python3
"""Uses the signed-in app through the accessibility bus only, as a screen reader user would.

atspi_main.py <pid> <peer> <message>

In the application with process id <pid>: opens the 消息 tab, opens the
conversation with <peer> from the list (its row reads "<peer>，<preview>"), types <message> into the message
field and presses "发送", waits for it to be read out as the user's own, goes
back; on 遇见 presses "喜欢 <name>" on the card (and "再逛逛" if that makes a match); on 我的 opens "偏好设置" and presses
"保存". Only accessible actions press anything; keys are typed only into the
field the reader focused. Exits non-zero with the reason on failure.
"""
import sys

import pyatspi

import atspi_signin as reader

BUTTONS = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_PAGE_TAB,
           pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_LINK, pyatspi.ROLE_LIST_ITEM)


def shown(node):
    states = node.getState()
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def named(app, name, roles=None, prefix=False, enabled=False):
    """The first shown node called `name` (or starting with it), of one of `roles`."""
    def match(node):
        try:
            if roles is not None and node.getRole() not in roles:
                return False
            text = node.name or ""
            if not (text.startswith(name) if prefix else text == name):
                return False
            if enabled and not node.getState().contains(pyatspi.STATE_ENABLED):
                return False
            return shown(node)
        except Exception:
            return False
    return pyatspi.findDescendant(app, match, breadth_first=True)


def button_names(app):
    """The names of every shown button, to notice the page change under the reader."""
    def match(node):
        try:
            return node.getRole() in BUTTONS and shown(node)
        except Exception:
            return False
    return sorted(node.name or "" for node in pyatspi.findAllDescendants(app, match))


def type_text(field, text):
    if not field.queryComponent().grabFocus():
        reader.fail("'%s' refused the focus" % field.name)
    reader.wait_for("the focus in '%s'" % field.name, lambda: field.getState().contains(pyatspi.STATE_FOCUSED))
    for ch in text:
        pyatspi.Registry.generateKeyboardEvent(ord(ch), None, pyatspi.KEY_SYM)
    reader.wait_for("the text in '%s'" % field.name, lambda: reader.text_of(field) == text)
    print("typed into", repr(field.name), flush=True)


def main():
    pid = int(sys.argv[1])
    peer = sys.argv[2]
    message = sys.argv[3]
    app = reader.wait_for("the application on the accessibility bus", lambda: reader.application(pid))
    reader.SEEN["app"] = app

    # A conversation from the list, and a message in it.
    reader.press(reader.wait_for("the 消息 tab", lambda: named(app, "消息", BUTTONS)))
    reader.press(reader.wait_for("the row of " + peer, lambda: named(app, peer + "，", BUTTONS, prefix=True)))
    field = reader.wait_for("the message field", lambda: reader.find(app, pyatspi.ROLE_TEXT, "说点什么…", editable=True))
    type_text(field, message)
    reader.press(reader.wait_for("发送 enabled", lambda: named(app, "发送", BUTTONS, enabled=True)))
    reader.wait_for("the message read out as the user's own", lambda: named(app, "我：" + message))
    reader.press(reader.wait_for("返回消息", lambda: named(app, "返回消息", BUTTONS)))

    # A card on the meet tab.
    reader.press(reader.wait_for("the 遇见 tab", lambda: named(app, "遇见", BUTTONS)))
    # A card's buttons say whose they are: "喜欢 许知远".
    like = reader.wait_for("喜欢 on the card", lambda: named(app, "喜欢 ", BUTTONS, prefix=True, enabled=True))
    before = button_names(app)
    reader.press(like)
    # The next card, or the match announcement when the person liked back.
    reader.wait_for("the deck to answer the like", lambda: button_names(app) != before)
    later = named(app, "再逛逛", BUTTONS)
    if later is not None:
        reader.press(later)
        reader.wait_for("the match announcement closed", lambda: named(app, "再逛逛", BUTTONS) is None)

    # The preferences from the me tab, saved.
    reader.press(reader.wait_for("the 我的 tab", lambda: named(app, "我的", BUTTONS)))
    reader.press(reader.wait_for("偏好设置", lambda: named(app, "偏好设置", BUTTONS, prefix=True)))
    reader.press(reader.wait_for("保存", lambda: named(app, "保存", BUTTONS, enabled=True)))
    reader.wait_for("the preferences closed", lambda: named(app, "保存", BUTTONS) is None)
    print("done", flush=True)


if __name__ == "__main__":
    main()
