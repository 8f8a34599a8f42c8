/*
 * Shows the stock valuation for a chosen day as tiles and a painted product list, and below them
 * the cost breakdown of one product. The screen holds no figures itself: requests go to the
 * FinanceFamily, and a change in one of its watched fields makes rebuildBody discard the body and
 * build it again. The date, the search text and m_selectedId live outside the body, so they carry
 * over from one rebuild to the next. A tap travels from the list through rowTapped to openProduct,
 * which has to set m_selectedId before recordSnapshot can save anything.
 */
#include "layouts/panelPage/modules/finance/costAnalysisModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelDatePicker.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "core/clock.h"
#include "core/datePicker.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/forms/apiDates.h"
#include "layouts/panelPage/modules/kit/pieces/strokedIcon.h"
#include "layouts/panelPage/modules/kit/pieces/watchedFields.h"
#include "layouts/panelPage/modules/kit/forms/pickRequests.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

QColor accent() { return QColor::fromRgba(tone::blue500); }

// Local time matters because the date field takes its calendar day from here: 23:30 UTC on 5 March
// is already 6 March at UTC+3.
QDateTime now() { return Clock::instance().now().toLocalTime(); }

enum class CostGlyph { Calculator, Camera };

// The two glyphs no shared set has, on the 24-unit grid of the others.
QIcon costGlyph(CostGlyph glyph, const QColor &color)
{
    return strokedIcon(color, {16, 20, 24, 32}, [glyph](QPainter &painter) {
        QPainterPath path;
        if (glyph == CostGlyph::Calculator) {
            path.addRoundedRect(5, 2.5, 14, 19, 2, 2);
            path.addRect(8, 5.5, 8, 4);
            for (const qreal y : {13.0, 17.0}) {
                for (const qreal x : {8.5, 12.0, 15.5}) {
                    // A moveTo alone leaves no mark, so a segment of 0.01 units gives the pen
                    // something to stroke for each of the six keys.
                    path.moveTo(x, y);
                    path.lineTo(x + 0.01, y);
                }
            }
        } else {
            path = panelPolygon({{3, 8}, {7, 8}, {9, 5}, {15, 5}, {17, 8}, {21, 8}, {21, 19}, {3, 19}});
            path.addEllipse(QPointF(12, 13), 3.5, 3.5);
        }
        painter.drawPath(path);
    });
}

