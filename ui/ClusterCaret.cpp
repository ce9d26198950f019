#include "ClusterCaret.h"

#include <TextRules.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaProperty>

#include <algorithm>

namespace {

// The edge of the character holding `pos`: onward (+1), back (-1) or the
// nearer one (0). A position between two characters stays.
int snap(const QString &text, int pos, int direction)
{
    if (TextRules::isBoundary(text, pos))
        return pos;
    const int before = TextRules::boundaryBefore(text, pos);
    const int after = TextRules::boundaryAfter(text, pos);
    if (direction > 0)
        return after;
    if (direction < 0)
        return before;
    return pos - before < after - pos ? before : after;
}

bool isParagraphEnd(QChar c) { return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator; }

} // namespace

ClusterCaret::ClusterCaret(QObject *parent) : QObject(parent) {}

void ClusterCaret::setTarget(QQuickItem *target)
{
    if (m_target == target)
        return;
    disconnect(m_caretConn);
    disconnect(m_selectConn);
    disconnect(m_textConn);
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = target;
    if (m_target) {
        m_target->installEventFilter(this);
        const QMetaObject *mo = m_target->metaObject();
        const QMetaMethod moved = metaObject()->method(metaObject()->indexOfSlot("caretMoved()"));
        auto follow = [&](const char *name) {
            const int idx = mo->indexOfProperty(name);
            if (idx >= 0 && mo->property(idx).hasNotifySignal())
                return connect(m_target, mo->property(idx).notifySignal(), this, moved);
            return QMetaObject::Connection();
        };
        m_caretConn = follow("cursorPosition");
        m_selectConn = follow("selectionStart");
        m_textConn = follow("text");
        m_lastCaret = caret();
    }
    emit targetChanged();
}

QString ClusterCaret::text() const { return m_target ? m_target->property("text").toString() : QString(); }

int ClusterCaret::caret() const { return m_target ? m_target->property("cursorPosition").toInt() : 0; }

int ClusterCaret::anchor() const
{
    const int start = m_target->property("selectionStart").toInt();
    const int end = m_target->property("selectionEnd").toInt();
    if (start == end)
        return caret();
    return caret() == start ? end : start;
}

bool ClusterCaret::composing() const { return m_target && m_target->property("inputMethodComposing").toBool(); }

bool ClusterCaret::rightToLeftAt(const QString &text, int pos) const
{
    if (!m_target->inherits("QQuickTextInput")) {
        // A multi-line editor gives each paragraph its own direction.
        qsizetype start = std::clamp<qsizetype>(pos, 0, text.size());
        qsizetype end = start;
        while (start > 0 && !isParagraphEnd(text.at(start - 1)))
            --start;
        while (end < text.size() && !isParagraphEnd(text.at(end)))
            ++end;
        return QStringView(text).mid(start, end - start).isRightToLeft();
    }
    // A single-line field takes its direction from the first letter or
    // number that has one, Arabic digits counting as right to left.
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirL:
            return false;
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
            return true;
        default:
            break;
        }
    }
    return false;
}

void ClusterCaret::place(int anchor, int caret)
{
    m_placing = true;
    if (anchor == caret)
        m_target->setProperty("cursorPosition", caret);
    else
        QMetaObject::invokeMethod(m_target, "select", Q_ARG(int, anchor), Q_ARG(int, caret));
    m_placing = false;
    m_lastCaret = this->caret();
}

void ClusterCaret::caretMoved()
{
    if (!m_target)
        return;
    const int now = caret();
    if (m_placing || composing()) {
        m_lastCaret = now;
        return;
    }
    const QString t = text();
    const int c = std::clamp<int>(now, 0, int(t.size()));
    const int a = std::clamp<int>(anchor(), 0, int(t.size()));
    int direction = 0;
    if (m_keyRunning)
        direction = m_keyDirection != 0 ? m_keyDirection : (c > m_lastCaret) - (c < m_lastCaret);
    int newCaret = c;
    int newAnchor = a;
    if (a == c) {
        newCaret = newAnchor = snap(t, c, direction);
    } else {
        // A selection holds every character it touches.
        newAnchor = snap(t, a, c > a ? -1 : 1);
        newCaret = snap(t, c, c > a ? 1 : -1);
    }
    if (newCaret != c || newAnchor != a)
        place(newAnchor, newCaret);
    else
        m_lastCaret = now;
}

bool ClusterCaret::handleKey(QKeyEvent *key)
{
    if (composing())
        return false;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    const QString t = text();
    const int c = std::clamp<int>(caret(), 0, int(t.size()));
    const int a = std::clamp<int>(anchor(), 0, int(t.size()));
    const bool selected = a != c;
    const bool readOnly = m_target->property("readOnly").toBool();
    const bool rtl = rightToLeftAt(t, c);

    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (mods & ~Qt::ShiftModifier)
            return false; // by words: the field moves, the caret is snapped after
        const bool forward = (key->key() == Qt::Key_Right) != rtl;
        const int step = forward ? TextRules::boundaryAfter(t, c) : TextRules::boundaryBefore(t, c);
        if (selected && mods == Qt::NoModifier) {
            const int edge = forward ? std::max(a, c) : std::min(a, c);
            place(edge, edge);
            return true;
        }
        // At either end the key goes on to the page, as the field's own does.
        if (step == c) {
            key->ignore();
            return true;
        }
        place(mods == Qt::ShiftModifier ? a : step, step);
        return true;
    }
    case Qt::Key_Backspace:
    case Qt::Key_Delete: {
        if (readOnly)
            return false;
        const bool back = key->key() == Qt::Key_Backspace;
        if (mods == Qt::ControlModifier) {
            // A word at a time: the field selects the word as it would,
            // the selection grows to whole characters, and goes.
            if (!selected) {
                const bool left = back != rtl;
                QKeyEvent select(QEvent::KeyPress, left ? Qt::Key_Left : Qt::Key_Right,
                                 Qt::ControlModifier | Qt::ShiftModifier);
                QCoreApplication::sendEvent(m_target, &select);
            }
            if (anchor() != caret()) {
                QKeyEvent remove(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
                QCoreApplication::sendEvent(m_target, &remove);
            }
            return true;
        }
        // Backspace with Shift is still Backspace; Shift+Delete cuts.
        if (back ? (mods & ~Qt::ShiftModifier) : mods != Qt::NoModifier)
            return false;
        // The field deletes a selection whole: the character is selected
        // first, so the undo history keeps it as one step too.
        if (!selected) {
            const int other = back ? TextRules::boundaryBefore(t, c) : TextRules::boundaryAfter(t, c);
            if (other != c)
                place(c, other);
        }
        return false;
    }
    default:
        return false;
    }
}

bool ClusterCaret::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (handleKey(key))
            return true;
        // Keys the field handles itself: Home and End, a word or a line at
        // a time. The caret it lands on moves on the way the key went.
        const bool rtl = rightToLeftAt(text(), caret());
        switch (key->key()) {
        case Qt::Key_Left:
            m_keyDirection = rtl ? 1 : -1;
            break;
        case Qt::Key_Right:
            m_keyDirection = rtl ? -1 : 1;
            break;
        case Qt::Key_Up:
        case Qt::Key_PageUp:
        case Qt::Key_Home:
            m_keyDirection = -1;
            break;
        case Qt::Key_Down:
        case Qt::Key_PageDown:
        case Qt::Key_End:
            m_keyDirection = 1;
            break;
        default:
            m_keyDirection = 0;
            break;
        }
        if (!m_keyRunning) {
            m_keyRunning = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_keyRunning = false;
                    m_keyDirection = 0;
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}
