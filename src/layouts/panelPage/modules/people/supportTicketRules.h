#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// The texts and decisions of "destek": labels of the server's codes, the date line, the create
// body and its check, the detail's title and bubbles.

#include "core/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace korvane {

// What a ticket's badges say: its status ("-" when missing, a code outside the table as it came),
// its category ("Genel" for a code outside the table) and priority ("Normal" likewise); HIGH and
// URGENT are drawn in the warning colour. Codes are compared as written.
struct SupportTicketLabels
{
    QString status;
    QString category;
    QString priority;
    bool priorityHighlighted = false;
};
SupportTicketLabels supportTicketLabels(const Json &ticket);
// The create dialog's categories and priorities, code then label, in list order.
const std::vector<std::pair<QString, QString>> &supportCategoryChoices();
const std::vector<std::pair<QString, QString>> &supportPriorityChoices();
// "Durum" filter: "" (all) first.
const std::vector<std::pair<QString, QString>> &supportStatusFilterChoices();

// "31.01.2026 09:05" in local time; "-" when missing or unreadable.
QString supportDateText(const Json &value);

struct SupportTicketCardTexts
{
    QString number;
    QString status;
    QString priority; // empty: no priority badge on the card
    QString subject;
    QString meta; // "Teknik • 3 mesaj • 31.01.2026 09:05"
};
SupportTicketCardTexts supportTicketCardTexts(const Json &ticket);
// The ticket's id as text ("" when missing).
QString supportTicketId(const Json &ticket);

// A subject under 3 characters or a blank message once trimmed is not sent.
bool supportCreateInputMissing(const QString &subject, const QString &message);
// `companyId` only when a company is selected.
Json supportCreateBody(const QString &subject, const QString &message, const QString &category, const QString &priority,
                       const QString &companyId);

// "<ticketNo> • <subject>" once the detail holds a ticket; "Destek Talebi" otherwise.
QString supportDetailTitle(const Json &detail);
// Replies and closing are offered for every status but CLOSED.
bool supportTicketOpen(const Json &detail);

struct SupportBubble
{
    bool fromSupport = false; // left, accent tint
    QString label;            // "Korvane Destek" / "Siz"
    QString body;
    QString date;
};
std::vector<SupportBubble> supportBubbles(const Json &detail);

} // namespace korvane
