#pragma once

#include "ChatSocket.h"

#include <IdText.h>
#include "PageState.h"
#include "MessageList.h"
#include "Msg.h"
#include "Profile.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppState;
class Clock;

// The state of one open conversation, created by its page (`ChatState { tid: … }`)
// and living exactly as long as the page. It keeps the conversation current by
// two means at once: a poll that reloads it every 5 s (30 s while the socket is
// open), and the conversation's socket, whose frames are merged at once and
// also trigger a reload. Every reload marks the conversation read.
//
// Page lifecycle: set `tid`, call start() when the page is shown and stop()
// when it goes (the destructor stops too). start() loads the conversation,
// loads the applied skins, starts the poll loop and opens the socket; stop()
// ends the loop and closes the socket with 1000. A load under way when the
// page goes still lands.
//
// For the view:
//   - `messages`: a MessageList (rows by position; roles msgId, kind, body,
//     mine, whenText, isImage, imageUrl); `messageCount` is its length.
//   - `peer` (a Profile, undefined while `hasPeer` is false), `peerId` (0
//     without a peer), `peerAvatar` ("" without a peer), `compatScore`.
//   - `input` (two-way with the field), `canSend` (the trimmed input is not
//     empty), send(); `uploading`, pickImage(urls) with the picker's files.
//   - The sheet and alert flags of the page (`showDetail`, `showGift`,
//     `showMore`, `showReport`, `showCompatReport`, `reportKind`,
//     `showBlockConfirm`, `showDeleteConfirm`, `showSkin`), `viewer` (the
//     picture shown in the viewer, "" for none), `gifts` and `sendingGift`:
//     plain fields the page and its sheets read and write.
//   - `wsOpen`: true exactly while the socket is open.
//   - The page's texts (`peerName`, `ageLine`, `compatLine`, `greeting`,
//     `blockTitle`), `peerReady` (actions on the person wait for it),
//     `moreRows` and chooseMore(row) for the settings sheet, confirmBlock()
//     and confirmDelete() (closeRequested() on success), openMessage(row)
//     for a click on a message; newestArrived() when a new last row should
//     come into view.
//   - Gifts: openGifts(), fetchGifts(), `giftsLoading`, `giftBar` (six
//     chips), `giftRows`, `giftTitle`, sendGiftAt(index).
class ChatState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tid READ tidText WRITE setTidText NOTIFY tidChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY namesChanged)
    Q_PROPERTY(MessageList *messages READ messageList CONSTANT)
    Q_PROPERTY(int messageCount READ messageCount NOTIFY messagesChanged)
    Q_PROPERTY(bool historyLoading READ historyLoading NOTIFY historyChanged)
    Q_PROPERTY(bool historyFailed READ historyFailed NOTIFY historyChanged)
    Q_PROPERTY(QString historyError READ historyError NOTIFY historyChanged)
    Q_PROPERTY(bool historyEmpty READ historyEmpty NOTIFY historyChanged)
    Q_PROPERTY(QVariant peer READ qmlPeer NOTIFY peerChanged)
    Q_PROPERTY(bool hasPeer READ hasPeer NOTIFY peerChanged)
    Q_PROPERTY(QString peerId READ peerIdText NOTIFY peerChanged)
    Q_PROPERTY(QString peerAvatar READ peerAvatar NOTIFY peerChanged)
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY inputChanged)
    Q_PROPERTY(bool uploading READ uploading NOTIFY uploadingChanged)
    Q_PROPERTY(qint64 compatScore READ compatScore NOTIFY compatScoreChanged)
    Q_PROPERTY(bool showDetail MEMBER m_showDetail NOTIFY showDetailChanged)
    Q_PROPERTY(bool showGift MEMBER m_showGift NOTIFY showGiftChanged)
    Q_PROPERTY(QVariantList gifts MEMBER m_gifts NOTIFY giftsChanged)
    Q_PROPERTY(QString sendingGift READ sendingGift WRITE setSendingGift NOTIFY sendingGiftChanged)
    Q_PROPERTY(QString viewer MEMBER m_viewer NOTIFY viewerChanged)
    Q_PROPERTY(bool showMore MEMBER m_showMore NOTIFY showMoreChanged)
    Q_PROPERTY(bool showReport MEMBER m_showReport NOTIFY showReportChanged)
    Q_PROPERTY(bool showCompatReport MEMBER m_showCompatReport NOTIFY showCompatReportChanged)
    Q_PROPERTY(QString reportKind READ reportKind WRITE setReportKind NOTIFY reportKindChanged)
    Q_PROPERTY(bool showBlockConfirm MEMBER m_showBlockConfirm NOTIFY showBlockConfirmChanged)
    Q_PROPERTY(bool showDeleteConfirm MEMBER m_showDeleteConfirm NOTIFY showDeleteConfirmChanged)
    Q_PROPERTY(bool showSkin MEMBER m_showSkin NOTIFY showSkinChanged)
    Q_PROPERTY(bool wsOpen READ wsOpen NOTIFY wsOpenChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    // The page's texts and what its actions may do (ChatState_page.cpp).
    Q_PROPERTY(QString peerName READ peerName NOTIFY namesChanged)
    Q_PROPERTY(bool peerReady READ peerReady NOTIFY namesChanged)
    Q_PROPERTY(QString ageLine READ ageLine NOTIFY peerChanged)
    Q_PROPERTY(QString compatLine READ compatLine NOTIFY compatScoreChanged)
    Q_PROPERTY(QString greeting READ greeting NOTIFY namesChanged)
    Q_PROPERTY(QString blockTitle READ blockTitle NOTIFY namesChanged)
    Q_PROPERTY(QString reportTargetId READ reportTargetIdText NOTIFY namesChanged)
    Q_PROPERTY(QVariantList moreRows READ moreRows NOTIFY namesChanged)
    Q_PROPERTY(bool acting READ acting NOTIFY namesChanged)
    // The gift catalogue (ChatState_gifts.cpp).
    Q_PROPERTY(bool giftsLoading READ giftsLoading NOTIFY giftsChanged)
    // An empty catalogue is empty only once a load has read it; until then
    // the last load's failure, if any, and whether that was all there was.
    Q_PROPERTY(bool giftsLoaded READ giftsLoaded NOTIFY giftsChanged)
    Q_PROPERTY(QString giftsError READ giftsError NOTIFY giftsChanged)
    Q_PROPERTY(bool giftsFailed READ giftsFailed NOTIFY giftsChanged)
    Q_PROPERTY(QVariantList giftBar READ giftBar NOTIFY giftsChanged)
    Q_PROPERTY(QVariantList giftRows READ giftRows NOTIFY giftsChanged)
    Q_PROPERTY(QString giftTitle READ giftTitle NOTIFY giftTitleChanged)

public:
    static constexpr std::chrono::seconds kPollInterval{5};
    static constexpr std::chrono::seconds kPollIntervalWhileOpen{30};

    // Works on the process's current store (AppState::current()) and waits on its clock.
    explicit ChatState(QObject *parent = nullptr);
    ~ChatState() override;

    // The page's lifecycle: shown, gone.
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();

    // Loads the conversation and merges it; never fails (a failed load keeps
    // what is shown). Only the newest load started is applied.
    QCoro::Task<> refresh();
    Q_INVOKABLE void reload();
    // Sends the trimmed input as a text message, then reloads. Nothing for an
    // empty text. A failed send puts the text back when the field is still empty.
    Q_INVOKABLE void send();
    // The picker's files (the first counts): re-encoded, uploaded, sent as a
    // picture message, reloaded. No file or an unreadable one: nothing happens.
    Q_INVOKABLE void pickImage(const QList<QUrl> &urls);
    // The same, awaitable (tests).
    QCoro::Task<> sendPicture(QUrl url);
    QCoro::Task<> sendText();

    qint64 tid() const { return m_tid; }
    void setTid(qint64 tid);
    QString tidText() const { return IdText::of(m_tid); }
    void setTidText(const QString &tid) { setTid(IdText::read(tid)); }
    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // --- The page (ChatState_page.cpp) ---
    // The peer's nickname once loaded (also when empty), else the title.
    QString peerName() const;
    // The peer has loaded with an id of 1 or more: actions on the person may run.
    bool peerReady() const { return peerId() >= 1; }
    QString ageLine() const;
    QString compatLine() const;
    QString greeting() const;
    QString blockTitle() const;
    qint64 reportTargetId() const;
    QString reportTargetIdText() const { return IdText::of(reportTargetId()); }
    // The settings sheet's six rows: {title, brand, divider, enabled}.
    QVariantList moreRows() const;
    bool acting() const { return m_acting > 0; }
    // A click on a message row: a picture opens the viewer, anything else nothing.
    Q_INVOKABLE void openMessage(int row);
    // The header's buttons; the ones on the person need it loaded.
    Q_INVOKABLE void openDetail();
    Q_INVOKABLE void openCompatReport();
    // A row of the settings sheet: closes it, then opens what the row names.
    Q_INVOKABLE void chooseMore(int row);
    // The alerts' destructive buttons: the flag goes, then the store's operation;
    // success asks the page to close.
    Q_INVOKABLE void confirmBlock();
    Q_INVOKABLE void confirmDelete();
    QCoro::Task<bool> blockPeer();
    QCoro::Task<bool> deleteConversation();

    // --- Gifts (ChatState_gifts.cpp) ---
    // The gift's key: "key", else "id", as text; "" when neither.
    static QString giftKey(const QJsonObject &gift);
    static QString giftName(const QJsonObject &gift);
    static qint64 giftPrice(const QJsonObject &gift);
    bool giftsLoading() const { return m_giftLoads > 0; }
    bool giftsLoaded() const { return m_giftsLoaded; }
    QString giftsError() const { return m_giftsLoaded ? QString() : m_giftsError; }
    bool giftsFailed() const { return !m_giftsLoaded && !m_giftsError.isEmpty(); }
    // The bar's chips: the first six gifts, {name, priceText, enabled}; none is
    // enabled while a gift is on its way.
    QVariantList giftBar() const;
    // The sheet's rows: every gift, {name, priceLine, label}.
    QVariantList giftRows() const;
    QString giftTitle() const;
    // Loads the catalogue once per page; a failure leaves it empty, silently.
    QCoro::Task<> loadGifts();
    // The input bar's gift button: the sheet opens at once and fills when the gifts arrive.
    Q_INVOKABLE void openGifts();
    Q_INVOKABLE void fetchGifts();
    // A chip or a sheet row: the gift at this position.
    Q_INVOKABLE void sendGiftAt(int index);
    QCoro::Task<> sendGift(QString key, QString name);
    MessageList *messageList() { return &m_messages; }
    const QList<Msg> &messages() const { return m_messages.messages(); }
    int messageCount() const { return m_messages.count(); }
    // What the board shows while it has no message. An empty conversation is
    // only one whose history has loaded: before that the history is loading,
    // and after a failed first load it could not be loaded (reload() tries
    // again; the polls do too).
    bool historyLoading() const { return messageCount() == 0 && !m_historyLoaded && m_historyError.isEmpty(); }
    bool historyFailed() const { return messageCount() == 0 && !m_historyLoaded && !m_historyError.isEmpty(); }
    QString historyError() const { return historyFailed() ? m_historyError : QString(); }
    bool historyEmpty() const { return messageCount() == 0 && m_historyLoaded; }
    std::optional<Profile> peer() const { return m_peer; }
    bool hasPeer() const { return m_peer.has_value(); }
    qint64 peerId() const { return m_peer ? m_peer->id : 0; }
    QString peerIdText() const { return IdText::of(peerId()); }
    QString peerAvatar() const;
    QString input() const { return m_input; }
    void setInput(const QString &text);
    bool canSend() const;
    bool uploading() const { return m_uploading; }
    qint64 compatScore() const { return m_compatScore; }
    bool showDetail() const { return m_showDetail; }
    bool showGift() const { return m_showGift; }
    QVariantList gifts() const { return m_gifts; }
    QString sendingGift() const { return m_sendingGift; }
    void setSendingGift(const QString &key);
    QString viewer() const { return m_viewer; }
    bool showMore() const { return m_showMore; }
    bool showReport() const { return m_showReport; }
    bool showCompatReport() const { return m_showCompatReport; }
    QString reportKind() const { return m_reportKind; }
    void setReportKind(const QString &kind);
    bool showBlockConfirm() const { return m_showBlockConfirm; }
    bool showDeleteConfirm() const { return m_showDeleteConfirm; }
    bool showSkin() const { return m_showSkin; }
    bool wsOpen() const { return m_wsOpen; }
    bool running() const { return m_running; }

    // The live socket (none before start() and after stop()).
    ChatSocket *socket() const { return m_socket; }
    AppState *store() const;

Q_SIGNALS:
    void tidChanged();
    void messagesChanged();
    void historyChanged();
    void peerChanged();
    void inputChanged();
    void uploadingChanged();
    void compatScoreChanged();
    void showDetailChanged();
    void showGiftChanged();
    void giftsChanged();
    void sendingGiftChanged();
    void viewerChanged();
    void showMoreChanged();
    void showReportChanged();
    void showCompatReportChanged();
    void reportKindChanged();
    void showBlockConfirmChanged();
    void showDeleteConfirmChanged();
    void showSkinChanged();
    void wsOpenChanged();
    void runningChanged();
    void namesChanged();
    void giftTitleChanged();
    // The number of messages changed and the list is not empty: show the last one.
    void newestArrived();
    // A block or a delete went through: the page goes.
    void closeRequested();

private:
    QVariant qmlPeer() const;
    qint64 myUid() const;
    void startSocket();
    void stopSocket();
    void onPushed(const QJsonObject &object);
    void pollAfterWait(quint64 run);
    QCoro::Task<> pollLoop(quint64 run);
    void setMessages(const QList<Msg> &messages);
    void setPeer(const Profile &peer);
    void setUploading(bool on);
    void setCompatScore(qint64 score);
    void setWsOpen(bool open);

    QPointer<AppState> m_app;
    Clock *m_clock;
    qint64 m_tid = 0;
    QString m_title;
    int m_acting = 0;        // blocks and deletes under way
    int m_giftLoads = 0;     // catalogue loads under way
    bool m_giftsLoaded = false;   // a catalogue load has succeeded
    QString m_giftsError;         // why the newest catalogue load failed
    quint64 m_giftSeq = 0;   // the newest catalogue load started
    MessageList m_messages;
    std::optional<Profile> m_peer;
    QString m_input;
    bool m_uploading = false;
    qint64 m_compatScore = 0;
    bool m_showDetail = false;
    bool m_showGift = false;
    QVariantList m_gifts;
    QString m_sendingGift;
    QString m_viewer;
    bool m_showMore = false;
    bool m_showReport = false;
    bool m_showCompatReport = false;
    QString m_reportKind = QStringLiteral("user");
    bool m_showBlockConfirm = false;
    bool m_showDeleteConfirm = false;
    bool m_showSkin = false;
    ChatSocket *m_socket = nullptr;
    bool m_wsOpen = false;
    bool m_running = false;
    bool m_ended = false;    // stopped once: a load still under way asks nothing more
    quint64 m_pollRun = 0;   // bumped by stop(): a waiting poll loop ends
    quint64 m_loadSeq = 0;      // the newest load started
    quint64 m_shownSeq = 0;     // the newest load whose answer is shown; older answers are dropped
    bool m_historyLoaded = false;   // a load has succeeded
    QString m_historyError;         // why the last load failed, while none has succeeded
};
