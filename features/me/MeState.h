#pragma once

#include "MeSheetKind.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The route whose page is shown as a sheet over the me tab (or over the
// settings page, which keeps one of its own). QML reads and sets it by route
// name, "" while no page is shown; a text that names no route gives none.
class MeState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sheet READ sheetName WRITE setSheetName NOTIFY sheetChanged)
    // A route is selected: its sheet is shown.
    Q_PROPERTY(bool hasSheet READ hasSheet NOTIFY sheetChanged)
    Q_PROPERTY(bool checkinLoading MEMBER m_checkinLoading NOTIFY checkinLoadingChanged)
public:
    explicit MeState(QObject *parent = nullptr);

    std::optional<MeSheetKind::Value> sheet() const { return m_sheet; }
    bool hasSheet() const { return m_sheet.has_value(); }
    void setSheet(std::optional<MeSheetKind::Value> route);
    QString sheetName() const;
    void setSheetName(const QString &route);

    bool checkinLoading() const { return m_checkinLoading; }

    // What a row or button does: select the route's page.
    Q_INVOKABLE void open(const QString &route) { setSheetName(route); }
    // The sheet went away, by whatever means.
    Q_INVOKABLE void close() { setSheet(std::nullopt); }

Q_SIGNALS:
    void sheetChanged();
    void checkinLoadingChanged();

private:
    std::optional<MeSheetKind::Value> m_sheet;
    bool m_checkinLoading = false;
};
