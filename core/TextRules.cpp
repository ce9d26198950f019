#include "TextRules.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace TextRules {

namespace {
bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}
} // namespace

int count(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (finder.toNextBoundary() > 0)
        ++n;
    return n;
}

QString left(const QString &text, int n)
{
    if (n < 0)
        return text;
    if (n == 0)
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype pos = 0;
    while ((pos = finder.toNextBoundary()) > 0) {
        if (++seen == n)
            return text.left(pos);
    }
    return text;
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

} // namespace TextRules
