#include "TextRules.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace TextRules {

namespace {
bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// ICU's character iterator follows UAX #29 for the Unicode version the
// system's ICU ships. Qt's own boundary finder is older: it splits a flag
// that follows a joined emoji and parts of Indic clusters. Building an
// iterator loads its rules, so each thread keeps one.
icu::BreakIterator *characterIterator()
{
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            it.reset();
        return it;
    }();
    return iterator.get();
}

// Calls `visit(end)` with the end of each cluster in turn until it returns
// false.
template<typename Visit>
void walk(const QString &text, Visit visit)
{
    if (text.isEmpty())
        return;
    icu::BreakIterator *it = characterIterator();
    if (!it) {
        // Without ICU's data every code point stands alone: nothing is split
        // inside a surrogate pair, and the count never runs short.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
            if (!visit(i + 1))
                return;
        }
        return;
    }
    // Read-only alias: the iterator reads the QString's own buffer.
    const icu::UnicodeString alias(false, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    it->setText(alias);
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; end = it->next()) {
        if (!visit(qsizetype(end)))
            break;
    }
    // The alias dies here: the iterator keeps a pointer to the text it was
    // given, so it is left on one that lives on.
    static const icu::UnicodeString nothing;
    it->setText(nothing);
}
} // namespace

QList<qsizetype> clusterEnds(const QString &text)
{
    QList<qsizetype> ends;
    walk(text, [&ends](qsizetype end) {
        ends.append(end);
        return true;
    });
    return ends;
}

int count(const QString &text)
{
    int n = 0;
    walk(text, [&n](qsizetype) {
        ++n;
        return true;
    });
    return n;
}

QString left(const QString &text, int n)
{
    if (n < 0)
        return text;
    if (n == 0)
        return QString();
    int seen = 0;
    qsizetype cut = text.size();
    walk(text, [&](qsizetype end) {
        if (++seen < n)
            return true;
        cut = end;
        return false;
    });
    return text.left(cut);
}

QString trimSpaces(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrTab(text.at(start)))
        ++start;
    while (end > start && isSpaceOrTab(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString trimWhite(const QString &text)
{
    return text.trimmed();
}

int caretAfterReplace(const QString &before, const QString &after, int caret)
{
    caret = std::clamp<int>(caret, 0, int(before.size()));
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before.at(head) == after.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    if (caret <= head)
        return caret;
    if (caret >= before.size() - tail)
        return int(after.size() - (before.size() - caret));
    return int(after.size() - tail);
}

int boundaryBefore(const QString &text, int pos)
{
    int start = 0;
    walk(text, [&](qsizetype end) {
        if (end >= pos)
            return false;
        start = int(end);
        return true;
    });
    return start;
}

int boundaryAfter(const QString &text, int pos)
{
    int found = int(text.size());
    walk(text, [&](qsizetype end) {
        if (end <= pos)
            return true;
        found = int(end);
        return false;
    });
    return found;
}

bool isBoundary(const QString &text, int pos)
{
    if (pos <= 0 || pos >= text.size())
        return pos == 0 || pos == text.size();
    return boundaryAfter(text, pos - 1) == pos;
}

Kept keepWithin(const QString &before, const QString &after, int limit)
{
    if (limit < 0 || count(after) <= limit)
        return {after, -1};
    // The unchanged head and tail, each made of whole characters of `before`.
    // The tail is measured after the head is, so that a code unit the two
    // could share goes to the tail when the head gives it back.
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before.at(head) == after.at(head))
        ++head;
    if (!isBoundary(before, int(head)))
        head = boundaryBefore(before, int(head));
    qsizetype tail = 0;
    while (tail < shorter - head && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    if (!isBoundary(before, int(before.size() - tail)))
        tail = before.size() - boundaryAfter(before, int(before.size() - tail));
    const QString start = before.left(head);
    const QString end = before.right(tail);
    const QString inserted = after.mid(head, after.size() - head - tail);
    // Characters can join across the seams (a letter and its mark, two
    // regional indicators), so the total is measured, not summed.
    const int whole = count(inserted);
    int n = std::clamp(limit - count(start) - count(end), 0, whole);
    auto fits = [&](int k) { return count(start + left(inserted, k) + end) <= limit; };
    while (n > 0 && !fits(n))
        --n;
    while (n < whole && fits(n + 1))
        ++n;
    const QString kept = left(inserted, n);
    return {start + kept + end, int(start.size() + kept.size())};
}

} // namespace TextRules
