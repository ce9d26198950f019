#pragma once

#include "AvailableUpdate.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The texts of the update alert, built from one offered update.
class UpdateAlertText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE static QString title(const AvailableUpdate &update);
    Q_INVOKABLE static QString message(const AvailableUpdate &update);
    // "立即更新" always; "稍后再说" only when the update may be put off.
    Q_INVOKABLE static QStringList buttons(const AvailableUpdate &update);
    // "立即更新", the emphasised button that answers Return.
    Q_INVOKABLE static QString defaultButton();
    // "稍后再说", which answers Escape; empty for a forced update.
    Q_INVOKABLE static QString cancelButton(const AvailableUpdate &update);

    // The alert that says an accepted update did not happen; its one button
    // only closes it.
    Q_INVOKABLE static QString noticeTitle();
    Q_INVOKABLE static QString noticeButton();
    static QString notVerifiedNotice();
    static QString downloadFailedNotice();
    static QString notInstalledNotice();
};
