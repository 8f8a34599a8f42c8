// The HR money records and performance scores of the people family: creating them and taking
// them through their steps, each through the one change path, each reading only its own list again.
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "cli/panelCli/panelPeopleFamily.h"

namespace korvane {

namespace {

// Maps a kind to the same collection names that the create methods below write out by hand, so a
// renamed collection must change in both places. Commission leaves the switch and takes the last
// return, which is also where a kind without its own case would end up.
QString resourceOf(HrFinanceKind kind)
{
    switch (kind) {
    case HrFinanceKind::Advance:
        return QStringLiteral("advances");
    case HrFinanceKind::Expense:
        return QStringLiteral("expenses");
    case HrFinanceKind::Commission:
        break;
    }
    return QStringLiteral("commissions");
}

// Gives the collection path only. The create methods post to it as it stands, while the two action
// methods append the record id and the step, each passed through pathSegment.
QString hrPath(const WorkspaceCore &p, const QString &resource)
{
    return companyPath(p.currentCompanyId(), {QStringLiteral("hr"), resource});
}

// What each step carries; the server wants every key, blank or not.
Json stepBody(const QString &action, const QString &paymentMethod, const QString &reason)
{
    Json body = Json::object();
    // Submit and approve share one shape: the note key is present but null, since neither step
    // takes a text from the caller.
    if (action == QLatin1String("submit") || action == QLatin1String("approve")) {
        body["note"] = nullptr;
    } else if (action == QLatin1String("reject")) {
        body["reason"] = toStd(reason);
    } else if (action == QLatin1String("pay")) {
        // Only an empty method falls back to "BANK"; other text goes as given. The literal is
        // wrapped in std::string so that both branches have one type.
        body["paymentMethod"] = paymentMethod.isEmpty() ? std::string("BANK") : toStd(paymentMethod);
        // Fixed here rather than taken from the caller, as is confirmReverse below.
        body["confirmAccountingPosting"] = true;
    } else if (action == QLatin1String("reverse")) {
        body["confirmReverse"] = true;
        body["reason"] = toStd(reason);
    }
    // An action that matched no branch leaves with an empty object, not null, and is still sent.
    return body;
}

// Looks the action up in a small table built on the first call. Its keys must stay equal to the
// action names in stepBody; an unlisted one gets the general title at the end.
QString stepTitle(const QString &action)
{
    static const std::vector<std::pair<QString, QString>> titles = {
        {QStringLiteral("submit"), QStringLiteral("Onaya Gönderildi")},
        {QStringLiteral("approve"), QStringLiteral("Onaylandı")},
        {QStringLiteral("reject"), QStringLiteral("Reddedildi")},
        {QStringLiteral("pay"), QStringLiteral("Ödeme Kaydedildi")},
        {QStringLiteral("reverse"), QStringLiteral("Ödeme Etkisi Geri Alındı")},
    };
    for (const auto &[key, title] : titles) {
        if (key == action)
            return title;
    }
    return QStringLiteral("İşlem Tamamlandı");
}

} // namespace

QCoro::Task<bool> PeopleFamily::createHrAdvance(Json body)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.path = hrPath(p, QStringLiteral("advances"));
    change.body = std::move(body);
    change.successTitle = QStringLiteral("Avans Talebi Oluşturuldu");
    change.successText = QStringLiteral("Avans talebi taslak olarak kaydedildi.");
    // The lambda holds this object by pointer, so the family must still exist when the reload
    // runs.
    change.reload = [this] { loadHrAdvances(); };
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PeopleFamily::createHrExpense(Json body)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.path = hrPath(p, QStringLiteral("expenses"));
    change.body = std::move(body);
    change.successTitle = QStringLiteral("Masraf Kaydı Oluşturuldu");
    change.successText = QStringLiteral("Personel masrafı taslak olarak kaydedildi.");
    change.reload = [this] { loadHrExpenses(); };
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PeopleFamily::createHrCommission(Json body)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.path = hrPath(p, QStringLiteral("commissions"));
    change.body = std::move(body);
    change.successTitle = QStringLiteral("Prim / Komisyon Oluşturuldu");
    change.successText = QStringLiteral("Tahakkuk taslağı kaydedildi.");
    change.reload = [this] { loadHrCommissions(); };
    co_return co_await sendPanelChange(p, std::move(change));
}

// Performance has no HrFinanceKind, so its collection name is written here and again in
// hrPerformanceAction; the two must agree.
QCoro::Task<bool> PeopleFamily::createHrPerformance(Json body)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.path = hrPath(p, QStringLiteral("performance"));
    change.body = std::move(body);
    change.successTitle = QStringLiteral("Performans Kaydı Oluşturuldu");
    change.successText = QStringLiteral("Dönemsel performans puanı taslak olarak kaydedildi.");
    change.reload = [this] { loadHrPerformance(); };
    co_return co_await sendPanelChange(p, std::move(change));
}

// Takes one record one step further. Kind Expense with id "e7", action "pay" and no payment method
// posts to "expenses/e7/pay" under the company's hr path, with paymentMethod "BANK" and the
// posting confirmed. The payment method counts only for "pay", and the reason only for "reject"
// and "reverse"; other steps ignore them.
QCoro::Task<bool> PeopleFamily::hrFinanceAction(HrFinanceKind kind, QString id, QString action, QString paymentMethod,
                                                QString reason)
{
    WorkspaceCore &p = core();
    PanelChange change;
    // Copied, not moved, because the path on the next line reads the id again.
    change.recordId = id;
    change.path = hrPath(p, resourceOf(kind)) + u'/' + pathSegment(id) + u'/' + pathSegment(action);
    change.body = stepBody(action, paymentMethod, reason);
    change.successTitle = stepTitle(action);
    change.successText = QStringLiteral("İK finans kaydı güncellendi.");
    // The kind is captured by value, so the reload does not depend on this call's parameters. A
    // new kind needs a case here as well as in resourceOf, or its list is not read again.
    change.reload = [this, kind] {
        switch (kind) {
        case HrFinanceKind::Advance:
            loadHrAdvances();
            return;
        case HrFinanceKind::Expense:
            loadHrExpenses();
            return;
        case HrFinanceKind::Commission:
            loadHrCommissions();
            return;
        }
    };
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PeopleFamily::hrPerformanceAction(QString id, QString action)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.recordId = id;
    change.path = hrPath(p, QStringLiteral("performance")) + u'/' + pathSegment(id) + u'/' + pathSegment(action);
    // One key and value pair in braces makes the object {"note": null}, whatever the action is.
    change.body = Json{{"note", nullptr}};
    // Any action other than "finalize" is announced as archived, so a further step would need its
    // own title.
    change.successTitle = action == QLatin1String("finalize") ? QStringLiteral("Performans Kesinleşti")
                                                              : QStringLiteral("Performans Arşivlendi");
    change.successText = QStringLiteral("Performans kaydı güncellendi.");
    change.reload = [this] { loadHrPerformance(); };
    co_return co_await sendPanelChange(p, std::move(change));
}

} // namespace korvane
