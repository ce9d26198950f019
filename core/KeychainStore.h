#pragma once

#include "SecretStore.h"

// SecretStore over QtKeychain (Secret Service on Linux). Never falls back to a
// plain settings file: an unusable keychain reports failures instead.
class KeychainStore final : public SecretStore
{
public:
    explicit KeychainStore(QString service);

    QCoro::Task<ReadResult> read(QString key) override;
    QCoro::Task<bool> write(QString key, QByteArray data) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    QString m_service;
};
