#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace korvane {

class SecureStorage;

// What a read of one preference found.
struct PreferenceRead
{
    bool failed = false;          // the storage could not be read
    std::optional<QString> value; // none when nothing is stored
};

// The workspace preferences in secure storage, with the writes and removals of one key kept in
// order: while one is under way, later changes wait behind it and only the newest of them is
// written, so two quick changes always end with the newer state stored. A read waits for the
// writes of its key that were asked for before it. Failures never reach the callers.
class PanelPreferenceStore
{
public:
    explicit PanelPreferenceStore(SecureStorage &storage);
    ~PanelPreferenceStore();

    QCoro::Task<PreferenceRead> read(QString key);
    // Completes when this write, or a newer one of the same key, has finished or failed.
    QCoro::Task<void> write(QString key, QString value);
    QCoro::Task<void> remove(QString key);

private:
    struct KeyQueue;
    struct State;
    QCoro::Task<void> submit(QString key, std::optional<QString> value);
    static QCoro::Task<void> drain(std::shared_ptr<State> state, QString key, std::shared_ptr<KeyQueue> queue);
    struct Settled;

    std::shared_ptr<State> m_state;
};

} // namespace korvane
