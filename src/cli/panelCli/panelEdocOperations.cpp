// The operations on one e-document at a time, for the three kinds that go through the provider:
// despatch notes, self-employment receipts and reconciliations. Reads for editing, postings and
// their reversals, archiving, a reconciliation's answer, the provider's status refresh and the
// two-step sending (a preview that may block, then the confirmed send).
#include "cli/panelCli/panelSalesFamily.h"

#include "cli/apiCli/apiController.h"
#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceClient.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "cli/panelCli/panelRecordRead.h"

#include <QPointer>

namespace korvane {

namespace {

// Turns each user action on a despatch note, receipt or reconciliation into a PanelChange and
// hands it to sendPanelChange, which carries out the posting. documentChange fills the part common
// to every action; the method then adds a confirmation question or a retry key where its action
// has one. The provider sendings go through sendDocument, which first posts a preview and stops on
// a failure or a blocker before the change is even built. Each change carries its own reload,
// which reads the affected list again and, where an action touches stock or the accounts, the
// balances or the dashboard too.
const QString kDespatches = QStringLiteral("despatches");
const QString kReceipts = QStringLiteral("professional-receipts");
const QString kReconciliations = QStringLiteral("reconciliations");

// The bodies are built outside the coroutines: GCC 12 refuses a string literal inside a braced
// initializer in a coroutine body.
Json flagBody(const char *flag)
{
    // The flag is the server's explicit consent field, so each caller names the one its action
    // needs, for example {"confirmStockPosting": true}.
    Json body = Json::object();
    body[flag] = true;
    return body;
}

// The consent flag is set here without a question to the user, and a blank reason is not refused,
// so a caller that needs either must see to it before calling.
Json reasonBody(const QString &reason) { return Json{{"confirmReverse", true}, {"reason", toStd(reason.trimmed())}}; }

// A missing note and a blank one both go out as null, so the server never gets an empty string: "
// ok " becomes "ok" and "   " becomes null.
Json respondBody(const QString &status, const std::optional<QString> &note)
{
    const QString trimmed = note.value_or(QString()).trimmed();
    return Json{{"status", toStd(status)}, {"note", trimmed.isEmpty() ? Json() : Json(toStd(trimmed))}};
}

// The reason is sent as an explicit null inside an object, which differs from the null body that
// the status refresh uses.
Json archiveBody() { return Json{{"reason", nullptr}}; }

// A change of one document: POST "<segment>/<id>/<action>" with its key (a null body goes without
// one), the success notice and what is read again afterwards.
PanelChange documentChange(WorkspaceCore &p, const QString &segment, const QString &id, const QString &action,
                           Json body, const QString &title, const QString &text, std::function<void()> reload)
{
    // Confirmation and key are left unset here. A caller that wants them must add them before it
    // passes the change to sendPanelChange.
    PanelChange change;
    change.path = companyPath(p.currentCompanyId(), {segment, id, action});
    change.recordId = id;
    change.body = std::move(body);
    change.successTitle = title;
    change.successText = text;
    change.reload = std::move(reload);
    return change;
}

// What the confirmation and the success of one kind's sending say.
struct SendingTexts
{
    // The first two go into the question before the sending, the last two into the notice of the
    // change after it.
    QString confirmTitle;
    QString confirmText;
    QString successTitle;
    QString successText;
};

// The texts of a sending to the e-document provider: only the question and the success title
// differ by kind of document.
SendingTexts providerSendingTexts(QString confirmText, QString successTitle)
{
    SendingTexts texts;
    texts.confirmTitle = QStringLiteral("MYS AltYapı Sağlayıcıya Gönder");
    texts.confirmText = std::move(confirmText);
    texts.successTitle = std::move(successTitle);
    texts.successText = QStringLiteral("Belge MYS AltYapı Sağlayıcıya iletildi.");
    return texts;
}

// The path stops at the collection and the id travels separately, so readRequiredRecord joins the
// two and decides what a missing record means.
QCoro::Task<std::optional<Json>> readDocument(WorkspaceCore &p, QString segment, QString id)
{
    return readRequiredRecord(p, companyPath(p.currentCompanyId(), {segment}), std::move(id));
}

// The preview goes without a body and without a key: it changes nothing and is never kept for
// later. Only a ready preview leads to the question and the real sending, under `key`.
QCoro::Task<bool> sendDocument(WorkspaceCore &p, QString segment, QString id, SendingTexts texts,
                               std::function<void()> reload, std::shared_ptr<RetrySafeActionKey> key)
{
    // This has to come before the preview, which is posted straight through WorkspaceClient with
    // the id already in its path.
    if (panelRecordIdMissing(id))
        co_return false;
    // The preview may outlast the core, so p must not be used after the await until this pointer
    // has been checked.
    const QPointer<WorkspaceCore> self(&p);
    const QString previewPath = companyPath(p.currentCompanyId(), {segment, id, QStringLiteral("preview-send")});
    ApiController::PostOptions options;
    const ApiResult preview = co_await WorkspaceClient::of(p).post(previewPath, options);
    if (!self)
        co_return false;
    // Failure is ruled out before readiness is asked, because edocPreviewReady takes an answer
    // without an object as ready and would let a failed preview through.
    if (!preview.success()) {
        p.showApiError(preview);
        co_return false;
    }
    // A blocked preview ends here with its reasons on screen. No question is asked, and the key is
    // still unused for a later attempt.
    if (!SalesFamily::edocPreviewReady(preview)) {
        p.showMessage(QStringLiteral("Gönderime Hazır Değil"), SalesFamily::edocPreviewBlockers(preview));
        co_return false;
    }
    // The action and body differ from the preview's: "send" with confirmProviderWrite set to true
    // is what makes this request the real one.
    PanelChange change = documentChange(p, segment, id, QStringLiteral("send"), flagBody("confirmProviderWrite"),
                                        texts.successTitle, texts.successText, std::move(reload));
    PanelChangeConfirmation question;
    question.confirmLabel = QStringLiteral("Gerçek Gönderimi Başlat");
    question.message = texts.confirmText;
    question.title = texts.confirmTitle;
    change.confirmation = question;
    // The key goes on the change only, so the same caller's key covers the real sending and not
    // the preview before it.
    usePanelChangeKey(change, key);
    co_return co_await sendPanelChange(p, std::move(change));
}

} // namespace

// Once the data is an object, only a boolean true counts: {"ready": true} passes, while {"ready":
// "true"} and an object without the field are blocked. Data that is no object at all raises no
// objection.
bool SalesFamily::edocPreviewReady(const ApiResult &preview)
{
    const Json &data = preview.data();
    if (!data.is_object())
        return true;
    const Json &ready = jsonMember(data, "ready");
    return ready.is_boolean() && ready.get<bool>();
}

// Builds one bulleted line for each blocker with a readable message, so two blockers give two
// lines. If none is usable, because the list is absent, empty or malformed, the message of the
// answer itself is shown and the user is not left with an empty dialog.
QString SalesFamily::edocPreviewBlockers(const ApiResult &preview)
{
    QStringList lines;
    const Json &blockers = jsonMember(preview.data(), "blockers");
    if (blockers.is_array()) {
        for (const Json &blocker : blockers) {
            if (!blocker.is_object())
                continue;
            // The text is cleaned and trimmed before the blank test, so a message with nothing
            // left to show does not leave a bare bullet.
            const QString message =
                WorkspaceCore::userVisibleText(toQString(jsonText(jsonMember(blocker, "message")))).trimmed();
            if (!message.isEmpty())
                lines.append(QStringLiteral("• ") + message);
        }
    }
    if (!lines.isEmpty())
        return lines.join(u'\n');
    return WorkspaceCore::apiResultMessage(preview);
}

// ---- Reads ----

QCoro::Task<std::optional<Json>> SalesFamily::getDespatch(QString id)
{
    return readDocument(core(), kDespatches, std::move(id));
}

QCoro::Task<std::optional<Json>> SalesFamily::getProfessionalReceipt(QString id)
{
    return readDocument(core(), kReceipts, std::move(id));
}

QCoro::Task<std::optional<Json>> SalesFamily::getReconciliation(QString id)
{
    return readDocument(core(), kReconciliations, std::move(id));
}

// ---- Despatch notes ----

QCoro::Task<bool> SalesFamily::postDespatchStock(QString id, QString warehouseId)
{
    WorkspaceCore &p = core();
    // Posting moves real stock, so it is confirmed twice: by this flag for the server and by the
    // question below for the user.
    Json body = flagBody("confirmStockPosting");
    // Without one the server takes the note's own warehouse.
    if (!warehouseId.trimmed().isEmpty())
        body["warehouseId"] = toStd(warehouseId.trimmed());
    // The balances are read again together with the notes, because the posting changes the stock
    // of a warehouse as well as the note.
    PanelChange change = documentChange(p, kDespatches, id, QStringLiteral("post-stock"), std::move(body),
                                        QStringLiteral("Stok Çıkışı Tamamlandı"),
                                        QStringLiteral("E-İrsaliye stok hareketine işlendi."), [this] {
                                            loadDespatches();
                                            core().loadStockBalances();
                                        });
    PanelChangeConfirmation question;
    question.confirmLabel = QStringLiteral("Stoktan Düş");
    question.message = QStringLiteral(
        "Stok ürünleri seçilen depodan düşülecek ve işlem geçmişine stok çıkışı olarak kaydedilecektir.");
    question.title = QStringLiteral("İrsaliyeyi Stoktan Düş");
    change.confirmation = question;
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> SalesFamily::reverseDespatchStock(QString id, QString reason)
{
    WorkspaceCore &p = core();
    // The reversal touches the same two lists as the posting, so it reloads both. Unlike the
    // posting it sets no question on the change.
    PanelChange change = documentChange(p, kDespatches, id, QStringLiteral("reverse-stock"), reasonBody(reason),
                                        QStringLiteral("Stok Çıkışı Geri Alındı"),
                                        QStringLiteral("İrsaliyenin stok etkisi ters hareketle geri alındı."), [this] {
                                            loadDespatches();
                                            core().loadStockBalances();
                                        });
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> SalesFamily::sendDespatch(QString id, std::shared_ptr<RetrySafeActionKey> key)
{
    // Only the wording is chosen here; the preview, the question and the sending all happen in
    // sendDocument.
    SendingTexts texts = providerSendingTexts(QStringLiteral("Bu işlem gerçek E-İrsaliye gönderimini başlatır. Belge "
                                                             "bilgilerini kontrol ettiğinizden emin olun."),
                                              QStringLiteral("E-İrsaliye Gönderildi"));
    co_return co_await sendDocument(
        core(), kDespatches, std::move(id), std::move(texts), [this] { loadDespatches(); }, std::move(key));
}

QCoro::Task<bool> SalesFamily::syncDespatch(QString id, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    // A null body goes with this request, since the server needs nothing but the id to ask for the
    // current status. The list is then read again so that the new status shows.
    PanelChange change =
        documentChange(p, kDespatches, id, QStringLiteral("sync-status"), Json(), QStringLiteral("Durum Güncellendi"),
                       QStringLiteral("E-İrsaliye gönderim durumu yenilendi."), [this] { loadDespatches(); });
    usePanelChangeKey(change, key);
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> SalesFamily::archiveDespatch(QString id)
{
    WorkspaceCore &p = core();
    // Archiving leaves stock alone, so the list of notes is all that is read again.
    PanelChange change = documentChange(p, kDespatches, id, QStringLiteral("archive"), archiveBody(),
                                        QStringLiteral("E-İrsaliye Arşivlendi"),
                                        QStringLiteral("Taslak belge arşive taşındı."), [this] { loadDespatches(); });
    co_return co_await sendPanelChange(p, std::move(change));
}

// ---- Self-employment receipts ----

QCoro::Task<bool> SalesFamily::postProfessionalReceipt(QString id)
{
    WorkspaceCore &p = core();
    // The posting writes ledger entries, so the dashboard with its financial summary is read again
    // too. Its task is not awaited: it runs on by itself and reports its errors in the dashboard,
    // not in the result of this method.
    PanelChange change = documentChange(p, kReceipts, id, QStringLiteral("post"), flagBody("confirmErpPosting"),
                                        QStringLiteral("E-SMM İşlendi"),
                                        QStringLiteral("Cari ve muhasebe kayıtları oluşturuldu."), [this] {
                                            loadProfessionalReceipts();
                                            core().loadDashboard();
                                        });
    // The question warns that financial records are affected; confirmErpPosting in the body is the
    // matching consent towards the server.
    PanelChangeConfirmation question;
    question.confirmLabel = QStringLiteral("İşletme Kayıtlarına İşle");
    question.message =
        QStringLiteral("Cari hareket ve muhasebe kayıtları oluşturulacaktır. Bu işlem mali kayıtları etkiler.");
    question.title = QStringLiteral("E-SMM İşletme Kayıtlarına İşlensin mi?");
    change.confirmation = question;
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> SalesFamily::reverseProfessionalReceipt(QString id, QString reason)
{
    WorkspaceCore &p = core();
    // Undoing the entries shifts the same figures as making them, hence the same pair of reloads
    // as in postProfessionalReceipt.
    PanelChange change = documentChange(p, kReceipts, id, QStringLiteral("reverse-posting"), reasonBody(reason),
                                        QStringLiteral("E-SMM İşletme Kaydı Geri Alındı"),
                                        QStringLiteral("Cari ve muhasebe etkileri ters kayıtla geri alındı."), [this] {
                                            loadProfessionalReceipts();
                                            core().loadDashboard();
                                        });
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> SalesFamily::sendProfessionalReceipt(QString id, std::shared_ptr<RetrySafeActionKey> key)
{
    // The kind of document appears only in these two texts and in the segment and reload passed
    // below, which is all that sets this apart from sendDespatch.
    SendingTexts texts = providerSendingTexts(QStringLiteral("Bu işlem gerçek E-SMM gönderimini başlatacaktır."),
                                              QStringLiteral("E-SMM Gönderildi"));
    co_return co_await sendDocument(
        core(), kReceipts, std::move(id), std::move(texts), [this] { loadProfessionalReceipts(); }, std::move(key));
}

QCoro::Task<bool> SalesFamily::syncProfessionalReceipt(QString id, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    PanelChange change =
        documentChange(p, kReceipts, id, QStringLiteral("sync-status"), Json(), QStringLiteral("Durum Güncellendi"),
                       QStringLiteral("E-SMM gönderim durumu yenilendi."), [this] { loadProfessionalReceipts(); });
    // The key has to be on the change before it is moved into sendPanelChange, as nothing can be
    // added to it afterwards.
    usePanelChangeKey(change, key);
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> SalesFamily::archiveProfessionalReceipt(QString id)
{
    WorkspaceCore &p = core();
    PanelChange change =
        documentChange(p, kReceipts, id, QStringLiteral("archive"), archiveBody(), QStringLiteral("E-SMM Arşivlendi"),
                       QStringLiteral("Taslak makbuz arşive taşındı."), [this] { loadProfessionalReceipts(); });
    co_return co_await sendPanelChange(p, std::move(change));
}

// ---- Reconciliations ----

QString SalesFamily::reconciliationSendQuestion(const QString &recipient)
{
    // A blank recipient leaves the question at its first sentence; otherwise the trimmed recipient
    // follows on a line of its own.
    QString text = QStringLiteral("Mutabakat, MYS AltYapı Sağlayıcı üzerinden gerçek alıcıya gönderilecektir.");
    // The user sees where the balance goes before it leaves.
    if (!recipient.trimmed().isEmpty())
        text += QStringLiteral("\nAlıcı: ") + recipient.trimmed();
    return text;
}

QCoro::Task<bool> SalesFamily::sendReconciliation(QString id, QString recipient,
                                                  std::shared_ptr<RetrySafeActionKey> key)
{
    // All four texts are filled by hand because the title and the success text of
    // providerSendingTexts speak of a document passed to the provider, while here the recipient is
    // the one addressed.
    SendingTexts texts;
    texts.confirmTitle = QStringLiteral("Mutabakatı Gönder");
    texts.confirmText = reconciliationSendQuestion(recipient);
    texts.successTitle = QStringLiteral("Mutabakat Gönderildi");
    texts.successText = QStringLiteral("Cari mutabakat alıcıya iletildi.");
    // The recipient is used for the question only and is not sent; the request body holds just the
    // consent flag.
    co_return co_await sendDocument(
        core(), kReconciliations, std::move(id), std::move(texts), [this] { loadReconciliations(); }, std::move(key));
}

QCoro::Task<bool> SalesFamily::respondReconciliation(QString id, QString status, std::optional<QString> note)
{
    WorkspaceCore &p = core();
    Json body = respondBody(status, note);
    // The comparison is exact, and any status other than "ACCEPTED" gets the rejection title, even
    // "accepted" in lower case. The body carries the status unchanged, so the caller must pass the
    // server's own spelling.
    const QString title = status == QLatin1String("ACCEPTED") ? QStringLiteral("Mutabakat Kabul Edildi")
                                                              : QStringLiteral("Mutabakat Reddedildi");
    PanelChange change = documentChange(p, kReconciliations, id, QStringLiteral("respond"), std::move(body), title,
                                        QStringLiteral("Mutabakat yanıtı kaydedildi."),
                                        [this] { loadReconciliations(); });
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> SalesFamily::archiveReconciliation(QString id)
{
    WorkspaceCore &p = core();
    // No question is set on this change either, so a caller that wants the user to confirm the
    // archiving must ask beforehand.
    PanelChange change = documentChange(p, kReconciliations, id, QStringLiteral("archive"), archiveBody(),
                                        QStringLiteral("Mutabakat Arşivlendi"),
                                        QStringLiteral("Mutabakat kaydı arşive taşındı."),
                                        [this] { loadReconciliations(); });
    co_return co_await sendPanelChange(p, std::move(change));
}

} // namespace korvane
