/*
 * Builds the cheque and promissory note screen: a header with the record count, a filter card and
 * one card for each record. Choosing a filter only stores it; refresh() hands the stored choices
 * and the search text to the finance family, whose list and loading fields are watched, and a
 * change in them makes rebuildBody() build new cards. A card turns its record into fixed texts
 * when it is constructed and reports button clicks as signals, which the screen answers with a
 * dialog or a notice. The pairs on a card and the filter controls are laid out again when their
 * width changes.
 */
#include "layouts/panelPage/modules/finance/chequeBillModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/pieces/watchedFields.h"
#include "layouts/panelPage/modules/finance/chequeBillDialogs.h"

#include <QComboBox>
#include <QResizeEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

const QString kManage = QStringLiteral("finance.cheque_bill.manage");
// Measured against the width of the whole filter card, not of the window. The widths below feed
// the arithmetic in arrangeFilters() and arrangeValues(), so changing one also moves the points at
// which lines break.
constexpr int kFilterBreakpoint = 700;
constexpr int kSearchWidth = 260;
constexpr int kChoiceWidth = 180;
constexpr int kValueWidth = 200;
constexpr int kValueGap = 16;

QColor accent() { return QColor::fromRgba(tone::blue500); }
QColor amber() { return QColor::fromRgba(tone::amber500); }

// The local calendar day, not the UTC one: at 22:30 UTC a machine at UTC+3 is already in the next
// day, and a bill due on the old day has to count as late there.
QDate today() { return Clock::instance().now().toLocalTime().date(); }

