#pragma once

#include <QList>
#include <QString>

// How the client measures, cuts and trims what people type and what the
// service sends to be shown. A "character" is what a reader counts: one
// extended grapheme cluster as Unicode's UAX #29 defines it (an emoji with
// its modifiers or joined family, a flag, a keycap, a letter with its marks,
// one Chinese character), whatever its UTF-16 length. A cut never splits one.
namespace TextRules {

// Where each character of `text` ends, as UTF-16 positions, in order: the
// last is the text's length. Empty for an empty text.
QList<qsizetype> clusterEnds(const QString &text);

int count(const QString &text);
// The first `n` characters of `text` (all of it when shorter); a negative
// `n` means no limit.
QString left(const QString &text, int n);
// Every Unicode space separator (the full-width U+3000 typed by Chinese
// input methods included) and the tab removed at both ends; line breaks stay.
QString trimSpaces(const QString &text);
// White space and line breaks removed at both ends.
QString trimWhite(const QString &text);

// Where the caret goes when an editor's text `before` (caret at `caret`) is
// replaced by `after`: a caret in the unchanged head stays, one in the
// unchanged tail keeps its distance from the end, and one inside the change
// lands at its end. A cut to a limit thus leaves the caret where it was, or at
// the end of the kept text when it was in the part cut away.
int caretAfterReplace(const QString &before, const QString &after, int caret);

} // namespace TextRules
