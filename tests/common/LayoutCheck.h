#pragma once

// Reads a drawn screen the way a person looks at it and lists what is wrong
// with its layout: a text with words but no room, a text cut where its page
// does not allow it, two texts drawn over each other, an item outside the
// card, sheet or scroll area that holds it (a focus ring included, shown or
// not), content under a shown scroll bar, a scroll area hiding content with
// no bar, a bar shown with nothing to scroll, a bar inside a view that shows
// its own, a view left scrolled past its content, a meter with a value but no
// fill, a line too thin to be drawn, and (on the window as drawn) a text or
// caret of a sheet drawn past the sheet's edge.
//
// Meters take part by declaring `property real meterValue` (0..1) and
// `property Item meterFill` (the drawn fill) on their track.

#include <QRectF>
#include <QSize>
#include <QStringList>
#include <functional>

class QQuickItem;
class QQuickWindow;

namespace LayoutCheck {

// The faults under `root`; every popup, sheet and the toast are read as
// layers of their own (texts of different layers may lie over each other).
QStringList faults(QQuickItem *root);

// The whole window: its content and every layer of its overlay.
QStringList windowFaults(QQuickWindow *window);

// The faults of `window` at each of the sizes a person uses (the default
// window and the minimum one), each prefixed with the size; the window is
// given back its size afterwards. `settled`, when given, is called at each
// size once the screen has settled there (to keep a picture of it).
QStringList windowFaultsAtSizes(QQuickWindow *window, const QList<QSize> &sizes,
                                const std::function<void(const QSize &)> &settled = {});

// 1100×760 and 960×640.
QList<QSize> standardSizes();

// The rectangle of `text` that holds its drawn glyphs, in scene coordinates.
QRectF paintedRect(QQuickItem *text);

} // namespace LayoutCheck
