#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QtTest>

// Unicode's own table of grapheme cluster breaks (GraphemeBreakTest.txt, from
// Debian's unicode-data, installed by scripts/install-deps.sh). Each line is a
// sequence of code points with "÷" where a cluster ends and "×" where none
// does. Adds one data row per line: the text and where each cluster ends
// (UTF-16 positions), named by the line number and the line itself.
namespace GraphemeBreakTable {

inline constexpr char kPath[] = "/usr/share/unicode/auxiliary/GraphemeBreakTest.txt";

// Returns how many rows were added; a missing or unreadable table fails the
// calling data function.
inline int addRows()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qsizetype>>("ends");
    QFile file(QString::fromLatin1(kPath));
    if (!file.open(QIODevice::ReadOnly)) {
        QTest::qFail(qPrintable(QStringLiteral("cannot read %1 (Debian package unicode-data)").arg(QString::fromLatin1(kPath))),
                     __FILE__, __LINE__);
        return 0;
    }
    int lineNo = 0;
    int rows = 0;
    while (!file.atEnd()) {
        ++lineNo;
        const QString line = QString::fromUtf8(file.readLine());
        const QString body = line.left(line.indexOf(u'#')).trimmed();
        if (body.isEmpty())
            continue;
        QString text;
        QList<qsizetype> ends;
        bool ok = true;
        for (const QString &token : body.split(u' ', Qt::SkipEmptyParts)) {
            if (token == QStringLiteral("÷")) {
                if (!text.isEmpty())
                    ends.append(text.size());
            } else if (token != QStringLiteral("×")) {
                bool hex = false;
                const char32_t cp = token.toUInt(&hex, 16);
                ok = ok && hex;
                text += QString::fromUcs4(&cp, 1);
            }
        }
        if (!ok) {
            QTest::qFail(qPrintable(QStringLiteral("line %1 unreadable: %2").arg(lineNo).arg(body)), __FILE__, __LINE__);
            return rows;
        }
        QTest::addRow("line %d: %s", lineNo, qPrintable(body)) << text << ends;
        ++rows;
    }
    return rows;
}

} // namespace GraphemeBreakTable