QFont pixelFont(const QWidget *context, int pixels, int weight)
{
    // Starting from the widget's own font keeps its family. The size is set in pixels because
    // paint lays the row out in pixels and measures with the same font it draws with.
    QFont font = context->font();
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// One painted valuation row: code and name over the method at the left, "Miktar",
// "Birim Maliyet" and "Stok Değeri" right-aligned, then a chevron. The selected row is tinted
// and outlined in blue.
class CostValuationDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The height must stay the constant that CostValuationList::setRows multiplies by the row
        // count. A different height here would cut off the last rows or leave a gap, as the list
        // does not scroll.
        return {option.rect.width(), CostValuationList::rowHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The theme is read off the card around the list: the list's own transparent sheet
        // would read as a dark window.
        const auto *list = qobject_cast<const QWidget *>(parent());
        // In rebuildBody the list's parent is the valuation card; a list without a parent is used
        // itself. The delegate has to be created with a widget as its parent, because pixelFont
        // dereferences this pointer.
        const QWidget *view = list && list->parentWidget() ? list->parentWidget() : list;
        const CostValuationRowTexts row = index.data(CostValuationModel::TextsRole).value<CostValuationRowTexts>();
        const bool selected = index.data(CostValuationModel::SelectedRole).toBool();
        const QColor primary = ThemaColor::textPrimary(view);
        const QColor secondary = ThemaColor::textSecondary(view);

        // The view uses one painter for its rows, so the pen, brush, fonts and render hint set
        // below must be undone by the restore at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The half pixels put a one-pixel outline on whole pixels instead of smearing it over two.
        // The list sets no spacing, so the 3.5 px at top and bottom are what separates the rows: 7
        // px between two boxes.
        const QRectF box = QRectF(option.rect).adjusted(0.5, 3.5, -0.5, -3.5);
        QColor fill = accent();
        fill.setAlphaF(selected ? 0.08 : 0.0);
        // An unselected row is filled with the opaque card colour. The selected row's fill is
        // translucent and lets the card behind the transparent list show through.
        painter->setBrush(selected ? QBrush(fill) : QBrush(ThemaColor::card(view)));
        painter->setPen(QPen(selected ? accent() : ThemaColor::border(view), selected ? 1.5 : 1));
        painter->drawRoundedRect(box, 12, 12);

        // The layout runs from right to left from here: the chevron fixes valuesRight, the columns
        // are counted back from it, and the title and method get what remains. A change to one
        // width moves everything to its left.
        const QRect inner = box.toRect().adjusted(14, 8, -12, -8);
        // Chevron at the far right.
        const QRect chevron(inner.right() - 18, inner.center().y() - 9, 18, 18);
        workspaceGlyph(WorkspaceGlyph::ChevronRight, secondary).paint(painter, chevron);

        // The three values share what the text leaves, at most 130 px each.
        const int valuesRight = chevron.left() - 10;
        // 220 px are set aside for the text and chevron before the rest is split in three. An
        // inner width of 500 gives (500 - 220) / 3 = 93 px a column; from 610 up it stays at 130,
        // and from 430 down at 70, so on narrow rows the text gives way first.
        const int column = std::clamp((inner.width() - 220) / 3, 70, 130);
        const std::pair<QString, QString> values[] = {{QStringLiteral("Miktar"), row.quantity},
                                                      {QStringLiteral("Birim Maliyet"), row.unitCost},
                                                      {QStringLiteral("Stok Değeri"), row.value}};
        const QFont labelFont = pixelFont(view, 11, QFont::DemiBold);
        const QFont valueFont = pixelFont(view, 13, QFont::Bold);
        for (int i = 0; i < 3; ++i) {
            // Cells are placed by their distance from the right edge. With 93 px columns the first
            // starts 279 px left of valuesRight and the last 93 px; each is 8 px narrower than its
            // column, which keeps neighbouring values apart.
            const QRect cell(valuesRight - (3 - i) * column, inner.top() + 2, column - 8, inner.height() - 4);
            const QRect top(cell.left(), cell.top(), cell.width(), cell.height() / 2);
            const QRect bottom(cell.left(), cell.top() + cell.height() / 2, cell.width(), cell.height() / 2);
            painter->setFont(labelFont);
            painter->setPen(secondary);
            painter->drawText(top, Qt::AlignRight | Qt::AlignBottom,
                              QFontMetrics(labelFont).elidedText(values[i].first, Qt::ElideRight, top.width()));
            painter->setFont(valueFont);
            painter->setPen(primary);
            // Values are shortened at the front, so their last characters stay visible, while the
            // labels above are shortened at the end.
            painter->drawText(bottom, Qt::AlignRight | Qt::AlignTop,
                              QFontMetrics(valueFont).elidedText(values[i].second, Qt::ElideLeft, bottom.width()));
        }

        const int textRight = valuesRight - 3 * column - 8;
        // With the columns at their 70 px minimum the text is 247 px narrower than the inner box:
        // 430 px leaves 183. Below 247 px the difference would be negative, and the maximum with 0
        // keeps the rectangle valid.
        const QRect text(inner.left(), inner.top() + 2, std::max(0, textRight - inner.left()), inner.height() - 4);
        const QRect title(text.left(), text.top(), text.width(), text.height() / 2);
        const QRect method(text.left(), text.top() + text.height() / 2 + 2, text.width(), text.height() / 2);
        const QFont titleFont = pixelFont(view, 14, QFont::Bold);
        const QFont methodFont = pixelFont(view, 12, QFont::Medium);
        painter->setFont(titleFont);
        painter->setPen(primary);
        painter->drawText(title, Qt::AlignLeft | Qt::AlignBottom,
                          QFontMetrics(titleFont).elidedText(row.title, Qt::ElideRight, title.width()));
        painter->setFont(methodFont);
        painter->setPen(secondary);
        painter->drawText(method, Qt::AlignLeft | Qt::AlignTop,
                          QFontMetrics(methodFont).elidedText(row.method, Qt::ElideRight, method.width()));
        painter->restore();
    }
};

