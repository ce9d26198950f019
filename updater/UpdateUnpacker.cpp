#include "UpdateUnpacker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>

#include <limits>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// Walks `target` from the folder `where` (parts inside the archive), taking
// each link it meets to where that link points. False when it steps above
// the archive's root, is absolute, or follows more links than any release
// chains.
bool walk(QStringList &where, const QString &target, const QHash<QString, QString> &links, int &hops)
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')))
        return false;
    for (const QString &part : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (where.isEmpty())
                return false;
            where.removeLast();
            continue;
        }
        where.append(part);
        const auto link = links.constFind(where.join(QLatin1Char('/')));
        if (link == links.constEnd())
            continue;
        if (--hops < 0)
            return false;
        where.removeLast();
        if (!walk(where, *link, links, hops))
            return false;
    }
    return true;
}

Reader openReader(int fd)
{
    Reader in(archive_read_new(), &archive_read_free);
    archive_read_support_filter_xz(in.get());
    archive_read_support_format_tar(in.get());
    if (::lseek(fd, 0, SEEK_SET) != 0 || archive_read_open_fd(in.get(), fd, 64 * 1024) != ARCHIVE_OK)
        return Reader(nullptr, &archive_read_free);
    return in;
}

QString unreadable(archive *in)
{
    return QStringLiteral("unreadable archive: ") + QString::fromUtf8(archive_error_string(in));
}

// What both passes check of one entry; empty when it may be written.
QString refusalOf(archive_entry *entry, const QString &name, const QStringList &parts,
                  const QHash<QString, QString> &links)
{
    // A release's paths are short; a longer one builds a tree whose folders
    // no path can name any more, so it could not even be removed by name.
    if (name.toUtf8().size() > UpdateUnpacker::kMaxPathBytes)
        return refusal(QStringLiteral("path longer than %1 bytes").arg(UpdateUnpacker::kMaxPathBytes),
                       name.left(64) + QStringLiteral("…"));
    if (parts.isEmpty() || parts.first() != QLatin1String(UpdateUnpacker::kTopFolder))
        return refusal(QStringLiteral("entry outside the release folder"), name);
    if (archive_entry_hardlink(entry))
        return refusal(QStringLiteral("hard link"), name);
    // Nothing is written through a link.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (links.contains(parts.first(i).join(QLatin1Char('/'))))
            return refusal(QStringLiteral("path through a link"), name);
    }
    const mode_t type = archive_entry_filetype(entry);
    if (type == AE_IFLNK) {
        if (!archive_entry_symlink_utf8(entry))
            return refusal(QStringLiteral("link leaving the release folder"), name);
    } else if (type != AE_IFREG && type != AE_IFDIR) {
        return refusal(QStringLiteral("special file"), name);
    }
    return QString();
}

} // namespace

bool UpdateUnpacker::linkStaysInside(const QString &entryPath, const QString &target,
                                     const QHash<QString, QString> &links)
{
    QStringList where = partsOf(entryPath);
    if (where.isEmpty())
        return false;
    where.removeLast(); // the link itself
    // As the kernel allows: a longer chain is a loop or an attack.
    int hops = 40;
    if (!walk(where, target, links, hops))
        return false;
    // Still below the top folder, not the top folder itself.
    return where.size() >= 2 && where.first() == QLatin1String(kTopFolder);
}

QString UpdateUnpacker::extract(const QString &archivePath, const QString &into, qint64 maxBytes, qint64 maxEntries)
{
    const int fd = ::open(QFile::encodeName(archivePath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("not a release archive");
    const QString error = extract(fd, into, maxBytes, maxEntries);
    ::close(fd);
    return error;
}

QString UpdateUnpacker::extract(int fd, const QString &into, qint64 maxBytes, qint64 maxEntries)
{
    // libarchive refuses paths through links from the root down, so the
    // target is named without any.
    const QString root = QFileInfo(into).canonicalFilePath();
    if (root.isEmpty())
        return QStringLiteral("the unpack folder is missing");

    // First pass: every entry read and counted, nothing written.
    Reader survey = openReader(fd);
    if (!survey)
        return QStringLiteral("not a release archive");
    QHash<QString, QString> links;
    qint64 entries = 0;
    qint64 declaredTotal = 0;
    for (;;) {
        archive_entry *entry = nullptr;
        const int r = archive_read_next_header(survey.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK)
            return unreadable(survey.get());
        const QString name = nameOf(entry);
        if (++entries > maxEntries)
            return refusal(QStringLiteral("more entries than the release may hold"), name);
        const QStringList parts = partsOf(name);
        const QString why = refusalOf(entry, name, parts, links);
        if (!why.isEmpty())
            return why;
        const qint64 declared = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        if (declared < 0 || declared > maxBytes - declaredTotal)
            return refusal(QStringLiteral("more content than the release may hold"), name);
        declaredTotal += declared;
        if (archive_entry_filetype(entry) == AE_IFLNK)
            links.insert(parts.join(QLatin1Char('/')), QString::fromUtf8(archive_entry_symlink_utf8(entry)));
        if (archive_read_data_skip(survey.get()) != ARCHIVE_OK)
            return unreadable(survey.get());
    }
    if (entries == 0)
        return QStringLiteral("empty archive");
    // Each link against all the others, whatever order they came in.
    for (auto link = links.cbegin(); link != links.cend(); ++link) {
        if (!linkStaysInside(link.key(), link.value(), links))
            return refusal(QStringLiteral("link leaving the release folder"), link.key());
    }
    survey.reset();

    // Second pass: the same entries again, written.
    Reader in = openReader(fd);
    if (!in)
        return QStringLiteral("not a release archive");
    Writer out(archive_write_disk_new(), &archive_write_free);
    // Owners are never taken from the archive; set-id bits are dropped below.
    archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS
                                                  | ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME
                                                  | ARCHIVE_EXTRACT_NO_OVERWRITE);

    QHash<QString, QString> writtenLinks;
    qint64 written = 0;
    qint64 seen = 0;
    for (;;) {
        archive_entry *entry = nullptr;
        const int r = archive_read_next_header(in.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK)
            return unreadable(in.get());
        const QString name = nameOf(entry);
        if (++seen > entries)
            return refusal(QStringLiteral("more entries than the release may hold"), name);
        const QStringList parts = partsOf(name);
        QString why = refusalOf(entry, name, parts, writtenLinks);
        if (why.isEmpty() && archive_entry_filetype(entry) == AE_IFLNK) {
            const QString key = parts.join(QLatin1Char('/'));
            const QString target = QString::fromUtf8(archive_entry_symlink_utf8(entry));
            // The survey read each link; the archive may not change between the passes.
            if (links.value(key) != target || !linkStaysInside(key, target, links))
                why = refusal(QStringLiteral("link leaving the release folder"), name);
            writtenLinks.insert(key, target);
        }
        if (!why.isEmpty())
            return why;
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
                return unreadable(in.get());
            if (qint64(size) > maxBytes - written || offset < 0 || offset > maxBytes)
                return refusal(QStringLiteral("more content than the release may hold"), name);
            written += qint64(size);
            if (archive_write_data_block(out.get(), block, size, offset) != ARCHIVE_OK)
                return refusal(QStringLiteral("cannot write"), name);
        }
        if (archive_write_finish_entry(out.get()) != ARCHIVE_OK)
            return refusal(QStringLiteral("cannot write"), name);
    }
    if (archive_write_close(out.get()) != ARCHIVE_OK)
        return QStringLiteral("cannot finish writing the release");
    return seen == entries ? QString() : QStringLiteral("the archive changed while it was unpacked");
}
