/*
 * Turns a conversation list answer into rows in two passes. The first reads each element, moves
 * the row's texts into one block and notes their lengths; its braces end the life of the JSON
 * values. The second walks those lengths in the same order and gives each row its texts back,
 * sharing an equal string where it finds one.
 */
#include "ThreadsAnswer.h"

#include "JsonRead.h"

#include <QHash>
#include <QJsonArray>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Must match the number of pointers in textsOf(): with fewer of them the array's rest would be
// null and dereferenced.
constexpr int kTexts = 10;

// Both passes rely on this one order. The pointers lead into `t` itself, so they hold only while
// that row stays where it is.
std::array<QString *, kTexts> textsOf(ChatThread &t)
{
    return {&t.user.nickname, &t.user.gender, &t.user.city,  &t.user.bio, &t.user.avatar,
            &t.user.active,   &t.user.phone,  &t.user.seekGender, &t.preview, &t.lastAt};
}

const QString &textOf(const ChatThread &t, int field)
{
    return *textsOf(const_cast<ChatThread &>(t))[field];
}

// The last few distinct values of one field: genders, cities, "active" texts
// and the like repeat from row to row.
class Recent
{
public:
    const QString *find(QStringView text) const
    {
        for (int i = 0; i < m_size; ++i) {
            if (m_values[i] == text)
                return &m_values[i];
        }
        return nullptr;
    }
    // Once full, the slots are overwritten in turn: the fifth value replaces the first, the sixth
    // the second. Callers try find() first, which keeps the values distinct.
    void remember(const QString &text)
    {
        if (m_size < kKept)
            m_values[m_size++] = text;
        else
            m_values[m_next++ % kKept] = text;
    }

private:
    static constexpr int kKept = 4;
    std::array<QString, kKept> m_values;
    int m_size = 0;
    int m_next = 0;
};

} // namespace

QList<ChatThread> ThreadsAnswer::takeRows(QJsonObject &answer, const QList<ChatThread> &previous,
                                          bool *unreadable)
{
    QList<ChatThread> rows;
    QString block;
    QList<qsizetype> sizes;
    {
        const QJsonValue list = answer.value(u"threads"_s);
        // `list` already holds the array, so emptying the caller's object loses no rows.
        answer = QJsonObject();
        const QJsonArray elements = list.toArray();
        if (unreadable)
            *unreadable = false;
        rows.reserve(elements.size());
        sizes.reserve(elements.size() * kTexts);
        for (const QJsonValue &element : elements) {
            std::optional<ChatThread> read = element.isObject() ? toThread(element.toObject()) : std::nullopt;
            if (!read)
                continue;
            ChatThread row = std::move(*read);
            for (QString *text : textsOf(row)) {
                block.append(*text);
                // Noted for an empty text too, so that each kept row adds exactly kTexts lengths
                // and `k` stays in step below.
                sizes.append(text->size());
                *text = QString();
            }
            rows.append(std::move(row));
        }
        // An empty or absent list is not unreadable; [5] is, since its one element gives no row.
        if (unreadable)
            *unreadable = !elements.isEmpty() && rows.isEmpty();
    }
    // The document is gone (the elements held the last of it).

    QHash<qint64, qsizetype> before;
    before.reserve(previous.size());
    // If an id occurs twice, the later row wins.
    for (qsizetype i = 0; i < previous.size(); ++i)
        before.insert(previous[i].id, i);
    std::array<Recent, kTexts> recent;
    qsizetype at = 0;
    qsizetype k = 0;
    for (ChatThread &row : rows) {
        const auto was = before.constFind(row.id);
        const ChatThread *old = was == before.cend() ? nullptr : &previous[*was];
        const auto texts = textsOf(row);
        for (int field = 0; field < kTexts; ++field) {
            const qsizetype n = sizes[k++];
            // A view without a copy; the block no longer changes. Lengths 2, 0, 3 are cut at 0, 2
            // and 2.
            const QStringView text = QStringView(block).sliced(at, n);
            at += n;
            if (n == 0)
                continue;
            // Assigning a QString shares its buffer, so an unchanged text costs no new allocation.
            if (old && textOf(*old, field) == text) {
                *texts[field] = textOf(*old, field);
            } else if (const QString *seen = recent[field].find(text)) {
                *texts[field] = *seen;
            } else {
                *texts[field] = text.toString();
                recent[field].remember(*texts[field]);
            }
        }
    }
    return rows;
}
