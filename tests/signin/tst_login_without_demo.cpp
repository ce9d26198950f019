#include "StoreFixture.h"

#include <LoginState.h>

// The sign-in page of a build without a demo account: built here with empty
// VORN_DEMO_PHONE and VORN_DEMO_CODE settings.
class TestLoginWithoutDemo : public QObject
{
    Q_OBJECT

private slots:
    void startsEmptyWithoutNotice()
    {
        StoreFixture f;
        LoginState st;
        QCOMPARE(st.phone(), QString());
        QCOMPARE(st.demoNotice(), QString());
        QVERIFY(!st.phoneValid());
        QVERIFY(!st.codeButtonEnabled());
        QVERIFY(!st.codeButtonHighlighted());
        QCOMPARE(st.codeButtonText(), QStringLiteral("获取验证码"));
        QVERIFY(!st.signInEnabled());
    }
};

QTEST_MAIN(TestLoginWithoutDemo)
#include "tst_login_without_demo.moc"
