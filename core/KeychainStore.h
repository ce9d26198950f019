#pragma once

#include "SecretStore.h"

// SecretStore over QtKeychain (Secret Service on Linux). Never falls back to a
// plain settings file: an unusable keychain reports failures instead. The
// exchanges run on a thread of their own and start at once, without waiting for
// the caller's event loop; the caller resumes on its own thread.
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
