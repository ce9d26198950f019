#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// The one table of ids every reader of ids is tried with: an id is an integer
// from 1 to 2^63-1, written as a JSON integer or as a string of digits; any
// other value names nothing the client may act on.
struct IdCase
{
    const char *name;
    QByteArray json;              // the value as the answer writes it; empty: the key is missing
    std::optional<qint64> id;     // what the client reads, none when the row is dropped
};

inline const QList<IdCase> &idCases()
{
    static const QList<IdCase> cases{
        {"one", "1", 1},
        {"small", "25", 25},
        {"past 2^53", "9007199254740993", 9007199254740993LL},
        {"2^63-1", "9223372036854775807", 9223372036854775807LL},
        {"digits", "\"25\"", 25},
        {"digits past 2^53", "\"9007199254740993\"", 9007199254740993LL},
        {"digits 2^63-1", "\"9223372036854775807\"", 9223372036854775807LL},
        {"leading zeros", "\"007\"", 7},
        {"2^63", "9223372036854775808", std::nullopt},
        {"2^64-1", "18446744073709551615", std::nullopt},
        {"2^64", "18446744073709551616", std::nullopt},
        {"digits 2^63", "\"9223372036854775808\"", std::nullopt},
        {"digits 2^64-1", "\"18446744073709551615\"", std::nullopt},
        {"digits 2^64", "\"18446744073709551616\"", std::nullopt},
        {"zero", "0", std::nullopt},
        {"digits zero", "\"0\"", std::nullopt},
        {"minus one", "-1", std::nullopt},
        {"digits minus one", "\"-1\"", std::nullopt},
        {"-2^63", "-9223372036854775808", std::nullopt},
        {"fraction", "25.5", std::nullopt},
        {"digits fraction", "\"25.5\"", std::nullopt},
        {"plus sign", "\"+25\"", std::nullopt},
        {"blank before", "\" 25\"", std::nullopt},
        {"blank after", "\"25 \"", std::nullopt},
        {"empty text", "\"\"", std::nullopt},
        {"exponent text", "\"1e3\"", std::nullopt},
        {"letters", "\"abc\"", std::nullopt},
        {"past 64 bits", "1e20", std::nullopt},
        {"true", "true", std::nullopt},
        {"null", "null", std::nullopt},
        {"list", "[25]", std::nullopt},
        {"object", "{\"id\":25}", std::nullopt},
        {"missing", "", std::nullopt},
    };
    return cases;
}

// `"key":value,` for a case, or nothing when the case is a missing key.
inline QByteArray idMember(const char *key, const IdCase &c)
{
    if (c.json.isEmpty())
        return QByteArray();
    return QByteArray("\"") + key + "\":" + c.json + ",";
}
