#include <MessageList.h>

#include <KeyedCases.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

// The messages of an open conversation follow their messages by id: a
// message the service drops is a removed row, one it brings an inserted row,
// a changed one a changed row, and no row ever comes to show another message.
class TestMessageList : public QObject
{
    Q_OBJECT
private slots:
    void refresh_data() { KeyedCases::addRows(); }
    void refresh()
    {
        MessageList model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto load = [&](const QString &codes) {
            QList<Msg> messages;
            for (const QString &c : KeyedCases::codes(codes)) {
                Msg m;
                m.id = c.at(0).unicode();
                m.body = c;
                messages.append(m);
            }
            model.setMessages(messages);
        };
        KeyedCases::run(
            &model, load, [&](int row) { return QString(QChar(char16_t(model.at(row).id))); },
            [&](int row) { return model.data(model.index(row), MessageList::BodyRole).toString(); });
        QCOMPARE(model.count(), model.rowCount());
    }
};

QTEST_MAIN(TestMessageList)
#include "tst_message_list.moc"
