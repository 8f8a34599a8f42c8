#include "layouts/panelPage/modules/sales/professionalReceiptModule.h"

#include "cli/panelCli/panelController.h"
#include "layouts/panelPage/modules/sales/professionalReceiptEditDialog.h"

#include <QPointer>

namespace korvane {

namespace {

const QString kManage = QStringLiteral("edoc.smm.manage");
const QString kSend = QStringLiteral("edoc.smm.send");

EdocCardLook receiptCardLook(const SmmCardTexts &texts, bool canManage, bool canSend)
{
    EdocCardLook look;
    look.name = QStringLiteral("smm");
    look.glyph = WorkspaceGlyph::Rosette;
    look.title = texts.title;
    look.status = texts.status;
    look.details = texts.details;
    look.second = texts.amountLine;
    look.secondName = QStringLiteral("Amount");
    look.menuToolTip = QStringLiteral("E-SMM İşlemleri");
    look.entries = smmMenuEntries(texts, canManage, canSend);
    look.label = &smmMenuLabel;
    return look;
}

EdocScreenLook receiptScreenLook()
{
    EdocScreenLook look;
    look.objectName = QStringLiteral("professionalReceiptModule");
    look.name = QStringLiteral("smm");
    look.glyph = WorkspaceGlyph::Rosette;
    look.emptyTitle = QStringLiteral("E-SMM bulunamadı");
    look.emptyText = QStringLiteral("İlk serbest meslek makbuzu taslağınızı oluşturabilirsiniz.");
    look.spacing = 9;
    look.headerKey = QStringLiteral("smm");
    look.title = QStringLiteral("E-SMM");
    look.subtitle = QStringLiteral("Serbest meslek makbuzu taslak, işletme kaydı ve gönderim süreçlerini yönetin.");
    look.createText = QStringLiteral("Yeni E-SMM");
    look.manageRight = kManage;
    look.filter.codes = smmStatusCodes();
    return look;
}

} // namespace

ProfessionalReceiptCard::ProfessionalReceiptCard(const Json &record, bool canManage, bool canSend, QWidget *parent)
    : EdocRecordCard(record, receiptCardLook(smmCardTexts(record), canManage, canSend), parent),
      m_texts(smmCardTexts(record))
{
}

ProfessionalReceiptModule::ProfessionalReceiptModule(PanelController &controller, QWidget *parent)
    : EdocListScreen(controller, receiptScreenLook(), parent)
{
    connect(&controller.professionalReceipts, &ObservableBase::changed, this, &ProfessionalReceiptModule::rebuild);
    // The menus follow the rights as they are now.
    connect(&controller.permissions, &ObservableBase::changed, this, &ProfessionalReceiptModule::rebuild);
    rebuild();
}

ProfessionalReceiptModule::~ProfessionalReceiptModule() = default;

void ProfessionalReceiptModule::refresh() { controller().loadProfessionalReceipts(statusFilter()); }

void ProfessionalReceiptModule::rebuild()
{
    const bool canManage = controller().hasPermission(kManage);
    const bool canSend = controller().hasPermission(kSend);
    showRecords(controller().professionalReceipts,
                [&](const Json &row) { return new ProfessionalReceiptCard(row, canManage, canSend, this); });
}

ProfessionalReceiptEditDialog *ProfessionalReceiptModule::openCreate()
{
    auto *dialog = new ProfessionalReceiptEditDialog(controller(), Json::object(), this);
    dialog->open();
    return dialog;
}

QCoro::Task<void> ProfessionalReceiptModule::runAction(QString key, Json record)
{
    const QString id = smmCardTexts(record).id;
    if (id.isEmpty())
        co_return;
    PanelController &panel = controller();
    if (key == QLatin1String("edit"))
        co_await editDraft(id);
    else if (key == QLatin1String("post"))
        co_await panel.postProfessionalReceipt(id); // it asks its own question
    else if (key == QLatin1String("reverse"))
        co_await reversePosting(id);
    else if (key == QLatin1String("send"))
        co_await panel.sendProfessionalReceipt(id, stepKey(QStringLiteral("send"), id));
    else if (key == QLatin1String("sync"))
        co_await panel.syncProfessionalReceipt(id, stepKey(QStringLiteral("sync"), id));
    else if (key == QLatin1String("archive"))
        co_await panel.archiveProfessionalReceipt(id);
}

QCoro::Task<void> ProfessionalReceiptModule::editDraft(QString id)
{
    const QPointer<ProfessionalReceiptModule> self(this);
    const std::optional<Json> record = co_await controller().getProfessionalReceipt(id);
    // A failed read has told why; a screen gone meanwhile opens nothing.
    if (!self || !record)
        co_return;
    auto *dialog = new ProfessionalReceiptEditDialog(controller(), *record, this);
    dialog->open();
}

QCoro::Task<void> ProfessionalReceiptModule::reversePosting(QString id)
{
    PanelController &panel = controller();
    const std::optional<QString> reason =
        co_await askActionReason(QStringLiteral("İşletme Kaydını Geri Al"), QStringLiteral("Geri alma nedeni"));
    if (!reason)
        co_return;
    co_await panel.reverseProfessionalReceipt(id, *reason);
}

} // namespace korvane
