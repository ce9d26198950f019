/*
 * Runs the avatar verification form: a picked file is encoded as JPEG and uploaded, the returned
 * address waits in m_pendingImage, and submit() sends it with the consent flag. The review status
 * comes from the base class, which calls applyOwn() for the fields read here, and the texts and
 * card visibility are worked out from both on demand. submit() and reset() each have a busy flag
 * against a second run, while uploads are counted because they may overlap. A QPointer taken
 * before each request tells whether the object outlived the wait.
 */
#include "AvatarVerifyState.h"

#include <API.h>
#include <AppState.h>
#include <ImageUtil.h>
#include <JsonRead.h>

#include <QPointer>

namespace {
// A flag counts only as a JSON boolean or exactly 1 or 0; anything else
// (a string "true", 2) leaves the field as it was.
std::optional<bool> strictFlag(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool();
    if (v.isDouble() && (v.toDouble() == 1.0 || v.toDouble() == 0.0))
        return v.toDouble() == 1.0;
    return std::nullopt;
}

// Accepts only whole JSON numbers that fit an int: 3 or 3.0 gives 3, while 2.5 or the string "3"
// gives nothing. The range is checked before the cast because converting an out-of-range double to
// int is undefined.
std::optional<int> strictCount(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(d);
}
} // namespace

AvatarVerifyState::AvatarVerifyState(QObject *parent)
    : ReviewState(parent)
{
    // picture and canSubmit are announced by formChanged but also read review data, so a new
    // review must fire that signal too.
    connect(this, &ReviewState::reviewChanged, this, &AvatarVerifyState::formChanged);
}

void AvatarVerifyState::setAgree(bool v)
{
    if (v != m_agree) {
        m_agree = v;
        emit formChanged();
    }
}

void AvatarVerifyState::applyOwn(const QJsonObject &meta)
{
    m_avatar = dStr(meta, QStringLiteral("avatar"));
    // Without a current_url the avatar address stands in, so this line must follow the one that
    // reads the avatar.
    m_currentURL = dStr(meta, QStringLiteral("current_url"), m_avatar);
    if (const auto v = strictFlag(meta.value(QStringLiteral("verified"))))
        m_verified = *v;
    if (const auto v = strictFlag(meta.value(QStringLiteral("has_photo"))))
        m_hasPhoto = *v;
    if (const auto v = strictCount(meta.value(QStringLiteral("max_per_day"))))
        m_maxPerDay = *v;
}

QString AvatarVerifyState::picture() const
{
    // A fresh upload hides the photo on record until a submit or reset clears it.
    return m_pendingImage.isEmpty() ? m_currentURL : m_pendingImage;
}

bool AvatarVerifyState::pillBrand() const
{
    return status() == QLatin1String("pending") || status() == QLatin1String("approved");
}

QString AvatarVerifyState::statusHint() const
{
    if (status() == QLatin1String("pending"))
        return QStringLiteral("提交的照片正在审核，审核期间不可重复提交或重置。");
    if (status() == QLatin1String("approved"))
        return QStringLiteral("真实头像已认证，资料可信度与曝光已提升。");
    return QStringLiteral("上传本人清晰正面照，通过审核后头像区会标注「真实头像已认证」。");
}

bool AvatarVerifyState::statusHintBrand() const
{
    return status() == QLatin1String("approved");
}

QString AvatarVerifyState::reasonLine() const
{
    if (status() == QLatin1String("rejected") && !rejectNote().isEmpty())
        return QStringLiteral("未通过原因：") + rejectNote();
    return QString();
}

QString AvatarVerifyState::capLine() const
{
    // The count starts at 0, so no line is shown until the service has sent a positive limit.
    if (m_maxPerDay < 1)
        return QString();
    return QStringLiteral("同一账号每日最多提交 ") + QString::number(m_maxPerDay) + QStringLiteral(" 次。");
}

bool AvatarVerifyState::showResetCard() const
{
    // A pending review hides the card. An approved one shows it even without has_photo; with
    // another status, has_photo decides.
    return status() != QLatin1String("pending") && (status() == QLatin1String("approved") || m_hasPhoto);
}

bool AvatarVerifyState::canSubmit() const
{
    // open() is false while a review is pending or approved, so neither can be submitted over.
    return open() && !m_pendingImage.isEmpty() && m_agree && !m_submitting;
}

