#pragma once

// The base of every list screen: the header from the module's catalogue entry, the filter bar,
// the list itself (cards or one smart table) and the states around it: loading, empty, error,
// and the note that the server holds more rows than the list shows. Header actions follow the
// user's permissions. A screen builds its header and filters on it, then hands it each new read
// and its rows; the base decides what shows.

#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "core/json.h"
#include "core/observable.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace korvane {

// The texts and names of a list's states. No error state without an error title: a failed read
// then shows as empty (its notice has said why).
struct ModuleListStates
{
    QIcon emptyIcon;
    QString emptyTitle;
    QString emptyMessage;
    QString emptyName;
    QString loadingTitle;
    QString loadingMessage;
    QString loadingName;
    QString errorTitle;
    QString errorMessage;
    // A button under the empty state's texts (a rescan), only when both are given.
    QString emptyActionLabel;
    std::function<void()> onEmptyAction;
};

struct ModuleListOptions
{
    QString objectName;
    // The screen's own sheet in the current theme, set again when the theme changes; none: no
    // sheet of its own.
    std::function<QString(const QWidget *)> styleSheet;
    int spacing = 14;
    ModuleListPolicy policy; // `showsErrors` follows whether the states have an error title
    ModuleListStates states;
    // The error state's "Tekrar Dene".
    std::function<void()> onRetry;
};

// A list named `objectName` with its empty state; the rest as the defaults.
ModuleListOptions moduleListOptions(const QString &objectName, const QIcon &emptyIcon, const QString &emptyTitle,
                                    const QString &emptyMessage = {});

class ModuleListScreen : public QWidget
{
    Q_OBJECT
public:
    ModuleListScreen(WorkspaceCore &core, ModuleListOptions options, QWidget *parent = nullptr);
    ~ModuleListScreen() override;

    // ---- Building (in screen order) ----
    // The header over the catalogue entry (the open module's when `entry` is empty).
    PanelModuleHeader *setHeader(const ModuleHeaderSpec &spec, QWidget *actions, const Json &entry = Json());
    // A block under the header: the filter bar, a tab's head card.
    void addTopBlock(QWidget *block);
    // The list is this table instead of cards, shown until `showTable` says otherwise; the table
    // keeps its own empty state for what its own search leaves out.
    void setTable(SmartDataTable *table);
    // `action` is shown only while `allowed` says so, asked again whenever the user's permissions
    // or branch access change.
    void showWhenAllowed(QWidget *action, std::function<bool()> allowed);
    // New texts for the empty state (a permission or a filter changes what "nothing" means).
    void setEmptyTexts(const QString &title, const QString &message);

    // ---- Showing a read ----
    // What the controller says of `list`'s latest read; `loading` is the list's own flag.
    ModuleListRead readOf(const ObservableList<Json> &list, const Observable<bool> *loading = nullptr) const;
    using CardFactory = std::function<QWidget *(const Json &row)>;
    // One card a row when the read has rows to show, else the state it is in. The old cards go
    // later, not now: one of them may have sent the signal that led here.
    void showCards(const ModuleListRead &read, const std::vector<Json> &rows, const CardFactory &makeCard);
    // The table, or the state the read is in; the caller has handed the table its rows.
    void showTable(const ModuleListRead &read, std::size_t rows);

    // ---- What screens and tests look at ----
    WorkspaceCore &core() const { return m_core; }
    ModuleListState state() const { return m_state; }
    // Each state's block only while it shows, else null.
    PanelEmpty *emptyState() const;
    PanelLoadingState *loadingState() const;
    PanelErrorState *errorState() const;
    // The blocks themselves, whether shown or not.
    PanelEmpty *emptyBlock() const { return m_empty; }
    PanelLoadingState *loadingBlock() const { return m_loading; }
    PanelErrorState *errorBlock() const { return m_error; }
    // "İlk N kayıt gösteriliyor; aramayı daraltın." over a list cut short; hidden otherwise.
    QLabel *truncatedNotice() const { return m_noticeText; }
    bool truncatedShown() const;
    QVBoxLayout *cardLayout() const { return m_cards; }
    // The cards of type `Card` now in the list, in order.
    template <typename Card>
    std::vector<Card *> cardsOf() const
    {
        std::vector<Card *> found;
        for (QWidget *widget : cardWidgets()) {
            if (auto *card = qobject_cast<Card *>(widget))
                found.push_back(card);
        }
        return found;
    }

protected:
    void changeEvent(QEvent *event) override;

private:
    std::vector<QWidget *> cardWidgets() const;
    void clearCards();
    void showState(ModuleListState state, const QString &notice);
    void refreshAllowed();
    void fitTable();

    WorkspaceCore &m_core;
    ModuleListOptions m_options;
    QVBoxLayout *m_column = nullptr;
    int m_topCount = 0;
    QFrame *m_notice = nullptr;
    QLabel *m_noticeText = nullptr;
    QPointer<PanelLoadingState> m_loading;
    QPointer<PanelEmpty> m_empty;
    QPointer<PanelErrorState> m_error;
    QVBoxLayout *m_cards = nullptr;
    SmartDataTable *m_table = nullptr;
    bool m_compact = false; // a short window: tighter gaps
    ModuleListState m_state = ModuleListState::Empty;
    std::vector<std::pair<QPointer<QWidget>, std::function<bool()>>> m_allowed;
};

