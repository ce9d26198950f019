// The picture viewer loads only http(s) pictures; its presenter follows a URL.
#include "PeopleView.h"
#include "StoreTestCase.h"

#include <NetImage.h>

#include <QSignalSpy>
#include <QTest>

// Each case runs signed in with the rig's store as the current AppState, and loads its own QML
// into a PeopleView local to the case, so the view is gone before cleanup clears that pointer.
class TestImageViewer : public StoreTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { keepSettingsApart(); }
    void init()
    {
        startSignedIn();
        AppState::setCurrent(m_rig->store.get());
    }
    void cleanup()
    {
        // Cleared before stopAll, so nothing can reach the store through the current pointer while
        // the rig is being stopped.
        AppState::setCurrent(nullptr);
        stopAll();
    }

    void webPictureShows()
    {
        PeopleView view;
        QVERIFY(view.load("import Vorn.UI\nImageViewerSheet {}"));
        QVERIFY(view.root()->width() >= 640);
        QVERIFY(view.root()->height() >= 520);
        auto *picture = view.root()->property("picture").value<NetImage *>();
        QVERIFY(picture);
        // The URL is set only after the sheet is loaded, so the picture has to react to the
        // property change; the fetch takes time, hence the wait below.
        view.root()->setProperty("url", m_service->baseUrl() + QStringLiteral("/static/media/post_1_1.jpg"));
        QTRY_VERIFY(picture->loaded());
    }

    void localFileStaysAPlaceholder()
    {
        PeopleView view;
        QVERIFY(view.load("import Vorn.UI\nImageViewerSheet {}"));
        auto *picture = view.root()->property("picture").value<NetImage *>();
        // The spy is connected before the URL is set, and the count is read without waiting: the
        // refusal has to come during the assignment itself.
        QSignalSpy failed(picture->loader(), &RemoteImageLoader::failed);
        view.root()->setProperty("url", QStringLiteral("file:///etc/hostname"));
        QCOMPARE(failed.count(), 1);
        QVERIFY(!picture->loaded());
    }

    void presenterFollowsItsUrl()
    {
        PeopleView view;
        QVERIFY(view.load("import Vorn.UI\nItem {\n id: host\n property string shown\n"
                          " ImageViewer { url: host.shown; onDismissed: host.shown = \"\" }\n}"));
        const QString url = m_service->baseUrl() + QStringLiteral("/static/media/post_1_1.jpg");
        // The second round sets the same URL again. It opens the sheet only because dismissing
        // emptied the property in between; an unchanged value would signal no change.
        for (int round = 0; round < 2; ++round) {
            view.root()->setProperty("shown", url);
            QTRY_VERIFY(view.showing(QStringLiteral("imageViewerSheet")));
            view.click(QStringLiteral("viewerClose"));
            QTRY_VERIFY(!view.showing(QStringLiteral("imageViewerSheet")));
            QCOMPARE(view.root()->property("shown").toString(), QString());
        }
    }
};

QTEST_MAIN(TestImageViewer)
#include "tst_image_viewer.moc"
