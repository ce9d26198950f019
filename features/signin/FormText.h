#pragma once

#include "Graphemes.h"

#include <QString>

// Helpers for the form fields of the sign-in and profile pages.
namespace FormText {

// Stores the first `limit` characters of an edit. When the cut leaves the
// stored value unchanged the signal still fires, so the field shows the kept
// text instead of what was typed.
template<typename Owner, typename Signal>
void assign(Owner *owner, QString &field, const QString &edit, int limit, Signal changed)
{
    const QString kept = Graphemes::left(edit, limit);
    if (kept == field) {
        if (kept != edit)
            emit(owner->*changed)();
        return;
    }
    field = kept;
    emit(owner->*changed)();
}

// Spaces and tabs removed at both ends; line breaks stay.
QString trimHorizontal(const QString &text);

} // namespace FormText