QPushButton *cardButton(ModuleGlyph glyph, const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(moduleGlyph(glyph, accent()), text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("panelButton", QStringLiteral("outlined"));
    // Inside a dialog Qt would otherwise let such a button answer the Enter key, so it is switched
    // off for these.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A small caption over its value, cut after two lines; every pair has the same width so the
// pairs of all cards line up.
QWidget *valuePair(const QString &label, const QString &value, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setFixedWidth(kValueWidth);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(moduleText(label, 11, QFont::DemiBold, true, box));
    QLabel *text = moduleText(value, 13, QFont::Bold, false, box);
    text->setWordWrap(true);
    const QFontMetrics metrics(text->font());
    // Room for two lines and 2 px to spare; a word-wrapped label could otherwise grow with a long
    // value and push the rows of one card out of line with the others.
    text->setMaximumHeight(metrics.lineSpacing() * 2 + 2);
    // The text is cut by its length on a single line: two lines of the 200 px box make 400 px,
    // less 16 px for what word wrapping leaves empty at a line's end, so 384 px. The 200 is
    // kValueWidth written out and has to follow it. The tooltip keeps the uncut value.
    const QString cut = metrics.elidedText(value, Qt::ElideRight, 200 * 2 - 16);
    text->setText(cut);
    text->setToolTip(value);
    column->addWidget(text);
    return box;
}

} // namespace

// ---- Badge ----

ChequeBillBadge::ChequeBillBadge(const QString &text, bool warning, QWidget *parent)
    : TintBadge(text, QSize(20, 8), -1, parent), m_warning(warning)
{
    setObjectName(QStringLiteral("chequeBillBadge"));
}

// The warning flag is set once in the constructor, so a badge keeps its colour for life; a record
// that becomes late gets a new card with new badges.
QColor ChequeBillBadge::ink() const { return m_warning ? amber() : accent(); }

// ---- Card ----

ChequeBillCard::ChequeBillCard(const Json &record, bool canManage, const QDate &day, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 18, parent), m_record(record),
      m_texts(chequeBillCardTexts(record, day, canManage))
{
    // The card keeps its own record and the texts worked out from it for the given day and right.
    // Nothing here follows later changes: another day, right or record needs a new card, which
    // rebuildBody() makes.
    setObjectName(QStringLiteral("chequeBillCard"));
    QVBoxLayout *column = cardColumn(this);
    column->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    QLabel *kind = moduleText(m_texts.kindLine, 15, QFont::ExtraBold, false, this);
    kind->setObjectName(QStringLiteral("chequeBillKind"));
    head->addWidget(kind);
    // The status comes first and is shown on every card. Its warning flag is also set by lateness,
    // so a late open record shows two amber badges, its status and the due mark.
    m_badges.push_back(new ChequeBillBadge(m_texts.statusText, m_texts.statusWarning, this));
    if (m_texts.overdue)
        m_badges.push_back(new ChequeBillBadge(QStringLiteral("VADESİ GEÇTİ"), true, this));
    if (m_texts.pendingSync)
        m_badges.push_back(new ChequeBillBadge(QStringLiteral("SENKRON BEKLİYOR"), false, this));
    for (ChequeBillBadge *badge : m_badges)
        head->addWidget(badge);
    head->addStretch(1);
    column->addLayout(head);

    m_values = new QGridLayout;
    m_values->setHorizontalSpacing(kValueGap);
    m_values->setVerticalSpacing(10);
    const std::pair<QString, QString> pairs[] = {{QStringLiteral("Cari"), m_texts.account},
                                                 {QStringLiteral("Seri / Belge"), m_texts.serial},
                                                 {QStringLiteral("Vade"), m_texts.due},
                                                 {QStringLiteral("Tutar"), m_texts.amount},
                                                 {QStringLiteral("Keşideci"), m_texts.drawer},
                                                 {QStringLiteral("Banka / Şube"), m_texts.bank}};
    // The pairs are only created and remembered here. arrangeValues() puts them into the grid, and
    // takes them out and back in whenever the number of columns changes.
    for (const auto &[label, value] : pairs)
        m_pairs.push_back(valuePair(label, value, this));
    column->addLayout(m_values);
    // The pairs flow with the card's width; without an own minimum the grid's would keep the
    // card from ever becoming narrower than three pairs.
    setMinimumWidth(kValueWidth + 32);
    // Places the pairs for the first time, since m_valueColumns starts at 0 and the column count
    // is at least 1. The card may not have its final width yet; resizeEvent() corrects the columns
    // once it does.
    arrangeValues();

    if (!m_texts.providerLine.isEmpty()) {
        QLabel *provider = moduleText(m_texts.providerLine, 13, QFont::Bold, false, this);
        provider->setObjectName(QStringLiteral("chequeBillProvider"));
        provider->setStyleSheet(QStringLiteral("color: %1;").arg(accent().name()));
        provider->setWordWrap(true);
        column->addWidget(provider);
    }
    if (!m_texts.description.isEmpty()) {
        QLabel *description = moduleText(m_texts.description, 13, QFont::Normal, true, this);
        description->setObjectName(QStringLiteral("chequeBillDescriptionText"));
        description->setWordWrap(true);
        column->addWidget(description);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Reading the history needs no right to manage, so this button is on every card. The other two
    // are left out rather than disabled when not allowed: a bounced bill, for example, is closed
    // and has no next status, so it shows the history button alone.
    m_history = cardButton(ModuleGlyph::Book, QStringLiteral("Hareket Geçmişi"), "chequeBillHistory", this);
    connect(m_history, &QPushButton::clicked, this, &ChequeBillCard::historyRequested);
    buttons->addWidget(m_history);
    if (m_texts.editable) {
        m_edit = cardButton(ModuleGlyph::Edit, QStringLiteral("Düzenle"), "chequeBillEdit", this);
        connect(m_edit, &QPushButton::clicked, this, &ChequeBillCard::editRequested);
        buttons->addWidget(m_edit);
    }
    if (m_texts.changesStatus) {
        m_status = cardButton(ModuleGlyph::Refresh, QStringLiteral("Durum Değiştir"), "chequeBillStatus", this);
        connect(m_status, &QPushButton::clicked, this, &ChequeBillCard::statusRequested);
        buttons->addWidget(m_status);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
}

void ChequeBillCard::resizeEvent(QResizeEvent *event)
{
    PanelCard::resizeEvent(event);
    arrangeValues();
}

// As many pairs a line as the card holds, at most three, as a wrapping row would place them.
void ChequeBillCard::arrangeValues()
{
    // The 32 px are the card's left and right margins of 16 px each. Each column needs 200 px and,
    // but for the last, a gap of 16 px; adding one gap to the room makes the division exact. A
    // card 664 px wide has 632 px of room, and 648 / 216 gives 3 columns; at 663 px it drops to 2,
    // and below 448 px to 1.
    const int room = width() - 32;
    const int columns = std::clamp((room + kValueGap) / (kValueWidth + kValueGap), 1, 3);
    // Most resizes keep the column count, and a change of height alone always does, so the grid is
    // left as it is.
    if (columns == m_valueColumns)
        return;
    m_valueColumns = columns;
    // All pairs leave the grid before any is put back, as their old cells would overlap the new
    // ones. removeWidget() only takes them out of the layout; they stay children of the card.
    for (QWidget *pair : m_pairs)
        m_values->removeWidget(pair);
    // A stretch stays with its column even when the column is empty. Going from 2 to 3 columns,
    // column 2 would keep the stretch it had as filler and pull the third pair away from the
    // others.
    for (int i = 0; i < m_values->columnCount(); ++i)
        m_values->setColumnStretch(i, 0);
    for (std::size_t i = 0; i < m_pairs.size(); ++i)
        m_values->addWidget(m_pairs[i], int(i) / columns, int(i) % columns, Qt::AlignLeft | Qt::AlignTop);
    // The empty column after the last pair takes all spare width, which keeps the pairs at the
    // left at equal distances.
    m_values->setColumnStretch(columns, 1);
}

// ---- Screen ----

namespace {

ModuleListOptions chequeBillListOptions()
{
    ModuleListOptions options =
        moduleListOptions(QStringLiteral("chequeBillModule"), workspaceGlyph(WorkspaceGlyph::Receipt, Qt::black),
                          QStringLiteral("Henüz çek / senet kaydı yok"),
                          QStringLiteral(
                              "İlk kaydı oluşturarak alınan ve verilen çek/senetleri cari hesaplarıyla birlikte takip "
                              "edebilirsiniz."));
    options.styleSheet = moduleStyleSheet;
    options.states.loadingTitle = QStringLiteral("Çek / senet kayıtları yükleniyor");
    options.states.loadingMessage = QStringLiteral("Vadeler ve güncel durumlar hazırlanıyor.");
    return options;
}

} // namespace

ChequeBillModule::ChequeBillModule(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent)
    : ModuleListScreen(core, chequeBillListOptions(), parent), m_finance(finance)
{
    // The catalogue entry of the open module gives the icon and the note; the line under the title
    // is the count.
    m_top = setRecordListHeader(
        *this,
        {QStringLiteral("chequeBillRefresh"), QStringLiteral("Yeni Çek / Senet"),
         moduleGlyph(ModuleGlyph::Add, Qt::white), QStringLiteral("chequeBillCreate"),
         moduleHeaderSpec({QStringLiteral("ceksenet")}, QStringLiteral("Çek & Senet"), QString(),
                          WorkspaceGlyph::Receipt, QStringLiteral("chequeBillHeader"))},
        [this] { refresh(); }, [this] { openCreate(); }, [this] { return canManage(); });
    // Named on this screen, not only read out: "Yenile" beside its icon.
    m_top.refresh->setText(QStringLiteral("Yenile"));
    m_top.refresh->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_top.refresh->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; font-weight: 700; }").arg(QColor::fromRgba(tone::blue500).name()));
    // The header's own description line carries the count, so it wraps and themes like others.
    for (QLabel *label : m_top.header->findChildren<QLabel *>()) {
        // The label is found by its role property. If the header has none with that role,
        // m_headerLine stays null and rebuildBody() leaves the count out.
        if (label->property("panelRole").toString() == QLatin1String("headerDescription"))
            m_headerLine = label;
    }
    buildFilters();

    // A card offers its changes by the same right.
    // A new record's account is named from the account list, which may come after the records.
    onFieldsChanged(this, {&finance.chequeBills, &finance.chequeBillsLoading, &core.permissions, &core.accounts},
                    [this] { rebuildBody(); });
    // The watch above is there for changes; this call builds the first body from what the fields
    // hold now.
    rebuildBody();
}

ChequeBillModule::~ChequeBillModule() = default;

void ChequeBillModule::buildFilters()
{
    // The order in which controls are added to m_filterControls is the order in which they appear
    // on screen, so a new filter has to be pushed at its place among them.
    m_filterCard = moduleFilterCard(QStringLiteral("chequeBillFilterCard"), this);
    // The rows are laid out for the card's width; their own minimum must not hold it wide.
    m_filterCard->setMinimumWidth(240);
    m_filterRows = new QVBoxLayout;
    m_filterRows->setSpacing(12);
    cardColumn(m_filterCard)->addLayout(m_filterRows);

    PanelTextFieldOptions search;
    search.label = QStringLiteral("Ara");
    search.hint = QStringLiteral("Seri, belge, cari, banka...");
    search.textInputAction = PanelTextAction::done;
    search.onSubmitted = [this](const QString &) { refresh(); };
    m_search = new PanelTextField(search, m_filterCard);
    m_search->setObjectName(QStringLiteral("chequeBillSearch"));
    if (QLineEdit *line = m_search->lineEdit())
        line->addAction(workspaceGlyph(WorkspaceGlyph::Search, ThemaColor::textSecondary(this)),
                        QLineEdit::LeadingPosition);
    m_filterControls.push_back(m_search);
    const auto dropdown = [this](const QString &label, const std::vector<FormChoice> &choices, QComboBox **combo,
                                 const char *name) {
        // The box holding both label and combo goes into the list, because that is what gets a
        // width and a place; the combo itself comes back through the pointer for reading the
        // choice.
        QWidget *box = formDropdown(label, choices, combo, m_filterCard);
        (*combo)->setObjectName(QString::fromLatin1(name));
        m_filterControls.push_back(box);
    };
    dropdown(QStringLiteral("Tür"), chequeBillTypeChoices(true), &m_typeCombo, "chequeBillTypeFilter");
    dropdown(QStringLiteral("Yön"), chequeBillDirectionChoices(true), &m_directionCombo, "chequeBillDirectionFilter");
    dropdown(QStringLiteral("Durum"), chequeBillStatusFilterChoices(), &m_statusCombo, "chequeBillStatusFilter");
    dropdown(QStringLiteral("Vade"), chequeBillDueChoices(), &m_dueCombo, "chequeBillDueFilter");
    m_filter = moduleFilterButton(moduleGlyph(ModuleGlyph::Filter, Qt::white), QStringLiteral("chequeBillFilterApply"),
                                  m_filterCard);
    m_filterControls.push_back(m_filter);
    addTopBlock(m_filterCard);

    // Choosing only stores the choice; nothing is read until "Filtrele", "Yenile" or Enter.
    connect(m_typeCombo, &QComboBox::activated, this, [this] { m_type = formComboValue(m_typeCombo); });
    connect(m_directionCombo, &QComboBox::activated, this, [this] { m_direction = formComboValue(m_directionCombo); });
    connect(m_statusCombo, &QComboBox::activated, this, [this] { m_status = formComboValue(m_statusCombo); });
    connect(m_dueCombo, &QComboBox::activated, this,
            [this] { m_due = formComboValue(m_dueCombo).value_or(QStringLiteral("ALL")); });
    connect(m_filter, &QPushButton::clicked, this, &ChequeBillModule::refresh);
    // The card is a plain child widget, so its resizes are seen through this screen's
    // eventFilter(). The direct call after it needs every control to be in the list already.
    m_filterCard->installEventFilter(this);
    arrangeFilters();
}

bool ChequeBillModule::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filterCard && event->type() == QEvent::Resize)
        arrangeFilters();
    return ModuleListScreen::eventFilter(watched, event);
}

