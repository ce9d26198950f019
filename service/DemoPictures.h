#pragma once

#include <QByteArray>
#include <QString>

// Pictures drawn on the fly, so the stand-in ships no image files.
class DemoPictures
{
public:
    // A round portrait-like PNG whose colours follow from the key.
    static QByteArray avatarPng(const QString &key, int size = 160);
    // A landscape JPEG whose colours follow from the seed.
    static QByteArray photoJpeg(int seed, int width = 640, int height = 480);
    // A photo as a phone camera makes it: 4000 × 3000 with the sensor's grain,
    // so it weighs megabytes as a real one does.
    static QByteArray cameraJpeg(int seed, int width = 4000, int height = 3000);
    static bool isJpeg(const QByteArray &data);
};
