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

// Where the character before `pos` starts (0 at the start), and where the one
// at `pos` ends (the text's length at the end). From inside a character, its
// own start and end.
int boundaryBefore(const QString &text, int pos);
int boundaryAfter(const QString &text, int pos);
// Whether a caret at `pos` stands between two characters (or at either end).
bool isBoundary(const QString &text, int pos);

// What an editor keeps of an edit that would pass its limit. `after` is
// `before` with one stretch replaced (typed, pasted, dropped). When `after`
// holds more than `limit` characters, the characters of `before` around the
// stretch stay and the inserted text is cut, at a character boundary, to what
// still fits (nothing when the rest already fills the limit): an insertion in
// the middle never pushes out the end of what was already written. `caret` is
// then just after what was kept of the insertion. Within the limit (or with
// a negative one) `after` is kept whole and `caret` is -1.
struct Kept
{
    QString text;
    int caret = -1;
};
Kept keepWithin(const QString &before, const QString &after, int limit);

} // namespace TextRules
