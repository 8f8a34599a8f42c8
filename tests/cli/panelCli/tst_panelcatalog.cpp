// The module catalogue: the modules the areas register, each as specified, in sidebar order with
// the codes that open them.
#include "cli/panelCli/panelCatalog.h"

#include "cli/panelCli/moduleAreas.h"
#include "support/testEntry.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <span>
#include <tuple>

namespace tst_panelcatalog {

using namespace korvane;

namespace {

// Every test reads an entry through this, so a missing member and an empty one look alike. That is
// why entries() also asks contains() before it trusts an empty "version".
QString textAt(const Json &entry, const char *key) { return toQString(jsonText(jsonMember(entry, key))); }

} // namespace

// Qt Test calls initTestCase() once before the other slots, and entries() once for each row that
// entries_data() adds. The tests share the one catalogue built at the start and do not change it,
// so none of them depends on another having run.
class TestPanelCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Registration comes first because the catalogue is made of what the areas have
        // registered. everyModuleHasAPlaceOfItsOwn() relies on it too, as it reads the descriptors
        // directly and not the built catalogue.
        registerModuleAreas();
        m_catalog = buildModuleCatalog();
    }
    void entries_data();
    void entries();
    void registeredModulesAreTheSpecifiedOnes();
    void specifiedModulesInSpecifiedOrder();
    void everyEntryIsLiveAndWellFormed();
    void onlyTheDigitalToolsOpenWebAddresses();
    void categoriesInFirstAppearanceOrder();
    void keyListFollowsTheCatalogue();
    void everyModuleHasAPlaceOfItsOwn();

private:
    // Filled in initTestCase() and read by the later slots. The order of the vector matters as
    // much as its content, since several tests compare it with the specified order.
    std::vector<Json> m_catalog;
};

