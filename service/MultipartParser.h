#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Splits a multipart/form-data body by the boundary named in its Content-Type.
class MultipartParser
{
public:
    struct Part
    {
        QString name;
        QString fileName;
        QByteArray contentType;
        QByteArray data;
    };

    // The boundary from a Content-Type value; empty when it is not multipart/form-data.
    static QByteArray boundary(const QByteArray &contentType);
    // Empty when the body is not well formed (no closing delimiter, part without headers).
    static QList<Part> parse(const QByteArray &body, const QByteArray &boundary, bool *ok = nullptr);
};
