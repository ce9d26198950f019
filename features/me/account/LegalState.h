#pragma once

#include <PageState.h>

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// "用户协议与隐私": the documents the service publishes and the one open now.
class LegalState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString openKey READ openKey NOTIFY changed)
    Q_PROPERTY(bool docLoading READ docLoading NOTIFY changed)
    // One map per document row: title, version ("v" + version), key, open.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool hasDoc READ hasDoc NOTIFY changed)
    Q_PROPERTY(QString docTitle READ docTitle NOTIFY changed)
    Q_PROPERTY(QString docMeta READ docMeta NOTIFY changed)
    Q_PROPERTY(QString docBody READ docBody NOTIFY changed)

public:
    explicit LegalState(QObject *parent = nullptr);

    QString openKey() const { return m_openKey; }
    bool docLoading() const { return m_docLoading; }
    QList<QJsonObject> docs() const { return m_docs; }
    QJsonObject doc() const { return m_doc; }
    QVariantList rows() const;
    bool hasDoc() const { return !m_doc.isEmpty(); }
    QString docTitle() const;
    QString docMeta() const;
    QString docBody() const;

    // The document request's path: the key percent-encoded as a query value,
    // so "&", "#", "?", "=", blanks and non-ASCII reach the service as typed.
    static QString docPath(const QString &key);

    // Loads the list and opens its first document.
    QCoro::Task<> load();
    Q_INVOKABLE QCoro::QmlTask loadQml();
    // Marks the row at once and fetches its document; only the answer to the
    // newest request is shown and ends the waiting.
    Q_INVOKABLE void openDoc(const QString &key);

signals:
    void changed();

private:
    QCoro::Task<> fetch(QString key);

    QList<QJsonObject> m_docs;
    QString m_openKey;
    QJsonObject m_doc;
    bool m_docLoading = false;
};
