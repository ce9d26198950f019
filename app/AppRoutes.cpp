#include "AppRoutes.h"

#include <Routes.h>

#include <QString>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

struct Route
{
    const char *name;
    const char *module; // the module's folder under the resource root
    const char *file;
};

// The me tab's and the settings page's rows first, then the pages the
// conversation, the meet tab and the profile pages open in other areas.
constexpr Route kRoutes[] = {
    {"notices", "Me", "NoticesView.qml"},
    {"likes", "Discover", "LikesPage.qml"},
    {"prefs", "Me", "PrefsView.qml"},
    {"compat", "Compat", "CompatProfileView.qml"},
    {"privacy", "Me", "PrivacyView.qml"},
    {"settings", "Me", "SettingsPage.qml"},
    {"giftShop", "Points", "GiftShopView.qml"},
    {"cabinet", "Points", "CabinetView.qml"},
    {"lottery", "Points", "CheckinPage.qml"},
    {"rank", "Points", "RankView.qml"},
    {"skins", "Points", "SkinView.qml"},
    {"birthday", "Points", "BirthdayView.qml"},
    {"blocks", "Points", "BlocksView.qml"},
    {"realname", "Verify", "RealnameView.qml"},
    {"avatarVerify", "Verify", "AvatarVerifyView.qml"},
    {"member", "Compat", "MemberCenterPage.qml"},
    {"invite", "Account", "InviteView.qml"},
    {"feedback", "Account", "FeedbackView.qml"},
    {"legal", "Account", "LegalView.qml"},
    {"deactivate", "Account", "DeactivateView.qml"},
    {"editProfile", "SignIn", "ProfileEditPage.qml"},
    // Another user's profile: `uid`, and `fallbackName` until it loads.
    {"userDetail", "Discover", "UserDetailView.qml"},
    // The pairwise compatibility report: `uid` and `name`.
    {"compatReport", "Compat", "CompatReportPage.qml"},
};

} // namespace

void AppRoutes::fill(Routes &routes)
{
    for (const Route &r : kRoutes) {
        const QUrl page(u"qrc:/Vorn/"_s + QLatin1StringView(r.module) + u'/' + QLatin1StringView(r.file));
        routes.add(QString::fromLatin1(r.name), page);
    }
}

void AppRoutes::fill()
{
    fill(Routes::shared());
}
