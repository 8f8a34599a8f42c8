#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// What the production screens and their dialogs share: the small chip of a status or a figure,
// the glyphs of the work-order actions and the search and status filter of their lists.

#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"

#include <QIcon>
#include <QLabel>

#include <functional>
#include <vector>

namespace korvane {

// A read-only chip: the info blue on a faint tint of it, or, muted, the secondary text on the
// card colour; both with the border colour, radius 8 and a bold 12-point text.
class ProductionBadge : public QLabel
{
    Q_OBJECT
public:
    ProductionBadge(const QString &text, bool muted, QWidget *parent = nullptr);

    bool muted() const { return m_muted; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    bool m_muted;
    bool m_restyling = false;
};

// The accent blue of the badges and the shift clocks.
QColor productionBlue();

// A detail dialog's plain-text line in the centre's type, named `name`.
QLabel *productionText(const QString &text, int size, int weight, bool secondary, const char *name, QWidget *parent);
// A step's or an item's number in a small round badge of the accent blue.
QLabel *productionSequenceDot(const QString &text, const char *name, QWidget *parent);

// The filter card of a production list (`name`: "workOrder", "subcontract"): "<name>FilterCard"
// with the search "<name>Search", the "Durum" choice "<name>StatusFilter" and "Filtrele"
// ("<name>FilterApply"), which runs `onApply`; choosing a status only records it.
ModuleSearchFilter productionSearchFilter(const QString &name, const QString &searchLabel, const QString &searchHint,
                                          std::vector<FormChoice> statuses, std::function<void()> onApply,
                                          QWidget *parent);

enum class ProductionGlyph { Play, Pause, Check, StockBox, Factory };
QIcon productionGlyph(ProductionGlyph glyph, const QColor &color);

} // namespace korvane
