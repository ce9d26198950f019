#pragma once

#include <QString>

// How a person is named on cards, strips and rows of the meet tab.
class PeopleText
{
public:
    // The nickname, or "Vorn 用户" when it is empty.
    static QString name(const QString &nickname);
};
