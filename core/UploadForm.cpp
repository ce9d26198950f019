/*
 * Assembles the bytes and the header value of an upload form; body() and contentType() must get
 * the same boundary, or the receiver cannot find the part.
 */
#include "UploadForm.h"

namespace UploadForm {

QByteArray boundary(qint64 msecsSinceEpoch)
{
    return QByteArrayLiteral("----VornBoundary") + QByteArray::number(msecsSinceEpoch);
}

QByteArray body(const QByteArray &boundary, const QByteArray &jpeg, const QString &fileName)
{
    QByteArray out;
    out.reserve(jpeg.size() + 256);
    out += "--" + boundary + "\r\n";
    out += "Content-Disposition: form-data; name=\"file\"; filename=\"" + fileName.toUtf8() + "\"\r\n";
    out += "Content-Type: image/jpeg\r\n\r\n";
    out += jpeg;
    // The leading line break belongs to the delimiter, not to the picture, and the closing "--"
    // ends the form.
    out += "\r\n--" + boundary + "--\r\n";
    return out;
}

QByteArray contentType(const QByteArray &boundary)
{
    return QByteArrayLiteral("multipart/form-data; boundary=") + boundary;
}

} // namespace UploadForm
