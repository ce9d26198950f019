// Any manifest body through the update check's reader and its signature check
// against a trusted key, and any text as the build's release-keys setting.
#include "ReleaseEntry.h"
#include "UpdateSignature.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    static const UpdateSignature::Keys trusted =
        UpdateSignature::parseKeys(QStringLiteral("k1=Is2iSTZ4qB+QSQUo3NYDQugQLNa2WLFT+UobczuKpTQ="));
    if (trusted.size() != 1)
        std::abort();

    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (doc.isObject()) {
        const ReleaseEntry entry = ReleaseEntry::read(doc.object(), QStringLiteral("http://127.0.0.1:8787/update"));
        entry.signedText();
        // The private half of this key was thrown away, so nothing may verify.
        if (UpdateSignature::verifies(entry, trusted))
            std::abort();
    }
    UpdateSignature::parseKeys(QString::fromUtf8(bytes));
    UpdateSignature::isSha256Hex(QString::fromUtf8(bytes));
    return 0;
}
