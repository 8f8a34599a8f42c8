#pragma once

// The decisions the module kit makes for every screen, apart from the widgets: a dropdown's
// choices, a warning shown instead of sending, whether a record has an id, which state a
// list shows and whether it says it was cut short, what a screen's header takes from its
// catalogue entry, which actions a record's status offers, and whether a written reason is long
// enough to send.

#include "core/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

namespace korvane {

// ---- Forms ----

// A warning shown instead of sending: its title and text.
struct FormWarning
{
    QString title;
    QString message;
    bool operator==(const FormWarning &) const = default;
};

// One entry of a dropdown: what it shows and the value it carries (none: "no choice").
struct FormChoice
{
    QString label;
    std::optional<QString> value;
    bool operator==(const FormChoice &) const = default;
};

// A record the server can be asked about: its `id` as text is not blank. A record without one
// is shown but offers no detail, edit or action (its path would name the whole list).
bool recordHasId(const Json &record);

// ---- Lists ----

enum class ModuleListState { Loading, Error, Empty, Rows };

// What the controller says about a list's latest read.
struct ModuleListRead
{
    bool loading = false; // a read runs
    bool failed = false;  // the latest read failed
    bool hasMore = false; // the server holds rows the read did not bring
};

// How a screen shows its reads.
struct ModuleListPolicy
{
    // A reload over shown rows replaces them with the loading state (else the rows stay).
    bool loadingHidesRows = false;
    // A failed read with nothing left to show is the error state (else the empty one).
    bool showsErrors = false;
};

ModuleListState moduleListState(const ModuleListRead &read, bool hasRows, const ModuleListPolicy &policy);

// "İlk N kayıt gösteriliyor; aramayı daraltın." for the `shown` rows of a list the server cut
// short; "" when nothing was left out or nothing is shown.
QString moduleListTruncatedText(bool hasMore, std::size_t shown);

// What the open screen says of figures this computer's store gave it: "Çevrimdışı: 18.12.2026
// 10:42 itibarıyla okunan bilgiler" (local time) when they were read from the server then, the
// sentence for a screen made of waiting changes alone when no time is known, "" while the screen
// shows the server's figures (no line).
QString storedFiguresNote(bool fromStore, const std::optional<QDateTime> &readAt);

// ---- Header ----

// Where a screen's header takes its texts from.
struct ModuleHeaderSource
{
    // The catalogue keys that count as this screen's entry; empty: whatever entry it is given.
    QStringList keys;
    QString title; // the screen's own
    QString text;
    // The entry's own `title` and `desc` come first, the screen's stand in for what it lacks.
    bool entryTexts = false;
};

// The header as shown: the entry's icon name and note only when the entry is the screen's own.
struct ModuleHeaderTexts
{
    QString icon; // a catalogue icon name; "" for the screen's fallback glyph
    QString title;
    QString text;
    QString note; // the entry's `partial`: what the module does not cover yet
    bool operator==(const ModuleHeaderTexts &) const = default;
};
ModuleHeaderTexts moduleHeaderTexts(const Json &entry, const ModuleHeaderSource &source);
// What stands where a module or a view of it has no screen of its own.
QString moduleWithoutScreenText();

// ---- Detail dialogs ----

// The actions one status offers.
struct StatusActions
{
    QString status;
    QStringList actions;
};
// The actions of the row whose status is `status`, compared whole and as written: "POSTED"
// offers nothing of "POST" or "POSTED_PARTIAL", and "posted" is another status. Callers give
// the code as their rules read it. None for a status the table does not hold.
QStringList actionsForStatus(const std::vector<StatusActions> &table, const QString &status);

enum class ReasonCheck { Accepted, Blank, TooShort };
// A reason as typed against the `minimumLength` characters it needs once trimmed. Blank is told
// apart (nothing written reads as giving up); with no minimum every answer is accepted.
ReasonCheck checkReason(const QString &reason, int minimumLength);
// "Neden en az N karakter olmalıdır."
QString reasonTooShortText(int minimumLength);

} // namespace korvane
