#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// What the material usage and quality screens share: the list screen with its type and status
// filter, their glyphs, and the question a usage's reversal puts through the screen's prompter.

#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QColor>
#include <QIcon>

#include <functional>
#include <optional>
#include <vector>

namespace korvane {

struct TextPromptRequest;

// What tells the usage and quality screens apart; `name` prefixes the names of the header
// ("<name>Header"), its buttons ("<name>Refresh", "<name>Create") and the filter card
// ("<name>FilterCard", "<name>TypeFilter", "<name>StatusFilter", "<name>FilterApply").
struct TypeStatusListSpec
{
    QString name;
    QString manageRight;
    QString createText;
    QString headerKey;
    QString title;
    QString subtitle;
    QString typeLabel;
    std::vector<FormChoice> types;
    std::vector<FormChoice> statuses;
};

// The usage and quality screens: the header with "Yenile" and the create button, shown only with
// the manage right, and under it the type and status filter card, whose choices are only recorded
// until "Filtrele" or "Yenile" reads with them.
class TypeStatusListScreen : public ModuleListScreen
{
    Q_OBJECT
public:
    ~TypeStatusListScreen() override;

    // "Yenile" and "Filtrele": the list with the filters as chosen now.
    virtual void refresh() = 0;
    std::optional<QString> typeFilter() const { return m_type; }
    std::optional<QString> statusFilter() const { return m_status; }

    // ---- What tests look at ----
    PanelModuleHeader *header() const { return m_header; }
    QToolButton *refreshButton() const { return m_refresh; }
    PanelPrimaryButton *createButton() const { return m_create; }
    QComboBox *typeCombo() const { return m_filter.choices.at(0); }
    QComboBox *statusCombo() const { return m_filter.choices.at(1); }
    QPushButton *filterButton() const { return m_filter.apply; }

protected:
    TypeStatusListScreen(WorkspaceCore &core, ModuleListOptions options, const TypeStatusListSpec &spec,
                         QWidget *parent);

    bool canManage() const;
    // The create button's form.
    virtual void startCreate() = 0;

private:
    QString m_manageRight;
    std::optional<QString> m_type;
    std::optional<QString> m_status;
    PanelModuleHeader *m_header = nullptr;
    QToolButton *m_refresh = nullptr;
    PanelPrimaryButton *m_create = nullptr;
    ModuleChoiceFilter m_filter;
};

enum class MaterialQualityGlyph { Recycle, Sweep, Tool, Verified };
QIcon materialQualityGlyph(MaterialQualityGlyph glyph, const QColor &color);

// The orange of scrap.
QColor materialScrapOrange();

// "Fire / Sarf Kaydını Geri Al" with its note, the field "Geri alma nedeni *" and "Geri Al",
// which gives back whatever was written: the length is checked after it.
TextPromptRequest materialUsageReversePrompt();

} // namespace korvane
