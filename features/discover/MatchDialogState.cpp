#include "MatchDialogState.h"

#include <AppState.h>
#include <Tab.h>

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
