#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Keeps a text field to at most `limit` user-perceived characters (grapheme
// clusters: one emoji with modifiers or one CJK character counts once).
// Attach it to a TextField, TextInput, TextArea or TextEdit:
//     TextLimiter { target: field; limit: 20 }
// Only the user's edits are cut (a text set by the page from the store or
// the service is left whole), and text still being composed by an input
// method is never cut: the cut waits until the composition is committed.
// After a cut the caret stays where it was, or at the end of the kept text
// when it was in the part cut away, and is scrolled into view.
//
// When an edit would pass the limit, what the field already held stays and
// the inserted text is cut at a character boundary, with the caret just after
// what was kept of it: a paste in the middle never pushes out the end.
//
// Bind the page's value to `text` rather than to the editor's own text: the
// limiter writes it into the editor without throwing the caret back to the
// start, as a plain binding does when a state answers an edit with a cut
// text of its own. Take the editor's text for the page from `edited`, which
// comes after the cut: a page that stored the editor's own change signal
// would see the uncut text first, and a state that keeps the first N
// characters would drop the end of what was written.
class TextLimiter : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
public:
    explicit TextLimiter(QObject *parent = nullptr);

    // The first `limit` grapheme clusters of `text`; a negative limit keeps all.
    Q_INVOKABLE static QString cut(const QString &text, int limit);
    Q_INVOKABLE static int graphemeCount(const QString &text);

    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);
    int limit() const { return m_limit; }
    void setLimit(int limit);
    QString text() const { return m_text; }
    void setText(const QString &text);

    void classBegin() override {}
    void componentComplete() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void targetChanged();
    void limitChanged();
    void textChanged();
    // The editor's text changed, other than by this limiter writing the
    // page's value into it: a user edit once cut to the limit, or a change
    // made by someone else.
    void edited(const QString &text);

private slots:
    void userEdited();
    void seen();
    void apply();

private:
    // Puts `text` into the target, keeping the caret when the user is in it.
    void replaceText(const QString &text, int caretIfFocused);
    void syncFromPage();
    void userEdit(const QString &before);

    QPointer<QQuickItem> m_target;
    int m_limit = -1;
    QString m_text;
    QString m_seen;          // the editor's text as last seen here
    QString m_pendingBase;   // the editor's text before the edits still to cut
    bool m_hasText = false;   // `text` was set: the page's value drives the target
    bool m_syncPending = false;
    bool m_complete = false;
    bool m_applying = false;
    bool m_pending = false;
    bool m_watchEvents = false;   // editors without a textEdited() signal
    bool m_userEventRunning = false;
    QMetaObject::Connection m_textConn;
    QMetaObject::Connection m_editedConn;
    QMetaObject::Connection m_composeConn;
};
