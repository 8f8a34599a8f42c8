/*
 * Runs a list screen as one column: top blocks, truncation strip, loading, error and empty blocks,
 * then the cards or a table, and a closing stretch. A read described by `readOf` goes to
 * `showCards` or `showTable`, which reduce it to one state, and `showState` sets the blocks'
 * visibility from that. `m_topCount` marks where the top blocks end, and `m_compact` carries the
 * window's height class to the spacing and the table margins. The free functions after the class
 * build the filter bars, card rows, chips and menus that go into such a column.
 */
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"

#include "cli/panelCli/workspaceCore.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "components/panelComponent/widgets/windowSizeWatch.h"
#include "layouts/panelPage/modules/kit/lists/filterFlow.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "components/panelComponent/widgets/flowLayout.h"

#include <QComboBox>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

// An amber strip in either theme: the list is not all there is.
QFrame *moduleTruncatedStrip(QLabel **text, QWidget *parent)
{
    auto *strip = new QFrame(parent);
    // The sheet's selectors match this name, so the two have to change together. It also keeps the
    // border off other frames.
    strip->setObjectName(QStringLiteral("moduleListTruncated"));
    strip->setAttribute(Qt::WA_StyledBackground);
    const QString amber = QColor::fromRgba(tone::amber500).name();
    strip->setStyleSheet(QStringLiteral("QFrame#moduleListTruncated { background-color: rgba(245,158,11,0.10); "
                                        "border: 1px solid rgba(245,158,11,0.45); border-radius: 12px; }"
                                        "QFrame#moduleListTruncated QLabel { color: %1; background: transparent; }")
                             .arg(amber));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(14, 10, 14, 10);
    *text = new QLabel(strip);
    (*text)->setObjectName(QStringLiteral("moduleListTruncatedText"));
    (*text)->setTextFormat(Qt::PlainText);
    (*text)->setWordWrap(true);
    QFont font = (*text)->font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    (*text)->setFont(font);
    row->addWidget(*text);
    // Starts hidden; `showState` shows it only over rows and with a text to show.
    strip->hide();
    return strip;
}

ModuleListOptions moduleListOptions(const QString &objectName, const QIcon &emptyIcon, const QString &emptyTitle,
                                    const QString &emptyMessage)
{
    ModuleListOptions options;
    options.objectName = objectName;
    options.states.emptyIcon = emptyIcon;
    options.states.emptyTitle = emptyTitle;
    options.states.emptyMessage = emptyMessage;
    return options;
}

ModuleListScreen::ModuleListScreen(WorkspaceCore &core, ModuleListOptions options, QWidget *parent)
    : QWidget(parent), m_core(core), m_options(std::move(options))
{
    setObjectName(m_options.objectName);
    // Overwrites whatever the caller put in the policy: the error title alone decides. Options
    // straight from `moduleListOptions` have no error title, so errors are off until a caller
    // fills one in.
    m_options.policy.showsErrors = !m_options.states.errorTitle.isEmpty();
    if (m_options.styleSheet)
        setStyleSheet(m_options.styleSheet(this));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(m_options.spacing);
    // A short window closes the gaps between the header, the filters and the list.
    new WindowSizeWatch(this, [this](QSize window) {
        // A screen that is itself the top-level window is left out and keeps its normal gaps.
        m_compact = this->window() != this && moduleTopCompact(window);
        // The smaller value wins, so compact mode never widens a gap: a spacing of 14 becomes 6,
        // one of 4 stays 4.
        m_column->setSpacing(m_compact ? std::min(m_options.spacing, 6) : m_options.spacing);
        fitTable();
    });

    // Only one of the blocks below shows at a time; hidden ones take no room.
    m_notice = moduleTruncatedStrip(&m_noticeText, this);
    m_column->addWidget(m_notice);
    const ModuleListStates &states = m_options.states;
    m_loading = new PanelLoadingState(states.loadingTitle, states.loadingMessage, this);
    m_loading->setObjectName(states.loadingName);
    m_loading->hide();
    m_column->addWidget(m_loading);
    // Looks up `onRetry` in the stored options when the button is pressed; with none set, the
    // press does nothing.
    const auto retry = [this] {
        if (m_options.onRetry)
            m_options.onRetry();
    };
    m_error = new PanelErrorState(states.errorTitle, states.errorMessage, retry, QIcon(), QStringLiteral("Tekrar Dene"),
                                  this);
    m_error->setObjectName(QStringLiteral("moduleListError"));
    m_error->hide();
    m_column->addWidget(m_error);
    // Makes the first empty card. It has to come after the error block is in the column, since the
    // card's place is counted from there.
    setEmptyTexts(states.emptyTitle, states.emptyMessage);
    m_cards = new QVBoxLayout;
    m_cards->setSpacing(10);
    m_column->addLayout(m_cards);
    // Takes the spare height, so a short list stays at the top of the screen.
    m_column->addStretch(1);

    // The screen is the receiver, so both connections end with it. `core` is held by reference and
    // must outlive the screen.
    connect(&core.permissions, &ObservableBase::changed, this, &ModuleListScreen::refreshAllowed);
    connect(&core.access, &ObservableBase::changed, this, &ModuleListScreen::refreshAllowed);
}

