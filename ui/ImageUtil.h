#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <QCoroTask>

#include <optional>

// Picking pictures from disk and re-encoding them in memory as JPEG of
// bounded size before upload. Nothing is written to disk.
class ImageUtil : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    static constexpr qreal kMaxEdge = 1600;
    static constexpr qreal kQuality = 0.85;

    // The picker's choices (ImagePicker.qml shows the dialog).
    Q_INVOKABLE static QString pickerMessage(int limit);
    Q_INVOKABLE static QString pickerAcceptLabel();
    // Only formats this machine can read, in the order PNG, JPEG, HEIC, GIF, BMP, TIFF, WebP.
    Q_INVOKABLE static QStringList pickerNameFilters();
    static QStringList pickerSuffixes();
    Q_INVOKABLE static bool opensPanel(int limit);
    // Whether pictures are picked with the app's own page: unless the desktop
    // provides its file dialog (a portal or a desktop theme Qt hands dialogs
    // to), Qt's own stand-in would take one file per opening, in English.
    Q_INVOKABLE static bool usesOwnPicker();
    // For the desktop's dialog too: the user's pictures folder (XDG), else home.
    Q_INVOKABLE static QUrl pickerStartFolder();
    Q_INVOKABLE static bool allowsMultiple(int limit);
    // The confirmed files in the dialog's order, cut to the first `limit`.
    Q_INVOKABLE static QList<QUrl> chosen(const QList<QUrl> &selected, int limit);

    // Never enlarges; each side is the whole part of side × scale, at least 1.
    static QSize targetSize(const QSize &size, qreal maxEdge);

    // Reads a picture file (camera orientation applied) and re-encodes it;
    // nothing when the file is not a readable picture or encoding fails.
    static std::optional<QByteArray> loadJPEG(const QUrl &url, qreal maxEdge = kMaxEdge,
                                              qreal quality = kQuality);
    // Re-encodes a picture in memory; transparent pixels are drawn on white.
    // An opaque picture is encoded as it is, without a canvas.
    static std::optional<QByteArray> jpeg(const QImage &image, qreal maxEdge, qreal quality);
    // Readies the picture readers and the JPEG writer on the pick thread, so the
    // first picture picked does not pay for loading them. Once per process;
    // called when a picker opens (the user takes longer to choose than this
    // takes), so a start that never picks a picture never pays for it.
    static void warmUp();
    // loadJPEG on the pick thread (PickMemory), awaited from the GUI thread;
    // the pick memory is held until it is done.
    static QCoro::Task<std::optional<QByteArray>> loadJPEGAsync(QUrl url, qreal maxEdge = kMaxEdge,
                                                                qreal quality = kQuality);

private:
    static std::optional<QByteArray> loadJPEGWork(QUrl url, qreal maxEdge, qreal quality);
};
