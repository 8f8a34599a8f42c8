/*
 * Shows one card per stored recipe row and keeps the cards in step with the shared stock family.
 * The screen owns no scan of its own: the rescan button, the empty-state action and a closing
 * recipe dialog ask the family to load again, and its observables then trigger a rebuild of the
 * cards. A permission change runs the same rebuild, so the open buttons and the empty text follow
 * the user's rights. A card only emits a signal; the list answers it by opening the dialog on that
 * card's product.
 */
#include "layouts/panelPage/modules/stock/productBomList.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/stock/productBomDialog.h"
#include "layouts/panelPage/modules/stock/productBomRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// The leading FF is the alpha byte. QColor::fromRgba reads it, so a value written without it would
// come out fully transparent.
constexpr QRgb kGreen = 0xFF10B981;
constexpr QRgb kAmber = 0xFFF59E0B;
constexpr QRgb kBlue = 0xFF3B82F6;
const QString kBomManage = QStringLiteral("inventory.bom.manage");

QPushButton *textButton(const QIcon &icon, const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(icon, text, parent);
    button->setObjectName(name);
    button->setProperty("panelButton", QStringLiteral("text"));
    // Inside a dialog a push button is auto-default unless told otherwise, and could then be
    // triggered by Enter.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Called while the base class of ProductBomList is being constructed, before m_stock and m_rescan
// exist, so everything it needs comes in as arguments.
ModuleListOptions bomListOptions(WorkspaceCore &core, StockFamily &stock)
{
    ModuleListOptions options = moduleListOptions(QStringLiteral("productBomList"),
                                                  moduleGlyph(ModuleGlyph::AccountTree, QColor::fromRgba(kBlue)),
                                                  QStringLiteral("Kayıtlı ürün reçetesi bulunamadı"),
                                                  productBomEmptyText(core.hasPermission(kBomManage)));
    options.styleSheet = moduleStyleSheet;
    options.states.emptyName = QStringLiteral("productBomEmpty");
    options.states.loadingTitle = QStringLiteral("Ürün reçeteleri yükleniyor");
    options.states.loadingMessage = QStringLiteral("Aktif ürün kartlarındaki kayıtlı reçeteler kontrol ediliyor.");
    options.states.loadingName = QStringLiteral("productBomLoading");
    options.states.emptyActionLabel = QStringLiteral("Reçeteleri Yeniden Tara");
    // The action is kept and run later, on a click. The guarded pointer turns null when the family
    // is destroyed, and the action then does nothing.
    const QPointer<StockFamily> family(&stock);
    options.states.onEmptyAction = [family] {
        if (family)
            family->loadProductBoms(true);
    };
    // While a scan runs its progress stands in place of the cards, a rescan's too.
    options.policy.loadingHidesRows = true;
    return options;
}

} // namespace

ProductBomDialog *openProductBomDialog(WorkspaceCore &core, StockFamily &stock, Json product, QWidget *context)
{
    auto *dialog = new ProductBomDialog(core, stock, std::move(product), context);
    // The family is also the context object of the connection, so Qt drops the slot when the
    // family goes away and the captured raw pointer is not used after that.
    QObject::connect(dialog, &QDialog::finished, &stock, [family = &stock] { family->loadProductBoms(true); });
    // open() does not wait for an answer, so the caller gets a dialog that is still on screen;
    // anything to be done afterwards has to hang on its finished signal.
    dialog->open();
    return dialog;
}

// The entry is copied into the card, so entry() stays valid after the family has replaced its
// rows.
ProductBomCard::ProductBomCard(const Json &entry, bool bomManage, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 18, parent), m_entry(entry)
{
    setObjectName(QStringLiteral("productBomCard"));
    const ProductBomCardTexts texts = productBomCardTexts(entry);
    ModuleCardLayout layout = moduleCardLayout(this, moduleGlyph(ModuleGlyph::AccountTree, QColor::fromRgba(kBlue)), 22,
                                               QColor::fromRgba(kBlue), texts.title,
                                               QStringLiteral("productBomCardTitle"));
    // Amber covers whatever is not active, an archived recipe included.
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
        // Signal to signal: the card needs no access to the core or the stock family to get its
        // recipe opened.
        connect(open, &QPushButton::clicked, this, &ProductBomCard::openRequested);
        layout.row->addWidget(open, 0, Qt::AlignVCenter);
    }
}

ProductBomList::ProductBomList(WorkspaceCore &core, StockFamily &stock, QWidget *parent)
    : ModuleListScreen(core, bomListOptions(core, stock), parent), m_stock(stock)
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    m_rescan = textButton(panelIcon(PanelIconKind::Refresh, QColor::fromRgba(kBlue)),
                          QStringLiteral("Reçeteleri Yenile"), QStringLiteral("productBomRescan"), bar);
    connect(m_rescan, &QPushButton::clicked, this, [this] { this->m_stock.loadProductBoms(true); });
    row->addWidget(m_rescan);
    addTopBlock(bar);

    connect(&stock.productBoms, &ObservableBase::changed, this, &ProductBomList::rebuild);
    connect(&stock.productBomsLoading, &ObservableBase::changed, this, &ProductBomList::rebuild);
    connect(&core.permissions, &ObservableBase::changed, this, &ProductBomList::rebuild);
    // The connections report later changes only, so the first fill is done by hand. It has to come
    // after m_rescan is created and placed in its bar, because rebuild() reaches the bar through
    // the button.
    rebuild();
}

ProductBomDialog *ProductBomList::openRecipe(const Json &entry)
{
    return openProductBomDialog(core(), m_stock, jsonMember(entry, "product"), this);
}

void ProductBomList::rebuild()
{
    const bool manage = core().hasPermission(kBomManage);
    // The options fixed the empty text at construction. It is set again here because the
    // permission may have been granted or withdrawn since.
    setEmptyTexts(QStringLiteral("Kayıtlı ürün reçetesi bulunamadı"), productBomEmptyText(manage));
    const std::vector<Json> &rows = m_stock.productBoms.get();
    ModuleListRead read;
    read.loading = m_stock.productBomsLoading.get();
    showCards(read, rows, [&](const Json &row) {
        auto *card = new ProductBomCard(row, manage, this);
        // The captured card is also the sender, so its entry is read only while the card still
        // exists.
        connect(card, &ProductBomCard::openRequested, this, [this, card] { openRecipe(card->entry()); });
        return card;
    });
    // The bar over the cards shows only with them; the empty state has its own button.
    m_rescan->parentWidget()->setVisible(state() == ModuleListState::Rows);
}

} // namespace korvane
