#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

// Keeps a text field's caret, its selection and its deletions on whole
// characters (extended grapheme clusters, as the counters count them):
//     TextField { id: field }
//     ClusterCaret { target: field }
// Left and Right (with Shift, a selection) step over one whole character;
// Backspace and Delete remove one whole character, Ctrl with them one word
// grown to whole characters. Whatever else moves the caret or the selection
// (a click, a drag, a double click, Home and End, a word or a line at a time,
// an input method, the page) never leaves either end inside a character: it
// is moved to the nearest edge, or onward in the direction a key moved it,
// and a selection grows to the whole characters it touches.
//
// Qt's own text items step by its older boundary rules, which split a flag
// that follows a joined emoji, and delete one code point at a time.
class ClusterCaret : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
public:
    explicit ClusterCaret(QObject *parent = nullptr);

    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);

signals:
    void targetChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void caretMoved();

private:
    bool handleKey(QKeyEvent *key);
    // Moves the caret to `caret`, keeping `anchor` as the selection's other
    // end (the same value for none).
    void place(int anchor, int caret);
    QString text() const;
    int caret() const;
    int anchor() const;
    bool composing() const;
    // Whether Left moves forward at the caret (a right-to-left paragraph).
    bool rightToLeftAt(const QString &text, int pos) const;

    QPointer<QQuickItem> m_target;
    QMetaObject::Connection m_caretConn;
    QMetaObject::Connection m_selectConn;
    QMetaObject::Connection m_textConn;
    int m_lastCaret = 0;
    // Set while a key the field handles itself is delivered: which way it
    // moves the caret (+1 on, -1 back, 0 either).
    int m_keyDirection = 0;
    bool m_keyRunning = false;
    bool m_placing = false;
};
