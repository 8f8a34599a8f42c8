#include "layouts/panelPage/modules/stock/subcontractDetailDialog.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelCard.h"
#include "components/panelComponent/panelFormat.h"
#include "components/panelComponent/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/detailDialogHelpers.h"
#include "layouts/panelPage/modules/stock/logisticsPieces.h"
#include "layouts/panelPage/modules/stock/subcontractDialogs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

namespace {

// A line of the detail: the product on top, its figures under it, an optional mark before them.
QFrame *lineRow(const QString &title, const QString &figures, const char *name, QWidget *parent, QWidget **markOut = nullptr)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    if (markOut) {
        auto *mark = new QLabel(frame);
        mark->setFixedSize(14, 14);
        row->addWidget(mark, 0, Qt::AlignVCenter);
        *markOut = mark;
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel *head = detailText(title, 13, QFont::DemiBold, false, "subcontractRowTitle", frame);
    head->setWordWrap(true);
    texts->addWidget(head);
    QLabel *sub = detailText(figures, 12, QFont::Normal, true, "subcontractRowFigures", frame);
    sub->setWordWrap(true);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    return frame;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setObjectName(QStringLiteral("subcontractDivider"));
    return line;
}

} // namespace

SubcontractDetailDialog::SubcontractDetailDialog(PanelController &controller, QString subcontractId, bool canManage,
                                                 QWidget *context)
    : PanelOverlayDialog(context, Shape{780, 780, 14, 20, false}), m_controller(controller),
      m_id(std::move(subcontractId)), m_canManage(canManage), m_sendKey(std::make_shared<RetrySafeActionKey>())
{
    m_column = detailDialogColumn(*this, QStringLiteral("subcontractDetailDialog"), QStringLiteral("Fason Operasyon"), context);
    render();
    load();
}

SubcontractDetailDialog::~SubcontractDetailDialog() = default;

QCoro::Task<void> SubcontractDetailDialog::load()
{
    const QPointer<SubcontractDetailDialog> self(this);
    std::optional<Json> read = co_await m_controller.getSubcontract(m_id);
    if (!self)
        co_return;
    // A failed read shows an empty record with only "Kapat".
    m_record = read ? std::move(*read) : Json::object();
    m_loading = false;
    render();
    if (subcontractDetailOffer(*m_record, m_canManage && !m_id.trimmed().isEmpty()).stockSection)
        co_await checkStock();
}

QCoro::Task<void> SubcontractDetailDialog::checkStock()
{
    if (m_checking || m_id.trimmed().isEmpty())
        co_return;
    m_checking = true;
    render();
    const QPointer<SubcontractDetailDialog> self(this);
    std::optional<Json> check = co_await m_controller.checkSubcontractMaterialStock(m_id);
    if (!self)
        co_return;
    // A failed check leaves no result: the note shows again and the send stays off.
    m_check = std::move(check);
    m_checking = false;
    render();
}

QCoro::Task<void> SubcontractDetailDialog::sendMaterials()
{
    if (m_sending || m_checking || m_loading)
        co_return;
    m_sending = true;
    applyButtonStates();
    const QPointer<SubcontractDetailDialog> self(this);
    const bool sent = co_await m_controller.sendSubcontractMaterials(m_id, m_sendKey);
    if (!self)
        co_return;
    m_sending = false;
    if (sent)
        co_await load();
    if (self)
        applyButtonStates();
}

SubcontractReceiveDialog *SubcontractDetailDialog::openReceive()
{
    if (m_loading || !m_record || m_id.trimmed().isEmpty())
        return nullptr;
    auto *dialog = new SubcontractReceiveDialog(m_controller, *m_record, this);
    const QPointer<SubcontractDetailDialog> self(this);
    connect(dialog, &QDialog::finished, this, [self](int result) {
        if (self && result == QDialog::Accepted)
            self->afterReceive();
    });
    dialog->open();
    return dialog;
}

QCoro::Task<void> SubcontractDetailDialog::afterReceive() { co_await load(); }

QPushButton *SubcontractDetailDialog::button(const QString &key) const
{
    const auto it = m_buttons.find(key);
    return it == m_buttons.end() ? nullptr : it->second;
}

QStringList SubcontractDetailDialog::buttonTexts() const
{
    QStringList texts;
    for (const char *key : {"send", "receive", "close"})
        if (QPushButton *shown = button(QString::fromLatin1(key)))
            texts.append(shown->text());
    return texts;
}

void SubcontractDetailDialog::applyButtonStates()
{
    if (QPushButton *send = button(QStringLiteral("send"))) {
        send->setText(m_checking ? QStringLiteral("Stok Kontrol Ediliyor...") : QStringLiteral("Malzemeyi Gönder"));
        send->setEnabled(subcontractSendEnabled(m_checking, m_sending, m_check));
    }
    if (QPushButton *refresh = button(QStringLiteral("refreshStock")))
        refresh->setEnabled(!m_checking);
}

