#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace korvane {

// This process and the programs it starts, as the application reaches them; tests hand in
// their own to point at a scratch install folder or to watch what gets started.
class ProcessServices
{
public:
    struct DetachedStart
    {
        bool started = false;
        qint64 processId = 0;
        QString errorText; // why it did not start
    };

    virtual ~ProcessServices() = default;

    virtual qint64 currentProcessId() const = 0;
    // The running executable's absolute path, as the platform resolves it.
    virtual QString executablePath() const = 0;
    // Starts `program` with each argument passed as one argument (no shell), without standard
    // streams and without anybody waiting for it, so it outlives this process.
    virtual DetachedStart startDetached(const QString &program, const QStringList &arguments,
                                        const QString &workingDirectory) = 0;

    // The real services of this process.
    static std::shared_ptr<ProcessServices> system();
};

// Not final: tests keep the real start and replace the rest.
class SystemProcessServices : public ProcessServices
{
public:
    qint64 currentProcessId() const override;
    QString executablePath() const override;
    DetachedStart startDetached(const QString &program, const QStringList &arguments,
                                const QString &workingDirectory) override;
};

} // namespace korvane
