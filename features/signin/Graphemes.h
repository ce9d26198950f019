#pragma once

#include <QString>

// Text measured in user-perceived characters: an emoji or a Chinese
// character counts as one, whatever its UTF-16 length.
namespace Graphemes {
int count(const QString &text);
// The first `limit` characters of `text` (all of it when shorter).
QString left(const QString &text, int limit);
// Whether the character starting at `pos` is numeric by its first code point.
bool isNumericAt(const QString &text, int pos);
// Every character numeric and exactly `length` of them.
bool allNumeric(const QString &text, int length);
}
