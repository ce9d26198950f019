import QtQuick
import Vorn.UI
import Vorn.SignIn
import Vorn.Discover
import Vorn.Account
import Vorn.Verify
import Vorn.Compat
import Vorn.Points
import Vorn.Me

// The page of every route, one line per route, each named exactly as its route
// (MeSheetKind). The me tab's sheet and the settings page's sheet both build
// their pages from this one table. A page is built fresh from its
// Component on every opening, gets no arguments and takes the store from the
// `AppState` singleton; it closes its sheet by emitting dismissRequested().
//
// Wiring a page that is still a placeholder: replace its line, e.g.
//     readonly property Component giftShop: Component { GiftShopView {} }
// then import the page's module here and add it to IMPORTS and to the
// dependencies in features/me/CMakeLists.txt. Keep one Component per route:
// tests build every one of them.
QtObject {
    readonly property Component notices: Component { NoticesView {} }
    readonly property Component likes: Component { LikesPage {} }
    readonly property Component prefs: Component { PrefsView {} }
    readonly property Component compat: Component { CompatProfileView {} }
    readonly property Component privacy: Component { PrivacyView {} }
    readonly property Component settings: Component { SettingsPage {} }
    readonly property Component giftShop: Component { GiftShopView {} }
    readonly property Component cabinet: Component { CabinetView {} }
    readonly property Component lottery: Component { CheckinPage {} }
    readonly property Component rank: Component { RankView {} }
    readonly property Component skins: Component { SkinView {} }
    readonly property Component birthday: Component { BirthdayView {} }
    readonly property Component blocks: Component { BlocksView {} }
    readonly property Component realname: Component { RealnameView {} }
    readonly property Component avatarVerify: Component { AvatarVerifyView {} }
    readonly property Component member: Component { MemberCenterPage {} }
    readonly property Component invite: Component { InviteView {} }
    readonly property Component feedback: Component { FeedbackView {} }
    readonly property Component legal: Component { LegalView {} }
    readonly property Component deactivate: Component { DeactivateView {} }
    readonly property Component editProfile: Component { ProfileEditPage {} }
}
