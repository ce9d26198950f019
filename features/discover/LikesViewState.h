#pragma once

#include <IdText.h>
#include <KeyedRows.h>
#include <PageState.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AppState;

// The compact "谁喜欢我" list: only the people who liked the user, answered or
// ignored without a reload afterwards.
class LikesViewState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString countText READ countText NOTIFY rowsChanged)
    // LikerRow::row() with metaItems per LikerRow::compactMeta() and ignoreName
    // ("忽略 <name>") for its second button.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    // The same rows as a list model whose rows follow their items, so a
    // reload never hands a row (and its focus) to another one.
    Q_PROPERTY(KeyedRows *rowModel READ rowModel CONSTANT)
public:
    explicit LikesViewState(QObject *parent = nullptr);

    QString countText() const;
    QVariantList rows() const;
    KeyedRows *rowModel() const { return m_rowModel; }

    // When the page is built, and "重试" after a failed first load.
    Q_INVOKABLE void load();
    // "回应" and "忽略".
    void respond(qint64 uid);
    void ignore(qint64 uid);
    Q_INVOKABLE void respond(const QString &uid) { respond(IdText::read(uid)); }
    Q_INVOKABLE void ignore(const QString &uid) { ignore(IdText::read(uid)); }

signals:
    void rowsChanged();

private:
    QPointer<AppState> m_app;
    KeyedRows *m_rowModel;
};
