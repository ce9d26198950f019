#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

// The bytes of a JPEG of one plain colour, as a picker would hand them over.
QByteArray sampleJpeg(QSize size, const QColor &fill);
