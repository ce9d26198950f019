#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QQuickItem>

// Keyboard focus rules shared by every page: where a sheet's focus starts and
// how a focused control is brought into view inside scrolling pages.
class KitFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Gives the focus to the first visible, enabled text field inside `root`
    // in Tab order. False when `root` holds none.
    Q_INVOKABLE static bool focusFirstField(QQuickItem *root);
    // Gives the focus to the first visible, enabled control inside `root` in
    // Tab order. False when `root` holds none.
    Q_INVOKABLE static bool focusFirstControl(QQuickItem *root);
    // `item` can take the focus now: in a window, shown and enabled.
    Q_INVOKABLE static bool canFocus(const QQuickItem *item);
    // A text field: something the person types into.
    static bool isTextField(const QQuickItem *item);
    // A place where the focus means something: a control reached by Tab, a
    // text field, a row standing for an item or a list's empty note
    // (FocusItem), not a focus scope the focus fell back to.
    static bool isControl(const QQuickItem *item);
    // Scrolls every Flickable that holds `item` just far enough to show it whole.
    Q_INVOKABLE static void reveal(QQuickItem *item);
    // Scrolls the Flickable holding a multi-line editor so its caret shows,
    // e.g. after a cut to a limit moved it.
    Q_INVOKABLE static void revealCaret(QQuickItem *editor);
    // Lets every list that holds `item` apply its model's pending changes
    // first (a list drops the row of a removed entry only when it next lays
    // out); true when `item` is then still inside `root`, false when it was
    // a row on its way out.
    static bool stillHeld(QQuickItem *root, QQuickItem *item);
    // True when `scope` is `item` itself or one of the items around `item`:
    // the focus fell back onto a scope instead of a control.
    Q_INVOKABLE static bool holds(QQuickItem *scope, QQuickItem *item);
    // Scrolls `flickable` by `pages` views (negative: up), keeping a strip of
    // the old view in sight, never past the content's ends; e.g. PageUp in a
    // conversation's input field scrolls its history.
    Q_INVOKABLE static void scrollPages(QQuickItem *flickable, int pages);
    // Brings `flickable` back within its content when that shrank under it
    // (a list emptied, rows deleted, a taller window): a list without a model
    // never does so itself. Left alone while the person moves it.
    Q_INVOKABLE static void keepInBounds(QQuickItem *flickable);
    // The content offset that shows [top, bottom] inside a view of `viewHeight`
    // scrolled to `contentY`, with `margin` to spare, moving as little as
    // possible; never past the content's ends.
    static qreal scrolledTo(qreal contentY, qreal viewHeight, qreal contentHeight,
                            qreal top, qreal bottom, qreal margin = 8);
};