namespace {

// The specified catalogue, in sidebar order: key, title, category, icon, permissions, whether it is
// always visible, the planned version.
using SpecifiedModule = std::tuple<const char *, const char *, QString, const char *, QStringList, bool, const char *>;

// The position of a row is part of the expectation: specifiedModulesInSpecifiedOrder() compares
// the keys in this order, so a module that moves in the sidebar has to move here as well. An empty
// permission list or an empty version means that the entry must not have that key at all. The
// table is built anew on each call.
std::vector<SpecifiedModule> specifiedModules()
{
    // The categories are held once as QString, so that the rows of one category cannot differ in
    // spelling. categoriesInFirstAppearanceOrder() writes the names out again, so a renamed
    // category has to be changed in both places.
    const QString general = QStringLiteral("Genel"), finance = QStringLiteral("Finans & E-Belge"),
                  operations = QStringLiteral("Operasyon & Üretim"), trade = QStringLiteral("Müşteri & Ticaret"),
                  logistics = QStringLiteral("Lojistik & Saha"), company = QStringLiteral("Firma & Yetki"),
                  people = QStringLiteral("İnsan Kaynakları"), system = QStringLiteral("Sistem & Entegrasyon"),
                  reports = QStringLiteral("Analitik & Raporlar"), tools = QStringLiteral("Korvane Araçları");
    return {
        {"dashboard", "Ana Sayfa", general, "space_dashboard_outlined", {}, true, ""},
        {"aktarim", "Kayıtları Aktar", general, "move_to_inbox_outlined", {"company.manage"}, false, ""},
        {"destek", "Destek Talepleri", general, "support_agent_rounded", {}, true, ""},
        {"yardim", "Yardım & Öğrenme Merkezi", general, "school_outlined", {}, true, ""},
        {"fatura", "E-Fatura / E-Arşiv", finance, "description_outlined", {"edoc.invoice.read"}, false, ""},
        {"irsaliye", "E-İrsaliye", finance, "local_shipping_outlined", {"edoc.despatch.read"}, false, ""},
        {"smm", "E-SMM", finance, "workspace_premium_outlined", {"edoc.smm.read"}, false, ""},
        {"mutabakat", "E-Mutabakat", finance, "done_all_outlined", {"finance.reconciliation.read"}, false, ""},
        {"muhasebe", "Muhasebe Merkezi", finance, "account_balance_outlined", {"accounting.read"}, false, ""},
        {"alis", "Alış Muhasebesi", finance, "shopping_cart_checkout_outlined", {"accounting.read"}, false, ""},
        {"banka",
         "Açık Bankacılık",
         finance,
         "account_balance_outlined",
         {"finance.bank.read"},
         false,
         "Korvane V1.0.8"},
        {"ceksenet",
         "Çek & Senet",
         finance,
         "request_quote_outlined",
         {"finance.cheque_bill.read"},
         false,
         "Korvane V1.0.9"},
        {"isemri",
         "İş Emri & Vardiya Takibi",
         operations,
         "precision_manufacturing_outlined",
         {"production.workorder.read"},
         false,
         "Korvane V1.0.4"},
        {"stok",
         "Stok & Ürün Yönetimi",
         operations,
         "inventory_2_outlined",
         {"inventory.product.read", "inventory.stock.read"},
         false,
         ""},
        {"fire",
         "Fire & Sarf Malzeme Takibi",
         operations,
         "recycling_outlined",
         {"production.usage.read"},
         false,
         "Korvane V1.0.6"},
        {"fason",
         "Dış Tedarik & Fason Operasyon",
         operations,
         "account_tree_outlined",
         {"procurement.subcontract.read"},
         false,
         "Korvane V1.1.2"},
        {"kalite",
         "Kalite Kontrol & Onay",
         operations,
         "verified_user_outlined",
         {"quality.inspection.read"},
         false,
         "Korvane V1.1.3"},
        {"cari", "Cari Hesaplar", trade, "groups_outlined", {"crm.account.read"}, false, ""},
        {"teklif", "Teklif & Proforma", trade, "request_quote_outlined", {"sales.quote.read"}, false, "Korvane V1.0.3"},
        {"pazaryeri",
         "Pazaryeri Yönetimi",
         trade,
         "shopping_bag_outlined",
         {"marketplace.read"},
         false,
         "Korvane V1.2.0"},
        {"pos", "POS & Perakende Satış", trade, "credit_card_outlined", {"pos.read"}, false, "Korvane V1.2.1"},
        {"b2b", "B2B Bayi Siparişleri", trade, "storefront_outlined", {"b2b.read"}, false, "Korvane V1.2.2"},
        {"depo", "Depolar", logistics, "warehouse_outlined", {"inventory.stock.read"}, false, ""},
        {"sevkiyat",
         "Lojistik & Rota Planlama",
         logistics,
         "route_outlined",
         {"logistics.route.read"},
         false,
         "Korvane V1.1.4"},
        {"saha",
         "Saha Servis & Bakım",
         logistics,
         "handyman_outlined",
         {"field_service.read"},
         false,
         "Korvane V1.1.5"},
        {"barkod",
         "Barkod & El Terminali",
         logistics,
         "qr_code_scanner_outlined",
         {"handheld.read"},
         false,
         "Korvane V1.1.0"},
        {"firma", "Firma Bilgileri", company, "business_outlined", {"company.read"}, false, ""},
        {"sube", "Şube Yönetimi", company, "account_tree_outlined", {"branch.read"}, false, ""},
        {"personel",
         "Firma Kullanıcıları & Yetkiler",
         company,
         "manage_accounts_outlined",
         {"company.member.read"},
         false,
         ""},
        {"pdks",
         "PDKS & Personel Devam Takibi",
         people,
         "schedule_outlined",
         {"hr.attendance.read"},
         false,
         "Korvane V1.3.0"},
        {"avans", "Avans & Masraf Yönetimi", people, "payments_outlined", {"hr.finance.read"}, false, "Korvane V1.3.1"},
        {"prim",
         "Prim, Komisyon & Performans",
         people,
         "trending_up_outlined",
         {"hr.commission.read"},
         false,
         "Korvane V1.3.2"},
        {"api", "MYS AltYapı Sağlayıcı", system, "hub_outlined", {"integration.manage"}, false, ""},
        {"sms", "SMS & Bildirimler", system, "sms_outlined", {"notification.sms.read"}, false, "Korvane V1.4.1"},
        {"odeme",
         "Sanal POS",
         system,
         "account_balance_wallet_outlined",
         {"payment.virtual_pos.read"},
         false,
         "Korvane V1.4.2"},
        {"yedek", "Veri Yedekleme", system, "cloud_done_outlined", {"backup.read"}, false, "Korvane V1.4.3"},
        {"karzarar", "Finansal Raporlar", reports, "analytics_outlined", {"accounting.report.read"}, false, ""},
        {"nakit", "Nakit Akışı", reports, "show_chart_outlined", {"accounting.report.read"}, false, ""},
        {"maliyet", "Ürün Maliyet Analizi", reports, "calculate_outlined", {"accounting.cost.read"}, false, ""},
        {"log", "İşlem Geçmişi", reports, "history_outlined", {"audit.read"}, false, "Korvane V1.5.3"},
        {"subcheck", "Ağ & Sunucu Analizi", tools, "language_outlined", {}, true, ""},
        {"subqr", "QR Kod Oluşturucu", tools, "qr_code_2_outlined", {}, true, ""},
        {"subspeed", "İnternet Hız Testi", tools, "speed_outlined", {}, true, ""},
        // Apart from the rest of its category, after the digital tools.
        {"kontor", "E-Belge Kontör & Paketler", finance, "bolt_outlined", {"edoc.credit.read"}, false, ""},
    };
}

// Takes the first element of each row and keeps the table's order, which the order test needs. The
// keys are plain ASCII, so fromLatin1 is enough here, while the titles need fromUtf8.
QStringList specifiedKeys()
{
    QStringList keys;
    for (const SpecifiedModule &module : specifiedModules())
        keys.append(QString::fromLatin1(std::get<0>(module)));
    return keys;
}

} // namespace

