/*
 * Checks how a chosen picture file becomes a JPEG of at most 1600 pixels on its longest side, and
 * the small rules of the picker that offers such files. The picture tests write a file into one
 * shared temporary directory or build an image in memory, hand it to ImageUtil, then decode the
 * returned bytes and compare size, format or colours. A refused input is expected as an empty
 * optional. One test instead watches page faults and resident memory while PickMemory is held and
 * released, so it depends on the order of those calls and on no hold being left by earlier tests.
 */
#include "ClaimingPictures.h"
#include "ImageUtil.h"
#include "PickMemory.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>
#include <QCoroTask>

#include <sys/resource.h>

class TstUiJpeg : public QObject
{
    Q_OBJECT
private:
    // Shared by all tests and deleted with the object. File names must differ between tests, and
    // missing.png and none.png must stay unwritten, since two checks rely on their absence.
    QTemporaryDir m_dir;

    // The format goes to save() explicitly, so the encoding does not depend on the suffix in
    // `name`. A failed save gives an empty URL, which a caller can detect with isValid().
    QUrl writePicture(const QString &name, const QImage &image, const char *format = "png")
    {
        const QString path = m_dir.filePath(name);
        if (!image.save(path, format))
            return {};
        return QUrl::fromLocalFile(path);
    }

