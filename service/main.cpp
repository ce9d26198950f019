/*
 * Runs the loopback service as a command-line process. Options are parsed first, and a bad port or
 * chat count ends the process with exit code 2 before anything is created. One VornService is then
 * seeded through its store and configured, and only after that does it listen, so the first
 * request already meets the finished demo data. Exit code 1 means the port could not be opened;
 * otherwise control stays in the Qt event loop until it ends.
 */
#include "DemoSeed.h"
#include "VornService.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

#include <malloc.h>

int main(int argc, char **argv)
{
    // Request bodies grow a piece at a time up to the body limit. Kept apart
    // in their own mappings, each grows in place and goes back to the system
    // when its connection ends, instead of being copied as it grows and kept
    // by the allocator afterwards.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    // Pictures are drawn with QPainter; the offscreen platform needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The constructor picks and loads the platform plugin, so QT_QPA_PLATFORM has to be in the
    // environment before this line.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorn-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loopback stand-in of the Vorn service."));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"),
                                  QStringLiteral("Port on 127.0.0.1 (0 = any free port)."),
                                  QStringLiteral("N"), QStringLiteral("8787"));
    QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Do not print one line per request."));
    QCommandLineOption memberOption(QStringLiteral("demo-member"),
                                    QStringLiteral("Make the demo account a monthly member with days left."));
    QCommandLineOption updateDirOption(QStringLiteral("update-dir"),
                                       QStringLiteral("Serve DIR/vorn-version.json and the release archive it names."),
                                       QStringLiteral("DIR"));
    parser.addOption(portOption);
    parser.addOption(updateDirOption);
    QCommandLineOption reviewOption(QStringLiteral("review-after"),
                                    QStringLiteral("Seconds until a verification submission is approved (-1: never)."),
                                    QStringLiteral("S"), QStringLiteral("10"));
    QCommandLineOption chatsOption(QStringLiteral("demo-chats"),
                                   QStringLiteral("Give the demo account N conversations in all, for trying long lists."),
                                   QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(chatsOption);
    QCommandLineOption cameraOption(QStringLiteral("demo-camera-pictures"),
                                    QStringLiteral("Fill the feed with 30 posts of three 4000 x 3000 camera photos."));
    parser.addOption(cameraOption);
    parser.addOption(quietOption);
    parser.addOption(memberOption);
    parser.addOption(reviewOption);
    // process() ends the program itself for --help and for an option it does not know, so each
    // option must have been added by now.
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // Text such as "abc" or "-1" leaves ok false, and 70000 fails the range test. The range also
    // protects the quint16 cast at listen(): 65536 would wrap to 0 and quietly mean any free port.
    if (!ok || port > 65535) {
        QTextStream(stderr) << "vorn-service: --port needs a number from 0 to 65535" << Qt::endl;
        return 2;
    }
    // ok is shared by the conversions and overwritten by each, so it has to be tested before the
    // next one runs.
    const int demoChats = parser.value(chatsOption).toInt(&ok);
    if (!ok || demoChats < 0 || demoChats > 1000000) {
        QTextStream(stderr) << "vorn-service: --demo-chats needs a number from 0 to 1000000" << Qt::endl;
        return 2;
    }
    VornService service;
    DemoSeed::seedChats(service.store(), demoChats);
    if (parser.isSet(cameraOption))
        DemoSeed::seedCameraPosts(service.store());
    service.setEchoRequests(!parser.isSet(quietOption));
    if (parser.isSet(memberOption))
        service.setMembership(service.demoUserId(), 30, QStringLiteral("monthly"));
    if (parser.isSet(updateDirOption))
        service.setUpdateDir(parser.value(updateDirOption));
    const int reviewAfter = parser.value(reviewOption).toInt(&ok);
    // Seconds become milliseconds, so the default 10 is passed as 10000. A negative number or text
    // that is not a number is passed as -1 and does not stop the start, unlike the two checks
    // above.
    service.setAutoReview(ok && reviewAfter >= 0 ? reviewAfter * 1000 : -1);
    // Seeded people answer, so a demo shows messages arriving live.
    service.setDemoLife(true);
    if (!service.listen(quint16(port))) {
        QTextStream(stderr) << "vorn-service: cannot listen on 127.0.0.1:" << port << Qt::endl;
        return 1;
    }
    // Printed only once listen() has succeeded. Qt::endl flushes, so a program reading this output
    // through a pipe gets the address at once.
    QTextStream(stdout) << "listening on " << service.baseUrl() << Qt::endl;
    return app.exec();
}
