// Any upload through the stand-in's multipart reader: the first line is the
// Content-Type, the rest the body. Parts only ever hold bytes of the body.
#include "MultipartParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype lineEnd = input.indexOf('\n');
    const QByteArray contentType = lineEnd < 0 ? input : input.left(lineEnd);
    const QByteArray body = lineEnd < 0 ? QByteArray() : input.mid(lineEnd + 1);

    const QByteArray boundary = MultipartParser::boundary(contentType);
    bool ok = true;
    const QList<MultipartParser::Part> parts = MultipartParser::parse(body, boundary, &ok);
    if (!ok && !parts.isEmpty())
        std::abort();
    qsizetype total = 0;
    for (const MultipartParser::Part &part : parts) {
        total += part.data.size();
        if (!part.data.isEmpty() && body.indexOf(part.data) < 0)
            std::abort();
    }
    if (total > body.size())
        std::abort();
    return 0;
}
