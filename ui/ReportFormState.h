#pragma once

#include <QCoroTask>

#include <IdText.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The report sheet's form ("举报原因"): what is reported, the chosen reason, the
// optional note and whether a submission is under way. The sheet creates one per
// presentation, so it always opens with nothing chosen.
class ReportFormState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY targetChanged)
    Q_PROPERTY(QString targetId READ targetIdText WRITE setTargetIdText NOTIFY targetChanged)
    // Kept for the presenter's sake; the sheet shows nothing of it.
    Q_PROPERTY(QString targetName READ targetName WRITE setTargetName NOTIFY targetChanged)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY reasonChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    Q_PROPERTY(QStringList options READ options NOTIFY targetChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY reasonChanged)
    Q_PROPERTY(int noteLimit READ noteLimit CONSTANT)
public:
    static constexpr int kNoteLimit = 200;

    explicit ReportFormState(QObject *parent = nullptr);

    // The reasons offered for posts, and for users and conversations (every other kind).
    static QStringList postOptions();
    static QStringList userOptions();

    QString kind() const { return m_kind; }
    void setKind(const QString &kind);
    qint64 targetId() const { return m_targetId; }
    void setTargetId(qint64 id);
    QString targetIdText() const { return IdText::of(m_targetId); }
    void setTargetIdText(const QString &id) { setTargetId(IdText::read(id)); }
    QString targetName() const { return m_targetName; }
    void setTargetName(const QString &name);
    QString reason() const { return m_reason; }
    void setReason(const QString &reason);
    QString note() const { return m_note; }
    // Keeps the first 200 user-perceived characters.
    void setNote(const QString &note);
    bool sending() const { return m_sending; }
    QStringList options() const;
    bool canSubmit() const { return !m_reason.isEmpty(); }
    int noteLimit() const { return kNoteLimit; }

    // "提交举报": sends the reason and note as they are now. The form stays as it
    // is afterwards, whatever the outcome; done() follows a success only.
    Q_INVOKABLE void submit();
    QCoro::Task<bool> submitNow();

signals:
    void targetChanged();
    void reasonChanged();
    void noteChanged();
    void sendingChanged();
    void done();

private:
    void setSending(bool on);

    QString m_kind = QStringLiteral("user");
    qint64 m_targetId = 0;
    QString m_targetName;
    QString m_reason;
    QString m_note;
    bool m_sending = false;
};
