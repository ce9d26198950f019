#pragma once

#include "ProfileFields.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// State of the three-step onboarding wizard: the form, its limits and the
// moves between steps, each saved through the store.
class OnboardingState : public ProfileFields
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(int ageMin READ ageMin WRITE setAgeMin NOTIFY agesChanged)
    Q_PROPERTY(int ageMax READ ageMax WRITE setAgeMax NOTIFY agesChanged)
    Q_PROPERTY(bool cityPriority MEMBER m_cityPriority NOTIFY cityPriorityChanged)
    Q_PROPERTY(bool useCompat MEMBER m_useCompat NOTIFY useCompatChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool canNext READ canNext NOTIFY canNextChanged)
    Q_PROPERTY(QString counterText READ counterText NOTIFY stepChanged)
    Q_PROPERTY(QVariantList progress READ progress NOTIFY stepChanged)
    Q_PROPERTY(QString stepTitle READ stepTitle NOTIFY stepChanged)
    Q_PROPERTY(QString stepHint READ stepHint NOTIFY stepChanged)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY stepChanged)
    Q_PROPERTY(bool backVisible READ backVisible NOTIFY stepChanged)
    Q_PROPERTY(bool skipVisible READ skipVisible NOTIFY stepChanged)
    Q_PROPERTY(bool noteVisible READ noteVisible NOTIFY stepChanged)
    Q_PROPERTY(QString ageRangeText READ ageRangeText NOTIFY agesChanged)
    Q_PROPERTY(QString ageMinLabel READ ageMinLabel NOTIFY agesChanged)
    Q_PROPERTY(QString ageMaxLabel READ ageMaxLabel NOTIFY agesChanged)
    Q_PROPERTY(QString cityPriorityDesc READ cityPriorityDesc NOTIFY cityPriorityChanged)
    Q_PROPERTY(QString useCompatDesc READ useCompatDesc NOTIFY useCompatChanged)
    Q_PROPERTY(QVariantList genderOptions READ genderOptions CONSTANT)
    Q_PROPERTY(QVariantList seekOptions READ seekOptions CONSTANT)
public:
    static constexpr int kNicknameLimit = 20;
    static constexpr int kCityLimit = 20;
    static constexpr int kBioLimit = 80;
    static constexpr int kBirthDateLimit = 10;
    static constexpr int kBirthTimeLimit = 5;
    static constexpr int kBirthCityLimit = 20;

    explicit OnboardingState(QObject *parent = nullptr);

    int step() const { return m_step; }
    int ageMin() const { return m_ageMin; }
    // The stepper's clamp: within 18..99 and never above the upper end.
    void setAgeMin(int v);
    int ageMax() const { return m_ageMax; }
    // The stepper's clamp: within 18..99 and never below the lower end.
    void setAgeMax(int v);
    bool cityPriority() const { return m_cityPriority; }
    bool useCompat() const { return m_useCompat; }
    bool submitting() const { return m_submitting; }
    bool loaded() const { return m_loaded; }

    bool canNext() const;
    QString counterText() const;
    // One flag per step's capsule: filled up to and including the current step.
    QVariantList progress() const;
    QString stepTitle() const;
    QString stepHint() const;
    QString primaryTitle() const;
    bool backVisible() const { return m_step >= 1; }
    bool skipVisible() const { return m_step == 1; }
    bool noteVisible() const { return m_step == 0; }
    QString ageRangeText() const;
    QString ageMinLabel() const;
    QString ageMaxLabel() const;
    QString cityPriorityDesc() const;
    QString useCompatDesc() const;
    // [{value, label}] in ascending order of the values.
    QVariantList genderOptions() const;
    QVariantList seekOptions() const;

    // Each text field's limit by field name, for the view's own cut of what is typed.

    static QStringList stepTitles();
    static QStringList stepHints();

    // The first fill from the store; later calls change nothing.
    Q_INVOKABLE void fill();
    Q_INVOKABLE void next();
    Q_INVOKABLE void skip();
    Q_INVOKABLE void back();

signals:
    void stepChanged();
    void agesChanged();
    void cityPriorityChanged();
    void useCompatChanged();
    void submittingChanged();
    void loadedChanged();
    void canNextChanged();

private:
    QCoro::Task<> runNext(int step);
    QCoro::Task<> runSkip();
    void setStep(int step);
    void setSubmitting(bool v);
    void setAges(int min, int max);

    int m_step = 0;
    int m_ageMin = 22;
    int m_ageMax = 35;
    bool m_cityPriority = true;
    bool m_useCompat = false;
    bool m_submitting = false;
    bool m_loaded = false;
};
