#pragma once

#include <QString>

// Checks on texts that arrive from clients.
class TextRules
{
public:
    // User-perceived characters: an emoji or a Chinese character counts once.
    static int graphemes(const QString &text);
    // A picture address we accept in messages and posts: http(s) or one of our static paths.
    static bool isPictureAddress(const QString &text);
};
