/*
 * Turns the server's cost answers into the texts the cost analysis screen shows, without widgets
 * and without keeping state between calls. A valuation goes first through costValuationItems,
 * which picks the rows for the search; each picked row can then be formatted by
 * costValuationRowTexts, and the number of rows is handed to costValuationTiles. A single
 * product's answer goes through costPanelTexts. Rows and panel share one lookup of the cost method
 * and one title format, so both name a product and its method alike.
 */
#include "layouts/panelPage/modules/finance/costAnalysisRules.h"

#include "components/panelComponent/rules/panelFormat.h"

namespace korvane {

namespace {

struct MethodTexts
{
    // Compared with upper-cased text, so a code written here in lower case would match nothing.
    const char *code;
    QString label;
    QString explanation;
};

// Kept apart from the table because two paths use it: the ZERO entry and the fallback of
// costMethodExplanation.
const QString kZeroExplanation =
    QStringLiteral("Ürün için henüz güvenilir maliyet kaynağı oluşmadı. Maliyetli alış veya stok hareketi "
                   "oluştuğunda hesap otomatik güncellenir.");

const std::vector<MethodTexts> &methodTable()
{
    // In the order the server falls back: movements, then the recipe, then the card's price.
    static const std::vector<MethodTexts> table = {
        {"WEIGHTED_AVERAGE", QStringLiteral("Ağırlıklı Ortalama"),
         QStringLiteral("Birim maliyet stok hareketlerindeki maliyetli giriş ve çıkışların ağırlıklı "
                        "ortalamasından hesaplanır.")},
        {"BOM_ESTIMATE", QStringLiteral("Reçete Tahmini"),
         QStringLiteral("Henüz yeterli maliyetli stok hareketi olmadığı için birim maliyet aktif ürün reçetesinin "
                        "malzeme maliyetinden tahmin edilir.")},
        {"PURCHASE_PRICE", QStringLiteral("Alış Fiyatı"),
         QStringLiteral("Stok hareketi veya reçete maliyeti bulunmadığı için ürün kartındaki alış fiyatı referans "
                        "alınır.")},
        {"ZERO", QStringLiteral("Maliyet Oluşmadı"), kZeroExplanation},
    };
    return table;
}

// Finds the table entry for a method, or null when none fits. A missing method becomes an empty
// code, which equals no entry. The pointer leads into the static table, so callers may keep it.
const MethodTexts *knownMethod(const Json &method)
{
    const QString code = panelUpper(panelValue(method, QString()));
    for (const MethodTexts &entry : methodTable()) {
        if (code == QLatin1String(entry.code))
            return &entry;
    }
    return nullptr;
}

// Code and name as one line; a missing code leaves its place empty, a missing name shows "-".
QString productTitle(const Json &record)
{
    return panelValue(jsonMember(record, "productCode"), QString()) + QStringLiteral(" • ")
           + panelValue(jsonMember(record, "productName"));
}

} // namespace

QString costMethodText(const Json &method)
{
    if (const MethodTexts *known = knownMethod(method))
        return known->label;
    // An unknown "FIFO" is labelled "FIFO" here, while costMethodExplanation gives it the sentence
    // of ZERO.
    return panelValue(method);
}

QString costMethodExplanation(const Json &method)
{
    if (const MethodTexts *known = knownMethod(method))
        return known->explanation;
    return kZeroExplanation;
}

QString costDetailLabel(const QString &key)
{
    // A key added here changes only its label; how its figure is formatted is decided separately
    // in costDetailValue.
    static const std::vector<std::pair<QString, QString>> labels = {
        {QStringLiteral("costedQuantity"), QStringLiteral("Maliyetlenmiş Miktar")},
        {QStringLiteral("costedValue"), QStringLiteral("Maliyetlenmiş Toplam Değer")},
        {QStringLiteral("inboundQuantity"), QStringLiteral("Toplam Giriş Miktarı")},
        {QStringLiteral("inboundValue"), QStringLiteral("Toplam Giriş Değeri")},
        {QStringLiteral("costedInboundQuantity"), QStringLiteral("Maliyetli Giriş Miktarı")},
        {QStringLiteral("costedInboundValue"), QStringLiteral("Maliyetli Giriş Değeri")},
        {QStringLiteral("bomMaterialCost"), QStringLiteral("Reçete Malzeme Toplamı")},
        {QStringLiteral("bomOutputQuantity"), QStringLiteral("Reçete Çıktı Miktarı")},
        {QStringLiteral("purchasePrice"), QStringLiteral("Ürün Kartı Alış Fiyatı")},
        {QStringLiteral("currencyCode"), QStringLiteral("Para Birimi")},
    };
    for (const auto &[known, label] : labels) {
        if (key == known)
            return label;
    }
    return key;
}

QString costDetailValue(const QString &key, const Json &value)
{
    if (key == QLatin1String("currencyCode"))
        return panelValue(value);
    // "costedValue" and "inboundValue" count as money because the lower-cased key contains
    // "value". The purchase price and the recipe's material cost lack that word, so they are named
    // one by one; "costedQuantity" matches neither test and falls through to the plain number.
    if (key.toLower().contains(QLatin1String("value")) || key == QLatin1String("purchasePrice")
        || key == QLatin1String("bomMaterialCost"))
        return panelMoney(value);
    return panelNumber(value);
}

std::vector<Json> costValuationItems(const Json &valuation, const QString &search)
{
    std::vector<Json> shown;
    const Json &items = jsonMember(valuation, "items");
    if (!items.is_array())
        return shown;
    // The search and both fields pass through panelSearchLower, so they are compared in the same
    // form. A search of spaces alone trims to nothing and lets every map element through.
    const QString needle = panelSearchLower(search.trimmed());
    for (const Json &item : items) {
        if (!item.is_object())
            continue;
        if (!needle.isEmpty()) {
            const QString code = panelSearchLower(toQString(jsonText(jsonMember(item, "productCode"))));
            const QString name = panelSearchLower(toQString(jsonText(jsonMember(item, "productName"))));
            // Code and name are tested separately: for code "P01" and name "Vida", "p01" or "vida"
            // finds the row, but "p01 vida" does not.
            if (!code.contains(needle) && !name.contains(needle))
                continue;
        }
        shown.push_back(item);
    }
    return shown;
}

CostValuationTiles costValuationTiles(const Json &valuation, int shownRows, const QString &dateInput)
{
    CostValuationTiles tiles;
    // The total is the whole valuation's and does not shrink with a search; the count beside it is
    // whatever number of rows the caller passes.
    tiles.total = panelMoney(jsonMember(valuation, "totalInventoryValue"));
    tiles.count = QString::number(shownRows);
    const Json &asOf = jsonMember(valuation, "asOf");
    // Before the first dated read the server chose the day: its own date is the one that holds.
    tiles.asOf = panelValue(asOf, QString()).isEmpty() ? panelDateOnly(Json(toStd(dateInput.trimmed())))
                                                       : panelDateOnly(asOf);
    return tiles;
}

CostValuationRowTexts costValuationRowTexts(const Json &item)
{
    CostValuationRowTexts texts;
    // Trimmed, so an id of spaces alone becomes empty too and counts as no id.
    texts.productId = toQString(jsonText(jsonMember(item, "productId"))).trimmed();
    texts.title = productTitle(item);
    texts.method = costMethodText(jsonMember(item, "method"));
    texts.quantity = panelNumber(jsonMember(item, "quantity"));
    texts.unitCost = panelMoney(jsonMember(item, "unitCost"));
    texts.value = panelMoney(jsonMember(item, "inventoryValue"));
    return texts;
}

CostPanelTexts costPanelTexts(const Json &analysis)
{
    CostPanelTexts texts;
    const Json &method = jsonMember(analysis, "method");
    texts.title = productTitle(analysis);
    texts.methodLine = QStringLiteral("Maliyet yöntemi: ") + costMethodText(method);
    texts.quantity = panelNumber(jsonMember(analysis, "quantity"));
    texts.unitCost = panelMoney(jsonMember(analysis, "unitCost"));
    texts.value = panelMoney(jsonMember(analysis, "inventoryValue"));
    const Json &details = jsonMember(analysis, "details");
    // Checked before the loop because it.key() exists only for a map; with an array or no details
    // the panel keeps its other texts.
    if (details.is_object()) {
        for (auto it = details.begin(); it != details.end(); ++it) {
            const QString key = toQString(it.key());
            texts.details.push_back({costDetailLabel(key), costDetailValue(key, it.value())});
        }
    }
    texts.explanation = costMethodExplanation(method);
    return texts;
}

QDate costInputDate(const QString &text, const QDate &fallback)
{
    const QDate day = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    // "2024-02-30" has the right form but names no day, so it gives the fallback, as empty text
    // does. The fallback itself is returned unchecked.
    return day.isValid() ? day : fallback;
}

} // namespace korvane
