#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

struct ReleaseEntry;

// Ed25519 checks of release entries against the release keys this build trusts.
class UpdateSignature
{
public:
    using Keys = QHash<QString, QByteArray>; // keyId -> raw 32-byte public key

    // True only when the entry is well formed (a positive length, a lowercase
    // hex SHA-256), its keyId names a trusted key and `sig` (base64) is that
    // key's signature over the entry's signed text.
    static bool verifies(const ReleaseEntry &entry, const Keys &keys);
    static bool verify(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature);

    // "keyId=base64;keyId=base64", as the build's release-keys setting holds
    // them; malformed pairs are left out.
    static Keys parseKeys(const QString &text);
    static bool isSha256Hex(const QString &text);
};
