/*
 * Cleans stored key lists against the keys that exist now, builds the module menu from them and
 * supplies fixed Turkish help texts by module key. The menu path runs from
 * applyModuleMenuPreferences, which orders and filters modules through normalizeModuleOrder, to a
 * list that menuSectionsPreservingOrder can cut into sections. modulesGroupedByCategory is the
 * variant that moves modules so that a category is not split. Both name categories through
 * sectionName, so they agree on what belongs together. The only state is constant: the dashboard
 * key and the text tables.
 */
#include "components/panelComponent/rules/uxFoundationHelpers.h"

#include <QSet>

#include <map>
#include <utility>

namespace korvane {

namespace {

const QString kDashboard = QStringLiteral("dashboard");

// The key is not trimmed, so it matches an order or hidden key only when both are spelled exactly
// alike.
QString keyOf(const Json &module) { return toQString(jsonText(jsonMember(module, "key"))); }

// Returns a copy of the mapped value, or a default-constructed one (empty text, empty list) for an
// unknown key. The decltype names the member's declared type, not a reference, so nothing points
// into the table.
template <typename Table>
auto lookup(const Table &table, const QString &key) -> decltype(table.begin()->second)
{
    const auto it = table.find(key);
    return it == table.end() ? decltype(table.begin()->second){} : it->second;
}

} // namespace

// This list is also the filter in sanitizeDashboardHiddenSections: a section whose key is not
// listed here cannot stay hidden, because its key is dropped there.
QStringList dashboardSectionKeys()
{
    return {QStringLiteral("gettingStarted"), QStringLiteral("goals"),    QStringLiteral("metrics"),
            QStringLiteral("financial"),      QStringLiteral("invoices"), QStringLiteral("recent"),
            QStringLiteral("quickAccess")};
}

// With the order c, x, a, c and the modules a, b, c the first loop yields c, a (x is unknown, the
// second c a repeat) and the second loop appends b. Every module key therefore appears exactly
// once, and a newly added module shows up at the end without any change to the stored order.
QStringList normalizeModuleOrder(const QStringList &orderKeys, const QStringList &moduleKeys)
{
    const QSet<QString> allowed(moduleKeys.cbegin(), moduleKeys.cend());
    QStringList result;
    for (const QString &key : orderKeys)
        if (allowed.contains(key) && !result.contains(key))
            result.append(key);
    for (const QString &key : moduleKeys)
        if (!result.contains(key))
            result.append(key);
    return result;
}

// Unlike normalizeModuleOrder, allowed keys that are not listed are not appended: a favourite
// exists only when it was chosen.
QStringList sanitizeFavoriteKeys(const QStringList &favoriteKeys, const QStringList &allowedKeys)
{
    const QSet<QString> allowed(allowedKeys.cbegin(), allowedKeys.cend());
    QStringList result;
    for (const QString &key : favoriteKeys)
        if (allowed.contains(key) && !result.contains(key))
            result.append(key);
    return result;
}

QStringList sanitizeDashboardHiddenSections(const QStringList &keys)
{
    const QStringList sections = dashboardSectionKeys();
    QStringList result;
    for (const QString &raw : keys) {
        // Trimming comes before both tests, so " goals" and "goals" count as the same section.
        const QString key = raw.trimmed();
        if (sections.contains(key) && !result.contains(key))
            result.append(key);
    }
    return result;
}

// The input must already be newest first: nothing is sorted here, and a repeated key keeps its
// first, most recent place.
QStringList normalizeRecentModuleKeys(const QStringList &keys, const QStringList &allowedKeys)
{
    constexpr int kLimit = 6;
    const QSet<QString> allowed(allowedKeys.cbegin(), allowedKeys.cend());
    QStringList result;
    for (const QString &raw : keys) {
        const QString key = raw.trimmed();
        if (key.isEmpty() || !allowed.contains(key) || result.contains(key))
            continue;
        result.append(key);
        // Only accepted keys count towards the limit, so unknown or repeated ones do not use up
        // one of the six places.
        if (result.size() >= kLimit)
            break;
    }
    return result;
}

std::vector<Json> applyModuleMenuPreferences(const QStringList &hiddenKeys, const std::vector<Json> &modules,
                                             const QStringList &orderKeys)
{
    // The pointers refer to elements of `modules`, which outlives this map; the modules are copied
    // only when they enter the result.
    std::map<QString, const Json *> byKey;
    QStringList keys;
    for (const Json &module : modules) {
        const QString key = keyOf(module);
        if (key.isEmpty())
            continue;
        // A key takes its place from its first module and its content from its last: modules a1,
        // b, a2, where a1 and a2 share a key, come out as a2, b unless the order keys say
        // otherwise.
        if (!byKey.contains(key))
            keys.append(key);
        byKey[key] = &module; // a later module with the same key replaces the earlier one
    }
    const QSet<QString> hidden(hiddenKeys.cbegin(), hiddenKeys.cend());
    std::vector<Json> result;
    for (const QString &key : normalizeModuleOrder(orderKeys, keys)) {
        // Hiding is applied after ordering, so a hidden module keeps its position in the stored
        // order and returns there when shown again. The dashboard is exempt even if its key is
        // among the hidden ones.
        if (key != kDashboard && hidden.contains(key))
            continue;
        // at() cannot throw here: normalizeModuleOrder returns only keys taken from `keys`, and
        // each of those was put in the map.
        result.push_back(*byKey.at(key));
    }
    return result;
}

namespace {

// The name a module's section is shown under.
QString sectionName(const Json &module)
{
    const QString category = toQString(jsonText(jsonMember(module, "category")));
    return category.trimmed().isEmpty() ? QStringLiteral("Diğer") : category;
}

} // namespace

std::vector<Json> menuSectionsPreservingOrder(const std::vector<Json> &modules)
{
    std::vector<Json> sections;
    for (const Json &module : modules) {
        const std::string name = toStd(sectionName(module));
        // Only the last section is compared, so the categories A, B, A give three sections, two of
        // them named A. Looking further back would move a module out of the user's order. Names
        // are compared untrimmed.
        if (!sections.empty() && sections.back()["category"] == name) {
            sections.back()["modules"].push_back(module);
            continue;
        }
        Json section = Json::object();
        section["category"] = name;
        // The first module is wrapped in an array so that later modules of the same category can
        // be pushed behind it.
        section["modules"] = Json::array({module});
        sections.push_back(std::move(section));
    }
    return sections;
}

// Modules A1, B1, A2 come out as A1, A2, B1. Passing the result to menuSectionsPreservingOrder
// then gives one section per category.
std::vector<Json> modulesGroupedByCategory(const std::vector<Json> &modules)
{
    QStringList order;
    // Runs parallel to `order`: groups[i] holds the modules of the category order[i], so both must
    // grow together. The pointers stay valid because `modules` is not changed during the call.
    std::vector<std::vector<const Json *>> groups;
    for (const Json &module : modules) {
        const QString name = sectionName(module);
        qsizetype at = order.indexOf(name);
        if (at < 0) {
            at = order.size();
            order.append(name);
            groups.emplace_back();
        }
        groups[std::size_t(at)].push_back(&module);
    }
    std::vector<Json> grouped;
    grouped.reserve(modules.size());
    for (const std::vector<const Json *> &group : groups)
        for (const Json *module : group)
            grouped.push_back(*module);
    return grouped;
}

// Three true flags of four give 0.75. The early return for an empty list avoids dividing zero by
// zero, which would give NaN; the casts keep the division from being cut to a whole number.
double completionRatio(const std::vector<bool> &flags)
{
    if (flags.empty())
        return 0;
    qsizetype done = 0;
    for (const bool flag : flags)
        done += flag ? 1 : 0;
    return static_cast<double>(done) / static_cast<double>(flags.size());
}

QString moduleFirstStepText(const QString &moduleKey)
{
    // Built once, on the first call, and then only read. Keys must match exactly, including case
    // and blanks.
    static const std::map<QString, QString> texts = {
        {QStringLiteral("fatura"),
         QStringLiteral("Önce cari ve belge satırlarını kontrol edin; ardından taslak oluşturun.")},
        {QStringLiteral("alis"),
         QStringLiteral("Önce tedarikçi, belge tarihi ve ürün/hizmet satırlarını kontrol edin.")},
        {QStringLiteral("cari"), QStringLiteral("Yeni müşteri veya tedarikçi için önce bir cari kartı oluşturun.")},
        {QStringLiteral("stok"), QStringLiteral("Önce ürün kartı ve depo tanımlarınızı kontrol edin.")},
        {QStringLiteral("depo"), QStringLiteral("Fiziksel stok tuttuğunuz her konum için ayrı depo tanımlayın.")},
        {QStringLiteral("isemri"),
         QStringLiteral("Üretilecek mamul, depo, miktar ve reçeteyi kontrol ederek başlayın.")},
        {QStringLiteral("pdks"),
         QStringLiteral("Önce personel kartını oluşturun, sonra giriş/çıkış kayıtlarını takip edin.")},
        {QStringLiteral("banka"),
         QStringLiteral("Önce banka hesabını tanımlayın, ardından hareketleri içe aktarın veya manuel kaydedin.")},
        {QStringLiteral("ceksenet"),
         QStringLiteral("Önce cari, çek/senet türü, yön, tutar ve vade tarihini girerek kaydı oluşturun.")},
        {QStringLiteral("yedek"),
         QStringLiteral("Önce bir yedek hedefi tanımlayın, ardından simülasyon ile akışı doğrulayın.")},
        {QStringLiteral("yardim"),
         QStringLiteral("Arama alanına anlamadığınız terimi veya yapmak istediğiniz işlemi yazın.")},
    };
    // An empty text stands for "no entry", so an entry with an empty text would also show the
    // general hint.
    const QString text = lookup(texts, moduleKey);
    return text.isEmpty() ? QStringLiteral("Ekrandaki açıklamayı okuyun ve en üstteki ana işlemden başlayın.") : text;
}

QString moduleImpactText(const QString &moduleKey)
{
    static const std::map<QString, QString> texts = {
        {QStringLiteral("fatura"), QStringLiteral("İşletme kayıtlarına alma adımı cari, muhasebe ve stok etkisi "
                                                  "oluşturabilir. E-belge gönderimi ayrı bir işlemdir.")},
        {QStringLiteral("alis"),
         QStringLiteral("İşletme kayıtlarına alma adımı tedarikçi borcu, muhasebe ve stok girişi oluşturabilir.")},
        {QStringLiteral("pos"),
         QStringLiteral("Satış tamamlandığında stok, tahsilat ve muhasebe kayıtları birlikte etkilenebilir.")},
        {QStringLiteral("cari"),
         QStringLiteral(
             "Tahsilat ve ödeme işlemleri cari bakiyeyi değiştirir; yetkili akışlarda muhasebe etkisi de oluşabilir.")},
        {QStringLiteral("stok"), QStringLiteral("Stok hareketleri ve transferler depo miktarlarını değiştirir. "
                                                "Transfer toplam şirket stokunu değiştirmez.")},
        {QStringLiteral("isemri"),
         QStringLiteral("Üretimi stoka işlemek mamul stoğunu artırırken kullanılan malzemeleri azaltabilir.")},
        {QStringLiteral("fire"),
         QStringLiteral("Fire ve sarf kaydı gerçek stok miktarını azaltır; geri alma ters stok hareketi oluşturur.")},
        {QStringLiteral("fason"),
         QStringLiteral("Malzeme gönderimi kaynak depodan stok düşürür; ürün kabulü hedef depoya stok ekler.")},
        {QStringLiteral("banka"),
         QStringLiteral("Banka hareketini cari ile eşleştirmek cari ve muhasebe etkisi oluşturabilir.")},
        {QStringLiteral("ceksenet"), QStringLiteral("Çek/senet kaydı cariye hareket oluşturur; karşılıksız, iade veya "
                                                    "iptal durumları ters cari hareket oluşturabilir.")},
        {QStringLiteral("odeme"), QStringLiteral("Ödemeyi onaylama gerçek ödeme sağlayıcısına işlem gönderebilir ve "
                                                 "başarılı sonuçta cari/muhasebe etkisi oluşturabilir.")},
        {QStringLiteral("avans"),
         QStringLiteral("Ödendi olarak işaretlenen avans veya masraf muhasebe/finans etkisi oluşturabilir.")},
        {QStringLiteral("prim"),
         QStringLiteral("Tahakkuk ve ödeme adımları personel finans kayıtlarını ve muhasebe etkisini değiştirebilir.")},
        {QStringLiteral("saha"),
         QStringLiteral("Serviste kullanılan parça kaydı seçilen depodan gerçek stok düşebilir.")},
    };
    // No general text replaces a missing entry, unlike in moduleFirstStepText, so the caller can
    // tell from the empty result that there is no note.
    return lookup(texts, moduleKey);
}

QStringList moduleImpactBullets(const QString &moduleKey)
{
    // Kept separately from the table in moduleImpactText, so a change to a module's effects has to
    // be made in both. The keys "stok", "avans" and "prim" have a text there but no bullets here,
    // so an empty list does not mean that the text is empty too.
    static const std::map<QString, QStringList> bullets = {
        {QStringLiteral("fatura"),
         {QStringLiteral("Cari bakiye değişebilir."), QStringLiteral("Muhasebe kaydı oluşabilir."),
          QStringLiteral("Stoklu ürünlerde stok etkisi oluşabilir.")}},
        {QStringLiteral("alis"),
         {QStringLiteral("Tedarikçi borcu değişebilir."), QStringLiteral("Muhasebe kaydı oluşabilir."),
          QStringLiteral("Stoklu ürünlerde depo stoğu artabilir.")}},
        {QStringLiteral("pos"),
         {QStringLiteral("Satış kaydı oluşur."), QStringLiteral("Stok azalabilir."),
          QStringLiteral("Tahsilat ve muhasebe etkisi oluşabilir.")}},
        {QStringLiteral("cari"),
         {QStringLiteral("Cari bakiye değişir."), QStringLiteral("Tahsilat veya ödeme hareketi oluşur."),
          QStringLiteral("Yetkili akışta muhasebe etkisi oluşabilir.")}},
        {QStringLiteral("fire"),
         {QStringLiteral("Seçilen depodaki stok azalır."),
          QStringLiteral("Geri alma işlemi ters stok hareketi oluşturur.")}},
        {QStringLiteral("fason"),
         {QStringLiteral("Malzeme gönderiminde kaynak depo stoğu azalır."),
          QStringLiteral("Ürün kabulünde hedef depo stoğu artar.")}},
        {QStringLiteral("banka"),
         {QStringLiteral("Banka hareketi cari ile ilişkilendirilebilir."),
          QStringLiteral("Cari ve muhasebe etkisi oluşabilir.")}},
        {QStringLiteral("ceksenet"),
         {QStringLiteral("Alınan/verilen kayıt ilk anda cari bakiyeyi etkiler."),
          QStringLiteral("Karşılıksız, iade veya iptal ters cari hareket oluşturabilir."),
          QStringLiteral("MYS durum kontrolü yerel yaşam döngüsünü otomatik değiştirmez.")}},
        {QStringLiteral("odeme"),
         {QStringLiteral("Gerçek ödeme sağlayıcısına işlem gönderilebilir."),
          QStringLiteral("Başarılı sonuçta cari ve muhasebe etkisi oluşabilir.")}},
        {QStringLiteral("isemri"),
         {QStringLiteral("Mamul stoğu artabilir."), QStringLiteral("Kullanılan malzeme stokları azalabilir.")}},
        {QStringLiteral("saha"), {QStringLiteral("Kullanılan servis parçaları seçilen depodan düşebilir.")}},
    };
    return lookup(bullets, moduleKey);
}

} // namespace korvane