// Qt Test runs this before entries() to get its rows. The module key is not a column: it is the
// tag of the row, so a failure is reported under the module's key and entries() reads the key back
// from there.
void TestPanelCatalog::entries_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QStringList>("permissions"); // empty: the entry has no permissions key
    QTest::addColumn<bool>("alwaysVisible");
    QTest::addColumn<QString>("version"); // empty: no version key

    // The values have to be streamed in the order of the columns above and with their exact types.
    // This is why title, icon and version are turned from C strings into QString first.
    for (const auto &[key, title, category, icon, permissions, always, version] : specifiedModules())
        QTest::newRow(key) << QString::fromUtf8(title) << category << QString::fromUtf8(icon) << permissions << always
                           << QString::fromUtf8(version);
}

void TestPanelCatalog::entries()
{
    QFETCH(QString, title);
    QFETCH(QString, category);
    QFETCH(QString, icon);
    QFETCH(QStringList, permissions);
    QFETCH(bool, alwaysVisible);
    QFETCH(QString, version);

    const QString key = QString::fromLatin1(QTest::currentDataTag());
    // Takes the first entry with the key. A second entry with the same key would go unnoticed
    // here; everyEntryIsLiveAndWellFormed() is the test that refuses it.
    const auto found = std::find_if(m_catalog.cbegin(), m_catalog.cend(),
                                    [&key](const Json &entry) { return textAt(entry, "key") == key; });
    // QVERIFY2 leaves the function when it fails, so the iterator is not dereferenced below when
    // the module is missing.
    QVERIFY2(found != m_catalog.cend(), "the module is not registered");
    const Json &entry = *found;
    QCOMPARE(textAt(entry, "title"), title);
    QCOMPARE(textAt(entry, "category"), category);
    QCOMPARE(textAt(entry, "icon"), icon);
    // Checks both directions: a module with permissions must have the key, and one without must
    // lack it. An empty permissions array in the catalogue would therefore fail, although the list
    // comparison below would accept it.
    QCOMPARE(entry.contains("permissions"), !permissions.isEmpty());
    // The codes are compared as a list, so their order and number count. For "stok" the catalogue
    // has to hold inventory.product.read first and inventory.stock.read second.
    QStringList held;
    for (const Json &code : jsonMember(entry, "permissions"))
        held.append(toQString(jsonText(code)));
    QCOMPARE(held, permissions);
    // Present only where it is true.
    QCOMPARE(entry.contains("alwaysVisible"), alwaysVisible);
    // The value is read only where the comparison above has shown the key to be there. It has to
    // be the boolean true, not a text or a number that stands for it.
    if (alwaysVisible)
        QVERIFY(entry["alwaysVisible"] == Json(true));
    // The text comparison that follows could not tell an absent version from an empty one, so the
    // presence of the key is checked on its own.
    QCOMPARE(entry.contains("version"), !version.isEmpty());
    QCOMPARE(textAt(entry, "version"), version);
}

