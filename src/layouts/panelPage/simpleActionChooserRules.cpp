/*
 * Builds the texts and answer lists behind the one-question chooser, as plain values with no
 * widgets and no stored state. The tool, first-step and heading functions return fixed Turkish
 * texts, while the "do" and "look" lists ask the caller's checks about each answer and leave out
 * those that fail. What an answer leads to is carried in its id: "step:" for another question,
 * "open:" plus a module key, or a bare name for a create answer. List order is the order of the
 * tests in the code. The account check at the end stands apart and only reads rows.
 */
#include "layouts/panelPage/simpleActionChooserRules.h"

namespace korvane {

namespace {

// Every text passes through fromUtf8 because the literals hold Turkish letters and a typographic
// apostrophe, which a Latin-1 conversion would garble.
ChooserChoice choice(const char *id, const char *title, const char *subtitle, const char *icon)
{
    return {QString::fromUtf8(id), QString::fromUtf8(title), QString::fromUtf8(subtitle), QString::fromUtf8(icon)};
}

} // namespace

std::vector<ChooserChoice> chooserToolChoices()
{
    return {
        choice("open:yardim", "YARDIM & ÖĞRENME MERKEZİ", "Korvane ile ilgili yardım al", "help_outline"),
        choice("open:destek", "DESTEK TALEPLERİ", "Korvane destek ekibine ulaş", "support_agent"),
        choice("open:subcheck", "AĞ & SUNUCU ANALİZİ", "Bağlantı ve sunucu durumuna bak", "lan"),
        choice("open:subqr", "QR KOD OLUŞTURUCU", "Hızlıca QR kod oluştur", "qr_code"),
        choice("open:subspeed", "İNTERNET HIZ TESTİ", "İnternet hızını ölç", "speed"),
    };
}

ChooserHeading chooserToolHeading()
{
    return {QStringLiteral("Ne yapmak istiyorsun?"),
            QStringLiteral("Firma oluşturmadan da kullanabileceğin hazır araçlar burada."), false};
}

ChooserHeading chooserHeading(ChooserStep step)
{
    // There is no default case, so a compiler can warn when a new step lacks its heading. Only the
    // two inner steps set the back flag, as the first has nowhere to go back to.
    switch (step) {
    case ChooserStep::first:
        return {QStringLiteral("Ne lazım?"), QStringLiteral("Sadece birini seç. Gerisini Korvane gösterecek."), false};
    case ChooserStep::doSomething:
        return {QStringLiteral("Ne yapacaksın?"), QStringLiteral("Yapacağın işi seç. Gereken ekranı Korvane açacak."),
                true};
    case ChooserStep::lookAtSomething:
        return {QStringLiteral("Neye bakacaksın?"), QStringLiteral("Bakmak istediğin şeyi seç."), true};
    }
    // Reached only by a value outside the enum; the heading is then blank, with no back arrow.
    return {};
}

std::vector<ChooserChoice> chooserFirstChoices()
{
    return {
        choice("step:do", "BİR İŞLEM YAPACAĞIM", "Bir şey ekleyeceğim, kaydedeceğim veya yapacağım", "touch_app"),
        choice("step:look", "BİR ŞEYE BAKACAĞIM", "Bir kayıt, durum, stok veya para bilgisi arıyorum", "visibility"),
    };
}

std::vector<ChooserChoice> chooserDoChoices(const ChooserModuleCheck &available, const ChooserRightCheck &hasRight)
{
    // These wrappers turn literal keys into QString for the caller's checks. Both checks must hold
    // a function, since calling an empty std::function throws.
    const auto module = [&](const char *key) { return available(QString::fromUtf8(key)); };
    const auto right = [&](const char *key) { return hasRight(QString::fromUtf8(key)); };
    std::vector<ChooserChoice> choices;
    if (module("aktarim"))
        choices.push_back(choice("open:aktarim", "ESKİ PROGRAMDAN KAYITLARI TAŞIYACAĞIM",
                                 "Bilsoft dosyalarını Korvane’ye aktar", "move_to_inbox"));
    // The invoice answer needs the module and both rights: with "edoc.invoice.create" but not
    // "crm.account.read" it is left out.
    if (module("fatura") && right("edoc.invoice.create") && right("crm.account.read"))
        choices.push_back(choice("new_invoice", "FATURA KESECEĞİM", "Yeni faturayı aç", "receipt_long"));
    if (module("cari") && right("crm.account.create"))
        choices.push_back(
            choice("new_account", "MÜŞTERİ / TEDARİKÇİ EKLEYECEĞİM", "Yeni kişi veya firma ekle", "person_add"));
    if (module("stok") && right("inventory.product.create"))
        choices.push_back(choice("new_product", "YENİ ÜRÜN EKLEYECEĞİM", "Yeni ürün veya hizmet ekle", "add_box"));
    // "stok" is tested twice because its two answers hang on different rights. A user with only
    // "inventory.stock.manage" gets this answer but not the new product one.
    if (module("stok") && right("inventory.stock.manage"))
        choices.push_back(
            choice("stock_movement", "STOK GİRDİ / ÇIKTI", "Depoya ürün girdi veya depodan ürün çıktı", "swap_vert"));
    if (module("banka"))
        choices.push_back(
            choice("open:banka", "PARA / BANKA İŞİ", "Para veya banka ile ilgili işlem yap", "account_balance_wallet"));
    if (module("ceksenet"))
        choices.push_back(
            choice("open:ceksenet", "ÇEK / SENET İŞİ", "Alınan veya verilen çek/senedi takip et", "request_quote"));
    if (module("isemri"))
        choices.push_back(choice("open:isemri", "ÜRETİM YAPACAĞIM", "Üretim işlerini aç", "precision_manufacturing"));
    // The list is empty when every test fails, so a caller must cope with a step that has no
    // answers.
    return choices;
}

// Only module access counts here, no rights. "open:banka" and "open:isemri" also occur in the "do"
// list under other titles, so an id alone does not tell which step it came from.
std::vector<ChooserChoice> chooserLookChoices(const ChooserModuleCheck &available)
{
    const auto module = [&](const char *key) { return available(QString::fromUtf8(key)); };
    std::vector<ChooserChoice> choices;
    if (module("cari"))
        choices.push_back(
            choice("open:cari", "MÜŞTERİ / TEDARİKÇİ", "Birini bul, borcuna veya hareketine bak", "people"));
    if (module("stok"))
        choices.push_back(choice("open:stok", "ÜRÜN / STOK", "Ürünleri ve ne kadar kaldığını gör", "inventory_2"));
    if (module("banka"))
        choices.push_back(
            choice("open:banka", "PARA / BANKA", "Paraya veya banka hareketlerine bak", "account_balance"));
    if (module("fatura"))
        choices.push_back(choice("open:fatura", "FATURALAR", "Faturaları gör", "receipt_long"));
    if (module("isemri"))
        choices.push_back(choice("open:isemri", "ÜRETİM", "Üretimin durumuna bak", "precision_manufacturing"));
    if (module("karzarar"))
        choices.push_back(choice("open:karzarar", "FİRMAM NASIL?", "Genel duruma ve raporlara bak", "monitor_heart"));
    return choices;
}

bool chooserHasActiveAccount(JsonRows accounts)
{
    for (const Json &account : accounts) {
        // Trimming comes first, so " ACTIVE " matches and a status of spaces counts as none. The
        // comparison is case-sensitive: "active" does not match.
        const QString status = toQString(jsonText(jsonMember(account, "status"))).trimmed();
        if (status.isEmpty() || status == QLatin1String("ACTIVE"))
            return true;
    }
    // Also the result for an empty list of accounts.
    return false;
}

} // namespace korvane
