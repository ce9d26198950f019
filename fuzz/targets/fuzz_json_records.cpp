// Any answer body through the lenient readers and every record converter: the
// converters run on each object found in the document, the readers on each key.
#include "ChatThread.h"
#include "CheckinDay.h"
#include "Comment.h"
#include "DiscoverCard.h"
#include "JsonRead.h"
#include "MatchItem.h"
#include "MatchPrefs.h"
#include "Msg.h"
#include "Notice.h"
#include "Post.h"
#include "PrivacyPrefs.h"
#include "Profile.h"
#include "SceneItem.h"
#include "TodayTheme.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

namespace {

// Keeps a deep or wide input from turning one run into minutes.
constexpr int kMaxObjects = 64;

// Results are dropped: a run fails only if a reader crashes or trips a check. Each key goes to
// each reader whatever its value's type, so mismatched types are the usual case.
void readers(const QJsonObject &o)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString key = it.key();
        dStr(o, key, QStringLiteral("-"));
        dInt(o, key, -1);
        dBool(o, key, true);
        dDouble(o, key, -1.5);
        dObj(o, key);
        dArr(o, key);
        dId(o, key);
        dRowsWithId(o, key);
        if (it->isString()) {
            const QString text = it->toString();
            displayTime(text);
            leadingChars(text, 1);
            // With counts 1 and 8, a five-character text is longer than one limit and shorter than
            // the other.
            leadingChars(text, 8);
            avatarFull(text);
            mediaFull(text);
        }
    }
}

// Each object goes to all converters regardless of its shape, so they must cope with absent and
// wrongly typed fields.
void converters(const QJsonObject &o)
{
    qHash(toProfile(o));
    if (const auto post = toPost(o)) {
        qHash(*post);
        post->commentList();
    }
    toComment(o);
    toMsg(o, 1);
    toThread(o);
    toCheckinDay(o);
    toDiscover(o);
    toLiker(o);
    toMatchItem(o);
    toPrefs(o);
    toNotice(o);
    toPrivacy(o);
    toScene(o);
    toToday(o);
    dList(o, QStringLiteral("list"), toProfile);
    dRows(o, QStringLiteral("list"), toPost);
    // The lambda supplies toMsg's second argument, as a row callback gets only the object.
    dRows(o, QStringLiteral("list"), [](const QJsonObject &row) { return toMsg(row, 1); });
}

// The budget is one counter shared by reference across the whole recursion, not a depth limit: of
// 100 flat objects in an array, the first 64 are read and the other 36 return at once.
void walk(const QJsonValue &value, int &budget)
{
    if (budget <= 0)
        return;
    if (value.isObject()) {
        --budget;
        const QJsonObject o = value.toObject();
        readers(o);
        converters(o);
        for (const QJsonValue &child : o)
            walk(child, budget);
    } else if (value.isArray()) {
        // An array costs no budget itself; only the objects inside it do.
        for (const QJsonValue &child : value.toArray())
            walk(child, budget);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The bytes are wrapped without a copy, which holds because they outlive this call. Malformed
    // JSON gives a null document, so neither branch below runs.
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    int budget = kMaxObjects;
    if (doc.isObject())
        walk(doc.object(), budget);
    else if (doc.isArray())
        walk(doc.array(), budget);
    return 0;
}
