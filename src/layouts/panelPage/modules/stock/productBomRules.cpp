/*
 * Turns product and recipe JSON into card texts, a dialog form and a live summary, and turns the
 * form back into a request body. The functions keep no state between calls; each result comes from
 * the arguments. The form holds numbers as typed text, which is parsed separately by the summary,
 * the checks and the body. The summary and the body put 0 in place of text that does not read,
 * whereas productBomProblem refuses it, so the body should be built only after that check returns
 * nothing. Components are picked in steps: eligible products, then those no line uses yet, then
 * the one to add.
 */
#include "layouts/panelPage/modules/stock/productBomRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"
#include "layouts/panelPage/modules/stock/productDialogRules.h"

#include <QSet>

#include <algorithm>

namespace korvane {

namespace {

QString text(const Json &record, const QStringList &keys, const QString &fallback = QStringLiteral("-"))
{
    return panelMapValue(record, keys, fallback);
}

// Ids are compared as trimmed text throughout. A record whose id comes out blank is treated as
// having none.
QString idOf(const Json &record) { return toQString(jsonText(jsonMember(record, "id"))).trimmed(); }

// A missing status counts as active, for recipes and products alike; any other code than ACTIVE,
// such as PASSIVE or ARCHIVED, does not.
bool isActive(const Json &record)
{
    const QString status = panelUpper(panelValue(jsonMember(record, "status"), QString()));
    return status.isEmpty() || status == QLatin1String("ACTIVE");
}

// The result points into the caller's vector, so it is good only while that vector lives and is
// not changed. Null means no product has this id.
const Json *findComponent(const std::vector<Json> &eligible, const QString &id)
{
    for (const Json &product : eligible) {
        if (idOf(product) == id)
            return &product;
    }
    return nullptr;
}

QString number(double value) { return panelNumber(Json(value)); }

} // namespace

// ---- Recipe list ----

ProductBomCardTexts productBomCardTexts(const Json &entry)
{
    const Json &product = jsonMember(entry, "product");
    const Json &bom = jsonMember(entry, "bom");
    const QString productName = text(product, {QStringLiteral("productName"), QStringLiteral("name")});
    ProductBomCardTexts texts;
    // Only a JSON true marks the current recipe; a missing member or the text "true" leaves it a
    // past one.
    texts.current = jsonMember(entry, "isCurrent") == Json(true);
    texts.title =
        text(bom, {QStringLiteral("bomName"), QStringLiteral("name")}, productName + QStringLiteral(" Reçetesi"));
    texts.active = isActive(bom);
    texts.statusText = texts.active ? QStringLiteral("Aktif") : QStringLiteral("Pasif");
    texts.productLine = text(product, {QStringLiteral("productCode"), QStringLiteral("code")}) + QStringLiteral(" • ")
                        + productName
                        + (texts.current ? QStringLiteral(" • Güncel reçete") : QStringLiteral(" • Geçmiş reçete"));
    // The count given by the server wins over the length of the array. Without itemCount, three
    // entries in items give 3, and with neither the card says 0.
    long long count = 0;
    if (const std::optional<long long> given = jsonWholeNumber(jsonMember(bom, "itemCount")))
        count = *given;
    else if (jsonMember(bom, "items").is_array())
        count = static_cast<long long>(jsonMember(bom, "items").size());
    texts.detailLine =
        QStringLiteral("Reçete: ") + text(bom, {QStringLiteral("bomCode"), QStringLiteral("code")})
        + QStringLiteral(" • Çıktı: ") + panelNumber(jsonMember(bom, "outputQuantity"), QStringLiteral("1")) + u' '
        + productBomProductUnit(product) + QStringLiteral(" • ") + QString::number(count) + QStringLiteral(" bileşen");
    // Only a null or missing cost is left out; a cost of 0 is still printed.
    const Json &cost = jsonMember(bom, "estimatedMaterialCost");
    if (!cost.is_null())
        texts.detailLine += QStringLiteral(" • Tahmini malzeme: ") + panelMoney(cost);
    return texts;
}

bool productBomCardOpens(const Json &entry, bool bomManage)
{
    return bomManage && jsonMember(entry, "isCurrent") == Json(true);
}

QString productBomEmptyText(bool bomManage)
{
    if (bomManage)
        return QStringLiteral(
            "Ürün kartının üç nokta menüsünden Ürün Reçetesi seçerek ilk reçeteyi oluşturabilirsiniz.");
    return QStringLiteral("Reçeteler, reçete yönetme yetkisi olan kullanıcılar tarafından ürün kartının menüsünden "
                          "oluşturulur.");
}

// ---- Recipe dialog ----

QString productBomProductCode(const Json &product)
{
    return text(product, {QStringLiteral("productCode"), QStringLiteral("code")});
}

QString productBomProductName(const Json &product)
{
    return text(product, {QStringLiteral("productName"), QStringLiteral("name")}, QStringLiteral("Ürün"));
}

QString productBomProductUnit(const Json &product)
{
    return panelUnitName(
        text(product, {QStringLiteral("unitName"), QStringLiteral("unitCode")}, QStringLiteral("birim")));
}

ProductBomForm productBomDefaults(const Json &product)
{
    ProductBomForm form;
    form.code = productBomProductCode(product) + QStringLiteral("-RECETE");
    form.name = productBomProductName(product) + QStringLiteral(" Reçetesi");
    return form;
}

ProductBomOpening productBomOpening(const ApiResult &read)
{
    // The failure test comes first. A failed read may also carry no data, and testing for
    // emptiness before it would open create mode over a recipe that exists.
    if (!read.success())
        return ProductBomOpening::Unreadable;
    const Json &data = read.data();
    // The explicit empty flag, data that is not an object and an object without members all mean
    // that there is no recipe yet.
    if (jsonMember(read.toJson(), "empty") == Json(true) || !data.is_object() || data.empty())
        return ProductBomOpening::Create;
    return ProductBomOpening::Update;
}

ProductBomForm productBomFormFrom(const Json &product, const Json &recipe)
{
    // Starting from the defaults means that a recipe with a blank code or name gets the suggested
    // one, so those fields are filled from the product. For a product code P1 the code becomes
    // "P1-RECETE".
    ProductBomForm form = productBomDefaults(product);
    const QString code = panelValue(jsonMember(recipe, "code"), QString());
    const QString name = panelValue(jsonMember(recipe, "name"), QString());
    if (!code.isEmpty())
        form.code = code;
    if (!name.isEmpty())
        form.name = name;
    form.output = panelNumber(jsonMember(recipe, "outputQuantity"), QStringLiteral("1"));
    form.notes = panelValue(jsonMember(recipe, "notes"), QString());
    const QString status = panelUpper(panelValue(jsonMember(recipe, "status"), QString()));
    // The upper-casing above matters later: the status choices and the summary compare codes
    // exactly, so "archived" has to arrive as "ARCHIVED".
    form.status = status.isEmpty() ? QStringLiteral("ACTIVE") : status;
    const Json &items = jsonMember(recipe, "items");
    // Without an items array the form keeps the header values read so far and has no lines, which
    // productBomProblem then refuses on saving.
    if (!items.is_array())
        return form;
    for (const Json &item : items) {
        if (!item.is_object())
            continue;
        ProductBomLine line;
        line.componentId = panelValue(jsonMember(item, "componentProductId"), QString());
        // A line that names no component is dropped from the form, so it is absent from the body
        // of the next save as well.
        if (line.componentId.isEmpty())
            continue;
        line.quantity = panelNumber(jsonMember(item, "quantity"), QStringLiteral("1"));
        line.waste = panelNumber(jsonMember(item, "wasteRate"), QStringLiteral("0"));
        line.note = panelValue(jsonMember(item, "notes"), QString());
        form.lines.push_back(line);
    }
    return form;
}

std::vector<FormChoice> productBomStatusChoices(const QString &current)
{
    std::vector<FormChoice> choices = {{QStringLiteral("Aktif"), QStringLiteral("ACTIVE")},
                                       {QStringLiteral("Pasif"), QStringLiteral("PASSIVE")},
                                       {QStringLiteral("Arşiv"), QStringLiteral("ARCHIVED")}};
    // A status the server knows and this list does not is sent back as it came.
    bool known = false;
    // The comparison is case-sensitive and expects the upper-cased status of productBomFormFrom;
    // "active" would be added as a fourth choice.
    for (const FormChoice &choice : choices)
        known = known || choice.value == current;
    if (!known && !current.isEmpty())
        choices.push_back({current, current});
    return choices;
}

std::vector<Json> productBomEligible(const std::vector<Json> &products, const QString &productId)
{
    std::vector<Json> eligible;
    QSet<QString> seen;
    for (const Json &product : products) {
        const QString id = idOf(product);
        // The recipe's own product is skipped so that it cannot be chosen as its own component.
        if (!product.is_object() || id.isEmpty() || id == productId.trimmed() || seen.contains(id))
            continue;
        // The id is noted before the status is looked at, so the first record of an id decides for
        // all of them. If it is passive, a later active record with the same id is skipped too.
        seen.insert(id);
        if (isActive(product))
            eligible.push_back(product);
    }
    return eligible;
}

std::vector<Json> productBomAvailable(const std::vector<Json> &eligible, const std::vector<ProductBomLine> &lines)
{
    std::vector<Json> available;
    for (const Json &product : eligible) {
        const QString id = idOf(product);
        const bool used =
            std::any_of(lines.begin(), lines.end(), [&](const ProductBomLine &line) { return line.componentId == id; });
        if (!used)
            available.push_back(product);
    }
    return available;
}

// Looks at the available products, not the eligible ones, so a choice that has just become a line
// gives way to the next. With A, B and C eligible, A on a line and A still chosen, the answer is
// B.
std::optional<QString> productBomComponentToAdd(const std::vector<Json> &eligible,
                                                const std::vector<ProductBomLine> &lines,
                                                const std::optional<QString> &chosen)
{
    const std::vector<Json> available = productBomAvailable(eligible, lines);
    if (chosen && findComponent(available, *chosen))
        return chosen;
    if (available.empty())
        return std::nullopt;
    return idOf(available.front());
}

QString productBomComponentLabel(const std::vector<Json> &eligible, const QString &componentId)
{
    // Searches the eligible products, because a component that already sits on a line is no longer
    // among the available ones.
    const Json *component = findComponent(eligible, componentId);
    if (!component)
        return QStringLiteral("Bileşen Ürün");
    return productBomProductCode(*component) + QStringLiteral(" • ")
           + text(*component, {QStringLiteral("productName"), QStringLiteral("name")});
}

// While a number is half typed it may not read; 0 lets the summary go on showing something instead
// of failing.
double productBomSummaryNumber(const QString &typed) { return panelReadTypedNumber(typed).value_or(0); }

ProductBomSummary productBomSummary(const ProductBomForm &form, const Json &product, const std::vector<Json> &eligible)
{
    const QString productUnit = productBomProductUnit(product);
    const double output = productBomSummaryNumber(form.output);
    ProductBomSummary summary;
    summary.output = number(output) + u' ' + productUnit + QStringLiteral(" • ") + productBomProductName(product);
    summary.lineCount = QString::number(form.lines.size()) + QStringLiteral(" kalem");
    summary.statusActive = form.status == QLatin1String("ACTIVE");
    // A code outside the three known ones reads as "Pasif" here, while the status choice offers it
    // under its own name.
    summary.statusText = summary.statusActive                       ? QStringLiteral("Aktif")
                         : form.status == QLatin1String("ARCHIVED") ? QStringLiteral("Arşiv")
                                                                    : QStringLiteral("Pasif");
    for (const ProductBomLine &line : form.lines) {
        // Null when the component is no longer eligible, for instance because its product was made
        // passive. The line still gets its amounts, with "birim" as the unit and placeholders for
        // name and code.
        const Json *component = findComponent(eligible, line.componentId);
        const QString unit = component ? productBomProductUnit(*component) : QStringLiteral("birim");
        const double quantity = productBomSummaryNumber(line.quantity);
        const double waste = productBomSummaryNumber(line.waste);
        // Waste is added on top of the quantity. A quantity of 2 with 10 waste gives 2 * (0.1 + 1)
        // = 2.2, and for an output of 4 that is 0.55 per unit.
        const double effective = quantity * (waste / 100 + 1);
        // An output that is 0 or does not read would divide by zero; the whole effective amount is
        // shown instead.
        const double perOutput = output > 0 ? effective / output : effective;
        ProductBomSummaryLine row;
        row.name = component ? text(*component, {QStringLiteral("productName"), QStringLiteral("name")})
                             : QStringLiteral("Bileşen ürün");
        row.code = component ? productBomProductCode(*component) : QStringLiteral("-");
        row.usage = number(quantity) + u' ' + unit + QStringLiteral(" + %") + number(waste) + QStringLiteral(" fire");
        row.effective = number(effective) + u' ' + unit;
        row.perOutput =
            QStringLiteral("1 ") + productUnit + QStringLiteral(" çıktı için ") + number(perOutput) + u' ' + unit;
        summary.lines.push_back(row);
    }
    return summary;
}

std::optional<ProductBomProblem> productBomProblem(const ProductBomForm &form)
{
    // One warning covers both fields. When both are blank the cursor goes to the code, the first
    // of the two.
    if (form.code.trimmed().isEmpty() || form.name.trimmed().isEmpty()) {
        return ProductBomProblem{{QStringLiteral("Reçete Bilgilerini Tamamlayın"),
                                  QStringLiteral("Reçete kodu ve reçete adı zorunludur.")},
                                 form.code.trimmed().isEmpty() ? ProductBomField::Code : ProductBomField::Name};
    }
    const std::optional<double> output = panelReadTypedNumber(form.output.trimmed());
    if (!output || *output <= 0) {
        return ProductBomProblem{{QStringLiteral("Çıktı Miktarını Kontrol Edin"),
                                  panelTypedNumberMessage(form.output,
                                                          QStringLiteral("Reçetenin ürettiği çıktı "
                                                                         "miktarı sıfırdan büyük olmalıdır."))},
                                 ProductBomField::Output};
    }
    if (form.lines.empty()) {
        return ProductBomProblem{{QStringLiteral("Bileşen Ekleyin"),
                                  QStringLiteral("Ürün reçetesinde en az bir bileşen bulunmalıdır.")},
                                 ProductBomField::Components};
    }
    // Each line is checked completely before the next, so a bad waste on the first line is
    // reported ahead of a bad quantity on the second. The index goes along so that the field of
    // that very line can be found.
    for (std::size_t i = 0; i < form.lines.size(); ++i) {
        const ProductBomLine &line = form.lines[i];
        const std::optional<double> quantity = panelReadTypedNumber(line.quantity.trimmed());
        if (!quantity || *quantity <= 0) {
            return ProductBomProblem{{QStringLiteral("Bileşen Miktarını Kontrol Edin"),
                                      panelTypedNumberMessage(line.quantity,
                                                              QStringLiteral("Her bileşenin miktarı "
                                                                             "sıfırdan büyük olmalıdır."))},
                                     ProductBomField::LineQuantity,
                                     int(i)};
        }
        const std::optional<double> waste = panelReadTypedNumber(line.waste.trimmed());
        // A rate of 100 still passes and doubles the need: a quantity of 2 becomes 4.
        if (!waste || *waste < 0 || *waste > 100) {
            return ProductBomProblem{{QStringLiteral("Fire Oranını Kontrol Edin"),
                                      panelTypedNumberMessage(line.waste, QStringLiteral("Fire oranı %0 ile %100 "
                                                                                         "arasında olmalıdır."))},
                                     ProductBomField::LineWaste,
                                     int(i)};
        }
    }
    return std::nullopt;
}

ProductBomQuestion productBomQuestion(const ProductBomForm &form, const Json &product, bool exists)
{
    ProductBomQuestion question;
    question.title = exists ? QStringLiteral("Ürün Reçetesini Güncelle") : QStringLiteral("Ürün Reçetesi Oluştur");
    question.text = productBomProductName(product) + QStringLiteral(" için ") + QString::number(form.lines.size())
                    + QStringLiteral(" bileşenli reçete ")
                    + (exists ? QStringLiteral("güncellenecek") : QStringLiteral("oluşturulacak"))
                    + QStringLiteral(". Bu reçete üretim ve maliyet hesaplarında kullanılabilir.");
    // The confirm label comes from productBomSaveText, so a change of wording there reaches the
    // question too.
    question.confirmLabel = productBomSaveText(exists);
    return question;
}

QString productBomSaveText(bool exists)
{
    return exists ? QStringLiteral("Reçeteyi Güncelle") : QStringLiteral("Reçeteyi Oluştur");
}

Json productBomBody(const ProductBomForm &form)
{
    Json body = Json::object();
    body["code"] = toStd(form.code.trimmed());
    body["name"] = toStd(form.name.trimmed());
    // The fallback is not reached for a form that passed productBomProblem, which parses the same
    // trimmed text. Called without that check, an unreadable amount would go out as 0; the
    // quantities and waste rates below work alike.
    body["outputQuantity"] = panelReadTypedNumber(form.output.trimmed()).value_or(0);
    // Any status that is not empty is sent unchanged, including a code that the status list does
    // not know.
    body["status"] = toStd(form.status.isEmpty() ? QStringLiteral("ACTIVE") : form.status);
    if (!form.notes.trimmed().isEmpty())
        body["notes"] = toStd(form.notes.trimmed());
    Json items = Json::array();
    for (const ProductBomLine &line : form.lines) {
        Json item = Json::object();
        item["componentProductId"] = toStd(line.componentId);
        item["quantity"] = panelReadTypedNumber(line.quantity.trimmed()).value_or(0);
        item["wasteRate"] = panelReadTypedNumber(line.waste.trimmed()).value_or(0);
        if (!line.note.trimmed().isEmpty())
            item["notes"] = toStd(line.note.trimmed());
        items.push_back(std::move(item));
    }
    // The member is set even without lines, as an empty array.
    body["items"] = std::move(items);
    return body;
}

} // namespace korvane
