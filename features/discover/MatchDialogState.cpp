/*
 * Either button ends the match announcement by clearing the store's match peek; greeting also
 * switches tabs, and without a store both do nothing.
 */
#include "MatchDialogState.h"

#include <AppState.h>
#include <Tab.h>

QString MatchDialogState::line(const QString &name)
{
    return QStringLiteral("和 ") + name + QStringLiteral(" 可以开始聊天了。先聊一句，不必急着见面。");
}

void MatchDialogState::greet()
{
    if (AppState *app = AppState::current()) {
        app->setMatchPeek(std::nullopt);
        app->setTab(Tab::Chats);
    }
}

void MatchDialogState::later()
{
    if (AppState *app = AppState::current())
        app->setMatchPeek(std::nullopt);
}
