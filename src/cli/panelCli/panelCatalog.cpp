#include "cli/panelCli/panelCatalog.h"

namespace korvane {

namespace {

// The maker's web tools that the digital-tool modules open in the browser; fixed in the build.
// Each tool has a host of its own (the digital tool screen trusts exactly these three hosts).
const char *const kToolNetwork = "https://subcheck." KORVANE_WEB_DOMAIN "/";
const char *const kToolQr = "https://subqr." KORVANE_WEB_DOMAIN "/";
const char *const kToolSpeed = "https://subspeed." KORVANE_WEB_DOMAIN "/";

// Sidebar order; "kontor" stands apart from its category on purpose.
const ModuleDescriptor kModules[] = {
    {"dashboard", "Ana Sayfa", "Genel",
     "Firmanızın finans, satış, cari, stok ve e-belge durumunu anlaşılır özetlerle izleyin.",
     "space_dashboard_outlined", {}, true, nullptr, nullptr, "DashboardModule", true},
    {"aktarim", "Kayıtları Aktar", "Genel",
     "Eski programındaki cari, stok, banka ve geçmiş kayıtlarını Korvane’ye taşı. İlk desteklenen kaynak: Bilsoft.",
     "move_to_inbox_outlined", {"company.manage"}, false, nullptr, nullptr, "MigrationModule", false, true},
    {"destek", "Destek Talepleri", "Genel",
     "Korvane ekibine destek talebi oluşturun, yanıtları takip edin ve açık taleplerinizi yönetin.",
     "support_agent_rounded", {}, true, nullptr, nullptr, "SupportTicketModule", true},
    {"yardim", "Yardım & Öğrenme Merkezi", "Genel",
     "Korvane modüllerinin ne işe yaradığını adım adım öğrenin ve sistem tutarlılık kontrollerini çalıştırın.",
     "school_outlined", {}, true, nullptr, nullptr, "HelpCenterModule", true},
    {"fatura", "E-Fatura / E-Arşiv", "Finans & E-Belge",
     "GİB uyumlu e-fatura ve e-arşiv taslak, gönderim ve durum süreçleri.",
     "description_outlined", {"edoc.invoice.read"}, false, nullptr, nullptr, "InvoiceModule", false},
    {"irsaliye", "E-İrsaliye", "Finans & E-Belge",
     "Sevk taslağı, stok çıkışı ve MYS AltYapı Sağlayıcı gönderim süreçlerini yönetin.",
     "local_shipping_outlined", {"edoc.despatch.read"}, false, nullptr, nullptr, "DespatchModule", false},
    {"smm", "E-SMM", "Finans & E-Belge",
     "Serbest meslek makbuzu taslak, işletme kaydı ve gönderim süreçlerini yönetin.",
     "workspace_premium_outlined", {"edoc.smm.read"}, false, nullptr, nullptr, "ProfessionalReceiptModule", false},
    {"mutabakat", "E-Mutabakat", "Finans & E-Belge",
     "Cari bakiye mutabakatlarını hazırlayın, gönderin ve yanıt durumlarını takip edin.",
     "done_all_outlined", {"finance.reconciliation.read"}, false, nullptr, nullptr, "ReconciliationModule", false},
    {"muhasebe", "Muhasebe Merkezi", "Finans & E-Belge",
     "Hesap planı, yevmiye kayıtları ve muhasebe dönemlerini yönetin.",
     "account_balance_outlined", {"accounting.read"}, false, nullptr, nullptr, "AccountingModule", false},
    {"alis", "Alış Muhasebesi", "Finans & E-Belge",
     "Tedarikçi alış belgelerini, stok girişlerini, cari borcu ve muhasebe kayıtlarını yönetin.",
     "shopping_cart_checkout_outlined", {"accounting.read"}, false, nullptr, nullptr, "PurchaseAccountingModule", false},
    {"banka", "Açık Bankacılık", "Finans & E-Belge",
     "Banka hesap ve hareketlerini tek panelde takip edin.",
     "account_balance_outlined", {"finance.bank.read"}, false, "Korvane V1.0.8", nullptr, "BankingModule", false},
    {"ceksenet", "Çek & Senet", "Finans & E-Belge",
     "Alınan ve verilen çek/senetleri, vadeleri, cari etkileri ve hareket geçmişiyle takip edin.",
     "request_quote_outlined", {"finance.cheque_bill.read"}, false, "Korvane V1.0.9", nullptr, "ChequeBillModule", false},
    {"isemri", "İş Emri & Vardiya Takibi", "Operasyon & Üretim",
     "İş emirleri, vardiyalar, operasyon adımları ve üretim stok kayıtları.",
     "precision_manufacturing_outlined", {"production.workorder.read"}, false, "Korvane V1.0.4", nullptr, "ProductionModule", false},
    {"stok", "Stok & Ürün Yönetimi", "Operasyon & Üretim",
     "Ürünler, stok bakiyeleri, hareketler, depolar arası transfer ve ürün reçeteleri.",
     "inventory_2_outlined", {"inventory.product.read", "inventory.stock.read"}, false, nullptr, nullptr, "StockModule", false},
    {"fire", "Fire & Sarf Malzeme Takibi", "Operasyon & Üretim",
     "Gerçek stok etkili üretim fireleri ve sarf malzeme kayıtları.",
     "recycling_outlined", {"production.usage.read"}, false, "Korvane V1.0.6", nullptr, "MaterialUsageModule", false},
    {"fason", "Dış Tedarik & Fason Operasyon", "Operasyon & Üretim",
     "Fason malzeme gönderimi, ürün kabulü ve tedarikçi operasyonları.",
     "account_tree_outlined", {"procurement.subcontract.read"}, false, "Korvane V1.1.2", nullptr, "SubcontractModule", false},
    {"kalite", "Kalite Kontrol & Onay", "Operasyon & Üretim",
     "Girdi, üretim içi, final ve sevk öncesi kalite kontrolleri.",
     "verified_user_outlined", {"quality.inspection.read"}, false, "Korvane V1.1.3", nullptr, "QualityModule", false},
    {"cari", "Cari Hesaplar", "Müşteri & Ticaret",
     "Müşteri ve tedarikçi kartları, bakiye, hareket, tahsilat, ödeme ve ekstre işlemleri.",
     "groups_outlined", {"crm.account.read"}, false, nullptr, nullptr, "AccountModule", false},
    {"teklif", "Teklif & Proforma", "Müşteri & Ticaret",
     "Teklif ve proforma oluşturma, takip ve satış faturası taslağına dönüştürme.",
     "request_quote_outlined", {"sales.quote.read"}, false, "Korvane V1.0.3", nullptr, "QuoteModule", false},
    {"pazaryeri", "Pazaryeri Yönetimi", "Müşteri & Ticaret",
     "Pazaryeri bağlantısı, sipariş içe aktarma ve satış faturası taslağına dönüştürme.",
     "shopping_bag_outlined", {"marketplace.read"}, false, "Korvane V1.2.0", nullptr, "MarketplaceModule", false},
    {"pos", "POS & Perakende Satış", "Müşteri & Ticaret",
     "Perakende satış, tahsilat ve kasa işlemleri.",
     "credit_card_outlined", {"pos.read"}, false, "Korvane V1.2.1", nullptr, "PosModule", false},
    {"b2b", "B2B Bayi Siparişleri", "Müşteri & Ticaret",
     "Bayi katalog fiyatları, minimum miktarlar ve siparişten teklif akışı.",
     "storefront_outlined", {"b2b.read"}, false, "Korvane V1.2.2", nullptr, "B2bModule", false},
    {"depo", "Depolar", "Lojistik & Saha",
     "Depo kartları, şube kapsamı ve MYS AltYapı Sağlayıcı senkronizasyonu.",
     "warehouse_outlined", {"inventory.stock.read"}, false, nullptr, nullptr, "WarehouseModule", false},
    {"sevkiyat", "Lojistik & Rota Planlama", "Lojistik & Saha",
     "Araç, rota, durak ve teslimat durumlarını sahadan gelen sonuçlarla yönetin.",
     "route_outlined", {"logistics.route.read"}, false, "Korvane V1.1.4", nullptr, "LogisticsModule", false},
    {"saha", "Saha Servis & Bakım", "Lojistik & Saha",
     "Müşteri servis işleri, görevler, saha durumu ve kullanılan parçaları yönetin.",
     "handyman_outlined", {"field_service.read"}, false, "Korvane V1.1.5", nullptr, "FieldServiceModule", false},
    {"barkod", "Barkod & El Terminali", "Lojistik & Saha",
     "Barkod sorgulama, depo sayımı ve el terminali tarama oturumlarını yönetin.",
     "qr_code_scanner_outlined", {"handheld.read"}, false, "Korvane V1.1.0", nullptr, "HandheldModule", false},
    {"firma", "Firma Bilgileri", "Firma & Yetki",
     "Ticari unvan, vergi, iletişim ve Korvane firma ayarlarınızı görüntüleyin.",
     "business_outlined", {"company.read"}, false, nullptr, nullptr, "CompanySettingsModule", false},
    {"sube", "Şube Yönetimi", "Firma & Yetki",
     "Merkez ve diğer şubelerin iletişim, adres ve erişim durumlarını yönetin.",
     "account_tree_outlined", {"branch.read"}, false, nullptr, nullptr, "BranchManagementModule", false},
    {"personel", "Firma Kullanıcıları & Yetkiler", "Firma & Yetki",
     "Korvane hesabına erişebilen kullanıcıları, rolleri ve erişim durumlarını yönetin.",
     "manage_accounts_outlined", {"company.member.read"}, false, nullptr, nullptr, "MemberModule", false},
    {"pdks", "PDKS & Personel Devam Takibi", "İnsan Kaynakları",
     "Personel kartları, giriş/çıkış kayıtları, çalışma süresi ve fazla mesai takibi.",
     "schedule_outlined", {"hr.attendance.read"}, false, "Korvane V1.3.0", nullptr, "HrPdksModule", false},
    {"avans", "Avans & Masraf Yönetimi", "İnsan Kaynakları",
     "Personel avans ve masraflarını onay, ödeme ve muhasebe etkisiyle yönetin.",
     "payments_outlined", {"hr.finance.read"}, false, "Korvane V1.3.1", nullptr, "HrFinanceModule", false},
    {"prim", "Prim, Komisyon & Performans", "İnsan Kaynakları",
     "Prim/komisyon tahakkukları ve dönemsel performans puanlarını yönetin.",
     "trending_up_outlined", {"hr.commission.read"}, false, "Korvane V1.3.2", nullptr, "HrCommissionModule", false},
    {"api", "MYS AltYapı Sağlayıcı", "Sistem & Entegrasyon",
     "E-belge altyapı bağlantınızın ve firma eşleşmesinin durumunu görüntüleyin.",
     "hub_outlined", {"integration.manage"}, false, nullptr, nullptr, "IntegrationModule", false},
    {"sms", "SMS & Bildirimler", "Sistem & Entegrasyon",
     "SMS ve bildirim otomasyonları.",
     "sms_outlined", {"notification.sms.read"}, false, "Korvane V1.4.1", nullptr, "NotificationsModule", false},
    {"odeme", "Sanal POS", "Sistem & Entegrasyon",
     "Online tahsilat ve sanal POS bağlantıları.",
     "account_balance_wallet_outlined", {"payment.virtual_pos.read"}, false, "Korvane V1.4.2", nullptr, "VirtualPosModule", false},
    {"yedek", "Veri Yedekleme", "Sistem & Entegrasyon",
     "Bulut yedekleme ve kurtarma yönetimi.",
     "cloud_done_outlined", {"backup.read"}, false, "Korvane V1.4.3", nullptr, "BackupModule", false},
    {"karzarar", "Finansal Raporlar", "Analitik & Raporlar",
     "Finansal özet, kâr/zarar, bilanço, mizan, KDV ve büyük defter raporlarını inceleyin.",
     "analytics_outlined", {"accounting.report.read"}, false, nullptr, nullptr, "FinancialReportsModule", false},
    {"nakit", "Nakit Akışı", "Analitik & Raporlar",
     "Gerçekleşen nakit giriş/çıkışlarını ve vade bazlı nakit projeksiyonunu izleyin.",
     "show_chart_outlined", {"accounting.report.read"}, false, nullptr, nullptr, "FinancialReportsModule", false},
    {"maliyet", "Ürün Maliyet Analizi", "Analitik & Raporlar",
     "Ürün birim maliyeti, maliyet yöntemi ve stok değerleme analizini görüntüleyin.",
     "calculate_outlined", {"accounting.cost.read"}, false, nullptr, nullptr, "CostAnalysisModule", false},
    {"log", "İşlem Geçmişi", "Analitik & Raporlar",
     "Kullanıcı ve işlem bazlı sistem geçmişi.",
     "history_outlined", {"audit.read"}, false, "Korvane V1.5.3", nullptr, "AuditLogModule", false},
    {"subcheck", "Ağ & Sunucu Analizi", "Korvane Araçları",
     "Port, DNS, WHOIS ve bağlantı analizlerini Korvane içinde çalıştırın.",
     "language_outlined", {}, true, nullptr, kToolNetwork, "DigitalToolModule", true, true},
    {"subqr", "QR Kod Oluşturucu", "Korvane Araçları",
     "QR kodlarınızı Korvane içinde oluşturun.",
     "qr_code_2_outlined", {}, true, nullptr, kToolQr, "DigitalToolModule", true, true},
    {"subspeed", "İnternet Hız Testi", "Korvane Araçları",
     "İnternet bağlantı hızınızı Korvane içinde ölçün.",
     "speed_outlined", {}, true, nullptr, kToolSpeed, "DigitalToolModule", true, true},
    {"kontor", "E-Belge Kontör & Paketler", "Finans & E-Belge",
     "MYS AltYapı Sağlayıcı tarifeleri, kontör bilgisi ve paket talepleri.",
     "bolt_outlined", {"edoc.credit.read"}, false, nullptr, nullptr, "CreditModule", false},
};

} // namespace

std::span<const ModuleDescriptor> moduleDescriptors() { return kModules; }

const ModuleDescriptor *moduleDescriptor(const QString &key)
{
    for (const ModuleDescriptor &module : kModules)
        if (key == QLatin1String(module.key))
            return &module;
    return nullptr;
}

bool moduleOpensWithoutCompany(const QString &key)
{
    const ModuleDescriptor *module = moduleDescriptor(key);
    return module && module->opensWithoutCompany;
}

std::vector<Json> buildModuleCatalog()
{
    std::vector<Json> catalog;
    catalog.reserve(std::size(kModules));
    for (const ModuleDescriptor &row : kModules) {
        Json entry = Json::object();
        entry["key"] = row.key;
        entry["title"] = row.title;
        entry["category"] = row.category;
        entry["desc"] = row.desc;
        entry["icon"] = row.icon;
        entry["live"] = true;
        // Keys that do not apply stay absent: no permissions means open to every member.
        if (row.alwaysVisible)
            entry["alwaysVisible"] = true;
        Json permissions = Json::array();
        for (const char *permission : row.permissions)
            if (permission)
                permissions.push_back(permission);
        if (!permissions.empty())
            entry["permissions"] = std::move(permissions);
        if (row.version)
            entry["version"] = row.version;
        if (row.toolUrl)
            entry["toolUrl"] = row.toolUrl;
        catalog.push_back(std::move(entry));
    }
    return catalog;
}

QStringList moduleCatalogKeys(const std::vector<Json> &catalog)
{
    QStringList keys;
    for (const Json &entry : catalog) {
        const QString key = toQString(jsonText(jsonMember(entry, "key")));
        if (!key.isEmpty())
            keys.append(key);
    }
    return keys;
}

} // namespace korvane
