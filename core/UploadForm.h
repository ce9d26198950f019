#pragma once

#include <QByteArray>
#include <QString>

// The multipart form of a picture upload: exactly one part, named "file".
namespace UploadForm {

// "----VornBoundary" followed by the time in whole milliseconds since 1970 (UTC).
QByteArray boundary(qint64 msecsSinceEpoch);
// The file name goes between the quotes unchanged, as the service expects.
QByteArray body(const QByteArray &boundary, const QByteArray &jpeg, const QString &fileName);
QByteArray contentType(const QByteArray &boundary);

} // namespace UploadForm
