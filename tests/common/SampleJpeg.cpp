/*
 * Fills an in-memory image with one colour and encodes it as JPEG straight into a byte array.
 */
#include "SampleJpeg.h"

#include <QBuffer>
#include <QImage>

QByteArray sampleJpeg(QSize size, const QColor &fill)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}