// Every module an area registers is one of the specified catalogue, and every specified module is
// registered by its area: a row left out of an area's registration, or one no one asked for, fails.
void TestPanelCatalog::registeredModulesAreTheSpecifiedOnes()
{
    const QStringList specified = specifiedKeys();
    const QStringList registered = moduleCatalogKeys(m_catalog);
    // Both lists are filled completely before anything is verified, so that one run names every
    // key that is wrong and not just the first.
    QStringList unspecified, unregistered;
    for (const QString &key : registered)
        if (!specified.contains(key))
            unspecified.append(key);
    for (const QString &key : specified)
        if (!registered.contains(key))
            unregistered.append(key);
    // A failure here ends the test, so when both lists hold something, the missing modules are
    // reported only after the unspecified ones have been dealt with.
    QVERIFY2(unspecified.isEmpty(), qPrintable(QStringLiteral("registered, not specified: ") + unspecified.join(", ")));
    QVERIFY2(unregistered.isEmpty(),
             qPrintable(QStringLiteral("specified, not registered: ") + unregistered.join(", ")));
}

// The sidebar lists the specified modules in the specified order, whichever area registered them.
void TestPanelCatalog::specifiedModulesInSpecifiedOrder()
{
    const QStringList specified = specifiedKeys();
    QStringList registered = moduleCatalogKeys(m_catalog);
    // Unspecified keys are dropped before the comparison, so an extra module fails the test above
    // and not this one. With a, b specified and a, x, b registered, a, b remains and the order
    // holds. A missing module still fails here, because the lists then differ in length.
    registered.removeIf([&specified](const QString &key) { return !specified.contains(key); });
    QCOMPARE(registered, specified);
}

void TestPanelCatalog::everyEntryIsLiveAndWellFormed()
{
    // The pattern is anchored at both ends and needs at least one character: "b2b" passes, while
    // an empty key, a capital letter, a hyphen or a Turkish letter fails.
    static const QRegularExpression keyShape(QStringLiteral("^[a-z0-9]+$"));
    QSet<QString> keys;
    for (const Json &entry : m_catalog) {
        const QString key = textAt(entry, "key");
        QVERIFY2(keyShape.match(key).hasMatch(), qPrintable(key));
        // The key is looked up before it is inserted; the other way round every key would count as
        // a duplicate of itself.
        QVERIFY2(!keys.contains(key), qPrintable(key));
        keys.insert(key);
        QVERIFY2(entry["live"] == Json(true), qPrintable(key));
        // Trimmed first, so a description made of blanks counts as missing.
        QVERIFY2(!textAt(entry, "desc").trimmed().isEmpty(), qPrintable(key));
    }
    QCOMPARE(textAt(m_catalog.front(), "key"), QStringLiteral("dashboard"));
}

