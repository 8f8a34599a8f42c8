/*
 * Shows the stock of one warehouse as counts, a search field and a painted list. refresh() reads
 * the rows from the server into m_rows and m_complete; render() joins them with the workspace's
 * products, filters them by the search text and passes the result to the counts, the strip and the
 * list model. A new search text, a change of the products and a change of the loading state all
 * end in render(), which works on the rows already held and sends nothing. m_loading keeps a
 * second read from starting while one runs. The dialog may be closed during a read, so refresh()
 * checks that it still exists before it writes to it.
 */
#include "layouts/panelPage/modules/stock/warehouseStockDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/details/dialogHeaderRow.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

// The lines the dialog shows; the delegate paints each as a card.
class WarehouseStockListModel final : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces everything inside a model reset, so the view drops its old indexes and asks for the
    // row count again. Changing m_lines outside the reset would leave the view painting rows that
    // may no longer exist.
    void setLines(std::vector<WarehouseStockLine> lines)
    {
        beginResetModel();
        m_lines = std::move(lines);
        endResetModel();
    }
    const std::vector<WarehouseStockLine> &lines() const { return m_lines; }
    // The row must be below lines().size(); indexes the view takes from this model keep to that.
    const WarehouseStockLine &line(int row) const { return m_lines[std::size_t(row)]; }

    // A flat list: a valid parent is a row, and rows have no children.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_lines.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        // The card is painted from line(), not from here; the product name is given for
        // accessibility and for whatever asks the model for plain text.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return m_lines[std::size_t(index.row())].productName;
        return {};
    }

private:
    std::vector<WarehouseStockLine> m_lines;
};

namespace {

constexpr QRgb kBlue = 0xFF3B82F6;
constexpr int kCardHeight = 74;
constexpr int kCardGap = 10;
constexpr int kValueWidth = 130;

// The height limit follows the window the dialog opens over, at 84 % of it. Without a context 860
// is assumed, which gives int(722.4) = 722.
PanelOverlayDialog::Shape stockShape(QWidget *context)
{
    const QWidget *window = context ? context->window() : nullptr;
    const int height = window ? window->height() : 860;
    PanelOverlayDialog::Shape shape;
    shape.maxWidth = WarehouseStockDialog::kWidth;
    shape.maxHeight = int(height * 0.84);
    shape.edgeMargin = 12;
    shape.fillHeight = true;
    return shape;
}

QColor tinted(QRgb rgb, qreal alpha)
{
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(alpha);
    return color;
}

// The style sheet form of a tint, where tinted() serves the painter. The alpha within `rgb` is
// dropped for the one passed: kBlue at 0.10 gives "rgba(59,130,246,0.1)".
QString rgba(QRgb rgb, qreal alpha)
{
    const QColor c = QColor::fromRgba(rgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background-color: %1;").arg(ThemaColor::border(parent).name()));
    return line;
}

// The button shows only an icon, so its tooltip is also the name a screen reader gets.
QToolButton *headerButton(const QIcon &icon, const QString &tooltip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setProperty("accountingAction", true);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(38, 38);
    return button;
}

// One count: a box tinted with its colour, the label over the value.
QWidget *metricBox(const WarehouseStockMetric &metric, QLabel **value, QWidget *parent)
{
    // The box owns the value label; `value` only hands it to the caller, who changes its text
    // later.
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("warehouseStockMetric"));
    // The rule is bound to the object name because QLabel derives from QFrame: a bare QFrame rule
    // would draw the border and background around both labels too.
    box->setStyleSheet(QStringLiteral("QFrame#warehouseStockMetric { background-color: %1; "
                                      "border: 1px solid %2; "
                                      "border-radius: 14px; }")
                           .arg(rgba(metric.color, 0.10), rgba(metric.color, 0.28)));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    column->addWidget(moduleText(metric.label, 12, QFont::DemiBold, true, box));
    *value = moduleText(metric.value, 18, QFont::ExtraBold, false, box);
    (*value)->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(QColor::fromRgba(metric.color).name()));
    column->addWidget(*value);
    return box;
}

