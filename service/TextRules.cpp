#include "TextRules.h"

#include <QTextBoundaryFinder>

int TextRules::graphemes(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (finder.toNextBoundary() > 0)
        ++n;
    return n;
}

bool TextRules::isPictureAddress(const QString &text)
{
    return text.startsWith(QLatin1String("https://")) || text.startsWith(QLatin1String("http://"))
        || text.startsWith(QLatin1String("/static/")) || text.startsWith(QLatin1String("static/"));
}
