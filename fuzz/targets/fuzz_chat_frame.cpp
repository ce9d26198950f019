// Any socket frame through the chat socket's frame rule: what it lets through is
// always an object with a non-null "id".
#include "ChatFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonObject> frame =
        ChatFrame::accept(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (frame && (!frame->contains(QStringLiteral("id")) || frame->value(QStringLiteral("id")).isNull()))
        std::abort();
    return 0;
}
