#pragma once

#include <QString>

// Checks on texts that arrive from clients. The service stands apart from
// the client (it links none of the client's libraries, so a client fault
// cannot hide behind the same code on both ends): it counts characters on
// its own.
class TextRules
{
public:
    // User-perceived characters: extended grapheme clusters of UAX #29 (an
    // emoji with its joins or modifiers, a flag, a Chinese character counts once).
    static int graphemes(const QString &text);
    // A picture address we accept in messages and posts: http(s) or one of our static paths.
    static bool isPictureAddress(const QString &text);
};