// One wrapping row: from 700 px on the controls keep their widths and flow into as many lines as
// they need; narrower, each takes a line of its own at the full width.
void ChequeBillModule::arrangeFilters()
{
    // The width left inside the card's horizontal margins. It is compared with the last one so
    // that a change of height, which laying out the rows can itself cause, does not start the work
    // again.
    const int width = m_filterCard->contentsRect().width() - 32;
    if (width == m_arrangedWidth)
        return;
    m_arrangedWidth = width;
    m_wide = m_filterCard->width() >= kFilterBreakpoint;
    // Takes the old lines apart. Deleting a layout item does not delete its widget, so the
    // controls survive as children of the card; each emptied row is itself the item taken from the
    // outer layout and is deleted with it.
    while (QLayoutItem *item = m_filterRows->takeAt(0)) {
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *inner = row->takeAt(0))
                delete inner;
        }
        delete item;
    }
    QHBoxLayout *row = nullptr;
    int used = 0;
    constexpr int gap = 12;
    for (QWidget *control : m_filterControls) {
        int wanted = control == m_search   ? kSearchWidth
                     : control == m_filter ? control->sizeHint().width()
                                           : kChoiceWidth;
        if (m_wide) {
            control->setFixedWidth(wanted);
            control->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        } else {
            // A fixed width sets both the minimum and the maximum, so both have to be undone
            // before the control can take the full line.
            control->setMinimumWidth(0);
            control->setMaximumWidth(QWIDGETSIZE_MAX);
            control->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        }
        // A control starts a new line when it no longer fits with its gap. With 668 px to fill,
        // the search and two choices use 260 + 192 + 192 = 644 px; the third choice would make 836
        // px and opens the second line. In narrow layout each control opens its own.
        if (!row || !m_wide || used + gap + wanted > width) {
            row = new QHBoxLayout;
            row->setSpacing(gap);
            m_filterRows->addLayout(row);
            used = 0;
        } else {
            used += gap;
        }
        used += wanted;
        row->addWidget(control, m_wide ? 0 : 1, Qt::AlignBottom);
    }
    if (m_wide) {
        // The cast holds because only the row layouts created above are ever added to
        // m_filterRows. The stretch at the end keeps fixed-width controls at the left.
        for (int i = 0; i < m_filterRows->count(); ++i)
            static_cast<QHBoxLayout *>(m_filterRows->itemAt(i)->layout())->addStretch(1);
    }
}

