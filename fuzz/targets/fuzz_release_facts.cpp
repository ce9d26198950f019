// Any bytes as a release archive's vorn-app.json, through the reader that
// decides whether an unpacked folder is this app's release and which one.
#include "ReleaseFacts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const ReleaseFacts facts = ReleaseFacts::parse(bytes);
    // More than a release's file may hold is not read at all.
    if (qint64(size) > ReleaseFacts::kMaxBytes && (!facts.id.isEmpty() || facts.versionCode != 0))
        std::abort();
    return 0;
}