ModuleListScreen::~ModuleListScreen() = default;

PanelModuleHeader *ModuleListScreen::setHeader(const ModuleHeaderSpec &spec, QWidget *actions, const Json &entry)
{
    PanelModuleHeader *header = moduleHeader(m_core, spec, actions, this, entry);
    // Goes in at 0 and counts as a top block, so the header ends up above blocks that were added
    // before it.
    m_column->insertWidget(0, header);
    ++m_topCount;
    return header;
}

// `m_topCount` is the index just past the last top block. With a header and one block it is 2: the
// new block goes in at 2, right above the strip, and the count becomes 3.
void ModuleListScreen::addTopBlock(QWidget *block) { m_column->insertWidget(m_topCount++, block); }

// In a short window the table's tools sit closer to the card's top.
void ModuleListScreen::fitTable()
{
    // Only the top margin differs, 10 instead of 16. With cards, or before `setTable`, there is
    // nothing to fit; `setTable` calls this again so that a window already found short still
    // counts.
    if (m_table)
        m_table->layout()->setContentsMargins(m_compact ? QMargins(16, 10, 16, 16) : QMargins(16, 16, 16, 16));
}

void ModuleListScreen::setTable(SmartDataTable *table)
{
    m_table = table;
    fitTable();
    // Where the cards would be: right above the closing stretch. It shows until a read says
    // otherwise; a screen whose table speaks for every state never says otherwise.
    m_column->insertWidget(m_column->indexOf(m_cards) + 1, table);
    // Without this the initial `Empty` would stand, and `emptyState` would return a card that is
    // hidden.
    m_state = ModuleListState::Rows;
}

void ModuleListScreen::showWhenAllowed(QWidget *action, std::function<bool()> allowed)
{
    m_allowed.emplace_back(action, std::move(allowed));
    // Runs the checks now, so the new action does not wait for the next permission change to get
    // its visibility.
    refreshAllowed();
}

void ModuleListScreen::refreshAllowed()
{
    // The pointers are guarded: an action that has been destroyed reads as null and its check is
    // not run. Each `allowed` must be callable.
    for (const auto &[action, allowed] : m_allowed) {
        if (action)
            action->setVisible(allowed());
    }
}

