#include "LayoutCheck.h"

#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <utility>

namespace LayoutCheck {

namespace {

// Texts a page may cut with an ellipsis: names and previews in lists and
// cards, where the line keeps its height whatever the service sends.
// Each entry is (a page's objectName, or "" for any page; the text's objectName).
struct MayCut
{
    const char *page;
    const char *text;
};
const MayCut kMayCut[] = {
    {"", "noticeTitle"},
    {"", "threadPreview"},
    {"", "threadName"},
    {"", "peerName"},
};

// Slack for hairlines and rounding.
constexpr qreal kSlack = 2.0;

bool is(const QQuickItem *item, const char *cls) { return item->inherits(cls); }

bool isText(const QQuickItem *item) { return is(item, "QQuickText") || is(item, "QQuickTextEdit"); }

QString textOf(const QQuickItem *item) { return item->property("text").toString(); }

bool isQmlType(const QQuickItem *item, const char *name)
{
    for (const QMetaObject *m = item->metaObject(); m; m = m->superClass()) {
        const QByteArray cls(m->className());
        if (cls == name || cls.startsWith(QByteArray(name) + "_QMLTYPE_") || cls.startsWith(QByteArray(name) + "_QML_"))
            return true;
    }
    return false;
}

QRectF sceneRect(const QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

QString describe(const QQuickItem *item)
{
    QString name = item->objectName();
    if (name.isEmpty()) {
        name = QString::fromLatin1(item->metaObject()->className());
        name = name.section(QLatin1String("_QML"), 0, 0);
        // The nearest named ancestor tells where an unnamed item is.
        for (const QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
            if (!p->objectName().isEmpty()) {
                name += QStringLiteral(" in ") + p->objectName();
                break;
            }
        }
    }
    if (isText(item) && !textOf(item).isEmpty())
        name += QStringLiteral(" \"") + textOf(item).left(24) + QLatin1Char('"');
    const QRectF r = sceneRect(item);
    return name + QStringLiteral(" @%1,%2 %3×%4").arg(qRound(r.x())).arg(qRound(r.y())).arg(qRound(r.width())).arg(qRound(r.height()));
}

bool mayCut(const QQuickItem *text)
{
    for (const MayCut &entry : kMayCut) {
        if (text->objectName() != QLatin1String(entry.text))
            continue;
        if (!*entry.page)
            return true;
        for (const QQuickItem *p = text->parentItem(); p; p = p->parentItem())
            if (p->objectName() == QLatin1String(entry.page))
                return true;
    }
    return false;
}

// Something a person sees: words, a filled or outlined shape, a picture, a control.
bool isDrawn(const QQuickItem *item)
{
    if (isText(item))
        return !textOf(item).trimmed().isEmpty();
    if (is(item, "QQuickRectangle")) {
        const QColor fill = item->property("color").value<QColor>();
        const QObject *pen = item->property("border").value<QObject *>();
        const bool edged = pen && pen->property("width").toReal() > 0 && pen->property("color").value<QColor>().alpha() > 0;
        return fill.alpha() > 0 || edged;
    }
    if (is(item, "QQuickImage"))
        return !item->property("source").toUrl().isEmpty();
    return is(item, "QQuickAbstractButton");
}

bool isFocusRing(const QQuickItem *item) { return item->objectName() == QLatin1String("focusRing"); }

// The area a Flickable lets a person scroll over, in its content item's coordinates.
QRectF scrollableArea(const QQuickItem *flick)
{
    const qreal ox = flick->property("originX").toReal();
    const qreal oy = flick->property("originY").toReal();
    const qreal w = qMax(flick->property("contentWidth").toReal(), flick->width());
    const qreal h = qMax(flick->property("contentHeight").toReal(), flick->height());
    return QRectF(ox, oy, w, h);
}

QQuickItem *contentOf(const QQuickItem *flick) { return flick->property("contentItem").value<QQuickItem *>(); }

struct Walker
{
    QStringList &out;
    QList<QQuickItem *> layers;

    explicit Walker(QStringList &o) : out(o) {}

    struct Layer
    {
        QList<QQuickItem *> texts;
        QList<QQuickItem *> drawn;
        QList<QQuickItem *> flickables;
        QList<QQuickItem *> meters;
    };

    static qreal opacityOf(const QQuickItem *item)
    {
        qreal o = 1;
        for (const QQuickItem *p = item; p; p = p->parentItem())
            o *= p->opacity();
        return o;
    }

    // The part of `item`'s rectangle a person can see: cut by every clipping
    // ancestor (a scroll area's viewport, a clipped card or sheet).
    static QRectF visiblePart(const QQuickItem *item, QRectF r)
    {
        for (const QQuickItem *p = item->parentItem(); p && !r.isEmpty(); p = p->parentItem()) {
            if (p->clip())
                r = r.intersected(sceneRect(p));
        }
        return r;
    }

    void collect(QQuickItem *item, Layer &layer, bool top)
    {
        // Popups, sheets and the overlay's children are layers of their own.
        if (!top && (is(item, "QQuickPopupItem") || is(item, "QQuickOverlay"))) {
            if (is(item, "QQuickOverlay")) {
                for (QQuickItem *child : item->childItems())
                    if (child->isVisible())
                        layers.append(child);
            } else if (item->isVisible()) {
                layers.append(item);
            }
            return;
        }
        if (isFocusRing(item) && item->parentItem() && item->parentItem()->isVisible()) {
            // A ring is judged by where it would be drawn, shown or not.
            layer.drawn.append(item);
            return;
        }
        if (!item->isVisible() || item->opacity() <= 0.01)
            return;
        if (isText(item) && !textOf(item).trimmed().isEmpty())
            layer.texts.append(item);
        if (isDrawn(item))
            layer.drawn.append(item);
        if (is(item, "QQuickFlickable"))
            layer.flickables.append(item);
        if (item->metaObject()->indexOfProperty("meterValue") >= 0)
            layer.meters.append(item);
        for (QQuickItem *child : item->childItems())
            collect(child, layer, false);
    }

    // Whether an opaque shape drawn later covers `r` (a page laid over
    // another that stays mounted beneath, such as an open conversation).
    static bool coveredAbove(const QQuickItem *item, const QRectF &r)
    {
        for (const QQuickItem *c = item; c->parentItem(); c = c->parentItem()) {
            const QList<QQuickItem *> siblings = c->parentItem()->childItems();
            const qsizetype at = siblings.indexOf(const_cast<QQuickItem *>(c));
            for (qsizetype i = 0; i < siblings.size(); ++i) {
                const QQuickItem *s = siblings.at(i);
                const bool above = s->z() > c->z() || (s->z() == c->z() && i > at);
                if (!above || !s->isVisible() || s->opacity() < 1 || !is(s, "QQuickRectangle")
                    || s->property("color").value<QColor>().alpha() < 255)
                    continue;
                if (sceneRect(s).contains(r))
                    return true;
            }
        }
        return false;
    }

    void checkTexts(const Layer &layer)
    {
        for (QQuickItem *t : layer.texts) {
            if (t->width() <= 0.5 || t->height() <= 0.5)
                out.append(QStringLiteral("text without room: ") + describe(t));
            else if (t->property("truncated").toBool() && !mayCut(t))
                out.append(QStringLiteral("text cut: ") + describe(t));
        }
        QList<QRectF> shown;
        for (QQuickItem *t : layer.texts) {
            const QRectF r = visiblePart(t, paintedRect(t));
            shown.append(coveredAbove(t, r) ? QRectF() : r);
        }
        for (qsizetype i = 0; i < layer.texts.size(); ++i) {
            for (qsizetype j = i + 1; j < layer.texts.size(); ++j) {
                QQuickItem *a = layer.texts.at(i);
                QQuickItem *b = layer.texts.at(j);
                if (a->isAncestorOf(b) || b->isAncestorOf(a))
                    continue;
                const QRectF both = shown.at(i).intersected(shown.at(j));
                if (both.width() > kSlack && both.height() > kSlack)
                    out.append(QStringLiteral("texts overlap: ") + describe(a) + QStringLiteral(" and ") + describe(b));
            }
        }
    }

    // The nearest holder an item must stay inside: a card, a clipping item,
    // a scroll area (its whole scrollable content).
    static QQuickItem *holderOf(const QQuickItem *item)
    {
        for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
            if (is(p, "QQuickFlickable") || p->clip() || isQmlType(p, "CardBox"))
                return p;
        }
        return nullptr;
    }

    void checkHolders(const Layer &layer)
    {
        for (QQuickItem *item : layer.drawn) {
            QQuickItem *holder = holderOf(item);
            // A ring past the edge of a card that does not clip is still drawn whole.
            if (!holder || (isFocusRing(item) && !holder->clip()))
                continue;
            const QRectF own = isText(item) ? paintedRect(item) : sceneRect(item);
            if (own.isEmpty())
                continue;
            QRectF room;
            QRectF mine;
            QQuickItem *content = is(holder, "QQuickFlickable") ? contentOf(holder) : nullptr;
            if (content && content->isAncestorOf(item)) {
                room = scrollableArea(holder);
                mine = content->mapRectFromScene(own);
            } else {
                room = sceneRect(holder);
                mine = own;
            }
            const QRectF grown = room.adjusted(-kSlack / 2, -kSlack / 2, kSlack / 2, kSlack / 2);
            if (!grown.contains(mine))
                out.append(QStringLiteral("outside its holder %1: %2").arg(describe(holder), describe(item)));
        }
    }

    static QList<QQuickItem *> barsOf(QQuickItem *flick)
    {
        QList<QQuickItem *> bars;
        QList<QQuickItem *> near = flick->childItems();
        if (flick->parentItem() && is(flick->parentItem(), "QQuickScrollView"))
            near += flick->parentItem()->childItems();
        for (QQuickItem *c : near)
            if (is(c, "QQuickScrollBar") && c->property("orientation").toInt() == Qt::Vertical)
                bars.append(c);
        return bars;
    }

    static bool barShown(const QQuickItem *bar)
    {
        if (!bar->isVisible() || opacityOf(bar) <= 0.01 || bar->width() <= 0 || bar->property("size").toReal() >= 1)
            return false;
        // AlwaysOn, or a transient bar while it shows.
        return bar->property("policy").toInt() == 2 || bar->property("active").toBool();
    }

    // A bar drawn at all, judged by its handle: the always-on bar, a
    // transient one while it shows or fades out after its policy changed,
    // even with a handle that fills its whole track.
    static bool barDrawn(const QQuickItem *bar)
    {
        if (!bar->isVisible() || opacityOf(bar) <= 0.01 || bar->width() <= 0)
            return false;
        const auto *handle = bar->property("contentItem").value<QQuickItem *>();
        if (!handle)
            return bar->property("policy").toInt() == 2 || bar->property("active").toBool();
        return handle->isVisible() && opacityOf(handle) > 0.01 && handle->height() > 0;
    }

    // The positions the view may rest at: from its top (the margin above the
    // first line, a list's header included) to where its end meets the bottom.
    static std::pair<qreal, qreal> scrollRange(const QQuickItem *flick)
    {
        const qreal top = flick->property("originY").toReal() - flick->property("topMargin").toReal();
        const qreal extent = flick->property("contentHeight").toReal() + flick->property("topMargin").toReal()
            + flick->property("bottomMargin").toReal();
        return {top, top + qMax<qreal>(0, extent - flick->height())};
    }

    void checkRest(QQuickItem *flick)
    {
        if (flick->property("moving").toBool() || flick->property("orientation").toInt() == Qt::Horizontal)
            return;
        const auto [top, bottom] = scrollRange(flick);
        const qreal at = flick->property("contentY").toReal();
        if (at < top - 1 || at > bottom + 1)
            out.append(QStringLiteral("scroll area left past its content (at %1, may rest in %2..%3): ")
                           .arg(qRound(at)).arg(qRound(top)).arg(qRound(bottom))
                       + describe(flick));
    }

    void checkScrolling(const Layer &layer)
    {
        // Shown bars, to find one drawn inside another's view.
        QList<QQuickItem *> barred;
        for (QQuickItem *flick : layer.flickables) {
            if (flick->width() <= 0 || flick->height() <= 0)
                continue;
            for (QQuickItem *bar : barsOf(flick))
                if (barShown(bar))
                    barred.append(flick);
        }
        for (QQuickItem *inner : std::as_const(barred)) {
            for (QQuickItem *outer : std::as_const(barred))
                if (outer != inner && contentOf(outer)->isAncestorOf(inner))
                    out.append(QStringLiteral("two scroll bars, one view inside another: %1 inside %2")
                                   .arg(describe(inner), describe(outer)));
        }
        for (QQuickItem *flick : layer.flickables) {
            if (flick->width() <= 0 || flick->height() <= 0)
                continue;
            // A text editor scrolls inside itself, with its caret (the kit's
            // multi-line field puts its editor in a Flickable of its own).
            if (flick->parentItem()) {
                bool editor = false;
                for (QQuickItem *c : contentOf(flick)->childItems())
                    editor = editor || is(c, "QQuickTextEdit");
                if (editor)
                    continue;
            }
            const bool vertical = (flick->property("flickableDirection").toInt() & 0x2) != 0
                || flick->property("flickableDirection").toInt() == 0;
            const bool hides = flick->property("contentHeight").toReal() > flick->height() + 1;
            QQuickItem *shownBar = nullptr;
            for (QQuickItem *bar : barsOf(flick))
                if (barShown(bar))
                    shownBar = bar;
            if (vertical && hides && !shownBar && flick->property("orientation").toInt() != Qt::Horizontal)
                out.append(QStringLiteral("scroll area hides content without a bar: ") + describe(flick));
            if (vertical) {
                checkRest(flick);
                const auto [top, bottom] = scrollRange(flick);
                for (QQuickItem *bar : barsOf(flick))
                    if (bottom - top <= 1 && barDrawn(bar))
                        out.append(QStringLiteral("scroll bar shown with nothing to scroll: %1 of %2").arg(describe(bar), describe(flick)));
            }
            if (!shownBar)
                continue;
            const QRectF view = visiblePart(flick, sceneRect(flick));
            const QRectF bar = sceneRect(shownBar);
            QQuickItem *content = contentOf(flick);
            for (QQuickItem *item : layer.drawn) {
                if (!content->isAncestorOf(item) || isFocusRing(item))
                    continue;
                const QRectF r = (isText(item) ? paintedRect(item) : sceneRect(item)).intersected(view);
                // A background as wide as the whole view lies under the bar by nature.
                if (r.isEmpty() || (r.left() <= view.left() + 1 && r.right() >= view.right() - 1))
                    continue;
                const QRectF under = r.intersected(bar);
                if (under.width() > 1 && under.height() > 1)
                    out.append(QStringLiteral("under the scroll bar of %1: %2").arg(describe(flick), describe(item)));
            }
        }
    }

    void checkMeters(const Layer &layer)
    {
        for (QQuickItem *meter : layer.meters) {
            const qreal value = meter->property("meterValue").toReal();
            if (value <= 0)
                continue;
            auto *fill = meter->property("meterFill").value<QQuickItem *>();
            if (meter->width() < 1 || meter->height() < 1)
                out.append(QStringLiteral("meter without a track: ") + describe(meter));
            else if (!fill || !fill->isVisible() || fill->width() < 1 || fill->height() < 1 || opacityOf(fill) <= 0.01)
                out.append(QStringLiteral("meter at %1 draws no fill: ").arg(value) + describe(meter));
        }
    }

    // A line thinner than a device pixel is drawn or dropped by where it
    // happens to fall: a divider that a person may never see.
    void checkLines(const Layer &layer)
    {
        for (QQuickItem *item : layer.drawn) {
            if (!is(item, "QQuickRectangle") || isFocusRing(item) || !item->window()
                || (item->parentItem() && item->parentItem()->metaObject()->indexOfProperty("meterValue") >= 0))
                continue;
            const qreal dpr = item->window()->effectiveDevicePixelRatio();
            const QRectF r = sceneRect(item);
            const qreal thin = qMin(r.width(), r.height()) * dpr;
            if (thin > 0 && thin < 1 && qMax(r.width(), r.height()) * dpr >= 8)
                out.append(QStringLiteral("line thinner than a pixel: ") + describe(item));
        }
    }

    void run(QQuickItem *root)
    {
        layers.append(root);
        for (qsizetype i = 0; i < layers.size(); ++i) {
            QQuickItem *top = layers.at(i);
            if (!top->isVisible() || opacityOf(top) <= 0.01)
                continue;
            Layer layer;
            collect(top, layer, true);
            checkTexts(layer);
            checkHolders(layer);
            checkScrolling(layer);
            checkMeters(layer);
            checkLines(layer);
        }
    }
};

// Lets the window lay out at its new size: layouts and popups are placed
// when a frame is made, so one is made here (a click after the check must
// land where the person sees the control).
void settle(QQuickWindow *window)
{
    for (int i = 0; i < 2; ++i) {
        QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
        window->update();
        drawn.wait(1000);
    }
}

} // namespace

QRectF paintedRect(QQuickItem *text)
{
    if (!is(text, "QQuickText"))
        return sceneRect(text);
    const qreal w = text->width();
    const qreal h = text->height();
    const qreal cw = text->property("contentWidth").toReal();
    const qreal ch = text->property("contentHeight").toReal();
    const int ha = text->property("effectiveHorizontalAlignment").toInt();
    const int va = text->property("verticalAlignment").toInt();
    qreal x = 0;
    if (ha & Qt::AlignRight)
        x = w - cw;
    else if (ha & Qt::AlignHCenter)
        x = (w - cw) / 2;
    qreal y = 0;
    if (va & Qt::AlignBottom)
        y = h - ch;
    else if (va & Qt::AlignVCenter)
        y = (h - ch) / 2;
    return text->mapRectToScene(QRectF(x, y, cw, ch));
}

QStringList faults(QQuickItem *root)
{
    QStringList out;
    if (!root)
        return {QStringLiteral("nothing to check")};
    Walker walker(out);
    walker.run(root);
    out.removeDuplicates();
    return out;
}

namespace {

// The sheets and popups open in the window.
void popupsUnder(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (!item->isVisible())
        return;
    if (is(item, "QQuickPopupItem")) {
        out.append(item);
        return;
    }
    for (QQuickItem *child : item->childItems())
        popupsUnder(child, out);
}

// The texts of a sheet that reach past its edge: only its clipping keeps
// them inside.
void textsPast(QQuickItem *item, const QRectF &sheet, QList<QQuickItem *> &out)
{
    if (!item->isVisible() || item->opacity() <= 0.01)
        return;
    if ((isText(item) || is(item, "QQuickTextInput")) && !textOf(item).isEmpty()
        && !sheet.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(sceneRect(item)))
        out.append(item);
    for (QQuickItem *child : item->childItems())
        textsPast(child, sheet, out);
}

// A text (its caret with it) drawn past the edge of its sheet, as a renderer
// that loses a clip draws it: the window is drawn with and without the texts
// that reach past the sheet, and outside the sheet the two must not differ.
void checkDrawnInSheets(QQuickWindow *window, QStringList &out)
{
    QQuickItem *root = window->contentItem();
    while (root->parentItem())
        root = root->parentItem();
    QList<QQuickItem *> popups;
    popupsUnder(root, popups);
    const QRectF whole(0, 0, window->width(), window->height());
    for (QQuickItem *popup : std::as_const(popups)) {
        const QRectF sheet = sceneRect(popup);
        QList<QQuickItem *> texts;
        textsPast(popup, sheet, texts);
        if (texts.isEmpty())
            continue;
        const QImage with = window->grabWindow();
        QList<qreal> opacities;
        for (QQuickItem *t : std::as_const(texts)) {
            opacities.append(t->opacity());
            t->setOpacity(0);
        }
        const QImage without = window->grabWindow();
        for (qsizetype i = 0; i < texts.size(); ++i)
            texts.at(i)->setOpacity(opacities.at(i));
        if (with.size() != without.size() || with.isNull())
            continue;
        const qreal dpr = with.devicePixelRatio();
        const QRect inside = QRectF(sheet.topLeft() * dpr, sheet.size() * dpr).toAlignedRect();
        for (QQuickItem *t : std::as_const(texts)) {
            const QRectF r = sceneRect(t).intersected(whole);
            const QRect px = QRectF(r.topLeft() * dpr, r.size() * dpr).toAlignedRect().intersected(with.rect());
            bool drawn = false;
            for (int y = px.top(); y <= px.bottom() && !drawn; ++y) {
                for (int x = px.left(); x <= px.right() && !drawn; ++x)
                    drawn = !inside.contains(x, y) && with.pixel(x, y) != without.pixel(x, y);
            }
            if (drawn)
                out.append(QStringLiteral("drawn outside its sheet %1: %2").arg(describe(popup), describe(t)));
        }
    }
}

} // namespace

QStringList windowFaults(QQuickWindow *window)
{
    QQuickItem *root = window->contentItem();
    while (root->parentItem())
        root = root->parentItem();
    QStringList out = faults(root);
    checkDrawnInSheets(window, out);
    return out;
}

QList<QSize> standardSizes() { return {QSize(1100, 760), QSize(960, 640)}; }

namespace {
// Every scroll position in the window: a size the content fits in resets
// them, and the person's view must be given back as it was.
void scrollPositions(QQuickItem *from, QList<QPair<QPointer<QQuickItem>, QPointF>> &out)
{
    if (from->inherits("QQuickFlickable"))
        out.append({from, QPointF(from->property("contentX").toReal(), from->property("contentY").toReal())});
    for (QQuickItem *child : from->childItems())
        scrollPositions(child, out);
}
} // namespace

QStringList windowFaultsAtSizes(QQuickWindow *window, const QList<QSize> &sizes,
                                const std::function<void(const QSize &)> &settled)
{
    const QSize before = window->size();
    QList<QPair<QPointer<QQuickItem>, QPointF>> scrolled;
    scrollPositions(window->contentItem(), scrolled);
    QStringList out;
    bool resized = false;
    for (const QSize &size : sizes) {
        if (window->size() != size) {
            resized = true;
            window->resize(size);
            // A window that never reaches the size is reported below, once settled.
            (void)QTest::qWaitFor([&] { return window->size() == size; }, 3000);
        }
        settle(window);
        if (window->size() != size) {
            out.append(QStringLiteral("window not resized to %1×%2").arg(size.width()).arg(size.height()));
            continue;
        }
        // Pages built on demand (lazy lists, loaders) may still be laying
        // out a frame or two later: a person sees the settled screen, so only
        // what stays wrong for a while counts.
        QStringList faults = windowFaults(window);
        for (int again = 0; !faults.isEmpty() && again < 5; ++again) {
            QTest::qWait(100);
            settle(window);
            faults = windowFaults(window);
        }
        for (const QString &f : std::as_const(faults))
            out.append(QStringLiteral("[%1×%2] ").arg(size.width()).arg(size.height()) + f);
        if (settled)
            settled(size);
    }
    // Even when the last size checked is the one the window had, a larger
    // one on the way may have pulled every scroll area back into bounds.
    if (resized) {
        if (window->size() != before) {
            window->resize(before);
            // Best effort: the checks are done, this only gives the page back its size.
            (void)QTest::qWaitFor([&] { return window->size() == before; }, 3000);
        }
        settle(window);
        for (const auto &[flick, at] : scrolled) {
            if (flick) {
                flick->setProperty("contentX", at.x());
                flick->setProperty("contentY", at.y());
            }
        }
        settle(window);
    }
    // A frame of its own follows, as it would have without the check (a
    // test may be waiting for the next one).
    window->update();
    return out;
}

} // namespace LayoutCheck
