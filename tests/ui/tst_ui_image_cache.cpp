/*
 * Checks the shared ImageCache: when a store empties it, by count or by decoded bytes, how keys
 * are compared, and that its bound on entries holds with many threads storing. The limits are
 * tested before the new picture goes in, so the cache may go past them by one picture and is
 * emptied whole by the next store. The tests use one instance, so init clears it before each test
 * and each data row.
 */
#include "ImageCache.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <vector>

class TstUiImageCache : public QObject
{
    Q_OBJECT
private:
    static QImage picture()
    {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    }

    static void fill(ImageCache &cache, int n)
    {
        for (int i = 0; i < n; ++i)
            cache.store(QStringLiteral("https://pic.example/%1.png").arg(i), picture());
    }

private slots:
    void init() { ImageCache::shared().clear(); }

    void boundedByCount_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("after");
        QTest::newRow("260 then new") << 260 << "https://pic.example/new.png" << 261;
        QTest::newRow("261 then new empties") << 261 << "https://pic.example/new.png" << 1;
        // The count alone decides: at 261 the store empties the cache even though replacing key 5
        // would not have made it grow.
        QTest::newRow("261 then existing key empties") << 261 << "https://pic.example/5.png" << 1;
        QTest::newRow("260 then existing key replaces") << 260 << "https://pic.example/5.png" << 260;
    }
    void boundedByCount()
    {
        QFETCH(int, before);
        QFETCH(QString, key);
        QFETCH(int, after);
        ImageCache &cache = ImageCache::shared();
        fill(cache, before);
        QCOMPARE(cache.count(), before);
        // 3x3 against the 2x2 pictures of fill, so the size tells the replacement from the old
        // picture.
        QImage blue(3, 3, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        cache.store(key, blue);
        QCOMPARE(cache.count(), after);
        QCOMPARE(cache.image(key)->size(), QSize(3, 3));
        if (after == 1)
            QVERIFY(!cache.image(QStringLiteral("https://pic.example/0.png")));
    }

    // Pictures of 64 MiB each: the store after the cache passed 256 MiB
    // empties it first. (Never drawn into, so they take address space only.)
    void boundedByDecodedBytes()
    {
        ImageCache &cache = ImageCache::shared();
        const auto big = [] { return QImage(4096, 4096, QImage::Format_RGB32); };
        // 4096 * 4096 * 4 bytes is 64 MiB. The fifth store finds exactly 256 MiB, which is not
        // past the limit, and brings the total to 320; the store after it finds 320 and empties.
        for (int i = 0; i < 5; ++i)
            cache.store(QStringLiteral("https://pic.example/big%1.png").arg(i), big());
        QCOMPARE(cache.count(), 5);
        QCOMPARE(cache.bytes(), 5 * 64LL * 1024 * 1024);
        cache.store(QStringLiteral("https://pic.example/small.png"), picture());
        QCOMPARE(cache.count(), 1);
        QCOMPARE(cache.bytes(), picture().sizeInBytes());
        // Replacing a key counts only the new picture.
        cache.store(QStringLiteral("https://pic.example/small.png"), big());
        QCOMPARE(cache.bytes(), 64LL * 1024 * 1024);
        cache.clear();
        QCOMPARE(cache.bytes(), 0);
    }

    void keysAreExactText()
    {
        ImageCache &cache = ImageCache::shared();
        cache.store(QStringLiteral("https://pic.example/a.png"), picture());
        QVERIFY(cache.image(QStringLiteral("https://pic.example/a.png")));
        QVERIFY(!cache.image(QStringLiteral("https://PIC.example/a.png")));
        QVERIFY(!cache.image(QStringLiteral("https://pic.example/a.png?")));
    }

    void manyThreads()
    {
        ImageCache &cache = ImageCache::shared();
        std::atomic<int> overfull{0};
        std::vector<QThread *> threads;
        for (int t = 0; t < 8; ++t) {
            threads.push_back(QThread::create([&cache, &overfull, t] {
                for (int i = 0; i < 2000; ++i) {
                    cache.store(QStringLiteral("k%1-%2").arg(t).arg(i), picture());
                    // i / 2 names a key this thread has already stored, but another thread's store
                    // may have emptied the cache since, so the result is not checked.
                    cache.image(QStringLiteral("k%1-%2").arg(t).arg(i / 2));
                    if (cache.count() > ImageCache::kMaxEntries + 1)
                        ++overfull;
                }
            }));
            threads.back()->start();
        }
        // A QThread must have ended before it is deleted, and the lambdas refer to this function's
        // locals, so all are waited for before the results are read.
        for (QThread *t : threads) {
            QVERIFY(t->wait());
            delete t;
        }
        QCOMPARE(overfull.load(), 0);
        QVERIFY(cache.count() >= 1 && cache.count() <= 261);
    }
};

QTEST_GUILESS_MAIN(TstUiImageCache)
#include "tst_ui_image_cache.moc"
