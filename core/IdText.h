#pragma once

#include <QString>

// Ids cross into QML and back as decimal text. Ids are 64-bit, and a JS number
// holds integers exactly only up to 2^53: 9007199254740993 would come back as
// its neighbour 9007199254740992, naming another person, gift or ticket.
namespace IdText {

// The id as decimal text ("0" for none).
QString of(qint64 id);
// The id that `text` names: 1 to 19 decimal digits for a number from 1 to
// 2^63-1. Anything else (a sign, zero, a JS number's "9.007e15", blanks, "",
// a number past 64 bits) is 0, which every action treats as no id.
qint64 read(const QString &text);

}
