#pragma once

// Rules that several screens and controller operations must apply in exactly the same way: line
// arithmetic, the tolerance for money, the name of a current account, random identifiers for
// request keys, and the agreement of the accounting reports. Plain functions without state.

#include "core/json.h"

#include <QString>

namespace korvane {

// Two decimals, halves away from zero, on the double as it is: 1.005 gives 1.0 because
// 1.005 × 100 is 100.49999999999999.
double erpRound2(double value);

// round2(q × price − q × price × discountRate / 100). Rates are percentages: 20 means 20 %.
double erpLineNet(double quantity, double unitPrice, double discountRate = 0);
// round2(net × vatRate / 100), the net taken with the same discount.
double erpLineVat(double quantity, double unitPrice, double vatRate, double discountRate = 0);
// Net without discount plus its VAT, the VAT rounded before it is added.
double erpLineGrand(double quantity, double unitPrice, double vatRate);

// Equal within 0.01, the bound included; never for a difference that is not a number.
bool erpNearlyEqual(double a, double b);

// The first name among accountName, account_name, name, title, shortName, legalName that is
// neither blank nor "-"; else the name of a nested `account` map; else the `code` (or, only
// when `code` is missing, the `accountCode`). Never empty: "-" when nothing is left.
QString erpAccountDisplayName(const Json &record);

// A random RFC 4122 version-4 identifier, 36 lower-case characters, drawn from the system's
// cryptographically secure generator.
QString erpUuidV4();

// Whether the trial balance, the balance sheet and the financial summary (each the `data` of its
// report) agree: journalDifference, journalBalanced, equationDifference, balanceSheetBalanced,
// summaryDifference, summaryConsistent, debitTotal, creditTotal, in this order.
Json erpEvaluateAccountingConsistency(const Json &balanceSheet, const Json &summary, const Json &trialBalance);

} // namespace korvane
