#pragma once

#include <TextRules.h>

#include <QString>

// Helpers for the form fields of the sign-in and profile pages.
namespace FormText {

// Spaces and tabs removed at both ends; line breaks stay.
inline QString trimHorizontal(const QString &text) { return TextRules::trimSpaces(text); }

} // namespace FormText