QString AvatarVerifyState::photoTitle() const
{
    return uploading() ? QStringLiteral("上传中…") : QStringLiteral("选择照片");
}

QString AvatarVerifyState::resetTitle() const
{
    return m_resetting ? QStringLiteral("重置中…") : QStringLiteral("重置头像认证");
}

QCoro::Task<> AvatarVerifyState::uploadPicked(QUrl file)
{
    QPointer<AvatarVerifyState> self(this);
    auto encode = ImageUtil::loadJPEGAsync(file);
    const std::optional<QByteArray> jpeg = co_await std::move(encode);
    if (!self || !jpeg)
        co_return;
    AppState *app = AppState::current();
    if (!app)
        co_return;
    // Raised only after the early exits, so each increment is matched by the decrement below as
    // long as the object lives.
    ++m_uploads;
    emit formChanged();
    auto upload = app->uploadImage(*jpeg);
    const std::optional<QString> address = co_await std::move(upload);
    if (!self)
        co_return;
    // "uploading" reads the count, so it turns false only when the last one ends.
    --m_uploads;
    if (address) {
        m_pendingImage = *address;
        emit formChanged();
        setErr(QString());
    } else {
        emit formChanged();
        setErr(QStringLiteral("照片上传失败，请重试"));
    }
}

QCoro::QmlTask AvatarVerifyState::uploadPickedQml(const QUrl &file)
{
    return uploadPicked(file);
}

QCoro::Task<> AvatarVerifyState::submit()
{
    if (m_submitting)
        co_return;
    if (m_pendingImage.isEmpty()) {
        setErr(QStringLiteral("请先选择并上传认证照片"));
        co_return;
    }
    API *api = client();
    if (!api)
        co_return;
    m_submitting = true;
    emit formChanged();
    setErr(QString());
    QPointer<AvatarVerifyState> self(this);
    // The consent is sent as it stands; this method does not test it, canSubmit() does.
    QJsonObject body{{QStringLiteral("image_url"), m_pendingImage}, {QStringLiteral("agree"), m_agree}};
    auto request = api->post(QStringLiteral("/api/avatar/apply"), body);
    const JsonResult result = co_await std::move(request);
    if (!self)
        co_return;
    // Cleared before the result is examined, so the button comes back after a failure as well.
    m_submitting = false;
    if (result.error) {
        emit formChanged();
        setErr(result.error->message);
        co_return;
    }
    // The answer is applied at once, so the new status shows before load() fetches the full meta
    // data again.
    applyMeta(result.value);
    // Consent and photo are dropped only on success; after an error both remain for another try.
    m_agree = false;
    m_pendingImage.clear();
    emit formChanged();
    AppState *app = AppState::current();
    if (app)
        app->showToast(QStringLiteral("头像认证已提交，等待审核"));
    // No member is used after this wait, so `self` needs no further check. The app pointer is read
    // afresh because it may have changed meanwhile.
    co_await load();
    // The store's user is refreshed even when the page has closed meanwhile.
    if ((app = AppState::current()))
        co_await app->loadMe();
}

QCoro::QmlTask AvatarVerifyState::submitQml()
{
    return submit();
}

QCoro::Task<> AvatarVerifyState::reset()
{
    if (m_resetting)
        co_return;
    API *api = client();
    if (!api)
        co_return;
    m_resetting = true;
    emit formChanged();
    setErr(QString());
    QPointer<AvatarVerifyState> self(this);
    auto request = api->post(QStringLiteral("/api/avatar/reset"));
    const JsonResult result = co_await std::move(request);
    if (!self)
        co_return;
    m_resetting = false;
    if (result.error) {
        emit formChanged();
        setErr(result.error->message);
        co_return;
    }
    applyMeta(result.value);
    // An uploaded but unsent photo is discarded as well, so picture() falls back to the address
    // just applied.
    m_pendingImage.clear();
    m_agree = false;
    emit formChanged();
    AppState *app = AppState::current();
    if (app) {
        app->showToast(QStringLiteral("头像认证已重置"));
        co_await app->loadMe();
    }
}

QCoro::QmlTask AvatarVerifyState::resetQml()
{
    return reset();
}
