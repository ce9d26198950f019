/*
 * Declares the page state that QML binds to for avatar verification. Values read from the service
 * announce themselves through the inherited reviewChanged, and form values through formChanged.
 * The base class drives loading: it fetches metaPath() and passes the answer to applyOwn(). The
 * methods ending in Qml wrap the plain coroutines so that QML can call them.
 */
#pragma once

#include "ReviewState.h"

#include <QUrl>

// The avatar-photo page: the photo on record or the one just uploaded, the
// upload, the submission for review and the reset of a verification.
class AvatarVerifyState : public ReviewState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString avatar READ avatar NOTIFY reviewChanged)
    Q_PROPERTY(QString currentURL READ currentURL NOTIFY reviewChanged)
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY reviewChanged)
    Q_PROPERTY(bool verified READ verified NOTIFY reviewChanged)
    Q_PROPERTY(int maxPerDay READ maxPerDay NOTIFY reviewChanged)
    Q_PROPERTY(bool agree READ agree WRITE setAgree NOTIFY formChanged)
    Q_PROPERTY(QString pendingImage READ pendingImage NOTIFY formChanged)
    Q_PROPERTY(bool uploading READ uploading NOTIFY formChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY formChanged)
    Q_PROPERTY(bool resetting READ resetting NOTIFY formChanged)
    // Derived texts and visibility of the cards.
    Q_PROPERTY(QString picture READ picture NOTIFY formChanged)
    Q_PROPERTY(bool pillBrand READ pillBrand NOTIFY reviewChanged)
    Q_PROPERTY(QString statusHint READ statusHint NOTIFY reviewChanged)
    Q_PROPERTY(bool statusHintBrand READ statusHintBrand NOTIFY reviewChanged)
    Q_PROPERTY(QString reasonLine READ reasonLine NOTIFY reviewChanged)
    Q_PROPERTY(QString capLine READ capLine NOTIFY reviewChanged)
    Q_PROPERTY(bool showResetCard READ showResetCard NOTIFY reviewChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY formChanged)
    Q_PROPERTY(QString photoTitle READ photoTitle NOTIFY formChanged)
    Q_PROPERTY(QString resetTitle READ resetTitle NOTIFY formChanged)

public:
    // The object starts without a photo, consent or daily limit; the review values arrive with the
    // first applied meta data.
    explicit AvatarVerifyState(QObject *parent = nullptr);

    QString avatar() const { return m_avatar; }
    QString currentURL() const { return m_currentURL; }
    bool hasPhoto() const { return m_hasPhoto; }
    bool verified() const { return m_verified; }
    int maxPerDay() const { return m_maxPerDay; }
    bool agree() const { return m_agree; }
    void setAgree(bool v);
    QString pendingImage() const { return m_pendingImage; }
    // True while at least one upload runs: with two started and one finished, the count is 1 and
    // this still holds.
    bool uploading() const { return m_uploads > 0; }
    bool submitting() const { return m_submitting; }
    bool resetting() const { return m_resetting; }

    QString picture() const;
    bool pillBrand() const;
    QString statusHint() const;
    bool statusHintBrand() const;
    QString reasonLine() const;
    QString capLine() const;
    bool showResetCard() const;
    bool canSubmit() const;
    QString photoTitle() const;
    QString resetTitle() const;

    // Re-encodes the picked file and uploads it; an unreadable file changes
    // nothing. Uploads may overlap: the last one to succeed wins.
    QCoro::Task<> uploadPicked(QUrl file);
    Q_INVOKABLE QCoro::QmlTask uploadPickedQml(const QUrl &file);
    QCoro::Task<> submit();
    Q_INVOKABLE QCoro::QmlTask submitQml();
    QCoro::Task<> reset();
    Q_INVOKABLE QCoro::QmlTask resetQml();

signals:
    // Also fired after each reviewChanged, since some form properties depend on the review.
    void formChanged();

protected:
    QString metaPath() const override { return QStringLiteral("/api/avatar/meta"); }
    // Called by the base class before it emits reviewChanged, so an override need not emit that
    // signal itself.
    void applyOwn(const QJsonObject &meta) override;

private:
    QString m_avatar;
    // Falls back to m_avatar when the service sends no separate address.
    QString m_currentURL;
    // This flag, m_verified and m_maxPerDay keep their last value when an answer lacks them or
    // holds an odd type.
    bool m_hasPhoto = false;
    bool m_verified = false;
    int m_maxPerDay = 0;
    bool m_agree = false;
    // Address returned by the upload, not a local path; empty means there is nothing to submit.
    QString m_pendingImage;
    // A count rather than a flag, because a flag would turn off when the first of two overlapping
    // uploads ends.
    int m_uploads = 0;
    bool m_submitting = false;
    bool m_resetting = false;
};
