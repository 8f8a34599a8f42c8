// Every change operation through the one change path, against the local server: accepted (the
// success notice and the reload), kept in the outbox while the server refuses connections (the
// queued notice and the local row, never the done text), refused with 409 and 422 (the error,
// nothing read again), and a change of one record with a blank id (nothing sent at all).
#include "cli/panelCli/panelAccountFinance.h"
#include "cli/panelCli/panelChangePath.h"
#include "panelChangesSupport.h"
#include "support/clientIdle.h"
#include "support/testEntry.h"

namespace tst_panelchangepath {

using namespace korvane;
using namespace korvane::test;

namespace {

using RowCheck = std::function<bool(PanelController &)>;

// A list the reload of an operation reads: served online once so the cache can answer it later.
struct ListSeed
{
    // The same relative form as Operation::path; apiRoute() turns it into the route the local
    // server answers.
    QString route; // relative to the API root
    // The payload alone; envelopeOk() wraps it into a server answer when the route is set up.
    Json data;
    // Must read the route above. If it read another one, the list would not be in the cache when
    // the reload runs offline.
    std::function<QCoro::Task<void>(PanelController &)> load;
};

// One row of the table that outcomes() runs through every outcome. The defaults describe a
// creation that is sent with POST, shows the general queued notice and reads nothing again, so an
// entry names just what differs from that.
struct Operation
{
    QByteArray method = "POST";
    QString path; // relative to the API root, with `id`
    QString id;   // the record the change acts on; empty for a creation
    // The id is handed in and not captured, so that the blank id outcome can run the very same
    // call with an id that is no id. Creations ignore the argument.
    std::function<QCoro::Task<bool>(PanelController &, QString id)> run;
    QString successTitle;
    QString successText;
    bool showsAnswerMessage = false; // the server's own message replaces `successText`
    // The general wording of a queued change. Operations with words of their own, such as the
    // cheques and the core records, replace the title, the text or both.
    QString queuedTitle = panelQueuedTitle();
    QString queuedText = offlineQueuedMessage();
    // Compared as a prefix, so a value ending in a slash accepts a read of anything below it: "GET
    // /companies/c1/stock/" is met by whichever stock list is read first.
    QString reload; // the start of the request line the success reads again; empty: no list
    // True asks for exactly one dashboard refresh after an accepted change. False makes no demand
    // of its own.
    bool reloadsDashboard = false;
    std::vector<ListSeed> seeds;
    RowCheck showsLocalRow; // after a queued answer; empty where no list holds the change
};

// Gives the first row with the id, or null when there is none. The pointer leads into the vector
// that was passed in, so it holds only as long as that vector lives unchanged.
const Json *rowWithId(const std::vector<Json> &rows, const QString &id)
{
    for (const Json &row : rows)
        if (textAt(row, "id") == id)
            return &row;
    return nullptr;
}

// Counts a row as pending only if the marker is the boolean true; a row without the marker is not
// pending.
bool pending(const Json &row) { return jsonMember(row, "_offlinePending") == Json(true); }

// The part of the workspace that holds a list of type `Part`.
WorkspaceCore &partOf(PanelController &p, WorkspaceCore *) { return p.core(); }
FinanceFamily &partOf(PanelController &p, FinanceFamily *) { return p.finance(); }
SalesFamily &partOf(PanelController &p, SalesFamily *) { return p.sales(); }
StockFamily &partOf(PanelController &p, StockFamily *) { return p.stock(); }
PeopleFamily &partOf(PanelController &p, PeopleFamily *) { return p.people(); }

// The type of the member pointer says which part holds the list: &FinanceFamily::chequeBills makes
// Part FinanceFamily, and the typed null pointer then picks the matching partOf() overload. That
// pointer is a tag and is not read. A list in a further part of the workspace needs one more
// overload.
template <typename Part>
const ObservableList<Json> &listIn(PanelController &p, ObservableList<Json> Part::*list)
{
    return partOf(p, static_cast<Part *>(nullptr)).*list;
}

// A queued creation: a pending row with an "offline:" id and the value sent.
template <typename Part>
RowCheck createdRow(ObservableList<Json> Part::*list, const char *key, const char *value)
{
    // The lambda keeps the key and value as bare pointers and runs long after this function has
    // returned. Callers therefore have to pass string literals, as the tables here do, and not
    // text from a temporary.
    return [=](PanelController &p) {
        // The id of a queued creation is not known beforehand, so the row is searched by its
        // prefix. Prefix, value and marker have to meet in the same row; spread over several rows
        // they do not count.
        for (const Json &row : listIn(p, list).get())
            if (textAt(row, "id").startsWith(u"offline:") && textAt(row, key) == QString::fromUtf8(value)
                && pending(row))
                return true;
        return false;
    };
}

// A queued change of one record: the record shows the new value, marked pending.
template <typename Part>
RowCheck changedRow(ObservableList<Json> Part::*list, const char *id, const char *key, const char *value)
{
    // Here the id is known, so one row is examined. The check fails if the record has gone from
    // the list, still shows the old value, or shows the new one without the pending marker.
    return [=](PanelController &p) {
        const Json *row = rowWithId(listIn(p, list).get(), QString::fromLatin1(id));
        return row && textAt(*row, key) == QString::fromUtf8(value) && pending(*row);
    };
}

// Wraps the rows under the name the list has in the server's answer. The key "items" with one row
// of id a1 gives {"items":[{"id":"a1"}]}; the warehouses come under "warehouses" instead.
ListSeed seed(const QString &route, const char *key, const char *rows,
              std::function<QCoro::Task<void>(PanelController &)> load)
{
    Json data = Json::object();
    data[key] = Json::parse(rows);
    return {route, std::move(data), std::move(load)};
}

// Each of these serves as the path of a change, the start of the expected reload and the route of
// a seed, so the three cannot drift apart. The routes all belong to company c1.
const QString kChart = QStringLiteral("/companies/c1/accounting/chart");
const QString kJournals = QStringLiteral("/companies/c1/accounting/journals");
const QString kPeriods = QStringLiteral("/companies/c1/accounting/periods");
const QString kPurchases = QStringLiteral("/companies/c1/accounting/purchases");
const QString kCheques = QStringLiteral("/companies/c1/cheque-bills");

// Holds the account a1 that "chart account changed" renames. The creation uses the same seed, so
// its new row has to appear in a list that already has one.
ListSeed chartSeed()
{
    return seed(kChart, "items", R"([{"id":"a1","code":"100","name":"Kasa","status":"ACTIVE"}])",
                [](PanelController &p) { return p.finance().loadAccountingChart(); });
}
// The journal j1 starts as POSTED, so REVERSED after the queued reversal can only come from the
// local change.
ListSeed journalSeed()
{
    return seed(kJournals, "items", R"([{"id":"j1","entryNo":"1","sourceType":"MANUAL_JOURNAL","status":"POSTED"}])",
                [](PanelController &p) { return p.finance().loadAccountingJournals(); });
}
// Two periods in opposite states: p1 is open and can be closed, p2 is closed and can be reopened.
// With a single period one of the two operations would start from the state it is meant to reach,
// and its row check would prove less.
ListSeed periodSeed()
{
    return seed(kPeriods, "items",
                R"([{"id":"p1","code":"2026","status":"OPEN"},{"id":"p2","code":"2025","status":"CLOSED"}])",
                [](PanelController &p) { return p.finance().loadAccountingPeriods(); });
}
// Again one record for each direction: pu1 is a draft to be posted, pu2 is posted and can be
// reversed.
ListSeed purchaseSeed()
{
    return seed(kPurchases, "items", R"([{"id":"pu1","status":"DRAFT"},{"id":"pu2","status":"POSTED"}])",
                [](PanelController &p) { return p.finance().loadAccountingPurchases(); });
}
ListSeed chequeSeed()
{
    return seed(kCheques, "items", R"([{"id":"cb1","status":"RECEIVED","serialNo":"A-1","amount":1500}])",
                [](PanelController &p) { return p.finance().loadChequeBills(); });
}

// The finance family: the accounting centre, periods, purchases, cheques, cash, snapshots.
std::map<QString, Operation> financeOperations()
{
    // The map key names the operation in the test rows, and outcomes() finds the operation again
    // by it. It has to be unique here and across coreOperations() as well, since the two maps are
    // merged.
    std::map<QString, Operation> ops;
    Operation op;

    // The same variable serves for every entry, so it is set back to the defaults each time.
    // Without this, a PATCH, an id, a seed or an answer flag of the entry before would carry over
    // into the next one.
    op = {};
    op.path = kChart;
    // Without an id the call creates an account; the next entry passes one to the same method and
    // expects a PATCH of that account.
    op.run = [](PanelController &p, QString) {
        return p.finance().saveAccountingAccount(Json{{"code", "120"}, {"name", "Alıcılar"}}, std::nullopt);
    };
    op.successTitle = QStringLiteral("Muhasebe Hesabı Oluşturuldu");
    op.successText = QStringLiteral("Yeni hesap planınıza eklendi.");
    op.reload = QStringLiteral("GET ") + kChart;
    op.seeds = {chartSeed()};
    op.showsLocalRow = createdRow(&FinanceFamily::accountingChart, "code", "120");
    ops[QStringLiteral("chart account created")] = op;

    op = {};
    op.method = "PATCH";
    op.path = kChart + QStringLiteral("/a1");
    op.id = QStringLiteral("a1");
    op.run = [](PanelController &p, QString id) {
        return p.finance().saveAccountingAccount(Json{{"name", "Merkez Kasa"}}, id);
    };
    op.successTitle = QStringLiteral("Muhasebe Hesabı Güncellendi");
    op.successText = QStringLiteral("Hesap bilgileri güncellendi.");
    op.reload = QStringLiteral("GET ") + kChart;
    op.seeds = {chartSeed()};
    op.showsLocalRow = changedRow(&FinanceFamily::accountingChart, "a1", "name", "Merkez Kasa");
    ops[QStringLiteral("chart account changed")] = op;

    op = {};
    op.path = kJournals;
    op.run = [](PanelController &p, QString) {
        return p.finance().createAccountingJournal(
            Json{{"entryDate", "2026-03-05"}, {"description", "Kira"}, {"lines", Json::array()}});
    };
    op.successTitle = QStringLiteral("Yevmiye Kaydedildi");
    op.successText = QStringLiteral("Manuel muhasebe kaydı başarıyla oluşturuldu.");
    op.reload = QStringLiteral("GET ") + kJournals;
    // Marks a change after which the dashboard has to be refreshed too. The chart account entries
    // above leave it at false and just name the list that is read again.
    op.reloadsDashboard = true;
    op.seeds = {journalSeed()};
    op.showsLocalRow = createdRow(&FinanceFamily::accountingJournals, "description", "Kira");
    ops[QStringLiteral("manual journal")] = op;

    op = {};
    op.path = kJournals + QStringLiteral("/j1/reverse");
    op.id = QStringLiteral("j1");
    op.run = [](PanelController &p, QString id) {
        return p.finance().reverseAccountingJournal(id, QStringLiteral("Yanlış hesap"));
    };
    op.successTitle = QStringLiteral("Yevmiye Geri Alındı");
    op.successText = QStringLiteral("Muhasebe etkisini tersleyen yeni kayıt oluşturuldu.");
    op.reload = QStringLiteral("GET ") + kJournals;
    op.reloadsDashboard = true;
    op.seeds = {journalSeed()};
    // The row check looks at the reversed journal itself, whose status changes locally. It does
    // not look for the counter entry that the success text speaks of.
    op.showsLocalRow = changedRow(&FinanceFamily::accountingJournals, "j1", "status", "REVERSED");
    ops[QStringLiteral("journal reversal")] = op;

    op = {};
    op.path = kPeriods;
    op.run = [](PanelController &p, QString) {
        return p.finance().createAccountingPeriod(Json{{"code", "2027"}, {"name", "2027 Muhasebe Dönemi"}});
    };
    op.successTitle = QStringLiteral("Muhasebe Dönemi Oluşturuldu");
    op.successText = QStringLiteral("Yeni dönem kullanıma hazır.");
    op.reload = QStringLiteral("GET ") + kPeriods;
    op.seeds = {periodSeed()};
    op.showsLocalRow = createdRow(&FinanceFamily::accountingPeriods, "code", "2027");
    ops[QStringLiteral("period created")] = op;

    op = {};
    op.path = kPeriods + QStringLiteral("/p1/close");
    op.id = QStringLiteral("p1");
    op.run = [](PanelController &p, QString id) {
        return p.finance().closeAccountingPeriod(id, QStringLiteral("Yıl sonu"));
    };
    op.successTitle = QStringLiteral("Muhasebe Dönemi Kapatıldı");
    op.successText = QStringLiteral("Dönem kapanış işlemi tamamlandı.");
    op.reload = QStringLiteral("GET ") + kPeriods;
    op.reloadsDashboard = true;
    // The journals are seeded beside the periods, so a reload that reads them as well finds both
    // in the cache while offline. The accepted outcome still waits for the periods request alone.
    op.seeds = {periodSeed(), journalSeed()};
    op.showsLocalRow = changedRow(&FinanceFamily::accountingPeriods, "p1", "status", "CLOSED");
    ops[QStringLiteral("period closed")] = op;

    op = {};
    op.path = kPeriods + QStringLiteral("/p2/reopen");
    op.id = QStringLiteral("p2");
    op.run = [](PanelController &p, QString id) {
        return p.finance().reopenAccountingPeriod(id, QStringLiteral("Düzeltme"));
    };
    op.successTitle = QStringLiteral("Muhasebe Dönemi Açıldı");
    op.successText = QStringLiteral("Dönem yeniden işlem kabul edecek duruma getirildi.");
    op.reload = QStringLiteral("GET ") + kPeriods;
    op.reloadsDashboard = true;
    op.seeds = {periodSeed(), journalSeed()};
    // The reverse of the entry before: p2 is seeded as CLOSED, so OPEN shows that the queued
    // change has reached the list.
    op.showsLocalRow = changedRow(&FinanceFamily::accountingPeriods, "p2", "status", "OPEN");
    ops[QStringLiteral("period reopened")] = op;

    op = {};
    op.path = kPurchases;
    op.run = [](PanelController &p, QString) {
        return p.finance().createAccountingPurchase(
            Json{{"documentNo", "A-9"}, {"supplierAccountId", "s1"}, {"lines", Json::array()}});
    };
    op.successTitle = QStringLiteral("Alış Belgesi Oluşturuldu");
    op.successText = QStringLiteral("Tedarikçi alış belgesi taslak olarak kaydedildi.");
    op.reload = QStringLiteral("GET ") + kPurchases;
    op.seeds = {purchaseSeed()};
    op.showsLocalRow = createdRow(&FinanceFamily::accountingPurchases, "documentNo", "A-9");
    ops[QStringLiteral("purchase created")] = op;

    op = {};
    op.path = kPurchases + QStringLiteral("/pu1/post");
    op.id = QStringLiteral("pu1");
    op.run = [](PanelController &p, QString id) { return p.finance().postAccountingPurchase(id); };
    op.successTitle = QStringLiteral("Alış Belgesi İşlendi");
    op.successText = QStringLiteral("Cari, stok ve muhasebe kayıtları başarıyla oluşturuldu.");
    op.reload = QStringLiteral("GET ") + kPurchases;
    op.reloadsDashboard = true;
    op.seeds = {purchaseSeed()};
    op.showsLocalRow = changedRow(&FinanceFamily::accountingPurchases, "pu1", "status", "POSTED");
    ops[QStringLiteral("purchase posted")] = op;

    op = {};
    op.path = kPurchases + QStringLiteral("/pu2/reverse");
    op.id = QStringLiteral("pu2");
    op.run = [](PanelController &p, QString id) {
        return p.finance().reverseAccountingPurchase(id, QStringLiteral("Hatalı fiyat"));
    };
    op.successTitle = QStringLiteral("Alış İşletme Kaydı Geri Alındı");
    op.successText = QStringLiteral("Cari, stok ve muhasebe etkileri ters kayıtlarla geri alındı.");
    op.reload = QStringLiteral("GET ") + kPurchases;
    op.reloadsDashboard = true;
    op.seeds = {purchaseSeed()};
    op.showsLocalRow = changedRow(&FinanceFamily::accountingPurchases, "pu2", "status", "REVERSED");
    ops[QStringLiteral("purchase reversed")] = op;

    op = {};
    op.path = kCheques;
    op.run = [](PanelController &p, QString) {
        return p.finance().saveChequeBill(Json{{"accountId", "a1"}, {"serialNo", "Y-1"}, {"amount", 75.5}},
                                          std::nullopt);
    };
    op.successTitle = QStringLiteral("Çek / Senet Kaydedildi");
    op.successText = QStringLiteral("Çek / senet kaydı güvenle kaydedildi.");
    // Copied after successTitle has been set, as an earlier copy would be empty. The queued notice
    // of a cheque has the same title as the accepted one, so the text alone tells the user that
    // the change is still waiting.
    op.queuedTitle = op.successTitle;
    op.queuedText = QStringLiteral("İşlem çevrimdışı kuyruğa alındı; bağlantı gelince Korvane ile eşitlenecek.");
    op.reload = QStringLiteral("GET ") + kCheques;
    op.seeds = {chequeSeed()};
    op.showsLocalRow = createdRow(&FinanceFamily::chequeBills, "serialNo", "Y-1");
    ops[QStringLiteral("cheque created")] = op;

    op = {};
    op.method = "PATCH";
    op.path = kCheques + QStringLiteral("/cb1");
    op.id = QStringLiteral("cb1");
    // Just the serial number is sent. The row check asks for that field and the marker; the amount
    // and status of the seeded cheque are not compared.
    op.run = [](PanelController &p, QString id) { return p.finance().saveChequeBill(Json{{"serialNo", "A-2"}}, id); };
    op.successTitle = QStringLiteral("Kayıt Güncellendi");
    op.successText = QStringLiteral("Çek / senet kaydı güvenle kaydedildi.");
    op.queuedTitle = op.successTitle;
    op.queuedText = QStringLiteral("İşlem çevrimdışı kuyruğa alındı; bağlantı gelince Korvane ile eşitlenecek.");
    op.reload = QStringLiteral("GET ") + kCheques;
    op.seeds = {chequeSeed()};
    op.showsLocalRow = changedRow(&FinanceFamily::chequeBills, "cb1", "serialNo", "A-2");
    ops[QStringLiteral("cheque edited")] = op;

    op = {};
    op.path = kCheques + QStringLiteral("/cb1/status");
    op.id = QStringLiteral("cb1");
    op.run = [](PanelController &p, QString id) {
        // A status change goes to a route of its own below the cheque, whereas the edit above
        // patches the cheque itself. The seeded cheque is RECEIVED, so PORTFOLIO in the row has to
        // come from the queued change.
        return p.finance().changeChequeBillStatus(id, QStringLiteral("PORTFOLIO"), std::nullopt, QString());
    };
    op.successTitle = QStringLiteral("Durum Güncellendi");
    op.successText = QStringLiteral("Çek / senet hareket geçmişine yeni durum işlendi.");
    op.queuedTitle = op.successTitle;
    op.queuedText = QStringLiteral("Durum değişikliği çevrimdışı kuyruğa alındı.");
    op.reload = QStringLiteral("GET ") + kCheques;
    op.seeds = {chequeSeed()};
    op.showsLocalRow = changedRow(&FinanceFamily::chequeBills, "cb1", "status", "PORTFOLIO");
    ops[QStringLiteral("cheque status")] = op;

    // The account's movements show a queued collection through their own offline view; the
    // operation itself keeps no list.
    op = {};
    op.path = QStringLiteral("/companies/c1/accounts/a1/collections");
    op.id = QStringLiteral("a1");
    op.run = [](PanelController &p, QString id) {
        // The id travels inside the movement and not as an argument of its own. In the blank id
        // outcome the currency, amount, date and method are still filled in, so the id is the one
        // thing that can stop the call.
        AccountCashMovement movement;
        movement.accountId = id;
        movement.currencyCode = QStringLiteral("TRY");
        movement.amount = 100;
        movement.paymentDate = QDate(2026, 3, 4);
        movement.paymentMethod = QStringLiteral("CASH");
        return p.finance().createAccountCashMovement(std::move(movement));
    };
    op.successTitle = QStringLiteral("Tahsilat Kaydedildi");
    op.successText = QStringLiteral("Tahsilat cari hesaba işlendi.");
    // Only the title is taken over; the text stays the general offline message from the defaults.
    op.queuedTitle = op.successTitle;
    op.reloadsDashboard = true;
    op.showsAnswerMessage = true;
    ops[QStringLiteral("cash collection")] = op;

    // Snapshots change nothing on screen: nothing is read again, no row to show.
    op = {};
    op.path = QStringLiteral("/companies/c1/accounting/reports/snapshots");
    // Neither a reload nor the dashboard is named for the two snapshots. This sends them into the
    // branch of the accepted outcome that waits for the client to become idle and then expects no
    // GET at all.
    op.run = [](PanelController &p, QString) {
        return p.finance().createFinancialReportSnapshot(QStringLiteral("PROFIT_LOSS"), QString(),
                                                         QStringLiteral("2026-01-01"), QStringLiteral("2026-03-31"));
    };
    op.successTitle = QStringLiteral("Rapor Anlık Görüntüsü Kaydedildi");
    op.successText = QStringLiteral("Bu raporun mevcut hali değiştirilemez bir referans olarak kaydedildi.");
    ops[QStringLiteral("report snapshot")] = op;

    op = {};
    op.path = QStringLiteral("/companies/c1/accounting/costing/products/pr1/snapshots");
    // Unlike the report snapshot this one belongs to a product, so it has an id and also gets a
    // blank id row.
    op.id = QStringLiteral("pr1");
    op.run = [](PanelController &p, QString id) {
        return p.finance().createProductCostSnapshot(id, QStringLiteral("2026-03-01"));
    };
    op.successTitle = QStringLiteral("Maliyet Anlık Görüntüsü Kaydedildi");
    op.successText = QStringLiteral("Ürünün mevcut maliyet hesabı tarihsel karşılaştırma için kaydedildi.");
    ops[QStringLiteral("cost snapshot")] = op;
    return ops;
}

// The core records keep their own "… Yerelde …" notices and patch their lists themselves.
std::map<QString, Operation> coreOperations()
{
    // Built like the finance table, but every entry here has queued words of its own and sets
    // showsAnswerMessage, so an accepted change has to show the server's message and not
    // successText.
    std::map<QString, Operation> ops;
    Operation op;

    op = {};
    op.path = QStringLiteral("/companies/c1/accounts");
    op.run = [](PanelController &p, QString) { return p.core().createAccount(Json{{"accountName", "Yeni Cari"}}); };
    op.successTitle = QStringLiteral("Cari Oluşturuldu");
    op.successText = QStringLiteral("Cari kartı kaydedildi.");
    op.queuedTitle = QStringLiteral("Cari Yerelde Oluşturuldu");
    op.queuedText = QStringLiteral("Cari kartı bu bilgisayarda saklandı. İnternet bağlantısı geldiğinde Korvane "
                                   "veritabanına otomatik aktarılacak.");
    op.reload = QStringLiteral("GET /companies/c1/accounts");
    op.reloadsDashboard = true;
    // No list is seeded for this creation, so the queued row has to appear although the test has
    // loaded no accounts beforehand.
    op.showsLocalRow = createdRow(&WorkspaceCore::accounts, "accountName", "Yeni Cari");
    op.showsAnswerMessage = true;
    ops[QStringLiteral("account created")] = op;

    op = {};
    op.method = "PATCH";
    op.path = QStringLiteral("/companies/c1/accounts/a1");
    op.id = QStringLiteral("a1");
    op.run = [](PanelController &p, QString id) {
        return p.core().updateAccount(id, Json{{"accountName", "Ayşe Kaya"}});
    };
    op.successTitle = QStringLiteral("Cari Güncellendi");
    op.successText = QStringLiteral("Cari kartı güncellendi.");
    op.queuedTitle = QStringLiteral("Cari Yerelde Güncellendi");
    op.queuedText = QStringLiteral("Değişiklik bu bilgisayarda saklandı. Bağlantı geldiğinde merkezi Korvane "
                                   "veritabanıyla birleştirilecek.");
    op.reload = QStringLiteral("GET /companies/c1/accounts");
    // The record has to be in the list before the connection goes, since the row check looks for
    // a1 by its id. The seeded name "Ayşe" differs from the "Ayşe Kaya" that is sent, so the old
    // row cannot pass.
    op.seeds = {seed(QStringLiteral("/companies/c1/accounts"), "items", R"([{"id":"a1","accountName":"Ayşe"}])",
                     [](PanelController &p) { return p.core().loadAccounts(); })};
    op.showsLocalRow = changedRow(&WorkspaceCore::accounts, "a1", "accountName", "Ayşe Kaya");
    op.showsAnswerMessage = true;
    ops[QStringLiteral("account changed")] = op;

    op = {};
    op.path = QStringLiteral("/companies/c1/products");
    op.run = [](PanelController &p, QString) { return p.core().createProduct(Json{{"productName", "Çay"}}); };
    op.successTitle = QStringLiteral("Ürün Oluşturuldu");
    op.successText = QStringLiteral("Ürün kartı kaydedildi.");
    op.queuedTitle = QStringLiteral("Ürün Yerelde Oluşturuldu");
    op.queuedText = QStringLiteral("Ürün kartı bu bilgisayarda saklandı ve internet geldiğinde otomatik senkronize "
                                   "edilecek.");
    op.reload = QStringLiteral("GET /companies/c1/products");
    op.reloadsDashboard = true;
    op.showsLocalRow = createdRow(&WorkspaceCore::products, "productName", "Çay");
    op.showsAnswerMessage = true;
    ops[QStringLiteral("product created")] = op;

    op = {};
    op.method = "PATCH";
    op.path = QStringLiteral("/companies/c1/products/pr1");
    op.id = QStringLiteral("pr1");
    op.run = [](PanelController &p, QString id) {
        return p.core().updateProduct(id, Json{{"productName", "Demli Çay"}});
    };
    op.successTitle = QStringLiteral("Ürün Güncellendi");
    op.successText = QStringLiteral("Ürün kartı güncellendi.");
    op.queuedTitle = QStringLiteral("Ürün Yerelde Güncellendi");
    op.queuedText = QStringLiteral("Değişiklik bu bilgisayarda saklandı ve bağlantı geldiğinde güvenli şekilde "
                                   "senkronize edilecek.");
    op.reload = QStringLiteral("GET /companies/c1/products");
    op.reloadsDashboard = true;
    // Seeded for the same reason as the account: pr1 must be there to be changed, and its first
    // name "Çay" differs from the new one.
    op.seeds = {seed(QStringLiteral("/companies/c1/products"), "items", R"([{"id":"pr1","productName":"Çay"}])",
                     [](PanelController &p) { return p.core().loadProducts(); })};
    op.showsLocalRow = changedRow(&WorkspaceCore::products, "pr1", "productName", "Demli Çay");
    op.showsAnswerMessage = true;
    ops[QStringLiteral("product changed")] = op;

    op = {};
    op.path = QStringLiteral("/companies/c1/warehouses");
    op.run = [](PanelController &p, QString) { return p.core().createWarehouse(Json{{"name", "Ana Depo"}}); };
    op.successTitle = QStringLiteral("Depo Oluşturuldu");
    op.successText = QStringLiteral("Depo kartı kaydedildi.");
    op.queuedTitle = QStringLiteral("Depo Yerelde Oluşturuldu");
    op.queuedText = QStringLiteral("Depo kartı bu bilgisayarda saklandı ve bağlantı geldiğinde otomatik senkronize "
                                   "edilecek.");
    op.reload = QStringLiteral("GET /companies/c1/warehouses");
    op.showsLocalRow = createdRow(&WorkspaceCore::warehouses, "name", "Ana Depo");
    op.showsAnswerMessage = true;
    ops[QStringLiteral("warehouse created")] = op;

    // This list comes under "warehouses" and not "items". With the wrong name the loader would not
    // find the rows, and the status check would have no w1 to look at.
    const ListSeed warehouses = seed(QStringLiteral("/companies/c1/warehouses"), "warehouses",
                                     R"([{"id":"w1","name":"Depo","status":"ACTIVE"}])",
                                     [](PanelController &p) { return p.core().loadWarehouses(); });
    op = {};
    op.method = "PATCH";
    op.path = QStringLiteral("/companies/c1/warehouses/w1");
    op.id = QStringLiteral("w1");
    // The status of a warehouse is sent as a PATCH of the warehouse itself, not to a status route
    // as with the cheques.
    op.run = [](PanelController &p, QString id) {
        return p.core().changeWarehouseStatus(id, QStringLiteral("PASSIVE"));
    };
    op.successTitle = QStringLiteral("Depo Güncellendi");
    op.successText = QStringLiteral("Depo kartı güncellendi.");
    op.queuedTitle = QStringLiteral("Depo Yerelde Güncellendi");
    op.queuedText = QStringLiteral("Değişiklik bu bilgisayarda saklandı ve bağlantı geldiğinde senkronize edilecek.");
    op.reload = QStringLiteral("GET /companies/c1/warehouses");
    op.seeds = {warehouses};
    op.showsLocalRow = changedRow(&WorkspaceCore::warehouses, "w1", "status", "PASSIVE");
    op.showsAnswerMessage = true;
    ops[QStringLiteral("warehouse status")] = op;

    op = {};
    op.path = QStringLiteral("/companies/c1/branches");
    op.run = [](PanelController &p, QString) { return p.core().createBranch(Json{{"name", "Kadıköy"}}); };
    op.successTitle = QStringLiteral("Şube Oluşturuldu");
    op.successText = QStringLiteral("Yeni şube başarıyla oluşturuldu.");
    op.queuedTitle = QStringLiteral("Şube Yerelde Oluşturuldu");
    op.queuedText = QStringLiteral("Şube bu bilgisayarda saklandı ve bağlantı geldiğinde merkezi veritabanına "
                                   "aktarılacak.");
    op.reload = QStringLiteral("GET /companies/c1/branches");
    op.showsLocalRow = createdRow(&WorkspaceCore::branches, "name", "Kadıköy");
    op.showsAnswerMessage = true;
    ops[QStringLiteral("branch created")] = op;

    op = {};
    op.method = "PATCH";
    op.path = QStringLiteral("/companies/c1");
    // The company is not named by an id argument, so op.id stays empty and no blank id row is
    // made. No list is read again either; the accepted outcome looks at the dashboard refresh
    // instead.
    op.run = [](PanelController &p, QString) { return p.core().updateCompany(Json{{"shortName", "Anadolu"}}); };
    op.successTitle = QStringLiteral("Firma Bilgileri Güncellendi");
    op.successText = QStringLiteral("Firma bilgileriniz başarıyla güncellendi.");
    op.queuedTitle = QStringLiteral("Firma Yerelde Güncellendi");
    op.queuedText = QStringLiteral("Değişiklik bu Windows bilgisayarında saklandı. İnternet geldiğinde Korvane ile "
                                   "otomatik senkronize edilecek.");
    op.reloadsDashboard = true;
    // The company is a single object and not a row in a list, so neither createdRow() nor
    // changedRow() fits. The check still asks for the same two things, the new value and the
    // pending marker.
    op.showsLocalRow = [](PanelController &p) {
        const Json detail = p.core().companyDetail.get();
        return textAt(detail, "shortName") == QLatin1String("Anadolu") && pending(detail);
    };
    op.showsAnswerMessage = true;
    ops[QStringLiteral("company changed")] = op;

    op = {};
    op.path = QStringLiteral("/companies/c1/stock/movements");
    op.run = [](PanelController &p, QString) {
        return p.core().createStockMovement(
            Json{{"warehouseId", "w1"}, {"productId", "pr1"}, {"movementType", "IN"}, {"quantityDelta", 5}});
    };
    op.successTitle = QStringLiteral("Stok Hareketi Kaydedildi");
    op.successText = QStringLiteral("Stok hareketi kaydedildi.");
    op.queuedTitle = QStringLiteral("Stok Hareketi Yerelde Kaydedildi");
    op.queuedText = QStringLiteral("Stok hareketi bu bilgisayarda işlendi. İnternet geldiğinde aynı Idempotency-Key "
                                   "ile merkezi Korvane veritabanına aktarılacak.");
    // The slash at the end leaves open which stock list is read first: a read of any path below
    // stock/ meets the expectation.
    op.reload = QStringLiteral("GET /companies/c1/stock/");
    op.reloadsDashboard = true;
    op.showsLocalRow = createdRow(&WorkspaceCore::stockMovements, "movementType", "IN");
    op.showsAnswerMessage = true;
    ops[QStringLiteral("stock movement")] = op;

    op = {};
    op.path = QStringLiteral("/companies/c1/stock/transfers");
    op.run = [](PanelController &p, QString) {
        // Moves 2 of product pr1 from warehouse w1 to w2. The whole transfer is one request and,
        // when queued, one body in the outbox.
        return p.core().createStockTransfer(QString(), QString(), QStringLiteral("pr1"), QStringLiteral("w1"),
                                            QStringLiteral("w2"), 2, std::nullopt);
    };
    op.successTitle = QStringLiteral("Depo Transferi Tamamlandı");
    op.successText = QStringLiteral("Stok hedef depoya aktarıldı.");
    op.queuedTitle = QStringLiteral("Depo Transferi Yerelde Kaydedildi");
    op.queuedText = QStringLiteral("Transfer bu bilgisayardaki stok kopyasına işlendi ve internet geldiğinde merkezi "
                                   "Korvane veritabanına aktarılacak.");
    op.reload = QStringLiteral("GET /companies/c1/stock/");
    op.reloadsDashboard = true;
    // A transfer shows up among the stock movements. The check asks for the outgoing side; the
    // incoming side is not looked at.
    op.showsLocalRow = createdRow(&WorkspaceCore::stockMovements, "movementType", "TRANSFER_OUT");
    op.showsAnswerMessage = true;
    ops[QStringLiteral("stock transfer")] = op;
    return ops;
}

const std::map<QString, Operation> &operations()
{
    // Built once, on the first call, when the route constants above have long been initialised. It
    // stays unchanged for the rest of the run, so outcomes() can hold a reference into it.
    static const std::map<QString, Operation> all = [] {
        std::map<QString, Operation> ops = financeOperations();
        // merge() moves over the entries whose names are not there yet. A core operation with the
        // name of a finance operation would stay behind in the temporary map and vanish without a
        // test row.
        ops.merge(coreOperations());
        return ops;
    }();
    return all;
}

// Each value is one branch of outcomes(). NoId applies only to operations that act on an existing
// record.
enum class Outcome { Accepted, Queued, Conflict, Invalid, NoId };

// Has to run before the operation. The assignment sets the whole permission list, so a new finance
// operation that depends on another permission needs its key added here.
void grantEverything(ChangesFixture &f)
{
    const QStringList keys = {QStringLiteral("accounting.read"), QStringLiteral("accounting.manage"),
                              QStringLiteral("accounting.period.manage"), QStringLiteral("accounting.purchase.manage")};
    f.core().permissions.assign(std::vector<QString>(keys.cbegin(), keys.cend()));
}

// Gives the GET paths that reached the server after the request with the given order, without the
// API root, so they can be compared with the routes in the tables. The comparison is strict, so
// the change itself is left out. Passing 0 asks for the reads of the whole test.
QStringList readsAfter(const ChangesFixture &f, int changeOrder)
{
    QStringList reads;
    for (const RecordedRequest &request : f.server.requests())
        if (request.order > changeOrder && request.method == "GET")
            reads.append(QString::fromLatin1(request.rawPath).mid(kApiPath.size()));
    return reads;
}

} // namespace

} // namespace tst_panelchangepath
// The macro specialises a Qt template and has to stand at global scope, which is why the namespace
// is closed before it and opened again after it. The type is needed for the Outcome column of the
// data table.
Q_DECLARE_METATYPE(tst_panelchangepath::Outcome)
namespace tst_panelchangepath {

// The first test runs the whole table, one fresh fixture for each row. The second needs two
// changes in sequence, which a table row cannot express, so it stands on its own.
class TestPanelChangePath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outcomes_data();
    void outcomes();
    void keptBehindAnEarlierChangeSaysSo();
};

