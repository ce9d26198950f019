/*
 * Draws avatars and landscapes with QPainter and returns them as encoded bytes. A SHA-1 hash of
 * the key or seed supplies the colours and positions, so equal input and size give the same
 * drawing. Both photo methods share landscape, and cameraJpeg adds noise to its pixels before
 * encoding. isJpeg stands apart and checks bytes from elsewhere.
 */
#include "DemoPictures.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
QColor colourFrom(const QByteArray &hash, int offset, int saturation, int value)
{
    // Two bytes form a number up to 65535, reduced to a hue: 0x12 and 0x34 give 4660, and 4660 %
    // 360 = 340. The uchar casts keep bytes above 127 from turning negative. offset + 1 must stay
    // within the 20 bytes of the hash.
    const int hue = ((uchar(hash[offset]) << 8) | uchar(hash[offset + 1])) % 360;
    return QColor::fromHsv(hue, saturation, value);
}

QByteArray encode(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}
}

QByteArray DemoPictures::avatarPng(const QString &key, int size)
{
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; clearing them leaves the corners outside the circle
    // transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, size, size);
    bg.setColorAt(0, colourFrom(hash, 0, 70, 245));
    bg.setColorAt(1, colourFrom(hash, 2, 110, 215));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawEllipse(0, 0, size, size);
    // Head and shoulders.
    const QColor figure = colourFrom(hash, 4, 60, 120);
    p.setBrush(figure);
    p.drawEllipse(QRectF(size * 0.33, size * 0.2, size * 0.34, size * 0.34));
    QPainterPath clip;
    clip.addEllipse(0, 0, size, size);
    // The shoulders reach down to 1.2 * size, so they are clipped to the round background.
    p.setClipPath(clip);
    p.drawEllipse(QRectF(size * 0.15, size * 0.6, size * 0.7, size * 0.6));
    p.end();
    return encode(image, "PNG", -1);
}

namespace {
QImage landscape(int seed, int width, int height)
{
    const QByteArray hash = QCryptographicHash::hash(QByteArray::number(seed), QCryptographicHash::Sha1);
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, colourFrom(hash, 0, 60, 250));
    sky.setColorAt(1, colourFrom(hash, 2, 90, 200));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(colourFrom(hash, 4, 40, 255));
    // The byte moves the disc's centre between 0.20 and 0.79 of the width: 125 % 60 = 5 gives
    // 0.25, or x = 160 at width 640.
    p.drawEllipse(QPointF(width * (0.2 + (uchar(hash[6]) % 60) / 100.0), height * 0.28), height * 0.1, height * 0.1);
    // Painted back to front: each later layer starts lower, has one more peak and is darker, with
    // values 170, 135 and 100.
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hill;
        hill.moveTo(0, height);
        const int peaks = 3 + layer;
        for (int i = 0; i <= peaks; ++i) {
            const double x = width * i / double(peaks);
            // The base line is 240 for layer 0 at height 480, shifted by -30 to 29 pixels whatever
            // the image size. The highest hash index used is 7 + 6 + 2 = 15.
            const double y = height * (0.5 + 0.12 * layer) + (uchar(hash[7 + layer * 3 + i % 3]) % 60) - 30;
            hill.lineTo(x, y);
        }
        hill.lineTo(width, height);
        hill.closeSubpath();
        p.setBrush(colourFrom(hash, 8 + layer * 2, 80 + layer * 30, 170 - layer * 35));
        p.drawPath(hill);
    }
    // Painting must end before the image is handed out.
    p.end();
    return image;
}
}

QByteArray DemoPictures::photoJpeg(int seed, int width, int height)
{
    return encode(landscape(seed, width, height), "JPEG", 85);
}

QByteArray DemoPictures::cameraJpeg(int seed, int width, int height)
{
    QImage image = landscape(seed, width, height);
    // Grain: a cheap generator of its own, the same for every seed's run.
    quint32 state = 2463534242u ^ quint32(seed);
    for (int y = 0; y < image.height(); ++y) {
        // The cast relies on landscape's RGB32 format, which stores one QRgb per pixel.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // These xorshift steps would stay at zero forever from a zero state; mixing the seed
            // into a large constant avoids that for small seeds.
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // The low five bits give -16 to 15. All three channels get the same shift, so
            // brightness varies, and qBound stops 250 + 15 from passing 255.
            const int grain = int(state & 31) - 16;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + grain, 255), qBound(0, qGreen(c) + grain, 255),
                           qBound(0, qBlue(c) + grain, 255));
        }
    }
    return encode(image, "JPEG", 90);
}

bool DemoPictures::isJpeg(const QByteArray &data)
{
    // The length test comes first, so the three signature bytes can be indexed.
    if (data.size() < 4 || uchar(data[0]) != 0xFF || uchar(data[1]) != 0xD8 || uchar(data[2]) != 0xFF)
        return false;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // The size comes from the header without decoding the pixels, so oversized pictures are turned
    // down cheaply.
    const QSize size = reader.size();
    return reader.canRead() && size.isValid() && size.width() <= 20000 && size.height() <= 20000;
}
