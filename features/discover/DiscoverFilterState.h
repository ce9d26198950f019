#pragma once

#include <PageState.h>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The working copy of the meet tab's filter sheet ("筛选条件"). Nothing leaves
// the sheet until apply(): then the "想认识" choice goes into the store (and
// the device's preferences) at once, the other four values are saved to the
// account, and the deck and the matches are reloaded.
class DiscoverFilterState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString seek MEMBER m_seek NOTIFY changed)
    Q_PROPERTY(double ageMin READ ageMin NOTIFY changed)
    Q_PROPERTY(double ageMax READ ageMax NOTIFY changed)
    Q_PROPERTY(bool cityPriority MEMBER m_cityPriority NOTIFY changed)
    Q_PROPERTY(bool useBazi MEMBER m_useBazi NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY changed)
    Q_PROPERTY(QStringList seekOptions READ seekOptions CONSTANT)
public:
    explicit DiscoverFilterState(QObject *parent = nullptr);

    QString seek() const { return m_seek; }
    double ageMin() const { return m_ageMin; }
    double ageMax() const { return m_ageMax; }
    bool cityPriority() const { return m_cityPriority; }
    bool useBazi() const { return m_useBazi; }
    bool saving() const { return m_saving; }
    // "18 - 99 岁": both ends as whole numbers.
    QString rangeText() const;
    QStringList seekOptions() const;

    // Copies the store's current values, as they are (unchecked), on every show.
    Q_INVOKABLE void fill();
    // The sliders: one thumb stops at the other.
    Q_INVOKABLE void slideMin(double value);
    Q_INVOKABLE void slideMax(double value);
    // "重置": the defaults on the sheet only; no request.
    Q_INVOKABLE void reset();
    // "应用筛选". Emits finished() at its end, so the sheet that started it
    // closes, whether or not the save succeeded.
    Q_INVOKABLE void apply();
    QCoro::Task<> applyNow();

signals:
    void changed();
    void savingChanged();
    void finished();

private:
    void setSaving(bool saving);

    QString m_seek = QStringLiteral("全部");
    double m_ageMin = 18;
    double m_ageMax = 99;
    bool m_cityPriority = true;
    bool m_useBazi = true;
    bool m_saving = false;
};
