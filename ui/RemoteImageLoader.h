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
    // Asked sizes are rounded up to this step, so a view resized by a few
    // pixels is served by the picture it has.
    static constexpr int kSizeStep = 64;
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
    // Downloaded and being decoded off the GUI thread, not yet published.
    bool isDecoding() const { return m_decoding > 0; }

    Q_INVOKABLE void load(const QString &text);
    // Loads `text` for a view of `box` device pixels that the picture covers
    // (fill) or fits in; the same URL asked again larger decodes it again,
    // smaller is served by what is there. An empty box asks for the picture
    // at its size, at most 2048 px on its longest side.
    void load(const QString &text, const QSize &box, bool fill);

    // Pictures may come only over https, or over http while the service itself
    // is a loopback http host (the local stand-in during development and tests).
    static bool isAllowed(const QUrl &url, const QString &apiHost);
    // Pictures have their own network manager: no cookies of the API session.
    static QNetworkAccessManager *network();
    // Decodes a downloaded body (see RemotePictureDecoder); null on failure.
    static QImage decode(const QByteArray &body, const QSize &box = {}, bool fill = true);

signals:
    void imageChanged();
    void loadedKeyChanged();
    // For tests and diagnostics: a download for `key` ended without a picture.
    void failed(const QString &key);

private:
    static QCoro::Task<> fetch(QPointer<RemoteImageLoader> self, QNetworkReply *reply, QString key, QSize box,
                               bool fill);
    void publish(const QImage &image);

    QImage m_image;
    QString m_loadedKey;
    // What the last load of m_loadedKey asked for, and whether it failed.
    QSize m_box;
    bool m_fill = true;
    bool m_failedKey = false;
    int m_decoding = 0;
    QPointer<QNetworkReply> m_reply;
};
