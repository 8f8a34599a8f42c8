#pragma once

#include "core/json.h"

#include <QString>

namespace korvane {

// Turkish texts of the accounting codes, shared by the accounting centre and the report views.
// Codes are compared trimmed and in capitals; a value outside a table is shown as its trimmed
// text, a missing or blank one as "-".
QString accountingAccountTypeText(const Json &value);     // ASSET "Varlık", LIABILITY, EQUITY, …
QString accountingNormalBalanceText(const Json &value);   // DEBIT "Borç", CREDIT "Alacak"
QString accountingJournalStatusText(const Json &value);   // POSTED "İşlendi", REVERSED "Geri Alındı"
QString accountingPeriodStatusText(const QString &value); // OPEN "Açık", CLOSED "Kapalı"

// Where a journal entry came from ("MANUAL_JOURNAL" "Manuel Yevmiye", "INVOICE" "Satış
// Faturası", …). An unknown source is shown exactly as it came, blanks and case included.
QString accountingSourceText(const Json &value);

// A typed date in the server's form: "5.3.2026" → "2026-03-05", "2026-03-05T10:00" →
// "2026-03-05"; anything else trimmed and otherwise as typed. Day and month are not checked
// against the calendar ("31.02.2026" → "2026-02-31"): the server judges the date.
QString accountingApiDate(const QString &text);

} // namespace korvane
