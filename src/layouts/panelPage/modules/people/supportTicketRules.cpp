/*
 * Turns the server's ticket JSON into the texts and yes/no decisions that the support screen
 * shows, and builds the body of a new ticket. It touches no widgets and sends nothing. Fields are
 * looked up with member and read as text with textOf, so a missing key or a value of the wrong
 * shape ends in a fallback text rather than an exception. The code tables serve twice, as choices
 * for the dropdowns and as the source of labels for codes that come back.
 */
#include "layouts/panelPage/modules/people/supportTicketRules.h"

#include <QTimeZone>

namespace korvane {

namespace {

QString textOf(const Json &value) { return toQString(jsonText(value)); }

// Returns a reference into the map, or to one shared empty value when the key is absent or the map
// is no object. That lets calls be nested, as in member(member(detail, "ticket"), "status"),
// without checks between. The reference lives only as long as the map, so don't pass a temporary
// and keep the result.
const Json &member(const Json &map, const char *key)
{
    static const Json none;
    return map.is_object() && map.contains(key) ? map.at(key) : none;
}

// Exact, case-sensitive search. An empty result means the code is unknown, and callers choose
// their own fallback for it.
QString labelFrom(const std::vector<std::pair<QString, QString>> &table, const QString &code)
{
    for (const auto &[key, label] : table)
        if (key == code)
            return label;
    return {};
}

} // namespace

// Built on the first call and kept for the program's life, so callers may hold the reference. The
// first text is the code put into the request, the second the label on screen.
const std::vector<std::pair<QString, QString>> &supportCategoryChoices()
{
    static const std::vector<std::pair<QString, QString>> table = {
        {QStringLiteral("GENERAL"), QStringLiteral("Genel")},
        {QStringLiteral("TECHNICAL"), QStringLiteral("Teknik")},
        {QStringLiteral("ACCOUNTING"), QStringLiteral("Muhasebe")},
        {QStringLiteral("E_DOCUMENT"), QStringLiteral("E-Belge")},
        {QStringLiteral("BILLING"), QStringLiteral("Abonelik / Ödeme")},
        {QStringLiteral("ACCOUNT"), QStringLiteral("Hesap")},
        {QStringLiteral("OTHER"), QStringLiteral("Diğer")},
    };
    return table;
}

const std::vector<std::pair<QString, QString>> &supportPriorityChoices()
{
    static const std::vector<std::pair<QString, QString>> table = {
        {QStringLiteral("LOW"), QStringLiteral("Düşük")},
        {QStringLiteral("NORMAL"), QStringLiteral("Normal")},
        {QStringLiteral("HIGH"), QStringLiteral("Yüksek")},
        {QStringLiteral("URGENT"), QStringLiteral("Acil")},
    };
    return table;
}

// Also the label table for a ticket's status. Its first entry has an empty code, which matters
// when looking up a status that is missing.
const std::vector<std::pair<QString, QString>> &supportStatusFilterChoices()
{
    static const std::vector<std::pair<QString, QString>> table = {
        {QString(), QStringLiteral("Tüm Talepler")},
        {QStringLiteral("OPEN"), QStringLiteral("Açık")},
        {QStringLiteral("WAITING"), QStringLiteral("Bekleyen")},
        {QStringLiteral("ANSWERED"), QStringLiteral("Cevaplanan")},
        {QStringLiteral("CLOSED"), QStringLiteral("Kapalı")},
    };
    return table;
}

SupportTicketLabels supportTicketLabels(const Json &ticket)
{
    SupportTicketLabels labels;
    const QString status = textOf(member(ticket, "status"));
    const QString statusLabel = labelFrom(supportStatusFilterChoices(), status);
    // The empty test has to come first: the table would label an empty code "Tüm Talepler". So ""
    // gives "-", "OPEN" gives "Açık", and a code the table lacks is shown as it came.
    labels.status = status.isEmpty() ? QStringLiteral("-") : statusLabel.isEmpty() ? status : statusLabel;
    labels.category = labelFrom(supportCategoryChoices(), textOf(member(ticket, "category")));
    if (labels.category.isEmpty())
        labels.category = QStringLiteral("Genel");
    const QString priority = textOf(member(ticket, "priority"));
    labels.priority = labelFrom(supportPriorityChoices(), priority);
    if (labels.priority.isEmpty())
        labels.priority = QStringLiteral("Normal");
    // Decided from the raw code, not the label, so an unknown code labelled "Normal" is not
    // highlighted.
    labels.priorityHighlighted = priority == u"HIGH" || priority == u"URGENT";
    return labels;
}

QString supportDateText(const Json &value)
{
    const QString text = textOf(value);
    if (text.isEmpty())
        return QStringLiteral("-");
    QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(text, Qt::ISODate);
    if (!when.isValid())
        return QStringLiteral("-");
    // For a user at UTC+3, "2026-01-31T06:05:00Z" becomes "31.01.2026 09:05". A text without an
    // offset is parsed as local time already and keeps its hour.
    return when.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString supportTicketId(const Json &ticket) { return textOf(member(ticket, "id")); }

SupportTicketCardTexts supportTicketCardTexts(const Json &ticket)
{
    SupportTicketCardTexts texts;
    texts.number = textOf(member(ticket, "ticketNo"));
    if (texts.number.isEmpty())
        texts.number = QStringLiteral("Destek Talebi");
    const SupportTicketLabels labels = supportTicketLabels(ticket);
    // The labels would give "-" for a missing status; the card wants an empty text instead, so the
    // raw field is tested again.
    texts.status = textOf(member(ticket, "status")).isEmpty() ? QString() : labels.status;
    if (labels.priorityHighlighted)
        texts.priority = labels.priority;
    texts.subject = textOf(member(ticket, "subject"));
    if (texts.subject.isEmpty())
        texts.subject = QStringLiteral("-");
    // Unreadable counts as 0.
    const int messages = textOf(member(ticket, "messageCount")).toInt();
    // The last message's time wins, and the ticket's update time stands in when there is none.
    // Both branches are references into the ticket, so nothing is copied.
    const Json &last = textOf(member(ticket, "lastMessageAt")).isEmpty() ? member(ticket, "updatedAt")
                                                                         : member(ticket, "lastMessageAt");
    // When category, count and both dates read as empty text, the line is "Genel • 0 mesaj • -".
    texts.meta = labels.category + QStringLiteral(" • ") + QString::number(messages) + QStringLiteral(" mesaj • ")
                 + supportDateText(last);
    return texts;
}

// Measured after trimming: " ab " counts as 2 characters and is refused, "abc" passes if the
// message is not blank.
bool supportCreateInputMissing(const QString &subject, const QString &message)
{
    return subject.trimmed().size() < 3 || message.trimmed().isEmpty();
}

// Does not check its input; supportCreateInputMissing is the check to run before it. Subject and
// message are trimmed here just as that check measures them. With a blank company id the key is
// left out altogether rather than sent empty.
Json supportCreateBody(const QString &subject, const QString &message, const QString &category, const QString &priority,
                       const QString &companyId)
{
    Json body = Json::object();
    body["subject"] = toStd(subject.trimmed());
    body["category"] = toStd(category);
    body["priority"] = toStd(priority);
    body["message"] = toStd(message.trimmed());
    if (!companyId.trimmed().isEmpty())
        body["companyId"] = toStd(companyId);
    return body;
}

QString supportDetailTitle(const Json &detail)
{
    // The detail wraps the ticket next to its messages, so the ticket's fields are one level down,
    // unlike in a list row.
    const Json &ticket = member(detail, "ticket");
    if (!ticket.is_object() || ticket.empty())
        return QStringLiteral("Destek Talebi");
    return textOf(member(ticket, "ticketNo")) + QStringLiteral(" • ") + textOf(member(ticket, "subject"));
}

// Only the exact code CLOSED ends a ticket; a missing status or an unknown one counts as open.
bool supportTicketOpen(const Json &detail) { return textOf(member(member(detail, "ticket"), "status")) != u"CLOSED"; }

// Keeps the order in which the messages came. A missing or non-array list gives no bubbles, and an
// entry that is no object is skipped without dropping the rest.
std::vector<SupportBubble> supportBubbles(const Json &detail)
{
    std::vector<SupportBubble> bubbles;
    const Json &messages = member(detail, "messages");
    if (!messages.is_array())
        return bubbles;
    for (const Json &message : messages) {
        if (!message.is_object())
            continue;
        SupportBubble bubble;
        // Only ADMIN marks the support side; any other sender, a missing one included, is shown as
        // "Siz".
        bubble.fromSupport = textOf(member(message, "senderKind")) == u"ADMIN";
        bubble.label = bubble.fromSupport ? QStringLiteral("Korvane Destek") : QStringLiteral("Siz");
        bubble.body = textOf(member(message, "body"));
        bubble.date = supportDateText(member(message, "createdAt"));
        bubbles.push_back(std::move(bubble));
    }
    return bubbles;
}

} // namespace korvane
