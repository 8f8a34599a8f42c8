/*
 * Decides what a dashboard view shows, as plain values: the screen state, the section slots,
 * column counts and widths, metric cards, chip groups and quick-access entries.
 * dashboardLoadViewOf and dashboardFiguresOf copy controller fields into structs, and
 * dashboardScreenState and dashboardMetrics then work on those copies without touching the
 * controller. Modules and records stay Json all the way through, and chips carry the whole entry
 * as their target. The one thing kept between calls is the list of known section keys.
 */
#include "layouts/panelPage/professional/dashboardRules.h"

#include "cli/panelCli/workspaceCore.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "services/offline/offlineEffects.h"

#include <algorithm>
#include <cmath>

namespace korvane::professional {

namespace {

// Labels, keys, record types and the usage count all go through this one conversion, so key
// comparisons here are comparisons of text.
QString textOf(const Json &record, const char *key) { return toQString(jsonText(jsonMember(record, key))); }

// The whole entry becomes the target, so a click needs no second lookup by key. The icon name is
// filled in even when the caller passes a fixed icon; it matters only for DashboardIcon::module.
DashboardChip moduleChip(const Json &entry, DashboardIcon icon = DashboardIcon::module)
{
    DashboardChip chip;
    chip.label = textOf(entry, "title");
    chip.icon = icon;
    chip.iconName = textOf(entry, "icon");
    chip.target = entry;
    chip.action = DashboardChipAction::selectModule;
    return chip;
}

// Quick access offers what opens here and now: live, not the dashboard, no outside link.
bool quickAccessible(const Json &entry)
{
    // A null link and an empty text both count as no outside link.
    const Json &external = jsonMember(entry, "externalUrl");
    return jsonMember(entry, "live") == Json(true) && textOf(entry, "key") != QLatin1String("dashboard")
           && (external.is_null() || jsonText(external).empty());
}

} // namespace

// The order of the tests is the rule. Loading with nothing to show wins even over an error text; a
// reload over earlier data skips the first test and gives error or content. With loading false, no
// data and no error the result is content, so the content view has to cope with having nothing to
// draw.
DashboardScreenState dashboardScreenState(const DashboardLoadView &view)
{
    const bool somethingToShow = view.hasInvoices || view.hasSummary || view.anyReadSucceeded;
    if (view.loading && !somethingToShow)
        return DashboardScreenState::loading;
    if (!view.error.isEmpty())
        return DashboardScreenState::error;
    return DashboardScreenState::content;
}

// Takes a snapshot, so the decision above can be checked without a controller.
DashboardLoadView dashboardLoadViewOf(const WorkspaceCore &core)
{
    DashboardLoadView view;
    view.loading = core.dashboardLoading.get();
    view.hasInvoices = !core.dashboardRecentInvoices.empty();
    view.hasSummary = !core.dashboardFinancialSummary.get().empty();
    // A read that succeeded counts even if it brought no rows: a company without invoices still
    // gets its content during a reload, not the loading state.
    view.anyReadSucceeded = core.dashboardInvoicesOk.get() || core.dashboardAccountsOk.get()
                            || core.dashboardProductsOk.get() || core.dashboardStockOk.get()
                            || core.dashboardCounterOk.get() || core.dashboardSummaryOk.get();
    view.error = core.dashboardError.get();
    return view;
}

QString dashboardGreeting(const QString &userName) { return QStringLiteral("Merhaba, ") + userName; }

QString dashboardDescription(const QString &companyName)
{
    return companyName
           + QStringLiteral(" için erişebildiğiniz finansal ve operasyonel göstergeler aşağıda özetlenmiştir.");
}

// The stored order decides; a known section missing from it is not added. Each slot gets a gap,
// the first one too. A repeated key would give a repeated slot.
std::vector<DashboardSectionSlot> dashboardSectionPlan(const QStringList &order, const QStringList &hidden)
{
    // Built on the first call and shared by later ones, so the default order is read from the
    // controller class once.
    static const QStringList known = WorkspaceCore::defaultDashboardSectionOrder();
    std::vector<DashboardSectionSlot> plan;
    for (const QString &key : order) {
        if (!known.contains(key) || hidden.contains(key))
            continue;
        plan.push_back({key, key == QLatin1String("goals") ? 14 : 18});
    }
    return plan;
}

// Both bounds are inclusive: 960 gives three columns, 959 gives two, 560 still two and 559 one.
int dashboardGoalColumns(int width) { return width >= 960 ? 3 : width >= 560 ? 2 : 1; }
// The metric cards need more room than the goal tiles: at a width of 1000 the goals stand in three
// columns and the metrics in two.
int dashboardMetricColumns(int width) { return width >= 1080 ? 3 : width >= 620 ? 2 : 1; }

// Only the gaps between items are taken off, one fewer than the columns. A width of 1000 with 3
// columns and a gap of 14 leaves 972, so each item is 324 wide.
double dashboardFlowItemWidth(int width, int columns, int gap)
{
    // A column count of zero or less is treated as one, which also keeps the division below
    // defined.
    const int n = std::max(1, columns);
    // The conversion to double comes before the division, so thirds are not cut to whole numbers.
    // When the gaps alone exceed the width, the result is 0 rather than negative.
    return std::max(0.0, double(width - (n - 1) * gap) / n);
}

QString dashboardSetupProgressText(double progress)
{
    // Clamped first, so 1.2 reads as 100 and -0.1 as 0. Rounding instead of truncating is what
    // turns 3 of 7, 42.86, into 43.
    const double percent = std::round(std::clamp(progress, 0.0, 1.0) * 100);
    return QStringLiteral("Kurulum ilerlemesi: %") + QString::number(int(percent));
}

bool dashboardGettingStartedSideBySide(int innerWidth) { return innerWidth >= 620; }

// The last text of each goal is its query, a short search word that need not occur in the title:
// "Müşteri / para takibi" hands on "cari".
std::vector<DashboardGoal> dashboardGoals()
{
    return {
        {QStringLiteral("Satış yapmak istiyorum"), QStringLiteral("Teklif, fatura veya POS işlemlerine gidin."),
         DashboardIcon::pointOfSale, QStringLiteral("satış")},
        {QStringLiteral("Müşteri / para takibi"), QStringLiteral("Cari, tahsilat, ödeme ve banka işlemlerini bulun."),
         DashboardIcon::wallet, QStringLiteral("cari")},
        {QStringLiteral("Stoklarımı yönetmek istiyorum"), QStringLiteral("Ürün, depo ve stok işlemlerine ulaşın."),
         DashboardIcon::box, QStringLiteral("stok")},
        {QStringLiteral("Personelimi yönetmek istiyorum"),
         QStringLiteral("PDKS, avans, masraf ve performans ekranlarını bulun."), DashboardIcon::badge,
         QStringLiteral("personel")},
        {QStringLiteral("Üretim yapmak istiyorum"), QStringLiteral("İş emri, fire, fason ve kalite süreçlerine gidin."),
         DashboardIcon::factory, QStringLiteral("üretim")},
        {QStringLiteral("Raporlara bakmak istiyorum"), QStringLiteral("Finansal durum ve maliyet analizlerine ulaşın."),
         DashboardIcon::analytics, QStringLiteral("rapor")},
    };
}

// Flags and totals are copied side by side. A total means something only together with its own
// flag, and dashboardMetrics reads it only when that flag is set.
DashboardFigures dashboardFiguresOf(const WorkspaceCore &core)
{
    DashboardFigures figures;
    figures.invoicesOk = core.dashboardInvoicesOk.get();
    figures.accountsOk = core.dashboardAccountsOk.get();
    figures.productsOk = core.dashboardProductsOk.get();
    figures.stockOk = core.dashboardStockOk.get();
    figures.counterOk = core.dashboardCounterOk.get();
    figures.summaryOk = core.dashboardSummaryOk.get();
    figures.invoiceTotal = core.dashboardInvoiceTotal.get();
    figures.accountTotal = core.dashboardAccountTotal.get();
    figures.productTotal = core.dashboardProductTotal.get();
    figures.stockBalanceTotal = core.dashboardStockBalanceTotal.get();
    figures.creditText = core.dashboardCreditText.get();
    figures.summary = core.dashboardFinancialSummary.get();
    figures.currencyCode = core.currentCurrencyCode();
    return figures;
}

// Each card hangs on its own flag, so a failed read drops its card instead of showing a misleading
// 0, while a successful read with no rows does show "0". The cards keep this order whichever of
// them are left out.
std::vector<DashboardMetric> dashboardMetrics(const DashboardFigures &figures)
{
    std::vector<DashboardMetric> cards;
    if (figures.invoicesOk)
        cards.push_back({QStringLiteral("Toplam Fatura"), QString::number(figures.invoiceTotal),
                         QStringLiteral("Firma kapsamındaki toplam e-fatura ve e-arşiv kaydı."),
                         DashboardIcon::document, DashboardTone::primaryText});
    if (figures.accountsOk)
        cards.push_back({QStringLiteral("Cari Hesap"), QString::number(figures.accountTotal),
                         QStringLiteral("Kayıtlı müşteri ve tedarikçi cari kartlarının toplamı."),
                         DashboardIcon::people, DashboardTone::primaryText});
    if (figures.productsOk)
        cards.push_back({QStringLiteral("Ürün Kartı"), QString::number(figures.productTotal),
                         QStringLiteral("Firmanızda tanımlı ürün ve hizmet kartlarının toplamı."), DashboardIcon::box,
                         DashboardTone::primaryText});
    if (figures.stockOk)
        cards.push_back({QStringLiteral("Stok Bakiyesi"), QString::number(figures.stockBalanceTotal),
                         QStringLiteral("Depo ve ürün bazında takip edilen stok bakiye satırı."),
                         DashboardIcon::warehouse, DashboardTone::primaryText});
    // The credit arrives as text and is shown as it stands, unlike the integer totals above.
    if (figures.counterOk)
        cards.push_back({QStringLiteral("E-Belge Kontörü"), figures.creditText,
                         QStringLiteral("MYS AltYapı Sağlayıcı üzerinden kullanılabilir belge kontörü."),
                         DashboardIcon::bolt, DashboardTone::primaryText});
    if (figures.summaryOk) {
        // Held in a named local because net may refer into it and is used twice below.
        const Json profitLoss = dashboardMap(figures.summary, "profitLoss");
        const Json &net = jsonMember(profitLoss, "net");
        // The amount is formatted with the currency, but the tone is chosen from the number: 250
        // and 0 get the success tone, -1 the error tone.
        cards.push_back({QStringLiteral("Net Sonuç"), panelMoney(net, figures.currencyCode),
                         QStringLiteral("Muhasebe kayıtlarına göre gelir ve giderlerin net sonucu."),
                         DashboardIcon::wallet,
                         offlineNumber(net) >= 0 ? DashboardTone::success : DashboardTone::error});
    }
    return cards;
}

// The comparison is exact and case-sensitive; a type not listed, an empty one included, gets the
// history icon.
DashboardIcon dashboardEntityIcon(const QString &type)
{
    if (type == QLatin1String("Cari"))
        return DashboardIcon::people;
    // QLatin1String would read the UTF-8 bytes of "Ü" as two characters and not match, so types
    // with such letters use QStringLiteral.
    if (type == QStringLiteral("Ürün"))
        return DashboardIcon::box;
    if (type == QLatin1String("Fatura"))
        return DashboardIcon::document;
    if (type == QLatin1String("Personel"))
        return DashboardIcon::badge;
    if (type == QStringLiteral("İş Emri"))
        return DashboardIcon::factory;
    return DashboardIcon::history;
}

// All four groups are built first and the empty ones dropped at the end. A gap belongs to its
// group and is not adjusted when the groups before it fall away.
std::vector<DashboardChipGroup> dashboardRecentGroups(const std::vector<Json> &recentEntities,
                                                      const std::vector<Json> &recentModules,
                                                      const std::vector<Json> &favoriteReports,
                                                      const std::vector<Json> &mostUsed)
{
    std::vector<DashboardChipGroup> groups;
    DashboardChipGroup records{QStringLiteral("Son açılan kayıtlar"), 12, {}};
    // Takes the first six in the order given: of nine records the last three are left out. The
    // three module lists below are not cut here.
    for (std::size_t i = 0; i < recentEntities.size() && i < 6; ++i) {
        const Json &ref = recentEntities[i];
        DashboardChip chip;
        chip.label = panelValue(jsonMember(ref, "title"));
        // The icon is matched on the plain text of the type, while the label goes through the
        // panel's display formatting.
        chip.icon = dashboardEntityIcon(textOf(ref, "type"));
        chip.target = ref;
        chip.action = DashboardChipAction::openRecord;
        records.chips.push_back(std::move(chip));
    }
    DashboardChipGroup modules{QStringLiteral("Son açılan modüller"), 13, {}};
    for (const Json &entry : recentModules)
        modules.chips.push_back(moduleChip(entry));
    DashboardChipGroup reports{QStringLiteral("Favori raporlar"), 13, {}};
    for (const Json &entry : favoriteReports)
        reports.chips.push_back(moduleChip(entry, DashboardIcon::starOutline));
    DashboardChipGroup used{QStringLiteral("En sık kullandıklarınız"), 13, {}};
    for (const Json &entry : mostUsed) {
        DashboardChip chip = moduleChip(entry);
        // A usage count of 5 gives the tooltip "5 kez açıldı".
        chip.tooltip = textOf(entry, "usageCount") + QStringLiteral(" kez açıldı");
        used.chips.push_back(std::move(chip));
    }
    // Pointers, because the elements of an initializer list are const and could only be copied;
    // this way each group is moved out. The locals are not used afterwards.
    for (DashboardChipGroup *group : {&records, &modules, &reports, &used})
        if (!group->chips.empty())
            groups.push_back(std::move(*group));
    return groups;
}

// Favourites come first and the remaining places go to other visible modules. With favourites A
// and B and visible modules A to H the result is A, B, C, D, E, F.
std::vector<Json> dashboardQuickAccessModules(const std::vector<Json> &favorites, const std::vector<Json> &visible)
{
    constexpr std::size_t kLimit = 6;
    std::vector<Json> list;
    QStringList taken;
    for (const Json &entry : favorites)
        if (quickAccessible(entry)) {
            list.push_back(entry);
            // Remembered so the second loop does not offer the same module again.
            taken.append(textOf(entry, "key"));
        }
    for (const Json &entry : visible)
        if (quickAccessible(entry) && !taken.contains(textOf(entry, "key")))
            list.push_back(entry);
    // Cut only after both loops, so favourites are never displaced by other modules. The size test
    // matters: resize on a shorter list would pad it with default Json entries.
    if (list.size() > kLimit)
        list.resize(kLimit);
    return list;
}

} // namespace korvane::professional
