/*
 * Opens support tickets, shows them with their messages, and takes replies and closings. Tickets
 * live in one collection and each ticket's messages in another, whose path contains the ticket's
 * id, so a ticket has to be stored before its first message. addMessage keeps the two in step by
 * updating the ticket's count, times and status with each message. supportReply finds the ticket
 * first and then picks the action.
 */
#include "devSupport.h"

#include "core/clock.h"
#include "devBookValues.h"
#include "devStockMoves.h"

namespace korvane::devserver {

using namespace bookValues;

namespace {

const QString kTickets = QStringLiteral("support/tickets");

QString threadOf(const QString &ticketId) { return kTickets + u'/' + ticketId + QStringLiteral("/messages"); }

// The ticket with its messages, oldest first.
Json detailOf(const ResourceStore &store, const Json &ticket)
{
    Json messages = Json::array();
    // The store keeps records in creation order, so no sorting is needed.
    for (const Json &message : store.records(threadOf(text(jsonMember(ticket, "id")))))
        messages.push_back(message);
    Json detail = Json::object();
    detail["ticket"] = ticket;
    detail["messages"] = std::move(messages);
    return detail;
}

// A message of the user on the ticket; the ticket counts it and waits for the support team.
void addMessage(ResourceStore &store, Json &ticket, const QString &said, const char *status)
{
    Json message = Json::object();
    message["senderKind"] = "USER";
    message["body"] = said.toStdString();
    // Stored first, because the ticket takes its times from the message's own createdAt, so the
    // two agree exactly.
    const Json stored = store.insert(threadOf(text(jsonMember(ticket, "id"))), message);
    ticket["messageCount"] = int(number(jsonMember(ticket, "messageCount"))) + 1;
    ticket["lastMessageAt"] = jsonMember(stored, "createdAt");
    ticket["status"] = status;
    ticket["updatedAt"] = jsonMember(stored, "createdAt");
}

Reply openTicket(ResourceStore &store, const Json &body)
{
    if (!body.is_object())
        return bodyMustBeObject();
    const QString subject = text(jsonMember(body, "subject"));
    const QString message = text(jsonMember(body, "message"));
    if (subject.size() < 3 || message.isEmpty())
        return invalid(subject.size() < 3 ? "subject" : "message", "Konu ve mesaj alanlarını doldurun.");
    const QString year = QString::number(Clock::instance().now().date().year());
    Json ticket = Json::object();
    // The serial is the number of stored tickets plus one, padded to five digits: with 41 tickets,
    // a new one in 2030 gets "DST-2030-00042".
    ticket["ticketNo"] = (QStringLiteral("DST-") + year + u'-'
                          + QString::number(store.records(kTickets).size() + 1).rightJustified(5, u'0'))
                             .toStdString();
    // Only these members are taken from the body; the message goes to the thread instead.
    for (const char *key : {"subject", "category", "priority", "companyId"})
        ticket[key] = jsonMember(body, key);
    ticket["messageCount"] = 0;
    Json stored = store.insert(kTickets, ticket);
    // insert returns a copy, so the stored ticket is fetched for addMessage to change. Its count
    // goes from 0 to 1 there.
    Json &kept = *store.findRecord(kTickets, text(jsonMember(stored, "id")));
    addMessage(store, kept, message, "OPEN");
    return Reply::success(kept, "Destek talebi oluşturuldu.", 201);
}

} // namespace

std::optional<Reply> supportReply(ResourceStore &store, const QString &method, const QStringList &path,
                                  const QUrlQuery &, const Json &body)
{
    if (path.size() < 2 || path.at(0) != u"support" || path.at(1) != u"tickets")
        return std::nullopt;
    if (path.size() == 2)
        return method == u"POST" ? std::optional<Reply>(openTicket(store, body)) : std::nullopt;
    // An unknown ticket is answered as not found whatever the method or the rest of the path.
    Json *ticket = store.findRecord(kTickets, path.at(2));
    if (!ticket)
        return recordNotFound(path.join(u'/'));
    if (path.size() == 3 && method == u"GET")
        return Reply::success(detailOf(store, *ticket));
    if (path.size() != 4 || method != u"POST")
        return std::nullopt;
    // Read once for both actions: a closed ticket refuses replies and a second closing.
    const bool closed = text(jsonMember(*ticket, "status")).toUpper() == u"CLOSED";
    if (path.at(3) == u"messages") {
        if (closed)
            return statusRefusal("Kapatılmış destek talebine mesaj eklenemez.");
        const QString message = text(jsonMember(body, "message"));
        if (message.isEmpty())
            return invalid("message", "Mesaj boş olamaz.");
        addMessage(store, *ticket, message, "WAITING");
        return Reply::success(detailOf(store, *ticket), "Mesaj gönderildi.");
    }
    if (path.at(3) == u"close") {
        if (closed)
            return statusRefusal("Destek talebi zaten kapatılmış.");
        (*ticket)["status"] = "CLOSED";
        (*ticket)["closedAt"] = store.nextStamp().toStdString();
        (*ticket)["updatedAt"] = (*ticket)["closedAt"];
        // Built after the changes, so the answer shows the ticket as closed.
        return Reply::success(detailOf(store, *ticket), "Destek talebi kapatıldı.");
    }
    return std::nullopt;
}

} // namespace korvane::devserver
