/*
 * Decides what the periods tab shows, offers and sends, as plain functions without shared state. A
 * period's status is first brought to one comparable form, and the card's text, highlight and
 * buttons all follow from that. The new-period dialog starts from a whole calendar year, is
 * checked for blanks, and only then becomes a request body, where the dates are converted.
 */
#include "layouts/panelPage/modules/finance/accountingPeriodRules.h"

#include "components/panelComponent/rules/accountingTexts.h"
#include "components/panelComponent/rules/panelFormat.h"

namespace korvane {

bool accountingPeriodMayManage(bool holdsManage, bool allBranches) { return holdsManage && allBranches; }

QString accountingPeriodStatus(const Json &period)
{
    // Missing and blank meet in the empty text, so the default is applied in one place for every
    // caller.
    const QString status = panelUpper(panelValue(jsonMember(period, "status"), QString()));
    return status.isEmpty() ? QStringLiteral("OPEN") : status;
}

AccountingPeriodCardTexts accountingPeriodCardTexts(const Json &period, bool mayManage)
{
    AccountingPeriodCardTexts texts;
    const QString status = accountingPeriodStatus(period);
    texts.title = toQString(jsonText(jsonMember(period, "code"))) + QStringLiteral(" • ")
                  + toQString(jsonText(jsonMember(period, "name")));
    texts.statusText = accountingPeriodStatusText(status);
    texts.open = status == QLatin1String("OPEN");
    texts.range = panelDateOnly(jsonMember(period, "startDate")) + QStringLiteral(" — ")
                  + panelDateOnly(jsonMember(period, "endDate"));
    // A period without an id cannot be addressed: it is shown, but offers nothing.
    const bool actionable = mayManage && recordHasId(period);
    // At most one of the two is offered. For a manager and a period with an id, OPEN offers
    // closing, and every other status, even an unknown one, offers reopening.
    texts.offersClose = actionable && texts.open;
    texts.offersReopen = actionable && !texts.open;
    return texts;
}

AccountingPeriodForm accountingPeriodFormFor(int year)
{
    const QString y = QString::number(year);
    // The dates are built as day-first text like the other typed dates; accountingPeriodBody
    // converts them.
    return {y, y + QStringLiteral(" Muhasebe Dönemi"), QStringLiteral("01.01.") + y, QStringLiteral("31.12.") + y};
}

std::optional<FormWarning> accountingPeriodProblem(const AccountingPeriodForm &form)
{
    for (const QString *text : {&form.code, &form.name, &form.start, &form.end}) {
        if (text->trimmed().isEmpty()) {
            return FormWarning{QStringLiteral("Eksik Bilgi"),
                               QStringLiteral("Dönem kodu, adı, başlangıç ve bitiş tarihleri zorunludur.")};
        }
    }
    return std::nullopt;
}

Json accountingPeriodBody(const AccountingPeriodForm &form)
{
    Json body = Json::object();
    body["code"] = toStd(form.code.trimmed());
    body["name"] = toStd(form.name.trimmed());
    // The body does not check for blanks itself, so accountingPeriodProblem has to run first.
    body["startDate"] = toStd(accountingApiDate(form.start));
    body["endDate"] = toStd(accountingApiDate(form.end));
    return body;
}

} // namespace korvane
