#include "services/offline/offlineStockRows.h"

#include "core/utf8Text.h"
#include "services/offline/offlineActionProjection.h"
#include "services/offline/offlineEffects.h"
#include "services/offline/offlineRecordMerge.h"

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <string>

namespace korvane {

namespace {

// Which members of an object are kept: the body's own, a sale line's, or all of them (inside a
// kept member, which the deltas read whole).
enum class Keep { Body, Line, All };

bool keptMember(Keep keep, const std::string &key)
{
    switch (keep) {
    case Keep::Body:
        return key == "warehouseId" || key == "productId" || key == "quantityDelta" || key == "terminalId"
               || key == "lines";
    case Keep::Line:
        return key == "productId" || key == "quantity";
    case Keep::All:
        return true;
    }
    return true;
}

// Builds the kept members as nlohmann's own tree builder would build them (a member named twice
// holds the last value, in the place of the first), skipping the rest without a tree.
class BodyPick final : public nlohmann::json_sax<Json>
{
public:
    Json result;
    bool namesLocal = false;

    bool null() override { return value(Json()); }
    bool boolean(bool v) override { return value(Json(v)); }
    bool number_integer(number_integer_t v) override { return value(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return value(Json(v)); }
    bool number_float(number_float_t v, const string_t &) override { return value(Json(v)); }
    bool string(string_t &v) override
    {
        // A local identifier anywhere makes the row one whose body is resolved: read whole.
        namesLocal = namesLocal || v.find("offline:") != string_t::npos;
        return value(Json(std::move(v)));
    }
    bool binary(binary_t &) override { return false; }

    bool start_object(std::size_t) override
    {
        if (skipping())
            return true;
        const Keep keep = m_frames.empty() ? Keep::Body : m_frames.back().elements;
        m_frames.push_back({place(Json::object()), keep, Keep::All});
        return true;
    }
    bool key(string_t &key) override
    {
        if (m_skip > 0)
            return true;
        Frame &frame = m_frames.back();
        if (!keptMember(frame.members, key)) {
            m_skipNext = true;
            return true;
        }
        m_member = &(*frame.node)[key];
        // A sale's lines keep only what a line moves.
        m_lines = frame.members == Keep::Body && key == "lines";
        return true;
    }
    bool end_object() override { return end(); }
    bool start_array(std::size_t) override
    {
        if (skipping())
            return true;
        const bool lines = m_lines;
        m_frames.push_back({place(Json::array()), Keep::All, lines ? Keep::Line : Keep::All});
        return true;
    }
    bool end_array() override { return end(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override { return false; }

private:
    struct Frame
    {
        Json *node = nullptr;
        Keep members = Keep::All;  // of an object: the members kept
        Keep elements = Keep::All; // of an array: how its objects keep theirs
    };

    // Whether the value starting here is not kept; a structure not kept is skipped to its end.
    bool skipping()
    {
        if (m_skip > 0) {
            ++m_skip;
            return true;
        }
        if (m_skipNext) {
            m_skipNext = false;
            m_skip = 1;
            return true;
        }
        return false;
    }
    bool end()
    {
        if (m_skip > 0)
            --m_skip;
        else
            m_frames.pop_back();
        return true;
    }
    bool value(Json v)
    {
        if (m_skip > 0)
            return true;
        if (m_skipNext) {
            m_skipNext = false;
            return true;
        }
        place(std::move(v));
        return true;
    }
    Json *place(Json v)
    {
        m_lines = false;
        if (m_frames.empty()) {
            result = std::move(v);
            return &result;
        }
        Json &node = *m_frames.back().node;
        if (node.is_array()) {
            node.push_back(std::move(v));
            return &node.back();
        }
        *m_member = std::move(v);
        return m_member;
    }

    std::vector<Frame> m_frames;
    Json *m_member = nullptr;
    int m_skip = 0;
    bool m_skipNext = false;
    bool m_lines = false;
};

} // namespace

bool offlineStockRowPathIsLight(QByteArrayView method, const QString &path)
{
    if (method.compare(QByteArrayView("POST"), Qt::CaseInsensitive) != 0 || path.contains(QLatin1String("offline:")))
        return false;
    const bool kind = path.endsWith(QLatin1String("/stock/movements"), Qt::CaseInsensitive)
                      || path.endsWith(QLatin1String("/pos/sales"), Qt::CaseInsensitive);
    // Neither an action on a record nor an item nested in one: nothing of it shows in a list
    // but its deltas.
    const std::optional<QString> last = offlineLastPathSegment(path);
    return kind && path.count(u'/') < 6 && last && !offlineIsActionVerb(last->toLower());
}

std::optional<Json> offlineStockBodyPick(std::string_view utf8)
{
    // What a whole decode refuses or mends is left to it. The reader below stops at a NUL byte as
    // at the end of the text, while the whole decode refuses a text holding one.
    if (utf8.find('\0') != std::string_view::npos || !isWellFormedUtf8(utf8) || !jsonNestingWithin(utf8))
        return std::nullopt;
    BodyPick pick;
    if (!Json::sax_parse(utf8.begin(), utf8.end(), &pick) || !pick.result.is_object() || pick.namesLocal)
        return std::nullopt;
    return std::move(pick.result);
}

namespace {

// What lexing reads once for many rows: each path's posting, each identifier's text. A day of
// postings names a few paths and a few hundred products in tens of thousands of rows.
class LexTerms
{
public:
    struct Path
    {
        QString method;
        QString path;
        // Told by the path alone (a sale's terminal is in each body), or none: not a light kind.
        std::optional<StockPosting> posting;
        QString terminals; // a sale's terminal list
    };

    const Path &pathOf(const QString &method, const QString &path)
    {
        for (const Path &known : m_paths)
            if (known.path == path && known.method == method)
                return known;
        OfflineMutationRecord probe;
        probe.method = method;
        probe.path = path;
        Path &told = m_paths.emplace_back();
        told.method = method;
        told.path = path;
        told.posting = recogniseStockPosting(probe);
        if (told.posting && told.posting->kind != StockPostingKind::PosSale
            && told.posting->kind != StockPostingKind::StockMovement)
            told.posting.reset();
        if (told.posting && told.posting->kind == StockPostingKind::PosSale)
            told.terminals = companyPrefix(path) + QLatin1String("/pos/terminals");
        return told;
    }

    StockIdTexts texts;

private:
    std::vector<Path> m_paths;
};

// Lays the light row of `row.path` from its body (its terminal and deltas); false, leaving the
// row as it was, when the body must be decoded whole.
bool lexRow(OfflineStockRow &row, const QString &method, std::string_view body, LexTerms &terms)
{
    const LexTerms::Path &path = terms.pathOf(method, row.path);
    if (!path.posting)
        return false;
    std::optional<Json> picked = offlineStockBodyPick(body);
    if (!picked)
        return false;
    StockPosting posting = *path.posting;
    if (posting.kind == StockPostingKind::PosSale)
        stockSaleTerminalOf(posting, *picked, path.terminals, &terms.texts);
    if (posting.kind == StockPostingKind::StockMovement || posting.listPath.isEmpty()) {
        row.stock.deltas = stockDeltasFromDocument(posting, *picked, Json(), &terms.texts);
        return true;
    }
    // A sale's lines with a warehouse standing in for the terminal's: a line moves stock whatever
    // warehouse it leaves, as long as there is one.
    static const Json someWarehouse{{"warehouseId", "?"}};
    std::vector<StockDelta> deltas = stockDeltasFromDocument(posting, *picked, someWarehouse, &terms.texts);
    for (StockDelta &delta : deltas)
        delta.warehouseId.clear();
    row.terminalList = std::move(posting.listPath);
    row.terminalId = std::move(posting.documentId);
    row.stock.deltas = std::move(deltas);
    return true;
}

} // namespace

std::optional<OfflineStockRow> offlineStockRowOf(const QString &method, const QString &path, std::string_view body)
{
    LexTerms terms;
    OfflineStockRow row;
    row.path = path;
    if (!lexRow(row, method, body, terms))
        return std::nullopt;
    return row;
}

bool offlineStockBodyMayWait(std::string_view utf8)
{
    return utf8.find("offline") == std::string_view::npos && utf8.find('\\') == std::string_view::npos;
}

namespace {

const QString kPost = QStringLiteral("POST");

// Rows handed to the lexing thread at once: enough that a hand-over costs little beside them.
constexpr size_t kBatchRows = 1024;

// One thread keeps up with the reading one; every further thread would keep a heap of its own.
Q_GLOBAL_STATIC(QThreadPool, lexingPool)

QThreadPool &lexingThread()
{
    static const bool single = [] {
        lexingPool()->setMaxThreadCount(1);
        return true;
    }();
    Q_UNUSED(single);
    return *lexingPool();
}

// Off the reading thread nothing may escape: whatever the lexing cannot handle is decoded whole.
void lexInto(OfflineStockRow &row, std::string_view body, LexTerms &terms)
{
    bool lexed = false;
    try {
        lexed = lexRow(row, kPost, body, terms);
    } catch (const std::exception &) {
        lexed = false;
    }
    if (!lexed) {
        row.terminalList.clear();
        row.terminalId.clear();
        row.stock.deltas.clear();
        row.whole = true;
    }
}

} // namespace

struct OfflineStockRowLexer::Batch
{
    OfflineStockRowLexer *lexer = nullptr; // outlives the batch's lexing (finish() waits for it)
    std::vector<OfflineStockRow *> rows;
    // Each row's mutation identifier and body, one after another.
    std::string texts;
    struct Ends
    {
        size_t id = 0;   // where the row's identifier ends in `texts` (its body starts)
        size_t body = 0; // where its body ends
    };
    std::vector<Ends> ends;
    std::atomic<bool> taken{false};
    QSemaphore done; // released once lexed

    void lex()
    {
        // The terms of a batch's rows, each text held once as soon as it is lexed (the reader
        // shares them across batches at the end).
        LexTerms terms;
        const std::string_view all(texts);
        size_t start = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            OfflineStockRow &row = *rows[i];
            const std::string_view id = all.substr(start, ends[i].id - start);
            row.stock.mutationId = QString::fromUtf8(id.data(), qsizetype(id.size()));
            lexInto(row, all.substr(ends[i].id, ends[i].body - ends[i].id), terms);
            start = ends[i].body;
        }
        texts.clear();
        {
            const std::lock_guard<std::mutex> hold(lexer->m_spareLock);
            lexer->m_spare.push_back(std::move(texts));
        }
        done.release();
    }
};

OfflineStockRowLexer::~OfflineStockRowLexer() { finish(); }

std::string OfflineStockRowLexer::spareText()
{
    const std::lock_guard<std::mutex> hold(m_spareLock);
    if (m_spare.empty())
        return {};
    std::string spare = std::move(m_spare.back());
    m_spare.pop_back();
    return spare;
}

void OfflineStockRowLexer::add(OfflineStockRow *row, std::string_view body, QByteArrayView mutationId)
{
    if (!m_warm) {
        // The first row here: what lexing reads once (its patterns, its constants) is made
        // before two threads may reach it.
        row->stock.mutationId = QString::fromUtf8(mutationId);
        LexTerms terms;
        lexInto(*row, body, terms);
        m_warm = true;
        return;
    }
    if (!m_open) {
        m_open = std::make_shared<Batch>();
        m_open->lexer = this;
        m_open->rows.reserve(kBatchRows);
        m_open->ends.reserve(kBatchRows);
        // A sale or movement is a line or two of text: the batch is not moved as it fills. The
        // text of a batch lexed already is taken again, its memory in place.
        m_open->texts = spareText();
        m_open->texts.reserve(kBatchRows * 224);
    }
    Batch &open = *m_open;
    open.rows.push_back(row);
    open.texts.append(mutationId.data(), size_t(mutationId.size()));
    const size_t idEnd = open.texts.size();
    open.texts.append(body);
    open.ends.push_back({idEnd, open.texts.size()});
    if (open.rows.size() < kBatchRows)
        return;
    std::shared_ptr<Batch> batch = std::move(m_open);
    m_started.push_back(batch);
    // Whoever comes first lexes it: a batch the lexing thread has not reached by finish() is
    // lexed by the reading thread there.
    lexingThread().start([batch] {
        if (!batch->taken.exchange(true))
            batch->lex();
    });
}

void OfflineStockRowLexer::finish()
{
    if (m_open) {
        m_open->taken = true;
        m_open->lex();
        m_open.reset();
    }
    // The batches the lexing thread has not reached are lexed here, newest first: it takes them
    // oldest first, so the two threads meet once in the middle. Taken in the same order as it,
    // this thread would wait for each batch it takes and find the next one taken meanwhile.
    for (auto batch = m_started.rbegin(); batch != m_started.rend(); ++batch)
        if (!(*batch)->taken.exchange(true))
            (*batch)->lex();
    for (const std::shared_ptr<Batch> &batch : m_started)
        batch->done.acquire();
    m_started.clear();
}

namespace {

template <typename Rows>
void freeApart(Rows rows)
{
    if (rows.empty())
        return;
    // Moved into the task and let go there, so the last owner is the lexing thread.
    lexingThread().start([held = std::make_shared<Rows>(std::move(rows))]() mutable { held.reset(); });
}

} // namespace

void offlineFreeApart(std::deque<OfflineStockRow> rows) { freeApart(std::move(rows)); }

void offlineFreeApart(std::vector<StockDeltaRow> rows) { freeApart(std::move(rows)); }

std::vector<StockDelta> offlineSaleDeltas(const OfflineStockRow &row, const Json &terminal)
{
    const QString warehouseId = offlineSaleWarehouseId(terminal);
    if (warehouseId.isEmpty())
        return {};
    std::vector<StockDelta> deltas = row.stock.deltas;
    for (StockDelta &delta : deltas)
        delta.warehouseId = warehouseId;
    return deltas;
}

} // namespace korvane
