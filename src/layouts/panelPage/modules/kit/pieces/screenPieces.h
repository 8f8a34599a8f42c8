#pragma once

// Small views many screens share: the tab chips at the top of a screen, the
// icon tile at the head of a record card, and the boxed explanatory notice.

#include "components/panelComponent/widgets/panelCard.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/kit/pieces/statusTexts.h"

#include <QIcon>
#include <QLabel>

#include <functional>
#include <variant>
#include <vector>

namespace korvane {

class FlowLayout;

// The icon form of the tab strip: one button a tab, side by side across the card, with the tab's
// icon (`icons`, in the tabs' order) before its label; the selected one is filled in the primary
// blue. The card is named `barName`, each button `buttonPrefix` + its key.
struct ModuleIconTabs
{
    QString barName;
    QString buttonPrefix;
    std::vector<QIcon> icons;
};

// A tab's glyph in the button form, drawn in the button's ink.
using ModuleTabGlyph = std::function<QIcon(const QColor &)>;

// The button form of the tab strip: one `ModuleTabButton` a tab with its glyph (`glyphs`, in the
// tabs' order), filled blue when selected, outlined otherwise, `paddingX` inside, from the left
// in one row or, with `flow`, wrapping onto more lines when narrow. The card is named `barName`
// (unnamed when empty), each button `buttonPrefix` + its key.
struct ModuleButtonTabs
{
    QString barName;
    QString buttonPrefix;
    std::vector<ModuleTabGlyph> glyphs;
    int paddingX = 16;
    bool flow = false;
};

// How a strip draws its tabs: chips, or the icon or the button form.
using ModuleTabForm = std::variant<std::monostate, ModuleIconTabs, ModuleButtonTabs>;

// One chip per tab, in order, wrapping onto more lines when narrow, on a card (or the icon or
// button form when given). It keeps no choice of its own: a click, on the selected chip as well,
// hands the key to `onChosen`, and the screen builds it again with its new selected key.
class ModuleTabStrip : public PanelCard
{
    Q_OBJECT
public:
    ModuleTabStrip(const QString &selectedKey, ModuleTabList tabs, std::function<void(const QString &)> onChosen,
                   QWidget *parent = nullptr, ModuleTabForm form = {});

    const std::vector<QPushButton *> &chips() const { return m_chips; }
    // The chip of `key`; null for none.
    QPushButton *chip(const QString &key) const;
    // The screen's new selected key, for a screen that keeps its tabs rather than building them again.
    void setSelectedKey(const QString &key);
    // Null when no tab has the selected key.
    QPushButton *selectedChip() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    QPushButton *textChip(const QString &key, const QString &label, FlowLayout *flow);
    QPushButton *iconTab(const QString &key, const QString &label, QHBoxLayout *row);
    QPushButton *buttonTab(std::size_t index, QHBoxLayout *row, FlowLayout *flow);

    QString m_selectedKey;
    ModuleTabList m_tabs;
    ModuleTabForm m_form;
    std::vector<QPushButton *> m_chips;
    bool m_restyling = false;
};

// A small rounded tile on a faint tint of the accent blue, holding `icon` in that blue.
class ModuleIconTile : public QLabel
{
    Q_OBJECT
public:
    explicit ModuleIconTile(const QIcon &icon, QWidget *parent = nullptr);
};

// A full-width box with an icon and the text beside it, wrapped: blue with an information icon,
// or orange with a warning icon in its warning form.
class NoticeBox : public QWidget
{
    Q_OBJECT
public:
    NoticeBox(const QString &text, bool warning, QWidget *parent = nullptr);

    QString text() const;
    bool isWarning() const { return m_warning; }
    // The colour of the icon, fill and border.
    QColor kindColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyleText();

    QLabel *m_text = nullptr;
    bool m_warning;
};

} // namespace korvane
