// The create forms of stock, warehouses, production, quality, logistics, field service and the
// handheld terminals.
#include "e2e/newRecordValues.h"

#include "layouts/panelPage/modules/stock/fieldServiceRules.h"
#include "layouts/panelPage/modules/stock/handheldRules.h"
#include "layouts/panelPage/modules/stock/logisticsRules.h"
#include "layouts/panelPage/modules/stock/materialUsageRules.h"
#include "layouts/panelPage/modules/stock/productDialogRules.h"
#include "layouts/panelPage/modules/stock/productionFormRules.h"
#include "layouts/panelPage/modules/stock/qualityRules.h"
#include "layouts/panelPage/modules/stock/stockMovementRules.h"
#include "layouts/panelPage/modules/stock/subcontractRules.h"
#include "layouts/panelPage/modules/stock/warehouseDialogRules.h"

namespace korvane::test::e2e {

// A namespace of its own: the test programs compile several files as one.
namespace stockCases {

// Reads the server's own records of the demo company through idWhere, not the lists the panel has
// loaded. A code that no record holds gives an empty id and the case goes on with it, so the codes
// used below must exist in the seed data.
QString productId(NewRecordRun &r, const char *code)
{
    return r.idWhere(QStringLiteral("products"), "productCode", QLatin1String(code));
}
QString warehouseId(NewRecordRun &r, const char *code)
{
    return r.idWhere(QStringLiteral("warehouses"), "code", QLatin1String(code));
}
// The field that holds the code differs by collection: `accountCode` here, `productCode` for
// products, plain `code` for warehouses, branches and handheld devices.
QString accountId(NewRecordRun &r, const char *code)
{
    return r.idWhere(QStringLiteral("accounts"), "accountCode", QLatin1String(code));
}

// Number fields are filled with text as typed, here with a decimal comma, and productCreateBody
// makes the request from them; the currency is passed beside the form. The marker is the unique
// code, URN-T-ON online and URN-T-OF offline. Price and VAT rate are sent but are not among the
// texts looked for.
NewRecordGiven product(NewRecordRun &r)
{
    ProductForm form;
    form.code = r.unique(QStringLiteral("URN-T"));
    form.name = QStringLiteral("Yapı Silikonu 280 ml");
    form.barcode = QStringLiteral("8690000012345");
    form.price = QStringLiteral("89,90");
    form.vatRate = QStringLiteral("20");
    const bool sent = r.settle(r.panel.core().createProduct(productCreateBody(form, QStringLiteral("TRY"))));
    return {sent, form.code, {QStringLiteral("Yapı Silikonu 280 ml"), QStringLiteral("8690000012345")}};
}

// No code is given for a movement, so the unique note serves as its marker. The form sends ids and
// constants, while the expected texts are what the screen makes of them: URN-004 and RETURN_IN
// must appear as one text joined by a bullet, and D02 as Ankara Depo.
NewRecordGiven stockMovement(NewRecordRun &r)
{
    StockMovementForm form;
    form.productId = productId(r, "URN-004");
    form.warehouseId = warehouseId(r, "D02");
    form.movementType = QStringLiteral("RETURN_IN");
    form.quantity = QStringLiteral("14");
    // The comma is the decimal sign; the record must repeat the number behind its caption, as
    // "Birim Maliyet: 12,5".
    form.unitCost = QStringLiteral("12,5");
    form.note = r.unique(QStringLiteral("Sayım fazlası"));
    const bool sent = r.settle(r.panel.core().createStockMovement(stockMovementBody(form)));
    return {sent,
            form.note,
            {QStringLiteral("Alçı Sıva 35 kg • İade Giriş"), QStringLiteral("Ankara Depo"), QStringLiteral("14"),
             QStringLiteral("Birim Maliyet: 12,5")}};
}

// The values go straight to createStockTransfer, without a draft or a body function. The unique
// reference is only sent; the marker is the note, which reads the same online and offline, so the
// product and the target warehouse in `shown` help recordTextsShowing choose among records with
// that note.
NewRecordGiven stockTransfer(NewRecordRun &r)
{
    const QString reference = r.unique(QStringLiteral("TRF-T"));
    const bool sent =
        r.settle(r.panel.core().createStockTransfer(reference, QStringLiteral("Ankara sevki"), productId(r, "URN-003"),
                                                    warehouseId(r, "D01"), warehouseId(r, "D02"), 6, std::nullopt));
    return {sent, QStringLiteral("Ankara sevki"), {QStringLiteral("Tuğla 13,5'luk"), QStringLiteral("Ankara Depo")}};
}

// The branch is sent by id, found through its code. Address and branch are part of the request but
// not of the expected texts, which are only name and city next to the code as marker.
NewRecordGiven warehouse(NewRecordRun &r)
{
    WarehouseForm form;
    form.code = r.unique(QStringLiteral("D09"));
    form.name = QStringLiteral("Gebze Aktarma Deposu");
    form.city = QStringLiteral("Kocaeli");
    form.address = QStringLiteral("Organize Sanayi Bölgesi 4. Cadde");
    form.branchId = r.idWhere(QStringLiteral("branches"), "code", QStringLiteral("MRK"));
    const bool sent = r.settle(r.panel.core().createWarehouse(warehouseCreateBody(form, QStringLiteral("TR"))));
    return {sent, form.code, {QStringLiteral("Gebze Aktarma Deposu"), QStringLiteral("Kocaeli")}};
}

// Several expected texts are composed by the screen: the product as code and name together, the
// quantity 10 with its unit as "10 Adet", and the priority HIGH as "Yüksek". A change to any of
// these formats has to be followed here.
NewRecordGiven workOrder(NewRecordRun &r)
{
    WorkOrderDraft draft;
    draft.code = r.unique(QStringLiteral("IE-T"));
    draft.title = QStringLiteral("Karo paletleme");
    draft.outputProductId = productId(r, "URN-005");
    draft.warehouseId = warehouseId(r, "D02");
    draft.plannedQuantity = QStringLiteral("10");
    draft.priority = QStringLiteral("HIGH");
    // One material line, 3 of URN-001, goes along with the order; the expected texts do not cover
    // it.
    WorkOrderMaterialDraft material;
    material.productId = productId(r, "URN-001");
    material.quantity = QStringLiteral("3");
    draft.materials = {material};
    const bool sent = r.settle(r.panel.stock().createWorkOrder(workOrderBody(draft)));
    return {sent,
            draft.code,
            {QStringLiteral("Karo paletleme"), QStringLiteral("URN-005 Seramik Karo 60x60"),
             QStringLiteral("Ankara Depo"), QStringLiteral("10 Adet"), QStringLiteral("Yüksek")}};
}

// Covers a shift that ends on the next day: both times must appear in one text, and the midnight
// flag as a text of its own, "Geceyi aşar".
NewRecordGiven shift(NewRecordRun &r)
{
    ShiftDraft draft;
    draft.code = r.unique(QStringLiteral("V9"));
    draft.name = QStringLiteral("Gece Vardiyası");
    draft.startTime = QStringLiteral("22:00");
    draft.endTime = QStringLiteral("06:00");
    // Set by hand to agree with the times: 06:00 is earlier than 22:00, so the eight hours run
    // past midnight.
    draft.crossesMidnight = true;
    const bool sent = r.settle(r.panel.stock().createProductionShift(shiftBody(draft)));
    return {sent,
            draft.code,
            {QStringLiteral("Gece Vardiyası"), QStringLiteral("22:00 — 06:00"), QStringLiteral("Geceyi aşar")}};
}

// Like a stock movement, the usage is given no code and is found again by its unique note.
// Quantity, usage type and reason are sent without being looked for; product and warehouse are
// expected by name, D01 as Merkez Depo.
NewRecordGiven materialUsage(NewRecordRun &r)
{
    MaterialUsageDraft draft;
    draft.usageType = QStringLiteral("SCRAP");
    draft.warehouseId = warehouseId(r, "D01");
    draft.productId = productId(r, "URN-004");
    draft.quantity = QStringLiteral("2");
    draft.reasonCode = QStringLiteral("HASAR");
    draft.note = r.unique(QStringLiteral("Torba yırtıldı"));
    const bool sent = r.settle(r.panel.stock().createMaterialUsage(materialUsageBody(draft)));
    return {sent, draft.note, {QStringLiteral("Alçı Sıva 35 kg"), QStringLiteral("Merkez Depo")}};
}

// Sends 20 of URN-005 as material and expects 18 of URN-006 back, with different source and target
// warehouses so that both names can be told apart in the record. The supplier is chosen by account
// code and expected by its name.
NewRecordGiven subcontract(NewRecordRun &r)
{
    SubcontractDraft draft;
    draft.code = r.unique(QStringLiteral("FSN-T"));
    draft.title = QStringLiteral("Karo kesim fasonu");
    draft.supplierId = accountId(r, "320.01.001");
    draft.sourceWarehouseId = warehouseId(r, "D01");
    draft.targetWarehouseId = warehouseId(r, "D02");
    draft.materialProductId = productId(r, "URN-005");
    draft.materialQuantity = QStringLiteral("20");
    draft.outputProductId = productId(r, "URN-006");
    draft.expectedQuantity = QStringLiteral("18");
    // The dot groups thousands, so this is fifteen hundred and not one and a half; the record must
    // show it as ₺1.500,00.
    draft.serviceAmount = QStringLiteral("1.500");
    draft.vatRate = QStringLiteral("20");
    draft.unit = QStringLiteral("MTK");
    const bool sent = r.settle(r.panel.stock().createSubcontract(subcontractCreateBody(draft, QStringLiteral("TRY"))));
    return {sent,
            draft.code,
            {QStringLiteral("Karo kesim fasonu"), QStringLiteral("Akdeniz Ambalaj San. A.Ş."),
             QStringLiteral("Merkez Depo"), QStringLiteral("Ankara Depo"), QStringLiteral("₺1.500,00")}};
}

// Nothing in this draft is unique: the marker is the product's name, which an inspection already
// there may show as well. The sample quantity is the single expected text, so it is what lifts the
// new record above the others in recordTextsShowing.
NewRecordGiven quality(NewRecordRun &r)
{
    QualityDraft draft;
    draft.inspectionType = QStringLiteral("INCOMING");
    draft.productId = productId(r, "URN-003");
    draft.sampleQuantity = QStringLiteral("7");
    const bool sent = r.settle(r.panel.stock().createQualityInspection(qualityDraftBody(draft)));
    return {sent, QStringLiteral("Tuğla 13,5'luk"), {QStringLiteral("Numune: 7")}};
}

// The plate and the driver are expected as typed, the warehouse by its name. The first stop, an
// account with a title, is sent with the route but not looked for in its record.
NewRecordGiven route(NewRecordRun &r)
{
    RouteDraft draft;
    draft.code = r.unique(QStringLiteral("RT-T"));
    draft.name = QStringLiteral("Ankara merkez dağıtımı");
    draft.branchId = r.idWhere(QStringLiteral("branches"), "code", QStringLiteral("ANK"));
    draft.warehouseId = warehouseId(r, "D02");
    draft.vehiclePlate = QStringLiteral("06 ABC 123");
    draft.driverName = QStringLiteral("Ali Kaya");
    // A fixed day keeps the expected text constant; of this value only the date is looked for, as
    // 16.12.2026, not the time 08:30.
    draft.routeDate = QDateTime(QDate(2026, 12, 16), QTime(8, 30));
    draft.firstStop.accountId = accountId(r, "120.01.001");
    draft.firstStop.title = QStringLiteral("Anadolu Yapı teslimatı");
    const bool sent = r.settle(r.panel.stock().createLogisticsRoute(routeCreateBody(draft)));
    return {sent,
            draft.code,
            {QStringLiteral("Ankara merkez dağıtımı"), QStringLiteral("16.12.2026"), QStringLiteral("06 ABC 123"),
             QStringLiteral("Ali Kaya"), QStringLiteral("Ankara Depo")}};
}

// The account is chosen by code and expected by its full name, and HIGH must read "Yüksek".
// Warehouse, address and first task are sent only.
NewRecordGiven fieldService(NewRecordRun &r)
{
    FieldServiceDraft draft;
    draft.code = r.unique(QStringLiteral("SRV-T"));
    draft.title = QStringLiteral("Jeneratör bakımı");
    draft.accountId = accountId(r, "120.01.004");
    draft.warehouseId = warehouseId(r, "D01");
    draft.priority = QStringLiteral("HIGH");
    draft.address = QStringLiteral("Gebze OSB");
    draft.firstTask = QStringLiteral("Yağ değişimi");
    const bool sent = r.settle(r.panel.stock().createFieldServiceJob(fieldServiceCreateBody(draft)));
    return {sent,
            draft.code,
            {QStringLiteral("Jeneratör bakımı"), QStringLiteral("Demirtaş Otomotiv San. ve Tic. Ltd. Şti."),
             QStringLiteral("Yüksek")}};
}

// Warehouse D03 is expected by its name, İzmir Depo; the device reference is sent but not looked
// for.
NewRecordGiven handheldDevice(NewRecordRun &r)
{
    HandheldDeviceDraft draft;
    draft.code = r.unique(QStringLiteral("EL-9"));
    draft.name = QStringLiteral("İzmir El Terminali");
    draft.warehouseId = warehouseId(r, "D03");
    draft.deviceRef = QStringLiteral("ZEBRA-TC21-0099");
    const bool sent = r.settle(r.panel.stock().createHandheldDevice(handheldDeviceBody(draft)));
    return {sent, draft.code, {QStringLiteral("İzmir El Terminali"), QStringLiteral("İzmir Depo")}};
}

// Opens a count session for D01 on a seeded device. The record must name both the warehouse and
// the device, although the draft holds only their ids; the note is not checked.
NewRecordGiven handheldSession(NewRecordRun &r)
{
    HandheldSessionDraft draft;
    draft.operationType = QStringLiteral("COUNT");
    draft.code = r.unique(QStringLiteral("SAY-T"));
    draft.warehouseId = warehouseId(r, "D01");
    // Uses the seeded device EL-01, not the one handheldDevice creates, so this case does not
    // depend on that one having run.
    draft.deviceId = r.idWhere(QStringLiteral("handheld/devices"), "code", QStringLiteral("EL-01"));
    draft.note = QStringLiteral("Yıl sonu sayımı");
    const bool sent = r.settle(r.panel.stock().createHandheldSession(handheldSessionBody(draft)));
    return {sent, draft.code, {QStringLiteral("Merkez Depo"), QStringLiteral("Merkez Depo El Terminali 1")}};
}

} // namespace stockCases

// Building the table sends nothing: each row only holds a pointer to its case function, which runs
// when `create` is called. A new form needs a function above and a row here, with the values in
// the order of NewRecordCase's fields.
std::vector<NewRecordCase> stockNewRecordCases()
{
    return {
        {"stok", "Yeni Ürün", "stockTab_products", true, &stockCases::product},
        {"stok", "Stok Hareketi", "stockTab_movements", true, &stockCases::stockMovement},
        {"stok", "Depolar Arası Transfer", "stockTab_movements", true, &stockCases::stockTransfer},
        {"depo", "Yeni Depo", "", true, &stockCases::warehouse},
        {"isemri", "Yeni İş Emri", "", true, &stockCases::workOrder},
        {"isemri", "Yeni Vardiya", "shifts", true, &stockCases::shift},
        {"fire", "Yeni Kayıt", "", true, &stockCases::materialUsage},
        {"fason", "Yeni Fason İş", "", true, &stockCases::subcontract},
        {"kalite", "Yeni Kontrol", "", true, &stockCases::quality},
        {"sevkiyat", "Yeni Rota", "", true, &stockCases::route},
        {"saha", "Yeni Servis İşi", "", true, &stockCases::fieldService},
        {"barkod", "Cihaz Ekle", "devices", true, &stockCases::handheldDevice},
        {"barkod", "Yeni Oturum", "sessions", true, &stockCases::handheldSession},
    };
}

} // namespace korvane::test::e2e
