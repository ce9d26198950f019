#pragma once

#include <PageState.h>

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The post composer: text, scene, pictures and who may reply, and the two
// sequences that send them (picture uploads, then the post itself).
// Invariant: `media` and `previews` always have the same length and order.
class ComposerState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool mutualOnly MEMBER m_mutualOnly NOTIFY mutualOnlyChanged)
    Q_PROPERTY(bool uploading READ uploading NOTIFY uploadingChanged)
    Q_PROPERTY(QStringList media READ media NOTIFY picturesChanged)
    Q_PROPERTY(QVariantList previews READ qmlPreviews NOTIFY picturesChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
    Q_PROPERTY(QString scene READ scene WRITE setScene NOTIFY sceneChanged)
    Q_PROPERTY(int textLimit READ textLimit CONSTANT)
    Q_PROPERTY(QString textCounter READ textCounter NOTIFY textChanged)
    Q_PROPERTY(QString pictureCounter READ pictureCounter NOTIFY picturesChanged)
    Q_PROPERTY(int pickLimit READ pickLimit NOTIFY picturesChanged)
    Q_PROPERTY(bool addTileVisible READ addTileVisible NOTIFY picturesChanged)
    Q_PROPERTY(QString switchCaption READ switchCaption NOTIFY mutualOnlyChanged)
    Q_PROPERTY(bool canPublish READ canPublish NOTIFY publishRuleChanged)
public:
    static constexpr int kTextLimit = 500;
    static constexpr int kMaxPictures = 9;
    // Previews are kept no larger than a sharp 64 × 64 thumbnail needs.
    static constexpr int kPreviewEdge = 128;

    explicit ComposerState(QObject *parent = nullptr);

    QString text() const { return m_text; }
    // Keeps the first 500 user-perceived characters.
    void setText(const QString &text);
    bool mutualOnly() const { return m_mutualOnly; }
    bool uploading() const { return m_uploading; }
    QStringList media() const { return m_media; }
    QList<QImage> previews() const { return m_previews; }
    bool submitting() const { return m_submitting; }
    QString scene() const { return m_scene; }
    void setScene(const QString &scene);

    int textLimit() const { return kTextLimit; }
    QString textCounter() const;
    QString pictureCounter() const;
    // How many more pictures the picker may hand over.
    int pickLimit() const;
    bool addTileVisible() const;
    QString switchCaption() const;
    // Text left after trimming, or a picture; never while pictures upload.
    bool canPublish() const;

    // What "发布" sends.
    QString sceneToSend() const;
    QString scopeToSend() const;

    // The picker's files, handled one after another in their order:
    // re-encoded away from the GUI thread, uploaded, then shown.
    Q_INVOKABLE void addPictures(const QList<QUrl> &files);
    QCoro::Task<> addPicturesNow(QList<QUrl> files);
    // Removes the picture at `index` from both lists; nothing is sent.
    Q_INVOKABLE void removePicture(int index);
    // "发布": on success emits published(); on failure everything stays.
    Q_INVOKABLE void publish();
    QCoro::Task<bool> publishNow();

    // A picture of at most kPreviewEdge on its shorter side, from JPEG bytes;
    // null when they cannot be decoded.
    static QImage decodePreview(const QByteArray &jpeg);

signals:
    void textChanged();
    void mutualOnlyChanged();
    void uploadingChanged();
    void picturesChanged();
    void submittingChanged();
    void sceneChanged();
    void publishRuleChanged();
    // The post was accepted: the sheet that owns this state closes.
    void published();

private:
    void setUploading(bool on);
    void setSubmitting(bool on);
    QVariantList qmlPreviews() const;

    QString m_text;
    bool m_mutualOnly = true;
    bool m_uploading = false;
    QStringList m_media;
    QList<QImage> m_previews;
    bool m_submitting = false;
    QString m_scene = QStringLiteral("day");
};
