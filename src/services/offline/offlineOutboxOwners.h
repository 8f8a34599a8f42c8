#pragma once

// Who wrote each outbox row: the user_key column of the row itself (null for a row another
// writer put there, which counts as the user ""). Files of earlier versions kept it in a table
// of its own beside the outbox, with an index by user, and the folding check had an index of its
// own: three more B-trees written with every change where one index now serves both.

namespace korvane {

class SqliteConnection;
struct SqlResult;

// Gives a file's outbox its owner column, carries every owner an earlier version kept apart into
// it, and leaves the one index by status, owner and path. Safe to run at every opening (it does nothing
// on a file that has it); runs inside the opening's transaction. A file without an outbox is
// left as it is.
SqlResult keepOutboxOwnersInRows(SqliteConnection &db);

} // namespace korvane