void SubcontractDetailDialog::render()
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_buttons.clear();
    m_title = nullptr;
    m_status = nullptr;
    m_stockShown = false;
    m_stockRows.clear();
    m_content = new QWidget(card());
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_column->addWidget(m_content);

    if (m_loading) {
        m_content->setMinimumSize(600, 180);
        column->addWidget(new PanelSpinner(32, m_content), 0, Qt::AlignCenter);
        Q_EMIT rendered();
        return;
    }

    m_texts = subcontractDetailTexts(*m_record);
    const SubcontractDetailOffer offer = subcontractDetailOffer(*m_record, m_canManage && !m_id.trimmed().isEmpty());
    m_title = detailText(m_texts.title, 18, QFont::ExtraBold, false, "subcontractDetailTitle", m_content);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    m_status = detailText(QStringLiteral("Durum: ") + m_texts.statusLabel, 13, QFont::Bold, false, "subcontractDetailStatus",
                     m_content);
    column->addWidget(m_status);

    QScrollArea *scroll = dialogScrollArea(m_content);
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("subcontractDetailBody"));
    inner->setStyleSheet(QStringLiteral("QWidget#subcontractDetailBody { background: transparent; }"));
    auto *body = new QVBoxLayout(inner);
    body->setContentsMargins(0, 0, 6, 0);
    body->setSpacing(4);

    if (offer.stockSection) {
        m_stockShown = true;
        auto *head = new QHBoxLayout;
        auto *headTexts = new QVBoxLayout;
        headTexts->setSpacing(1);
        headTexts->addWidget(detailSectionTitle(QStringLiteral("Kaynak Depo Kullanılabilir Stok"), inner));
        const QString warehouse = m_check ? panelValue(jsonMember(jsonMember(*m_check, "warehouse"), "name"),
                                                       QStringLiteral("Kaynak depo"))
                                          : QStringLiteral("Kaynak depo");
        headTexts->addWidget(detailText(QStringLiteral("Kontrol edilen depo: ") + warehouse, 12, QFont::Normal, true,
                                   "subcontractStockWarehouse", inner));
        head->addLayout(headTexts, 1);
        auto *refresh = new QPushButton(QStringLiteral("Stoku Yenile"), inner);
        refresh->setObjectName(QStringLiteral("subcontractStockRefresh"));
        refresh->setProperty("panelButton", QStringLiteral("text"));
        refresh->setAutoDefault(false);
        refresh->setCursor(Qt::PointingHandCursor);
        if (!m_checking)
            refresh->setIcon(workspaceGlyph(WorkspaceGlyph::Reset, logisticsBlue()));
        connect(refresh, &QPushButton::clicked, this, [this] { checkStock(); });
        if (m_checking)
            head->addWidget(new PanelSpinner(14, inner), 0, Qt::AlignVCenter);
        head->addWidget(refresh, 0, Qt::AlignVCenter);
        m_buttons[QStringLiteral("refreshStock")] = refresh;
        body->addLayout(head);
        if (m_check) {
            // The rows of the last result stay while a new check runs.
            m_stockRows = subcontractStockRows(*m_check);
            for (const SubcontractStockRow &row : m_stockRows) {
                QWidget *mark = nullptr;
                body->addWidget(lineRow(row.name, row.figures, "subcontractStockRow", inner, &mark));
                mark->setObjectName(QStringLiteral("subcontractStockMark"));
                mark->setProperty("enough", row.enough);
                mark->setStyleSheet(row.enough ? QStringLiteral("QLabel { background: #10B981; border-radius: 7px; }")
                                               : QStringLiteral("QLabel { background: #F59E0B; border-radius: 7px; }"));
                mark->setToolTip(row.enough ? QStringLiteral("Yeterli") : QStringLiteral("Yetersiz"));
            }
        } else if (!m_checking) {
            body->addWidget(detailText(QStringLiteral("Gönderimden önce kaynak depodaki kullanılabilir stok kontrol edilir."),
                                  12, QFont::Normal, true, "subcontractStockNote", inner));
        }
        body->addWidget(divider(inner));
    }

    body->addWidget(detailSectionTitle(QStringLiteral("Gönderilen Malzemeler"), inner));
    for (const SubcontractLineText &line : m_texts.materials)
        body->addWidget(lineRow(line.name, line.figures, "subcontractMaterial", inner));
    body->addWidget(divider(inner));
    body->addWidget(detailSectionTitle(QStringLiteral("Beklenen / Alınan Çıktılar"), inner));
    for (const SubcontractLineText &line : m_texts.outputs)
        body->addWidget(lineRow(line.name, line.figures, "subcontractOutput", inner));
    body->addStretch(1);
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    if (offer.send) {
        QPushButton *send = detailActionButton({QStringLiteral("send"), QStringLiteral("Malzemeyi Gönder"),
                                                workspaceGlyph(WorkspaceGlyph::ArrowForward, Qt::white),
                                                QStringLiteral("filled"), QStringLiteral("subcontractSend"),
                                                [this] { sendMaterials(); }},
                                               m_content);
        buttons->addWidget(send);
        m_buttons[QStringLiteral("send")] = send;
    }
    if (offer.receive) {
        QPushButton *receive = detailActionButton({QStringLiteral("receive"), QStringLiteral("Ürün Kabul Et"),
                                                   workspaceGlyph(WorkspaceGlyph::Warehouse, Qt::white),
                                                   QStringLiteral("filled"), QStringLiteral("subcontractReceive"),
                                                   [this] { openReceive(); }},
                                                  m_content);
        buttons->addWidget(receive);
        m_buttons[QStringLiteral("receive")] = receive;
    }
    QPushButton *close = detailActionButton({QStringLiteral("close"), QStringLiteral("Kapat"), QIcon(),
                                             QStringLiteral("text"), QStringLiteral("subcontractClose"),
                                             [this] { accept(); }},
                                            m_content);
    buttons->addWidget(close);
    m_buttons[QStringLiteral("close")] = close;
    column->addLayout(buttons);
    applyButtonStates();
    Q_EMIT rendered();
}

} // namespace korvane
