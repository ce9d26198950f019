#include "ReleaseKit.h"

#include <ReleaseEntry.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

TestKey::TestKey(QString keyId) : m_keyId(std::move(keyId))
{
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (ctx && EVP_PKEY_keygen_init(ctx) == 1)
        EVP_PKEY_keygen(ctx, &m_key);
    EVP_PKEY_CTX_free(ctx);
}

TestKey::~TestKey()
{
    EVP_PKEY_free(m_key);
}

QByteArray TestKey::publicKey() const
{
    QByteArray raw(32, '\0');
    size_t size = size_t(raw.size());
    if (!m_key || EVP_PKEY_get_raw_public_key(m_key, reinterpret_cast<unsigned char *>(raw.data()), &size) != 1)
        return {};
    return raw;
}

QByteArray TestKey::sign(const QByteArray &message) const
{
    QByteArray sig(64, '\0');
    size_t size = size_t(sig.size());
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    const bool ok = ctx && m_key && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key) == 1
        && EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(sig.data()), &size,
                          reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()))
            == 1;
    EVP_MD_CTX_free(ctx);
    return ok ? sig : QByteArray();
}

namespace ReleaseKit {

namespace {
la_ssize_t appendTo(archive *, void *client, const void *buffer, size_t length)
{
    static_cast<QByteArray *>(client)->append(static_cast<const char *>(buffer), qsizetype(length));
    return la_ssize_t(length);
}

QByteArray appRunText(const QString &label, const QString &marker)
{
    // The marker path is a plain temporary path; single quotes keep it literal.
    return "#!/bin/sh\nprintf '%s\\n' '" + label.toUtf8() + "' >> '" + marker.toUtf8() + "'\n";
}

// As a release ships it, so that an installed test release can be updated again.
QByteArray helperBytes()
{
    static const QByteArray bytes = [] {
        QFile helper(exchangeHelper());
        return helper.open(QIODevice::ReadOnly) ? helper.readAll() : QByteArray();
    }();
    return bytes;
}

QByteArray appJson(qint64 versionCode)
{
    return "{\"id\": \"vorn\", \"versionCode\": " + QByteArray::number(versionCode)
        + ", \"versionName\": \"x\"}\n";
}
} // namespace

QByteArray tarXz(const QList<Entry> &entries)
{
    QByteArray out;
    archive *a = archive_write_new();
    archive_write_set_format_pax_restricted(a);
    archive_write_add_filter_xz(a);
    archive_write_set_filter_option(a, "xz", "compression-level", "0");
    archive_write_open(a, &out, nullptr, &appendTo, nullptr);
    const QByteArray zeros(1 << 20, '\0');
    for (const Entry &e : entries) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.toUtf8().constData());
        archive_entry_set_perm(entry, mode_t(e.mode));
        switch (e.type) {
        case Entry::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, e.zeros ? e.zeros : e.data.size());
            break;
        case Entry::Dir:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case Entry::Symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.target.toUtf8().constData());
            break;
        case Entry::Hardlink:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, e.target.toUtf8().constData());
            archive_entry_set_size(entry, 0);
            break;
        case Entry::CharDevice:
            archive_entry_set_filetype(entry, AE_IFCHR);
            archive_entry_set_rdev(entry, makedev(1, 3));
            break;
        case Entry::Fifo:
            archive_entry_set_filetype(entry, AE_IFIFO);
            break;
        }
        archive_write_header(a, entry);
        if (e.type == Entry::File) {
            if (e.zeros) {
                for (qint64 left = e.zeros; left > 0; left -= zeros.size())
                    archive_write_data(a, zeros.constData(), size_t(std::min<qint64>(left, zeros.size())));
            } else {
                archive_write_data(a, e.data.constData(), size_t(e.data.size()));
            }
        }
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

QList<Entry> release(qint64 versionCode, const QString &label, const QString &marker)
{
    return {
        {QStringLiteral("Vorn/"), Entry::Dir, {}, {}, 0755},
        {QStringLiteral("Vorn/AppRun"), Entry::File, appRunText(label, marker), {}, 0755},
        {QStringLiteral("Vorn/vorn-app.json"), Entry::File, appJson(versionCode), {}, 0644},
        {QStringLiteral("Vorn/lib/"), Entry::Dir, {}, {}, 0755},
        {QStringLiteral("Vorn/lib/libvorn_core.so"), Entry::File, label.toUtf8().repeated(100), {}, 0644},
        {QStringLiteral("Vorn/bin/"), Entry::Dir, {}, {}, 0755},
        {QStringLiteral("Vorn/bin/vorn-exchange"), Entry::File, helperBytes(), {}, 0755},
    };
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool writeRelease(const QString &dir, qint64 versionCode, const QString &label, const QString &marker)
{
    QFile run(dir + QStringLiteral("/AppRun"));
    return writeFile(dir + QStringLiteral("/AppRun"), appRunText(label, marker))
        && run.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
        && writeFile(dir + QStringLiteral("/vorn-app.json"), appJson(versionCode))
        && writeFile(dir + QStringLiteral("/lib/libvorn_core.so"), label.toUtf8().repeated(100))
        && QDir().mkpath(dir + QStringLiteral("/bin"))
        && (!QFileInfo::exists(dir + QStringLiteral("/bin/vorn-exchange")) || QFile::remove(dir + QStringLiteral("/bin/vorn-exchange")))
        && QFile::copy(exchangeHelper(), dir + QStringLiteral("/bin/vorn-exchange"));
}

QString exchangeHelper()
{
    return QStringLiteral(VORN_EXCHANGE);
}

void resign(QJsonObject &rel, const TestKey &key)
{
    const ReleaseEntry e = ReleaseEntry::read(rel, QString());
    rel.insert(QStringLiteral("keyId"), key.keyId());
    rel.insert(QStringLiteral("sig"), QString::fromLatin1(key.sign(e.signedText()).toBase64()));
}

QJsonObject signedRelease(const TestKey &key, qint64 versionCode, const QString &versionName, const QString &url,
                          const QByteArray &archive)
{
    QJsonObject rel{
        {QStringLiteral("versionName"), versionName},
        {QStringLiteral("versionCode"), versionCode},
        {QStringLiteral("url"), url},
        {QStringLiteral("size"), QStringLiteral("1 KB")},
        {QStringLiteral("notes"), QJsonArray{QStringLiteral("新增 A")}},
        {QStringLiteral("force"), false},
        {QStringLiteral("bytes"), qint64(archive.size())},
        {QStringLiteral("sha256"), QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex())},
    };
    resign(rel, key);
    return rel;
}

QByteArray manifest(const QJsonObject &rel)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("platforms"), QJsonObject{{QStringLiteral("linux"), rel}}}}).toJson();
}

QString treeOf(const QString &dir)
{
    QStringList lines;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QString line = QDir(dir).relativeFilePath(info.filePath()) + QStringLiteral(" ")
            + QString::number(int(info.permissions()), 16);
        if (info.isSymLink()) {
            line += QStringLiteral(" -> ") + info.symLinkTarget();
        } else if (info.isFile()) {
            QFile f(info.filePath());
            f.open(QIODevice::ReadOnly);
            line += QStringLiteral(" ") + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex().left(16));
        } else if (info.isDir()) {
            line += QStringLiteral("/");
        }
        lines.append(line);
    }
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

} // namespace ReleaseKit
