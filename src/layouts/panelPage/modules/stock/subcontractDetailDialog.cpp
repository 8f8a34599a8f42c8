/*
 * Shows one subcontract record and lets the user check source stock, send the materials and open
 * the receipt form. The constructor draws and then loads; afterLoad() starts a stock check when
 * the record's offer includes the stock section. A check changes m_checking and m_check and
 * redraws around its wait, and renderRecord() builds the widgets from these two and m_record.
 * showBusy() then sets the send and refresh buttons from the same state, so a change to that state
 * has to be followed by a redraw or a showBusy() call to be seen.
 */
#include "layouts/panelPage/modules/stock/subcontractDetailDialog.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"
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
QFrame *lineRow(const QString &title, const QString &figures, const char *name, QWidget *parent, QLabel *mark = nullptr)
{
    auto *frame = new QFrame(parent);
    QHBoxLayout *row =
        detailTitledRow(frame, title, figures, name, "subcontractRowTitle", "subcontractRowFigures", true);
    // Index 0 places the mark before the texts already in the row. The layout gives the label its
    // parent, so a caller may pass one created without any.
    if (mark)
        row->insertWidget(0, mark, 0, Qt::AlignVCenter);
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

// Both calls stand here and not in the base constructor, because virtual calls made there would
// not reach this class's overrides. `stock` is kept as a reference and has to outlive the dialog.
SubcontractDetailDialog::SubcontractDetailDialog(WorkspaceCore &core, StockFamily &stock, QString subcontractId,
                                                 bool canManage, QWidget *context)
    : RecordDetailDialog(core, std::move(subcontractId), canManage,
                         {QStringLiteral("subcontractDetailDialog"),
                          QStringLiteral("Fason Operasyon"),
                          Shape{780, 780, 14, 20, false},
                          QSize(600, 180),
                          {"send", "receive", "close"}},
                         context),
      m_stock(stock)
{
    render();
    load();
}

SubcontractDetailDialog::~SubcontractDetailDialog() = default;

QCoro::Task<std::optional<Json>> SubcontractDetailDialog::readRecord() { return m_stock.getSubcontract(m_id); }

// Needs a loaded record, since m_record is dereferenced without a test. The condition is the same
// offer that renderRecord() uses, so a check starts by itself just when its section is drawn.
QCoro::Task<void> SubcontractDetailDialog::afterLoad()
{
    if (subcontractDetailOffer(*m_record, actionable()).stockSection)
        co_await checkStock();
}

QCoro::Task<void> SubcontractDetailDialog::checkStock()
{
    // m_checking also serves as the lock against a second check from a repeated click. An id of
    // spaces counts as blank and sends no request.
    if (m_checking || m_id.trimmed().isEmpty())
        co_return;
    m_checking = true;
    // Drawn after the flag is set, so the spinner appears and the refresh button loses its icon
    // before the wait begins.
    render();
    // The dialog can be destroyed while the answer is awaited. After the co_await no member may be
    // touched until this pointer has been tested.
    const QPointer<SubcontractDetailDialog> self(this);
    std::optional<Json> check = co_await m_stock.checkSubcontractMaterialStock(m_id);
    if (!self)
        co_return;
    // A failed check leaves no result: the note shows again and the send stays off.
    m_check = std::move(check);
    // Cleared before the redraw; in the other order the spinner would stay on screen after the
    // check had ended.
    m_checking = false;
    render();
}

QCoro::Task<void> SubcontractDetailDialog::sendMaterials()
{
    // The running check is tested first, so beginAction() is not entered for a send that is
    // refused here. The stock result itself is weighed in showBusy(), through the button's enabled
    // state.
    if (m_checking || !beginAction())
        co_return;
    // Nothing of the dialog is used after this wait, so no guard pointer is needed here.
    co_await finishAction(m_stock.sendSubcontractMaterials(m_id, keyFor(QStringLiteral("send"))));
}

// Returns null while a load runs, without a record or with a blank id, so callers have to test the
// result. The receipt form fills its rows once from the record, and opening it during a load would
// fix figures that are about to be replaced.
SubcontractReceiveDialog *SubcontractDetailDialog::openReceive()
{
    if (m_loading || !m_record || m_id.trimmed().isEmpty())
        return nullptr;
    // The form copies its rows and the id out of the record while it is constructed, so a later
    // load may replace m_record without disturbing it.
    auto *dialog = new SubcontractReceiveDialog(m_core, m_stock, *m_record, this);
    // Only a receipt sent or kept reads the record again.
    connect(dialog, &QDialog::accepted, this, [this] { load(); });
    // open() returns at once, unlike exec(), so the caller gets the form while it is still
    // showing.
    dialog->open();
    return dialog;
}

// The base runs first, so the text and enabled state set here for send and refresh are the ones
// that remain.
void SubcontractDetailDialog::showBusy(bool busy)
{
    RecordDetailDialog::showBusy(busy);
    // The button is absent when the record does not offer sending, hence the null test.
    if (QPushButton *send = button(QStringLiteral("send"))) {
        send->setText(m_checking ? QStringLiteral("Stok Kontrol Ediliyor...") : QStringLiteral("Malzemeyi Gönder"));
        send->setEnabled(subcontractSendEnabled(m_checking, busy, m_check));
    }
    if (QPushButton *refresh = button(QStringLiteral("refreshStock")))
        refresh->setEnabled(!m_checking && !busy);
}

// Drops what belongs to the last drawing, so no label pointer is left to a widget that has been
// replaced. m_check stays, which lets a redraw show the last stock result again.
void SubcontractDetailDialog::forgetShown()
{
    m_title = nullptr;
    m_status = nullptr;
    m_stockShown = false;
    m_stockRows.clear();
}

// Expects `column` to be installed on a widget, which becomes the parent of the title and status
// labels. m_texts is refilled from the record on each call, so texts() matches what is drawn.
void SubcontractDetailDialog::renderRecord(QVBoxLayout *column)
{
    QWidget *content = column->parentWidget();
    m_texts = subcontractDetailTexts(*m_record);
    const SubcontractDetailOffer offer = subcontractDetailOffer(*m_record, actionable());
    m_title = detailText(m_texts.title, 18, QFont::ExtraBold, false, "subcontractDetailTitle", content);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    m_status = detailText(QStringLiteral("Durum: ") + m_texts.statusLabel, 13, QFont::Bold, false,
                          "subcontractDetailStatus", content);
    column->addWidget(m_status);

    QVBoxLayout *body = detailBody(QStringLiteral("subcontractDetailBody"), 4);
    QWidget *inner = body->parentWidget();

    if (offer.stockSection) {
        m_stockShown = true;
        auto *head = new QHBoxLayout;
        auto *headTexts = new QVBoxLayout;
        headTexts->setSpacing(1);
        headTexts->addWidget(detailSectionTitle(QStringLiteral("Kaynak Depo Kullanılabilir Stok"), inner));
        // The general wording stands in until a check has answered, and is also the fallback
        // handed to panelValue() for the warehouse name.
        const QString warehouse =
            m_check ? panelValue(jsonMember(jsonMember(*m_check, "warehouse"), "name"), QStringLiteral("Kaynak depo"))
                    : QStringLiteral("Kaynak depo");
        headTexts->addWidget(detailText(QStringLiteral("Kontrol edilen depo: ") + warehouse, 12, QFont::Normal, true,
                                        "subcontractStockWarehouse", inner));
        head->addLayout(headTexts, 1);
        auto *refresh = new QPushButton(QStringLiteral("Stoku Yenile"), inner);
        refresh->setObjectName(QStringLiteral("subcontractStockRefresh"));
        refresh->setProperty("panelButton", QStringLiteral("text"));
        // Push buttons in a QDialog are auto-default, so without this Enter could start a stock
        // check.
        refresh->setAutoDefault(false);
        refresh->setCursor(Qt::PointingHandCursor);
        if (!m_checking)
            refresh->setIcon(workspaceGlyph(WorkspaceGlyph::Reset, logisticsBlue()));
        // The returned task is dropped on purpose: a QCoro coroutine starts at once and runs on
        // without its task object.
        connect(refresh, &QPushButton::clicked, this, [this] { checkStock(); });
        if (m_checking)
            head->addWidget(new PanelSpinner(14, inner), 0, Qt::AlignVCenter);
        head->addWidget(refresh, 0, Qt::AlignVCenter);
        // Registered under this name so that showBusy() can find the button and switch it off
        // during a check or an action.
        m_buttons[QStringLiteral("refreshStock")] = refresh;
        body->addLayout(head);
        if (m_check) {
            // The rows of the last result stay while a new check runs.
            m_stockRows = subcontractStockRows(*m_check);
            for (const SubcontractStockRow &row : m_stockRows) {
                auto *mark = new QLabel;
                // The fixed 14 pixel square and the 7 pixel radius below belong together: half of
                // 14 is 7, which makes the mark a circle. Changing one means changing the other.
                mark->setFixedSize(14, 14);
                body->addWidget(lineRow(row.name, row.figures, "subcontractStockRow", inner, mark));
                mark->setObjectName(QStringLiteral("subcontractStockMark"));
                mark->setProperty("enough", row.enough);
                mark->setStyleSheet(row.enough ? QStringLiteral("QLabel { background: #10B981; border-radius: 7px; }")
                                               : QStringLiteral("QLabel { background: #F59E0B; border-radius: 7px; }"));
                mark->setToolTip(row.enough ? QStringLiteral("Yeterli") : QStringLiteral("Yetersiz"));
            }
        } else if (!m_checking) {
            // Reached only with no result and no check running. During a first check neither rows
            // nor note appear, just the spinner in the head.
            body->addWidget(
                detailText(QStringLiteral("Gönderimden önce kaynak depodaki kullanılabilir stok kontrol edilir."), 12,
                           QFont::Normal, true, "subcontractStockNote", inner));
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
    // Takes up the spare height, so a short list stays at the top.
    body->addStretch(1);
    addScrolledBody(column, body);

    // Both actions are described each time, and `offered` picks among them by key. The key "send"
    // has to match the name showBusy() looks up.
    std::vector<DetailAction> actions = {
        {QStringLiteral("send"), QStringLiteral("Malzemeyi Gönder"),
         workspaceGlyph(WorkspaceGlyph::ArrowForward, Qt::white), QStringLiteral("filled"),
         QStringLiteral("subcontractSend"), [this] { sendMaterials(); }},
        {QStringLiteral("receive"), QStringLiteral("Ürün Kabul Et"),
         workspaceGlyph(WorkspaceGlyph::Warehouse, Qt::white), QStringLiteral("filled"),
         QStringLiteral("subcontractReceive"), [this] { openReceive(); }},
    };
    QStringList offered;
    if (offer.send)
        offered << QStringLiteral("send");
    if (offer.receive)
        offered << QStringLiteral("receive");
    addActionRow(column, actions, offered, QStringLiteral("subcontractClose"));
}

} // namespace korvane
