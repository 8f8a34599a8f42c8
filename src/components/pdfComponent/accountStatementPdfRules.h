#pragma once

// The statement PDF's decisions that need no drawing: rows and pages, the texts of each cell,
// the document number, the file name, and the warnings printed under the table.

#include "core/json.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace korvane {

inline constexpr double kStatementPageBudget = 590; // design units of rows a page holds

// The statement's map items turned oldest first.
std::vector<Json> statementPdfRows(const Json &statement);
// 55 a row, 39 more for each of its first two invoice lines, 24 more when it has more than two.
double statementRowHeight(const Json &row);
// Greedy: a page closes when the next row would take it past the budget, unless it is its
// first row. Indices into `rows`; one empty page when there are none.
std::vector<std::vector<int>> statementPages(const std::vector<Json> &rows);

// "KRV-20250331-3F2A9C1E": the day of making and the account identifier without "-", 8 capitals.
QString statementDocumentNumber(const Json &statement, const QDate &today);
// "Korvane_Cari_Ekstre_<name>_2025-03-31.pdf": runs of other characters than letters (ASCII and
// Turkish) and digits become one "_", none at the ends; "Cari" when nothing is left.
QString statementFileName(const QString &name, const QDate &today);
// The path to write: ".pdf" added when it does not end so (in any case).
QString statementSavePath(const QString &chosen);

// "", "Başlangıç yok" and "Güncel" as they are, anything else as day.month.year.
QString statementShortDate(const QString &text);
// "Dönem: 01.03.2025 - 31.03.2025"
QString statementPeriodLine(const Json &statement);

// Column texts of one row.
QString statementRowDate(const Json &row);
QString statementRowDueDate(const Json &row);
QString statementRowTypeLabel(const Json &row);
QString statementRowDescription(const Json &row);
QString statementRowDocumentNo(const Json &row);
// "-" followed by the money of the absolute value below zero, the money otherwise.
QString statementRunningBalanceText(const Json &row, const QString &currency);

// The account card's two lines under its type: "Vergi / Kimlik No: … • Vergi Dairesi: …" and
// "Telefon: … • E-posta: …". Each value from the first of its keys that is filled in (the server
// may name the tax number `taxNumber` and the office `taxOffice`), "-" when none is.
QStringList statementAccountLines(const Json &account);

// The invoice lines drawn under a row (at most two), and how many more there are.
struct StatementLineTexts
{
    QString product; // "└ Kod X   •   Ürün: Y", leaving out what the line does not carry
    QString amounts; // "Miktar: 2 Adet   •   Birim F.: ₺10,00   •   Tutar: ₺20,00", the same
};
std::vector<StatementLineTexts> statementRowLines(const Json &row, const QString &currency);
int statementRowHiddenLines(const Json &row); // lines beyond the first two

// "ALACAĞINIZ", "BORCUNUZ" or "GÜNCEL BAKİYE" by the balance's sign.
QString statementBalanceLabel(double balance);

// Sums of `baseDebitAmount` and `baseCreditAmount` over every movement of the statement.
struct StatementTotals
{
    double debit = 0;
    double credit = 0;
    int count = 0;
};
StatementTotals statementTotals(const Json &statement);

// Printed in red under the table: movements left out, pages that stopped moving on, running
// balances left blank.
QStringList statementPdfWarnings(const Json &statement);
// Whether the running balance column is printed: only when the closing balance was confirmed.
bool statementPrintsRunningBalance(const Json &statement);

} // namespace korvane