void TestPanelCatalog::onlyTheDigitalToolsOpenWebAddresses()
{
    QStringList withTool;
    QSet<QString> addresses;
    for (const Json &entry : m_catalog) {
        // The presence of the member decides, not its value: an entry with an empty toolUrl is not
        // skipped and fails at the https check below.
        if (!entry.contains("toolUrl"))
            continue;
        withTool.append(textAt(entry, "key"));
        const QString address = textAt(entry, "toolUrl");
        QVERIFY2(address.startsWith(QLatin1String("https://")), qPrintable(address));
        addresses.insert(address);
    }
    // The list is in catalogue order, so this fixes both which modules have an address and the
    // order in which they stand.
    QCOMPARE(withTool, (QStringList{"subcheck", "subqr", "subspeed"}));
    // The set folds equal addresses into one: if two of the three tools opened the same page, the
    // size would be 2.
    QCOMPARE(addresses.size(), 3);
}

// Walks the catalogue and notes a category the first time it is met. "kontor" stands at the very
// end but belongs to the finance category, which was noted with "fatura", so it adds nothing and
// ten categories remain.
void TestPanelCatalog::categoriesInFirstAppearanceOrder()
{
    QStringList categories;
    for (const Json &entry : m_catalog)
        if (!categories.contains(textAt(entry, "category")))
            categories.append(textAt(entry, "category"));
    QCOMPARE(categories, (QStringList{"Genel", "Finans & E-Belge", "Operasyon & Üretim", "Müşteri & Ticaret",
                                      "Lojistik & Saha", "Firma & Yetki", "İnsan Kaynakları", "Sistem & Entegrasyon",
                                      "Analitik & Raporlar", "Korvane Araçları"}));
}

// Compares moduleCatalogKeys() with a plain walk over the entries, because the other tests in this
// class take their key lists from it.
void TestPanelCatalog::keyListFollowsTheCatalogue()
{
    QStringList keys;
    for (const Json &entry : m_catalog)
        keys.append(textAt(entry, "key"));
    QCOMPARE(moduleCatalogKeys(m_catalog), keys);
    // Entries without a usable key are left out.
    std::vector<Json> odd = {Json{{"key", "a"}}, Json{{"title", "anahtarsız"}}, Json{{"key", ""}}, Json{{"key", "b"}}};
    // Of the four entries, one has just a title and one an empty key, so two keys remain, still in
    // the order of the input.
    QCOMPARE(moduleCatalogKeys(odd), (QStringList{"a", "b"}));
}

// The areas' lists are read one after the other; only the places put the sidebar in order, so
// two modules on one place would stand in whichever order their lists were read.
void TestPanelCatalog::everyModuleHasAPlaceOfItsOwn()
{
    const std::span<const ModuleDescriptor> modules = moduleDescriptors();
    // An empty list would pass the loop below without a single comparison.
    QVERIFY(!modules.empty());
    // Comparing neighbours is enough: where each place is strictly greater than the one before it,
    // no two can be equal. Places 10, 20, 20 would fail at i = 2. The loop starts at 1 because
    // each step looks back at i - 1. It also needs the descriptors to come in rising order of
    // place.
    for (std::size_t i = 1; i < modules.size(); ++i)
        QVERIFY2(modules[i - 1].place < modules[i].place,
                 qPrintable(QStringLiteral("\"%1\" and \"%2\" share place %3")
                                .arg(QLatin1String(modules[i - 1].key), QLatin1String(modules[i].key))
                                .arg(modules[i].place)));
}

KORVANE_TEST_GUILESS_MAIN(TestPanelCatalog)

} // namespace tst_panelcatalog
#include "tst_panelcatalog.moc"
