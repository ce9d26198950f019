#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <QCoroTask>

class QNetworkAccessManager;
class QNetworkReply;

// Loads one remote picture at a time through ImageCache and publishes it.
// While a new URL loads, `image` keeps the previous picture; every failure
// leaves it as it is.
class RemoteImageLoader : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    Q_PROPERTY(QString loadedKey READ loadedKey NOTIFY loadedKeyChanged)
public:
    static constexpr qint64 kMaxBytes = 20 * 1024 * 1024;
    static constexpr int kAllocationLimitMiB = 128;
    // Pictures are decoded no larger than this on their longest side.
    static constexpr int kMaxSide = 2048;
    // A canvas claiming more pixels than a large camera photo is refused
    // unread: decoding it, even scaled, would keep a thread busy for long.
    static constexpr qint64 kMaxPixels = 120'000'000;
    // The same limits as the API's: no byte for this long, or the whole
    // download taking longer, ends it.
    struct Limits
    {
        int idleMs = 60'000;
        int wholeMs = 90'000;
    };
    static void setLimits(Limits limits);
    static Limits limits();

    explicit RemoteImageLoader(QObject *parent = nullptr);

    QImage image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }
    QString loadedKey() const { return m_loadedKey; }
    bool isDownloading() const { return !m_reply.isNull(); }

    Q_INVOKABLE void load(const QString &text);

    // Pictures may come only over https, or over http while the service itself
    // is a loopback http host (the local stand-in during development and tests).
    static bool isAllowed(const QUrl &url, const QString &apiHost);
    // Pictures have their own network manager: no cookies of the API session.
    static QNetworkAccessManager *network();
    // Decodes a downloaded body with an explicit allocation limit, scaled
    // down while decoding to kMaxSide on its longest side; null on failure.
    static QImage decode(const QByteArray &body);

signals:
    void imageChanged();
    void loadedKeyChanged();
    // For tests and diagnostics: a download for `key` ended without a picture.
    void failed(const QString &key);

private:
    static QCoro::Task<> fetch(QPointer<RemoteImageLoader> self, QNetworkReply *reply, QString key);
    void publish(const QImage &image);

    QImage m_image;
    QString m_loadedKey;
    QPointer<QNetworkReply> m_reply;
};
