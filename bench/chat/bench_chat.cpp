// Usage: bench_chat [rounds] [idle-seconds]
// Against an in-process stand-in signed in as the demo account, with the real clock:
//  1. time from a message the peer posts to its row in the open conversation's
//     list, over the socket and, with every handshake refused, by the poll;
//  2. CPU time of the process (app and stand-in together) over an idle minute
//     with a conversation open, on the app's whole schedule: the conversation's
//     poll and socket, and the conversation list's 5 s refresh with the unread
//     count, which go on under an open conversation; and the requests a minute
//     that schedule sends;
//  3. resident memory before and after loading a conversation of 5,000 messages.
#include "../common/BenchKit.h"

#include "API.h"
#include "AppState.h"
#include "ChatState.h"
#include "ChatsState.h"
#include "VornService.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QGuiApplication>
#include <QUuid>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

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
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const int idleSeconds = argc > 2 ? std::max(1, atoi(argv[2])) : 60;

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

        // The messages tab stays mounted under the conversation and keeps refreshing.
        ChatsState list;
        list.start();
        bench::waitFor([&] { return !store.threads().isEmpty(); }, 10000);
        const qsizetype requests0 = service.requestLog().size();
        const double cpu0 = cpuSeconds();
        QElapsedTimer idle;
        idle.start();
        // A real event loop that sleeps between events: a spinning wait would
        // measure itself, not the open conversation.
        QEventLoop rest;
        QTimer::singleShot(idleSeconds * 1000, &rest, &QEventLoop::quit);
        rest.exec();
        std::printf("%-28s %.3f s CPU over %.0f s (%.2f %%)\n", "idle, conversation open", cpuSeconds() - cpu0,
                    idle.elapsed() / 1000.0, 100.0 * (cpuSeconds() - cpu0) / (idle.elapsed() / 1000.0));
        std::printf("%-28s %.1f requests a minute\n", "idle, conversation open",
                    double(service.requestLog().size() - requests0) * 60000.0 / idle.elapsed());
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