// A label at the left and its value at the right, over a thin rule.
QWidget *detailLine(const CostDetailLine &line, QWidget *parent)
{
    auto *frame = new QWidget(parent);
    frame->setObjectName(QStringLiteral("costDetailLine"));
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    QLabel *label = moduleText(line.label, 13, QFont::DemiBold, true, frame);
    label->setWordWrap(true);
    // The label takes the spare width and wraps, so a long one makes the line taller, while the
    // value keeps to a single line at the right.
    row->addWidget(label, 1);
    QLabel *value = moduleText(line.value, 13, QFont::Bold, false, frame);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(value);
    return frame;
}

} // namespace

// ---- Tile ----

CostMetric::CostMetric(const QIcon &icon, const QString &label, const QString &value, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 16, parent)
{
    setObjectName(QStringLiteral("costMetric"));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    cardColumn(this)->addLayout(row);
    row->addWidget(new PanelIconLabel(
                       icon, 24, [](const QWidget *) { return accent(); }, this),
                   0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_label = moduleText(label, 12, QFont::DemiBold, true, this);
    m_value = moduleText(value, 18, QFont::ExtraBold, false, this);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(m_label);
    texts->addWidget(m_value);
    row->addLayout(texts, 1);
}

// Both accessors read the text back from the labels, so they return what the tile shows and there
// is no second copy to keep in step.
QString CostMetric::label() const { return m_label->text(); }
QString CostMetric::value() const { return m_value->text(); }

// ---- Rows ----

void CostValuationModel::setRows(std::vector<CostValuationRowTexts> rows, const QString &selectedId)
{
    // Rows and selected id change together inside one reset, so a view cannot read new rows
    // against the old selection. The reset also clears the view's current index, so Enter opens
    // nothing until a row becomes current again.
    beginResetModel();
    m_rows = std::move(rows);
    m_selectedId = selectedId;
    endResetModel();
}

// The list is flat: a valid parent is a row, and rows have no children.
int CostValuationModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant CostValuationModel::data(const QModelIndex &index, int role) const
{
    // This check has to come before the cast to std::size_t below, since m_rows is indexed without
    // a bounds check.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CostValuationRowTexts &texts = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole: // a long name is cut in the row
        return texts.title;
    case TextsRole:
        return QVariant::fromValue(texts);
    case SelectedRole:
        // Without the empty check, a row that has no product id would equal the empty m_selectedId
        // and be drawn as selected while nothing is chosen.
        return !m_selectedId.isEmpty() && texts.productId == m_selectedId;
    default:
        return {};
    }
}

CostValuationList::CostValuationList(QWidget *parent) : QListView(parent), m_model(new CostValuationModel(this))
{
    setObjectName(QStringLiteral("costValuationList"));
    setModel(m_model);
    setItemDelegate(new CostValuationDelegate(this));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    // The highlight comes from SelectedRole, which follows the screen's m_selectedId, so the
    // view's own selection is switched off. A current row still exists, and keyPressEvent relies
    // on it.
    setSelectionMode(QAbstractItemView::NoSelection);
    // The list is made as tall as all its rows, so it has nothing of its own to scroll.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) { tap(index.row()); });
}

void CostValuationList::setRows(std::vector<CostValuationRowTexts> rows, const QString &selectedId)
{
    // The count must be read before the move, because the vector's content is unspecified
    // afterwards. No rows give a height of 0.
    const int count = int(rows.size());
    m_model->setRows(std::move(rows), selectedId);
    setFixedHeight(count * rowHeight);
}

void CostValuationList::tap(int position)
{
    // Clicks and keys both arrive here with a bare row number, and an invalid index has row -1, so
    // the range is checked before the row is fetched.
    if (position < 0 || position >= m_model->rowCount())
        return;
    Q_EMIT rowTapped(m_model->row(position));
}

