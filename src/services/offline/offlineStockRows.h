#pragma once

// Waiting stock postings read lightly for a stock balance list: a day of sales and movements
// reaches such a list only through the quantities each moves, so a row is read for the members
// its deltas are made of, not decoded into a whole record with a tree of its body. Anything that
// could make such a row do more (a local identifier, a body that is not a plain object) leaves it
// to be decoded whole, as every other row is.

#include "core/json.h"
#include "services/offline/offlineStockDeltas.h"

#include <QByteArrayView>
#include <QString>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// A row of a balance read that lays only its stock deltas. Kept small: a day of postings is
// tens of thousands of them, and every new page of memory they take costs the start.
struct OfflineStockRow
{
    size_t before = 0; // the number of whole records read before it (its place among them)
    qint64 rowid = 0;
    QString path;
    // A sale's terminal (list path and identifier), whose warehouse its lines leave: looked up by
    // the read. Empty for a movement, which names its warehouse.
    QString terminalList;
    QString terminalId;
    // The row's deltas; a sale's name no warehouse until its terminal is known.
    StockDeltaRow stock;
    // Its body turned out to need a whole decode: it is read again by its rowid and laid whole.
    bool whole = false;
};

// Whether a waiting row of `method` and `path` (as stored) may be read lightly for a balance
// list: a sale at a point of sale or a stock movement, naming no local record in its path.
bool offlineStockRowPathIsLight(QByteArrayView method, const QString &path);

// The body's members that a light row's deltas are read from, as a whole decode gives them
// (later duplicates win, numbers keep their kind); none when the body must be decoded whole:
// not well-formed, not an object, nested too deep, or naming a local record anywhere.
std::optional<Json> offlineStockBodyPick(std::string_view utf8);

// The light row of a sale or movement (its path, terminal and deltas; its place, rowid and
// mutation identifier are the reader's); none when the body must be decoded whole. `path` as the
// row stores it.
std::optional<OfflineStockRow> offlineStockRowOf(const QString &method, const QString &path, std::string_view body);

// Whether a light row's body may be lexed apart from the read of its row: it names no local
// record and holds no escape, so a failed lexing leaves nothing a whole decode of it would have
// named. Any other body is lexed where it is read.
bool offlineStockBodyMayWait(std::string_view utf8);

// Lexes the bodies of light rows on a thread of its own while the rows are still being read: a day of
// postings costs the reading thread the steps of its rows, not the lexing of their bodies. Each
// row takes its path, terminal and deltas once lexed, or is marked to be laid whole.
class OfflineStockRowLexer
{
public:
    OfflineStockRowLexer() = default;
    ~OfflineStockRowLexer(); // waits for the bodies handed out
    OfflineStockRowLexer(const OfflineStockRowLexer &) = delete;
    OfflineStockRowLexer &operator=(const OfflineStockRowLexer &) = delete;

    // `row` (POST, its path set) stays where it is until finish(); the body and the mutation
    // identifier (as stored) are copied, and the row takes the identifier's text when lexed.
    void add(OfflineStockRow *row, std::string_view body, QByteArrayView mutationId);
    // Lexes what the lexing thread has not taken yet and waits for the rest.
    void finish();

    struct Batch;

private:
    std::string spareText();

    std::shared_ptr<Batch> m_open;
    std::vector<std::shared_ptr<Batch>> m_started;
    bool m_warm = false;
    // The texts of lexed batches, kept for the next ones: their memory is touched once.
    std::mutex m_spareLock;
    std::vector<std::string> m_spare;
};

// Frees a read's rows on the lexing thread: tens of thousands of small texts and lists are not
// freed by the thread that is about to paint the answer. Nothing may point into them any more.
void offlineFreeApart(std::deque<OfflineStockRow> rows);
void offlineFreeApart(std::vector<StockDeltaRow> rows);

// A light sale's deltas once its terminal's document is known (null when not found).
std::vector<StockDelta> offlineSaleDeltas(const OfflineStockRow &row, const Json &terminal);

} // namespace korvane