bool ChequeBillModule::canManage() const { return core().hasPermission(kManage); }

void ChequeBillModule::refresh()
{
    // The search text is read from the field at this moment, so typed text counts even without
    // Enter. A choice that was never made, or set back to "Tümü", goes out as empty text; the due
    // filter always sends a word, "ALL" when it does not narrow the list.
    m_finance.loadChequeBills(m_search->text(), m_type.value_or(QString()), m_direction.value_or(QString()),
                              m_status.value_or(QString()), m_due);
}

ChequeBillEditDialog *ChequeBillModule::openCreate()
{
    // Nothing is read when it closes: the save reloads the list itself.
    auto *dialog = new ChequeBillEditDialog(core(), m_finance, std::nullopt, this);
    // open() shows the dialog and returns at once, so the caller gets it while the user is still
    // filling it in. The missing record is what makes it a form for a new one.
    dialog->open();
    return dialog;
}

ChequeBillEditDialog *ChequeBillModule::openEdit(const Json &record)
{
    auto *dialog = new ChequeBillEditDialog(core(), m_finance, record, this);
    dialog->open();
    return dialog;
}

ChequeBillStatusDialog *ChequeBillModule::openStatus(const Json &record)
{
    auto *dialog = new ChequeBillStatusDialog(core(), m_finance, record, this);
    dialog->open();
    return dialog;
}

