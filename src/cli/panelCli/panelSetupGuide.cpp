// The setup guide of a newly opened company: its steps and progress from the lists the
// controller holds, the loading of those lists, and the per-user, per-company dismissal.
#include "cli/panelCli/workspaceCore.h"

#include "cli/panelCli/panelPreferenceStore.h"
#include "components/panelComponent/rules/uxFoundationHelpers.h"

#include <QPointer>

namespace korvane {

namespace {

// Derives the guide afresh on each call instead of storing it: a fixed step table is matched with
// the permissions and the company lists held at that moment. prepareSetupGuide fills those lists,
// setupGuideSteps turns them into JSON entries, and setupGuideProgress reduces these entries to
// one ratio. Access has to be loaded first, because the permissions decide both which lists are
// read and which steps appear. The dismissal runs separately: one observable flag, backed by a
// stored preference that selectCompany reads again on each company switch.
struct StepText
{
    const char *title;
    const char *text;
    const char *moduleKey;
    const char *permission;
};

// The row order is a contract: setupGuideSteps pairs row i with complete[i], and kOptionalStep is
// an index into this table. Adding or moving a row means changing all three together.
const StepText kSteps[] = {
    {"Firma bilgilerinizi kontrol edin", "Ticari unvan, vergi ve iletişim bilgilerinizin doğru olduğundan emin olun.",
     "firma", "company.read"},
    {"İlk şubenizi oluşturun", "Merkez veya operasyon yaptığınız diğer şubeleri tanımlayın.", "sube", "branch.read"},
    {"İlk deponuzu oluşturun", "Fiziksel stok tuttuğunuz konumu Korvane deposu olarak tanımlayın.", "depo",
     "inventory.stock.read"},
    {"İlk cari hesabınızı oluşturun", "Bir müşteri veya tedarikçi kartı ekleyerek ticari takibe başlayın.", "cari",
     "crm.account.read"},
    {"İlk ürün veya hizmet kartınızı oluşturun", "Satış, alış ve stok işlemlerinde kullanacağınız kartları tanımlayın.",
     "stok", "inventory.product.read"},
    {"İlk faturanızı hazırlayın", "Kurulumunuz hazır olduğunda ilk satış belgenizi taslak olarak oluşturun.", "fatura",
     "edoc.invoice.read"},
    {"Ekip arkadaşınızı ekleyin", "İsteğe bağlı: Firma kullanıcılarını ekleyip görevlerine göre yetkilendirin.",
     "personel", "company.member.read"},
};
// Zero-based, so 6 is the seventh row, "personel".
constexpr std::size_t kOptionalStep = 6;

QString setupPreferenceName(const QString &companyId) { return QStringLiteral("setup_") + companyId; }

} // namespace

std::vector<Json> WorkspaceCore::setupGuideSteps() const
{
    // The company's name: a null legalName gives way to shortName, a blank one does not.
    const Json &detail = companyDetail.get();
    // Until the detail is loaded, or after a company switch has reset it, the fields of the
    // membership entry stand in.
    const Json company = detail.is_object() && !detail.empty() ? detail : currentCompanyData();
    const Json &legalName = jsonMember(company, "legalName");
    const QString companyName =
        toQString(jsonText(legalName.is_null() ? jsonMember(company, "shortName") : legalName)).trimmed();

    // Same order as kSteps. The team step needs a second member: a list of one leaves it open, two
    // complete it.
    const bool complete[] = {
        !companyName.isEmpty(), !branches.empty(), !warehouses.empty(), !accounts.empty(),
        !products.empty(),      !invoices.empty(), members.size() > 1,
    };
    std::vector<Json> steps;
    for (std::size_t i = 0; i < std::size(kSteps); ++i) {
        const StepText &step = kSteps[i];
        const QString permission = QString::fromUtf8(step.permission);
        // A step the user may not open is left out entirely, so it does not lower the progress
        // either.
        if (!permission.isEmpty() && !hasPermission(permission))
            continue;
        Json entry = Json::object();
        entry["title"] = step.title;
        entry["text"] = step.text;
        entry["moduleKey"] = step.moduleKey;
        entry["complete"] = complete[i];
        entry["permission"] = step.permission;
        // The other entries lack this key; setupGuideProgress counts a step unless the value is
        // exactly true.
        if (i == kOptionalStep)
            entry["optional"] = true;
        steps.push_back(std::move(entry));
    }
    return steps;
}

double WorkspaceCore::setupGuideProgress() const
{
    // The optional team step never counts, done or not.
    std::vector<bool> flags;
    // With all seven permissions, a named company and one branch but nothing else, six flags are
    // passed on and two of them are true.
    for (const Json &step : setupGuideSteps())
        if (jsonMember(step, "optional") != Json(true))
            flags.push_back(jsonMember(step, "complete") == Json(true));
    return completionRatio(flags);
}

QCoro::Task<void> WorkspaceCore::loadSetupGuidePreference()
{
    // Cleared before the read, so the previous company's dismissal does not linger while this one
    // is awaited.
    setupGuideDismissed.set(false);
    const QString companyId = currentCompanyId();
    if (companyId.isEmpty())
        co_return;
    const QPointer<WorkspaceCore> self(this);
    const QString key = _uiPreferenceKey(setupPreferenceName(companyId));
    const PreferenceRead stored = co_await preferenceStore().read(key);
    // A company switch meanwhile has read its own flag.
    if (!self || currentCompanyId() != companyId)
        co_return;
    // A failed read or any value other than "1" leaves the guide visible.
    setupGuideDismissed.set(!stored.failed && stored.value == QStringLiteral("1"));
}

QCoro::Task<void> WorkspaceCore::dismissSetupGuide()
{
    // Set ahead of the write, so the guide hides at once; without a company id nothing is stored.
    setupGuideDismissed.set(true);
    const QString companyId = currentCompanyId();
    if (companyId.isEmpty())
        co_return;
    const QString key = _uiPreferenceKey(setupPreferenceName(companyId));
    co_await preferenceStore().write(key, QStringLiteral("1"));
}

QCoro::Task<void> WorkspaceCore::showSetupGuideAgain()
{
    setupGuideDismissed.set(false);
    const QString companyId = currentCompanyId();
    if (companyId.isEmpty())
        co_return;
    const QString key = _uiPreferenceKey(setupPreferenceName(companyId));
    // With the entry gone, the next loadSetupGuidePreference no longer finds "1".
    co_await preferenceStore().remove(key);
}

QCoro::Task<void> WorkspaceCore::prepareSetupGuide()
{
    // No suspension lies between this check and setting the flag, so a second call during a
    // running preparation returns here.
    if (currentCompanyId().isEmpty() || setupGuidePreparing.get())
        co_return;
    const QPointer<WorkspaceCore> self(this);
    setupGuidePreparing.set(true);

    // All started before the first is awaited: the reads run together.
    std::vector<QCoro::Task<void>> loads;
    // Each condition repeats the permission of its step in kSteps; a list whose step would be
    // hidden is not requested.
    if (hasPermission(QStringLiteral("company.read")))
        loads.push_back(loadCompanyDetail());
    if (hasPermission(QStringLiteral("branch.read")))
        loads.push_back(loadBranches());
    if (hasPermission(QStringLiteral("inventory.stock.read")))
        loads.push_back(loadWarehouses());
    if (hasPermission(QStringLiteral("crm.account.read")))
        loads.push_back(loadAccounts());
    if (hasPermission(QStringLiteral("inventory.product.read")))
        loads.push_back(loadProducts());
    if (hasPermission(QStringLiteral("company.member.read")))
        loads.push_back(loadMembers());
    if (hasPermission(QStringLiteral("edoc.invoice.read")))
        loads.push_back(loadInvoices());
    // The tasks live in this coroutine's own frame and the loop touches no member, so one check of
    // self after it is enough.
    for (QCoro::Task<void> &load : loads)
        co_await std::move(load);
    if (!self)
        co_return;
    // The loads return no result: prepared means that they have ended, not that each succeeded.
    setupGuidePrepared.set(true);
    setupGuidePreparing.set(false);
}

} // namespace korvane
