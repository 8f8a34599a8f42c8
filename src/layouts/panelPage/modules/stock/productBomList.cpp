#include "layouts/panelPage/modules/stock/productBomList.h"

#include "cli/panelCli/panelController.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelIcons.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/stock/productBomDialog.h"
#include "layouts/panelPage/modules/stock/productBomRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

constexpr QRgb kGreen = 0xFF10B981;
constexpr QRgb kAmber = 0xFFF59E0B;
constexpr QRgb kBlue = 0xFF3B82F6;
const QString kBomManage = QStringLiteral("inventory.bom.manage");

QPushButton *textButton(const QIcon &icon, const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(icon, text, parent);
    button->setObjectName(name);
    button->setProperty("panelButton", QStringLiteral("text"));
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

ModuleListOptions bomListOptions(PanelController &controller)
{
    ModuleListOptions options = moduleListOptions(
        QStringLiteral("productBomList"), moduleGlyph(ModuleGlyph::AccountTree, QColor::fromRgba(kBlue)),
        QStringLiteral("Kayıtlı ürün reçetesi bulunamadı"), productBomEmptyText(controller.hasPermission(kBomManage)));
    options.styleSheet = moduleStyleSheet;
    options.states.emptyName = QStringLiteral("productBomEmpty");
    options.states.loadingTitle = QStringLiteral("Ürün reçeteleri yükleniyor");
    options.states.loadingMessage = QStringLiteral("Aktif ürün kartlarındaki kayıtlı reçeteler kontrol ediliyor.");
    options.states.loadingName = QStringLiteral("productBomLoading");
    options.states.emptyActionLabel = QStringLiteral("Reçeteleri Yeniden Tara");
    const QPointer<PanelController> panel(&controller);
    options.states.onEmptyAction = [panel] {
        if (panel)
            panel->loadProductBoms(true);
    };
    // While a scan runs its progress stands in place of the cards, a rescan's too.
    options.policy.loadingHidesRows = true;
    return options;
}

} // namespace

ProductBomDialog *openProductBomDialog(PanelController &controller, Json product, QWidget *context)
{
    auto *dialog = new ProductBomDialog(controller, std::move(product), context);
    const QPointer<PanelController> panel(&controller);
    QObject::connect(dialog, &QDialog::finished, &controller, [panel] {
        if (panel)
            panel->loadProductBoms(true);
    });
    dialog->open();
    return dialog;
}

ProductBomCard::ProductBomCard(const Json &entry, bool bomManage, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 18, parent), m_entry(entry)
{
    setObjectName(QStringLiteral("productBomCard"));
    const ProductBomCardTexts texts = productBomCardTexts(entry);
    ModuleCardLayout layout = moduleCardLayout(this, moduleGlyph(ModuleGlyph::AccountTree, QColor::fromRgba(kBlue)),
                                               22, QColor::fromRgba(kBlue), texts.title,
                                               QStringLiteral("productBomCardTitle"));
    const QColor chip = QColor::fromRgba(texts.active ? kGreen : kAmber);
    layout.head->addWidget(moduleCardChip(texts.statusText, chip, QStringLiteral("productBomCardStatus"), this));
    layout.head->addStretch(1);
    QLabel *product = moduleText(texts.productLine, 13, QFont::DemiBold, true, this);
    product->setObjectName(QStringLiteral("productBomCardProduct"));
    QLabel *detail = moduleText(texts.detailLine, 12, QFont::Normal, true, this);
    detail->setObjectName(QStringLiteral("productBomCardDetail"));
    detail->setWordWrap(true);
    layout.texts->addWidget(product);
    layout.texts->addWidget(detail);
    // Offered only to who may change recipes, and only for the current one.
    if (productBomCardOpens(entry, bomManage)) {
        QPushButton *open = textButton(moduleGlyph(ModuleGlyph::Edit, QColor::fromRgba(kBlue)), QStringLiteral("Aç"),
                                       QStringLiteral("productBomCardOpen"), this);
        connect(open, &QPushButton::clicked, this, &ProductBomCard::openRequested);
        layout.row->addWidget(open, 0, Qt::AlignVCenter);
    }
}

ProductBomList::ProductBomList(PanelController &controller, QWidget *parent)
    : ModuleListScreen(controller, bomListOptions(controller), parent)
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    m_rescan = textButton(panelIcon(PanelIconKind::Refresh, QColor::fromRgba(kBlue)),
                          QStringLiteral("Reçeteleri Yenile"), QStringLiteral("productBomRescan"), bar);
    connect(m_rescan, &QPushButton::clicked, this, [this] { this->controller().loadProductBoms(true); });
    row->addWidget(m_rescan);
    addTopBlock(bar);

    connect(&controller.productBoms, &ObservableBase::changed, this, &ProductBomList::rebuild);
    connect(&controller.productBomsLoading, &ObservableBase::changed, this, &ProductBomList::rebuild);
    connect(&controller.permissions, &ObservableBase::changed, this, &ProductBomList::rebuild);
    rebuild();
}

ProductBomDialog *ProductBomList::openRecipe(const Json &entry)
{
    return openProductBomDialog(controller(), jsonMember(entry, "product"), this);
}

void ProductBomList::rebuild()
{
    const bool manage = controller().hasPermission(kBomManage);
    setEmptyTexts(QStringLiteral("Kayıtlı ürün reçetesi bulunamadı"), productBomEmptyText(manage));
    const std::vector<Json> &rows = controller().productBoms.get();
    ModuleListRead read;
    read.loading = controller().productBomsLoading.get();
    showCards(read, rows, [&](const Json &row) {
        auto *card = new ProductBomCard(row, manage, this);
        connect(card, &ProductBomCard::openRequested, this, [this, card] { openRecipe(card->entry()); });
        return card;
    });
    // The bar over the cards shows only with them; the empty state has its own button.
    m_rescan->parentWidget()->setVisible(state() == ModuleListState::Rows);
}

} // namespace korvane
