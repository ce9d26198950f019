#include "AppFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QtMath>

namespace {
// The dots per inch the font engine turns points into pixels with; a point
// size of px * 72 / dpi is therefore drawn at exactly px, halves included.
qreal fontDpi()
{
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen() : nullptr;
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

QFont make(const QString &family, qreal size, int weight)
{
    QFont f(family);
    f.setPointSizeF(qMax<qreal>(1, size) * 72.0 / fontDpi());
    f.setWeight(QFont::Weight(weight));
    return f;
}
}

QString AppFont::family() { return QStringLiteral("Noto Sans CJK SC"); }
QString AppFont::iconFamily() { return QStringLiteral("Material Icons"); }

QString AppFont::serifFamily()
{
    // Looked up on every call: fonts can be installed while the app runs.
    for (const QString &name : {QStringLiteral("Songti SC"), QStringLiteral("Noto Serif CJK SC")}) {
        if (QFontDatabase::hasFamily(name))
            return name;
    }
    return {};
}

qreal AppFont::pixels(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * fontDpi() / 72.0;
}

QFont AppFont::title(qreal size) { return make(family(), size, QFont::DemiBold); }
QFont AppFont::medium(qreal size) { return make(family(), size, QFont::Medium); }
QFont AppFont::body(qreal size) { return make(family(), size, QFont::Normal); }
QFont AppFont::small(qreal size) { return body(size); }
QFont AppFont::system(qreal size, int weight) { return make(family(), size, weight); }
QFont AppFont::icon(qreal size, int weight) { return make(iconFamily(), size, weight); }

QFont AppFont::serif(qreal size)
{
    QFont f = make(serifFamily(), size, QFont::Normal);
    f.setStyleHint(QFont::Serif);
    if (serifFamily().isEmpty())
        f.setFamilies({QStringLiteral("serif")});
    return f;
}