void CostValuationList::keyPressEvent(QKeyEvent *event)
{
    // Enter or Space on the current row opens it like a tap.
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()) {
        tap(currentIndex().row());
        event->accept();
        return;
    }
    // Other keys go to the base class, arrows included; they move the current row that Enter or
    // Space then opens.
    QListView::keyPressEvent(event);
}

// ---- Cost panel ----

CostProductPanel::CostProductPanel(const CostPanelTexts &texts, bool canSnapshot, QWidget *parent)
    : PanelCard(nullptr, {20, 18, 20, 18}, 20, parent), m_texts(texts)
{
    setObjectName(QStringLiteral("costProductPanel"));
    QVBoxLayout *column = cardColumn(this);
    column->setSpacing(14);

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    QLabel *title = moduleText(m_texts.title, 17, QFont::ExtraBold, false, this);
    title->setObjectName(QStringLiteral("costProductTitle"));
    title->setWordWrap(true);
    titles->addWidget(title);
    QLabel *method = moduleText(m_texts.methodLine, 13, QFont::DemiBold, true, this);
    method->setObjectName(QStringLiteral("costProductMethod"));
    titles->addWidget(method);
    head->addLayout(titles, 1);
    m_snapshot = new QPushButton(costGlyph(CostGlyph::Camera, accent()), QStringLiteral("Maliyeti Kaydet"), this);
    m_snapshot->setObjectName(QStringLiteral("costSnapshot"));
    m_snapshot->setProperty("panelButton", QStringLiteral("outlined"));
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter could then
    // press it.
    m_snapshot->setAutoDefault(false);
    m_snapshot->setEnabled(canSnapshot);
    // The panel saves nothing itself and passes the click on as its own signal; rebuildBody
    // connects that signal to recordSnapshot.
    connect(m_snapshot, &QPushButton::clicked, this, &CostProductPanel::snapshotRequested);
    head->addWidget(m_snapshot, 0, Qt::AlignTop);
    column->addLayout(head);

    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    m_metrics = {new CostMetric(workspaceGlyph(WorkspaceGlyph::Box, accent()), QStringLiteral("Stok Miktarı"),
                                m_texts.quantity, this),
                 new CostMetric(workspaceGlyph(WorkspaceGlyph::Payments, accent()), QStringLiteral("Birim Maliyet"),
                                m_texts.unitCost, this),
                 new CostMetric(workspaceGlyph(WorkspaceGlyph::Wallet, accent()), QStringLiteral("Toplam Değer"),
                                m_texts.value, this)};
    for (CostMetric *metric : m_metrics)
        tiles->addWidget(metric, 1);
    column->addLayout(tiles);

    // Without detail lines the heading is left out as well, so no title stands over an empty
    // block.
    if (!m_texts.details.empty()) {
        m_detailHeading = moduleText(QStringLiteral("Maliyet Hesabının Kaynağı"), 15, QFont::ExtraBold, false, this);
        column->addWidget(m_detailHeading);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(0);
        for (const CostDetailLine &line : m_texts.details)
            lines->addWidget(detailLine(line, this));
        column->addLayout(lines);
    }

    QLabel *explanation = moduleText(m_texts.explanation, 12, QFont::Medium, true, this);
    explanation->setObjectName(QStringLiteral("costMethodExplanation"));
    explanation->setWordWrap(true);
    column->addWidget(explanation);
}

// ---- Screen ----

