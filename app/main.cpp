#include "VornApp.h"

#include <API.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickStyle>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Checked before anything touches the display, so a bad address is
    // reported even where no window could open.
    const QString reason = API::checkHost(API::host());
    if (!reason.isEmpty()) {
        std::fprintf(stderr, "vorn: cannot use the service address \"%s\": %s\n"
                             "Set VORN_API_HOST to https://host[:port], or http:// for a loopback host.\n",
                     qPrintable(API::host()), qPrintable(reason));
        return 2;
    }

    QGuiApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vorn"));
    QCoreApplication::setApplicationName(QStringLiteral("Vorn"));
    // Always the light Basic look: the desktop theme never leaks in.
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    VornApp app;
    if (!app.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../qml")))
        return 1;
    return application.exec();
}
