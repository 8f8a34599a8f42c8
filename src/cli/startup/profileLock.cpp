/*
 * Keeps one running program per profile folder with a lock file and a local socket. acquire makes
 * the folder, tries the lock and, when it wins, opens a server under a name derived from that
 * folder. A start that loses derives the same name, sends one line and waits for one line back, so
 * both sides must agree on the name and on the two words. The holder answers from its event loop,
 * while the losing start blocks inside acquire until the answer or the deadline.
 */
#include "cli/startup/profileLock.h"

#include "services/offline/offlineStoreFile.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QThread>

namespace korvane {

namespace {

Q_LOGGING_CATEGORY(lcProfile, "korvane.profile")

const QByteArray kLaterStart = "later-start\n";
const QByteArray kTaken = "ok\n";

} // namespace

ProfileLock::ProfileLock(QString folder, QObject *parent) : QObject(parent), m_folder(std::move(folder)) {}

// Defined here because the header only forward-declares QLockFile, and unique_ptr needs the full
// type to delete it.
ProfileLock::~ProfileLock() = default;

QString ProfileLock::lockFilePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("korvane.lock"));
}

QString ProfileLock::meetingName(const QString &folder)
{
    // One name per folder however it is written; short enough for a local socket's path.
    const QString canonical = QDir(folder).canonicalPath();
    // canonicalPath is empty for a folder that does not exist; without the fallback all such
    // folders would share one name. The result is 16 fixed characters plus 24 hex digits, 40 in
    // all.
    const QByteArray digest =
        QCryptographicHash::hash((canonical.isEmpty() ? QDir::cleanPath(folder) : canonical).toUtf8(),
                                 QCryptographicHash::Sha256);
    return QStringLiteral("korvane-profile-") + QString::fromLatin1(digest.toHex().left(24));
}

ProfileLock::Outcome ProfileLock::acquire(int handOverMs)
{
    // A repeated call must neither replace a lock that is held nor open a second server.
    if (m_lock && m_lock->isLocked())
        return Outcome::Held;
    if (!makeOwnerOnlyFolder(m_folder)) {
        qCWarning(lcProfile) << "profile folder cannot be made; running without its lock:" << m_folder;
        return Outcome::NotHeld;
    }
    m_lock = std::make_unique<QLockFile>(lockFilePath(m_folder));
    // Only a lock whose program is gone is taken over, however old a live one is.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        listenForLaterStarts();
        return Outcome::Held;
    }
    // LockFailedError means another holder; other errors mean the file itself could not be made,
    // so there is nobody to hand over to.
    if (m_lock->error() != QLockFile::LockFailedError) {
        qCWarning(lcProfile) << "profile lock cannot be made; running without it:" << lockFilePath(m_folder);
        return Outcome::NotHeld;
    }
    if (!handOver(handOverMs)) {
        qCWarning(lcProfile) << "the program that holds this profile did not answer; this start ends all the same";
        return Outcome::Unanswered;
    }
    return Outcome::HeldElsewhere;
}

void ProfileLock::listenForLaterStarts()
{
    const QString name = meetingName(m_folder);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A name left behind by a program that ended without closing it: the lock says it is gone.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name)) {
        qCWarning(lcProfile) << "later starts cannot reach this program:" << m_server->errorString();
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // The word may arrive in pieces: until its newline is there, the next readyRead
                // tries again.
                if (!socket->canReadLine())
                    return;
                const QByteArray word = socket->readLine();
                if (word != kLaterStart) {
                    socket->disconnectFromServer();
                    return;
                }
                socket->write(kTaken);
                socket->disconnectFromServer();
                emit laterStart();
            });
        }
    });
}

bool ProfileLock::handOver(int waitMs) const
{
    const QString name = meetingName(m_folder);
    const QDeadlineTimer deadline(waitMs);
    // The first program may hold the lock and not listen yet: it is asked again until the time is up.
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(kLaterStart);
            if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
                return false;
            // Ends on a full line, a closed connection or the deadline; the check below tells
            // which.
            while (!socket.canReadLine() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
            }
            return socket.canReadLine() && socket.readLine() == kTaken;
        }
        if (deadline.hasExpired())
            return false;
        // A connection can fail at once, so the pause keeps the retries from spinning.
        QThread::msleep(20);
    }
}

} // namespace korvane
