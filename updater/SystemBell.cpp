#include "SystemBell.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibrary>

namespace {

using Beep = void (*)();

Beep loadBeep()
{
    // Never unloaded: a QLibrary going out of scope leaves the library mapped.
    QLibrary widgets(QStringLiteral("Qt6Widgets"), QT_VERSION_MAJOR);
    // QApplication::beep(), a plain static function of Qt's stable ABI.
    return reinterpret_cast<Beep>(widgets.resolve("_ZN12QApplication4beepEv"));
}

} // namespace

bool SystemBell::ring()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    static const Beep beep = loadBeep();
    if (!beep)
        return false;
    beep();
    return true;
}
