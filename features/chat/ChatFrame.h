#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <optional>

// What the chat socket accepts from the service: one JSON object per frame
// (text or binary, the same bytes) that carries an "id" other than null.
// Anything else is dropped without a trace. Pure, so it can be checked (and
// fuzzed) without a network.
namespace ChatFrame {

// Frames above this size are refused by the socket before they reach accept().
constexpr qint64 kMaxBytes = 1024 * 1024;

std::optional<QJsonObject> accept(const QByteArray &bytes);

}
