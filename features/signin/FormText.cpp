#include "FormText.h"

namespace FormText {

QString trimHorizontal(const QString &text)
{
    // Every space separator (the full-width U+3000 typed by Chinese input
    // methods included) and the tab; line breaks stay.
    auto horizontal = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && horizontal(text.at(start)))
        ++start;
    while (end > start && horizontal(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace FormText
