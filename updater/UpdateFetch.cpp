/*
 * Downloads one URL into a newly created file while hashing it, as a coroutine that waits for the
 * reply to finish. Callbacks on the reply write the chunks and may abort it for length, a failed
 * write or the deadline, noting the reason in a shared Progress. Once the wait ends, those notes
 * and the HTTP status are turned into one Outcome, and the file goes back to the caller still
 * open.
 */
#include "UpdateFetch.h"

#include "UpdateNetwork.h"

#include <Clock.h>

#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

#include <fcntl.h>

namespace {
// Held through a shared_ptr by the coroutine and by the reply's callbacks, so it outlives
// whichever ends first. Once a flag is set, stopped() makes later callbacks leave the file alone.
struct Progress
{
    QFile file;
    QCryptographicHash hash{QCryptographicHash::Sha256};
    qint64 received = 0;
    bool tooLong = false;
    bool writeFailed = false;
    bool timedOut = false;
    bool stopped() const { return tooLong || writeFailed || timedOut; }
};
} // namespace

std::chrono::milliseconds UpdateFetch::deadlineFor(qint64 signedBytes)
{
    // A signed length of 16 MiB gives 1024 + 1 seconds, so with the 90 second base the deadline is
    // 1115 seconds. A negative length counts as 0.
    const qint64 seconds = std::max<qint64>(0, signedBytes) / kSlowestBytesPerSecond + 1;
    // Capped far beyond any real release, so the sum cannot overflow.
    return kDeadlineBase + std::chrono::seconds(std::min<qint64>(seconds, qint64(30) * 24 * 3600));
}

QCoro::Task<UpdateFetch::Result> UpdateFetch::toFile(QUrl url, QString path, qint64 limit,
                                                     std::chrono::milliseconds deadline, Clock *clock)
{
    Result result;
    auto p = std::make_shared<Progress>();
    result.file = FileHandle(::open(QFile::encodeName(path).constData(),
                                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    // The QFile borrows the descriptor that result.file owns; without DontCloseHandle, closing it
    // below would also close the caller's handle.
    if (!result.file.isOpen() || !p->file.open(result.file.fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        result.outcome = Outcome::WriteFailed;
        co_return std::move(result);
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(kIdleMs);
    QNetworkReply *reply = UpdateNetwork::manager()->get(request);

    auto take = [p, reply, limit] {
        const QByteArray chunk = reply->readAll();
        if (p->stopped() || chunk.isEmpty())
            return;
        // With a limit of 100 and 90 bytes received, a chunk of 10 is kept; one of 11 ends the
        // download and none of it is written. The flag is set before abort(), so whatever the
        // abort sets off already finds the reason.
        if (p->received + chunk.size() > limit) {
            p->tooLong = true;
            reply->abort();
            return;
        }
        if (p->file.write(chunk) != chunk.size()) {
            p->writeFailed = true;
            reply->abort();
            return;
        }
        p->hash.addData(chunk);
        p->received += chunk.size();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [p, reply, limit] {
        // An answer that announces more than it may carry is not read at all.
        bool known = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > limit && !p->stopped()) {
            p->tooLong = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    // A server that trickles a byte now and then never trips the idle
    // timeout; the deadline ends it all the same.
    (clock ? clock : Clock::system())->callAfter(deadline, reply, [p, reply] {
        if (reply->isFinished() || p->stopped())
            return;
        p->timedOut = true;
        reply->abort();
    });

    co_await qCoro(reply).waitForFinished();
    // Fetches bytes still waiting in the reply when it finished; this must come before the file is
    // closed and the hash is read.
    take();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool answered = status.isValid() && status.toInt() >= 200 && status.toInt() < 300;
    const bool complete = reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    // A write that QFile has only buffered can still fail here, for instance on a full disk.
    if (!p->file.flush())
        p->writeFailed = true;
    p->file.close();

    result.received = p->received;
    result.sha256 = QString::fromLatin1(p->hash.result().toHex());
    // An aborted reply reports an error as well, so the reasons for stopping are looked at before
    // the general Failed.
    if (p->tooLong)
        result.outcome = Outcome::TooLong;
    else if (p->timedOut)
        result.outcome = Outcome::TimedOut;
    else if (p->writeFailed)
        result.outcome = Outcome::WriteFailed;
    else if (answered && complete)
        result.outcome = Outcome::Saved;
    else
        result.outcome = Outcome::Failed;
    co_return std::move(result);
}