void ModuleListScreen::setEmptyTexts(const QString &title, const QString &message)
{
    // Repeating the same wording keeps the present card. The test on `m_empty` lets the
    // constructor's call through, although the stored texts already equal its arguments.
    if (m_empty && title == m_options.states.emptyTitle && message == m_options.states.emptyMessage)
        return;
    // The empty card takes its texts once: a new wording is a new card in the same place.
    int index = m_column->indexOf(m_error) + 1;
    bool shown = false;
    if (m_empty) {
        index = m_column->indexOf(m_empty);
        // `isHidden` reads the card's own flag, so a card due to show is carried over even while
        // the whole screen is off screen, where `isVisible` would say false.
        shown = !m_empty->isHidden();
        m_empty->hide();
        // Deleted later because the call may come from this card's own action button. Until then
        // it stays in the column, hidden, one place below its successor.
        m_empty->deleteLater();
    }
    const ModuleListStates &states = m_options.states;
    // In the constructor's call the arguments refer to these very fields, and the assignments then
    // change nothing.
    m_options.states.emptyTitle = title;
    m_options.states.emptyMessage = message;
    m_empty = new PanelEmpty(states.emptyIcon, title, message, states.emptyActionLabel, states.onEmptyAction, this);
    m_empty->setObjectName(states.emptyName);
    m_empty->setVisible(shown);
    m_column->insertWidget(index, m_empty);
}

ModuleListRead ModuleListScreen::readOf(const ObservableList<Json> &list, const Observable<bool> *loading) const
{
    ModuleListRead read;
    // A caller that passes no flag gets false, so its list is not reported as loading.
    read.loading = loading && loading->get();
    read.failed = m_core.listReadFailed(list);
    read.hasMore = m_core.listHasMore(list);
    return read;
}

void ModuleListScreen::showCards(const ModuleListRead &read, const std::vector<Json> &rows, const CardFactory &makeCard)
{
    // Done whatever the state turns out to be: `showState` does not touch the cards, so old ones
    // would stay beside a loading, error or empty block.
    clearCards();
    const ModuleListState state = moduleListState(read, !rows.empty(), m_options.policy);
    if (state == ModuleListState::Rows) {
        for (const Json &row : rows)
            m_cards->addWidget(makeCard(row));
    }
    // The notice is built from the number of rows even when no cards were made; `showState` keeps
    // the strip hidden outside `Rows`.
    showState(state, moduleListTruncatedText(read.hasMore, rows.size()));
}

void ModuleListScreen::showTable(const ModuleListRead &read, std::size_t rows)
{
    // Only the count matters here: 0 rows is judged by the same rule as an empty card list.
    showState(moduleListState(read, rows > 0, m_options.policy), moduleListTruncatedText(read.hasMore, rows));
}

void ModuleListScreen::showState(ModuleListState state, const QString &notice)
{
    m_state = state;
    // Everything below compares against this one state, so two state blocks cannot show together.
    // The strip is an addition to the rows, not a state of its own.
    const bool rows = state == ModuleListState::Rows;
    m_noticeText->setText(notice);
    m_notice->setVisible(rows && !notice.isEmpty());
    m_loading->setVisible(state == ModuleListState::Loading);
    m_error->setVisible(state == ModuleListState::Error);
    m_empty->setVisible(state == ModuleListState::Empty);
    // The table gives way to each other state, and a list of cards has none to hide.
    if (m_table)
        m_table->setVisible(rows);
}

// These three getters go by the stored state and not by visibility, so they answer the same while
// the screen itself is not shown.
PanelEmpty *ModuleListScreen::emptyState() const { return m_state == ModuleListState::Empty ? m_empty : nullptr; }

PanelLoadingState *ModuleListScreen::loadingState() const
{
    return m_state == ModuleListState::Loading ? m_loading : nullptr;
}

PanelErrorState *ModuleListScreen::errorState() const { return m_state == ModuleListState::Error ? m_error : nullptr; }

// Asks for the strip's own flag, so it can be true before the screen is on display.
bool ModuleListScreen::truncatedShown() const { return !m_notice->isHidden(); }

std::vector<QWidget *> ModuleListScreen::cardWidgets() const
{
    // Cards waiting for deletion are absent, because `clearCards` has already taken them out of
    // the layout. Layout items that hold no widget, such as spacers, are passed over.
    std::vector<QWidget *> widgets;
    for (int i = 0; i < m_cards->count(); ++i) {
        if (QWidget *widget = m_cards->itemAt(i)->widget())
            widgets.push_back(widget);
    }
    return widgets;
}

