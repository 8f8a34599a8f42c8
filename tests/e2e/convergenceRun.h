#pragma once

// One randomized run of the workspace controller against the development server: a seed decides
// a sequence of changes (accounts and products created and edited, collections and payments,
// stock movements and transfers, of seed products and of products the run created, material
// usages, and the modules' sales and their voids, part uses, postings of documents made before
// the run or by it, count sessions, and sendings to the e-document provider next to edits of the
// same document that wait here),
// server stops and starts, dropped answers, synchronisation passes and passes run in a child
// process that is killed midway. The run keeps what it expects
// the server to end up holding and lists every disagreement it finds, with the trace that led
// to it.

#include "cli/panelCli/panelController.h"
#include "cli/panelCli/panelTestSupport.h"
#include "tools/devserver/devServerFixture.h"

#include <QStringList>

#include <cmath>

#include <functional>

#include <map>
#include <memory>
#include <random>
#include <vector>

namespace korvane::test {

// How the checks read and compare figures.
inline QString convergenceText(const Json &value) { return QString::fromStdString(jsonText(value)); }
inline double convergenceNumber(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>()).toDouble();
    return 0;
}
inline bool convergenceNear(double a, double b) { return std::abs(a - b) < 0.005; }
inline QString convergenceFigure(double value) { return QString::number(value, 'f', 3); }

// Environment of the child process that runs one synchronisation pass.
inline constexpr const char *kChildPassVariable = "KORVANE_CONVERGENCE_CHILD";
// Runs the child's pass when the variable is set; the test's own main otherwise.
int runChildPassIfAsked();

class ConvergenceRun
{
public:
    explicit ConvergenceRun(quint32 seed);
    ~ConvergenceRun();

    // `steps` random steps, then the server listens and passes run until the outbox is empty.
    void play(int steps);
    // The four checks at the end; offline checkpoints are checked while playing.
    void checkEnd();

    // The kinds of step; `step` plays one, its details (which record, how much) chosen by the seed.
    enum class Step {
        CreateAccount,
        EditAccount,
        CreateProduct,
        EditProduct,
        CashMovement,
        StockMovement,
        InvalidStockMovement,
        Transfer,
        MaterialUsage,
        ModuleOperation,
        StopServer,
        StartServer,
        DropNextAnswer,
        SyncPass,
        KilledPass,
        ReloadLists,
        OfflineCheckpoint,
    };
    void step(Step kind);
    // Picks by the seed's sequence: the next choice of `count`.
    int choose(int count);

    struct Figures
    {
        int changes = 0;
        int stops = 0;
        int droppedAnswers = 0;
        int killedPasses = 0;
        int checkpoints = 0;
    };
    Figures figures;
    // Operations by kind ("collection", "transfer", "sale", "purchase", …): accepted, and of
    // those kept waiting here when they were made.
    std::map<QString, std::pair<int, int>> moduleFigures;
    QString moduleFiguresText() const;
    QStringList faults;                  // what disagreed, empty when the run converged
    QStringList trace;                   // every step with its outcome
    QStringList faultKinds;              // the kinds of disagreement found, once each
    QString replayHint(int steps) const; // the command line that plays this run again

    // What the server holds and what the screens show, for the checks and the fixed cases.
    std::optional<Json> serverRecord(const char *collection, const char *codeKey, const QString &code) const;
    double serverBalance(const QString &accountCode) const;
    double serverQuantity(const QString &warehouseId, const QString &productId) const;
    // The balance the account's finance view shows, read as the view reads it.
    double shownBalance(const QString &accountId);
    double shownQuantity(const QString &warehouseId, const QString &productId) const;
    // A product's code: the one its stock rows and the checks name it by, whatever id (local or
    // the server's) a change used.
    QString productCodeOf(const QString &productId) const;
    // The quantity of the pair in balance rows as a stock screen shows them: every row of the
    // warehouse that names the product by code or by any id it had (a pair shown twice sums).
    double quantityIn(const std::vector<Json> &rows, const QString &warehouseId, const QString &productCode) const;
    double serverQuantityOf(const QString &warehouseId, const QString &productCode) const;
    QString listId(const ObservableList<Json> &list, const char *codeKey, const QString &code) const;
    // Accounts, products and stock balances read as their screens read them.
    void reloadLists();
    // Waits until the server has been quiet for a moment.
    void settle();
    quint32 seed() const { return m_seed; }

    // Timing and users (convergenceTiming.cpp). Now and then, by the seed, a step saves changes
    // while a pass is delivering, or another user signs in while a pass is under way; some steps
    // do not wait for the server to be quiet. Returns true when it played a step of its own.
    bool concurrencyStep();
    void savesDuringAPass();
    void switchUserDuringAPass();
    // Every change went out as the user who made it.
    void checkSenders();
    // The run's last step: another user of the company signs in on this computer while changes of
    // the run's user wait here, and reads the screens online and offline; none of their figures
    // holds a change of the run's user. Then the run's user signs in again.
    void anotherUserWhileOursWait();
    struct ConcurrencyFigures
    {
        int passesWithSaves = 0;
        int savedDuringPasses = 0;
        int switches = 0;
        int hurriedSteps = 0;
    };
    ConcurrencyFigures concurrency;

