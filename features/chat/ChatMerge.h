#pragma once

#include "Msg.h"

#include <QList>

#include <optional>

// How an open conversation's list takes in what the service sends. Rows are
// told apart by position: ids of 0 or less are not unique (they all stay, in
// order), positive ids are.
namespace ChatMerge {

// A loaded list in the service's order: every message with an id of 0 or less,
// and the first of each positive id.
QList<Msg> dedupe(const QList<Msg> &loaded);

// True when a load (deduplicated) brings nothing the shown list lacks: the
// same number of messages and the same last id (or both empty). The shown
// list is then left alone, so a quiet conversation publishes nothing.
bool sameAsShown(const QList<Msg> &shown, const QList<Msg> &loaded);

// A pushed message placed before the first shown message with a larger id,
// or appended; none when its id is 0 or less or already shown.
std::optional<QList<Msg>> withPushed(const QList<Msg> &shown, const Msg &pushed);

}