void ModuleListScreen::clearCards()
{
    // Takes from the front until the layout is empty. `takeAt` hands over the item, which is
    // deleted here at once; the widget is separate from it and goes later.
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Out of the layout, the card is still a child of the screen until the event loop
            // deletes it, so it would stay painted at its old place if not hidden.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

void ModuleListScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only a real change of colours: setting the sheet changes the palette once more.
    if (event->type() == QEvent::PaletteChange && m_options.styleSheet) {
        // The function must return the same text for the same colours: the palette change caused
        // by setting the sheet comes back here, and the equal text ends the round.
        const QString sheet = m_options.styleSheet(this);
        if (sheet != styleSheet())
            setStyleSheet(sheet);
    }
}

// ---- Filter bar ----

PanelCard *moduleFilterCard(const QString &objectName, QWidget *parent)
{
    auto *card = new PanelCard(nullptr, {16, 16, 16, 16}, 20, parent);
    card->setObjectName(objectName);
    // In a short window the card tightens and the search field of a one-field bar gives its
    // label up to its hint, which says the same (beside other fields a label tells them apart).
    // Applied once the screen has put its fields in the card.
    new WindowSizeWatch(card, [card](QSize window) {
        const bool compact = moduleTopCompact(window);
        // The card is the timer's context, so nothing runs if it is destroyed first. `compact` is
        // copied because the call happens after this handler has returned.
        QTimer::singleShot(0, card, [card, compact] {
            card->layout()->setContentsMargins(compact ? QMargins(16, 8, 16, 8) : QMargins(16, 16, 16, 16));
            const QList<PanelTextField *> fields = card->findChildren<PanelTextField *>();
            for (PanelTextField *field : fields) {
                // Counts the text fields at any depth in the card. The label may go only if a hint
                // is there to take its place.
                if (fields.size() > 1 || field->options().hint.isEmpty() || !field->lineEdit())
                    continue;
                if (QLabel *label = field->findChild<QLabel *>(QStringLiteral("panelFieldLabel")))
                    label->setVisible(!compact);
                field->lineEdit()->setProperty("panelDensity", compact ? QStringLiteral("compact") : QString());
                // Style sheet rules that depend on a property are not matched again when it
                // changes; unpolishing and polishing makes the new value take effect.
                field->lineEdit()->style()->unpolish(field->lineEdit());
                field->lineEdit()->style()->polish(field->lineEdit());
            }
        });
    });
    return card;
}

QPushButton *moduleFilterButton(const QIcon &icon, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(icon, QStringLiteral("Filtrele"), parent);
    button->setObjectName(objectName);
    button->setProperty("panelButton", QStringLiteral("filled"));
    // Push buttons in a dialog are auto-default, so Enter in a field could press this one, on top
    // of the search field's own Enter handling.
    button->setAutoDefault(false);
    return button;
}

ModuleSearchFilter moduleSearchFilter(const ModuleSearchFilterSpec &spec, std::function<void()> onApply,
                                      QWidget *parent)
{
    const FlowingFilterCard bar = flowingFilterCard(spec.cardName, parent);
    ModuleSearchFilter filter;
    filter.card = bar.card;

    PanelTextFieldOptions search;
    search.label = spec.searchLabel;
    search.hint = spec.searchHint;
    search.textInputAction = PanelTextAction::done;
    // Takes a copy, since the original is moved into the button below. Anything `onApply` holds by
    // value thus exists once for Enter and once for the button.
    search.onSubmitted = [onApply](const QString &) { onApply(); };
    filter.search = namedTextField(spec.searchName, search, bar.host);
    filter.search->setFixedWidth(spec.fieldWidth);
    bar.flow->addWidget(filter.search);

    bar.addDropdown(spec.choiceLabel, spec.choices, &filter.choice, spec.choiceName, spec.fieldWidth);
    // The search field's preferred height sets the height of the button's box, which puts the
    // button on the input line. The field must therefore be made first.
    filter.apply = bar.addApply(spec.applyName, filter.search->sizeHint().height(), std::move(onApply));
    return filter;
}

