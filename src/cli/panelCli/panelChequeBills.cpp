// Cheques and promissory notes: a record created or edited, moved to its next status, and its
// history read. The current-account movements behind them are the server's. Changes go through
// the one change path: kept in the outbox while offline, the reload that follows is answered
// from the cache with the pending change laid over it.
#include "cli/panelCli/panelFinanceFamily.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"

#include <QPointer>

namespace korvane {

namespace {

// Record identifiers may be local ("offline:…") or typed by no one; each stays one segment.
QString chequeBillPath(const WorkspaceCore &p, const QString &id, const QString &action = QString())
{
    QString path = companyPath(p.currentCompanyId(), {QStringLiteral("cheque-bills")});
    if (!id.isNull())
        path += u'/' + pathSegment(id);
    if (!action.isEmpty())
        path += u'/' + action;
    return path;
}

} // namespace

QCoro::Task<std::vector<Json>> FinanceFamily::loadChequeBillHistory(QString id)
{
    WorkspaceCore &p = core();
    // Without an id the path would name the list's history, not the record's.
    if (panelRecordIdMissing(id))
        co_return std::vector<Json>();
    const QPointer<FinanceFamily> self(this);
    const QString path = chequeBillPath(p, id, QStringLiteral("history"));
    const ApiResult result = co_await api().get(path);
    if (!self)
        co_return std::vector<Json>();
    if (!result.success()) {
        p.showApiError(result);
        co_return std::vector<Json>();
    }
    co_return ApiController::dataList(result.data(), {"items"});
}

QCoro::Task<bool> FinanceFamily::saveChequeBill(Json body, std::optional<QString> id)
{
    WorkspaceCore &p = core();
    // What the list showed of the record goes with an edit: a refusal for a record changed since
    // in fields the edit leaves alone is sent again on the new version.
    const Json readAs = id ? WorkspaceCore::_recordReadFor(chequeBills, *id, body) : Json();
    PanelChange change = savedRecordChange(chequeBillPath(p, QString()), std::move(body), id);
    change.readAs = readAs;
    change.successTitle = id ? QStringLiteral("Kayıt Güncellendi") : QStringLiteral("Çek / Senet Kaydedildi");
    change.successText = QStringLiteral("Çek / senet kaydı güvenle kaydedildi.");
    change.queuedTitle = change.successTitle;
    change.queuedText = QStringLiteral("İşlem çevrimdışı kuyruğa alındı; bağlantı gelince Korvane ile eşitlenecek.");
    // Unfiltered: the saved record must be listed whatever the screen's filter holds.
    change.reload = [this] { loadChequeBills(); };
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> FinanceFamily::changeChequeBillStatus(QString id, QString status,
                                                        std::optional<QString> expectedUpdatedAt, QString note)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.recordId = id;
    change.path = chequeBillPath(p, id, QStringLiteral("status"));
    change.body["status"] = toStd(status);
    const QString trimmedNote = note.trimmed();
    change.body["note"] = trimmedNote.isEmpty() ? Json(nullptr) : Json(toStd(trimmedNote));
    if (expectedUpdatedAt && !expectedUpdatedAt->isEmpty())
        change.body["expectedUpdatedAt"] = toStd(*expectedUpdatedAt);
    change.successTitle = QStringLiteral("Durum Güncellendi");
    change.successText = QStringLiteral("Çek / senet hareket geçmişine yeni durum işlendi.");
    change.queuedTitle = change.successTitle;
    change.queuedText = QStringLiteral("Durum değişikliği çevrimdışı kuyruğa alındı.");
    change.reload = [this] { loadChequeBills(); };
    co_return co_await sendPanelChange(p, std::move(change));
}

} // namespace korvane
