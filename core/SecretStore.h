#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

// Where the saved session lives: the platform's secret service in the app, a
// stand-in in tests that need a failing or observable store.
class SecretStore
{
public:
    enum class ReadStatus { Found, Missing, Failed };
    struct ReadResult
    {
        ReadStatus status = ReadStatus::Failed;
        QByteArray data;
    };

    virtual ~SecretStore() = default;

    virtual QCoro::Task<ReadResult> read(QString key) = 0;
    // true when the item now holds data.
    virtual QCoro::Task<bool> write(QString key, QByteArray data) = 0;
    // true when the item is gone (also when there was none).
    virtual QCoro::Task<bool> remove(QString key) = 0;
};