ModuleChoiceFilter moduleChoiceFilter(const ModuleChoiceFilterSpec &spec, std::function<void()> onApply,
                                      QWidget *parent)
{
    const FlowingFilterCard bar = flowingFilterCard(spec.cardName, parent);
    ModuleChoiceFilter filter;
    filter.card = bar.card;
    // Ends as the tallest box: heights of 58, 62 and 58 give 62. `spec.fields` needs at least one
    // entry, as with none the button's box would get a height of 0.
    int fieldHeight = 0;
    for (const ModuleChoiceFilterField &field : spec.fields) {
        QComboBox *combo = nullptr;
        QWidget *box = bar.addDropdown(field.label, field.choices, &combo, field.objectName, spec.fieldWidth);
        // Kept in step with `spec.fields`: `choices[i]` is the dropdown of field `i`.
        filter.choices.push_back(combo);
        fieldHeight = std::max(fieldHeight, box->sizeHint().height());
    }
    filter.apply = bar.addApply(spec.applyName, fieldHeight, std::move(onApply));
    return filter;
}

QPushButton *moduleClearButton(const QString &objectName, QWidget *parent, const QIcon &icon)
{
    auto *button = new QPushButton(icon, QStringLiteral("Temizle"), parent);
    button->setObjectName(objectName);
    button->setProperty("panelButton", QStringLiteral("text"));
    // Keeps Enter in a dialog's field from pressing this button.
    button->setAutoDefault(false);
    return button;
}

// ---- Cards ----

ModuleCardLayout moduleCardLayout(PanelCard *card, const QIcon &glyph, int glyphSize, const QColor &glyphColor,
                                  const QString &title, const QString &titleName, int textSpacing)
{
    // Hands over to the overload below with the glyph as `lead`. The colour function ignores the
    // widget it is given, so the glyph keeps this colour when the theme changes.
    return moduleCardLayout(card,
                            new PanelIconLabel(
                                glyph, glyphSize, [glyphColor](const QWidget *) { return glyphColor; }, card),
                            title, titleName, textSpacing);
}

QWidget *moduleCardTile(const QIcon &glyph, const QColor &color, int size, const QString &objectName, QWidget *parent)
{
    auto *tile = new QFrame(parent);
    tile->setObjectName(objectName);
    tile->setFixedSize(size, size);
    // The name goes into the selector so that the tint stays on the tile and off the glyph inside;
    // it must be usable as a style sheet id. The divisions are whole numbers: a size of 42 gives a
    // radius of 10 and a glyph of 21.
    tile->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: rgba(%2,%3,%4,0.14); border-radius: %5px; }")
                            .arg(objectName)
                            .arg(color.red())
                            .arg(color.green())
                            .arg(color.blue())
                            .arg(size / 4));
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new PanelIconLabel(
                          glyph, size / 2, [color](const QWidget *) { return color; }, tile),
                      0, Qt::AlignCenter);
    return tile;
}

ModuleCardLayout moduleCardLayout(PanelCard *card, QWidget *lead, const QString &title, const QString &titleName,
                                  int textSpacing)
{
    ModuleCardLayout layout;
    layout.row = new QHBoxLayout;
    layout.row->setSpacing(12);
    // Joins the card's own column, so `lead` becomes a child of the card even if it was made
    // without a parent.
    cardColumn(card)->addLayout(layout.row);
    layout.row->addWidget(lead, 0, Qt::AlignTop);
    layout.texts = new QVBoxLayout;
    layout.texts->setSpacing(textSpacing);
    layout.head = new QHBoxLayout;
    layout.head->setSpacing(8);
    layout.title = moduleText(title, 15, QFont::ExtraBold, false, card);
    layout.title->setObjectName(titleName);
    layout.head->addWidget(layout.title);
    layout.texts->addLayout(layout.head);
    // The stretch of 1 gives the texts the spare width, while `lead` stays at the top left however
    // many lines are added.
    layout.row->addLayout(layout.texts, 1);
    return layout;
}

