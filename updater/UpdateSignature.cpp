/*
 * Decides whether a release entry was signed with one of the keys the caller passes in.
 * parseKeys() builds the table of keys by id; verifies() picks the entry's key from it and gives
 * verify() the entry's signed text and decoded signature. Malformed input ends as a plain refusal
 * or a dropped key, without an error of its own.
 */
#include "UpdateSignature.h"

#include "ReleaseEntry.h"

#include <openssl/evp.h>

#include <memory>

namespace {
// Ed25519 fixes both sizes: a raw public key has 32 bytes, a signature 64.
constexpr int kKeyBytes = 32;
constexpr int kSignatureBytes = 64;

// Text that is not valid Base64 gives an empty array, which the callers' length checks then
// refuse.
QByteArray strictBase64(const QString &text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? decoded.decoded : QByteArray();
}
} // namespace

bool UpdateSignature::isSha256Hex(const QString &text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

bool UpdateSignature::verify(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature)
{
    // Must come first: OpenSSL is told to read kKeyBytes from the key's buffer, whatever its real
    // size.
    if (publicKey.size() != kKeyBytes || signature.size() != kSignatureBytes)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(publicKey.constData()), kKeyBytes),
        &EVP_PKEY_free);
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing; OpenSSL then takes the whole
    // message in one call.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 means a match; 0 and negative results both count as failure.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()))
        == 1;
}

bool UpdateSignature::verifies(const ReleaseEntry &entry, const Keys &keys)
{
    // A good signature is not enough: the installer needs a length and a hash to hold the download
    // against.
    if (entry.bytes <= 0 || !isSha256Hex(entry.sha256) || entry.keyId.isEmpty())
        return false;
    // An unknown id is refused; the other keys are not tried.
    const auto key = keys.constFind(entry.keyId);
    if (key == keys.constEnd())
        return false;
    return verify(*key, entry.signedText(), strictBase64(entry.sig));
}

UpdateSignature::Keys UpdateSignature::parseKeys(const QString &text)
{
    Keys keys;
    for (const QString &pair : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Split at the first "=", since Base64 may end in "=" itself: a 32-byte key takes 44
        // characters, the last one padding.
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QByteArray key = strictBase64(pair.mid(eq + 1).trimmed());
        if (key.size() == kKeyBytes)
            keys.insert(pair.left(eq).trimmed(), key);
    }
    return keys;
}