CostAnalysisModule::CostAnalysisModule(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent)
    : QWidget(parent), m_core(core), m_finance(finance), m_dialogPicker(std::make_unique<DialogDatePicker>(this))
{
    setObjectName(QStringLiteral("costAnalysisModule"));
    // m_picker is a plain pointer to the picker in use, here the dialog that m_dialogPicker owns.
    // setDatePicker can point it elsewhere without giving up that dialog.
    m_picker = m_dialogPicker.get();
    setStyleSheet(moduleStyleSheet(this));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    m_refresh = moduleRefreshButton(QStringLiteral("costRefresh"), "accountingAction", QStringLiteral("Yenile"),
                                    accent(), this);
    connect(m_refresh, &QToolButton::clicked, this, &CostAnalysisModule::refresh);

    // The catalogue entry of the open module gives the icon and the note.
    m_header = moduleHeader(core,
                            moduleHeaderSpec({QStringLiteral("maliyet")}, QStringLiteral("Ürün Maliyet Analizi"),
                                             QStringLiteral("Stok ürünlerinin birim maliyetini, maliyet yöntemini ve "
                                                            "toplam stok değerini gerçek hareketlerden hesaplayın."),
                                             WorkspaceGlyph::Chart, QStringLiteral("costModuleHeader")),
                            m_refresh, this);
    column->addWidget(m_header);

    auto *filterCard = new PanelCard(nullptr, {16, 16, 16, 16}, 20, this);
    filterCard->setObjectName(QStringLiteral("costFilterCard"));
    auto *filters = new QHBoxLayout;
    filters->setSpacing(12);
    cardColumn(filterCard)->addLayout(filters);

    PanelTextFieldOptions dateOptions;
    dateOptions.label = QStringLiteral("Değerleme Tarihi");
    m_date = new PanelTextField(dateOptions, filterCard);
    m_date->setObjectName(QStringLiteral("costValuationDate"));
    // Picked, never typed: shown as every date is shown, sent as the server reads a day.
    m_date->lineEdit()->setReadOnly(true);
    m_date->lineEdit()->setCursor(Qt::PointingHandCursor);
    // Not the first stop of the screen: focus would select the day as if it could be typed.
    m_date->lineEdit()->setFocusPolicy(Qt::ClickFocus);
    QAction *calendar =
        m_date->lineEdit()->addAction(moduleGlyph(ModuleGlyph::DateRange, ThemaColor::textSecondary(this)),
                                      QLineEdit::TrailingPosition);
    connect(calendar, &QAction::triggered, this, [this] { pickDate(); });
    // QLineEdit has no clicked signal, so eventFilter watches for the mouse release to open the
    // picker from the whole field, not just from the calendar icon.
    m_date->lineEdit()->installEventFilter(this);
    // The text is set before textChanged is connected further down. Connected earlier, it would
    // run rebuildBody while m_calculate and m_body do not exist yet.
    m_date->setText(panelDateOnly(now()));
    filters->addWidget(m_date, 2, Qt::AlignBottom);

    PanelTextFieldOptions searchOptions;
    searchOptions.label = QStringLiteral("Ürün Ara");
    searchOptions.hint = QStringLiteral("Ürün kodu veya adı");
    m_search = new PanelTextField(searchOptions, filterCard);
    m_search->setObjectName(QStringLiteral("costSearch"));
    connect(m_search, &PanelTextField::textChanged, this, &CostAnalysisModule::rebuildBody);
    filters->addWidget(m_search, 3, Qt::AlignBottom);

    m_calculate = new QPushButton(costGlyph(CostGlyph::Calculator, Qt::white), QStringLiteral("Hesapla"), filterCard);
    m_calculate->setObjectName(QStringLiteral("costCalculate"));
    m_calculate->setProperty("panelButton", QStringLiteral("filled"));
    m_calculate->setAutoDefault(false);
    connect(m_calculate, &QPushButton::clicked, this, &CostAnalysisModule::refresh);
    filters->addWidget(m_calculate, 0, Qt::AlignBottom);
    column->addWidget(filterCard);

    m_body = new QVBoxLayout;
    m_body->setSpacing(14);
    column->addLayout(m_body);
    column->addStretch(1);

    // The date tile follows the input while the valuation carries no date of its own.
    connect(m_date, &PanelTextField::textChanged, this, &CostAnalysisModule::rebuildBody);
    // Loaded figures reach the screen by this route: refresh and openProduct start a request and
    // use no result from it, and the changed field triggers the rebuild.
    onFieldsChanged(this, {&finance.inventoryValuation, &finance.productCost, &finance.costLoading},
                    [this] { rebuildBody(); });
    // The first build shows whatever the family already holds; no valuation is requested here.
    rebuildBody();
}

CostAnalysisModule::~CostAnalysisModule() = default;