QLabel *moduleCardChip(const QString &text, const QColor &color, const QString &objectName, QWidget *parent)
{
    QLabel *chip = moduleText(text, 11, QFont::Bold, false, parent);
    chip->setObjectName(objectName);
    // No selector here, unlike the tile: the rules apply to the label directly, and the object
    // name plays no part in them.
    chip->setStyleSheet(QStringLiteral("color: %1; background-color: rgba(%2,%3,%4,0.12); border-radius: 9px; "
                                       "padding: 2px 9px;")
                            .arg(color.name())
                            .arg(color.red())
                            .arg(color.green())
                            .arg(color.blue()));
    return chip;
}

QToolButton *moduleCardAction(const QIcon &icon, const QString &toolTip, const QString &objectName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setProperty("accountingAction", true);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QToolButton *moduleCardMenu(const QString &toolTip, const QString &objectName, QWidget *card,
                            std::function<void(QMenu *)> fill, QMenu **menu)
{
    QToolButton *button = moduleCardAction(workspaceGlyph(WorkspaceGlyph::More, ThemaColor::textSecondary(card)),
                                           toolTip, objectName, card);
    // `setMenu` does not take ownership, so the button is the parent and the menu is deleted with
    // it.
    auto *entries = new QMenu(button);
    // Runs before each opening, and nothing here empties the menu first: `fill` has to clear the
    // old entries itself or they pile up. It must not be empty either.
    QObject::connect(entries, &QMenu::aboutToShow, card, [entries, fill = std::move(fill)] { fill(entries); });
    button->setMenu(entries);
    // Opens the menu on the press itself; the button has no action of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    if (menu)
        *menu = entries;
    return button;
}

QStringList moduleCardMenuEntries(QMenu *menu)
{
    QStringList labels;
    if (!menu)
        return labels;
    // Emitting the signal by hand runs `fill` just as an opening would, without putting the menu
    // on screen. The entries read below are thus rebuilt on each call.
    Q_EMIT menu->aboutToShow();
    for (const QAction *action : menu->actions())
        labels.append(action->isSeparator() ? QString() : action->text());
    return labels;
}

void moduleCardFade(QWidget *card)
{
    // The effect covers the card with everything in it. A widget holds one effect and deletes the
    // former when given another, so fading twice still gives 0.62.
    auto *effect = new QGraphicsOpacityEffect(card);
    effect->setOpacity(0.62);
    card->setGraphicsEffect(effect);
}

// ---- Head card ----

ModuleListCardHead::ModuleListCardHead(const QString &title, const QString &subtitle, QWidget *parent)
    : PanelCard(nullptr, {20, 18, 20, 18}, 20, parent)
{
    m_column = cardColumn(this);
    m_column->setSpacing(14);
    m_titleRow = new QHBoxLayout;
    m_titleRow->setSpacing(14);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(moduleText(title, 18, QFont::ExtraBold, false, this));
    // Without a subtitle no label is made, so no empty line or gap is left under the title.
    if (!subtitle.isEmpty()) {
        QLabel *line = moduleText(subtitle, 13, QFont::Normal, true, this);
        line->setWordWrap(true);
        texts->addWidget(line);
    }
    // The texts take the spare width, which pushes an action added later to the right edge.
    m_titleRow->addLayout(texts, 1);
    m_column->addLayout(m_titleRow);
}

void ModuleListCardHead::setAction(QWidget *action)
{
    action->setParent(this);
    // Appends to the title row: a second call puts its action beside the first and does not
    // replace it.
    m_titleRow->addWidget(action, 0, Qt::AlignVCenter);
}

QHBoxLayout *ModuleListCardHead::filterRow()
{
    // Made on demand so that a head without filters has no empty row. The row lands below what the
    // column holds at the first call, so a note added earlier would stand above the filters.
    if (!m_filters) {
        m_filters = new QHBoxLayout;
        m_filters->setSpacing(10);
        m_column->addLayout(m_filters);
    }
    return m_filters;
}

void ModuleListCardHead::addNote(QLabel *note)
{
    note->setParent(this);
    // Notes stack in call order, each below what is already in the column.
    m_column->addWidget(note);
}

} // namespace korvane
