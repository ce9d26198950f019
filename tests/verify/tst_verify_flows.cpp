#include "StoreFixture.h"

#include <AvatarVerifyState.h>
#include <CannedServer.h>
#include <RealnameState.h>
#include <SampleJpeg.h>

#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
const QString kPhone = QStringLiteral("13912345678");
const QString kOther = QStringLiteral("13812345678");
// A well-formed mainland number (its check character is X), typed the way a
// person might: blanks around it and the check letter in lower case.
const QString kTypedId = QStringLiteral(" 11010519491231002x ");
const QString kId = QStringLiteral("11010519491231002X");

QStringList g_messages;
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_messages.append(text);
}

// Points every client at another host for one scope.
struct HostFor
{
    QString before = API::host();
    explicit HostFor(const QString &host) { API::setHost(host); }
    ~HostFor() { API::setHost(before); }
};

QUrl pictureFile(QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return QUrl::fromLocalFile(file.fileName());
}
} // namespace

// The verification pages against the stand-in: what they send, what they show
// after each answer, and that the identity number leaves no trace.
class TestVerifyFlows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qInstallMessageHandler(keepMessage);
    }

    void realnameBlankSendsNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("idNo");
        QTest::newRow("blank name") << " \n" << kId;
        QTest::newRow("blank number") << "张三" << "\t ";
    }
    void realnameBlankSendsNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, idNo);
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        RealnameState st;
        QCoro::waitFor(st.load());
        f.service.clearRequestLog();
        st.setName(name);
        st.setIdNo(idNo);
        st.setAgree(true);
        QVERIFY(st.canSubmit());
        QCoro::waitFor(st.submit());
        QCOMPARE(st.err(), QStringLiteral("请填写真实姓名与身份证号"));
        QVERIFY(!st.sending());
        QVERIFY(f.requests("POST", QStringLiteral("/api/realname/apply")).isEmpty());
    }

    // The body as it leaves the client: both fields trimmed, the number upper-cased.
    void realnameBody()
    {
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        CannedServer canned;
        QVERIFY(canned.listen());
        canned.answer(200, QByteArray("{'status':'pending','status_text':'审核中'}").replace('\'', '"'));
        HostFor host(canned.baseUrl());
        RealnameState st;
        st.setName(QStringLiteral(" 张三\n"));
        st.setIdNo(kTypedId);
        st.setAgree(true);
        QCoro::waitFor(st.submit());
        QCOMPARE(canned.received().size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(canned.received().first().body).object();
        QCOMPARE(body, (QJsonObject{{"real_name", "张三"}, {"id_no", kId}, {"agree", true}}));
        QCOMPARE(st.status(), QStringLiteral("pending"));
    }

    void realnameSubmitAndRefusal()
    {
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        RealnameState st;
        QCoro::waitFor(st.load());
        QVERIFY(!st.loading());
        QVERIFY(st.open());
        QVERIFY(!st.rules().isEmpty());
        st.setName(QStringLiteral("张三"));
        st.setIdNo(kTypedId);
        st.setAgree(true);
        QCoro::waitFor(st.submit());
        QCOMPARE(st.err(), QString());
        QCOMPARE(st.status(), QStringLiteral("pending"));
        QVERIFY(!st.open());
        QCOMPARE(st.name(), QString());
        QCOMPARE(st.idNo(), QString());
        QCOMPARE(st.agree(), false);
        QCOMPARE(f.store->toastText(), QStringLiteral("实名资料已提交，等待审核"));
        // The service shows only the masked number back.
        QVERIFY(!st.idMask().isEmpty());
        QVERIFY(!st.idMask().contains(kId));

        // While under review the service refuses another one; the form keeps its input.
        RealnameState again;
        again.setName(QStringLiteral("李四"));
        again.setIdNo(kTypedId);
        again.setAgree(true);
        QCoro::waitFor(again.submit());
        QCOMPARE(again.err(), QStringLiteral("已提交过实名认证"));
        QCOMPARE(again.name(), QStringLiteral("李四"));
        QCOMPARE(again.idNo(), kTypedId);
        QVERIFY(again.agree());
        QVERIFY(!again.sending());

        // The reviewer's approval shows on the next load, number still masked.
        f.service.reviewRealName(f.service.userIdForPhone(kPhone), true);
        RealnameState after;
        QCoro::waitFor(after.load());
        QCOMPARE(after.status(), QStringLiteral("approved"));
        QCOMPARE(after.detailFacts().value(0), QStringLiteral("姓名 张三"));
    }

    // Run last in this file: after every submission above, the number typed is
    // nowhere on disk under the test's home and in no log line.
    void identityNumberLeavesNoTrace()
    {
        {
            StoreFixture f;
            QVERIFY(f.signIn(kOther));
            RealnameState st;
            st.setName(QStringLiteral("王五"));
            st.setIdNo(kTypedId);
            st.setAgree(true);
            QCoro::waitFor(st.submit());
            QCOMPARE(st.status(), QStringLiteral("pending"));
            for (const LoggedRequest &r : f.service.requestLog())
                QVERIFY(!r.body.contains(kId.toLatin1()));
            QSettings().sync();
        }
        QStringList roots{QDir::homePath()};
        for (auto where : {QStandardPaths::GenericDataLocation, QStandardPaths::GenericCacheLocation,
                           QStandardPaths::GenericConfigLocation, QStandardPaths::RuntimeLocation})
            roots.append(QStandardPaths::writableLocation(where));
        for (const QString &root : roots) {
            QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                if (file.size() > 64 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray bytes = file.readAll();
                QVERIFY2(!bytes.contains(kId.toLatin1()) && !bytes.contains(QByteArray("11010519491231002x")),
                         qPrintable(file.fileName()));
            }
        }
        for (const QString &line : std::as_const(g_messages))
            QVERIFY2(!line.contains(kId, Qt::CaseInsensitive), qPrintable(line));
    }

    void avatarUploadSubmitAndReset()
    {
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        QTemporaryDir dir;
        AvatarVerifyState st;
        QCoro::waitFor(st.load());
        QCOMPARE(st.maxPerDay(), 3);
        QVERIFY(st.open());

        // Submitting with no photo asks for one and sends nothing.
        f.service.clearRequestLog();
        QCoro::waitFor(st.submit());
        QCOMPARE(st.err(), QStringLiteral("请先选择并上传认证照片"));
        QVERIFY(f.requests("POST", QStringLiteral("/api/avatar/apply")).isEmpty());

        // A file that is no picture changes nothing; a picture lands as the pending photo.
        QCoro::waitFor(st.uploadPicked(pictureFile(dir, QStringLiteral("note.png"), "not a picture")));
        QVERIFY(f.requests("POST", QStringLiteral("/api/upload")).isEmpty());
        QCOMPARE(st.pendingImage(), QString());
        QCoro::waitFor(st.uploadPicked(pictureFile(dir, QStringLiteral("me.jpg"), sampleJpeg({400, 500}, Qt::darkCyan))));
        QVERIFY(st.pendingImage().contains(QStringLiteral("/static/uploads/")));
        QCOMPARE(st.err(), QString());
        QCOMPARE(st.picture(), st.pendingImage());
        QVERIFY(!st.canSubmit());
        st.setAgree(true);
        QVERIFY(st.canSubmit());

        f.service.clearRequestLog();
        QCoro::waitFor(st.submit());
        QCOMPARE(st.err(), QString());
        QCOMPARE(st.status(), QStringLiteral("pending"));
        QCOMPARE(st.pendingImage(), QString());
        QVERIFY(!st.agree());
        QCOMPARE(f.store->toastText(), QStringLiteral("头像认证已提交，等待审核"));
        QCOMPARE(f.trail(), (QStringList{"POST /api/avatar/apply", "GET /api/avatar/meta", "GET /api/me"}));
        QVERIFY(!st.showResetCard());

        // Approved, then reset: the reset's answer is shown, no meta reload.
        f.service.reviewAvatar(f.service.userIdForPhone(kPhone), true);
        QCoro::waitFor(st.load());
        QCOMPARE(st.status(), QStringLiteral("approved"));
        QVERIFY(st.showResetCard());
        f.service.clearRequestLog();
        QCoro::waitFor(st.reset());
        QCOMPARE(st.status(), QStringLiteral("none"));
        QCOMPARE(f.store->toastText(), QStringLiteral("头像认证已重置"));
        QCOMPARE(f.trail(), (QStringList{"POST /api/avatar/reset", "GET /api/me"}));
    }

    void avatarUploadFailure()
    {
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        QTemporaryDir dir;
        AvatarVerifyState st;
        {
            HostFor dead(StoreFixture::deadHost());
            QCoro::waitFor(st.uploadPicked(pictureFile(dir, QStringLiteral("me.jpg"), sampleJpeg({300, 300}, Qt::red))));
        }
        QCOMPARE(st.err(), QStringLiteral("照片上传失败，请重试"));
        QVERIFY(f.store->toastText().startsWith(QStringLiteral("图片上传失败：")));
        QVERIFY(!st.uploading());
        QCOMPARE(st.pendingImage(), QString());
        // A later successful upload clears the error line.
        QCoro::waitFor(st.uploadPicked(pictureFile(dir, QStringLiteral("me.jpg"), sampleJpeg({300, 300}, Qt::red))));
        QCOMPARE(st.err(), QString());
        QVERIFY(!st.pendingImage().isEmpty());
    }

    // A photo someone else uploaded cannot be submitted as one's own.
    void avatarOfAnotherUserRefused()
    {
        StoreFixture f;
        QVERIFY(f.signIn(kOther));
        const auto theirs = QCoro::waitFor(f.store->uploadImage(sampleJpeg({200, 200}, Qt::blue)));
        QVERIFY(theirs);
        QCoro::waitFor(f.store->logout());
        QVERIFY(f.signIn(kPhone));
        // Sent the way a tampered client would, with the other user's address.
        const auto answer = QCoro::waitFor(f.api->post(QStringLiteral("/api/avatar/apply"),
                                                       QJsonObject{{"image_url", *theirs}, {"agree", true}}));
        QVERIFY(answer.error);
        QCOMPARE(answer.error->message, QStringLiteral("请先上传认证照片"));
    }

    // A page closed while its submission is on the way takes the answer without harm.
    void closedWhileSubmitting()
    {
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        auto *st = new RealnameState;
        st->setName(QStringLiteral("张三"));
        st->setIdNo(kId);
        st->setAgree(true);
        auto task = st->submit();
        QVERIFY(st->sending());
        delete st;
        QCoro::waitFor(std::move(task));
        QTRY_COMPARE(f.requests("POST", QStringLiteral("/api/realname/apply")).size(), 1);
    }
};

QTEST_MAIN(TestVerifyFlows)
#include "tst_verify_flows.moc"
