#include "TextLimiter.h"

#include "KitFocus.h"

#include <TextRules.h>

#include <QEvent>
#include <QMetaMethod>

TextLimiter::TextLimiter(QObject *parent) : QObject(parent) {}

QString TextLimiter::cut(const QString &text, int limit) { return TextRules::left(text, limit); }

int TextLimiter::graphemeCount(const QString &text) { return TextRules::count(text); }

void TextLimiter::setTarget(QQuickItem *target)
{
    if (m_target == target)
        return;
    disconnect(m_textConn);
    disconnect(m_editedConn);
    disconnect(m_composeConn);
    if (m_target && m_watchEvents)
        m_target->removeEventFilter(this);
    m_target = target;
    m_pending = false;
    if (m_target) {
        const QMetaObject *mo = m_target->metaObject();
        auto slot = [this](const char *signature) { return metaObject()->method(metaObject()->indexOfSlot(signature)); };
        // Single-line fields tell user edits apart; multi-line editors do not,
        // so there a change counts as the user's only while a key, input
        // method, drop or mouse event is being delivered to the editor.
        const int editedIdx = mo->indexOfSignal("textEdited()");
        const int textIdx = mo->indexOfProperty("text");
        const int composeIdx = mo->indexOfProperty("inputMethodComposing");
        m_watchEvents = editedIdx < 0;
        if (m_watchEvents)
            m_target->installEventFilter(this);
        // A single-line field tells of the user's edit before the text change.
        if (editedIdx >= 0)
            m_editedConn = connect(m_target, mo->method(editedIdx), this, slot("userEdited()"));
        if (textIdx >= 0 && mo->property(textIdx).hasNotifySignal())
            m_textConn = connect(m_target, mo->property(textIdx).notifySignal(), this, slot("seen()"));
        if (composeIdx >= 0 && mo->property(composeIdx).hasNotifySignal())
            m_composeConn = connect(m_target, mo->property(composeIdx).notifySignal(), this, slot("apply()"));
        m_seen = m_target->property("text").toString();
    }
    syncFromPage();
    emit targetChanged();
}

void TextLimiter::setText(const QString &text)
{
    // Also when unchanged: a state that refuses an edit answers with the
    // value it already held, and the editor must show that value again.
    const bool changed = !m_hasText || text != m_text;
    m_text = text;
    m_hasText = true;
    syncFromPage();
    if (changed)
        emit textChanged();
}

void TextLimiter::syncFromPage()
{
    if (m_applying) {
        m_syncPending = true;
        return;
    }
    if (!m_complete || !m_hasText || !m_target)
        return;
    const QString shown = m_target->property("text").toString();
    if (shown == m_text)
        return;
    const int caret = m_target->property("cursorPosition").toInt();
    replaceText(m_text, TextRules::caretAfterReplace(shown, m_text, caret));
}

void TextLimiter::replaceText(const QString &text, int caretIfFocused)
{
    const bool focused = m_target->hasActiveFocus();
    m_applying = true;
    m_target->setProperty("text", text);
    m_seen = m_target->property("text").toString();
    if (focused) {
        m_target->setProperty("cursorPosition", caretIfFocused);
        KitFocus::revealCaret(m_target);
    }
    m_applying = false;
    // The page answered the new text meanwhile, perhaps with a value of its own.
    if (m_syncPending) {
        m_syncPending = false;
        syncFromPage();
    }
}

void TextLimiter::setLimit(int limit)
{
    if (m_limit == limit)
        return;
    m_limit = limit;
    emit limitChanged();
}

void TextLimiter::componentComplete()
{
    m_complete = true;
    syncFromPage();
}

void TextLimiter::userEdited()
{
    if (m_applying || !m_target)
        return;
    const QString before = m_seen;
    m_seen = m_target->property("text").toString();
    userEdit(before);
}

void TextLimiter::seen()
{
    if (!m_target)
        return;
    const QString now = m_target->property("text").toString();
    if (now == m_seen)
        return;
    const QString before = m_seen;
    m_seen = now;
    if (m_applying)
        return;
    if (m_watchEvents && m_userEventRunning) {
        userEdit(before);
        return;
    }
    emit edited(now);
}

void TextLimiter::userEdit(const QString &before)
{
    // Edits made while a cut waits for the input method all count from the
    // text before the first of them.
    if (!m_pending)
        m_pendingBase = before;
    m_pending = true;
    apply();
}

void TextLimiter::apply()
{
    if (!m_complete || !m_target || m_applying || !m_pending)
        return;
    const QString text = m_target->property("text").toString();
    const TextRules::Kept kept = TextRules::keepWithin(m_pendingBase, text, m_limit);
    // Cutting mid-composition would commit or destroy the input method's text.
    if (kept.caret >= 0 && m_target->property("inputMethodComposing").toBool())
        return;
    m_pending = false;
    if (kept.caret >= 0 && kept.text != text)
        replaceText(kept.text, kept.caret);
    emit edited(m_target->property("text").toString());
}

bool TextLimiter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::Drop:
        case QEvent::MouseButtonRelease:
            // The editor changes its text while this event is delivered, right
            // after the filter; the flag drops once the event loop turns.
            if (!m_userEventRunning) {
                m_userEventRunning = true;
                QMetaObject::invokeMethod(this, [this] { m_userEventRunning = false; }, Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
