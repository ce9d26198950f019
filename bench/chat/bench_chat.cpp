// Usage: bench_chat [rounds] [idle-seconds]
//  1. A conversation at rest, as a user has it: a measuring process builds the
//     app's whole window as the app does (main shell, renderer and style of
//     main()) on a display (a private Xvfb one where there is none), signs in
//     against a stand-in process, opens the messages tab, clicks the first
//     conversation and then its input, and leaves it alone. It reports the
//     CPU, wake-ups and frames of the first 10 s (the caret blinking) and of
//     `idle-seconds` once the caret rests, with the conversation's socket and
//     poll and the list's 5 s refresh running under it.
// Then against an in-process stand-in, with the real clock:
//  2. time from a message the peer posts to its row in the open conversation's
//     list, over the socket and, with every handshake refused, by the poll;
//  3. resident memory before and after loading a conversation of 5,000 messages.
#include "../common/AppProcess.h"
#include "../common/BenchKit.h"

#include "API.h"
#include "AppState.h"
#include "CaretRest.h"
#include "Tab.h"
#include "ChatState.h"
#include "VornService.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
void report(const char *what, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    std::printf("%-28s median %8.2f ms   min %8.2f   max %8.2f   (%zu rounds)\n", what, ms[ms.size() / 2], ms.front(),
                ms.back(), ms.size());
}

// Posts as the peer and times until the row shows.
std::vector<double> deliveries(VornService &service, ChatState &st, int peer, int tid, int rounds, int timeoutMs)
{
    std::vector<double> out;
    for (int i = 0; i < rounds; ++i) {
        const int before = st.messageCount();
        QElapsedTimer t;
        t.start();
        service.sendMessageAs(peer, tid, QStringLiteral("bench %1").arg(i));
        bench::waitFor([&] { return st.messageCount() > before; }, timeoutMs);
        if (st.messageCount() > before)
            out.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return out;
}

// The measuring process of (1): prints "rest ..." lines.
int restChild(const QString &url, int idleSeconds)
{
    bench::SignedInApp shell;
    if (!shell.start(url)) {
        std::fprintf(stderr, "could not sign in\n");
        return 1;
    }
    QQuickWindow *window = shell.window();
    window->resize(1100, 760);
    QQuickItem *root = window->contentItem();
    auto find = [&](const char *name) { return bench::findItem(root, QString::fromUtf8(name)); };
    shell.app->store()->setTab(Tab::Chats);
    if (!bench::waitFor([&] { return find("chatRow") != nullptr; }, 60000)) {
        std::fprintf(stderr, "no conversation to open\n");
        return 1;
    }
    bench::sleepInLoop(500);
    bench::click(window, find("chatRow"));
    if (!bench::waitFor([&] { return find("messageRow") != nullptr && find("chatInput"); }, 60000)) {
        std::fprintf(stderr, "the conversation did not open\n");
        return 1;
    }
    bench::sleepInLoop(1000);
    QQuickItem *input = find("chatInput");
    bench::click(window, input);
    if (!input->hasActiveFocus()) {
        std::fprintf(stderr, "the input did not take the focus\n");
        return 1;
    }
    // From the click on: the caret blinks until it rests.
    bench::printRest("blinking", bench::measureRest(window, CaretRest::kDefaultRestMs - 500));
    bench::waitFor([&] { return shell.app->caretRest()->resting(); }, 5000);
    bench::sleepInLoop(500);
    bench::printRest("at-rest", bench::measureRest(window, idleSeconds * 1000));
    return 0;
}
}

int main(int argc, char **argv)
{
    if (argc >= 4 && QByteArray(argv[1]) == "--child") {
        bench::beforeApp();
        QGuiApplication app(argc, argv);
        bench::afterApp();
        return restChild(QString::fromLocal8Bit(argv[2]), std::max(1, atoi(argv[3])));
    }
    bench::ensureDisplay(argc, argv);
    const QProcessEnvironment childEnv = QProcessEnvironment::systemEnvironment();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const int idleSeconds = argc > 2 ? std::max(1, atoi(argv[2])) : 60;

    {
        QProcess stand;
        const QString url = bench::startService(stand);
        QProcess child;
        child.setProcessEnvironment(childEnv);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(app.applicationFilePath(), {QStringLiteral("--child"), url, QString::number(idleSeconds)});
        std::printf("a conversation at rest, platform %s, renderer %s\n",
                    qPrintable(childEnv.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb (Xvfb)"))),
                    qPrintable(childEnv.value(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("the app's choice"))));
        while (child.state() != QProcess::NotRunning || child.canReadLine()) {
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                if (line.startsWith("rest "))
                    std::printf("  %s\n", line.constData() + 5);
            }
            child.waitForReadyRead(200);
            stand.readAll();
        }
        if (child.exitCode() != 0)
            std::printf("  the measuring process failed (%d)\n", child.exitCode());
        std::fflush(stdout);
        bench::stop(stand);
    }

    VornService service;
    service.listen(0);
    bench::Session session(service);
    AppState &store = session.store;
    QCoro::waitFor(store.login(QStringLiteral(VORN_DEMO_PHONE), QStringLiteral(VORN_DEMO_CODE), QString()));
    QCoro::waitFor(store.loadThreads());
    if (store.threads().isEmpty()) {
        std::fprintf(stderr, "no conversation to open\n");
        return 1;
    }
    const int tid = int(store.threads().first().id);
    const int peer = int(store.threads().first().user.id);

    {
        ChatState st;
        st.setTid(tid);
        st.start();
        bench::waitFor([&] { return st.wsOpen() && st.messageCount() > 0; }, 10000);
        report("peer -> row, socket", deliveries(service, st, peer, tid, rounds, 10000));

        st.stop();
    }
    {
        // Every handshake refused: only the 5 s poll brings messages.
        service.refuseNextChatHandshake(503, 1000000);
        ChatState st;
        st.setTid(tid);
        st.start();
        bench::waitFor([&] { return st.messageCount() > 0; }, 10000);
        report("peer -> row, poll only", deliveries(service, st, peer, tid, std::max(1, rounds / 4), 12000));
        st.stop();
        service.refuseNextChatHandshake(503, 0);
    }
    {
        const long before = bench::residentKiB();
        for (int i = 0; i < 5000; ++i)
            service.sendMessageAs(peer, tid, QStringLiteral("第 %1 条：今天的风有点大，晚上一起去吃面吗？").arg(i));
        ChatState st;
        st.setTid(tid);
        QElapsedTimer t;
        t.start();
        QCoro::waitFor(st.refresh());
        std::printf("%-28s %d messages loaded in %lld ms; RSS %ld -> %ld KiB (+%ld)\n", "5,000-message conversation",
                    st.messageCount(), t.elapsed(), before, bench::residentKiB(), bench::residentKiB() - before);
    }
    return 0;
}
