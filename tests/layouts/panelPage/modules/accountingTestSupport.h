#pragma once

// The accounting and purchase screens' test room: a signed-in workspace on the test server
// (company "c1"), a shown host window, the clock on 5 March 2026 09:30 local time, a prompter
// that answers from a queue, and readers for the changes sent and the dialog on screen.

#include "cli/panelCli/panelChangesSupport.h"
#include "core/textPrompter.h"

#include <QApplication>
#include <QWidget>

#include <deque>
#include <optional>

namespace korvane::test {

// Answers prompts with the queued replies in order, "cancelled" once they run out.
class RecordingPrompter final : public TextPrompter
{
public:
    QCoro::Task<std::optional<QString>> ask(TextPromptRequest request) override
    {
        asked.append(request);
        std::optional<QString> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        co_return answer;
    }
    QList<TextPromptRequest> asked;
    std::deque<std::optional<QString>> answers;
};

struct AccountingScreenFixture : ChangesFixture
{
    AccountingScreenFixture()
    {
        host.resize(1280, 900);
        host.show();
        // The dialogs start on 5 March 2026, local time.
        clock.set(QDateTime(QDate(2026, 3, 5), QTime(9, 30)));
    }

    void grant(const QStringList &keys, bool allBranches = true)
    {
        panel->permissions.assign(std::vector<QString>(keys.cbegin(), keys.cend()));
        panel->access.set(Json{{"allBranches", allBranches}});
    }

    template <typename T>
    static T *shownDialog()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<T *>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // What the screens sent besides reads.
    QList<RecordedRequest> changes() const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : server.requests()) {
            if (request.method != "GET")
                found.append(request);
        }
        return found;
    }

    QWidget host;
    RecordingPrompter prompter;
};

} // namespace korvane::test
