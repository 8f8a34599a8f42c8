#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// Pieces the current account screens share: their stylesheet, a labelled drop-down and the two
// cards of the finance dialog.

#include "components/panelComponent/widgets/elidedLabel.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/flowLayout.h"
#include "core/json.h"
#include "layouts/panelPage/modules/finance/accountFinanceRules.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/finance/currentAccountsRules.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QColor>
#include <QLabel>
#include <QLayout>
#include <QWidget>

#include <vector>

namespace korvane {

// The drop-downs, chips, tiles and texts of these screens, in the colours of `context`'s
// theme; set again on a palette change.
QString accountStyleSheet(const QWidget *context);

// A label above a drop-down whose entries carry their values as item data.
class AccountChoiceField : public QWidget
{
    Q_OBJECT
public:
    AccountChoiceField(const QString &label, const std::vector<AccountChoice> &choices, const QString &current,
                       QWidget *parent = nullptr);

    QComboBox *comboBox() const { return m_combo; }
    // The chosen entry's value.
    QString value() const;
    // Chooses the entry of `value`; the first entry when none has it. Emits nothing.
    void setValue(const QString &value);
    void setChoices(const std::vector<AccountChoice> &choices, const QString &current);

Q_SIGNALS:
    void chosen(const QString &value);

private:
    QComboBox *m_combo = nullptr;
};

// One figure of the finance overview: a tile with the icon, the title, the value and a
// sentence, 245 wide.
class AccountMetricCard : public PanelCard
{
    Q_OBJECT
public:
    static constexpr int kWidth = 245;
    explicit AccountMetricCard(const AccountMetric &metric, QWidget *parent = nullptr);

    const AccountMetric &metric() const { return m_metric; }

private:
    AccountMetric m_metric;
};

// One movement: direction tile, kind and date, note and (full form) the detail line, and the
// effect on the balance with "Cari etkisi" below it.
class AccountMovementCard : public PanelCard
{
    Q_OBJECT
public:
    AccountMovementCard(const Json &movement, bool detailed, QWidget *parent = nullptr);

    const AccountMovementCardTexts &texts() const { return m_texts; }
    // Blue for money received (an effect of zero or more), green for money paid.
    QColor directionColor() const;

private:
    AccountMovementCardTexts m_texts;
};

// The colour a metric tone stands for, in `context`'s theme.
QColor accountMetricColor(AccountMetricTone tone, const QWidget *context);

} // namespace korvane
