#pragma once

#include <QString>

// Digits as a reader counts them: an emoji or a Chinese character is one
// character, whatever its UTF-16 length (counting and cutting: TextRules).
namespace Graphemes {
// Whether the character starting at `pos` is numeric by its first code point.
bool isNumericAt(const QString &text, int pos);
// Every character numeric and exactly `length` of them.
bool allNumeric(const QString &text, int length);
}