void TestPanelChangePath::outcomes_data()
{
    // The column carries the name of the operation and not the operation itself; outcomes() looks
    // it up in the same map. This way the struct with its functions needs no metatype.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<Outcome>("outcome");

    // Four rows for a creation and five for a change of one record: "chart account created" gets
    // no blank id row, "chart account changed" does.
    for (const auto &[name, op] : operations()) {
        const QByteArray row = name.toUtf8();
        QTest::newRow(row + ", accepted") << name << Outcome::Accepted;
        QTest::newRow(row + ", queued offline") << name << Outcome::Queued;
        QTest::newRow(row + ", conflict 409") << name << Outcome::Conflict;
        QTest::newRow(row + ", invalid 422") << name << Outcome::Invalid;
        if (!op.id.isEmpty())
            QTest::newRow(row + ", blank id") << name << Outcome::NoId;
    }
}

void TestPanelChangePath::outcomes()
{
    QFETCH(QString, operation);
    QFETCH(Outcome, outcome);
    // The name comes from the same map in outcomes_data(), so at() finds it. The reference stays
    // valid because the map is static.
    const Operation &op = operations().at(operation);
    ChangesFixture f;
    QVERIFY(f.listening);
    grantEverything(f);
    // One yes is ready for an operation that asks the user before it sends. The blank id branch
    // later checks that nobody was asked.
    f.confirmer.answers = {true};

    switch (outcome) {
    case Outcome::Accepted: {
        // Differs from every successText in the tables, so the notice shows whether the server's
        // message or the operation's own text was used.
        const QString answered = QStringLiteral("Sunucu kaydı aldı.");
        f.server.on(op.method, apiRoute(op.path), envelopeOk(Json{{"id", "x1"}}, answered));
        QVERIFY(awaitTask(op.run(*f.panel, op.id)));
        const QList<RecordedRequest> sent = f.server.requestsTo(op.method, apiRoute(op.path));
        // Exactly one request: a change that was sent twice would fail here even if both were
        // accepted.
        QCOMPARE(sent.size(), 1);
        // The key lets the server recognise a repeated delivery of the same change, so it has to
        // be there on the first attempt already.
        QVERIFY(!sent.front().header("Idempotency-Key").isEmpty());
        // The whole list is compared, so a second notice beside the right one fails too.
        QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Success, op.successTitle,
                                                     op.showsAnswerMessage ? answered : op.successText}}));
        if (!op.reload.isEmpty()) {
            // The reload may still be under way when the operation has returned, so the test waits
            // for it. Counting starts at the order of the change, so a read from before it does
            // not pass for the reload. On failure the requests that were seen are printed.
            QVERIFY2(waitUntil([&] {
                         for (const QString &read : readsAfter(f, sent.front().order))
                             if ((QStringLiteral("GET ") + read).startsWith(op.reload))
                                 return true;
                         return false;
                     }),
                     qPrintable(f.requestLines().join(u'\n')));
        }
        // The probe notes the company for each dashboard refresh, so a size of 1 rules out both a
        // missing and a doubled refresh.
        if (op.reloadsDashboard)
            QCOMPARE(f.probe->dashboardForCompany.size(), 1);
        if (op.reload.isEmpty() && !op.reloadsDashboard) {
            // A reload would have been started with the answer: once the client is idle, it never was.
            QVERIFY(waitForClientIdle(*f.api));
            QCOMPARE(readsAfter(f, 0), QStringList());
        }
        break;
    }
    case Outcome::Queued: {
        // The lists are read while the server still answers, which puts them into the cache. After
        // goOffline() it would be too late, and a reload would have nothing to answer it.
        for (const ListSeed &list : op.seeds) {
            f.server.on("GET", apiRoute(list.route), envelopeOk(list.data));
            awaitTask(list.load(*f.panel));
        }
        // Loading the seeds may have left notices. They are removed because the first notice is
        // taken below as that of the change.
        f.notifier.notices.clear();
        f.goOffline();
        // The operation reports success although nothing was delivered: a change kept in the
        // outbox counts as done for the caller.
        QVERIFY(awaitTask(op.run(*f.panel, op.id)));
        QCOMPARE(f.outboxBodies().size(), std::size_t(1));
        QVERIFY(!f.notifier.notices.isEmpty());
        // Only the first notice is compared exactly. What follows it, for example from the reload,
        // is covered by the loop at the end of this branch.
        QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Success, op.queuedTitle, op.queuedText}));
        // Waits because the row may appear after the operation has returned. Operations without a
        // check, such as the snapshots, have an empty function here and are skipped.
        if (op.showsLocalRow)
            QVERIFY(waitUntil([&] { return op.showsLocalRow(*f.panel); }));
        // The reload answered by the cache is over.
        QVERIFY(waitForClientIdle(*f.api));
        // Never the done text, and no failure from a reload answered by the cache.
        for (const Notice &notice : f.notifier.notices) {
            // The message is compared and not the title, because the title of a queued cheque is
            // the same as that of an accepted one.
            QVERIFY2(notice.message != op.successText, qPrintable(notice.message));
            QVERIFY2(notice.type != NoticeType::Error, qPrintable(notice.title + u' ' + notice.message));
        }
        break;
    }
    case Outcome::Conflict:
    case Outcome::Invalid: {
        const bool conflict = outcome == Outcome::Conflict;
        // Both refusals take the same path and must have the same effect; they differ in status,
        // code and message.
        f.server.on(op.method, apiRoute(op.path),
                    conflict ? envelopeFail(409, QStringLiteral("CONFLICT"),
                                            QStringLiteral("Kayıt başka bir kullanıcı tarafından değişti."))
                             : envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Geçersiz alan.")));
        // The caller gets false, unlike a queued change, which gives true.
        QVERIFY(!awaitTask(op.run(*f.panel, op.id)));
        QCOMPARE(f.notifier.notices.size(), 1);
        QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
        // The form showed the refusal: nothing waits in the synchronisation centre.
        QCOMPARE(f.api->conflictCount.get(), 0);
        // A refusal is final: the change must not be left in the outbox to be sent again later.
        QCOMPARE(f.api->pendingCount.get(), 0);
        // The absence of a read proves something only once the client is idle; checked at once, a
        // reload that had not started yet would go unseen.
        QVERIFY(waitForClientIdle(*f.api));
        QCOMPARE(readsAfter(f, 0), QStringList());
        QCOMPARE(f.probe->dashboardForCompany, QStringList());
        break;
    }
    case Outcome::NoId:
        // An empty id, one made of blanks and a lone "-" all count as no id. All three run in one
        // row, so the checks below cover them together.
        for (const QString &blank : {QString(), QStringLiteral("  "), QStringLiteral("-")})
            QVERIFY(!awaitTask(op.run(*f.panel, blank)));
        QVERIFY(waitForClientIdle(*f.api));
        // Counts requests of every method, so neither the change nor a read has reached the
        // server.
        QCOMPARE(f.server.requests().size(), 0);
        QCOMPARE(f.outboxBodies().size(), std::size_t(0));
        QCOMPARE(f.notifier.notices, QList<Notice>());
        // The id is examined before the user is asked, so the yes prepared above stays unused.
        QCOMPARE(f.confirmer.asked.size(), 0);
        QCOMPARE(f.probe->dashboardForCompany, QStringList());
        break;
    }
}