// Null goes back to the built-in dialog. A picker passed in is not owned, so the caller must keep
// it alive while it is set and until a pick in progress has ended.
void CostAnalysisModule::setDatePicker(DatePicker *picker) { m_picker = picker ? picker : m_dialogPicker.get(); }

void CostAnalysisModule::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    keepModuleLook(this, event);
}

bool CostAnalysisModule::eventFilter(QObject *watched, QEvent *event)
{
    // The event is not consumed: the base filter returns false, so the line edit still handles the
    // release itself.
    if (event->type() == QEvent::MouseButtonRelease && m_date && watched == m_date->lineEdit())
        pickDate();
    return QWidget::eventFilter(watched, event);
}

std::vector<Json> CostAnalysisModule::filteredItems() const
{
    // The search works on the valuation already loaded, so typing narrows the list without a new
    // request.
    return costValuationItems(m_finance.inventoryValuation.get(), m_search->text());
}

void CostAnalysisModule::refresh() { m_finance.loadInventoryValuation(valuationDay()); }

// The one place where the shown date becomes the server's day. The valuation request, the date
// tile and the snapshot all take it from here, so they agree on how the field is read.
QString CostAnalysisModule::valuationDay() const { return apiDateFromTyped(m_date->text()); }

// Callers drop the returned task. A QCoro task starts running at the call and carries on after its
// handle is gone, so the pick still completes.
QCoro::Task<void> CostAnalysisModule::pickDate()
{
    // The screen may be destroyed while the picker is open, and the coroutine would then resume
    // with a dangling this. The QPointer turns null in that case and is tested before any member
    // is used.
    const QPointer<CostAnalysisModule> self(this);
    const std::optional<QDate> day = co_await m_picker->pick(
        dayPickRequest(costInputDate(valuationDay(), now().date()), QStringLiteral("Değerleme Tarihi")));
    // No day means the pick ended without a choice, and the field keeps its date. A chosen day is
    // set at noon, so a clock change around midnight cannot push it onto a neighbouring date.
    if (!self || !day)
        co_return;
    // Only the field changes: the valuation is read again by "Hesapla" or "Yenile".
    m_date->setText(panelDateOnly(QDateTime(*day, QTime(12, 0))));
}

// The row is taken by value because a coroutine keeps only the reference of a reference parameter,
// and the signal's argument need not outlive the first suspension.
QCoro::Task<void> CostAnalysisModule::openProduct(CostValuationRowTexts row)
{
    if (row.productId.isEmpty())
        co_return;
    // The selection is stored and drawn before the request is awaited, so the tapped row is marked
    // at once. A row without a product id has returned above and leaves the earlier selection as
    // it was.
    m_selectedId = row.productId;
    rebuildBody();
    co_await m_finance.loadProductCost(row.productId);
}

QCoro::Task<bool> CostAnalysisModule::recordSnapshot()
{
    // The panel's button is disabled without a selection, but this method can also be called
    // directly, so the id is checked again. The day sent is the one in the field at this moment.
    if (m_selectedId.isEmpty())
        co_return false;
    // No guard while it runs: a second tap records a second snapshot.
    co_return co_await m_finance.createProductCostSnapshot(m_selectedId, valuationDay());
}

