#pragma once

// One program per profile. Two programs on one offline database would both send the same
// waiting changes (only the idempotency key keeps the server from doing them twice) and race
// each other in the file. The first start takes the lock file in the profile's folder and
// listens for later starts; a later start finds the lock held, asks the first to bring its
// window forward and ends (telling the user when the first does not answer).

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace korvane {

class ProfileLock : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Held,          // this program holds the profile
        HeldElsewhere, // another program holds it: this one hands over and ends
        Unanswered,    // another program holds it and did not take the word in time (frozen): the
                       // user is told, and this one ends
        NotHeld,       // the lock cannot be made (the folder cannot be written): run without it
    };

    // `folder`: the profile's folder, where the offline database lives.
    explicit ProfileLock(QString folder, QObject *parent = nullptr);
    ~ProfileLock() override;

    // Takes the profile, or hands over to the program that holds it. A later start waits at most
    // `handOverMs` for the first to take its word (the first may still be starting).
    Outcome acquire(int handOverMs = 5000);

    // The lock file and the name the two starts meet under, for `folder`.
    static QString lockFilePath(const QString &folder);
    static QString meetingName(const QString &folder);

signals:
    // A later start on this profile handed over to this program: its window comes forward.
    void laterStart();

private:
    void listenForLaterStarts();
    // Tells the holder that a later start came; false when it could not be reached in time.
    bool handOver(int waitMs) const;

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace korvane
