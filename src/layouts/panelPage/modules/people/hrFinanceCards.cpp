/*
 * Shows finance records as cards with step buttons and asks how a payment is made. `HrRecordList`
 * redraws its cards through the card maker it was given whenever the list or the loading flag
 * changes. A card doesn't carry out a step; it emits `stepRequested` with the step's key and
 * leaves the work, and the calls to `setBusy` around it, to its user. `askHrPaymentMethod` opens
 * the payment dialog and waits without blocking until it finishes.
 */
#include "layouts/panelPage/modules/people/hrFinanceCards.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "colors/panelStyleSheet.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"
#include "layouts/panelPage/modules/people/hrPieces.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoro/QCoroSignal>

namespace korvane {

namespace {

// Steps that take something back go as outlined buttons beside the filled ones.
bool undoing(const QString &step) { return step == QLatin1String("reject") || step == QLatin1String("reverse"); }

} // namespace

// ---- Card ----

HrRecordCard::HrRecordCard(const Json &record, const HrCardContent &content, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 20, parent), m_record(record)
{
    setObjectName(QStringLiteral("hrRecordCard"));
    const QColor accent = QColor::fromRgba(panelTone::accent);
    const ModuleCardLayout layout = moduleCardLayout(this, workspaceGlyph(WorkspaceGlyph::Payments, accent), 22, accent,
                                                     content.heading, QStringLiteral("hrRecordHeading"));
    // The heading is shown letter for letter, so a record text that looks like markup is not
    // rendered as such.
    layout.title->setTextFormat(Qt::PlainText);
    m_badge = new PanelStatusBadge(content.badge, this);
    m_badge->setObjectName(QStringLiteral("hrRecordStatus"));
    layout.head->addWidget(m_badge, 0, Qt::AlignTop);
    layout.head->addStretch(1);
    // An empty amount gets no label at all, rather than a blank one.
    if (!content.amount.isEmpty()) {
        m_amount = moduleText(content.amount, 15, QFont::ExtraBold, false, this);
        m_amount->setObjectName(QStringLiteral("hrRecordAmount"));
        m_amount->setTextFormat(Qt::PlainText);
        layout.head->addWidget(m_amount, 0, Qt::AlignTop);
    }
    for (const QString &text : content.lines) {
        // Empty lines are skipped so they leave no gap between the others.
        if (!text.isEmpty())
            layout.texts->addWidget(hrCardLine(text, "hrRecordLine", false, this));
    }
    // Without steps the card ends here: no button row, and `m_buttons` stays empty.
    if (content.steps.empty())
        return;
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    for (const HrStep &step : content.steps) {
        DetailAction action;
        action.key = step.key;
        action.label = step.label;
        action.style = undoing(step.key) ? QStringLiteral("outlined") : QStringLiteral("filled");
        action.objectName = QStringLiteral("hrStep_") + step.key;
        // The key is captured by value because `step` is a reference into `content`, which need
        // not outlive the constructor.
        action.onClicked = [this, key = step.key] {
            // The press is taken once: the buttons are off before a second one can land.
            if (!m_busy)
                Q_EMIT stepRequested(key);
        };
        QPushButton *button = detailActionButton(action, this);
        buttons->addWidget(button);
        m_buttons.emplace_back(step.key, button);
    }
    buttons->addStretch(1);
    layout.texts->addSpacing(4);
    layout.texts->addLayout(buttons);
}

// In the order of the card's steps, since the buttons were stored as they were made.
std::vector<QPushButton *> HrRecordCard::stepButtons() const
{
    std::vector<QPushButton *> found;
    for (const auto &[key, button] : m_buttons)
        found.push_back(button);
    return found;
}

// The first button with that key, or null when the card doesn't offer the step.
QPushButton *HrRecordCard::stepButton(const QString &step) const
{
    for (const auto &[key, button] : m_buttons) {
        if (key == step)
            return button;
    }
    return nullptr;
}

// Sets the flag as well as the buttons: the click handler checks `m_busy` itself. It must be
// called with false again when the step ends, or the card stays locked.
void HrRecordCard::setBusy(bool busy)
{
    m_busy = busy;
    for (const auto &[key, button] : m_buttons)
        button->setEnabled(!busy);
}

// ---- List ----

HrRecordList::HrRecordList(WorkspaceCore &core, PeopleFamily &people, const ObservableList<Json> &list,
                           ModuleListOptions options, CardMaker makeCard, QWidget *parent)
    : ModuleListScreen(core, std::move(options), parent), m_people(people), m_list(list),
      m_makeCard(std::move(makeCard))
{
    // Both signals lead to a full rebuild, because what is shown depends on the loading flag as
    // well as on the rows.
    connect(&list, &ObservableBase::changed, this, &HrRecordList::rebuild);
    connect(&people.hrLoading, &ObservableBase::changed, this, &HrRecordList::rebuild);
}

void HrRecordList::rebuild()
{
    PeopleFamily &people = m_people;
    // Each card gets the list as its parent, which therefore owns it.
    showCards(readOf(m_list, &people.hrLoading), m_list.get(),
              [this](const Json &row) { return m_makeCard(row, this); });
}

// ---- Payment method ----

HrPaymentMethodDialog::HrPaymentMethodDialog(QWidget *context, const HrPaymentQuestion &question)
    : PanelOverlayDialog(context, Shape{460, 360, 14, 20, false})
{
    setObjectName(QStringLiteral("hrPaymentMethodDialog"));
    setWindowTitle(question.title);
    card()->setStyleSheet(moduleStyleSheet(context));
    auto *column = new QVBoxLayout(card());
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    QLabel *heading = moduleText(question.title, 17, QFont::ExtraBold, false, card());
    heading->setObjectName(QStringLiteral("hrPaymentTitle"));
    column->addWidget(heading);
    QLabel *text = moduleText(question.text, 13, QFont::Normal, true, card());
    text->setObjectName(QStringLiteral("hrPaymentText"));
    text->setWordWrap(true);
    column->addWidget(text);

    const auto button = [this](const QString &label, const char *name, const char *style) {
        auto *made = new QPushButton(label, card());
        made->setObjectName(QString::fromLatin1(name));
        made->setProperty("panelButton", QString::fromLatin1(style));
        // QDialog presses an auto-default button on Enter; with this off, Enter does not choose a
        // payment method.
        made->setAutoDefault(false);
        made->setCursor(Qt::PointingHandCursor);
        return made;
    };
    m_cancel = button(QStringLiteral("Vazgeç"), "hrPaymentCancel", "text");
    m_bank = button(QStringLiteral("Banka"), "hrPaymentBank", "outlined");
    m_cash = button(QStringLiteral("Nakit"), "hrPaymentCash", "filled");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_bank);
    buttons->addWidget(m_cash);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The method is stored before `accept()`, because accepting emits `finished`, which wakes the
    // waiting `askHrPaymentMethod` to read it. Cancelling stores nothing.
    const auto choose = [this](const char *method) {
        m_method = QString::fromLatin1(method);
        accept();
    };
    connect(m_bank, &QPushButton::clicked, this, [choose] { choose("BANK"); });
    connect(m_cash, &QPushButton::clicked, this, [choose] { choose("CASH"); });
}

// Gives "BANK" or "CASH", or no value when the user cancels. The question is taken by value, so
// the coroutine holds its own copy.
QCoro::Task<std::optional<QString>> askHrPaymentMethod(QWidget *context, HrPaymentQuestion question)
{
    // The dialog may be destroyed during the wait, for instance along with its parent. The guarded
    // pointer then reads null and the answer is no method.
    QPointer<HrPaymentMethodDialog> dialog = new HrPaymentMethodDialog(context, question);
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    std::optional<QString> method;
    if (dialog) {
        method = dialog->method();
        // Deleted later and not at once, since the code after the wait can run while the dialog is
        // still emitting `finished`. The method is copied out first.
        dialog->deleteLater();
    }
    co_return method;
}

} // namespace korvane
