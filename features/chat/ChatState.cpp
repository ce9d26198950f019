#include "ChatState.h"

#include "AppState.h"
#include "ChatMerge.h"
#include "Clock.h"
#include "ImageUtil.h"
#include "JsonRead.h"

using namespace Qt::StringLiterals;

ChatState::ChatState(QObject *parent)
    : PageState(parent, false), m_app(AppState::current()), m_clock(m_app ? m_app->clock() : Clock::system())
{
    // The gift sheet's title follows the balance the store reloads after a send.
    if (m_app)
        connect(m_app, &AppState::meChanged, this, &ChatState::giftTitleChanged);
}

ChatState::~ChatState()
{
    // Nothing of this page may run on: no further poll, the socket closed.
    ++m_pollRun;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->stop();
    }
}

void ChatState::setTid(qint64 tid)
{
    if (m_tid == tid)
        return;
    m_tid = tid;
    Q_EMIT tidChanged();
    Q_EMIT namesChanged();
}

qint64 ChatState::myUid() const
{
    return m_app && m_app->me() ? m_app->me()->id : 0;
}

void ChatState::start()
{
    if (m_running)
        return;
    m_running = true;
    m_ended = false;
    Q_EMIT runningChanged();
    // An id below 1 names no conversation: nothing to load, nothing to listen to.
    if (m_tid < 1)
        return;
    const quint64 run = ++m_pollRun;
    // The page loads twice as it appears: once on its own, once as the poll's first round.
    refresh();
    if (m_app)
        m_app->loadSkinApplied();
    pollLoop(run);
    startSocket();
}

void ChatState::stop()
{
    m_ended = true;
    ++m_pollRun;
    stopSocket();
    if (m_running) {
        m_running = false;
        Q_EMIT runningChanged();
    }
}

QCoro::Task<> ChatState::pollLoop(quint64 run)
{
    const Alive self = alive();
    co_await refresh();
    if (!self)
        co_return;
    pollAfterWait(run);
}

void ChatState::pollAfterWait(quint64 run)
{
    if (run != m_pollRun)
        return;
    // Chosen before every wait: a socket that opens or drops sets the pace from the next wait on.
    const auto wait = m_wsOpen ? kPollIntervalWhileOpen : kPollInterval;
    m_clock->callAfter(wait, this, [this, run] {
        if (run == m_pollRun)
            pollLoop(run);
    });
}

void ChatState::startSocket()
{
    stopSocket();
    if (!m_app)
        return;
    m_socket = new ChatSocket(m_tid, m_app->api(), m_clock, this);
    connect(m_socket, &ChatSocket::stateReported, this,
            [this](ChatSocket::State s) { setWsOpen(s == ChatSocket::State::Open); });
    // Every frame after the first open comes with a reload of the whole conversation.
    connect(m_socket, &ChatSocket::reconnected, this, [this] { refresh(); });
    connect(m_socket, &ChatSocket::messageReceived, this, &ChatState::onPushed);
    m_socket->start();
}

void ChatState::stopSocket()
{
    if (!m_socket)
        return;
    ChatSocket *socket = m_socket;
    m_socket = nullptr;
    socket->stop();
    socket->disconnect(this);
    socket->deleteLater();
}

void ChatState::onPushed(const QJsonObject &object)
{
    const std::optional<Msg> pushed = toMsg(object, myUid());
    if (!pushed)
        return;
    if (const auto merged = ChatMerge::withPushed(messages(), *pushed))
        setMessages(*merged);
}