    DevFixture fx;
    RecordingNavigator navigator;
    RecordingNotifier notifier;
    RecordingConfirmer confirmer;
    std::unique_ptr<PanelController> panel;

private:
    struct Record
    {
        QString code;
        bool expected = false;                     // the creation was reported done or queued
        bool ours = false;                         // made by this run (else from the seed)
        std::map<std::string, std::string> fields; // last accepted value of each edited field
    };
    struct StockDelta
    {
        QString warehouseId;
        QString productId; // as the change named it (a local id while the product's creation waits)
        double change = 0;
        bool counted = false; // a count: `change` is what the pair holds from then on
    };
    struct Effect
    {
        QString marker; // the note that finds it on the server
        enum Kind { Cash, Movement, Transfer, Usage, Document, Count } kind = Cash;
        QString document; // which module operation a Document or Count effect is; its marker names it
        bool expected = false;
        QString accountCode; // the account it moves by balanceDelta, "" when none
        double balanceDelta = 0;
        std::vector<StockDelta> stock;
    };

    void createRecord(bool account);
    void editRecord(bool account);
    // A product for a stock change: now and then one the run created (by the id the products list
    // shows it by now), else a seed product.
    QString pickStockProduct();
    void cashMovement();
    void stockMovement(bool invalid);
    void transfer();
    void materialUsage();
    void killedPass();

    // Module operations (convergenceOps.cpp).
    struct ModuleDocument
    {
        QString kind; // "purchase", "despatch", "receipt", "production", "subcontract"
        QString code; // its document number or code, which finds it on the server
        QString id;   // as this computer knows it: a local id while its creation waits
        bool createdHere = false;
        QString warehouseId;
        QString productId; // its line, the material used or sent
        QString outputProductId;
        QString accountCode;
        double quantity = 0;
        double amount = 0; // what its posting moves the account by
        bool used = false;
        bool sent = false; // to the e-document provider (a despatch note)
    };
    void prepareModuleDocuments();
    // What creates the document on the server: its list and body; fills its amount.
    std::pair<QString, Json> moduleDocumentBody(ModuleDocument &document, const std::function<int(int)> &draw);
    void createDocument();
    void moduleOperation();
    void posSale();
    // A sale made by the run is voided: its stock comes back to its terminal's warehouse.
    void posVoid();
    // A despatch note is sent to the e-document provider, sometimes right after an edit of it was
    // kept here while the server was away: the edit must reach the server first.
    void despatchSend();
    void checkSendOrder();
    void partUse();
    void documentPosting(ModuleDocument &document);
    int documentEffectCount(const Effect &effect) const;
    // Counted under `label`, else under the effect's operation.
    void countModuleOperation(const Effect &effect, int waitingBefore, const QString &label = QString());

    // Count sessions (convergenceCounts.cpp): opened, scanned and completed over several steps.
    struct CountSession
    {
        QString code;
        QString id; // as this computer knows it
        QString warehouseId;
        std::map<QString, double> counted; // accepted scans by product
        int scans = 0;                     // accepted scans
        bool done = false;
    };
    void countStep();
    void scanInto(CountSession &session);
    void completeCount(CountSession &session);
    std::optional<Json> serverSession(const QString &code) const;
    int countEffectCount(const Effect &effect) const;
    // The difference the server's posting of a count moved the pair by; checks what it counted.
    double countedDifference(const Effect &effect, const StockDelta &delta);
    void checkCounts();
    void syncUntilEmpty();
    // The screens read offline, each against the server's figure plus what waits
    // (convergenceCheckpoint.cpp).
    void offlineCheckpoint();
    void checkOfflineRecords();
    void checkOfflineBalances(const std::map<QString, double> &pendingBalance);
    void checkOfflineStock(const std::map<std::pair<QString, QString>, double> &pendingStock,
                           const std::map<std::pair<QString, QString>, double> &pendingCount);

    int serverEffectCount(const Effect &effect) const;
    void noteFault(const QString &kind, const QString &text);
    void log(const QString &text);

    void settleUnlessHurried();
    void saveAnyChange();
    // Something waits for a pass (kept while the server is away when nothing did); false when nothing can.
    bool queueSomethingToDeliver();
    // Holds a pass that has started on the queue after it delivered a few changes; how many it delivered.
    int holdAPassMidway(bool &ended, bool requests);
    bool m_hurried = false;

    quint32 m_seed;
    std::mt19937 m_random;
    int m_step = 0;
    std::map<QString, Record> m_accounts;
    std::map<QString, Record> m_products;
    std::vector<Effect> m_effects;
    QStringList m_warehouseIds;
    QStringList m_productIds;
    std::map<QString, double> m_seedBalances;
    std::map<std::pair<QString, QString>, double> m_seedStock;
    QString m_terminalId;
    QString m_jobId;
    std::vector<ModuleDocument> m_documents;
    std::vector<CountSession> m_counts;
    std::map<QString, QString> m_barcodes;     // product id → its barcode before the run
    std::map<QString, QString> m_productCodes; // product id (local or the server's) → its product code
    struct Sale
    {
        QString marker; // its sale number
        QString warehouseId;
        QString productId;
        double quantity = 0;
        bool voided = false;
    };
    std::vector<Sale> m_sales;
    // Despatch notes whose sending was asked for: the edits of each accepted before it.
    struct Sending
    {
        QString code;
        int editsBefore = 0;
    };
    std::vector<Sending> m_sendings;
    std::map<QString, int> m_despatchEdits; // document code → edits accepted
    // Changes the server carried out, in order, as (method, path).
    std::vector<std::pair<QByteArray, QByteArray>> m_served;
};

} // namespace korvane::test
