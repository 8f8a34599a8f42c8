#pragma once

// Postings keep the books: posting a sales invoice or a purchase document, a point-of-sale sale,
// and a cheque or promissory note taken or given (and collected, paid or sent back) each write
// their journal entry on the accounts a Turkish chart uses for them, on the document's day. The
// entry is checked before the posting is made, so a day in a closed period refuses the posting
// and nothing is left half done; taking a posting back writes the entry's mirror on the day it
// is taken back. A company whose chart lacks the accounts keeps no books, and its postings move
// only what they moved before.

#include "devBookValues.h"
#include "devBooks.h"
#include "devReply.h"
#include "devStore.h"

#include <QStringList>
#include <QUrlQuery>

#include <functional>
#include <optional>
#include <string>

namespace korvane::devserver {

// One line of an entry, by chart code, as the client sends it.
Json journalLine(const char *code, const std::string &description, bookValues::Cents debit, bookValues::Cents credit);

// A posted entry from `sourceType`, on `day` (blank: the day it is made), of the branch named (none
// when blank), with its lines; completeJournal numbers it and checks it.
Json journalEntry(const char *sourceType, const QString &day, const std::string &description, const Json &branchId,
                  Json lines);

// A change made together with its journal entry (none: the change alone). A refusal of the
// entry for a closed period is the answer and the change is not made; any other refusal (an
// account the chart lacks) leaves the change without an entry. Once the change has gone
// through, the entry is kept with `sourceId` as its source (the new record's id when blank) and
// the answer names it as `journalId`.
std::optional<Reply> withJournal(ResourceStore &store, std::optional<Json> entry,
                                 const std::function<std::optional<Reply>()> &change, const QString &sourceId = {});

// The entry of a source that no later entry has taken back; none when there is none.
std::optional<Json> openEntryOf(const Books &books, const QString &sourceId);

// The mirror of an entry, made on the day it is taken back; none for none.
std::optional<Json> mirrorOf(const std::optional<Json> &entry);

// Keeps a completed entry with `sourceId` as its source; an entry the books refuse is not kept.
void keepEntry(ResourceStore &store, const Json &entry, const QString &sourceId);

// A record of `collection` loaded as already posted gets what its posting would have done, on its
// own day: a completed point-of-sale sale its entry and its goods out of the till's warehouse, a
// cheque or note still held or given its entry and its account's movement, a posted
// self-employment receipt its entry (its client's movement is settleAccounts', as every posted
// document's). Nothing for a record that has its entry already, or for any other record.
void bookStandingRecord(ResourceStore &store, const QString &collection, const Json &record);

// "invoices/<id>/post|reverse-posting" and the same of "professional-receipts", "accounting/purchases/<id>/post|reverse", "pos/sales"
// and its "void", "cheque-bills" and their "status": the change with its entry; none for every
// other request.
std::optional<Reply> postingJournalReply(ResourceStore &store, const QString &method, const QStringList &path,
                                         const QUrlQuery &query, const Json &body);

} // namespace korvane::devserver