// Paints a line as its card: the box tile, name over "code • barcode", and the
// three quantities right-aligned. Painted rather than built from widgets: a
// warehouse may hold thousands of rows and the search redraws them on every
// key.
class StockLineDelegate final : public QStyledItemDelegate
{
public:
    // `theme`: the widget whose palette tells light from dark; the list's own is
    // transparent.
    StockLineDelegate(const WarehouseStockListModel *model, const QWidget *theme, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model), m_theme(theme)
    {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The gap belongs to the row, 74 + 10 = 84 pixels, and paint() leaves the lowest 10 empty.
        return QSize(option.rect.width(), kCardHeight + kCardGap);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The row goes straight into the model, so the view must show this very model; a sorting
        // or filtering proxy between them would make the numbers point at other lines.
        const WarehouseStockLine &line = m_model->line(index.row());
        const QWidget *view = m_theme;
        const QColor primary = ThemaColor::textPrimary(view);
        const QColor secondary = ThemaColor::textSecondary(view);

        // The painter is shared by all rows, so pen, font and render hint are put back by the
        // restore() at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Takes off the gap, then moves the edge in by half a pixel: a one-pixel pen is centred on
        // its path, and on whole coordinates antialiasing would spread the border over two pixels.
        const QRectF card = QRectF(option.rect.adjusted(0, 0, -1, -kCardGap)).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath outline;
        outline.addRoundedRect(card, 16, 16);
        painter->fillPath(outline, ThemaColor::card(view));
        painter->setPen(QPen(ThemaColor::border(view), 1));
        painter->drawPath(outline);

        const QRect inner = card.toAlignedRect().adjusted(16, 0, -16, 0);
        // 20 above the middle and 40 high centres the tile; the glyph inside keeps 40 - 2 * 9 = 22
        // pixels.
        const QRect tile(inner.left(), inner.center().y() - 20, 40, 40);
        QPainterPath tilePath;
        tilePath.addRoundedRect(QRectF(tile), 12, 12);
        painter->fillPath(tilePath, tinted(kBlue, 0.12));
        const QIcon box = workspaceGlyph(WorkspaceGlyph::Box, QColor::fromRgba(kBlue));
        box.paint(painter, tile.adjusted(9, 9, -9, -9));

        // The quantities take three fixed columns, 390 pixels, from the right edge, so they line
        // up from card to card whatever the names are.
        const int valuesLeft = inner.right() - 3 * kValueWidth;
        // The names get what is left, 14 pixels after the tile and 12 before the quantities. With
        // the tile ending at 55 and valuesLeft at 393 they start at 69 and are 393 - 55 - 26 = 312
        // wide. On a card too narrow for that the width stops at 0 instead of going negative.
        const QRect names(tile.right() + 14, inner.top(), std::max(0, valuesLeft - tile.right() - 26), inner.height());
        QFont nameFont = option.font;
        nameFont.setPixelSize(15);
        nameFont.setWeight(QFont::Bold);
        QFont smallFont = option.font;
        smallFont.setPixelSize(12);
        smallFont.setWeight(QFont::Normal);
        // Both text lines hang on this middle, the upper ending just above it and the lower
        // starting just below; the captions and quantities use it too, which keeps them level with
        // the names.
        const int middle = names.center().y();
        painter->setFont(nameFont);
        painter->setPen(primary);
        const QRect nameRect(names.left(), middle - 22, names.width(), 22);
        painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignBottom,
                          QFontMetrics(nameFont).elidedText(line.productName, Qt::ElideRight, nameRect.width()));
        painter->setFont(smallFont);
        painter->setPen(secondary);
        const QRect codeRect(names.left(), middle + 2, names.width(), 18);
        const QString code = line.productCode + QStringLiteral(" • ") + warehouseStockBarcodeText(line);
        painter->drawText(codeRect, Qt::AlignLeft | Qt::AlignTop,
                          QFontMetrics(smallFont).elidedText(code, Qt::ElideRight, codeRect.width()));

        // In column order from left to right. Only the available quantity is coloured by its
        // value.
        const struct
        {
            QString caption;
            double quantity;
            QColor color;
        } values[3] = {
            {QStringLiteral("Mevcut"), line.onHand, primary},
            {QStringLiteral("Rezerve"), line.reserved, primary},
            {QStringLiteral("Kullanılabilir"), line.available,
             QColor::fromRgba(warehouseStockAvailableColor(line.available))},
        };
        QFont valueFont = option.font;
        valueFont.setPixelSize(14);
        valueFont.setWeight(QFont::Bold);
        for (int i = 0; i < 3; ++i) {
            const QRect column(valuesLeft + i * kValueWidth, inner.top(), kValueWidth, inner.height());
            painter->setFont(smallFont);
            painter->setPen(secondary);
            painter->drawText(QRect(column.left(), middle - 20, column.width(), 18), Qt::AlignRight | Qt::AlignBottom,
                              values[i].caption);
            painter->setFont(valueFont);
            painter->setPen(values[i].color);
            const QString text = warehouseStockQuantityText(values[i].quantity, line.unit);
            // Cut at the front, so the end of the text stays readable when it is too long. Eight
            // pixels less than the column, 122, keep a long value off its neighbour.
            painter->drawText(QRect(column.left(), middle + 1, column.width(), 20), Qt::AlignRight | Qt::AlignTop,
                              QFontMetrics(valueFont).elidedText(text, Qt::ElideLeft, column.width() - 8));
        }
        painter->restore();
    }

