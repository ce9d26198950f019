#pragma once

#include <IdText.h>
#include <PageState.h>

#include "ReportData.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The state of one open compatibility report ("契合度报告") between the
// signed-in user and the person `uid`: the report as the service last sent
// it, the page's flags, and every text the page draws. Created by the page,
// so it lives exactly as long as the page; an answer that arrives after the
// page has gone is dropped.
class ReportPageState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString uid READ uidText WRITE setUidText NOTIFY uidChanged)
    // Shown when the report names nobody.
    Q_PROPERTY(QString fallbackName READ fallbackName WRITE setFallbackName NOTIFY reportChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(bool showMemberCenter MEMBER m_showMemberCenter NOTIFY showMemberCenterChanged)
    Q_PROPERTY(bool locked READ locked NOTIFY reportChanged)
    Q_PROPERTY(bool isMember READ isMember NOTIFY reportChanged)
    Q_PROPERTY(qint64 unlockedCount READ unlockedCount NOTIFY reportChanged)
    Q_PROPERTY(qint64 totalCount READ totalCount NOTIFY reportChanged)
    Q_PROPERTY(QString generatedAt READ generatedAt NOTIFY reportChanged)
    Q_PROPERTY(QString targetName READ targetName NOTIFY reportChanged)
    Q_PROPERTY(QString paywallTitle READ paywallTitle NOTIFY reportChanged)
    Q_PROPERTY(QString paywallDesc READ paywallDesc NOTIFY reportChanged)
    // What the page shows, derived from the fields above.
    Q_PROPERTY(bool showReport READ showReport NOTIFY reportChanged)
    Q_PROPERTY(bool showRebuild READ showRebuild NOTIFY reportChanged)
    Q_PROPERTY(QString rebuildTitle READ rebuildTitle NOTIFY refreshingChanged)
    Q_PROPERTY(QString headTitle READ headTitle NOTIFY reportChanged)
    Q_PROPERTY(QString pillText READ pillText NOTIFY reportChanged)
    Q_PROPERTY(QString generatedLine READ generatedLine NOTIFY reportChanged)
    Q_PROPERTY(QString unlockedLine READ unlockedLine NOTIFY reportChanged)
    // [{id, name, locked, pill ("" for none), text}]; a locked dimension's
    // text is what lies under its blur.
    Q_PROPERTY(QVariantList dims READ dimRows NOTIFY reportChanged)
public:
    explicit ReportPageState(QObject *parent = nullptr);

    qint64 uid() const { return m_uid; }
    void setUid(qint64 uid);
    QString uidText() const { return IdText::of(m_uid); }
    void setUidText(const QString &uid) { setUid(IdText::read(uid)); }
    QString fallbackName() const { return m_fallbackName; }
    void setFallbackName(const QString &name);
    bool refreshing() const { return m_refreshing; }
    bool showMemberCenter() const { return m_showMemberCenter; }

    const ReportData &report() const { return m_report; }
    bool locked() const { return m_report.locked; }
    bool isMember() const { return m_report.isMember; }
    QList<ReportDim> dims() const { return m_report.dims; }
    qint64 unlockedCount() const { return m_report.unlockedCount; }
    qint64 totalCount() const { return m_report.totalCount; }
    QString generatedAt() const { return m_report.generatedAt; }
    QString targetName() const { return m_report.targetName; }
    QString paywallTitle() const { return m_report.paywallTitle; }
    QString paywallDesc() const { return m_report.paywallDesc; }

    bool showReport() const { return !loading() && err().isEmpty(); }
    bool showRebuild() const { return showReport() && m_report.isMember; }
    QString rebuildTitle() const;
    QString headTitle() const;
    QString pillText() const;
    QString generatedLine() const;
    QString unlockedLine() const;
    QVariantList dimRows() const;

    // The report path, with "?refresh=1" when the service is to rebuild it.
    static QString path(qint64 uid, bool refresh);
    // The text under a locked dimension's blur.
    static QString lockedText(const ReportDim &dim);
    // The score pill of an open dimension with a score; "" for none.
    static QString pillOf(const ReportDim &dim);

    // Asks for the report; a failure ends in `err` with the report kept.
    QCoro::Task<> load(bool refresh);
    Q_INVOKABLE void loadReport() { load(false); }
    // "重建报告": one rebuild at a time; a tap while one runs sends nothing.
    QCoro::Task<> rebuild();
    Q_INVOKABLE void rebuildReport() { rebuild(); }
    Q_INVOKABLE void openMemberCenter() { change(m_showMemberCenter, true, &ReportPageState::showMemberCenterChanged); }

Q_SIGNALS:
    void uidChanged();
    void reportChanged();
    void refreshingChanged();
    void showMemberCenterChanged();

private:
    qint64 m_uid = 0;
    QString m_fallbackName;
    bool m_refreshing = false;
    bool m_showMemberCenter = false;
    ReportData m_report;
};
