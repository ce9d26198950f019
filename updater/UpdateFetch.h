#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

// Streams one download into a new file, hashing it on the way, and stops as
// soon as the answer grows past the length it may have.
class UpdateFetch
{
public:
    static constexpr int kIdleMs = 60'000;

    enum class Outcome {
        Saved,        // a 2xx answer, completely written
        Failed,       // no answer, a non-2xx answer or a broken transfer
        TooLong,      // more than `limit` bytes: stopped
        WriteFailed,  // the file could not be made or written
    };
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        qint64 received = 0;
        QString sha256; // lowercase hex of what was written
    };

    // `path` must not exist yet; it is made readable by its owner only.
    static QCoro::Task<Result> toFile(QUrl url, QString path, qint64 limit);
};
