/*
 * Shows the accounting periods as a list of cards and sends the changes made to them: creating,
 * closing and reopening. The view redraws its cards when the period list, the permissions or the
 * access change, and hands each card the right it has just worked out. A card's button asks for a
 * note and then calls the finance object, while the dialog turns its four inputs into a draft,
 * checks it and sends it. No widget here edits the list itself; a result comes back through
 * `accountingPeriods` and the next redraw. The core, the finance object and the prompter are held
 * by reference and must outlive the widgets.
 */
#include "layouts/panelPage/modules/finance/accountingPeriodView.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "core/clock.h"
#include "core/textPrompter.h"
#include "layouts/panelPage/modules/kit/forms/moduleFormOptions.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"
#include "layouts/panelPage/modules/kit/pieces/strokedIcon.h"
#include "layouts/panelPage/modules/kit/pieces/watchedFields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Half of the right to manage periods; mayManage() weighs it together with access to all branches.
const QString kPeriodManage = QStringLiteral("accounting.period.manage");

// A padlock on a 24-unit grid; open, its shackle lifts off on the right.
QIcon lockIcon(bool open, const QColor &color)
{
    return strokedIcon(color, {16, 20, 24}, [open](QPainter &painter) {
        QPainterPath path;
        path.addRoundedRect(5, 11, 14, 10, 2, 2);
        path.moveTo(8, 11);
        path.lineTo(8, 7.5);
        // The arc's box spans x 8 to 16 and y 3 to 11. It starts at 180 degrees, the left end (8,
        // 7), and the negative sweep runs clockwise over the top to the right end (16, 7).
        path.arcTo(8, 3, 8, 8, 180, -180);
        // Closed, the right leg runs down to the body's top edge at y 11. Open, the path stops at
        // (16, 7), which leaves a gap of 4 units above the body.
        if (!open)
            path.lineTo(16, 11);
        // The keyhole: moveTo starts a separate stroke inside the body, so no line joins it to the
        // shackle.
        path.moveTo(12, 15);
        path.lineTo(12, 17);
        painter.drawPath(path);
    });
}

