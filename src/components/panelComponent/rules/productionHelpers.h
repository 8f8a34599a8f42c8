#pragma once

// Texts and number rules the production screens share: the work-order status label, and how a
// typed quantity is read and a quantity written back into a form. The subcontract, quality and
// material-usage screens read their quantities through the same two functions.

#include "core/json.h"

#include <QString>

#include <optional>

namespace korvane {

// "DRAFT" → "Taslak", "IN_PROGRESS" → "Üretimde" … looked up in capitals; a missing value is "-",
// a code outside the table comes back as its own text, unchanged.
QString productionStatusText(const Json &value);

// The shortest "."-decimal text that reads back as `value`; a whole number keeps ".0"
// (8 → "8.0", 2.5 → "2.5", 0.1 → "0.1"). Never an exponent. Where a form would read the point as
// a thousands separator (1.125 as 1125), "," stands for it: "1,125".
QString productionDecimalText(double value);

// What is left of a planned quantity for a form to offer: the remainder's decimal text when it is
// above 0, else "0".
QString productionRemainderText(double remainder);

// Subcontract operations, looked up the same way: "DRAFT" → "Taslak", "MATERIAL_SENT" →
// "Malzeme Gönderildi", "PARTIAL" → "Kısmi Kabul" …
QString subcontractStatusText(const Json &value);

// ---- Material usage and quality inspections ----
// Looked up in capitals like the work-order label: a missing value is "-", a code outside the
// table comes back as its own text, unchanged.

// "CONSUMPTION" → "Sarf", "SCRAP" → "Fire".
QString materialUsageTypeText(const Json &value);
// "POSTED" → "Stoka İşlendi", "REVERSED" → "Geri Alındı".
QString materialUsageStatusText(const Json &value);
// "DRAFT" → "Taslak", "IN_PROGRESS" → "Kontrol Ediliyor", "APPROVED" → "Onaylandı" …
QString qualityStatusText(const Json &value);
// "INCOMING" → "Girdi Kontrolü", "IN_PROCESS" → "Üretim İçi Kontrol" …
QString qualityInspectionTypeText(const Json &value);

// Accepted and rejected may share a sample: the sample above 0, neither quantity below 0, and
// their sum at most the sample plus 0.000001. Each value is read as its text ("." decimals; a
// missing or unreadable one counts as 0); one that reads as not-a-number makes it false.
bool qualityQuantityIsValid(const Json &sample, const Json &accepted, const Json &rejected);

} // namespace korvane
