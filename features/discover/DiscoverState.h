#pragma once

#include <IdText.h>
#include <PageState.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppState;

// The meet tab's own state: which of its sheets is open and whether its
// first load is running, plus the page's texts read from the store. Every
// request goes through the store; the page keeps no busy flag, so a repeated
// tap sends another request.
class DiscoverState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool filterOpen MEMBER m_filterOpen NOTIFY filterOpenChanged)
    Q_PROPERTY(bool likesOpen MEMBER m_likesOpen NOTIFY likesOpenChanged)
    Q_PROPERTY(bool compatOpen MEMBER m_compatOpen NOTIFY compatOpenChanged)
    Q_PROPERTY(bool hasTarget READ hasTarget NOTIFY profileTargetChanged)
    Q_PROPERTY(QString targetId READ targetIdText NOTIFY profileTargetChanged)
    Q_PROPERTY(QString targetName READ targetName NOTIFY profileTargetChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY textsChanged)
    Q_PROPERTY(QString likesTitle READ likesTitle NOTIFY textsChanged)
    Q_PROPERTY(QString seekTag READ seekTag NOTIFY textsChanged)
    Q_PROPERTY(QString ageTag READ ageTag NOTIFY textsChanged)
    Q_PROPERTY(bool cityTag READ cityTag NOTIFY textsChanged)
    Q_PROPERTY(bool baziTag READ baziTag NOTIFY textsChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY textsChanged)
    Q_PROPERTY(bool emptyHint READ emptyHint NOTIFY textsChanged)
    Q_PROPERTY(bool showLoading READ showLoading NOTIFY contentChanged)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY contentChanged)
public:
    explicit DiscoverState(QObject *parent = nullptr);

    bool filterOpen() const { return m_filterOpen; }
    bool likesOpen() const { return m_likesOpen; }
    bool compatOpen() const { return m_compatOpen; }
    bool hasTarget() const { return m_hasTarget; }
    qint64 targetId() const { return m_targetId; }
    QString targetIdText() const { return IdText::of(m_targetId); }
    QString targetName() const { return m_targetName; }

    QString subtitle() const;
    // "谁喜欢我 " and the number of people in the store's liked-me list.
    QString likesTitle() const;
    QString seekTag() const;
    QString ageTag() const;
    bool cityTag() const;
    bool baziTag() const;
    QString emptyText() const;
    bool emptyHint() const;
    // The first deck is on its way: a spinner instead of the empty state.
    bool showLoading() const;
    // Nothing to show after the "想认识" filter, and no first load running.
    bool showEmpty() const;

    // The rules behind the texts above.
    static QString subtitleFor(bool hasCompatProfile, qint64 likesLeft);
    static QString emptyTextFor(const QString &seek);
    static bool emptyHintFor(const QString &seek);
    // The card grid: as many columns of at least 260 as fit with 12 between
    // them; a cell grows with the room but never past 340.
    Q_INVOKABLE static int columnsFor(qreal width);
    Q_INVOKABLE static qreal cellWidthFor(qreal width);

    // The page came on screen: the first deck when none is held, today's card
    // when none is held, then the matches, each whatever the previous gave.
    // Ends early when the page goes away.
    Q_INVOKABLE void appear();
    QCoro::Task<> appearNow();

    // The action row and the empty state.
    Q_INVOKABLE void openFilter() { change(m_filterOpen, true, &DiscoverState::filterOpenChanged); }
    Q_INVOKABLE void openCompat() { change(m_compatOpen, true, &DiscoverState::compatOpenChanged); }
    // Opens the likes page and reloads the likes lists.
    Q_INVOKABLE void openLikes();
    // "谁喜欢我" of the empty state: the likes page loads its lists itself.
    Q_INVOKABLE void openLikesOnly() { change(m_likesOpen, true, &DiscoverState::likesOpenChanged); }
    // "换一批": a new deck, then the matches.
    Q_INVOKABLE void shuffle();
    static QCoro::Task<> shuffleNow(QPointer<AppState> app);
    // "刷新看看": a new deck only.
    Q_INVOKABLE void refresh();

    // A card's buttons.
    void like(qint64 uid, const QString &nickname);
    void pass(qint64 uid);
    void openProfile(qint64 uid, const QString &nickname);
    // The card hands its person's id as text.
    Q_INVOKABLE void like(const QString &uid, const QString &nickname) { like(IdText::read(uid), nickname); }
    Q_INVOKABLE void pass(const QString &uid) { pass(IdText::read(uid)); }
    Q_INVOKABLE void openProfile(const QString &uid, const QString &nickname) { openProfile(IdText::read(uid), nickname); }
    Q_INVOKABLE void clearTarget();

signals:
    void filterOpenChanged();
    void likesOpenChanged();
    void compatOpenChanged();
    void profileTargetChanged();
    void textsChanged();
    void contentChanged();

private:
    QPointer<AppState> m_app;
    bool m_filterOpen = false;
    bool m_likesOpen = false;
    bool m_compatOpen = false;
    bool m_hasTarget = false;
    qint64 m_targetId = 0;
    QString m_targetName;
};
