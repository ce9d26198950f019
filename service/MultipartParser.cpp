/*
 * Turns a multipart/form-data body into parts in two steps: boundary() takes the separator from
 * the Content-Type value, then parse() walks the body from one delimiter to the next. Its cursor
 * stands just behind a delimiter at the top of each round, and the two bytes there decide between
 * the end and another part. A malformed body yields no parts, even if earlier ones were read, so
 * `ok` is what tells it from a closed body without parts.
 */
#include "MultipartParser.h"

namespace {
// `key` must be given in lower case, because only the header's side is lowered before comparing.
QString paramOf(const QByteArray &header, const QByteArray &key)
{
    // Parameters of a Content-Disposition value: key="value" or key=value.
    const QList<QByteArray> pieces = header.split(';');
    for (QByteArray piece : pieces) {
        piece = piece.trimmed();
        const int eq = piece.indexOf('=');
        // Skips the leading "form-data", which has no '=', and pieces with nothing before the
        // sign.
        if (eq <= 0 || piece.left(eq).trimmed().toLower() != key)
            continue;
        QByteArray value = piece.mid(eq + 1).trimmed();
        // A lone quote both starts and ends the value, so the length check keeps it from counting
        // as a pair.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return QString::fromUtf8(value);
    }
    return {};
}
}

QByteArray MultipartParser::boundary(const QByteArray &contentType)
{
    const QList<QByteArray> pieces = contentType.split(';');
    if (pieces.isEmpty() || pieces.first().trimmed().toLower() != "multipart/form-data")
        return {};
    for (int i = 1; i < pieces.size(); ++i) {
        const QByteArray piece = pieces[i].trimmed();
        if (!piece.toLower().startsWith("boundary="))
            continue;
        // Cut from the original piece, not the lowered copy, because boundaries are
        // case-sensitive; 9 is the length of "boundary=".
        QByteArray value = piece.mid(9).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        if (value.isEmpty() || value.size() > 200)
            return {};
        return value;
    }
    return {};
}

QList<MultipartParser::Part> MultipartParser::parse(const QByteArray &body, const QByteArray &boundary,
                                                    bool *ok)
{
    if (ok)
        *ok = false;
    QList<Part> parts;
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    // Bytes before the first delimiter are ignored, and this one needs no line break in front,
    // since a body may open with it.
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        return parts;
    pos += delimiter.size();
    while (true) {
        if (body.mid(pos, 2) == "--") {
            if (ok)
                *ok = true;
            return parts;
        }
        if (body.mid(pos, 2) != "\r\n")
            return {};
        pos += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        if (headersEnd < 0)
            return {};
        // A delimiter line is the boundary followed by "--" or a line end; the same
        // bytes followed by anything else belong to the data.
        qsizetype next = headersEnd + 4 - 2;
        while (true) {
            // The first search starts exactly at the data, so an empty part is found too; later
            // rounds resume behind the line break of the rejected match.
            next = body.indexOf("\r\n" + delimiter, next + 2);
            if (next < 0)
                return {};
            const QByteArray after = body.mid(next + 2 + delimiter.size(), 2);
            if (after == "--" || after == "\r\n")
                break;
        }
        Part part;
        // Splitting at '\n' leaves a '\r' on the lines, which the trim below removes.
        const QList<QByteArray> lines = body.mid(pos, headersEnd - pos).split('\n');
        for (QByteArray line : lines) {
            line = line.trimmed();
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray key = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (key == "content-disposition") {
                part.name = paramOf(value, "name");
                part.fileName = paramOf(value, "filename");
            } else if (key == "content-type") {
                part.contentType = value;
            }
        }
        // The line break before the delimiter is not data: with headersEnd 60 and next 164, the
        // part is the 100 bytes from 64 to 163.
        part.data = body.mid(headersEnd + 4, next - (headersEnd + 4));
        parts.append(part);
        pos = next + 2 + delimiter.size();
    }
}
