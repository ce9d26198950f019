#pragma once

#include <IdText.h>
#include <KeyedRows.h>
#include <PageState.h>

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// "客服与反馈": how to reach customer service, the FAQ, a new ticket and the
// user's own tickets with their follow-ups.
class FeedbackState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString ok READ ok NOTIFY changed)
    Q_PROPERTY(QStringList categories READ categories NOTIFY listsChanged)
    Q_PROPERTY(QString contactLine READ contactLine NOTIFY listsChanged)
    // One map per FAQ entry: q, a.
    Q_PROPERTY(QVariantList faqRows READ faqRows NOTIFY listsChanged)
    // One map per ticket: id, no, status, text, editing, replies (staff, label, body).
    Q_PROPERTY(QVariantList tickets READ tickets NOTIFY listsChanged)
    // The same rows as a list model whose rows follow their items, so a
    // reload never hands a row (and its focus) to another one.
    Q_PROPERTY(KeyedRows *ticketModel READ ticketModel CONSTANT)
    Q_PROPERTY(QString cat READ cat WRITE setCat NOTIFY changed)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY changed)
    Q_PROPERTY(QString contact READ contact WRITE setContact NOTIFY changed)
    Q_PROPERTY(QString replyFor READ replyForText NOTIFY changed)
    Q_PROPERTY(QString replyText READ replyText WRITE setReplyText NOTIFY changed)
    Q_PROPERTY(bool replyBusy READ replyBusy NOTIFY changed)
    Q_PROPERTY(QString submitTitle READ submitTitle NOTIFY changed)
    Q_PROPERTY(QString replyTitle READ replyTitle NOTIFY changed)

public:
    explicit FeedbackState(QObject *parent = nullptr);

    static constexpr int kContentLimit = 1000;
    static constexpr int kContactLimit = 60;
    static constexpr int kReplyLimit = 500;

    QString ok() const { return m_ok; }
    QStringList categories() const { return m_categories; }
    QString email() const { return m_email; }
    QString serviceHours() const { return m_serviceHours; }
    QString contactLine() const;
    QVariantList faqRows() const;
    QVariantList tickets() const;
    KeyedRows *ticketModel() const { return m_ticketModel; }
    QString cat() const { return m_cat; }
    void setCat(const QString &v);
    // Every field change, lists included.
    void changedAll()
    {
        emit changed();
        emit listsChanged();
    }
    QString content() const { return m_content; }
    void setContent(const QString &v);
    QString contact() const { return m_contact; }
    void setContact(const QString &v);
    qint64 replyFor() const { return m_replyFor; }
    QString replyForText() const { return m_replyFor ? IdText::of(m_replyFor) : QString(); }
    QString replyText() const { return m_replyText; }
    void setReplyText(const QString &v);
    bool replyBusy() const { return m_replyBusy; }
    QString submitTitle() const;
    QString replyTitle() const;

    static QStringList readCategories(const QJsonObject &meta);
    static QVariantMap ticketRow(const QJsonObject &ticket, qint64 replyFor);

    // Meta first; the tickets only when it succeeded.
    QCoro::Task<> load();
    Q_INVOKABLE QCoro::QmlTask loadQml();
    // Tries a failed first load again, showing the page as loading meanwhile.
    Q_INVOKABLE QCoro::QmlTask retryQml();
    QCoro::Task<> submit();
    Q_INVOKABLE QCoro::QmlTask submitQml();
    QCoro::Task<> reply(qint64 ticketId);
    // A ticket card hands its id as text.
    Q_INVOKABLE QCoro::QmlTask replyQml(const QString &ticketId);
    // "追问" opens one ticket's editor (closing any other); "取消" closes it.
    void openReply(qint64 ticketId);
    Q_INVOKABLE void openReply(const QString &ticketId) { openReply(IdText::read(ticketId)); }
    Q_INVOKABLE void cancelReply();

signals:
    void changed();
    // The lists and the open editor; typing into a field leaves them alone,
    // so the ticket cards are not rebuilt under the caret.
    void listsChanged();

private:
    QString m_ok;
    QStringList m_categories;
    QString m_email;
    QString m_serviceHours;
    QList<QJsonObject> m_faq;
    QList<QJsonObject> m_mine;
    QString m_cat;
    QString m_content;
    QString m_contact;
    qint64 m_replyFor = 0;
    QString m_replyText;
    bool m_replyBusy = false;
    KeyedRows *m_ticketModel;
};