// The amber strip that says a list is not all there is; hidden until shown. Its text goes into
// `*text` (named "moduleListTruncatedText").
QFrame *moduleTruncatedStrip(QLabel **text, QWidget *parent);

// A list's filter bar: a card named `objectName` whose content goes into `row` (a row of its
// own unless the screen lays it out otherwise).
PanelCard *moduleFilterCard(const QString &objectName, QWidget *parent);
// "Filtrele" (filled, `icon` white) and "Temizle" (a text button, `icon` optional).
QPushButton *moduleFilterButton(const QIcon &icon, const QString &objectName, QWidget *parent);
QPushButton *moduleClearButton(const QString &objectName, QWidget *parent, const QIcon &icon = {});

// A filter card of one search field and one choice, with "Filtrele" on the fields' input line,
// flowing onto more lines when narrow. Enter in the search and "Filtrele" run `onApply`; choosing
// only records the choice. The fields are `fieldWidth` wide.
struct ModuleSearchFilter
{
    PanelCard *card = nullptr;
    PanelTextField *search = nullptr;
    QComboBox *choice = nullptr;
    QPushButton *apply = nullptr;
};
struct ModuleSearchFilterSpec
{
    QString cardName;
    QString searchLabel;
    QString searchHint;
    QString searchName;
    QString choiceLabel;
    std::vector<FormChoice> choices;
    QString choiceName;
    QString applyName;
    int fieldWidth = 240;
};
ModuleSearchFilter moduleSearchFilter(const ModuleSearchFilterSpec &spec, std::function<void()> onApply,
                                      QWidget *parent);

// A filter card of choices side by side, each `fieldWidth` wide, with "Filtrele" on their input
// line, flowing onto more lines when narrow. "Filtrele" runs `onApply`; choosing only records the
// choice.
struct ModuleChoiceFilterField
{
    QString label;
    std::vector<FormChoice> choices;
    QString objectName;
};
struct ModuleChoiceFilterSpec
{
    QString cardName;
    std::vector<ModuleChoiceFilterField> fields;
    QString applyName;
    int fieldWidth = 210;
};
struct ModuleChoiceFilter
{
    PanelCard *card = nullptr;
    std::vector<QComboBox *> choices; // in the order the screen gave them
    QPushButton *apply = nullptr;
};
ModuleChoiceFilter moduleChoiceFilter(const ModuleChoiceFilterSpec &spec, std::function<void()> onApply,
                                      QWidget *parent);

// What a list card shares with the others: its glyph at the top left and, beside it, a column led
// by the title line. The card adds its badges to `head` (then a stretch), its lines to `texts`
// and its actions to `row`.
struct ModuleCardLayout
{
    QHBoxLayout *row = nullptr;
    QVBoxLayout *texts = nullptr;
    QHBoxLayout *head = nullptr;
    QLabel *title = nullptr;
};
ModuleCardLayout moduleCardLayout(PanelCard *card, const QIcon &glyph, int glyphSize, const QColor &glyphColor,
                                  const QString &title, const QString &titleName, int textSpacing = 5);
// The same with `lead` (a tile, a badge) in place of the plain glyph.
ModuleCardLayout moduleCardLayout(PanelCard *card, QWidget *lead, const QString &title, const QString &titleName,
                                  int textSpacing = 5);
// A square tile of `size` with rounded corners: `glyph` in `color` on a faint tint of it.
QWidget *moduleCardTile(const QIcon &glyph, const QColor &color, int size, const QString &objectName, QWidget *parent);
// A card's status chip: `text` in `color` on a 12 % tint of it, after the title in `head`.
QLabel *moduleCardChip(const QString &text, const QColor &color, const QString &objectName, QWidget *parent);
// A card's icon action (detail, edit, reverse), read out as its tool tip.
QToolButton *moduleCardAction(const QIcon &icon, const QString &toolTip, const QString &objectName, QWidget *parent);
// A card's menu of actions behind the three dots (no arrow beside them), read out as `toolTip`.
// `fill` builds the entries each time the menu opens: rights and the record may have changed
// since the card was made. The menu goes into `*menu`.
QToolButton *moduleCardMenu(const QString &toolTip, const QString &objectName, QWidget *card,
                            std::function<void(QMenu *)> fill, QMenu **menu);
// The entries of a card's menu as it offers them now ("" for a divider), built as on opening.
QStringList moduleCardMenuEntries(QMenu *menu);
// A card of a record that is no longer in use, drawn at 62 %.
void moduleCardFade(QWidget *card);

// The head card of a list inside a tabbed screen: its title (and a line under it) with the
// primary action at the right, and under them the filter row or a note.
class ModuleListCardHead : public PanelCard
{
    Q_OBJECT
public:
    ModuleListCardHead(const QString &title, const QString &subtitle = {}, QWidget *parent = nullptr);

    // At the right of the title, centred on it.
    void setAction(QWidget *action);
    // The row of filters under the title; made on first use.
    QHBoxLayout *filterRow();
    // A wrapped line under the rest.
    void addNote(QLabel *note);

private:
    QVBoxLayout *m_column = nullptr;
    QHBoxLayout *m_titleRow = nullptr;
    QHBoxLayout *m_filters = nullptr;
};

} // namespace korvane
