// Cheques and promissory notes: a record created or edited, moved to its next status, and its
// history read. The current-account movements behind them are the server's. Creating a record
// and changing its status may be kept in the outbox while offline; the reload that follows is
// then answered from the cache with the pending change laid over it.
#include "cli/panelCli/panelFinanceFamily.h"

#include "cli/panelCli/panelController.h"
#include "cli/panelCli/panelPaths.h"

#include <QPointer>

namespace korvane {

namespace {

// Record identifiers may be local ("offline:…") or typed by no one; each stays one segment.
QString chequeBillPath(const PanelController &p, const QString &id, const QString &action = QString())
{
    QString path = companyPath(p.currentCompanyId(), {QStringLiteral("cheque-bills")});
    if (!id.isNull())
        path += u'/' + pathSegment(id);
    if (!action.isEmpty())
        path += u'/' + action;
    return path;
}

} // namespace

QCoro::Task<std::vector<Json>> PanelFinanceFamily::loadChequeBillHistory(QString id)
{
    PanelController &p = panel();
    const QPointer<PanelController> self(&p);
    const QString path = chequeBillPath(p, id, QStringLiteral("history"));
    const ApiResult result = co_await p.api.get(path);
    if (!self)
        co_return std::vector<Json>();
    if (!result.success()) {
        p.showApiError(result);
        co_return std::vector<Json>();
    }
    co_return ApiController::dataList(result.data(), {"items"});
}

QCoro::Task<bool> PanelFinanceFamily::saveChequeBill(Json body, QString id)
{
    PanelController &p = panel();
    const QPointer<PanelController> self(&p);
    const bool creating = id.isEmpty();
    const QString path = creating ? chequeBillPath(p, QString()) : chequeBillPath(p, id);
    const ApiResult result = co_await sendFinanceSave(p, path, std::move(body), creating);
    if (!self)
        co_return result.success();
    if (!result.success()) {
        p.showApiError(result);
        co_return false;
    }
    p.showSuccess(creating ? QStringLiteral("Çek / Senet Kaydedildi") : QStringLiteral("Kayıt Güncellendi"),
                  result.offline()
                      ? QStringLiteral("İşlem çevrimdışı kuyruğa alındı; bağlantı gelince Korvane ile eşitlenecek.")
                      : QStringLiteral("Çek / senet kaydı güvenle kaydedildi."));
    // Unfiltered: the saved record must be listed whatever the screen's filter holds.
    loadChequeBills();
    co_return true;
}

QCoro::Task<bool> PanelFinanceFamily::changeChequeBillStatus(QString id, QString status,
                                                             std::optional<QString> expectedUpdatedAt, QString note)
{
    PanelController &p = panel();
    const QPointer<PanelController> self(&p);
    const QString path = chequeBillPath(p, id, QStringLiteral("status"));
    Json body = Json::object();
    body["status"] = toStd(status);
    const QString trimmedNote = note.trimmed();
    body["note"] = trimmedNote.isEmpty() ? Json(nullptr) : Json(toStd(trimmedNote));
    if (expectedUpdatedAt && !expectedUpdatedAt->isEmpty())
        body["expectedUpdatedAt"] = toStd(*expectedUpdatedAt);
    ApiController::PostOptions options;
    options.body = std::move(body);
    options.idempotency = true;
    const ApiResult result = co_await p.api.post(path, std::move(options));
    if (!self)
        co_return result.success();
    if (!result.success()) {
        p.showApiError(result);
        co_return false;
    }
    p.showSuccess(QStringLiteral("Durum Güncellendi"),
                  result.offline() ? QStringLiteral("Durum değişikliği çevrimdışı kuyruğa alındı.")
                                   : QStringLiteral("Çek / senet hareket geçmişine yeni durum işlendi."));
    loadChequeBills();
    co_return true;
}

} // namespace korvane