private:
    // Neither is owned: the theme widget is the dialog, the model is the dialog's child, and the
    // delegate belongs to the list in the same dialog.
    const WarehouseStockListModel *m_model;
    const QWidget *m_theme;
};

} // namespace

// "Stoku Yenile", with the ring standing where its glyph was while a read runs.
class WarehouseStockRefresh final : public QWidget
{
public:
    explicit WarehouseStockRefresh(QWidget *parent) : QWidget(parent)
    {
        // Button and ring share one grid cell, so the ring stands centred on the button and the
        // header does not move when it appears.
        auto *stack = new QGridLayout(this);
        stack->setContentsMargins(0, 0, 0, 0);
        m_button = headerButton(panelIcon(PanelIconKind::Refresh, QColor::fromRgba(kBlue)),
                                QStringLiteral("Stoku Yenile"), this);
        m_button->setObjectName(QStringLiteral("warehouseStockRefresh"));
        m_spinner = new PanelSpinner(18, this);
        m_spinner->setObjectName(QStringLiteral("warehouseStockRefreshSpinner"));
        m_spinner->hide();
        stack->addWidget(m_button, 0, 0, Qt::AlignCenter);
        stack->addWidget(m_spinner, 0, 0, Qt::AlignCenter);
    }

    QToolButton *button() const { return m_button; }

    // The button is emptied and disabled, not hidden: its fixed 38 by 38 keeps the place, and no
    // click can reach refresh() while a read runs.
    void setBusy(bool busy)
    {
        m_button->setEnabled(!busy);
        m_button->setIcon(busy ? QIcon() : panelIcon(PanelIconKind::Refresh, QColor::fromRgba(kBlue)));
        m_spinner->setVisible(busy);
    }

private:
    QToolButton *m_button = nullptr;
    PanelSpinner *m_spinner = nullptr;
};

