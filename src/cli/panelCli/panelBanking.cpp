// The changes of the banking and virtual POS screens. Bank account saves, manual movements,
// matches and their reversals may be kept in the outbox (the queued notice, the cached lists
// with the pending change laid over them); the provider sync and every virtual POS change need a
// live connection. A charge, a refund and a new collection keep their keys across retries of the
// same user action, so an attempt whose answer was lost is never done twice by the server.
#include "cli/panelCli/panelFinanceFamily.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "core/taskGroup.h"

#include <QPointer>

namespace korvane {

namespace {

// Each segment goes through pathSegment on its own, and the slashes between them are added only
// here: the segments transactions, 42 and match give a path that ends in /transactions/42/match.
QString bankingPath(const WorkspaceCore &p, std::initializer_list<QString> segments)
{
    QString path = companyPath(p.currentCompanyId(), {QStringLiteral("banking")});
    for (const QString &segment : segments)
        path += u'/' + pathSegment(segment);
    return path;
}

// The collection itself, where a new intent is posted; confirm and refund append the intent's id
// and their own last segment to it.
QString intentsPath(const WorkspaceCore &p)
{
    return companyPath(p.currentCompanyId(), {QStringLiteral("virtual-pos"), QStringLiteral("intents")});
}

// A lost answer of a provider step: the server may have done it. The collections read again
// show what it did before the user presses once more (with the same keys).
PanelUnknownOutcome unknownPaymentOutcome(FinanceFamily *family, const QString &title, const QString &text)
{
    // sendPanelChange awaits this read, so the caller gets its false only after the read has
    // ended. The family must still exist at that moment, since it is held here as a bare pointer.
    return PanelUnknownOutcome{title, text, [family] { return family->loadPaymentIntents(); }};
}

// The first entry with the id decides. An intent that the list does not hold gives an empty text,
// which chargeKeysFor compares like any other status.
QString listedStatus(const std::vector<Json> &intents, const QString &intentId)
{
    for (const Json &intent : intents) {
        if (toQString(jsonText(jsonMember(intent, "id"))) == intentId)
            return toQString(jsonText(jsonMember(intent, "status")));
    }
    return QString();
}

} // namespace

// ---- Banking ----

QCoro::Task<bool> FinanceFamily::saveBankAccount(Json body, std::optional<QString> id)
{
    WorkspaceCore &p = core();
    // Without an id this is a POST to the collection, with one a PATCH of that account. An id that
    // is present but blank, or a lone dash, does not fall back to creating an account:
    // sendPanelChange stops it unsent.
    PanelChange change = savedRecordChange(bankingPath(p, {QStringLiteral("accounts")}), std::move(body), id);
    change.successTitle = id ? QStringLiteral("Banka Hesabı Güncellendi") : QStringLiteral("Banka Hesabı Oluşturuldu");
    change.successText = QStringLiteral("Banka hesabı kaydedildi.");
    change.reload = [this] { loadBankAccounts(); };
    co_return co_await sendPanelChange(p, std::move(change));
}

// The result is true also when the movement was only queued, and both lists are then read again
// just as after an accepted one.
QCoro::Task<bool> FinanceFamily::createManualBankTransaction(Json body)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.path = bankingPath(p, {QStringLiteral("transactions"), QStringLiteral("manual")});
    change.body = std::move(body);
    change.successTitle = QStringLiteral("Banka Hareketi Oluşturuldu");
    change.successText = QStringLiteral("Manuel banka hareketi kaydedildi.");
    // Unfiltered: the new movement must show whatever the filter bar holds.
    change.reload = [this] {
        loadBankTransactions();
        loadBankAccounts();
    };
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> FinanceFamily::matchBankTransaction(QString transactionId, Json body)
{
    WorkspaceCore &p = core();
    PanelChange change =
        noticedPanelChange(bankingPath(p, {QStringLiteral("transactions"), transactionId, QStringLiteral("match")}),
                           std::move(body), QStringLiteral("Hareket Eşleştirildi"),
                           QStringLiteral("Banka hareketi cari hesap ve muhasebe kaydıyla eşleştirildi."),
                           [this] { loadBankTransactions(); });
    // The path already holds the id, but recordId is what sendPanelChange checks, so a blank id or
    // a dash is never posted as part of a path.
    change.recordId = transactionId;
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> FinanceFamily::reverseBankTransactionMatch(QString transactionId, QString reason)
{
    WorkspaceCore &p = core();
    Json body = Json::object();
    // The flag is a fixed part of the body and the change carries no confirmation, so
    // sendPanelChange asks nothing: a question to the user belongs before this call.
    body["confirmReverse"] = true;
    // A reason of spaces alone goes out as an empty text, not as null or a missing key.
    body["reason"] = reason.trimmed().toStdString();
    PanelChange change = noticedPanelChange(bankingPath(p, {QStringLiteral("transactions"), transactionId,
                                                            QStringLiteral("reverse-match")}),
                                            std::move(body), QStringLiteral("Eşleştirme Geri Alındı"),
                                            QStringLiteral("Cari ve muhasebe etkisi ters kayıtla geri alındı."),
                                            [this] { loadBankTransactions(); });
    change.recordId = transactionId;
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> FinanceFamily::syncMysBankTransactions(std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    // This object may be destroyed while the sync is awaited, and the reads after it use its
    // members.
    const QPointer<FinanceFamily> self(this);
    PanelChange change;
    change.path = bankingPath(p, {QStringLiteral("sync"), QStringLiteral("mysoft")});
    change.body["afterValue"] = 0;
    change.body["limit"] = 100;
    change.body["unreadOnly"] = true;
    usePanelChangeKey(change, key);
    change.successTitle = QStringLiteral("Banka Hareketleri Yenilendi");
    change.successText = QStringLiteral("MYS AltYapı Sağlayıcı üzerinden güncel banka hareketleri alındı.");
    // The change has no reload of its own: the two lists are read below and awaited, so the caller
    // gets its true when both reads have ended.
    if (!co_await sendPanelChange(p, std::move(change)))
        co_return false;
    // The sync itself went through, so the result stays true and only the reads are dropped.
    if (!self)
        co_return true;
    // Both tasks are created before either is awaited, and awaitTogether then waits for the pair.
    std::vector<QCoro::Task<void>> reads;
    reads.push_back(loadBankAccounts());
    reads.push_back(loadBankTransactions());
    co_await awaitTogether(std::move(reads));
    co_return true;
}

// ---- Virtual POS ----

QCoro::Task<bool> FinanceFamily::createVirtualPosAccount(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    // A null key is accepted here and leaves the change without one, while the creation and the
    // refund of an intent make a key of their own.
    PanelChange change = noticedPanelChange(
        companyPath(p.currentCompanyId(), {QStringLiteral("virtual-pos"), QStringLiteral("accounts")}), std::move(body),
        QStringLiteral("Sanal POS Hesabı Oluşturuldu"), QStringLiteral("Online tahsilat hesabı kaydedildi."),
        [this] { loadVirtualPosAccounts(); }, key);
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> FinanceFamily::createPaymentIntent(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    // The key is dereferenced below, so a null one is replaced by a new key. Such a key is unknown
    // to the caller: for a retry to count as the same action, the caller must pass the same object
    // both times.
    key = panelActionKey(std::move(key));
    PanelChange change;
    change.path = intentsPath(p);
    change.body = std::move(body);
    // Two values come from the one key object: the action key travels in the body, the idempotency
    // key with the request.
    change.body["idempotencyKey"] = key->actionKey().toStdString();
    usePanelChangeKey(change, key);
    change.successTitle = QStringLiteral("Online Tahsilat Oluşturuldu");
    change.successText = QStringLiteral("Ödeme kaydı oluşturuldu; gerçek çekim ayrıca onaylanmalıdır.");
    change.reload = [this] { loadPaymentIntents(); };
    change.whenUnknown =
        unknownPaymentOutcome(this, QStringLiteral("Tahsilat Kaydı Sonucu Bilinmiyor"),
                              QStringLiteral(
                                  "Sunucunun yanıtı alınamadı; ödeme kaydı oluşturulmuş olabilir. Online tahsilatlar "
                                  "yenileniyor; tekrar denemeden önce kontrol edin."));
    co_return co_await sendPanelChange(p, std::move(change));
}

// Keeps one key per intent, together with the status the list showed when the key was made. Say
// the list shows A: the first press makes key 1, a second press while it still shows A gets key 1
// again, and once it shows B the next press gets key 2.
std::shared_ptr<RetrySafeActionKey> FinanceFamily::chargeKeysFor(const QString &intentId)
{
    // A new status on the list (the charge failed, or the intent moved on) makes the next press
    // a new charge; the same status means the first attempt's outcome is still unknown.
    const QString status = listedStatus(paymentIntents.get(), intentId);
    // The lookup creates an empty entry on the first press. The test for a missing key is needed
    // beside the status test: an intent not on the list has an empty status, equal to that of the
    // new entry, and a null key would be returned.
    ChargeKeys &kept = m_chargeKeys[intentId];
    if (!kept.key || kept.status != status)
        kept = ChargeKeys{std::make_shared<RetrySafeActionKey>(), status};
    return kept.key;
}

QCoro::Task<bool> FinanceFamily::confirmPaymentIntent(QString intentId)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.recordId = intentId;
    change.path = intentsPath(p) + u'/' + pathSegment(intentId) + QStringLiteral("/confirm");
    change.body["confirmProviderWrite"] = true;
    // chargeKeysFor would store an entry under a blank id or a dash. Such a change stays without a
    // key, and sendPanelChange drops it unsent because of its recordId.
    if (!panelRecordIdMissing(intentId)) {
        usePanelChangeKey(change, chargeKeysFor(intentId));
    }
    change.successTitle = QStringLiteral("Ödeme İşlemi Başlatıldı");
    change.successText = QStringLiteral("Sağlayıcı sonucu ödeme kaydına işlendi veya beklemeye alındı.");
    change.reload = [this] { loadPaymentIntents(); };
    // The read started here decides what the next press does: with the status unchanged
    // chargeKeysFor returns the same key, with a new status a new one.
    change.whenUnknown = unknownPaymentOutcome(
        this, QStringLiteral("Ödeme Sonucu Bilinmiyor"),
        QStringLiteral("Sunucunun yanıtı alınamadı; ödeme sağlayıcıya iletilmiş olabilir. Online tahsilatlar "
                       "yenileniyor; tekrar onaylamadan önce durumu kontrol edin."));
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> FinanceFamily::refundPaymentIntent(QString intentId, QString reason, double amount,
                                                     std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    // A charge's keys are kept by this class per intent, but a refund's key belongs to the caller:
    // two partial refunds of one intent need two keys, a retry of one refund needs its first key.
    key = panelActionKey(std::move(key));
    PanelChange change;
    change.recordId = intentId;
    change.path = intentsPath(p) + u'/' + pathSegment(intentId) + QStringLiteral("/refund");
    change.body["refundKey"] = key->actionKey().toStdString();
    // The amount goes out as the caller gave it, so its range must be settled before this call.
    change.body["amount"] = amount;
    change.body["reason"] = reason.trimmed().toStdString();
    change.body["confirmProviderWrite"] = true;
    change.body["confirmAccountingPosting"] = true;
    usePanelChangeKey(change, key);
    change.successTitle = QStringLiteral("İade İşlemi Kaydedildi");
    change.successText = QStringLiteral("Provider ve muhasebe sonucu ödeme kaydına işlendi.");
    change.reload = [this] { loadPaymentIntents(); };
    change.whenUnknown = unknownPaymentOutcome(
        this, QStringLiteral("İade Sonucu Bilinmiyor"),
        QStringLiteral("Sunucunun yanıtı alınamadı; iade işlenmiş olabilir. Online tahsilatlar yenileniyor; tekrar "
                       "denemeden önce kontrol edin."));
    co_return co_await sendPanelChange(p, std::move(change));
}

} // namespace korvane
