import QtQuick
import Vorn.Core
import Vorn.UI
import Vorn.Discover

// The mutual-match announcement over whatever is shown, open while the store
// holds a match to announce.
Sheet {
    objectName: "matchSheet"
    page: Component {
        MatchDialogView {
            peek: AppState.matchPeek
        }
    }
    shown: AppState.hasMatchPeek
    // Closed by any means: the announcement is over.
    onDismissed: AppState.clearMatchPeek()
}
