/*
 * Builds the Chinese wording of the update alert and of the notice for an update that did not
 * happen. Two flags of the offered update steer it: inPlace chooses between installing by itself
 * and opening the download address, and force takes away the button for later.
 */
#include "UpdateAlertText.h"

QString UpdateAlertText::title(const AvailableUpdate &update)
{
    return QStringLiteral("发现新版本 ") + update.versionName;
}

QString UpdateAlertText::message(const AvailableUpdate &update)
{
    const QString notes = update.notes.isEmpty() ? QStringLiteral("修复已知问题，优化使用体验。")
                                                 : update.notes.join(QLatin1Char('\n'));
    if (!update.inPlace)
        return notes + QStringLiteral("\n\n点「立即更新」将打开下载地址，请下载后手动安装。");
    return notes + QStringLiteral("\n\n点「立即更新」将自动下载并安装，安装期间应用会短暂关闭后自动重新打开。");
}

QStringList UpdateAlertText::buttons(const AvailableUpdate &update)
{
    // These labels are written out again in defaultButton() and cancelButton(); a change here must
    // be made there too, or the names no longer match.
    if (update.force)
        return {QStringLiteral("立即更新")};
    return {QStringLiteral("立即更新"), QStringLiteral("稍后再说")};
}

QString UpdateAlertText::defaultButton()
{
    return QStringLiteral("立即更新");
}

QString UpdateAlertText::cancelButton(const AvailableUpdate &update)
{
    return update.force ? QString() : QStringLiteral("稍后再说");
}

QString UpdateAlertText::noticeTitle()
{
    return QStringLiteral("更新未完成");
}

QString UpdateAlertText::noticeButton()
{
    return QStringLiteral("好");
}

QString UpdateAlertText::notVerifiedNotice()
{
    return QStringLiteral("下载的更新没有通过校验，可能已损坏或被篡改，已将其删除。当前版本没有任何改动。");
}

QString UpdateAlertText::downloadFailedNotice()
{
    return QStringLiteral("更新下载失败，请检查网络后再试。当前版本没有任何改动。");
}

QString UpdateAlertText::notInstalledNotice()
{
    return QStringLiteral("更新无法安装，当前版本没有任何改动。");
}
