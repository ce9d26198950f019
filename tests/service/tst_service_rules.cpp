#include "ServiceClient.h"
#include "VornService.h"

#include <QtTest>

class TestServiceRules : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(TestServiceRules)
#include "tst_service_rules.moc"
