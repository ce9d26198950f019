#pragma once

#include <QObject>

#include <IdText.h>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AppState;

// The main shell's own state: which conversation lies over the tab page, which
// page shows the current tab, plus the sidebar's texts read from the store.
// A tab chosen from inside a sheet (the member centre's "联系在线客服") keeps
// the sheets open over the shell: the page they were opened from stays
// behind the new tab's page, hidden, until the last sheet has closed.
class ShellState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString chatTid READ chatTidText NOTIFY chatChanged)
    Q_PROPERTY(QString chatTitle READ chatTitle NOTIFY chatChanged)
    Q_PROPERTY(bool inChat READ inChat NOTIFY chatChanged)
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY userChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY userChanged)
    Q_PROPERTY(QString pointsText READ pointsText NOTIFY userChanged)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY userChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY badgeChanged)
    // The badge as a screen reader says it ("3 条未读通知"; "" without one).
    Q_PROPERTY(QString badgeSpoken READ badgeSpoken NOTIFY badgeChanged)
    Q_PROPERTY(int currentTab READ currentTab NOTIFY tabChanged)
    // Two places for tab pages: the current tab's page is the front one; the
    // other holds the page left behind under open sheets, or nothing.
    Q_PROPERTY(QStringList pageSources READ pageSources NOTIFY pagesChanged)
    Q_PROPERTY(int frontPage READ frontPage NOTIFY pagesChanged)
    // A sheet or alert is open over the shell (bound by the view).
    Q_PROPERTY(bool sheetsOpen READ sheetsOpen WRITE setSheetsOpen NOTIFY sheetsOpenChanged)
public:
    explicit ShellState(QObject *parent = nullptr);

    qint64 chatTid() const { return m_chatTid; }
    QString chatTidText() const { return m_chatTid ? IdText::of(m_chatTid) : QString(); }
    QString chatTitle() const { return m_chatTitle; }
    bool inChat() const { return m_inChat; }

    bool hasUser() const;
    // The nickname, or "Vorn 用户" when it is empty.
    QString userName() const;
    QString pointsText() const;
    QString avatarUrl() const;
    // Empty while there is no unread notice: the badge is then hidden.
    QString badgeText() const;
    QString badgeSpoken() const;
    int currentTab() const;
    QStringList pageSources() const { return m_pages; }
    int frontPage() const { return m_front; }
    bool sheetsOpen() const { return m_sheetsOpen; }
    void setSheetsOpen(bool open);
    // The page's address of each tab.
    static QString pageSource(int tab);

    void openChat(qint64 tid, const QString &title);
    // The conversation list hands its row's id as text.
    Q_INVOKABLE void openChat(const QString &tid, const QString &title) { openChat(IdText::read(tid), title); }
    Q_INVOKABLE void closeChat();
    // A sidebar row: selects the tab and closes any open conversation.
    Q_INVOKABLE void selectTab(int tab);
    // Installs this shell's conversation opener in the store. Once the shell
    // is gone the installed hook does nothing.
    Q_INVOKABLE void installHook();

signals:
    void chatChanged();
    void userChanged();
    void badgeChanged();
    void tabChanged();
    void pagesChanged();
    void sheetsOpenChanged();

private:
    void showTab();

    QPointer<AppState> m_app;
    qint64 m_chatTid = 0;
    QString m_chatTitle;
    bool m_inChat = false;
    QStringList m_pages{QString(), QString()};
    int m_front = 0;
    bool m_sheetsOpen = false;
};
