/*
 * Serves one folder's sub-folders and pictures as list rows, while the chosen paths live in a
 * separate list that changing folder leaves alone. openFolder is where the rows are replaced;
 * goUp, a click on a folder row and reset all end there. Choices change in activate, setLimit and
 * reset, which announce it through selectionChanged. Rows don't store their selected state: data
 * looks the path up among the chosen ones.
 */
#include "PicturePickerState.h"

#include "ImageUtil.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <algorithm>

PicturePickerState::PicturePickerState(QObject *parent) : QAbstractListModel(parent)
{
    // The count text shows both the selection and the limit, so either signal is passed on as its
    // own.
    connect(this, &PicturePickerState::limitChanged, this, &PicturePickerState::countTextChanged);
    connect(this, &PicturePickerState::selectionChanged, this, &PicturePickerState::countTextChanged);
}

int PicturePickerState::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant PicturePickerState::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &e = m_entries.at(index.row());
    switch (role) {
    case NameRole:
        return e.name;
    case IsFolderRole:
        return e.folder;
    case SelectedRole:
        // Matched by full path, not by row, so a picture chosen earlier is still marked after
        // leaving its folder and coming back.
        return m_chosen.contains(e.path);
    case PathRole:
        return e.path;
    case DetailRole:
        return e.folder ? QStringLiteral("文件夹 · %1").arg(dateText(e.modified, QDate::currentDate()))
                        : QStringLiteral("%1 · %2").arg(sizeText(e.bytes), dateText(e.modified, QDate::currentDate()));
    default:
        return {};
    }
}

QHash<int, QByteArray> PicturePickerState::roleNames() const
{
    return {{NameRole, "name"}, {IsFolderRole, "isFolder"}, {SelectedRole, "selected"},
            {DetailRole, "detail"}, {PathRole, "path"}};
}

void PicturePickerState::setLimit(int limit)
{
    if (m_limit == limit)
        return;
    m_limit = limit;
    emit limitChanged();
    // Lowering the limit drops the latest choices: with five chosen and a new limit of 3, the
    // first three stay. A negative limit trims like zero.
    if (m_chosen.size() > std::max(0, limit)) {
        m_chosen = m_chosen.mid(0, std::max(0, limit));
        emit dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
        emit selectionChanged();
    }
}

QString PicturePickerState::folderTitle() const
{
    const QString home = QDir::homePath();
    if (m_folder == home)
        return QStringLiteral("主目录");
    // The slash keeps a sibling such as /home/u2 from passing as part of /home/u; /home/u/a
    // becomes 主目录/a.
    if (m_folder.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("主目录") + m_folder.mid(home.size());
    return m_folder;
}

// The folder is empty until the first listing, and QDir would take an empty path for the current
// directory.
bool PicturePickerState::canGoUp() const { return !m_folder.isEmpty() && !QDir(m_folder).isRoot(); }

QString PicturePickerState::countText() const
{
    return QStringLiteral("已选 %1 / %2 张").arg(m_chosen.size()).arg(m_limit);
}

QString PicturePickerState::title() const { return ImageUtil::pickerMessage(m_limit); }
QString PicturePickerState::acceptLabel() const { return ImageUtil::pickerAcceptLabel(); }

QString PicturePickerState::startFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return QDir::cleanPath(pictures);
    return QDir::homePath();
}

QString PicturePickerState::dateText(const QDateTime &when, const QDate &today)
{
    if (!when.isValid())
        return {};
    // Converted first, because the year and day can differ between UTC and local time.
    const QDateTime local = when.toLocalTime();
    const QString time = local.time().toString(QStringLiteral("HH:mm"));
    const QDate d = local.date();
    if (d.year() == today.year())
        return QStringLiteral("%1月%2日 %3").arg(d.month()).arg(d.day()).arg(time);
    return QStringLiteral("%1年%2月%3日 %4").arg(d.year()).arg(d.month()).arg(d.day()).arg(time);
}

QString PicturePickerState::sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(bytes / 1024.0, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(bytes / (1024.0 * 1024.0), 0, 'f', 1);
}

bool PicturePickerState::openFolder(const QString &path)
{
    const QFileInfo info(path);
    // Checked before any member changes, so a refusal leaves rows, folder and choices as they
    // were.
    if (!info.isDir() || !info.isReadable())
        return false;
    const QDir dir(info.absoluteFilePath());
    QStringList patterns;
    for (const QString &s : ImageUtil::pickerSuffixes())
        patterns << QStringLiteral("*.") + s;
    QList<Entry> entries;
    const QFileInfoList found = dir.entryInfoList(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Readable);
    for (const QFileInfo &f : found) {
        if (f.isDir()) {
            entries.push_back({f.fileName(), f.absoluteFilePath(), true, 0, f.lastModified()});
            continue;
        }
        if (!QDir::match(patterns, f.fileName().toLower()))
            continue;
        entries.push_back({f.fileName(), f.absoluteFilePath(), false, f.size(), f.lastModified()});
    }
    // Numeric mode compares digit runs as numbers: 图2 comes before 图10.
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Folders come first, then names; entries whose names compare equal keep the order the
    // directory listing gave them.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        if (a.folder != b.folder)
            return a.folder;
        return collator.compare(a.name, b.name) < 0;
    });
    // The new rows are built and sorted beforehand, so the reset only swaps them in. folderChanged
    // follows the reset, and its listeners already find the new rows.
    beginResetModel();
    m_entries = std::move(entries);
    m_folder = QDir::cleanPath(dir.absolutePath());
    endResetModel();
    emit folderChanged();
    return true;
}

void PicturePickerState::goUp()
{
    if (!canGoUp())
        return;
    QDir dir(m_folder);
    if (dir.cdUp())
        openFolder(dir.absolutePath());
}

void PicturePickerState::activate(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    const Entry e = m_entries.at(row);
    // The queued call carries its own copy of the path, and is dropped if this object is destroyed
    // first.
    if (e.folder) {
        // After the click has been handled: the listing replaces the row
        // that was clicked.
        QMetaObject::invokeMethod(this, [this, path = e.path] { openFolder(path); }, Qt::QueuedConnection);
        return;
    }
    // Tested before the limit, so a chosen picture can be let go even when the limit is reached.
    // With a limit of 3 and three chosen, clicking a fourth changes nothing and emits nothing.
    if (m_chosen.contains(e.path)) {
        m_chosen.removeAll(e.path);
    } else if (m_limit == 1) {
        m_chosen = {e.path};
    } else if (m_chosen.size() < m_limit) {
        m_chosen << e.path;
    } else {
        return;
    }
    // Covers all rows, since with a limit of 1 the picture that lost its mark may be in another
    // row.
    emit dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
    emit selectionChanged();
}

QList<QUrl> PicturePickerState::chosen() const
{
    QList<QUrl> out;
    for (const QString &p : m_chosen)
        out << QUrl::fromLocalFile(p);
    return ImageUtil::chosen(out, m_limit);
}

QVariantList PicturePickerState::chosenList() const
{
    QVariantList out;
    for (const QUrl &u : chosen())
        out << u;
    return out;
}

void PicturePickerState::reset()
{
    // Cleared before listing, so the rows that the model reset brings in read as not chosen.
    if (!m_chosen.isEmpty()) {
        m_chosen.clear();
        emit selectionChanged();
    }
    // startFolder checks only that the pictures folder exists; when it can't be read, home is
    // listed instead.
    if (!openFolder(startFolder()))
        openFolder(QDir::homePath());
}
