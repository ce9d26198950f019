#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The in-window picture picker used where the desktop offers no file dialog
// of its own: one folder's sub-folders and readable pictures, with several
// pictures chosen in one opening when the limit allows, every text in
// Chinese. Starts in the user's pictures folder.
class PicturePickerState : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)
    Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
    Q_PROPERTY(QString folderTitle READ folderTitle NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(bool canAccept READ canAccept NOTIFY selectionChanged)
    // Reads the selection and the limit.
    Q_PROPERTY(QString countText READ countText NOTIFY countTextChanged)
    Q_PROPERTY(QString title READ title NOTIFY limitChanged)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(QString upLabel READ upLabel CONSTANT)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString acceptLabel READ acceptLabel CONSTANT)
public:
    enum Role { NameRole = Qt::UserRole + 1, IsFolderRole, SelectedRole, DetailRole, PathRole };

    explicit PicturePickerState(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int limit() const { return m_limit; }
    void setLimit(int limit);
    QString folder() const { return m_folder; }
    QString folderTitle() const;
    bool canGoUp() const;
    int selectedCount() const { return int(m_chosen.size()); }
    bool canAccept() const { return !m_chosen.isEmpty(); }
    QString countText() const;
    QString title() const;
    QString emptyText() const { return QStringLiteral("这个文件夹里没有图片"); }
    QString upLabel() const { return QStringLiteral("上一级"); }
    QString cancelLabel() const { return QStringLiteral("取消"); }
    QString acceptLabel() const;

    // The user's pictures folder (XDG), else home when it does not exist.
    static QString startFolder();
    // "2026年3月5日 14:07"; the year is left out for this year.
    static QString dateText(const QDateTime &when, const QDate &today);
    // "812 B", "14.2 KB", "3.1 MB".
    static QString sizeText(qint64 bytes);

    // Lists a folder; an unreadable one keeps the current listing.
    Q_INVOKABLE bool openFolder(const QString &path);
    Q_INVOKABLE void goUp();
    // A folder opens; a picture is chosen or let go (with a limit of 1 a new
    // choice replaces the old; past the limit nothing more is chosen).
    Q_INVOKABLE void activate(int row);
    // The chosen pictures in the order they were chosen, at most `limit`.
    QList<QUrl> chosen() const;
    // The same for script: an array of file URLs.
    Q_INVOKABLE QVariantList chosenList() const;
    // Starts a new opening: nothing chosen, the start folder listed.
    Q_INVOKABLE void reset();

signals:
    void limitChanged();
    void folderChanged();
    void selectionChanged();
    void countTextChanged();

private:
    struct Entry
    {
        QString name;
        QString path;
        bool folder = false;
        qint64 bytes = 0;
        QDateTime modified;
    };
    QList<Entry> m_entries;
    QStringList m_chosen;
    QString m_folder;
    int m_limit = 1;
};
