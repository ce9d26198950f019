/*
 * Holds what a report needs and sends it through the current AppState. The setters emit only on a
 * real change, except that setNote also signals when it cuts text back to the note already held.
 * submitNow does the sending, with the sending flag raised for the whole wait; submit is its entry
 * for script.
 */
#include "ReportFormState.h"

#include <AppState.h>
#include <JsonRead.h>

#include <QPointer>

using namespace Qt::StringLiterals;

ReportFormState::ReportFormState(QObject *parent)
    : QObject(parent)
{
}

QStringList ReportFormState::postOptions()
{
    return {u"不友善内容"_s, u"广告与引流"_s, u"虚假信息"_s, u"色情低俗"_s, u"侵权"_s, u"其他"_s};
}

QStringList ReportFormState::userOptions()
{
    return {u"骚扰辱骂"_s, u"虚假资料"_s, u"广告与引流"_s, u"色情低俗"_s, u"诈骗与索财"_s, u"其他"_s};
}

QStringList ReportFormState::options() const
{
    return m_kind == QLatin1String("post") ? postOptions() : userOptions();
}

void ReportFormState::setKind(const QString &kind)
{
    if (kind != m_kind) {
        m_kind = kind;
        emit targetChanged();
    }
}

void ReportFormState::setTargetId(qint64 id)
{
    if (id != m_targetId) {
        m_targetId = id;
        emit targetChanged();
    }
}

void ReportFormState::setTargetName(const QString &name)
{
    if (name != m_targetName) {
        m_targetName = name;
        emit targetChanged();
    }
}

void ReportFormState::setReason(const QString &reason)
{
    if (reason != m_reason) {
        m_reason = reason;
        emit reasonChanged();
    }
}

void ReportFormState::setNote(const QString &note)
{
    // Cut before comparing: with 200 characters held, typing one more at the end gives the same
    // kept text, so only the field needs refreshing.
    const QString kept = leadingChars(note, kNoteLimit);
    if (kept == m_note) {
        // The field still shows the cut-off tail: tell it to show what is kept.
        if (kept != note)
            emit noteChanged();
        return;
    }
    m_note = kept;
    emit noteChanged();
}

void ReportFormState::setSending(bool on)
{
    if (on != m_sending) {
        m_sending = on;
        emit sendingChanged();
    }
}

void ReportFormState::submit()
{
    // The task's result is dropped here; script learns of success through done().
    submitNow();
}

QCoro::Task<bool> ReportFormState::submitNow()
{
    QPointer<AppState> app(AppState::current());
    // A second submit during the wait is refused here, without any signal.
    if (m_sending || !canSubmit() || !app)
        co_return false;
    setSending(true);
    // The form can be destroyed during the wait, so no member may be touched afterwards until this
    // pointer is checked.
    QPointer<ReportFormState> self(this);
    const bool ok = co_await app->reportTarget(m_kind, m_targetId, m_reason, m_note);
    // A sheet closed meanwhile: the store's toast still tells the outcome.
    if (!self)
        co_return ok;
    // Lowered before done(), so its handlers find the form no longer sending.
    setSending(false);
    if (ok)
        emit done();
    co_return ok;
}
