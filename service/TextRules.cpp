#include "TextRules.h"

#include <QList>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

int TextRules::graphemes(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // Extended grapheme clusters of UAX #29, by ICU's character iterator (Qt's
    // boundary finder splits a flag that follows a joined emoji). Building an
    // iterator loads its rules, so each thread keeps one.
    thread_local std::unique_ptr<icu::BreakIterator> it = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            made.reset();
        return made;
    }();
    if (!it) {
        // Without ICU's data: code points, so a limit is never passed.
        return int(text.toUcs4().size());
    }
    const icu::UnicodeString alias(false, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    it->setText(alias);
    int n = 0;
    while (it->next() != icu::BreakIterator::DONE)
        ++n;
    // The iterator keeps a pointer to its text: leave it on one that lives on.
    static const icu::UnicodeString nothing;
    it->setText(nothing);
    return n;
}

bool TextRules::isPictureAddress(const QString &text)
{
    return text.startsWith(QLatin1String("https://")) || text.startsWith(QLatin1String("http://"))
        || text.startsWith(QLatin1String("/static/")) || text.startsWith(QLatin1String("static/"));
}