QPushButton *periodAction(const QString &label, bool open, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(lockIcon(open, QColor::fromRgba(tone::blue500)), label, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("panelButton", QStringLiteral("outlined"));
    button->setCursor(Qt::PointingHandCursor);
    // Qt makes a push button inside a dialog react to Enter by default; switched off, a stray
    // Enter cannot start closing or reopening a period.
    button->setAutoDefault(false);
    return button;
}

PanelTextField *periodField(const QString &label, const QString &hint, const char *name, QWidget *parent)
{
    PanelTextFieldOptions options;
    options.label = label;
    options.hint = hint;
    auto *field = new PanelTextField(options, parent);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

} // namespace

// ---- Card ----

AccountingPeriodCard::AccountingPeriodCard(WorkspaceCore &core, FinanceFamily &finance, TextPrompter &prompter,
                                           const Json &period, bool mayManage, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 18, parent), m_core(core), m_finance(finance), m_prompter(prompter),
      m_id(toQString(jsonText(jsonMember(period, "id")))), m_texts(accountingPeriodCardTexts(period, mayManage))
{
    // The card keeps the id and the derived texts, not the JSON record. It has no way to refresh
    // them, so a changed period needs a new card.
    setObjectName(QStringLiteral("accountingPeriodCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, moduleGlyph(ModuleGlyph::DateRange, Qt::black), 26,
                                                     QColor::fromRgba(m_texts.open ? tone::emerald500 : tone::amber500),
                                                     m_texts.title, QStringLiteral("accountingPeriodTitle"));
    layout.head->addWidget(new SmallBadge(m_texts.statusText, m_texts.open, this));
    layout.head->addStretch(1);
    layout.texts->addWidget(moduleText(m_texts.range, 13, QFont::DemiBold, true, this));
    QHBoxLayout *row = layout.row;

    // Which button appears was settled by accountingPeriodCardTexts from the period and the
    // caller's right; the card adds no test of its own. With neither offered, it is a plain
    // read-only row.
    if (m_texts.offersClose) {
        m_close = periodAction(QStringLiteral("Dönemi Kapat"), false, "accountingPeriodClose", this);
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle. Passing the card as context ends the connection when the card is destroyed.
        connect(m_close, &QPushButton::clicked, this, [this] { closePeriod(); });
        row->addWidget(m_close, 0, Qt::AlignVCenter);
    }
    if (m_texts.offersReopen) {
        m_reopen = periodAction(QStringLiteral("Yeniden Aç"), true, "accountingPeriodReopen", this);
        connect(m_reopen, &QPushButton::clicked, this, [this] { reopenPeriod(); });
        row->addWidget(m_reopen, 0, Qt::AlignVCenter);
    }
}

namespace {

// The note asked (it may stay empty), then the change. Kept apart from the card: a reload may
// replace it while the user answers.
template <class Change>
QCoro::Task<void> askNoteThenChange(TextPrompter &prompter, WorkspaceCore &core, FinanceFamily &finance, QString id,
                                    ReasonPrompt prompt, Change change)
{
    // The id, the prompt and the change are taken by value, so they live in the coroutine's frame
    // across both waits. The three references are not copied and must stay valid until the end.
    const std::optional<QString> note = co_await askReason(prompter, core, std::move(prompt));
    // No value ends the task without any change. An empty string is still a value, so a note left
    // blank goes on to the change.
    if (note)
        co_await (finance.*change)(id, *note);
}

} // namespace

// Not a coroutine itself: it copies what is needed out of the card and returns the helper's task.
// Adding a co_await here, followed by any use of a member, would bring back the risk of touching a
// deleted card.
QCoro::Task<void> AccountingPeriodCard::closePeriod()
{
    return askNoteThenChange(m_prompter, m_core, m_finance, m_id,
                             {QStringLiteral("Muhasebe Dönemini Kapat"), QStringLiteral("Kapanış notu (isteğe bağlı)"),
                              0},
                             &FinanceFamily::closeAccountingPeriod);
}

// Runs the same path as closePeriod(); the prompt texts and the finance method passed along are
// what differ.
QCoro::Task<void> AccountingPeriodCard::reopenPeriod()
{
    return askNoteThenChange(m_prompter, m_core, m_finance, m_id,
                             {QStringLiteral("Muhasebe Dönemini Yeniden Aç"),
                              QStringLiteral("Yeniden açma nedeni (isteğe bağlı)"), 0},
                             &FinanceFamily::reopenAccountingPeriod);
}

// ---- New period ----

namespace {

FormDialogOptions periodDialogOptions()
{
    FormDialogOptions options = moduleFormOptions(QStringLiteral("accountingPeriodDialog"),
                                                  QStringLiteral("Yeni Muhasebe Dönemi"),
                                                  QStringLiteral("Dönemi Oluştur"), QStringLiteral("accountingPeriod"));
    options.shape = {600, 520, 14, 20, false};
    options.fitHeight = 400;
    options.formSpacing = 14;
    options.buttonSpacing = 14;
    options.lockTexts = false; // the inputs stay editable; only the two actions wait
    return options;
}

} // namespace

AccountingPeriodDialog::AccountingPeriodDialog(WorkspaceCore &core, FinanceFamily &finance, QWidget *context)
    : DraftFormDialog(core, periodDialogOptions(), context)
{
    // The year is taken in local time. At UTC+3, 22:30 UTC on 31 December 2026 is already 1
    // January, so the form proposes 2027.
    const AccountingPeriodForm start = accountingPeriodFormFor(Clock::instance().now().toLocalTime().date().year());
    QWidget *content = formContent();
    auto *names = new QHBoxLayout;
    names->setSpacing(12);
    PanelTextField *code =
        periodField(QStringLiteral("Dönem Kodu *"), QStringLiteral("2026"), "accountingPeriodCode", content);
    PanelTextField *name = periodField(QStringLiteral("Dönem Adı *"), QStringLiteral("2026 Muhasebe Dönemi"),
                                       "accountingPeriodName", content);
    names->addWidget(code, 1);
    names->addWidget(name, 2);
    formLayout()->addLayout(names);
    auto *dates = new QHBoxLayout;
    dates->setSpacing(12);
    PanelTextField *first =
        periodField(QStringLiteral("Başlangıç *"), QStringLiteral("GG.AA.YYYY"), "accountingPeriodStart", content);
    PanelTextField *last =
        periodField(QStringLiteral("Bitiş *"), QStringLiteral("GG.AA.YYYY"), "accountingPeriodEnd", content);
    dates->addWidget(first, 1);
    dates->addWidget(last, 1);
    formLayout()->addLayout(dates);
    // The proposed values go in before setParts, so a draft read from the form can never find the
    // inputs still unfilled.
    code->setText(start.code);
    name->setText(start.name);
    first->setText(start.start);
    last->setText(start.end);
    setParts({.draft =
                  [=] {
                      // The values are matched to the struct by position: code, name, start, end.
                      // As all four are texts, a swapped pair would still compile.
                      return AccountingPeriodForm{code->text(), name->text(), first->text(), last->text()};
                  },
              .state =
                  [](const AccountingPeriodForm &now) {
                      // Every input is listed, so an edit to any of them gives a different list; a
                      // field added to the form belongs here too.
                      return QStringList{now.code, now.name, now.start, now.end};
                  },
              .problem = [](const AccountingPeriodForm &now) -> std::optional<FormProblem> {
                  // No problem means the draft may be sent. Otherwise the rules' warning is
                  // repacked as a form problem with title and message, without naming an input.
                  const std::optional<FormWarning> problem = accountingPeriodProblem(now);
                  if (!problem)
                      return std::nullopt;
                  return FormProblem{problem->title, problem->message};
              },
              .send =
                  [&core, &finance](const AccountingPeriodForm &now) {
                      // The body is built from the draft handed in, not from the inputs, which the
                      // user may go on editing while the request runs.
                      return finance.createAccountingPeriod(accountingPeriodBody(now));
                  }});
}

// ---- Periods tab ----

namespace {

ModuleListOptions periodListOptions()
{
    ModuleListOptions options = moduleListOptions(QStringLiteral("accountingPeriodView"),
                                                  moduleGlyph(ModuleGlyph::DateRange, Qt::black),
                                                  QStringLiteral("Muhasebe dönemi bulunamadı"),
                                                  QStringLiteral("Firma için tanımlı muhasebe dönemi bulunmuyor."));
    options.spacing = 12;
    return options;
}

} // namespace

AccountingPeriodView::AccountingPeriodView(WorkspaceCore &core, FinanceFamily &finance, TextPrompter &prompter,
                                           QWidget *parent)
    : ModuleListScreen(core, periodListOptions(), parent), m_finance(finance), m_prompter(prompter)
{
    auto *head =
        new ModuleListCardHead(QStringLiteral("Muhasebe Dönemleri"),
                               QStringLiteral(
                                   "Dönem kapanışı mali kayıt üretir. Kapalı döneme yeni muhasebe hareketi girilemez."),
                               this);
    m_new = new PanelPrimaryButton(
        QStringLiteral("Yeni Dönem"), [this] { openNewPeriod(); }, moduleGlyph(ModuleGlyph::Add, Qt::white), {}, head);
    m_new->setObjectName(QStringLiteral("accountingNewPeriod"));
    head->setAction(m_new);
    // The right is passed as a function rather than a fixed answer, so it can be asked again after
    // the user's access changes.
    showWhenAllowed(m_new, [this] { return mayManage(); });
    addTopBlock(head);

    // A card offers closing and reopening by the same right.
    onFieldsChanged(this, {&finance.accountingPeriods, &core.permissions, &core.access}, [this] { rebuild(); });
    // The first drawing, so that periods loaded before this tab was made appear without waiting
    // for a change.
    rebuild();
}

bool AccountingPeriodView::mayManage() const
{
    // Worked out afresh on each call and not stored, so the button and the cards cannot act on an
    // outdated right.
    return accountingPeriodMayManage(core().hasPermission(kPeriodManage), core().hasAllBranchAccess());
}

AccountingPeriodDialog *AccountingPeriodView::openNewPeriod()
{
    // The dialog is deleted when it closes, so the returned pointer must not be kept beyond that.
    auto *dialog = new AccountingPeriodDialog(core(), m_finance, this);
    dialog->open();
    return dialog;
}

void AccountingPeriodView::rebuild()
{
    // Read once per redraw, so all cards made in it agree on what they offer. Since a card fixes
    // its buttons in its constructor, a new right or status reaches the screen through new cards.
    const bool manage = mayManage();
    showCards(readOf(m_finance.accountingPeriods), m_finance.accountingPeriods.get(),
              [this, manage](const Json &period) {
                  return new AccountingPeriodCard(core(), m_finance, m_prompter, period, manage, this);
              });
}

} // namespace korvane
