#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// The record cards of the advance, expense, commission and performance lists, the list that
// shows them, and the payment method question a payment step asks first.

#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelOverlayDialog.h"
#include "core/json.h"
#include "core/observable.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/people/hrFinanceRules.h"

#include <QCoro/QCoroTask>

#include <map>
#include <optional>
#include <vector>

namespace korvane {

// What a card shows: its heading with the status badge, the amount at the right (none for a
// performance score), its lines, and one button per step its status offers to whoever may.
struct HrCardContent
{
    QString heading;
    QString badge;
    QString amount;
    QStringList lines;
    std::vector<HrStep> steps;
};

class HrRecordCard : public PanelCard
{
    Q_OBJECT
public:
    HrRecordCard(const Json &record, const HrCardContent &content, QWidget *parent = nullptr);

    const Json &record() const { return m_record; }
    PanelStatusBadge *badge() const { return m_badge; }
    QLabel *amountLabel() const { return m_amount; }
    // The shown buttons in order, and one by its step's key (null when not offered).
    std::vector<QPushButton *> stepButtons() const;
    QPushButton *stepButton(const QString &step) const;
    // While a step of this record runs its buttons are off: a second press would send it again.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

Q_SIGNALS:
    void stepRequested(const QString &step);

private:
    Json m_record;
    PanelStatusBadge *m_badge = nullptr;
    QLabel *m_amount = nullptr;
    std::vector<std::pair<QString, QPushButton *>> m_buttons;
    bool m_busy = false;
};

// One tab's list: the loading state while any HR list is read, the cards in list order, or the
// empty state; it says when the server held more than it sent.
class HrRecordList : public ModuleListScreen
{
    Q_OBJECT
public:
    using CardMaker = std::function<HrRecordCard *(const Json &record, QWidget *parent)>;

    HrRecordList(WorkspaceCore &core, PeopleFamily &people, const ObservableList<Json> &list, ModuleListOptions options,
                 CardMaker makeCard, QWidget *parent = nullptr);

    std::vector<HrRecordCard *> cards() const { return cardsOf<HrRecordCard>(); }
    void rebuild();

private:
    PeopleFamily &m_people;
    const ObservableList<Json> &m_list;
    CardMaker m_makeCard;
};

// "Vazgeç", "Banka" and "Nakit" under the kind's title and text.
class HrPaymentMethodDialog : public PanelOverlayDialog
{
    Q_OBJECT
public:
    HrPaymentMethodDialog(QWidget *context, const HrPaymentQuestion &question);

    // "BANK" or "CASH" once one was pressed.
    std::optional<QString> method() const { return m_method; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *bankButton() const { return m_bank; }
    QPushButton *cashButton() const { return m_cash; }

private:
    std::optional<QString> m_method;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_bank = nullptr;
    QPushButton *m_cash = nullptr;
};

// The method chosen, or none when the dialog was closed without one.
QCoro::Task<std::optional<QString>> askHrPaymentMethod(QWidget *context, HrPaymentQuestion question);

} // namespace korvane
