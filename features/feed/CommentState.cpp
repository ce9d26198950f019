#include "CommentState.h"

#include "PostText.h"

#include <AppState.h>

using namespace Qt::StringLiterals;

CommentState::CommentState(QObject *parent)
    : PageState(parent, false)
{
}

void CommentState::setPost(const Post &post)
{
    if (post == m_post)
        return;
    m_post = post;
    emit postChanged();
}

void CommentState::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
}

void CommentState::setSending(bool sending)
{
    change(m_sending, sending, &CommentState::sendingChanged);
}

bool CommentState::canSend() const
{
    return !m_text.trimmed().isEmpty();
}

QString CommentState::showAllText() const
{
    return PostText::showAll(m_post);
}

QString CommentState::emptyText() const
{
    return u"还没有回应，说点友善的话。"_s;
}

void CommentState::send()
{
    sendNow();
}

QCoro::Task<bool> CommentState::sendNow()
{
    const QString text = m_text.trimmed();
    AppState *app = AppState::current();
    if (text.isEmpty() || m_sending || !app)
        co_return false;
    setSending(true);
    // The sheet may close while the comment is on its way; the store still
    // posts it and reloads the feed, and nothing here is touched afterwards.
    const Alive self = alive();
    const bool ok = co_await app->comment(m_post, text);
    if (!self)
        co_return ok;
    setSending(false);
    if (ok) {
        setText(QString());
        emit sent();
    }
    co_return ok;
}
