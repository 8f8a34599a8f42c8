#include "layouts/panelPage/modules/finance/accountingPeriodView.h"

#include "cli/panelCli/panelController.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelFormKeyboardScope.h"
#include "components/panelComponent/panelIcons.h"
#include "components/panelComponent/panelPrimaryButton.h"
#include "components/panelComponent/panelStates.h"
#include "components/panelComponent/panelTextField.h"
#include "core/clock.h"
#include "core/textPrompter.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/detailDialogHelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kPeriodManage = QStringLiteral("accounting.period.manage");

// A padlock on a 24-unit grid; open, its shackle lifts off on the right.
QIcon lockIcon(bool open, const QColor &color)
{
    QIcon icon;
    for (const int size : {16, 20, 24}) {
        QPixmap pixmap(size * 2, size * 2);
        pixmap.setDevicePixelRatio(2);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 24.0, size / 24.0);
        painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        path.addRoundedRect(5, 11, 14, 10, 2, 2);
        path.moveTo(8, 11);
        path.lineTo(8, 7.5);
        path.arcTo(8, 3, 8, 8, 180, -180);
        if (!open)
            path.lineTo(16, 11);
        path.moveTo(12, 15);
        path.lineTo(12, 17);
        painter.drawPath(path);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPushButton *periodAction(const QString &label, bool open, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(lockIcon(open, QColor::fromRgba(tone::blue500)), label, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("panelButton", QStringLiteral("outlined"));
    button->setCursor(Qt::PointingHandCursor);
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

AccountingPeriodCard::AccountingPeriodCard(PanelController &controller, TextPrompter &prompter, const Json &period,
                                           bool mayManage, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 18, parent), m_controller(controller), m_prompter(prompter),
      m_id(toQString(jsonText(jsonMember(period, "id")))), m_texts(accountingPeriodCardTexts(period, mayManage))
{
    setObjectName(QStringLiteral("accountingPeriodCard"));
    const ModuleCardLayout layout = moduleCardLayout(
        this, moduleGlyph(ModuleGlyph::DateRange, Qt::black), 26,
        QColor::fromRgba(m_texts.open ? tone::emerald500 : tone::amber500), m_texts.title,
        QStringLiteral("accountingPeriodTitle"));
    layout.head->addWidget(new SmallBadge(m_texts.statusText, m_texts.open, this));
    layout.head->addStretch(1);
    layout.texts->addWidget(moduleText(m_texts.range, 13, QFont::DemiBold, true, this));
    QHBoxLayout *row = layout.row;

    if (m_texts.offersClose) {
        m_close = periodAction(QStringLiteral("Dönemi Kapat"), false, "accountingPeriodClose", this);
        connect(m_close, &QPushButton::clicked, this, [this] { closePeriod(); });
        row->addWidget(m_close, 0, Qt::AlignVCenter);
    }
    if (m_texts.offersReopen) {
        m_reopen = periodAction(QStringLiteral("Yeniden Aç"), true, "accountingPeriodReopen", this);
        connect(m_reopen, &QPushButton::clicked, this, [this] { reopenPeriod(); });
        row->addWidget(m_reopen, 0, Qt::AlignVCenter);
    }
}

QCoro::Task<void> AccountingPeriodCard::closePeriod()
{
    // Kept apart from the card: a reload may replace it while the user answers.
    PanelController &controller = m_controller;
    const QString id = m_id;
    ReasonPrompt prompt;
    prompt.title = QStringLiteral("Muhasebe Dönemini Kapat");
    prompt.label = QStringLiteral("Kapanış notu (isteğe bağlı)");
    prompt.minimumLength = 0;
    const std::optional<QString> note = co_await askReason(m_prompter, controller, std::move(prompt));
    if (!note)
        co_return;
    co_await controller.closeAccountingPeriod(id, *note);
}

QCoro::Task<void> AccountingPeriodCard::reopenPeriod()
{
    PanelController &controller = m_controller;
    const QString id = m_id;
    ReasonPrompt prompt;
    prompt.title = QStringLiteral("Muhasebe Dönemini Yeniden Aç");
    prompt.label = QStringLiteral("Yeniden açma nedeni (isteğe bağlı)");
    prompt.minimumLength = 0;
    const std::optional<QString> reason = co_await askReason(m_prompter, controller, std::move(prompt));
    if (!reason)
        co_return;
    co_await controller.reopenAccountingPeriod(id, *reason);
}

// ---- New period ----

AccountingPeriodDialog::AccountingPeriodDialog(PanelController &controller, QWidget *context)
    : PanelOverlayDialog(context, Shape{600, 520, 14, 20, false}), m_controller(controller),
      m_initial(accountingPeriodFormFor(Clock::instance().now().toLocalTime().date().year()))
{
    setObjectName(QStringLiteral("accountingPeriodDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Yeni Muhasebe Dönemi"));
    card()->setStyleSheet(moduleStyleSheet(context));
    auto *column = new QVBoxLayout(card());
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(14);
    column->addWidget(moduleText(QStringLiteral("Yeni Muhasebe Dönemi"), 18, QFont::ExtraBold, false, card()));

    auto *names = new QHBoxLayout;
    names->setSpacing(12);
    m_code = periodField(QStringLiteral("Dönem Kodu *"), QStringLiteral("2026"), "accountingPeriodCode", card());
    m_name = periodField(QStringLiteral("Dönem Adı *"), QStringLiteral("2026 Muhasebe Dönemi"), "accountingPeriodName",
                         card());
    names->addWidget(m_code, 1);
    names->addWidget(m_name, 2);
    column->addLayout(names);
    auto *dates = new QHBoxLayout;
    dates->setSpacing(12);
    m_start = periodField(QStringLiteral("Başlangıç *"), QStringLiteral("GG.AA.YYYY"), "accountingPeriodStart", card());
    m_end = periodField(QStringLiteral("Bitiş *"), QStringLiteral("GG.AA.YYYY"), "accountingPeriodEnd", card());
    dates->addWidget(m_start, 1);
    dates->addWidget(m_end, 1);
    column->addLayout(dates);
    m_code->setText(m_initial.code);
    m_name->setText(m_initial.name);
    m_start->setText(m_initial.start);
    m_end->setText(m_initial.end);

    const DialogActions actions =
        dialogActions(card(), ModuleGlyph::Save, QStringLiteral("Dönemi Oluştur"), QStringLiteral("accountingPeriodCancel"), QStringLiteral("accountingPeriodSave"));
    m_cancel = actions.cancel;
    m_save = actions.save;
    m_spinner = actions.spinner;
    column->addLayout(actions.row);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    PanelFormKeyboardScopeOptions keys;
    keys.onSave = [this] { save(); };
    keys.onCancel = [this] { reject(); };
    keys.isDirty = [this] { return form() != m_initial; };
    m_keys = new PanelFormKeyboardScope(this, std::move(keys));
}

AccountingPeriodForm AccountingPeriodDialog::form() const
{
    return {m_code->text(), m_name->text(), m_start->text(), m_end->text()};
}

void AccountingPeriodDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_keys->setBusy(busy);
    // The inputs stay editable; only the two actions wait.
    m_save->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
    showDialogSaveBusy(m_save, m_spinner, ModuleGlyph::Save, busy);
}

QCoro::Task<void> AccountingPeriodDialog::save()
{
    if (m_busy)
        co_return;
    const AccountingPeriodForm current = form();
    if (const std::optional<FormWarning> problem = accountingPeriodProblem(current)) {
        m_controller.showMessage(problem->title, problem->message);
        co_return;
    }
    Json body = accountingPeriodBody(current);
    setBusy(true);
    const QPointer<AccountingPeriodDialog> self(this);
    const bool created = co_await m_controller.createAccountingPeriod(std::move(body));
    if (!self || !isVisible())
        co_return;
    setBusy(false);
    if (created)
        accept();
}

// ---- Periods tab ----

namespace {

ModuleListOptions periodListOptions()
{
    ModuleListOptions options = moduleListOptions(
        QStringLiteral("accountingPeriodView"), moduleGlyph(ModuleGlyph::DateRange, Qt::black),
        QStringLiteral("Muhasebe dönemi bulunamadı"), QStringLiteral("Firma için tanımlı muhasebe dönemi bulunmuyor."));
    options.spacing = 12;
    return options;
}

} // namespace

AccountingPeriodView::AccountingPeriodView(PanelController &controller, TextPrompter &prompter, QWidget *parent)
    : ModuleListScreen(controller, periodListOptions(), parent), m_prompter(prompter)
{
    auto *head = new ModuleListCardHead(
        QStringLiteral("Muhasebe Dönemleri"),
        QStringLiteral("Dönem kapanışı mali kayıt üretir. Kapalı döneme yeni muhasebe hareketi girilemez."), this);
    m_new = new PanelPrimaryButton(QStringLiteral("Yeni Dönem"), [this] { openNewPeriod(); },
                                   moduleGlyph(ModuleGlyph::Add, Qt::white), {}, head);
    m_new->setObjectName(QStringLiteral("accountingNewPeriod"));
    head->setAction(m_new);
    showWhenAllowed(m_new, [this] { return mayManage(); });
    addTopBlock(head);

    connect(&controller.accountingPeriods, &ObservableBase::changed, this, &AccountingPeriodView::rebuild);
    // A card offers closing and reopening by the same right.
    connect(&controller.permissions, &ObservableBase::changed, this, &AccountingPeriodView::rebuild);
    connect(&controller.access, &ObservableBase::changed, this, &AccountingPeriodView::rebuild);
    rebuild();
}

bool AccountingPeriodView::mayManage() const
{
    return accountingPeriodMayManage(controller().hasPermission(kPeriodManage), controller().hasAllBranchAccess());
}

AccountingPeriodDialog *AccountingPeriodView::openNewPeriod()
{
    auto *dialog = new AccountingPeriodDialog(controller(), this);
    dialog->open();
    return dialog;
}

void AccountingPeriodView::rebuild()
{
    const bool manage = mayManage();
    showCards(readOf(controller().accountingPeriods), controller().accountingPeriods.get(), [this, manage](const Json &period) {
        return new AccountingPeriodCard(controller(), m_prompter, period, manage, this);
    });
}

} // namespace korvane
