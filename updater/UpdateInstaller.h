#pragma once

#include <QString>

// Puts a downloaded, verified archive in place for the install script: a
// private folder beside the install directory, the release unpacked and
// checked in it, the fixed script written next to it and started with the
// paths as its arguments.
class UpdateInstaller
{
public:
    struct Staged
    {
        QString stage;    // the private folder beside the install directory
        QString identity; // the stage's identityOf(), for the script to recognise it
        QString source;   // <stage>/unpacked/Vorn, the new release
        QString error;    // why nothing was staged; the stage is then gone
    };

    // Runs off the GUI thread (unpacking takes a while). `archiveFd` is the
    // downloaded file, still open: its length and SHA-256 are checked again
    // against the signed ones right before it is unpacked from the same
    // descriptor. The stage's name carries `owner`, the process id of the app.
    static Staged stage(int archiveFd, const QString &installDir, qint64 versionCode, qint64 signedBytes,
                        const QString &signedSha256, qint64 owner);
    // Writes the script into the stage and starts it detached; false when it
    // could not be started. The script gets the identities of the install
    // (as it is now), the stage and the download folder (`downloadId`, as
    // it was made), and acts on no folder that no longer matches.
    static bool start(const Staged &staged, qint64 pid, const QString &installDir, const QString &downloadDir,
                      const QString &downloadId, QString *scriptPath = nullptr);

    // A new folder "<parent>/<prefix>XXXXXX" that only its owner may enter,
    // in an existing `parent`; empty on failure.
    static QString makePrivateDir(const QString &parent, const QString &prefix);
    // A private download folder of process `owner` in `cacheDir`, which must
    // be a real folder of this user (a link there could lead the download
    // anywhere) on a path that nobody else can change from "/" down; empty
    // when it is not. The path is judged before anything is made on it;
    // missing folders are then made one by one, private to the user.
    static QString makeDownloadDir(const QString &cacheDir, qint64 owner);
    // Whether the install directory and the folder holding it can be
    // written, as swapping in a new release needs, and by nobody else, not
    // even in a sticky folder: another user could put folders of their own
    // beside the install.
    static bool canReplace(const QString &installDir);
    // Whether the install's own exchange helper (bin/vorn-exchange, which the
    // script swaps with) runs and can exchange folders beside the install.
    static bool canExchange(const QString &installDir);
    // A folder's "device:inode:owner:mode" (mode in octal, as stat's %a),
    // not followed if it is a link; empty when it is no folder.
    static QString identityOf(const QString &dir);
    // The fixed install script, as shipped with the app.
    static QByteArray scriptText();

    static constexpr const char *kStagePrefix = ".vorn-update-";
    static constexpr const char *kDownloadPrefix = "vorn-download-";
    static constexpr const char *kExchangeHelper = "bin/vorn-exchange";
    static constexpr int kProbeTimeoutMs = 10'000;
};