WarehouseStockDialog::WarehouseStockDialog(WorkspaceCore &core, Json warehouse, QWidget *context)
    : PanelOverlayDialog(context, stockShape(context)), m_core(&core), m_warehouse(std::move(warehouse))
{
    setObjectName(QStringLiteral("warehouseStockDialog"));
    // The dialog deletes itself on closing, so whoever opens it keeps no pointer; it is also why
    // refresh() has to expect that it is gone after an await.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(warehouseStockTitle(m_warehouse));
    card()->setStyleSheet(moduleStyleSheet(this));

    auto *column = new QVBoxLayout(card());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(divider(card()));

    auto *content = new QWidget(card());
    auto *form = new QVBoxLayout(content);
    form->setContentsMargins(22, 18, 22, 18);
    form->setSpacing(14);

    auto *metrics = new QHBoxLayout;
    metrics->setSpacing(12);
    // An empty list serves to get the labels, colours and first values. render() later writes to
    // these boxes by position, so warehouseStockMetrics() must give the same metrics in the same
    // order for any lines.
    for (const WarehouseStockMetric &metric : warehouseStockMetrics({})) {
        QLabel *value = nullptr;
        metrics->addWidget(metricBox(metric, &value, content), 1);
        m_metricValues.push_back(value);
    }
    form->addLayout(metrics);

    // Said under the counts, since they too cover only the rows read.
    m_partial = moduleTruncatedStrip(&m_partialText, content);
    m_partial->setObjectName(QStringLiteral("warehouseStockPartial"));
    form->addWidget(m_partial);

    m_search = new QLineEdit(content);
    m_search->setObjectName(QStringLiteral("warehouseStockSearch"));
    m_search->setProperty("panelField", true);
    m_search->setPlaceholderText(QStringLiteral("Ürün kodu, ürün adı veya barkod ara..."));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(workspaceGlyph(WorkspaceGlyph::Search, ThemaColor::textSecondary(this)),
                        QLineEdit::LeadingPosition);
    form->addWidget(m_search);

    // The counts and the search stay in view; the list scrolls under them.
    m_body = new QStackedWidget(content);
    auto *loadingState = new PanelLoadingState(QStringLiteral("Depo stoku yükleniyor"),
                                               QStringLiteral("Güncel stok bakiyeleri alınıyor."));
    loadingState->setObjectName(QStringLiteral("warehouseStockLoading"));
    auto *emptyState =
        new PanelEmpty(workspaceGlyph(WorkspaceGlyph::Box, QColor::fromRgba(kBlue)),
                       QStringLiteral("Bu depoda stok görünmüyor"),
                       QStringLiteral("Arama filtresini temizleyin veya bu depoda henüz stok hareketi olup "
                                      "olmadığını kontrol edin."));
    emptyState->setObjectName(QStringLiteral("warehouseStockEmpty"));
    // The order matters, since render() picks these pages by index: loading is 0, empty is 1. The
    // list is added after them and picked by pointer. Each state sits on a page with a stretch
    // under it, which holds it at the top.
    for (QWidget *state : std::initializer_list<QWidget *>{loadingState, emptyState}) {
        auto *page = new QWidget;
        auto *pageColumn = new QVBoxLayout(page);
        pageColumn->setContentsMargins(0, 0, 0, 0);
        pageColumn->addWidget(state);
        pageColumn->addStretch(1);
        m_body->addWidget(page);
    }

    m_model = new WarehouseStockListModel(this);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("warehouseStockList"));
    m_list->setModel(m_model);
    // The dialog itself is handed over as the theme widget, as the list is made transparent below.
    m_list->setItemDelegate(new StockLineDelegate(m_model, this, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // The list takes no focus by click or Tab, so typing stays with the search field.
    m_list->setFocusPolicy(Qt::NoFocus);
    // The view then asks for the size of one row and uses it for all, which matters with thousands
    // of lines. It holds only while sizeHint() does not depend on the row.
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    m_body->addWidget(m_list);
    form->addWidget(m_body, 1);
    column->addWidget(content, 1);

    connect(m_search, &QLineEdit::textChanged, this, &WarehouseStockDialog::render);
    // Rows whose product was not held yet get their names once the products
    // arrive.
    connect(&core.products, &ObservableBase::changed, this, &WarehouseStockDialog::render);
    // Must come after the model, the counts, the strip, the search field and the pages are made,
    // as render() uses all of them.
    render();
    // After the first frame, as the list comes from the server.
    QTimer::singleShot(0, this, [this] { refresh(); });
}

WarehouseStockDialog::~WarehouseStockDialog() = default;

QWidget *WarehouseStockDialog::buildHeader()
{
    const DialogHeaderRow head = dialogHeaderRow(QStringLiteral("warehouseStockHeader"),
                                                 workspaceGlyph(WorkspaceGlyph::Warehouse, QColor::fromRgba(kBlue)),
                                                 card());
    QWidget *bar = head.bar;
    QHBoxLayout *row = head.row;
    QLabel *title = moduleText(warehouseStockTitle(m_warehouse), 18, QFont::ExtraBold, false, bar);
    title->setObjectName(QStringLiteral("warehouseStockTitle"));
    // With the width ignored a long warehouse name does not widen the header or push the buttons
    // out; the tooltip below gives the whole title.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->setToolTip(title->text());
    head.names->addWidget(title);
    QLabel *subtitle = moduleText(QStringLiteral("Bu depodaki ürünlerin mevcut, rezerve ve "
                                                 "kullanılabilir miktarları."),
                                  13, QFont::Normal, true, bar);
    subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    head.names->addWidget(subtitle);

    m_refresh = new WarehouseStockRefresh(bar);
    connect(m_refresh->button(), &QToolButton::clicked, this, [this] { refresh(); });
    row->addWidget(m_refresh);

    QToolButton *close =
        headerButton(panelIcon(PanelIconKind::Close, ThemaColor::textSecondary(this)), QStringLiteral("Kapat"), bar);
    close->setObjectName(QStringLiteral("warehouseStockClose"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(close);
    return bar;
}

const std::vector<WarehouseStockLine> &WarehouseStockDialog::shownLines() const { return m_model->lines(); }

// Asks isHidden(), not isVisible(): the latter is also false while the dialog itself is not on
// screen, whatever the strip was set to.
bool WarehouseStockDialog::partialShown() const { return !m_partial->isHidden(); }

// The list is a page of its own, while the two states are wrapped, so for them the first item of
// the page's layout is returned.
QWidget *WarehouseStockDialog::currentBody() const
{
    QWidget *page = m_body->currentWidget();
    if (page == m_list)
        return m_list;
    return page->layout()->itemAt(0)->widget();
}

void WarehouseStockDialog::render()
{
    const std::vector<Json> noProducts;
    // Without a core the rows are still shown, only without products to join. The empty list is a
    // named local so that the reference has something to stay bound to.
    const std::vector<Json> &products = m_core ? m_core->products.get() : noProducts;
    std::vector<WarehouseStockLine> shown =
        warehouseStockFiltered(warehouseStockLines(m_rows, products), m_search->text());
    // Counted from the filtered lines, so the counts follow the search.
    const std::vector<WarehouseStockMetric> metrics = warehouseStockMetrics(shown);
    for (std::size_t i = 0; i < metrics.size() && i < m_metricValues.size(); ++i)
        m_metricValues[i]->setText(metrics[i].value);
    // Taken before `shown` is moved into the model; after that it must not be read.
    const bool any = !shown.empty();
    m_model->setLines(std::move(shown));
    // Kept empty while a read runs, as m_complete then still describes the previous one. The
    // number is that of the rows read, not of those the search leaves.
    const QString partial = m_loading ? QString() : warehouseStockPartialText(m_complete, m_rows.size());
    m_partialText->setText(partial);
    m_partial->setVisible(!partial.isEmpty());
    // The loading page is for a read with nothing to show yet. When 40 rows are held, a refresh
    // leaves them in view, and a search that matches none of them shows the empty page even during
    // the read.
    if (m_loading && m_rows.empty())
        m_body->setCurrentIndex(0);
    else if (any)
        m_body->setCurrentWidget(m_list);
    else
        m_body->setCurrentIndex(1);
}

// The flag is set before render(), which reads it to choose the page and the strip's text.
void WarehouseStockDialog::setLoading(bool loading)
{
    m_loading = loading;
    m_refresh->setBusy(loading);
    render();
}

QCoro::Task<void> WarehouseStockDialog::refresh()
{
    // A second call during a read ends here, so two answers cannot compete for m_rows.
    if (m_loading || !m_core)
        co_return;
    setLoading(true);
    // Kept as locals because they live in the coroutine's frame: they can still be read after an
    // await during which the dialog was deleted, when its members cannot.
    const QPointer<WarehouseStockDialog> self(this);
    const QPointer<WorkspaceCore> core = m_core;
    const std::optional<QString> id = warehouseStockId(m_warehouse);
    // The balances are read page by page while the products come in beside them.
    std::optional<QCoro::Task<WorkspaceCore::WarehouseStockRead>> balances;
    // Started before the products are awaited, since a QCoro task runs from the moment it is made;
    // awaiting it further down only collects the answer. A record without an id sends no balance
    // request and leaves `read` as constructed.
    if (id)
        balances.emplace(core->getWarehouseStockBalances(*id));
    // Products are fetched only when the workspace holds none, otherwise the held ones are used.
    if (core->products.get().empty())
        co_await core->loadProducts();
    WorkspaceCore::WarehouseStockRead read;
    if (balances)
        read = co_await *balances;
    // Closed meanwhile: the answer is dropped.
    if (!self || !self->isVisible())
        co_return;
    // Rows and completeness are stored before loading ends, because setLoading(false) renders at
    // once and would otherwise show the old rows as the new answer.
    m_rows = std::move(read.rows);
    m_complete = read.complete;
    setLoading(false);
}

void WarehouseStockDialog::mousePressEvent(QMouseEvent *event)
{
    // A click beside the card leaves the list open; the close button closes it.
    if (!cardGeometry().contains(event->position().toPoint())) {
        // The press ends here and the base class does not see it; presses on the card go on to it
        // below.
        event->accept();
        return;
    }
    PanelOverlayDialog::mousePressEvent(event);
}

void WarehouseStockDialog::changeEvent(QEvent *event)
{
    // The base class handles the event first. The card's style sheet is then built again, since
    // its text was made for the palette of that moment and would keep the old colours after a
    // switch between light and dark.
    PanelOverlayDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        card()->setStyleSheet(moduleStyleSheet(this));
}

} // namespace korvane
