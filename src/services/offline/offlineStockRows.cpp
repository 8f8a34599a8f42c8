#include "services/offline/offlineStockRows.h"

#include "core/utf8Text.h"
#include "services/offline/offlineActionProjection.h"
#include "services/offline/offlineRecordMerge.h"

#include <QSemaphore>
#include <QSet>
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
    // What a whole decode refuses or mends is left to it.
    if (!isWellFormedUtf8(utf8) || !jsonNestingWithin(utf8))
        return std::nullopt;
    BodyPick pick;
    if (!Json::sax_parse(utf8.begin(), utf8.end(), &pick) || !pick.result.is_object() || pick.namesLocal)
        return std::nullopt;
    return std::move(pick.result);
}

std::optional<OfflineStockRow> offlineStockRowOf(const QString &method, const QString &path, std::string_view body)
{
    std::optional<Json> picked = offlineStockBodyPick(body);
    if (!picked)
        return std::nullopt;
    OfflineMutationRecord probe;
    probe.method = method;
    probe.path = path;
    probe.body = std::move(*picked);
    const std::optional<StockPosting> posting = recogniseStockPosting(probe);
    if (!posting || (posting->kind != StockPostingKind::PosSale && posting->kind != StockPostingKind::StockMovement))
        return std::nullopt;
    OfflineStockRow row;
    row.path = path;
    if (posting->kind == StockPostingKind::StockMovement || posting->listPath.isEmpty()) {
        row.stock.deltas = stockDeltasFromDocument(*posting, *probe.body, Json());
        return row;
    }
    // A sale's lines with a warehouse standing in for the terminal's: a line moves stock whatever
    // warehouse it leaves, as long as there is one.
    row.terminalList = posting->listPath;
    row.terminalId = posting->documentId;
    static const Json someWarehouse{{"warehouseId", "?"}};
    row.stock.deltas = stockDeltasFromDocument(*posting, *probe.body, someWarehouse);
    for (StockDelta &delta : row.stock.deltas)
        delta.warehouseId.clear();
    return row;
}

bool offlineStockBodyMayWait(std::string_view utf8)
{
    return utf8.find("offline") == std::string_view::npos && utf8.find('\\') == std::string_view::npos;
}

namespace {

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

void lexInto(OfflineStockRow &row, std::string_view body)
{
    std::optional<OfflineStockRow> lexed;
    // Off the reading thread nothing may escape: whatever the lexing cannot handle is decoded whole.
    try {
        lexed = offlineStockRowOf(QStringLiteral("POST"), row.path, body);
    } catch (const std::exception &) {
        lexed.reset();
    }
    if (!lexed) {
        row.whole = true;
        return;
    }
    row.terminalList = std::move(lexed->terminalList);
    row.terminalId = std::move(lexed->terminalId);
    row.stock.deltas = std::move(lexed->stock.deltas);
}

} // namespace

struct OfflineStockRowLexer::Batch
{
    std::vector<OfflineStockRow *> rows;
    std::string bodies;          // one after another
    std::vector<size_t> ends;    // where each row's body ends in `bodies`
    std::atomic<bool> taken{false};
    QSemaphore done;             // released once lexed

    void lex()
    {
        // The terms of a batch's rows, each text held once as soon as it is lexed: tens of thousands
        // of rows name a few hundred products (the reader shares them across batches at the end).
        QSet<QString> terms;
        // Room for a batch's terms at once: the set is not grown and rehashed as it fills.
        terms.reserve(int(rows.size()));
        const auto share = [&terms](QString &text) { text = *terms.insert(text); };
        size_t start = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            OfflineStockRow &row = *rows[i];
            lexInto(row, std::string_view(bodies).substr(start, ends[i] - start));
            start = ends[i];
            share(row.terminalList);
            share(row.terminalId);
            for (StockDelta &delta : row.stock.deltas) {
                share(delta.warehouseId);
                share(delta.productId);
            }
        }
        bodies = std::string();
        done.release();
    }
};

OfflineStockRowLexer::~OfflineStockRowLexer() { finish(); }

void OfflineStockRowLexer::add(OfflineStockRow *row, std::string_view body)
{
    if (!m_warm) {
        // The first row here: what lexing reads once (its patterns, its constants) is made
        // before two threads may reach it.
        lexInto(*row, body);
        m_warm = true;
        return;
    }
    if (!m_open) {
        m_open = std::make_shared<Batch>();
        m_open->rows.reserve(kBatchRows);
        m_open->ends.reserve(kBatchRows);
        // A sale or movement is a line or two of text: the batch is not moved as it fills.
        m_open->bodies.reserve(kBatchRows * 192);
    }
    m_open->rows.push_back(row);
    m_open->bodies.append(body);
    m_open->ends.push_back(m_open->bodies.size());
    if (m_open->rows.size() < kBatchRows)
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
    for (const std::shared_ptr<Batch> &batch : m_started) {
        if (!batch->taken.exchange(true))
            batch->lex();
        batch->done.acquire();
    }
    m_started.clear();
}

namespace {

template<typename Rows>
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