QCoro::Task<void> ChequeBillModule::showHistory(Json record, QPointer<QWidget> card)
{
    // Both parameters are taken by value because this is a coroutine: a reference to the card's
    // record would dangle if the card were deleted while the history is being read.
    const QString id = toQString(jsonText(jsonMember(record, "id")));
    if (chequeBillHistoryWaitsForSync(id)) {
        core().showMessage(QStringLiteral("Senkron Bekleniyor"),
                           QStringLiteral("Çevrimdışı oluşturulan kayıt sunucuya eşitlendikten sonra ayrıntılı "
                                          "hareket geçmişi açılabilir."));
        co_return;
    }
    // The screen itself can be deleted during the wait. After co_await neither this nor its
    // members may be used before self has been checked.
    const QPointer<ChequeBillModule> self(this);
    const std::vector<Json> events = co_await m_finance.loadChequeBillHistory(id);
    // A reload may have replaced the cards meanwhile: a history for a card no longer shown
    // would belong to nothing on screen.
    if (!self || !card || !card->isVisible())
        co_return;
    auto *dialog = new ChequeBillHistoryDialog(events, this);
    dialog->open();
}

void ChequeBillModule::rebuildBody()
{
    const std::vector<Json> &rows = m_finance.chequeBills.get();
    // One day for the whole build, so the count in the header and the due marks on the cards agree
    // even if midnight passes in between.
    const QDate day = today();
    const ChequeBillHeaderLine line = chequeBillHeaderLine(rows, day);
    if (m_headerLine) {
        m_headerLine->setText(line.text);
        // An empty style sheet takes back the amber of an earlier build once no late record is
        // left.
        m_headerLine->setStyleSheet(line.warning ? QStringLiteral("color: %1;").arg(amber().name()) : QString());
    }
    // Read once per build and handed to every card.
    const bool manage = canManage();
    const JsonRows accounts = core().accounts.rows();
    // The builder captures local values by reference, so it may run only while rebuildBody() does.
    // The record given to the card, and later to the dialogs, is the copy with the account name
    // filled in, not the stored row.
    showCards(readOf(m_finance.chequeBills, &m_finance.chequeBillsLoading), rows, [&](const Json &row) {
        auto *card = new ChequeBillCard(chequeBillShown(row, accounts), manage, day, this);
        connect(card, &ChequeBillCard::historyRequested, this,
                [this, card] { showHistory(card->record(), QPointer<QWidget>(card)); });
        connect(card, &ChequeBillCard::editRequested, this, [this, card] { openEdit(card->record()); });
        connect(card, &ChequeBillCard::statusRequested, this, [this, card] { openStatus(card->record()); });
        return card;
    });
}

KORVANE_MODULE_SCREEN(ChequeBillModule, FinanceFamily)

} // namespace korvane