void CostAnalysisModule::rebuildBody()
{
    const bool loading = m_finance.costLoading.get();
    m_refresh->setEnabled(!loading);
    m_calculate->setEnabled(!loading);
    // The widgets behind these pointers are about to be deleted. Clearing them first means none is
    // left dangling, and on the early return while loading they correctly say that there is no
    // list, panel or tile.
    m_tiles.clear();
    m_list = nullptr;
    m_panel = nullptr;
    m_empty = nullptr;
    m_loading = nullptr;
    // Later, not now: the list may be the sender of the tap that led here.
    while (QLayoutItem *item = m_body->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // deleteLater leaves the widget alive until control returns to the event loop. Hidden
            // at once, it does not show among the new widgets in the meantime.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands over the layout item, which must be freed here. Deleting it does not delete
        // the widget it holds, hence the separate deleteLater.
        delete item;
    }
    if (loading) {
        m_loading = new PanelLoadingState(QStringLiteral("Maliyetler hesaplanıyor"),
                                          QStringLiteral("Stok hareketleri, alış fiyatları ve ürün reçeteleri "
                                                         "değerlendiriliyor."),
                                          this);
        m_body->addWidget(m_loading);
        return;
    }

    const Json &valuation = m_finance.inventoryValuation.get();
    const std::vector<Json> items = filteredItems();
    // The count handed over is the number of rows left after the search: if 3 of 40 products
    // match, it is 3. The field's day goes along for a valuation without a date.
    const CostValuationTiles tiles = costValuationTiles(valuation, int(items.size()), valuationDay());
    auto *tileRow = new QWidget(this);
    auto *tileLayout = new QHBoxLayout(tileRow);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->setSpacing(12);
    m_tiles = {new CostMetric(workspaceGlyph(WorkspaceGlyph::Wallet, accent()), QStringLiteral("Toplam Stok Değeri"),
                              tiles.total, tileRow),
               new CostMetric(workspaceGlyph(WorkspaceGlyph::Box, accent()), QStringLiteral("Stok Ürünü"), tiles.count,
                              tileRow),
               new CostMetric(moduleGlyph(ModuleGlyph::DateRange, accent()), QStringLiteral("Değerleme Tarihi"),
                              tiles.asOf, tileRow)};
    for (CostMetric *tile : m_tiles)
        tileLayout->addWidget(tile, 1);
    m_body->addWidget(tileRow);

    // A search that matches nothing ends here too, not just a valuation without products.
    if (items.empty()) {
        m_empty = new PanelEmpty(workspaceGlyph(WorkspaceGlyph::Box, Qt::black),
                                 QStringLiteral("Maliyet verisi bulunamadı"),
                                 QStringLiteral("Seçilen tarihte stok ürünü veya maliyet oluşturacak hareket "
                                                "bulunmuyor."),
                                 {}, {}, this);
        m_body->addWidget(m_empty);
    } else {
        auto *card = new PanelCard(nullptr, {16, 16, 16, 12}, 20, this);
        card->setObjectName(QStringLiteral("costValuationCard"));
        QVBoxLayout *cardLayout = cardColumn(card);
        cardLayout->setSpacing(4);
        cardLayout->addWidget(moduleText(QStringLiteral("Stok Değerleme"), 16, QFont::ExtraBold, false, card));
        QLabel *note = moduleText(QStringLiteral("Ürün bazında miktar × birim maliyet ile hesaplanan stok "
                                                 "değerleri."),
                                  13, QFont::Medium, true, card);
        note->setWordWrap(true);
        cardLayout->addWidget(note);
        cardLayout->addSpacing(6);
        std::vector<CostValuationRowTexts> rows;
        rows.reserve(items.size());
        for (const Json &item : items)
            rows.push_back(costValuationRowTexts(item));
        m_list = new CostValuationList(card);
        // The selected id is handed to each new list, which is how the highlight survives a
        // rebuild caused by typing or a reload.
        m_list->setRows(std::move(rows), m_selectedId);
        connect(m_list, &CostValuationList::rowTapped, this,
                [this](const CostValuationRowTexts &row) { openProduct(row); });
        cardLayout->addWidget(m_list);
        m_body->addWidget(card);
    }

    const Json &analysis = m_finance.productCost.get();
    // The analysis stays null or an empty object until a product cost is there, and then no panel
    // is built. The test does not depend on the list, so the panel stays visible when the search
    // hides its product.
    if (analysis.is_object() && !analysis.empty()) {
        // The family can outlive this screen and still hold a cost loaded earlier. A newly opened
        // screen then shows that panel with m_selectedId empty, and the snapshot button is
        // disabled because there is no id to send.
        m_panel = new CostProductPanel(costPanelTexts(analysis), !m_selectedId.isEmpty(), this);
        connect(m_panel, &CostProductPanel::snapshotRequested, this, [this] { recordSnapshot(); });
        m_body->addWidget(m_panel);
    }
}

KORVANE_MODULE_SCREEN(CostAnalysisModule, FinanceFamily)

} // namespace korvane
