// Usage: bench_feed [scroll-steps] [picture width] [picture height]
// Starts the stand-in with 30 posts of 3 camera-size pictures each (4000 × 3000
// JPEG unless told), shows the feed page in a 1100 × 760 window and prints:
//   - frame times while the list scrolls from top to bottom in even steps,
//   - the process's resident memory before and after every picture has loaded,
//   - the time from "发布" in the composer to the new post drawn as the top card.
// Runs offscreen with the software renderer unless QT_QPA_PLATFORM says
// otherwise; see bench/startup/run.sh for a throw-away session.
#include "../common/BenchKit.h"

#include <API.h>
#include <AppState.h>
#include <ComposerState.h>
#include <DemoPictures.h>
#include <ServiceStore.h>
#include <VornService.h>

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
using bench::findAll;
using bench::findItem;
using bench::residentKiB;
using bench::waitFor;

// Replaces the seeded posts by `count` posts of three pictures each, by
// people the demo account sees (some seeded people are blocked either way).
void seedPosts(VornService &service, int count, QSize picture)
{
    ServiceStore &store = service.store();
    store.posts.clear();
    QList<int> people;
    for (int id : store.users.keys()) {
        if (id != store.demoUserId && !store.blockedEither(store.demoUserId, id))
            people << id;
    }
    std::sort(people.begin(), people.end());
    // Camera pictures are the same few photos over again: encoding 90 of them
    // would take longer than the run.
    QList<QByteArray> photos;
    for (int k = 0; k < 6; ++k)
        photos << DemoPictures::photoJpeg(k + 1, picture.width(), picture.height());
    for (int i = 0; i < count; ++i) {
        ServicePost p;
        p.id = store.nextPostId++;
        p.authorId = people.at(i % people.size());
        p.text = QStringLiteral("第 %1 条动态：傍晚的风很轻，沿着河边走了一圈，路灯一盏一盏亮起来。").arg(i + 1);
        p.scene = QStringLiteral("day");
        p.commentScope = QStringLiteral("all");
        p.at = store.now().addSecs(-600 * (count - i));
        p.gifts = i % 4;
        for (int k = 0; k < 3; ++k) {
            const QString path = QStringLiteral("/static/media/bench_%1_%2.jpg").arg(p.id).arg(k);
            store.media.insert(path, photos.at((i * 3 + k) % photos.size()));
            p.media << path.mid(1);
        }
        store.posts.insert(p.id, p);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    const int steps = argc > 1 ? std::max(10, atoi(argv[1])) : 120;
    const QSize picture(argc > 3 ? atoi(argv[2]) : 4000, argc > 3 ? atoi(argv[3]) : 3000);

    VornService service;
    if (!service.listen(0))
        return 1;
    seedPosts(service, 30, picture);
    bench::Session session(service);
    AppState &store = session.store;
    session.signIn();
    if (store.boot() != AppState::Boot::Ready || store.posts().size() != 30) {
        std::fprintf(stderr, "sign-in or feed load failed (%d posts)\n", int(store.posts().size()));
        return 1;
    }

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(VORN_QML_DIR));
    QQuickWindow window;
    window.resize(1100, 760);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Vorn.Feed\nFeedPage { anchors.fill: parent }\n", QUrl());
    auto *page = qobject_cast<QQuickItem *>(component.beginCreate(engine.rootContext()));
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    page->setParentItem(window.contentItem());
    component.completeCreate();
    window.show();
    waitFor([&] { return window.isExposed(); });
    bool firstFrame = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { firstFrame = true; });
    window.update();
    waitFor([&] { return firstFrame; }, 5000);

    auto *list = qobject_cast<QQuickItem *>(findItem(page, QStringLiteral("feedList")));
    if (!list)
        return 1;
    const long before = residentKiB();

    // Scrolling: one step per frame, timed from swap to swap.
    std::vector<double> frames;
    QElapsedTimer clock;
    bool swapped = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    waitFor([&] { return list->property("contentHeight").toReal() > list->height() * 4; });
    const qreal end = list->property("contentHeight").toReal() - list->height();
    clock.start();
    for (int i = 1; i <= steps; ++i) {
        swapped = false;
        list->setProperty("contentY", end * i / steps);
        const qint64 startNs = clock.nsecsElapsed();
        waitFor([&] { return swapped; }, 2000);
        frames.push_back((clock.nsecsElapsed() - startNs) / 1e6);
    }

    // Every picture loaded: wait for each cell's image once it has been shown.
    for (int i = steps; i >= 0; --i) {
        list->setProperty("contentY", end * i / steps);
        QList<QQuickItem *> cells;
        findAll(list, QStringLiteral("postPicture"), cells);
        waitFor([&] {
            return std::all_of(cells.cbegin(), cells.cend(), [](QQuickItem *c) {
                auto *image = c->property("contentItem").value<QQuickItem *>();
                return !image || !c->isVisible() || image->property("loaded").toBool();
            });
        }, 5000);
    }
    const long loaded = residentKiB();

    // "发布" to the post drawn first in the list.
    list->setProperty("contentY", 0);
    ComposerState composer;
    composer.setText(QStringLiteral("测一下发布"));
    QElapsedTimer publish;
    publish.start();
    composer.publish();
    const bool shown = waitFor([&] {
        QList<QQuickItem *> texts;
        findAll(list, QStringLiteral("postText"), texts);
        return std::any_of(texts.cbegin(), texts.cend(), [](QQuickItem *t) {
            return t->property("text").toString() == QStringLiteral("测一下发布");
        });
    });
    const double publishMs = publish.nsecsElapsed() / 1e6;

    std::sort(frames.begin(), frames.end());
    auto pct = [&](double q) { return frames.at(std::min(frames.size() - 1, size_t(q * frames.size()))); };
    double sum = 0;
    for (double f : frames)
        sum += f;
    std::printf("platform %s, %d scroll steps over %.0f px\n", qPrintable(QGuiApplication::platformName()), steps, end);
    std::printf("frame ms: mean %.2f  median %.2f  p95 %.2f  max %.2f\n", sum / frames.size(), pct(0.5), pct(0.95),
                frames.back());
    std::printf("pictures %d x %d\n", picture.width(), picture.height());
    std::printf("resident memory: %ld KiB at first frame, %ld KiB with every picture loaded (+%.1f MiB)\n", before,
                loaded, (loaded - before) / 1024.0);
    std::printf("publish to shown: %s %.1f ms\n", shown ? "" : "(never shown)", publishMs);
    return shown ? 0 : 2;
}