// The server is there, but an edit of the account kept while it was away has not been delivered:
// the next edit waits behind it, and its notice says so instead of the words of an absent
// connection, which the edit kept while away keeps.
void TestPanelChangePath::keptBehindAnEarlierChangeSaysSo()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    // The account is loaded first, so that both edits act on a record the panel already knows.
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/accounts")),
                envelopeOk(Json{{"items", Json::array({Json{{"id", "a1"}, {"accountName", "Ada"}}})}}));
    awaitTask(f.panel->core().loadAccounts());
    // The server would accept the edit if it arrived. The second edit is therefore not held back
    // by a missing answer but by the one that waits ahead of it.
    f.server.on("PATCH", apiRoute(QStringLiteral("/companies/c1/accounts/a1")), envelopeOk(Json{{"id", "a1"}}));
    f.goOffline();
    // Kept in the outbox, with the words for an absent connection. It is the change the next one
    // has to wait for.
    QVERIFY(awaitTask(f.panel->core().updateAccount(QStringLiteral("a1"), Json{{"city", "Sivas"}})));
    QVERIFY(f.server.resumeListening());
    // The flag is cleared by hand once the server listens again. The client then counts as online
    // while the first edit is still undelivered, which is the state this test is about.
    f.api->isOffline.set(false);
    // Changes another field of the same account. The two edits do not touch the same value, yet
    // the second still has to wait for the first.
    QVERIFY(awaitTask(f.panel->core().updateAccount(QStringLiteral("a1"), Json{{"telephone", "0346 000 00 00"}})));
    QCOMPARE(f.notifier.notices.size(), 2);
    // The first notice keeps its wording about the connection coming back; the second edit must
    // not have replaced it.
    QVERIFY(f.notifier.notices.at(0).message.contains(QStringLiteral("Bağlantı geldiğinde")));
    // The title is that of any account edit kept locally. The text is what tells the two cases
    // apart: waiting for an earlier change, not for the connection.
    QCOMPARE(f.notifier.notices.at(1),
             (Notice{NoticeType::Success, QStringLiteral("Cari Yerelde Güncellendi"), offlineQueuedBehindMessage()}));
}

KORVANE_TEST_GUILESS_MAIN(TestPanelChangePath)

} // namespace tst_panelchangepath
#include "tst_panelchangepath.moc"
