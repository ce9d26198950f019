#include "UpdateUnpacker.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>

#include <limits>
#include <memory>
#include <sys/stat.h>

namespace {

using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;
using Writer = std::unique_ptr<archive, decltype(&archive_write_free)>;

// xz packs the app's binaries about four to one; far more than this is no release.
constexpr qint64 kRatio = 32;
constexpr qint64 kFloor = 16 * 1024 * 1024;

QString nameOf(archive_entry *entry)
{
    const char *utf8 = archive_entry_pathname_utf8(entry);
    if (utf8)
        return QString::fromUtf8(utf8);
    const char *raw = archive_entry_pathname(entry);
    return raw ? QString::fromLocal8Bit(raw) : QString();
}

// The entry's path split into its parts; empty when it is absolute, empty or
// steps up with "..". "." parts and trailing slashes drop out.
QStringList partsOf(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return {};
    QStringList parts;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return {};
        if (part != QLatin1String("."))
            parts.append(part);
    }
    return parts;
}

QString refusal(const QString &why, const QString &name)
{
    return why + QStringLiteral(": ") + name;
}

} // namespace

qint64 UpdateUnpacker::budgetFor(qint64 signedBytes)
{
    if (signedBytes <= 0)
        return kFloor;
    if (signedBytes > std::numeric_limits<qint64>::max() / kRatio)
        return std::numeric_limits<qint64>::max();
    return std::max(kFloor, signedBytes * kRatio);
}

bool UpdateUnpacker::linkStaysInside(const QString &entryPath, const QString &target)
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')))
        return false;
    QStringList where = partsOf(entryPath);
    if (where.isEmpty())
        return false;
    where.removeLast(); // the link itself
    for (const QString &part : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (where.isEmpty())
                return false;
            where.removeLast();
        } else {
            where.append(part);
        }
    }
    // Still below the top folder, not the top folder itself.
    return where.size() >= 2 && where.first() == QLatin1String(kTopFolder);
}

QString UpdateUnpacker::extract(const QString &archivePath, const QString &into, qint64 maxBytes, qint64 maxEntries)
{
    // libarchive refuses paths through links from the root down, so the
    // target is named without any.
    const QString root = QFileInfo(into).canonicalFilePath();
    if (root.isEmpty())
        return QStringLiteral("the unpack folder is missing");

    Reader in(archive_read_new(), &archive_read_free);
    archive_read_support_filter_xz(in.get());
    archive_read_support_format_tar(in.get());
    if (archive_read_open_filename(in.get(), QFile::encodeName(archivePath).constData(), 64 * 1024) != ARCHIVE_OK)
        return QStringLiteral("not a release archive");

    Writer out(archive_write_disk_new(), &archive_write_free);
    // Owners are never taken from the archive; set-id bits are dropped below.
    archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS
                                                  | ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME
                                                  | ARCHIVE_EXTRACT_NO_OVERWRITE);

    qint64 written = 0;
    qint64 entries = 0;
    bool any = false;
    for (;;) {
        archive_entry *entry = nullptr;
        const int r = archive_read_next_header(in.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK)
            return QStringLiteral("unreadable archive: ") + QString::fromUtf8(archive_error_string(in.get()));
        const QString name = nameOf(entry);
        if (++entries > maxEntries)
            return refusal(QStringLiteral("more entries than the release may hold"), name);
        const QStringList parts = partsOf(name);
        if (parts.isEmpty() || parts.first() != QLatin1String(kTopFolder))
            return refusal(QStringLiteral("entry outside the release folder"), name);
        if (archive_entry_hardlink(entry))
            return refusal(QStringLiteral("hard link"), name);
        const mode_t type = archive_entry_filetype(entry);
        if (type == AE_IFLNK) {
            const char *target = archive_entry_symlink_utf8(entry);
            if (!target || !linkStaysInside(name, QString::fromUtf8(target)))
                return refusal(QStringLiteral("link leaving the release folder"), name);
        } else if (type != AE_IFREG && type != AE_IFDIR) {
            return refusal(QStringLiteral("special file"), name);
        }
        const qint64 declared = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        if (declared < 0 || declared > maxBytes - written)
            return refusal(QStringLiteral("more content than the release may hold"), name);

        archive_entry_set_perm(entry, archive_entry_perm(entry) & 0777);
        archive_entry_set_pathname_utf8(entry, (root + QLatin1Char('/') + parts.join(QLatin1Char('/'))).toUtf8().constData());
        if (archive_write_header(out.get(), entry) != ARCHIVE_OK)
            return refusal(QStringLiteral("refused: ") + QString::fromUtf8(archive_error_string(out.get())), name);
        const void *block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        for (;;) {
            const int d = archive_read_data_block(in.get(), &block, &size, &offset);
            if (d == ARCHIVE_EOF)
                break;
            if (d != ARCHIVE_OK)
                return QStringLiteral("unreadable archive: ") + QString::fromUtf8(archive_error_string(in.get()));
            if (qint64(size) > maxBytes - written || offset < 0 || offset > maxBytes)
                return refusal(QStringLiteral("more content than the release may hold"), name);
            written += qint64(size);
            if (archive_write_data_block(out.get(), block, size, offset) != ARCHIVE_OK)
                return refusal(QStringLiteral("cannot write"), name);
        }
        if (archive_write_finish_entry(out.get()) != ARCHIVE_OK)
            return refusal(QStringLiteral("cannot write"), name);
        any = true;
    }
    if (archive_write_close(out.get()) != ARCHIVE_OK)
        return QStringLiteral("cannot finish writing the release");
    return any ? QString() : QStringLiteral("empty archive");
}
