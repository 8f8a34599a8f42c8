/*
 * Draws the user's support tickets as clickable cards under a status filter and opens the dialogs
 * for a new ticket and for one ticket's thread. Reads go one way: refresh and the dialogs' closing
 * ask m_people to load, and the answer arrives through its supportTickets and supportLoading
 * observables, whose changes run rebuild. Rebuild is the one place that turns the held rows into
 * cards and sets which controls can be used. A card knows nothing of the dialogs; it only emits
 * opened, and the screen supplies the ticket it was built from.
 */
#include "layouts/panelPage/modules/people/supportTicketModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/people/supportTicketDialogs.h"
#include "layouts/panelPage/modules/people/supportTicketRules.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

ModuleListOptions supportListOptions()
{
    ModuleListOptions options = moduleListOptions(
        QStringLiteral("supportTicketModule"), workspaceGlyph(WorkspaceGlyph::Module, Qt::black),
        QStringLiteral("Destek talebi bulunamadı"),
        QStringLiteral("Bir sorun veya sorunuz olduğunda buradan Korvane destek ekibine doğrudan ulaşabilirsiniz."));
    options.styleSheet = moduleStyleSheet;
    options.states.emptyName = QStringLiteral("supportEmpty");
    options.states.loadingTitle = QStringLiteral("Destek talepleri yükleniyor");
    options.states.loadingMessage = QStringLiteral("Korvane destek kayıtlarınız hazırlanıyor.");
    return options;
}

} // namespace

// Takes all its texts from the ticket once and keeps neither the ticket nor the labels, so a
// changed ticket needs a new card.
SupportTicketCard::SupportTicketCard(const Json &ticket, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 18, parent)
{
    setObjectName(QStringLiteral("supportTicketCard"));
    setCursor(Qt::PointingHandCursor);
    const SupportTicketCardTexts texts = supportTicketCardTexts(ticket);
    QVBoxLayout *column = cardColumn(this);
    column->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    QLabel *number = moduleText(texts.number, 14, QFont::Bold, false, this);
    number->setObjectName(QStringLiteral("supportTicketNo"));
    number->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(tone::blue500).name()));
    head->addWidget(number);
    head->addWidget(supportBadge(texts.status, false, this));
    // The text is filled only for HIGH and URGENT: an URGENT ticket gets a second badge "Acil", a
    // NORMAL one has just its status badge.
    if (!texts.priority.isEmpty())
        head->addWidget(supportBadge(texts.priority, true, this));
    head->addStretch(1);
    column->addLayout(head);
    QLabel *subject = moduleText(texts.subject, 14, QFont::DemiBold, false, this);
    subject->setObjectName(QStringLiteral("supportTicketSubject"));
    // The subject is free text typed by a user. Without this QLabel would guess the format and
    // could render a subject such as "<b>x</b>" as markup.
    subject->setTextFormat(Qt::PlainText);
    column->addWidget(subject);
    QLabel *meta = moduleText(texts.meta, 12, QFont::Normal, true, this);
    meta->setObjectName(QStringLiteral("supportTicketMeta"));
    column->addWidget(meta);
}

// Acts on the release, not the press, and only for the left button with the pointer still over the
// card; letting go outside it opens nothing. The position is in the card's own coordinates, as
// rect() is.
void SupportTicketCard::mouseReleaseEvent(QMouseEvent *event)
{
    PanelCard::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT opened();
}

