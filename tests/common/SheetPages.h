#pragma once

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStringList>
#include <QVariantMap>

#include <memory>

// The pages of the conversation, points, compatibility and people areas, each
// as the body of the kit's Sheet. A page may use root.tid, root.uid,
// root.peer, root.photo and chatState (a ChatState of that conversation).
namespace SheetPages {

inline QStringList pages()
{
    return {
        QStringLiteral("ChatView { width: 900; height: 600; tid: root.tid; title: root.peer }"),
        QStringLiteral("ChatGiftSheet { chat: chatState }"),
        QStringLiteral("ChatMoreSheet { chat: chatState }"),
        QStringLiteral("ReportReasonSheet { kind: \"user\"; targetId: root.uid; targetName: root.peer }"),
        QStringLiteral("SkinView {}"),
        QStringLiteral("CabinetView {}"),
        QStringLiteral("BirthdayView {}"),
        QStringLiteral("BlocksView {}"),
        QStringLiteral("CheckinPage {}"),
        QStringLiteral("LotteryView {}"),
        QStringLiteral("GiftShopView {}"),
        QStringLiteral("RankView {}"),
        QStringLiteral("GiftSendSheet { tid: root.tid; peerName: root.peer }"),
        QStringLiteral("CompatProfileView {}"),
        QStringLiteral("CompatReportPage { uid: root.uid; name: root.peer }"),
        QStringLiteral("MemberCenterPage {}"),
        QStringLiteral("UserDetailView { uid: root.uid; fallbackName: root.peer }"),
        QStringLiteral("LikesPage {}"),
        QStringLiteral("ImageViewerSheet { url: root.photo }"),
    };
}

// The row name of a page in a data-driven test: its type.
inline QByteArray rowName(const QString &page)
{
    return page.section(QLatin1Char(' '), 0, 0).toUtf8();
}

// An item over `parent` holding a closed Sheet with `page`; its `sheet`
// property is the Sheet. `props` sets tid, uid, peer and photo. Null (with the
// error logged) when the page does not load.
inline std::unique_ptr<QQuickItem> present(QQmlEngine *engine, QQuickItem *parent, const QString &page,
                                           const QVariantMap &props, const QString &imports = {})
{
    const QString source = QStringLiteral(
        "import QtQuick\nimport Vorn.UI\nimport Vorn.Chat\nimport Vorn.Points\nimport Vorn.Compat\nimport Vorn.Discover\n")
        + imports + QStringLiteral("\n"
        "Item {\n id: root\n anchors.fill: parent\n z: 100\n"
        " property int tid\n property int uid\n property string peer\n property string photo\n"
        " readonly property var sheet: sheetUnderTest\n"
        " ChatState { id: chatState; objectName: \"harnessChat\"; tid: root.tid; title: root.peer }\n"
        " Sheet { id: sheetUnderTest; page: Component { %1 } }\n}\n").arg(page);
    QQmlComponent component(engine);
    component.setData(source.toUtf8(), QUrl(QStringLiteral("qrc:/sheet_pages.qml")));
    if (!component.isReady()) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    std::unique_ptr<QQuickItem> harness(qobject_cast<QQuickItem *>(component.beginCreate(engine->rootContext())));
    if (!harness)
        return nullptr;
    for (auto it = props.cbegin(); it != props.cend(); ++it)
        harness->setProperty(it.key().toUtf8().constData(), it.value());
    harness->setParentItem(parent);
    component.completeCreate();
    return harness;
}

// The harness's conversation, which loads nothing by itself: in the app a
// page that takes it opens only once its peer is known. Null when `page`
// does not use it.
inline QObject *chatOf(QQuickItem *harness, const QString &page)
{
    if (!page.contains(QLatin1String("chatState")))
        return nullptr;
    return harness->findChild<QObject *>(QStringLiteral("harnessChat"));
}

} // namespace SheetPages
