// Usage: bench_chat_scroll [messages] [scroll-steps]
// Starts the stand-in, fills the demo account's first conversation with 2,000
// messages (every fifth a picture the account uploaded), shows the
// conversation page in a 1100 × 760 window and prints:
//   - the time until every message is in the list and the newest is in view,
//   - frame times while the list scrolls from the newest to the oldest message
//     in even steps, a first pass (pictures loading) and a second one,
//   - the process's resident memory before the page, with the conversation
//     loaded, and after both passes.
// Run offscreen (software rendering) or on a display; see bench/startup/run.sh
// for a throw-away session.
#include "../common/BenchKit.h"

#include <API.h>
#include <AppState.h>
#include <ServiceStore.h>
#include <VornService.h>

#include <QBuffer>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
using bench::findItem;
using bench::residentKiB;
using bench::waitFor;

// A distinct 900 × 600 picture per index, as a camera JPEG would be.
QByteArray picture(int index)
{
    QImage image(900, 600, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 900, 600);
    g.setColorAt(0, QColor::fromHsv((index * 37) % 360, 120, 220));
    g.setColorAt(1, QColor::fromHsv((index * 37 + 140) % 360, 160, 120));
    p.fillRect(image.rect(), g);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

void report(const char *what, std::vector<double> frames)
{
    if (frames.empty())
        return;
    std::sort(frames.begin(), frames.end());
    auto pct = [&](double q) { return frames.at(std::min(frames.size() - 1, size_t(q * frames.size()))); };
    double sum = 0;
    for (double f : frames)
        sum += f;
    std::printf("%-22s frame ms: mean %.2f  median %.2f  p95 %.2f  max %.2f  (%zu frames)\n", what,
                sum / frames.size(), pct(0.5), pct(0.95), frames.back(), frames.size());
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int total = argc > 1 ? std::max(10, atoi(argv[1])) : 2000;
    const int steps = argc > 2 ? std::max(10, atoi(argv[2])) : 300;

    VornService service;
    service.listen(0);
    bench::Session session(service);
    AppState &store = session.store;
    session.signIn();
    QCoro::waitFor(store.loadThreads());
    if (store.threads().isEmpty()) {
        std::fprintf(stderr, "no conversation to open\n");
        return 1;
    }
    const qint64 tid = store.threads().first().id;
    const int peer = int(store.threads().first().user.id);
    const int me = service.demoUserId();

    // Twelve uploaded pictures, reused by every fifth message.
    QStringList addresses;
    for (int i = 0; i < 12; ++i) {
        if (const auto address = QCoro::waitFor(store.uploadImage(picture(i))))
            addresses.append(*address);
    }
    if (addresses.isEmpty()) {
        std::fprintf(stderr, "uploads failed\n");
        return 1;
    }
    ServiceConversation &c = service.store().conversations[tid];
    for (int i = c.messages.size(); i < total; ++i) {
        if (i % 5 == 4)
            service.store().appendMessage(c, me, QStringLiteral("image"), addresses.at(i % addresses.size()));
        else
            service.store().appendMessage(c, i % 2 ? me : peer, QStringLiteral("text"),
                                          QStringLiteral("第 %1 条：今天的风有点大，晚上一起去吃面吗？").arg(i));
    }
    const int shown = int(c.messages.size());

    const long before = residentKiB();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(VORN_QML_DIR));
    QQuickWindow window;
    window.resize(1100, 760);
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import QtQuick\nimport Vorn.Chat\nChatView { width: 1100; height: 760; tid: \"%1\"; "
                                     "title: \"bench\" }")
                          .arg(tid)
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:/bench-chat.qml")));
    QElapsedTimer loadClock;
    loadClock.start();
    auto *page = qobject_cast<QQuickItem *>(component.beginCreate(engine.rootContext()));
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    page->setParentItem(window.contentItem());
    component.completeCreate();
    window.show();
    QObject *st = page->property("chat").value<QObject *>();
    auto *list = findItem(page, QStringLiteral("messageList"));
    if (!st || !list)
        return 1;
    // Both waits get the same time: on a busy machine the list's settling at
    // its end (layout, the 0.15 s slide, pictures decoding) can outlast 5 s.
    if (!waitFor([&] { return st->property("messageCount").toInt() >= shown; })
        || !waitFor([&] { return list->property("atYEnd").toBool(); })) {
        std::fprintf(stderr, "the conversation did not load (%d of %d rows, at end %d)\n",
                     st->property("messageCount").toInt(), shown, list->property("atYEnd").toBool());
        return 1;
    }
    const qint64 loadMs = loadClock.elapsed();
    const long loaded = residentKiB();
    std::printf("%d messages (%d pictures) in view after %lld ms\n", shown, shown / 5, loadMs);

    // Scrolling from the newest to the oldest: one step per frame, timed from swap to swap.
    bool swapped = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    QElapsedTimer clock;
    clock.start();
    auto pass = [&] {
        std::vector<double> frames;
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        waitFor([&] { return list->property("atYEnd").toBool(); }, 2000);
        const qreal top = list->property("contentY").toReal();
        const qreal span = top - list->property("originY").toReal();
        for (int i = 1; i <= steps && !list->property("atYBeginning").toBool(); ++i) {
            swapped = false;
            list->setProperty("contentY", std::max(list->property("originY").toReal(), top - span * i / steps));
            const qint64 startNs = clock.nsecsElapsed();
            waitFor([&] { return swapped; }, 2000);
            frames.push_back((clock.nsecsElapsed() - startNs) / 1e6);
        }
        return frames;
    };
    report("first pass", pass());
    report("second pass", pass());
    const long scrolled = residentKiB();
    std::printf("resident memory: %ld KiB before the page, %ld KiB loaded (+%ld), %ld KiB after scrolling (+%ld)\n",
                before, loaded, loaded - before, scrolled, scrolled - before);
    return 0;
}
