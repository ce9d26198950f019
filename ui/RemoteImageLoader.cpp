#include "RemoteImageLoader.h"

#include "API.h"
#include "CookielessNetwork.h"
#include "DecodeMemory.h"
#include "ImageCache.h"
#include "RemotePictureDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>
#include <QCoroFuture>
#include <QCoroNetworkReply>

#include <memory>

RemoteImageLoader::Limits &currentLimits()
{
    static RemoteImageLoader::Limits limits;
    return limits;
}

RemoteImageLoader::RemoteImageLoader(QObject *parent) : QObject(parent) {}

void RemoteImageLoader::setLimits(Limits limits) { currentLimits() = limits; }
RemoteImageLoader::Limits RemoteImageLoader::limits() { return currentLimits(); }

QNetworkAccessManager *RemoteImageLoader::network()
{
    // One manager per thread (loaders live on the GUI thread); never deleted
    // while replies may still run.
    static thread_local QNetworkAccessManager *nam = CookielessNetwork::create();
    return nam;
}

bool RemoteImageLoader::isAllowed(const QUrl &url, const QString &apiHost)
{
    return CookielessNetwork::isAllowed(url, apiHost);
}

QImage RemoteImageLoader::decode(const QByteArray &body, const QSize &box, bool fill)
{
    return RemotePictureDecoder::decode(body, box, fill).image;
}

namespace {
QSize stepped(const QSize &box)
{
    if (box.isEmpty())
        return {};
    const int step = RemoteImageLoader::kSizeStep;
    return QSize((box.width() + step - 1) / step * step, (box.height() + step - 1) / step * step);
}

QSize orDefault(const QSize &box)
{
    return box.isEmpty() ? QSize(RemotePictureDecoder::kDefaultSide, RemotePictureDecoder::kDefaultSide) : box;
}
}

void RemoteImageLoader::load(const QString &text) { load(text, {}, true); }

void RemoteImageLoader::load(const QString &text, const QSize &askedBox, bool fill)
{
    if (text.isEmpty())
        return;
    const QSize box = stepped(askedBox);
    if (text == m_loadedKey) {
        // Asked again: only a view grown past what was asked decodes again,
        // and a picture that failed stays the placeholder.
        const QSize had = orDefault(m_box);
        const QSize now = orDefault(box);
        if (m_failedKey || (fill == m_fill && now.width() <= had.width() && now.height() <= had.height()))
            return;
    }
    if (m_reply) {
        // Cancelled on purpose: its late answer must never reach this loader.
        QNetworkReply *running = m_reply;
        m_reply.clear();
        running->abort();
    }
    const bool newKey = text != m_loadedKey;
    m_loadedKey = text;
    m_box = box;
    m_fill = fill;
    m_failedKey = false;
    if (newKey)
        emit loadedKeyChanged();

    if (const auto cached = ImageCache::shared().image(text, box, fill)) {
        if (!m_image.isNull() && cached->cacheKey() == m_image.cacheKey())
            return;
        publish(*cached);
        return;
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || !isAllowed(url, API::host())) {
        m_failedKey = true;
        emit failed(text);
        return;
    }
    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(limits().idleMs);
    QNetworkReply *reply = network()->get(request);
    // A host dripping a byte now and then never trips the idle limit.
    auto *whole = new QTimer(reply);
    whole->setSingleShot(true);
    connect(whole, &QTimer::timeout, reply, &QNetworkReply::abort);
    whole->start(limits().wholeMs);
    m_reply = reply;
    fetch(QPointer<RemoteImageLoader>(this), reply, text, box, fill);
}

QCoro::Task<> RemoteImageLoader::fetch(QPointer<RemoteImageLoader> self, QNetworkReply *reply, QString key,
                                       QSize box, bool fill)
{
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge](qint64 received, qint64 total) {
        if (received > kMaxBytes || total > kMaxBytes) {
            *tooLarge = true;
            reply->abort();
        }
    });
    // The reply belongs to the shared manager, not to the loader: a loader
    // that goes away lets its download finish and fill the cache.
    // Awaitables live in their own statements: g++ 12 can destroy temporaries
    // built inside a co_await expression twice.
    auto replyOp = qCoro(reply);
    co_await replyOp.waitForFinished();
    reply->deleteLater();
    const bool cancelled = !self || self->m_reply != reply;
    if (self && self->m_reply == reply)
        self->m_reply.clear();

    auto fail = [&] {
        if (self && !cancelled) {
            self->m_failedKey = true;
            emit self->failed(key);
        }
    };
    if (*tooLarge || reply->error() == QNetworkReply::OperationCanceledError) {
        fail();
        co_return;
    }
    // An error page is not a picture whatever its status; decoding decides.
    const bool httpAnswer = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    // A connection that broke or timed out mid-body is no answer either.
    const bool broken = reply->error() != QNetworkReply::NoError && int(reply->error()) < 100;
    if (broken || (reply->error() != QNetworkReply::NoError && !httpAnswer)) {
        fail();
        co_return;
    }
    if (self && cancelled) // asked for another URL meanwhile
        co_return;
    // Checked before reading: `read(limit)` would reserve the whole limit for
    // every picture, however small.
    if (reply->bytesAvailable() > kMaxBytes) {
        fail();
        co_return;
    }
    const QByteArray body = reply->readAll();
    QFuture<RemotePictureDecoder::Result> decoding = DecodeMemory::instance().decode(body, box, fill);
    if (self)
        ++self->m_decoding;
    const RemotePictureDecoder::Result decoded = co_await decoding;
    if (self)
        --self->m_decoding;
    const QImage image = decoded.image;
    if (image.isNull()) {
        if (self && self->m_loadedKey == key) {
            self->m_failedKey = true;
            emit self->failed(key);
        }
        co_return;
    }
    ImageCache::shared().store(key, image, decoded.source);
    // Publish only to a living loader still asking for this key.
    if (self && self->m_loadedKey == key)
        self->publish(image);
}

void RemoteImageLoader::publish(const QImage &image)
{
    m_image = image;
    emit imageChanged();
}
