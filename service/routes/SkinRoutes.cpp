/*
 * Serves the skin catalogue as one user sees it and lets that user switch a skin. Listing combines
 * the shared SkinCatalog entries with the user's unlock state and the three applied keys held in
 * ServiceUser. Applying goes through the same catalogue, checks slot, key and unlock state, and
 * then writes the key straight into the user's field, so the next listing shows it as active.
 */
#include "SkinRoutes.h"

#include "Router.h"
#include "ServiceStore.h"
#include "SkinCatalog.h"

#include <QJsonArray>

#include <algorithm>

namespace {
using Status = QHttpServerResponse::StatusCode;
}

void SkinRoutes::install(Router &router, ServiceStore &store)
{
    router.add("GET", QStringLiteral("/api/skins"), [&store](const ServiceRequest &r) {
        const ServiceUser &me = *store.user(r.userId);
        // Maps each slot name to the key in use, so the loop can work out "active" with one lookup
        // per skin. The slot names must match those in the catalogue, or nothing in that slot
        // shows as active.
        const QHash<QString, QString> applied = {{QStringLiteral("bubble"), me.skinBubble},
                                                 {QStringLiteral("font"), me.skinFont},
                                                 {QStringLiteral("board"), me.skinBoard}};
        QJsonArray skins;
        for (const SkinCatalog::Skin &s : SkinCatalog::all()) {
            const QString key = s.key;
            skins.append(QJsonObject{{QStringLiteral("slot"), s.slot}, {QStringLiteral("key"), key},
                                     {QStringLiteral("name"), s.name},
                                     {QStringLiteral("desc"), s.desc},
                                     {QStringLiteral("unlocked"), SkinCatalog::unlocked(me, key)},
                                     {QStringLiteral("active"), applied.value(s.slot) == key}});
        }
        const QJsonArray slotList{
            QJsonObject{{QStringLiteral("slot"), QStringLiteral("bubble")}, {QStringLiteral("key"), QStringLiteral("bubble")}, {QStringLiteral("label"), QStringLiteral("聊天气泡")}},
            QJsonObject{{QStringLiteral("slot"), QStringLiteral("font")}, {QStringLiteral("key"), QStringLiteral("font")}, {QStringLiteral("label"), QStringLiteral("聊天字体")}},
            QJsonObject{{QStringLiteral("slot"), QStringLiteral("board")}, {QStringLiteral("key"), QStringLiteral("board")}, {QStringLiteral("label"), QStringLiteral("聊天背景")}},
        };
        return ServiceRequest::ok({{QStringLiteral("skins"), skins}, {QStringLiteral("slots"), slotList},
                                   {QStringLiteral("applied"), QJsonObject{{QStringLiteral("bubble"), me.skinBubble},
                                                                           {QStringLiteral("font"), me.skinFont},
                                                                           {QStringLiteral("board"), me.skinBoard}}}});
    });

    router.add("POST", QStringLiteral("/api/skins/apply"), [&store](const ServiceRequest &r) {
        ServiceUser &me = *store.user(r.userId);
        // The body is a single pair of slot and key, such as {"font": "some-key"}. The size check
        // also guarantees that keys().first() has an element to return.
        if (r.json.size() != 1)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("一次只能切换一个装扮"));
        const QString slot = r.json.keys().first();
        const QString key = r.json.value(slot).toString();
        // Points at the field inside the user record that holds this slot's key, and is null for
        // an unknown slot. Nothing is written through it until the checks below have passed.
        QString *target = SkinCatalog::appliedIn(me, slot);
        const SkinCatalog::Skin *s = SkinCatalog::find(key);
        // The order matters: s is tested for null before its slot is read. The last test stops a
        // valid key from being applied to another slot, for example a font key sent under
        // "bubble".
        if (!target || !s || slot != s->slot)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("装扮不存在"));
        if (!SkinCatalog::unlocked(me, key))
            return ServiceRequest::refuse(Status::Forbidden, QStringLiteral("该装扮尚未解锁"));
        *target = key;
        return ServiceRequest::ok({{QStringLiteral("ok"), true}});
    });
}