    // Gives the pixels as stored: QImageReader applies no EXIF rotation unless asked, so a turned
    // picture must have been turned by ImageUtil. Undecodable bytes give a null image.
    static QImage decode(const QByteArray &bytes, QByteArray *format = nullptr)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // Counted in megabytes for one decoded image; 1600 x 1600 at 4 bytes a pixel needs about
        // 10.
        reader.setAllocationLimit(512);
        // Asked before read(), while the buffer still stands at the bytes that identify the
        // format.
        if (format)
            *format = reader.format();
        return reader.read();
    }

    // A JPEG whose stored pixels are `stored` and whose EXIF tag says to
    // rotate them by `orientation` (1..8) when shown.
    static QByteArray jpegWithOrientation(const QImage &stored, quint16 orientation)
    {
        QByteArray plain;
        QBuffer buffer(&plain);
        buffer.open(QIODevice::WriteOnly);
        stored.save(&buffer, "jpeg", 95);
        QByteArray tiff;
        tiff += QByteArray::fromHex("4d4d002a00000008"); // big-endian TIFF header, IFD at 8
        tiff += QByteArray::fromHex("0001");             // one entry
        tiff += QByteArray::fromHex("0112000300000001"); // Orientation, SHORT, count 1
        // A SHORT sits left-aligned in the entry's four-byte value field, high byte first:
        // orientation 6 gives 00 06, and the two zero bytes added next fill the field.
        tiff += char(orientation >> 8);
        tiff += char(orientation & 0xFF);
        tiff += QByteArray::fromHex("0000");
        tiff += QByteArray::fromHex("00000000");         // no next IFD
        // The explicit length 6 keeps the two NUL bytes, at which a plain C string would end.
        const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
        // The segment length counts its own two bytes but not the marker: 6 bytes of Exif header
        // and 26 of TIFF make 32, so 34 is written, high byte first.
        const quint16 len = quint16(payload.size() + 2);
        QByteArray app1 = QByteArray::fromHex("ffe1");
        app1 += char(len >> 8);
        app1 += char(len & 0xFF);
        app1 += payload;
        // A JPEG opens with a two-byte start marker; the new segment goes straight after it, ahead
        // of everything else.
        return plain.left(2) + app1 + plain.mid(2);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Both sides are scaled by 1600 over the longest side and cut to whole pixels: for 4799 x 3203
    // the height is 3203 * 1600 / 4799 = 1067.9, hence 1067. A side that would fall to 0 stays 1,
    // as the sliver shows with 0.32.
    void sizes_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("expected");
        // JPEG sources take the decoder's own shrinking path, the others a plain scale:
        // both must land on the same whole-pixel sizes.
        for (const QByteArray &format : {QByteArray("png"), QByteArray("jpeg")}) {
            // Returns a pointer so that the caller can dereference it and stream the columns in.
            // The format in the name keeps the rows of the two passes apart.
            const auto row = [&](const char *name) {
                return &QTest::newRow(QByteArray(name + QByteArray(" ") + format).constData());
            };
            *row("landscape 4000x3000") << format << QSize(4000, 3000) << QSize(1600, 1200);
            *row("portrait 3000x5000") << format << QSize(3000, 5000) << QSize(960, 1600);
            *row("sliver 1x5000") << format << QSize(1, 5000) << QSize(1, 1600);
            *row("longest side 1600 kept") << format << QSize(1600, 900) << QSize(1600, 900);
            *row("small 800x600 kept") << format << QSize(800, 600) << QSize(800, 600);
            *row("whole part 1601x1001") << format << QSize(1601, 1001) << QSize(1600, 1000);
            *row("whole part 4799x3203") << format << QSize(4799, 3203) << QSize(1600, 1067);
        }
    }
    void sizes()
    {
        QFETCH(QByteArray, format);
        QFETCH(QSize, source);
        QFETCH(QSize, expected);
        QImage image(source, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        const QUrl url = writePicture(QStringLiteral("pic_%1x%2.%3").arg(source.width()).arg(source.height())
                                          .arg(QString::fromLatin1(format)),
                                      image, format.constData());
        QVERIFY(url.isValid());
        const auto bytes = ImageUtil::loadJPEG(url);
        QVERIFY(bytes.has_value());
        QByteArray outFormat;
        const QImage out = decode(*bytes, &outFormat);
        QCOMPARE(outFormat, QByteArray("jpeg"));
        QCOMPARE(out.size(), expected);
        // targetSize() is held to the same number as the real pixels, so the arithmetic and the
        // decoder's path cannot drift apart.
        QCOMPARE(ImageUtil::targetSize(source, 1600), expected);
    }

    void notAPicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text named png") << "notes.png" << QByteArray("just some text, not a picture\n");
        QTest::newRow("text named jpg") << "notes.jpg" << QByteArray("hello");
        QTest::newRow("empty file") << "empty.jpeg" << QByteArray();
        QTest::newRow("truncated png") << "cut.png" << QByteArray::fromHex("89504e470d0a1a0a0000");
        // At 4 bytes a pixel the claimed size would need 10 GB, so these two rows expect a refusal
        // rather than an attempt to hold the picture.
        QTest::newRow("png claiming 50000 x 50000") << "bomb.png" << ClaimingPictures::png(50000);
        QTest::newRow("jpeg claiming 50000 x 50000") << "bomb.jpg" << ClaimingPictures::jpeg(50000, 50000);
    }
    void notAPicture()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closing flushes QFile's buffer; without it the loader could meet an empty or short file.
        f.close();
        QVERIFY(!ImageUtil::loadJPEG(QUrl::fromLocalFile(f.fileName())).has_value());
        // A missing file and a null image must give the same empty result as bad content.
        QVERIFY(!ImageUtil::loadJPEG(QUrl::fromLocalFile(m_dir.filePath("missing.png"))).has_value());
        QVERIFY(!ImageUtil::jpeg(QImage(), 1600, 0.85).has_value());
    }

    // JPEG has no alpha channel, and Qt::transparent has black as its colour part. Merely dropping
    // the alpha would give a gray value near 0, so a value above 245 shows that the picture was
    // laid over white.
    void transparentBecomesWhite()
    {
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        const auto bytes = ImageUtil::jpeg(image, 1600, 0.85);
        QVERIFY(bytes.has_value());
        const QImage out = decode(*bytes);
        QVERIFY(qGray(out.pixel(32, 32)) > 245);
    }

    // Opaque pictures go to the writer without a canvas; every layout a file
    // can decode to still comes out in its own colours.
    void opaqueLayoutsKeepTheirColours_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("gray");
        QTest::newRow("rgb32") << int(QImage::Format_RGB32) << false;
        QTest::newRow("rgb888") << int(QImage::Format_RGB888) << false;
        QTest::newRow("rgbx64, 16-bit png") << int(QImage::Format_RGBX64) << false;
        QTest::newRow("indexed8") << int(QImage::Format_Indexed8) << false;
        QTest::newRow("grayscale8") << int(QImage::Format_Grayscale8) << true;
        QTest::newRow("grayscale16") << int(QImage::Format_Grayscale16) << true;
        QTest::newRow("mono") << int(QImage::Format_Mono) << true;
    }
    void opaqueLayoutsKeepTheirColours()
    {
        QFETCH(int, format);
        QFETCH(bool, gray);
        // The left half is black and the right half red, or white for the gray layouts, which
        // cannot carry the red. Two distinct halves also reveal swapped channels or an inverted
        // mono palette.
        QImage source(64, 32, QImage::Format_RGB32);
        source.fill(Qt::black);
        for (int y = 0; y < 32; ++y)
            for (int x = 32; x < 64; ++x)
                source.setPixel(x, y, gray ? qRgb(255, 255, 255) : qRgb(200, 30, 40));
        const QImage image = source.convertToFormat(QImage::Format(format));
        QVERIFY(!image.hasAlphaChannel());
        const auto bytes = ImageUtil::jpeg(image, 1600, 0.9);
        QVERIFY(bytes.has_value());
        const QImage out = decode(*bytes).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(out.size(), QSize(64, 32));
        // Both samples lie 24 pixels from the border at x = 32, because JPEG smears a hard edge
        // into its neighbourhood; the tolerances allow for the lossy coding.
        QVERIFY(qGray(out.pixel(8, 16)) < 20);
        const QRgb right = out.pixel(56, 16);
        if (gray) {
            QVERIFY(qGray(right) > 235);
        } else {
            QVERIFY(qAbs(qRed(right) - 200) < 20);
            QVERIFY(qAbs(qGreen(right) - 30) < 20);
            QVERIFY(qAbs(qBlue(right) - 40) < 20);
        }
    }

    // The warm-up of an opening picker runs once and leaves nothing behind; a pick right
    // after it still works.
    void warmUpThenPick()
    {
        ImageUtil::warmUp();
        ImageUtil::warmUp();
        PickMemory::instance().settle();
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QUrl url = writePicture(QStringLiteral("warm.png"), image);
        const auto bytes = ImageUtil::loadJPEG(url);
        QVERIFY(bytes.has_value());
        QCOMPARE(decode(*bytes).size(), QSize(300, 200));
    }

    // Counts the minor faults of the whole process, pool threads included, since it started;
    // callers take the difference of two readings. Qt Test runs only slots that return void, so
    // this helper and the next one are not taken for tests.
    static long pageFaults()
    {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return u.ru_minflt;
    }

    // The second field of statm is the resident size in pages, taken here as 4096 bytes each:
    // 25600 pages give 100 MiB. Returns -1 if the file cannot be opened or has too few fields.
    static double residentMiB()
    {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return -1;
        const QList<QByteArray> fields = statm.readAll().split(' ');
        return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024.0 * 1024.0) : -1;
    }

    // A camera picture's pick, once the pick memory is ready, lands in pages
    // already there instead of thousands of fresh ones; when the last hold
    // ends those pages go back to the system. Faults and resident memory,
    // not time, show both.
    void pickMemoryReadiedThenHandedBack()
    {
#if !defined(__GLIBC__)
        // QSKIP returns from the test, so nothing below it runs on such a build.
        QSKIP("the pick memory is readied with glibc's allocator only");
#endif
        QImage camera(4000, 3000, QImage::Format_RGB32);
        camera.fill(QColor(90, 140, 60));
        const QUrl url = writePicture(QStringLiteral("camera.jpg"), camera, "jpeg");
        QVERIFY(url.isValid());
        PickMemory &memory = PickMemory::instance();
        // The checks below count holds from zero; one left over by an earlier test would keep the
        // memory from being handed back at the end.
        QCOMPARE(memory.holds(), 0);
        memory.settle();
        const double before = residentMiB();

        // A picker opens.
        ImageUtil::warmUp();
        memory.hold(true);
        memory.settle();
        QVERIFY(memory.isReady());
        const double ready = residentMiB();
        QVERIFY2(ready - before > 15, qPrintable(QStringLiteral("%1 -> %2 MiB").arg(before).arg(ready)));

        {
            // The batch must exist before release() is called. It carries a hold of its own, so
            // the count goes from 1 to 2 and back to 1; in the other order it would touch 0, the
            // point at which the pages are given up.
            const PickMemory::Batch batch; // the pictures chosen are picked one after another
            memory.release();              // the picker has answered
            for (int i = 0; i < 2; ++i) {
                // The two readings enclose the pick alone, so the faults of decoding the result
                // further down are not counted.
                const long faults = pageFaults();
                const auto bytes = QCoro::waitFor(ImageUtil::loadJPEGAsync(url));
                const long fresh = pageFaults() - faults;
                // Cold, such a pick takes about 4,800 fresh pages.
                QVERIFY2(fresh < 1000, qPrintable(QString::number(fresh)));
                QVERIFY(bytes.has_value());
                QCOMPARE(decode(*bytes).size(), QSize(1600, 1200));
                QCOMPARE(memory.holds(), 1);
                QVERIFY(memory.isReady());
            }
        }
        // Leaving the block has destroyed the batch, and with it the last hold.
        QCOMPARE(memory.holds(), 0);
        memory.settle();
        QVERIFY(!memory.isReady());
        const double after = residentMiB();
        QVERIFY2(ready - after > 15, qPrintable(QStringLiteral("%1 -> %2 MiB").arg(ready).arg(after)));
    }

    void cameraOrientationHonoured_data()
    {
        // The stored 3200 x 1600 shrinks to 1600 x 800; orientations 6 and 8 are quarter turns, so
        // width and height change places.
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("upright") << 1 << QSize(1600, 800);
        QTest::newRow("rotate 90") << 6 << QSize(800, 1600);
        QTest::newRow("rotate 270") << 8 << QSize(800, 1600);
        QTest::newRow("rotate 180") << 3 << QSize(1600, 800);
    }
    void cameraOrientationHonoured()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, expected);
        // Stored 3200 × 1600, left half red and right half blue.
        QImage stored(3200, 1600, QImage::Format_RGB32);
        stored.fill(Qt::blue);
        for (int y = 0; y < stored.height(); ++y)
            for (int x = 0; x < stored.width() / 2; ++x)
                stored.setPixel(x, y, qRgb(255, 0, 0));
        const QString path = m_dir.filePath(QStringLiteral("camera_%1.jpg").arg(orientation));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(jpegWithOrientation(stored, quint16(orientation)));
        f.close();
        const auto bytes = ImageUtil::loadJPEG(QUrl::fromLocalFile(path));
        QVERIFY(bytes.has_value());
        const QImage out = decode(*bytes);
        QCOMPARE(out.size(), expected);
        // Orientations 6 and 8 give the same size, so only the position of the colours tells which
        // way the picture was turned.
        if (orientation == 6) // 90° clockwise: the stored left (red) half is now on top
            QVERIFY(qRed(out.pixel(400, 100)) > 200 && qBlue(out.pixel(400, 1500)) > 200);
    }

    void asyncMatchesSync()
    {
        QImage image(2000, 1000, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QUrl url = writePicture(QStringLiteral("async.png"), image);
        // waitFor() spins an event loop until the coroutine has finished, which lets a plain test
        // slot use its result.
        const auto viaPool = QCoro::waitFor(ImageUtil::loadJPEGAsync(url));
        QVERIFY(viaPool.has_value());
        QCOMPARE(decode(*viaPool).size(), QSize(1600, 800));
        // Whole byte arrays are compared, so both ways must use the same size, quality and encoder
        // settings.
        QCOMPARE(*viaPool, *ImageUtil::loadJPEG(url));
        QVERIFY(!QCoro::waitFor(ImageUtil::loadJPEGAsync(QUrl::fromLocalFile(m_dir.filePath("none.png")))).has_value());
    }

    void pickerTexts()
    {
        QCOMPARE(ImageUtil::pickerMessage(9), QStringLiteral("选择图片（最多 9 张）"));
        QCOMPARE(ImageUtil::pickerMessage(1), QStringLiteral("选择图片（最多 1 张）"));
        QCOMPARE(ImageUtil::pickerAcceptLabel(), QStringLiteral("选择"));
    }

    void pickerFormatsAreReadable()
    {
        const QStringList suffixes = ImageUtil::pickerSuffixes();
        QVERIFY(suffixes.contains("png"));
        QVERIFY(suffixes.contains("jpg"));
        QVERIFY(suffixes.contains("gif"));
        const QList<QByteArray> readable = QImageReader::supportedImageFormats();
        // Support for these two depends on the installed image plugins, so the picker must offer
        // them exactly when Qt lists them.
        QCOMPARE(suffixes.contains("heic"), readable.contains("heic"));
        QCOMPARE(suffixes.contains("webp"), readable.contains("webp"));
        // Every offered suffix can really be read here.
        for (const QString &s : suffixes) {
            // Three suffixes differ from the name Qt lists for their format: jpg, tif and heif.
            // The others are looked up unchanged.
            const QByteArray fmt = s == "jpg" ? QByteArray("jpeg") : s == "tif" ? QByteArray("tiff")
                                 : s == "heif" ? QByteArray("heic") : s.toLatin1();
            QVERIFY2(readable.contains(fmt), qPrintable(s));
        }
        QCOMPARE(suffixes.indexOf("png"), 0);
        QVERIFY(ImageUtil::pickerNameFilters().first().contains("*.png"));
    }

    void pickerLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("picked");
        QTest::addColumn<int>("kept");
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<bool>("opens");
        QTest::newRow("more than limit") << 3 << 5 << 3 << true << true;
        QTest::newRow("fewer than limit") << 9 << 2 << 2 << true << true;
        QTest::newRow("single") << 1 << 1 << 1 << false << true;
        // A limit of 0 keeps nothing even if URLs arrive, and the panel is not to open at all.
        // Cancelling differs: the panel opens, but the selection is empty.
        QTest::newRow("zero") << 0 << 4 << 0 << false << false;
        QTest::newRow("cancelled") << 9 << 0 << 0 << true << true;
    }
    void pickerLimit()
    {
        QFETCH(int, limit);
        QFETCH(int, picked);
        QFETCH(int, kept);
        QFETCH(bool, multiple);
        QFETCH(bool, opens);
        QList<QUrl> selected;
        // None of these files is created; the test works on the URLs alone.
        for (int i = 0; i < picked; ++i)
            selected << QUrl::fromLocalFile(QStringLiteral("/tmp/p%1.png").arg(i));
        const QList<QUrl> out = ImageUtil::chosen(selected, limit);
        QCOMPARE(out, selected.mid(0, kept)); // the dialog's order, first `limit`
        QCOMPARE(ImageUtil::allowsMultiple(limit), multiple);
        QCOMPARE(ImageUtil::opensPanel(limit), opens);
    }
};

QTEST_MAIN(TstUiJpeg)
#include "tst_ui_jpeg.moc"
