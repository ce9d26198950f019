#pragma once

// Test releases: a throw-away Ed25519 key that lives only in memory, release
// archives written entry by entry (hostile ones too), signed manifests, and
// release folders whose AppRun leaves a mark when started.

#include <UpdateSignature.h>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

typedef struct evp_pkey_st EVP_PKEY;

class TestKey
{
public:
    explicit TestKey(QString keyId = QStringLiteral("test-key"));
    ~TestKey();
    TestKey(const TestKey &) = delete;
    TestKey &operator=(const TestKey &) = delete;

    QString keyId() const { return m_keyId; }
    QByteArray publicKey() const;
    QByteArray sign(const QByteArray &message) const;
    UpdateSignature::Keys keys() const { return {{m_keyId, publicKey()}}; }

private:
    QString m_keyId;
    EVP_PKEY *m_key = nullptr;
};

namespace ReleaseKit {

struct Entry
{
    enum Type { File, Dir, Symlink, Hardlink, CharDevice, Fifo };
    QString path;
    Type type = File;
    // Empty unless given, so a table row names only what it needs.
    QByteArray data{};
    QString target{};      // of a link
    int mode = 0644;
    qint64 zeros = 0;      // a File of this many zero bytes instead of `data`
};

// A .tar.xz of the entries, in order.
QByteArray tarXz(const QList<Entry> &entries);
// Vorn/ with an AppRun that appends `label` to `marker`, a vorn-app.json and
// the exchange helper in bin/.
QList<Entry> release(qint64 versionCode, const QString &label, const QString &marker);
// Writes the same release as a folder at `dir` (made if missing), with the
// exchange helper an installed release ships in bin/.
bool writeRelease(const QString &dir, qint64 versionCode, const QString &label, const QString &marker);
// The platforms.linux release object for `archive`, signed by `key`.
QJsonObject signedRelease(const TestKey &key, qint64 versionCode, const QString &versionName,
                          const QString &url, const QByteArray &archive);
// Signs the release object's fields again (after a test changed them).
void resign(QJsonObject &release, const TestKey &key);
QByteArray manifest(const QJsonObject &release);
// Every path below `dir` with its kind, mode and content hash, one per line.
QString treeOf(const QString &dir);
bool writeFile(const QString &path, const QByteArray &bytes);
// The built exchange helper.
QString exchangeHelper();

} // namespace ReleaseKit

Q_DECLARE_METATYPE(ReleaseKit::Entry)
