/*
 * Lets the user pick a company from a modal list and hands the chosen membership to the workspace
 * core. The dialog rebuilds its buttons from companyChoices() whenever the companies, the loading
 * flag or the current company change. A click first cuts those connections, then closes the
 * dialog, and only then starts the switch. Size and place are worked out from the parent's window
 * each time the dialog is shown.
 */
#include "layouts/panelPage/simpleCompanyChooser.h"

#include "cli/panelCli/workspaceCore.h"
#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/elidedLabel.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/shellIcons.h"
#include "layouts/panelPage/simpleFrameRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane::simple {

CompanyButton::CompanyButton(const QString &name, bool current, QWidget *parent) : QPushButton(parent)
{
    setObjectName(QStringLiteral("simpleCompanyButton"));
    setProperty("shellButton", QStringLiteral("company"));
    setMinimumHeight(64);
    setCursor(Qt::PointingHandCursor);
    // The name is drawn by a child label and the button has no text of its own, so a screen reader
    // needs it set here.
    setAccessibleName(name);
    // The company in use is the selected one.
    setCheckable(true);
    setChecked(current);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    auto *text = new ElidedLabel(name, 2, this);
    text->setObjectName(QStringLiteral("simpleCompanyName"));
    text->setProperty("panelRole", QStringLiteral("companyChoice"));
    // Label and icon let mouse events through; otherwise a click on them might not reach the
    // button beneath.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(text, 1);
    auto *icon = new PanelIconLabel(
        shellIcon(current ? ShellIcon::CheckCircle : ShellIcon::Business, Qt::black), 24,
        [](const QWidget *) { return QColor::fromRgba(panelTone::primary); }, this);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
}

CompanyChooserDialog::CompanyChooserDialog(WorkspaceCore &core, QWidget *parent) : QDialog(parent), m_core(core)
{
    setObjectName(QStringLiteral("simpleCompanyChooser"));
    setProperty("shellDialog", QStringLiteral("chooser"));
    setAttribute(Qt::WA_StyledBackground);
    setWindowTitle(QStringLiteral("Hangi firma?"));
    // Modal over the window; a click outside closes it like the close button.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::Popup);
    setWindowModality(Qt::WindowModal);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    QLabel *title = panelLabel(QStringLiteral("Hangi firma?"), "chooserTitle", this);
    titleRow->addWidget(title, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("simpleChooserClose"));
    close->setProperty("panelButton", QStringLiteral("close"));
    close->setToolTip(QStringLiteral("Kapat"));
    close->setAccessibleName(QStringLiteral("Kapat"));
    close->setIconSize(QSize(22, 22));
    bindShellIcon(close, ShellIcon::Close, &shellTextSecondary);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    column->addSpacing(12);

    auto *scroll = new QScrollArea(this);
    scroll->setProperty("shellScroll", true);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // rebuild() finds this widget again through m_list->parentWidget() and makes it the parent of
    // the buttons.
    auto *list = new QWidget(scroll);
    m_list = new QVBoxLayout(list);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(10);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    // These three fields are all that companyChoices() is given: the memberships, whether buttons
    // are enabled, and which company is marked as current.
    connect(&core.companies, &ObservableBase::changed, this, &CompanyChooserDialog::rebuild);
    connect(&core.moduleLoading, &ObservableBase::changed, this, &CompanyChooserDialog::rebuild);
    connect(&core.currentCompany, &ObservableBase::changed, this, &CompanyChooserDialog::rebuild);
    rebuild();
}

void CompanyChooserDialog::rebuild()
{
    // Deleting a button also takes it out of the layout. The loop below then removes what is left,
    // such as the closing stretch, which would otherwise pile up with each rebuild; takeAt()
    // leaves the item to the caller to delete.
    for (CompanyButton *button : m_buttons)
        delete button;
    m_buttons.clear();
    while (QLayoutItem *item = m_list->takeAt(0))
        delete item;

    // companyChoices() gives one choice per membership in the same order, so one index serves both
    // lists.
    const std::vector<Json> &memberships = m_core.companies.get();
    const auto choices = companyChoices(memberships, m_core.currentCompanyId(), m_core.moduleLoading.get());
    for (std::size_t index = 0; index < choices.size(); ++index) {
        const CompanyChoice &choice = choices[index];
        auto *button = new CompanyButton(choice.name, choice.current, m_list->parentWidget());
        button->setEnabled(choice.enabled);
        // Copied into the click handler, because a reference into the core's list could dangle
        // once that list changes.
        const Json membership = memberships[index];
        connect(button, &QPushButton::clicked, this, [this, membership] {
            // rebuild() deletes the buttons at once, so a field changing during the switch would
            // destroy the very button whose click is being handled. The connections therefore have
            // to go before selectCompany() runs. The local pointer spares a read through the
            // dialog after accept().
            WorkspaceCore *core = &m_core;
            // The switch changes the fields this list follows; the chooser is done with them.
            disconnect(&core->companies, nullptr, this, nullptr);
            disconnect(&core->moduleLoading, nullptr, this, nullptr);
            disconnect(&core->currentCompany, nullptr, this, nullptr);
            accept();
            // Not awaited: the frame shows the switch's loading state meanwhile.
            core->selectCompany(membership);
        });
        m_list->addWidget(button);
        m_buttons.push_back(button);
    }
    // Keeps a short list at the top of the scroll area.
    m_list->addStretch(1);
}

void CompanyChooserDialog::showEvent(QShowEvent *event)
{
    // Placed on showing, when the buttons exist and the size hint takes them into account. Without
    // a parent the dialog keeps the place Qt gives it.
    QDialog::showEvent(event);
    // 18 from the window's edges at most, the content at most 560 wide.
    if (QWidget *host = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect area = host->geometry().adjusted(18, 18, -18, -18);
        // The 40 is the layout's left and right margin of 20 each. A 1000 wide window leaves 964,
        // so the dialog is 600 wide; a 500 wide one leaves 464, and that is used.
        const int width = qMin(560 + 40, area.width());
        // At least 200 high, but the window has the last word: a hint of 150 gives 200, yet in an
        // area only 180 high the result is 180.
        const int height = qMin(qMax(sizeHint().height(), 200), area.height());
        setGeometry(QRect(area.center().x() - width / 2, area.center().y() - height / 2, width, height));
    }
}

} // namespace korvane::simple
