#pragma once

// The benchmarks that measure the app or the stand-in as separate processes
// read their progress from the child's output lines and stop it cleanly.

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <optional>

namespace bench {

// The first capture of the first output line of `p` matching `pattern`,
// within `timeoutMs`; nothing when the child ends or the time runs out.
inline std::optional<QString> waitForLine(QProcess &p, const QRegularExpression &pattern, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        while (p.canReadLine()) {
            const auto m = pattern.match(QString::fromUtf8(p.readLine()).trimmed());
            if (m.hasMatch())
                return m.captured(1);
        }
        if (p.state() == QProcess::NotRunning)
            return std::nullopt;
        p.waitForReadyRead(50);
    }
    return std::nullopt;
}

// Asks the child to end, and kills it when it does not within 5 s.
inline void stop(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

} // namespace bench
