#pragma once

// Any warning printed while an end-to-end test runs fails the test function
// it is printed in (initTestCase and cleanupTestCase included): a QML binding
// loop, a read of a property of null, a failed type, whatever a page prints
// long after it loaded. QTest::ignoreMessage() still takes an expected one.

#include <QByteArray>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace RunTimeWarnings {

// Qt's own messages that tell of no fault of the app's pages. Each needs the
// reason it is harmless here.
inline const QStringList &benign()
{
    static const QStringList list = {
        // A socket closed by the stand-in (a test drops it on purpose, or the
        // service stops) is still read once by the WebSocket's handshake.
        QStringLiteral("QIODevice::peek (QTcpSocket): device not open"),
        // A test that ends while a page is still being created asynchronously
        // tears the engine down under it: the test's exit, not a page's fault.
        QStringLiteral("items in the process of being created at engine destruction."),
    };
    return list;
}

inline bool isBenign(const QString &message)
{
    for (const QString &known : benign()) {
        if (message.contains(known))
            return true;
    }
    return false;
}

namespace detail {
inline QtMessageHandler &previous()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Each distinct warning is handed to QTest::failOnWarning() once per test
// function and data row (QTest clears its list after each row); every time
// it is printed then fails the row.
inline void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && !isBenign(message)) {
        static QMutex mutex;
        static QByteArray row;
        static QSet<QString> armed;
        const QMutexLocker lock(&mutex);
        const char *function = QTest::currentTestFunction();
        if (function) {
            const char *tag = QTest::currentDataTag();
            const QByteArray now = QByteArray(function) + '/' + QByteArray(tag ? tag : "");
            if (now != row) {
                row = now;
                armed.clear();
            }
            if (!armed.contains(message)) {
                armed.insert(message);
                QTest::failOnWarning(QRegularExpression(
                    QLatin1Char('^') + QRegularExpression::escape(message) + QLatin1Char('$')));
            }
        }
    }
    if (QtMessageHandler next = previous())
        next(type, context, message);
}
} // namespace detail

// Puts the check in front of QTest's own message handler. Call once QTest
// runs (from initTestCase or later); calling again changes nothing.
inline void failOnAny()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    detail::previous() = qInstallMessageHandler(detail::handler);
}

} // namespace RunTimeWarnings
