#include "ReleaseEntry.h"

#include <QJsonArray>

namespace {

QString textOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

// Any element that is not a string spoils the whole list.
QStringList linesOf(const QJsonValue &v)
{
    if (!v.isArray())
        return {};
    QStringList lines;
    for (const QJsonValue &line : v.toArray()) {
        if (!line.isString())
            return {};
        lines.append(line.toString());
    }
    return lines;
}

} // namespace

qint64 ReleaseEntry::integral(const QJsonValue &value)
{
    // toInteger() gives the default for fractions and for numbers beyond 64 bits.
    return value.isDouble() ? value.toInteger(0) : 0;
}

QString ReleaseEntry::defaultUrl(const QString &baseUrl)
{
    return baseUrl + QStringLiteral("/Vorn-linux-x86_64.tar.xz");
}

ReleaseEntry ReleaseEntry::read(const QJsonObject &manifest, const QString &baseUrl)
{
    QJsonObject release = manifest;
    const QJsonValue platforms = manifest.value(QLatin1String("platforms"));
    if (platforms.isObject()) {
        const QJsonValue forLinux = platforms.toObject().value(QLatin1String("linux"));
        if (forLinux.isObject())
            release = forLinux.toObject();
    }
    ReleaseEntry e;
    e.versionName = textOf(release, "versionName");
    e.versionCode = integral(release.value(QLatin1String("versionCode")));
    const QJsonValue url = release.value(QLatin1String("url"));
    e.url = url.isString() ? url.toString() : defaultUrl(baseUrl);
    e.size = textOf(release, "size");
    e.notes = linesOf(release.value(QLatin1String("notes")));
    const QJsonValue force = release.value(QLatin1String("force"));
    e.force = force.isBool() && force.toBool();
    e.bytes = integral(release.value(QLatin1String("bytes")));
    e.sha256 = textOf(release, "sha256");
    e.keyId = textOf(release, "keyId");
    e.sig = textOf(release, "sig");
    return e;
}

QByteArray ReleaseEntry::notesText(const QStringList &notes)
{
    // Written by hand rather than by QJsonDocument so that the bytes stay the
    // same whatever Qt does, and so that a shell script can write them too:
    // quotes and backslashes escaped, control characters as \u00xx, the rest
    // as UTF-8.
    QByteArray out("[");
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (i > 0)
            out += ',';
        out += '"';
        for (const char c : notes.at(i).toUtf8()) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (u < 0x20 || u == 0x7f) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 0xf];
            } else {
                out += c;
            }
        }
        out += '"';
    }
    out += ']';
    return out;
}

QByteArray ReleaseEntry::signedText() const
{
    // Every field the app acts on is signed: where it downloads from and what
    // the alert shows and allows, not only what it installs.
    return QByteArrayLiteral("VORN-UPDATE-1\nplatform=linux-x86_64\nversionCode=") + QByteArray::number(versionCode)
        + QByteArrayLiteral("\nversionName=") + versionName.toUtf8()
        + QByteArrayLiteral("\nbytes=") + QByteArray::number(bytes)
        + QByteArrayLiteral("\nsha256=") + sha256.toUtf8()
        + QByteArrayLiteral("\nurl=") + url.toUtf8()
        + QByteArrayLiteral("\nnotes=") + notesText(notes)
        + QByteArrayLiteral("\nforce=") + (force ? "true" : "false") + '\n';
}
