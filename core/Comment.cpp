/*
 * Builds a Comment from JSON, accepting alternative keys for the text, time and author.
 */
#include "Comment.h"

#include "JsonRead.h"

size_t qHash(const Comment &c, size_t seed)
{
    return qHashMulti(seed, c.id, c.text, c.whenText, c.authorName, c.authorAvatar);
}

std::optional<Comment> toComment(const QJsonObject &o)
{
    const auto id = dId(o, QStringLiteral("id"));
    if (!id)
        return std::nullopt;
    Comment c;
    c.id = *id;
    c.text = dStr(o, QStringLiteral("text"));
    // An empty text falls through as a missing one does: an empty "text" with "body" set to "hi"
    // gives "hi".
    if (c.text.isEmpty())
        c.text = dStr(o, QStringLiteral("body"));
    c.whenText = dStr(o, QStringLiteral("when"));
    if (c.whenText.isEmpty())
        c.whenText = dStr(o, QStringLiteral("created_at"));
    auto author = dObj(o, QStringLiteral("author"));
    if (!author)
        author = dObj(o, QStringLiteral("user"));
    if (author) {
        c.authorName = dStr(*author, QStringLiteral("nickname"));
        c.authorAvatar = dStr(*author, QStringLiteral("avatar"));
    } else {
        // A row without an author object can only supply a name; the avatar stays empty.
        c.authorName = dStr(o, QStringLiteral("author_name"));
    }
    return c;
}
