#pragma once

#include "FileHandle.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>

class Clock;

// Streams one download into a new file, hashing it on the way, and stops as
// soon as the answer grows past the length it may have, or when it takes
// longer than even a slow line needs for that length.
class UpdateFetch
{
public:
    static constexpr int kIdleMs = 60'000;
    // The deadline: this much for starting up, plus the signed length at the
    // slowest rate still worth waiting for.
    static constexpr std::chrono::seconds kDeadlineBase{90};
    static constexpr qint64 kSlowestBytesPerSecond = 16 * 1024;
    static std::chrono::milliseconds deadlineFor(qint64 signedBytes);

    enum class Outcome {
        Saved,        // a 2xx answer, completely written
        Failed,       // no answer, a non-2xx answer or a broken transfer
        TooLong,      // more than `limit` bytes: stopped
        WriteFailed,  // the file could not be made or written
        TimedOut,     // still arriving at the deadline: stopped
    };
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        qint64 received = 0;
        QString sha256; // lowercase hex of what was written
        // The file written, still open for reading: the bytes to check and
        // unpack, whatever becomes of its name.
        FileHandle file;
    };

    // `path` must not exist yet (nor be a link); it is made readable by its
    // owner only.
    // The deadline runs on `clock` (the system clock when null).
    static QCoro::Task<Result> toFile(QUrl url, QString path, qint64 limit, std::chrono::milliseconds deadline,
                                      Clock *clock = nullptr);
};
