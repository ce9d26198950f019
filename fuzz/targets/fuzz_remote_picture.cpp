// Any body a picture host may send: the first two bytes pick the view's box
// and whether it is filled, the rest is the body. Only the four recognised
// formats ever decode, and what comes out is bounded by the box.
#include "RemotePictureDecoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // Boxes from nothing (the default size) to 4080 × 4080 device pixels.
    const int side = (data[0] & 0x7f) * 32;
    const bool fill = data[0] & 0x80;
    const QSize box(side, std::max(0, side - data[1] * 16));
    const QByteArray body(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    const RemotePictureDecoder::Result out = RemotePictureDecoder::decode(body, box, fill);
    if (out.image.isNull())
        return 0;
    if (RemotePictureDecoder::sniff(body).isEmpty())
        std::abort(); // a format that is not on the list decoded
    const QSize bitmap = out.image.size();
    if (bitmap.width() > out.source.width() + 1 || bitmap.height() > out.source.height() + 1)
        std::abort(); // larger than the picture itself
    if (std::max(bitmap.width(), bitmap.height()) > RemotePictureDecoder::kMaxSide + 1)
        std::abort(); // past the bound for any view
    if (qint64(out.source.width()) * out.source.height() > RemotePictureDecoder::kMaxPixels)
        std::abort(); // a canvas that should have been refused unread
    return 0;
}