// Builds the header, then the filter bar, then listens to the family. No list is requested here:
// the closing rebuild shows whatever the family already holds. That call must stay last, since it
// uses m_refresh, m_filter, m_filterButton and m_count without null checks.
SupportTicketModule::SupportTicketModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent)
    : ModuleListScreen(core, supportListOptions(), parent), m_people(people)
{
    const ModuleHeaderActions headerActions =
        moduleHeaderActions(QStringLiteral("supportRefresh"), QStringLiteral("Yenile"),
                            QStringLiteral("Destek Talebi Oluştur"), moduleGlyph(ModuleGlyph::Add, Qt::white),
                            QStringLiteral("supportCreate"), [this] { openCreate(); });
    m_refresh = headerActions.refresh;
    connect(m_refresh, &QToolButton::clicked, this, &SupportTicketModule::refresh);
    setHeader(moduleHeaderSpec({QStringLiteral("destek")}, QStringLiteral("Destek Talepleri"), QString(),
                               WorkspaceGlyph::Module, QStringLiteral("supportHeader"), true),
              headerActions.box);

    auto *bar = new PanelCard(nullptr, {16, 12, 16, 12}, 18, this);
    bar->setObjectName(QStringLiteral("supportFilterBar"));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    // The table pairs run code then label, while a FormChoice is filled label first, so each pair
    // is turned round here.
    std::vector<FormChoice> choices;
    for (const auto &[code, label] : supportStatusFilterChoices())
        choices.push_back({label, code});
    // formDropdown returns the box to lay out and hands the combo itself back through m_filter,
    // which the next line already uses.
    QWidget *box = formDropdown(QStringLiteral("Durum"), choices, &m_filter, bar);
    m_filter->setObjectName(QStringLiteral("supportStatusFilter"));
    box->setFixedWidth(280);
    row->addWidget(box);
    m_filterButton = new QPushButton(QStringLiteral("Filtrele"), bar);
    m_filterButton->setObjectName(QStringLiteral("supportFilterButton"));
    // The same slot as "Yenile": picking another status reads nothing until one of the two buttons
    // is pressed.
    connect(m_filterButton, &QPushButton::clicked, this, &SupportTicketModule::refresh);
    row->addWidget(m_filterButton, 0, Qt::AlignBottom);
    row->addStretch(1);
    m_count = moduleText(QString(), 13, QFont::DemiBold, true, bar);
    m_count->setObjectName(QStringLiteral("supportCount"));
    row->addWidget(m_count, 0, Qt::AlignBottom);
    cardColumn(bar)->addLayout(row);
    addTopBlock(bar);

    // Both are needed: one brings new rows, the other switches the controls and the loading state.
    // With this screen as receiver, the connections end when it is destroyed.
    connect(&people.supportTickets, &ObservableBase::changed, this, &SupportTicketModule::rebuild);
    connect(&people.supportLoading, &ObservableBase::changed, this, &SupportTicketModule::rebuild);
    rebuild();
}

// No chosen value becomes an empty code, which is also the code of "Tüm Talepler", so both ask for
// the unfiltered list.
void SupportTicketModule::refresh() { m_people.loadSupportTickets(formComboValue(m_filter).value_or(QString())); }

// open() returns at once, so the caller gets the dialog while it is still showing. Only accepting
// it leads to a new read; cancelling leaves the list alone.
SupportTicketCreateDialog *SupportTicketModule::openCreate()
{
    auto *dialog = new SupportTicketCreateDialog(core(), m_people, this);
    // The operation has read the list already; the screen reads it again under its filter.
    connect(dialog, &QDialog::accepted, this, &SupportTicketModule::refresh);
    dialog->open();
    return dialog;
}

// Only the ticket's id is passed on, as the dialog reads the thread itself. finished is emitted
// for accepting and rejecting alike, unlike the accepted signal used for a new ticket.
SupportTicketDetailDialog *SupportTicketModule::openTicket(const Json &ticket)
{
    auto *dialog = new SupportTicketDetailDialog(core(), m_people, supportTicketId(ticket), this);
    // However it closes, the list comes back whole, whatever the filter shows.
    connect(dialog, &QDialog::finished, this, [this] { m_people.loadSupportTickets(); });
    dialog->open();
    return dialog;
}

// Runs once at construction and then on each change of the rows or of the loading flag. While a
// read is under way the refresh button, the filter and its button are off, so none of them can
// start a second one.
void SupportTicketModule::rebuild()
{
    const bool loading = m_people.supportLoading.get();
    m_refresh->setEnabled(!loading);
    m_filter->setEnabled(!loading);
    m_filterButton->setEnabled(!loading);
    const std::vector<Json> &rows = m_people.supportTickets.get();
    // Counts the rows held now, so after a filtered read it is the number of matches, not of all
    // tickets.
    m_count->setText(QString::number(rows.size()) + QStringLiteral(" talep"));
    showCards(readOf(m_people.supportTickets, &m_people.supportLoading), rows, [this](const Json &row) {
        auto *card = new SupportTicketCard(row, this);
        // The row is captured by value: the reference points into the family's list, which a later
        // read may replace before the card is clicked.
        connect(card, &SupportTicketCard::opened, this, [this, row] { openTicket(row); });
        return card;
    });
}

KORVANE_MODULE_SCREEN(SupportTicketModule, PeopleFamily)

} // namespace korvane
