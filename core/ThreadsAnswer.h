#pragma once

#include "ChatThread.h"

#include <QJsonObject>
#include <QList>

// Reads the rows of a conversation list answer so that a long list costs
// little more than its texts. The answer's document is let go before the
// rows' texts are made: they are first gathered into one block, then each
// row's texts are made one after another, where the document was. Made among
// the document's short-lived pieces instead, they would keep most of its pages
// resident after it is gone. A text equal to the one of the same field of the
// same conversation in the list shown before, or of a recent row, is shared
// with it instead of made again.
class ThreadsAnswer
{
public:
    // The rows of `answer`'s "threads" that toThread can read, in order.
    // `answer` is emptied. `unreadable`, when given, tells whether the list
    // held rows and none of them could be read.
    static QList<ChatThread> takeRows(QJsonObject &answer, const QList<ChatThread> &previous = {},
                                      bool *unreadable = nullptr);
};