QCoro::Task<> ChatState::refresh()
{
    const Alive self = alive();
    if (!m_app)
        co_return;
    const quint64 seq = ++m_loadSeq;
    const AppState::ThreadLoad load = co_await m_app->threadMessages(m_tid, myUid());
    // Shown when newer than what is shown, not only when it is the newest
    // started: polls slower than their period would otherwise never land.
    if (!self || seq <= m_shownSeq)
        co_return;
    // A failed load keeps what is shown; the next round tries again.
    if (!load.ok && !m_historyLoaded && m_historyError != load.error) {
        m_historyError = load.error;
        Q_EMIT historyChanged();
    }
    if (load.ok) {
        m_shownSeq = seq;
        if (!m_historyLoaded) {
            m_historyLoaded = true;
            m_historyError.clear();
            Q_EMIT historyChanged();
        }
        if (load.peer)
            setPeer(*load.peer);
        const QList<Msg> loaded = ChatMerge::dedupe(load.messages);
        if (!ChatMerge::sameAsShown(messages(), loaded))
            setMessages(loaded);
    }

    // Asked until the service has a score; a page that has gone asks nothing more.
    if (m_compatScore != 0 || !m_peer || m_peer->id < 1 || m_ended || !m_app)
        co_return;
    const std::optional<QJsonObject> compat = co_await m_app->compatibility(m_peer->id);
    if (!self || !compat)
        co_return;
    setCompatScore(dInt(*compat, u"score"_s));
}

void ChatState::reload()
{
    refresh();
}

void ChatState::send()
{
    sendText();
}

QCoro::Task<> ChatState::sendText()
{
    const Alive self = alive();
    const QString text = m_input.trimmed();
    if (text.isEmpty() || !m_app)
        co_return;
    setInput(QString());
    const bool sent = co_await m_app->sendMessage(m_tid, text, u"text"_s);
    if (!self)
        co_return;
    // Typed text is never lost: a failed message comes back unless something new was typed.
    if (!sent && m_input.isEmpty())
        setInput(text);
    co_await refresh();
}

void ChatState::pickImage(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return;
    sendPicture(urls.first());
}

QCoro::Task<> ChatState::sendPicture(QUrl url)
{
    const Alive self = alive();
    const std::optional<QByteArray> jpeg = co_await ImageUtil::loadJPEGAsync(url);
    if (!self || !jpeg || !m_app)
        co_return;
    setUploading(true);
    QPointer<AppState> app = m_app;
    const qint64 tid = m_tid;
    const std::optional<QString> address = co_await app->uploadImage(*jpeg);
    if (address && app) {
        co_await app->sendMessage(tid, *address, u"image"_s);
        if (self)
            co_await refresh();
    }
    if (self)
        setUploading(false);
}

AppState *ChatState::store() const
{
    return m_app;
}

QString ChatState::peerAvatar() const
{
    return m_peer ? m_peer->avatarURL() : QString();
}

QVariant ChatState::qmlPeer() const
{
    return m_peer ? QVariant::fromValue(*m_peer) : QVariant();
}

void ChatState::setInput(const QString &text) { change(m_input, text, &ChatState::inputChanged); }
bool ChatState::canSend() const { return !m_input.trimmed().isEmpty(); }
void ChatState::setSendingGift(const QString &key)
{
    if (m_sendingGift == key)
        return;
    m_sendingGift = key;
    Q_EMIT sendingGiftChanged();
    Q_EMIT giftsChanged();   // the chips and the rows' labels follow
}
void ChatState::setReportKind(const QString &kind)
{
    if (m_reportKind == kind)
        return;
    m_reportKind = kind;
    Q_EMIT reportKindChanged();
    Q_EMIT namesChanged();
}
void ChatState::setUploading(bool on) { change(m_uploading, on, &ChatState::uploadingChanged); }
void ChatState::setCompatScore(qint64 score) { change(m_compatScore, score, &ChatState::compatScoreChanged); }
void ChatState::setWsOpen(bool open) { change(m_wsOpen, open, &ChatState::wsOpenChanged); }

void ChatState::setPeer(const Profile &peer)
{
    if (m_peer == peer)
        return;
    m_peer = peer;
    Q_EMIT peerChanged();
    Q_EMIT namesChanged();
}

void ChatState::setMessages(const QList<Msg> &messages)
{
    const int before = m_messages.count();
    m_messages.setMessages(messages);
    Q_EMIT messagesChanged();
    Q_EMIT historyChanged();
    // Only a change of the count brings the newest message into view.
    if (m_messages.count() != before && m_messages.count() > 0)
        Q_EMIT newestArrived();
}
