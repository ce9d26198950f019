#pragma once

#include <PageState.h>

#include <MemberInfo.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The texts of the member centre, read from the one membership state
// (MemberReportService), and its two actions. The page keeps no copy of the
// membership: it redraws whenever the shared state changes.
class MemberCenterState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isMember READ isMember NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString pillText READ pillText NOTIFY changed)
    Q_PROPERTY(QString stateLine READ stateLine NOTIFY changed)
    Q_PROPERTY(QString remainText READ remainText NOTIFY changed)
public:
    explicit MemberCenterState(QObject *parent = nullptr);

    bool isMember() const;
    QString title() const { return title(member()); }
    QString pillText() const { return pillText(member()); }
    QString stateLine() const { return stateLine(member()); }
    QString remainText() const { return member().remainText(); }

    static QString title(const MemberInfo &m);
    static QString pillText(const MemberInfo &m);
    static QString stateLine(const MemberInfo &m);

    // The page's task when it is shown: refresh the shared membership.
    Q_INVOKABLE void load();
    // "联系在线客服": the me tab, where the service desk is; the page then closes.
    Q_INVOKABLE void contactService();

Q_SIGNALS:
    void changed();

private:
    static MemberInfo member();
};
