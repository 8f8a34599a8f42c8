/*
 * Supplies what a shared sent-document screen needs to show self-employment receipts. One static
 * description holds the texts, the status codes and the workspace operations, and both the cards
 * and the module pass it to the shared code. The module makes the cards and opens the editor on a
 * record. A menu choice arrives at runAction() as a key; posting and reversing are handled here,
 * and other keys go on to the shared steps.
 */
#include "layouts/panelPage/modules/sales/professionalReceiptModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "layouts/panelPage/modules/sales/professionalReceiptEditDialog.h"

namespace korvane {

namespace {

// Made once, on first use, and alive until the program ends, so the base classes may keep the
// reference they are given.
const SentDocumentKind &receiptKind()
{
    static const SentDocumentKind kind = [] {
        // The values are matched to the members by position. Two texts in swapped places would
        // still compile and only show up on the screen, so a new member of SentDocumentKind has to
        // be mirrored here in its exact place.
        SentDocumentKind made{QStringLiteral("smm"),
                              QStringLiteral("professionalReceiptModule"),
                              WorkspaceGlyph::Rosette,
                              QStringLiteral("E-SMM"),
                              QStringLiteral("smm"),
                              QStringLiteral(
                                  "Serbest meslek makbuzu taslak, işletme kaydı ve gönderim süreçlerini yönetin."),
                              QStringLiteral("İlk serbest meslek makbuzu taslağınızı oluşturabilirsiniz."),
                              QStringLiteral("Amount"),
                              &smmMenuLabel,
                              &SalesFamily::professionalReceipts,
                              &SalesFamily::getProfessionalReceipt,
                              &SalesFamily::sendProfessionalReceipt,
                              &SalesFamily::syncProfessionalReceipt,
                              &SalesFamily::archiveProfessionalReceipt,
                              9};
        made.filter.codes = smmStatusCodes();
        return made;
    }();
    return kind;
}

// The amount line is passed separately because it is declared in SmmCardTexts, not in the base it
// shares with other documents.
EdocCardLook receiptCardLook(const SmmCardTexts &texts, bool canManage, bool canSend)
{
    return sentDocumentCardLook(receiptKind(), texts, texts.amountLine,
                                edocDocumentMenuEntries(texts, canManage, canSend));
}

} // namespace

// The texts are worked out twice from the same record: the base class is constructed before
// m_texts exists and so cannot use it.
ProfessionalReceiptCard::ProfessionalReceiptCard(const Json &record, bool canManage, bool canSend, QWidget *parent)
    : EdocRecordCard(record, receiptCardLook(smmCardTexts(record), canManage, canSend), parent),
      m_texts(smmCardTexts(record))
{}

ProfessionalReceiptModule::ProfessionalReceiptModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent)
    : SentDocumentScreen(core, sales, receiptKind(), parent), m_sales(sales)
{
    // Virtual calls made while the base constructor runs do not reach this class, so the first
    // build, which needs makeCard() from here, waits until now.
    rebuild();
}

ProfessionalReceiptModule::~ProfessionalReceiptModule() = default;

void ProfessionalReceiptModule::refresh() { m_sales.loadProfessionalReceipts(statusFilter()); }

EdocRecordCard *ProfessionalReceiptModule::makeCard(const Json &record, bool canManage, bool canSend)
{
    return new ProfessionalReceiptCard(record, canManage, canSend, this);
}

ProfessionalReceiptEditDialog *ProfessionalReceiptModule::openCreate() { return openDraft(Json::object()); }

ProfessionalReceiptEditDialog *ProfessionalReceiptModule::openDraft(const Json &record)
{
    auto *dialog = new ProfessionalReceiptEditDialog(core(), m_sales, record, this);
    dialog->open();
    return dialog;
}

// The key and the record are taken by value so that they live in the coroutine's frame; the card
// they came from may be replaced when the list is read again.
QCoro::Task<void> ProfessionalReceiptModule::runAction(QString key, Json record)
{
    const QString id = smmCardTexts(record).id;
    // Every operation below addresses the receipt by its id, so a record without one ends here
    // with no request.
    if (id.isEmpty())
        co_return;
    if (key == QLatin1String("post"))
        co_await m_sales.postProfessionalReceipt(id); // it asks its own question
    else if (key == QLatin1String("reverse"))
        co_await reversePosting(id);
    else
        co_await runSharedStep(key, id);
}

QCoro::Task<void> ProfessionalReceiptModule::reversePosting(QString id)
{
    // Bound to a local before the question is asked: after that wait only locals are used, so the
    // module may be gone by the time the user answers.
    SalesFamily &sales = m_sales;
    const std::optional<QString> reason =
        co_await askActionReason(QStringLiteral("İşletme Kaydını Geri Al"), QStringLiteral("Geri alma nedeni"));
    // No value ends the action without a request; a value is passed on unchanged.
    if (!reason)
        co_return;
    co_await sales.reverseProfessionalReceipt(id, *reason);
}

KORVANE_MODULE_SCREEN(ProfessionalReceiptModule, SalesFamily)

} // namespace korvane
