#pragma once

// Test doubles for the questions the screens put to the user through their injectable
// interfaces: each answers from what the test scripted and keeps what it was asked.

#include "core/datePicker.h"
#include "core/fileOpenChooser.h"
#include "core/fileSaveChooser.h"
#include "core/textPrompter.h"
#include "core/timePicker.h"

#include <QDate>
#include <QList>
#include <QString>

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

// Answers every pick with `answer` (none: cancelled) and keeps what it was asked.
class ScriptedDatePicker final : public DatePicker
{
public:
    QCoro::Task<std::optional<QDate>> pick(DatePickRequest request) override
    {
        asked.append(request);
        co_return answer;
    }
    // The day each question started on.
    QList<QDate> offeredDays() const
    {
        QList<QDate> days;
        for (const DatePickRequest &request : asked)
            days.append(request.initial);
        return days;
    }
    QList<DatePickRequest> asked;
    std::optional<QDate> answer;
};

// Answers every pick with `answer` (none: cancelled) and keeps what it was asked.
class ScriptedTimePicker final : public TimePicker
{
public:
    QCoro::Task<std::optional<QTime>> pick(TimePickRequest request) override
    {
        asked.append(request);
        co_return answer;
    }
    QList<TimePickRequest> asked;
    std::optional<QTime> answer;
};

// Answers every save question with `answer` (none: cancelled) and keeps what it was asked.
class ScriptedFileChooser final : public FileSaveChooser
{
public:
    QCoro::Task<std::optional<QString>> chooseSaveFile(FileSaveRequest request) override
    {
        asked.append(request);
        co_return answer;
    }
    std::optional<QString> answer;
    QList<FileSaveRequest> asked;
};

// Answers every open question with `answer` (no paths: cancelled) and keeps what it was asked.
class ScriptedFileOpenChooser final : public FileOpenChooser
{
public:
    QCoro::Task<FileOpenAnswer> chooseOpenFiles(FileOpenRequest request) override
    {
        asked.append(request);
        co_return answer;
    }
    FileOpenAnswer answer;
    QList<FileOpenRequest> asked;
};

} // namespace korvane::test
