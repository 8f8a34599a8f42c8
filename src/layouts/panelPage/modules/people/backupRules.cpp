/*
 * Holds the rules behind the backup screen, apart from any widget: it turns server records into
 * display texts, form drafts into request bodies, and codes into the choices a form offers. The
 * functions keep no state and take what they need as arguments, including the current time. For
 * display, a record first passes through backupRunShown() or backupPolicyShown(), which fill gaps
 * in a copy, and then through the matching texts function. For sending, a draft must pass its
 * completeness check before its body is built, because the body functions replace unreadable input
 * with defaults instead of refusing it. The codes in the choice lists are the same strings the
 * checks and bodies compare with, so they have to change together.
 */
#include "layouts/panelPage/modules/people/backupRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/kit/forms/chosenLabels.h"
#include "layouts/panelPage/modules/kit/forms/formChoices.h"
#include "layouts/panelPage/modules/kit/pieces/recordText.h"
#include "layouts/panelPage/modules/kit/pieces/statusTexts.h"

#include <cmath>
#include <optional>

namespace korvane {

namespace {

QString nameOr(const Json &record, const char *key) { return panelValue(jsonMember(record, key)); }

// Halves away from zero, then written with `decimals` digits after a point.
QString rounded(double value, int decimals)
{
    // Rounding is done before formatting so that exact halves go away from zero: 0.125 with 2
    // decimals becomes 12.5, then 13, then "0.13".
    const double scale = std::pow(10.0, decimals);
    return QString::number(std::round(value * scale) / scale, 'f', decimals);
}

std::vector<FormChoice> idChoices(const std::vector<Json> &records)
{
    // The label comes first and the id second; the id is what the form hands back as the chosen
    // value.
    std::vector<FormChoice> choices;
    for (const Json &record : records)
        choices.push_back({nameOr(record, "name"), recordMemberText(record, "id")});
    return choices;
}

} // namespace

BackupPrimaryAction backupPrimaryAction(BackupTab tab, bool hasDestinations)
{
    // The label is the same with or without destinations; only the second value, whether a press
    // may act, depends on them. Destinations are always enabled, since otherwise the first one
    // could not be added.
    switch (tab) {
    case BackupTab::Runs:
        return {QStringLiteral("Şimdi Yedekle"), hasDestinations};
    case BackupTab::Policies:
        return {QStringLiteral("Plan Oluştur"), hasDestinations};
    case BackupTab::Destinations:
        break;
    }
    return {QStringLiteral("Yedek Hedefi Ekle"), true};
}

QString backupSizeText(const Json &value)
{
    constexpr double kKb = 1024.0;
    constexpr double kMb = kKb * 1024.0;
    constexpr double kGb = kMb * 1024.0;
    // A value that cannot be read as a number counts as 0 and shows "0 B". Callers that want no
    // text for a missing size must check for null first, as backupRunTexts() does.
    const double bytes = panelReadNumber(value).value_or(0.0);
    // The largest unit is tried first and the limits are powers of 1024: 1536 bytes fail the GB
    // and MB tests, pass the KB one and give 1536 / 1024 = "1.5 KB", while 5242880 bytes give
    // "5.00 MB".
    if (bytes >= kGb)
        return rounded(bytes / kGb, 2) + QStringLiteral(" GB");
    if (bytes >= kMb)
        return rounded(bytes / kMb, 2) + QStringLiteral(" MB");
    if (bytes >= kKb)
        return rounded(bytes / kKb, 1) + QStringLiteral(" KB");
    return rounded(bytes, 0) + QStringLiteral(" B");
}

BackupRunTexts backupRunTexts(const Json &run)
{
    BackupRunTexts texts;
    texts.heading =
        nameOr(run, "destinationName") + QStringLiteral(" • ") + systemOpsStatusText(jsonMember(run, "mode"));
    const Json &status = jsonMember(run, "status");
    texts.badge = status.is_null() ? QString() : backupRunStatusText(toQString(jsonText(status)));
    // A run that has not started yet has no start time, so the time it was created stands in for
    // it.
    const Json &started = jsonMember(run, "startedAt").is_null() ? jsonMember(run, "createdAt")
                                                                 : jsonMember(run, "startedAt");
    texts.times = QStringLiteral("Başlangıç: ") + panelDate(started) + QStringLiteral(" • Bitiş: ")
                  + panelDate(jsonMember(run, "finishedAt"));
    // Left empty when there is no size, which the card reads as a sign to leave the line out.
    if (const Json &size = jsonMember(run, "sizeBytes"); !size.is_null())
        texts.size = QStringLiteral("Boyut: ") + backupSizeText(size);
    texts.error = recordMemberText(run, "errorMessage").trimmed();
    return texts;
}

bool backupRunTakesDrill(const Json &run)
{
    // The type is tested first because get_ref() throws when the value is not a string; a missing
    // or odd status simply means no restore test. The comparison is exact, so a lower-case status
    // does not count.
    const Json &status = jsonMember(run, "status");
    if (!status.is_string())
        return false;
    const std::string &text = status.get_ref<const std::string &>();
    return text == "SUCCEEDED" || text == "SIMULATED";
}

BackupPolicyTexts backupPolicyTexts(const Json &policy)
{
    BackupPolicyTexts texts;
    texts.name = nameOr(policy, "name");
    const Json &enabled = jsonMember(policy, "enabled");
    // Only a real boolean true counts as active. A missing value, or the text "true", reads as
    // "Pasif".
    texts.badge = enabled.is_boolean() && enabled.get<bool>() ? QStringLiteral("Aktif") : QStringLiteral("Pasif");
    const Json &frequency = jsonMember(policy, "frequency");
    texts.summary = (frequency.is_null() ? QStringLiteral("-") : systemOpsStatusText(frequency)) + QStringLiteral(" • ")
                    + nameOr(policy, "destinationName") + QStringLiteral(" • ") + nameOr(policy, "retentionDays")
                    + QStringLiteral(" gün saklama");
    texts.times = QStringLiteral("Sonraki: ") + panelDate(jsonMember(policy, "nextRunAt"))
                  + QStringLiteral(" • Son çalıştırma: ") + panelDate(jsonMember(policy, "lastRunAt"));
    return texts;
}

namespace {

// The first moment after `now` (UTC) that the schedule names; none for a schedule that names none.
std::optional<QDateTime> nextScheduledRun(const Json &policy, const QDateTime &now)
{
    // All the arithmetic is in UTC, matching hourUtc and weekdayUtc. The result is strictly later
    // than now: a plan due exactly at this moment gets its following run.
    const QDateTime utc = now.toUTC();
    const QString frequency = recordMemberText(policy, "frequency").trimmed().toUpper();
    if (frequency == u"HOURLY") {
        // Cuts the time to the full hour and adds one: 14:35 gives 14:00, then 15:00. Adding
        // seconds to the date and time together carries 23:10 over to 00:00 of the next day.
        const QDateTime hour(utc.date(), QTime(utc.time().hour(), 0), Qt::UTC);
        return hour.addSecs(3600);
    }
    // Daily and weekly plans both need an hour from 0 to 23. Without one there is no answer, and
    // the plan is shown without a next run.
    const std::optional<double> hour = chosenNumber(policy, "hourUtc");
    if (!hour || *hour < 0 || *hour > 23)
        return std::nullopt;
    // The plan's hour today, which may already be past. For a daily plan at 3, a now of 14:35
    // finds 03:00 behind it and moves on one day.
    QDateTime next(utc.date(), QTime(int(*hour), 0), Qt::UTC);
    if (frequency == u"DAILY")
        return next > utc ? next : next.addDays(1);
    if (frequency != u"WEEKLY")
        return std::nullopt;
    const std::optional<double> weekday = chosenNumber(policy, "weekdayUtc");
    if (!weekday || *weekday < 0 || *weekday > 6)
        return std::nullopt;
    // QDate counts Monday 1 to Sunday 7; the plan counts Sunday 0 to Saturday 6.
    const int wanted = int(*weekday) == 0 ? 7 : int(*weekday);
    // Days ahead to the wanted weekday, 0 to 6; the added 7 keeps the remainder from going
    // negative. From Friday (5) to Monday (1): (1 - 5 + 7) % 7 = 3. From Wednesday (3) to Sunday
    // (7): 11 % 7 = 4. On the right day but past the hour the sum is 0, and the line below adds a
    // full week.
    next = next.addDays((wanted - next.date().dayOfWeek() + 7) % 7);
    return next > utc ? next : next.addDays(7);
}

} // namespace

Json backupPolicyShown(Json policy, const std::vector<Json> &destinations, const QDateTime &now)
{
    // The plan was taken by value, so this and the next step change a copy and leave the caller's
    // record as it was.
    fillChosenText(policy, "destinationName", "destinationId", destinations, {QStringLiteral("name")});
    const Json &enabled = jsonMember(policy, "enabled");
    // The server's own time wins: one is worked out only if none is present, and only for an
    // active plan. The object test comes first because writing a member into a value of another
    // type would throw, or turn a null into an object.
    if (policy.is_object() && !chosenPresent(policy, "nextRunAt") && enabled.is_boolean() && enabled.get<bool>()) {
        if (const std::optional<QDateTime> next = nextScheduledRun(policy, now))
            policy["nextRunAt"] = toStd(next->toString(Qt::ISODateWithMs));
    }
    return policy;
}

Json backupRunShown(Json run, const std::vector<Json> &destinations)
{
    fillChosenText(run, "destinationName", "destinationId", destinations, {QStringLiteral("name")});
    return run;
}

BackupDestinationTexts backupDestinationTexts(const Json &destination)
{
    BackupDestinationTexts texts;
    texts.name = nameOr(destination, "name");
    texts.provider = systemOpsStatusText(jsonMember(destination, "providerCode"));
    const Json &stored = jsonMember(destination, "hasCredentials");
    // Anything but a stored true reads as a destination that needs no outside credentials.
    texts.credentials = stored.is_boolean() && stored.get<bool>() ? QStringLiteral("Kimlik bilgileri şifreli kayıtlı")
                                                                  : QStringLiteral("Harici kimlik bilgisi gerekmiyor");
    const Json &status = jsonMember(destination, "status");
    texts.badge = status.is_null() ? QStringLiteral("-") : systemOpsStatusText(status);
    return texts;
}

std::vector<FormChoice> backupDestinationChoices(const std::vector<Json> &destinations)
{
    return idChoices(destinations);
}

std::vector<FormChoice> backupPolicyChoices(const std::vector<Json> &policies)
{
    // Puts an entry for a run without a plan ahead of the plans, as the plan is optional for a run
    // started by hand.
    return choicesLedBy(QStringLiteral("Plansız manuel yedek"), idChoices(policies));
}

std::vector<FormChoice> backupDestinationKinds()
{
    return {{QStringLiteral("Korvane Sunucusu"), QStringLiteral("LOCAL")},
            {QStringLiteral("S3 Uyumlu Bulut"), QStringLiteral("S3_COMPATIBLE")}};
}

std::vector<FormChoice> backupFrequencies()
{
    // nextScheduledRun(), backupPolicyMissing() and backupPolicyBody() branch on these exact
    // codes.
    return {{QStringLiteral("Saatlik"), QStringLiteral("HOURLY")},
            {QStringLiteral("Günlük"), QStringLiteral("DAILY")},
            {QStringLiteral("Haftalık"), QStringLiteral("WEEKLY")}};
}

std::vector<FormChoice> backupWeekdays()
{
    // The position in this list is the value sent as weekdayUtc, so the order must stay Sunday
    // first: "Pazar" is 0, "Salı" is 2 and "Cumartesi" is 6, the same count nextScheduledRun()
    // converts from.
    const QStringList days{QStringLiteral("Pazar"),    QStringLiteral("Pazartesi"), QStringLiteral("Salı"),
                           QStringLiteral("Çarşamba"), QStringLiteral("Perşembe"),  QStringLiteral("Cuma"),
                           QStringLiteral("Cumartesi")};
    std::vector<FormChoice> choices;
    for (int day = 0; day < days.size(); ++day)
        choices.push_back({days[day], QString::number(day)});
    return choices;
}

std::vector<FormChoice> backupRunModes()
{
    return {{QStringLiteral("Gerçek Yedek"), QStringLiteral("REAL")},
            {QStringLiteral("Simülasyon"), QStringLiteral("SIMULATE")}};
}

std::vector<FormChoice> backupDrillResults()
{
    return {{QStringLiteral("Başarılı"), QStringLiteral("SUCCEEDED")},
            {QStringLiteral("Başarısız"), QStringLiteral("FAILED")},
            {QStringLiteral("Simüle Edildi"), QStringLiteral("SIMULATED")}};
}

QString backupRunSaveText(const QString &mode)
{
    // Any mode other than SIMULATE, an empty one included, gets the wording for a real backup.
    return mode == u"SIMULATE" ? QStringLiteral("Simülasyonu Başlat") : QStringLiteral("Yedeklemeyi Başlat");
}

bool backupDestinationComplete(const BackupDestinationDraft &draft)
{
    // Counted after trimming, so " A " has length 1 and is refused.
    if (draft.name.trimmed().size() < 2)
        return false;
    if (draft.kind != u"S3_COMPATIBLE")
        return true;
    // The region is left out on purpose: backupDestinationBody() has a default for a blank one.
    for (const QString *text : {&draft.endpoint, &draft.bucket, &draft.accessKeyId, &draft.secretAccessKey}) {
        if (text->trimmed().isEmpty())
            return false;
    }
    return true;
}

Json backupDestinationBody(const BackupDestinationDraft &draft)
{
    const bool s3 = draft.kind == u"S3_COMPATIBLE";
    Json body = Json::object();
    body["name"] = draft.name.trimmed().toStdString();
    // Any kind that is not S3_COMPATIBLE is sent as LOCAL, in step with
    // backupDestinationComplete(), which asks such a kind for nothing beyond a name.
    body["providerCode"] = s3 ? "S3_COMPATIBLE" : "LOCAL";
    Json config = Json::object();
    if (s3) {
        const QString region = draft.region.trimmed();
        config["endpoint"] = draft.endpoint.trimmed().toStdString();
        config["bucket"] = draft.bucket.trimmed().toStdString();
        config["region"] = region.isEmpty() ? std::string("us-east-1") : region.toStdString();
    }
    // Sent for a local destination too, as an empty object; "credentials", by contrast, is present
    // only for S3. The keys stay out of "config".
    body["config"] = std::move(config);
    if (s3)
        body["credentials"] = Json{{"accessKeyId", draft.accessKeyId.trimmed().toStdString()},
                                   {"secretAccessKey", draft.secretAccessKey.trimmed().toStdString()}};
    return body;
}

std::optional<int> backupWholeNumber(const QString &text)
{
    // Read as every typed figure is, so that "1.000" days is a thousand here too.
    const std::optional<double> number = panelReadTypedNumber(text);
    // Refuses fractions such as 2.5. The limit of 1.0e9 keeps the conversion below inside the
    // range of a 32-bit int. Negative numbers pass, so each caller checks its own lower bound.
    if (!number || *number != std::trunc(*number) || std::fabs(*number) > 1.0e9)
        return std::nullopt;
    return int(*number);
}

bool backupPolicyComplete(const BackupPolicyDraft &draft)
{
    return backupPolicyMissing(draft) == BackupPolicyField::None;
}

BackupPolicyField backupPolicyMissing(const BackupPolicyDraft &draft)
{
    // The fields are checked in a fixed order and the first one at fault is returned, so a draft
    // with no destination and no name reports Destination. The weekday is not checked here.
    if (!draft.destinationId || draft.destinationId->isEmpty())
        return BackupPolicyField::Destination;
    if (draft.name.trimmed().size() < 2)
        return BackupPolicyField::Name;
    const std::optional<int> retention = backupWholeNumber(draft.retention);
    if (!retention || *retention < 1)
        return BackupPolicyField::Retention;
    // An hourly plan has no hour of its own, so whatever was left in that field is ignored.
    if (draft.frequency == u"HOURLY")
        return BackupPolicyField::None;
    const std::optional<int> hour = backupWholeNumber(draft.hour);
    return hour && *hour >= 0 && *hour <= 23 ? BackupPolicyField::None : BackupPolicyField::Hour;
}

Json backupPolicyBody(const BackupPolicyDraft &draft)
{
    Json body = Json::object();
    // Call this only after backupPolicyMissing() returned None: the fallbacks here and below would
    // otherwise send an empty destination, hour 0 or one day of retention without a word.
    body["destinationId"] = draft.destinationId.value_or(QString()).toStdString();
    body["name"] = draft.name.trimmed().toStdString();
    body["frequency"] = draft.frequency.toStdString();
    // Only what the frequency uses is sent: nothing extra for hourly, the hour for daily, the hour
    // and the weekday for weekly. A weekly plan on Sunday at 3 carries hourUtc 3 and weekdayUtc 0.
    if (draft.frequency != u"HOURLY")
        body["hourUtc"] = backupWholeNumber(draft.hour).value_or(0);
    if (draft.frequency == u"WEEKLY")
        body["weekdayUtc"] = draft.weekday;
    body["retentionDays"] = backupWholeNumber(draft.retention).value_or(1);
    body["enabled"] = true;
    return body;
}

} // namespace korvane
