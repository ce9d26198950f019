/*
 * Turns 64-bit ids into decimal text and back, reading anything but a positive number in range as
 * 0.
 */
#include "IdText.h"

namespace IdText {

QString of(qint64 id) { return QString::number(id); }

qint64 read(const QString &text)
{
    if (text.isEmpty() || text.size() > 19)
        return 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok && id > 0 ? id : 0;
}

}
