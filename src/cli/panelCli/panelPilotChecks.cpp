// The consistency check before a company's books go to its accountant: the journal, the
// balance sheet and the financial summary of the current year must agree with one another.
#include "cli/panelCli/workspaceCore.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/panelPaths.h"
#include "components/panelComponent/rules/erpBusinessRules.h"
#include "core/clock.h"

#include <QPointer>

#include <charconv>

namespace korvane {

namespace {

// The level is one of "PASS", "INFO", "WARN" and "ERROR" in the calls below. The text is converted
// because Json holds standard strings, not QString.
Json checkRow(const char *level, const char *title, const QString &text)
{
    Json row = Json::object();
    row["level"] = level;
    row["title"] = title;
    row["text"] = toStd(text);
    return row;
}

// The shortest text that reads back as the same number, always with a decimal point: 9.5, -3.0.
QString differenceText(double value)
{
    // The shortest form of a double needs at most 24 characters, so the buffer is ample. The
    // conversion ignores the locale and writes a point, not a comma.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, ec == std::errc() ? end - buffer : 0);
    // A whole number comes without a point: 12 is written "12" and becomes "12.0". Exponent forms,
    // infinity and NaN are left alone, since ".0" after them would not read as a number.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(QLatin1String("inf"))
        && !text.contains(QLatin1String("nan")))
        text += QStringLiteral(".0");
    return text;
}

// Year with at least four digits, month and day with two: 2026-01-01.
QString reportDate(const QDate &date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// Local time without a zone, with milliseconds, and microseconds when there are any.
QString checkedAtText(const Clock &clock)
{
    const QDateTime now = clock.now();
    QString text = reportDate(now.date()) + u'T' + now.time().toString(QStringLiteral("HH:mm:ss.zzz"));
    // The part below one millisecond: 1234567 microseconds leave 567, which follows the three
    // millisecond digits. Padding keeps the place value, so 45 is added as "045".
    const qint64 micros = clock.microsSinceEpoch() % 1000;
    if (micros != 0)
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return text;
}

} // namespace

// Gives the callers an object in every case: an answer whose data is null, a list or a plain value
// becomes an empty object, so members can be looked up without a type check.
Json WorkspaceCore::_dataMap(const ApiResult &result)
{
    return result.data().is_object() ? result.data() : Json::object();
}

// Reads three reports for the same company and period, has the business rules compare them, and
// turns the outcome into rows for pilotCheckResults. `silent` only holds back the error message of
// a failed read; the rows are replaced either way.
QCoro::Task<void> WorkspaceCore::runPilotConsistencyChecks(bool silent)
{
    // Without the permission nothing is requested. One row replaces the former results, while the
    // running flag and the time of the last check stay as they were.
    if (!hasPermission(QStringLiteral("accounting.report.read"))) {
        std::vector<Json> rows;
        rows.push_back(checkRow("INFO", "Muhasebe Tutarlılık Kontrolü",
                                QStringLiteral("Bu kontrol için finansal rapor okuma yetkisi gerekir.")));
        pilotCheckResults.assign(std::move(rows));
        co_return;
    }
    const QPointer<WorkspaceCore> self(this);
    pilotChecksRunning.set(true);

    const QDate today = Clock::instance().now().date();
    // The period runs from the first of January to today: on 2026-03-15 it is 2026-01-01 to
    // 2026-03-15. One reading of the clock serves both ends, so they cannot fall in different
    // years.
    const QString from = reportDate(QDate(today.year(), 1, 1));
    const QString to = reportDate(today);
    const QString companyId = currentCompanyId();
    const QString trialPath = companyPath(companyId, {QStringLiteral("accounting"), QStringLiteral("reports"),
                                                      QStringLiteral("trial-balance")});
    const QString sheetPath = companyPath(companyId, {QStringLiteral("accounting"), QStringLiteral("reports"),
                                                      QStringLiteral("balance-sheet")});
    const QString summaryPath = companyPath(companyId, {QStringLiteral("accounting"), QStringLiteral("reports"),
                                                        QStringLiteral("financial-summary")});
    QueryMap trialQuery{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}};
    // A balance sheet states the position on one day, so it takes an end date but no start.
    QueryMap sheetQuery{{QStringLiteral("to"), to}};
    QueryMap summaryQuery{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}};
    // Started together, awaited in turn.
    auto trialRead = api.get(trialPath, std::move(trialQuery));
    auto sheetRead = api.get(sheetPath, std::move(sheetQuery));
    auto summaryRead = api.get(summaryPath, std::move(summaryQuery));
    // All three are awaited even when the first has failed, so no read is still open when the
    // results are judged.
    const ApiResult trialBalance = co_await std::move(trialRead);
    const ApiResult balanceSheet = co_await std::move(sheetRead);
    const ApiResult summary = co_await std::move(summaryRead);
    if (!self)
        co_return;

    // Set before the failure branch, so a check that could not be completed also ends the running
    // state and gets a time.
    pilotChecksRunning.set(false);
    pilotCheckedAt.set(checkedAtText(Clock::instance()));

    // Points at the first failure in this order, or at nothing. If the balance sheet and the
    // summary both fail, only the balance sheet's error is shown.
    const ApiResult *failed = !trialBalance.success()   ? &trialBalance
                              : !balanceSheet.success() ? &balanceSheet
                              : !summary.success()      ? &summary
                                                        : nullptr;
    if (failed) {
        // Never a partial list: one row says the check could not be made.
        std::vector<Json> rows;
        rows.push_back(checkRow(
            "ERROR", "Kontrol Tamamlanamadı",
            QStringLiteral(
                "Finansal tutarlılık raporlarının bir bölümü okunamadı. Bağlantı ve yetkileri kontrol edin.")));
        pilotCheckResults.assign(std::move(rows));
        if (!silent)
            showApiError(*failed);
        co_return;
    }

    // The rules take the balance sheet first, then the summary, then the trial balance, which is
    // not the order of the reads above. All three have the same type, so the compiler would not
    // notice a swap.
    const Json check =
        erpEvaluateAccountingConsistency(_dataMap(balanceSheet), _dataMap(summary), _dataMap(trialBalance));
    const bool journalBalanced = check["journalBalanced"] == Json(true);
    const bool balanceSheetBalanced = check["balanceSheetBalanced"] == Json(true);
    const bool summaryConsistent = check["summaryConsistent"] == Json(true);
    const QString journalDifference = differenceText(check["journalDifference"].get<double>());
    const QString equationDifference = differenceText(check["equationDifference"].get<double>());
    std::vector<Json> rows;
    // One row a check: "PASS" with its text when it held, else its failure level and text.
    const auto verdict = [&rows](bool held, const char *failLevel, const char *title, const QString &heldText,
                                 const QString &failedText) {
        rows.push_back(checkRow(held ? "PASS" : failLevel, title, held ? heldText : failedText));
    };
    // Begins with a space because it follows a number: a difference of 12.5 gives "... arasında
    // 12.5 fark var."
    const QString adviserNeeded = QStringLiteral(" fark var. Mali müşavir incelemesi gerekir.");
    verdict(journalBalanced, "ERROR", "Yevmiye Borç / Alacak Dengesi",
            QStringLiteral("Muhasebe kayıtlarında toplam borç ve toplam alacak eşit."),
            QStringLiteral("Toplam borç ile toplam alacak arasında ") + journalDifference + adviserNeeded);
    verdict(balanceSheetBalanced, "ERROR", "Bilanço Denklemi",
            QStringLiteral("Varlıklar; yükümlülükler, özkaynak ve dönem sonucu ile dengede."),
            QStringLiteral("Bilanço denkleminde ") + equationDifference + adviserNeeded);
    // A mismatch here is a warning, while the two balance checks above report an error.
    verdict(summaryConsistent, "WARN", "Finansal Özet Tutarlılığı",
            QStringLiteral("Finansal özet ile bilanço ana toplamları birbiriyle tutarlı."),
            QStringLiteral("Finansal özet ile bilanço toplamları arasında fark bulundu. Rapor tarihlerini ve "
                           "muhasebe kayıtlarını kontrol edin."));
    // Added whatever the verdicts were, so a completed check always gives four rows.
    rows.push_back(checkRow("INFO", "Kontrolün Kapsamı",
                            QStringLiteral("Bu kontrol matematiksel veri tutarlılığını sınar; vergi mevzuatı, hesap "
                                           "seçimi ve mali müşavir mesleki değerlendirmesinin yerine geçmez.")));
    pilotCheckResults.assign(std::move(rows));
}

} // namespace korvane
