/*
 * Holds a post being written: its text, scene, audience and pictures. Added pictures are encoded,
 * decoded to a preview and uploaded one at a time, and land in two parallel lists, addresses for
 * the service and images for the screen. Publishing is refused while uploads run. The coroutines
 * check alive() after suspending and before touching members, since the composer may close
 * meanwhile.
 */
#include "ComposerState.h"

#include <AppState.h>
#include <ImageUtil.h>
#include <PickMemory.h>
#include <TextLimiter.h>

#include <QBuffer>
#include <QCoroFuture>
#include <QImageReader>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

ComposerState::ComposerState(QObject *parent)
    : PageState(parent, false)
{
    // canPublish() reads the text, the pictures and the upload flag, so a change in any of them
    // must announce the rule again.
    connect(this, &ComposerState::textChanged, this, &ComposerState::publishRuleChanged);
    connect(this, &ComposerState::picturesChanged, this, &ComposerState::publishRuleChanged);
    connect(this, &ComposerState::uploadingChanged, this, &ComposerState::publishRuleChanged);
}

void ComposerState::setText(const QString &text)
{
    const QString kept = TextLimiter::cut(text, kTextLimit);
    if (kept == m_text) {
        // A cut that leaves the kept text unchanged still tells the editor,
        // so it shows the kept text rather than what was pasted.
        if (kept != text)
            emit textChanged();
        return;
    }
    m_text = kept;
    emit textChanged();
}

void ComposerState::setScene(const QString &scene)
{
    if (scene == m_scene)
        return;
    m_scene = scene;
    emit sceneChanged();
}

void ComposerState::setUploading(bool on)
{
    change(m_uploading, on, &ComposerState::uploadingChanged);
}

void ComposerState::setSubmitting(bool on)
{
    change(m_submitting, on, &ComposerState::submittingChanged);
}

QString ComposerState::textCounter() const
{
    // Counts graphemes, so an emoji built from several code points adds one to the counter.
    return QString::number(TextLimiter::graphemeCount(m_text)) + u"/"_s + QString::number(kTextLimit);
}

QString ComposerState::pictureCounter() const
{
    return QString::number(m_media.size()) + u"/"_s + QString::number(kMaxPictures);
}

int ComposerState::pickLimit() const
{
    // Clamped so that a full list gives 0; a negative length passed to mid() would mean all
    // remaining files.
    return std::max(0, kMaxPictures - int(m_media.size()));
}

bool ComposerState::addTileVisible() const
{
    return m_previews.size() < kMaxPictures;
}

QString ComposerState::switchCaption() const
{
    return m_mutualOnly ? u"关闭后所有人可回应"_s : u"当前：所有人可回应"_s;
}

bool ComposerState::canPublish() const
{
    // A post sent while pictures are still uploading would silently lose them.
    if (m_uploading)
        return false;
    return !m_text.trimmed().isEmpty() || !m_media.isEmpty();
}

QString ComposerState::sceneToSend() const
{
    return m_scene.isEmpty() ? u"day"_s : m_scene;
}

QString ComposerState::scopeToSend() const
{
    return m_mutualOnly ? u"mutual"_s : u"all"_s;
}

QVariantList ComposerState::qmlPreviews() const
{
    QVariantList out;
    for (const QImage &image : m_previews)
        out.append(QVariant::fromValue(image));
    return out;
}

// Runs on a worker thread and works only on the bytes it is given, so it needs no locking against
// the composer.
QImage ComposerState::decodePreview(const QByteArray &jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Normally read from the image header without decoding the pixels. It is the stored size,
    // before any rotation.
    const QSize size = reader.size();
    if (size.isValid()) {
        // Scales by the shorter side, which is the same before and after a quarter turn. If
        // kPreviewEdge were 300, a 4000 by 3000 picture would get scale 0.1 and decode at 400 by
        // 300; smaller pictures are not enlarged.
        const qreal scale = qreal(kPreviewEdge) / std::min(size.width(), size.height());
        if (scale < 1)
            reader.setScaledSize(QSize(std::max(1, qRound(size.width() * scale)),
                                       std::max(1, qRound(size.height() * scale))));
    }
    return reader.read();
}

void ComposerState::addPictures(const QList<QUrl> &files)
{
    addPicturesNow(files);
}

// The list is taken by value because the coroutine outlives the call that started it.
QCoro::Task<> ComposerState::addPicturesNow(QList<QUrl> files)
{
    AppState *app = AppState::current();
    if (files.isEmpty() || m_uploading || !app)
        co_return;
    // Files beyond the free places are dropped: with two places left and five files picked, the
    // first two are kept.
    files = files.mid(0, pickLimit());
    if (files.isEmpty())
        co_return;
    // Blocks a second batch and publishing until this one ends.
    setUploading(true);
    const Alive self = alive();
    QPointer<AppState> store(app);
    // The pictures are encoded one after another, with uploads between them:
    // the pick memory stays ready until the last one is encoded.
    std::optional<PickMemory::Batch> picking;
    picking.emplace();
    qsizetype toEncode = files.size();
    for (const QUrl &file : files) {
        const std::optional<QByteArray> jpeg = co_await ImageUtil::loadJPEGAsync(file);
        // Counted before the result is checked, so a last picture that fails to encode still
        // releases the memory. On an early exit the optional's destructor releases it.
        if (--toEncode == 0)
            picking.reset();
        if (!self)
            co_return;
        // Breaks instead of returning, so the uploading flag is still cleared below.
        if (!store)
            break;
        if (!jpeg)
            continue;
        // A picture that cannot be shown is left out before it is uploaded, so
        // addresses and previews stay in step.
        QFuture<QImage> decoding = QtConcurrent::run(&ComposerState::decodePreview, *jpeg);
        const QImage preview = co_await decoding;
        if (!self)
            co_return;
        if (!store)
            break;
        if (preview.isNull())
            continue;
        const std::optional<QString> url = co_await app->uploadImage(*jpeg);
        if (!self)
            co_return;
        // A failed upload skips only this picture; the rest of the batch goes on.
        if (!url)
            continue;
        // Both lists grow together with no suspension between them, so one index names the same
        // picture in each, as removePicture() relies on.
        m_media.append(*url);
        m_previews.append(preview);
        emit picturesChanged();
    }
    setUploading(false);
}

void ComposerState::removePicture(int index)
{
    bool changed = false;
    if (index >= 0 && index < m_previews.size()) {
        m_previews.removeAt(index);
        changed = true;
    }
    if (index >= 0 && index < m_media.size()) {
        m_media.removeAt(index);
        changed = true;
    }
    if (changed)
        emit picturesChanged();
}

void ComposerState::publish()
{
    publishNow();
}

QCoro::Task<bool> ComposerState::publishNow()
{
    AppState *app = AppState::current();
    if (!app || m_submitting || !canPublish())
        co_return false;
    const QString text = m_text.trimmed();
    // Set before the await, so a second tap is refused while the post is on its way.
    setSubmitting(true);
    const Alive self = alive();
    const bool ok = co_await app->publish(text, sceneToSend(), scopeToSend(), m_media);
    if (!self)
        co_return ok;
    setSubmitting(false);
    // Success is only announced; the draft is not cleared here, and after a failure it stays ready
    // for another try.
    if (ok)
        emit published();
    co_return ok;
}
