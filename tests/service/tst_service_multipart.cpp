/*
 * Checks the multipart parser's two static functions on byte strings, with no service running. One
 * table feeds boundary(), which takes the delimiter text from a Content-Type header; the other
 * feeds parse(), which splits a body by a delimiter given to it. The tests share no state, and
 * each row holds its whole input and the expected result.
 */
#include "MultipartParser.h"

#include <QtTest>

class TestServiceMultipart : public QObject
{
    Q_OBJECT
private slots:
    // An empty result is the answer for every header that gives no usable boundary: another media
    // type, a missing or empty parameter, or one that is far too long.
    void boundaryFromContentType_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("boundary");
        QTest::newRow("client form") << QByteArray("multipart/form-data; boundary=----VornBoundary1700000000123")
                                     << QByteArray("----VornBoundary1700000000123");
        // The quotes are dropped, but the space between them belongs to the boundary.
        QTest::newRow("quoted") << QByteArray("multipart/form-data; boundary=\"a b\"") << QByteArray("a b");
        // The media type and the parameter name match in any letter case, and other parameters may
        // come first.
        QTest::newRow("other parameter first") << QByteArray("Multipart/Form-Data; charset=utf-8; BOUNDARY=xyz") << QByteArray("xyz");
        QTest::newRow("no boundary") << QByteArray("multipart/form-data") << QByteArray();
        QTest::newRow("empty boundary") << QByteArray("multipart/form-data; boundary=") << QByteArray();
        QTest::newRow("not multipart") << QByteArray("application/json; boundary=x") << QByteArray();
        QTest::newRow("absurdly long") << QByteArray("multipart/form-data; boundary=" + QByteArray(300, 'x')) << QByteArray();
    }
    void boundaryFromContentType()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, boundary);
        QCOMPARE(MultipartParser::boundary(contentType), boundary);
    }

    void parts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QByteArray>("firstData");
        // Ends with the blank line that closes the headers, so whatever a row appends starts as
        // the part's data.
        const QByteArray head = "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"vorn_1.jpg\"\r\n"
                                "Content-Type: image/jpeg\r\n\r\n";
        QTest::newRow("one part") << head + "DATA\r\n--B--\r\n" << true << QStringList{"file"} << QByteArray("DATA");
        QTest::newRow("no trailing CRLF") << head + "DATA\r\n--B--" << true << QStringList{"file"} << QByteArray("DATA");
        // A delimiter needs a line break before it and a proper ending after it. "b--B c" has no
        // CRLF in front, and "--Bx" goes on with another letter, so both stay in the data.
        QTest::newRow("data holds CRLF and the boundary text")
            << head + "a\r\nb--B c\r\n\r\n--Bx\r\n--B--\r\n" << true << QStringList{"file"} << QByteArray("a\r\nb--B c\r\n\r\n--Bx");
        // The CRLF before the closing delimiter belongs to the delimiter, so this part exists with
        // zero bytes of data.
        QTest::newRow("empty data") << head + "\r\n--B--\r\n" << true << QStringList{"file"} << QByteArray();
        QTest::newRow("two parts")
            << head + "ONE\r\n--B\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\nhi\r\n--B--\r\n"
            << true << QStringList{"file", "note"} << QByteArray("ONE");
        QTest::newRow("no closing delimiter") << head + "DATA" << false << QStringList() << QByteArray();
        QTest::newRow("cut inside headers") << QByteArray("--B\r\nContent-Disposition: form-data; na") << false
                                            << QStringList() << QByteArray();
        QTest::newRow("no delimiter at all") << QByteArray("hello") << false << QStringList() << QByteArray();
        QTest::newRow("empty body") << QByteArray() << false << QStringList() << QByteArray();
    }
    void parts()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QStringList, names);
        QFETCH(QByteArray, firstData);
        // Starts as the opposite of the expected value, so the test fails if parse() leaves the
        // flag untouched.
        bool parsed = !ok;
        const auto list = MultipartParser::parse(body, "B", &parsed);
        QCOMPARE(parsed, ok);
        QStringList got;
        for (const auto &p : list)
            got << p.name;
        QCOMPARE(got, names);
        // Failed rows expect no parts at all and skip this. The successful ones begin with the
        // shared head, hence the fixed file name and type.
        if (!list.isEmpty()) {
            QCOMPARE(list.first().data, firstData);
            QCOMPARE(list.first().fileName, QStringLiteral("vorn_1.jpg"));
            QCOMPARE(list.first().contentType, QByteArray("image/jpeg"));
        }
    }
};

QTEST_MAIN(TestServiceMultipart)
#include "tst_service_multipart.moc"
