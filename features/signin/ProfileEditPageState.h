#pragma once

#include "ProfileFields.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The fields of the profile editing page ("编辑资料"), filled from the store's
// user and saved through the store's profile operations.
class ProfileEditPageState : public ProfileFields
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QVariantList genderOptions READ genderOptions CONSTANT)
    Q_PROPERTY(QVariantList seekOptions READ seekOptions CONSTANT)
    Q_PROPERTY(int bioLimit READ bioLimit CONSTANT)
public:
    static constexpr int kBioLimit = 200;

    explicit ProfileEditPageState(QObject *parent = nullptr);

    bool saving() const { return m_saving; }
    int bioLimit() const { return kBioLimit; }

    // [{value, label}] in the order shown.
    QVariantList genderOptions() const;
    QVariantList seekOptions() const;

    // Copies the store's user into the form; no request.
    Q_INVOKABLE void fill();
    // "不透露": empties the three birth fields on the page only.
    Q_INVOKABLE void clearBirth();
    Q_INVOKABLE void save();
    // Awaitable form of save() for callers that need its end.
    QCoro::Task<> saveNow();

signals:
    void savingChanged();

private:
    void setSaving(bool v);

    bool m_saving = false;
};
