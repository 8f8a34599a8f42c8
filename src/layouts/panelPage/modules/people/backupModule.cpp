/*
 * Draws the company's backup runs, plans and destinations as cards under three tabs and opens the
 * forms that add to them. Records flow one way: refresh() only asks the workspace to load, the
 * watched lists change, and rebuild() makes the cards from them. The cards hold no logic of their
 * own beyond laying out texts worked out by the backup rules; a run card passes a press on its
 * test button up as a signal, and the screen opens the form. rebuild() ends in showTab(), which
 * also runs on a tab change and decides what each header button does.
 */
#include "layouts/panelPage/modules/people/backupModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "core/clock.h"
#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/lists/cardLine.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/people/backupDialogs.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// The one permission behind both the tabs' filled buttons and the restore test button on a run's
// card.
const QString kManage = QStringLiteral("backup.manage");

QColor accent() { return QColor::fromRgba(panelTone::accent); }

QIcon cloudGlyph(const QColor &color) { return panelIcon(PanelIconKind::CloudUpload, color); }

} // namespace

// ---- Cards ----

BackupRunCard::BackupRunCard(const Json &run, bool canManage, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 20, parent), m_run(run), m_texts(backupRunTexts(run))
{
    // m_run keeps its own copy of the record, because the restore test form is opened later from
    // run(), when the list the card was built from may have been replaced.
    setObjectName(QStringLiteral("backupRunCard"));
    const ModuleCardLayout layout =
        moduleCardLayout(this, cloudGlyph(accent()), 22, accent(), m_texts.heading, QStringLiteral("backupRunHeading"));
    m_badge = new PanelStatusBadge(m_texts.badge, this);
    m_badge->setObjectName(QStringLiteral("backupRunStatus"));
    layout.head->addWidget(m_badge);
    layout.head->addStretch(1);
    layout.texts->addWidget(cardLine(m_texts.times, "backupRunTimes", true, this));
    // A run without a recorded size gets no line at all and m_size stays null, so callers of
    // sizeLabel() must check it. A recorded size of 0 is not empty: it reads "Boyut: 0 B".
    if (!m_texts.size.isEmpty()) {
        m_size = cardLine(m_texts.size, "backupRunSize", true, this);
        layout.texts->addWidget(m_size);
    }
    // The message was trimmed when the texts were made, so one of blanks alone adds no empty red
    // line.
    if (!m_texts.error.isEmpty()) {
        QLabel *error = cardLine(m_texts.error, "backupRunError", false, this);
        error->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ThemaColor::error(this).name()));
        layout.texts->addWidget(error);
    }
    // Both conditions must hold: the user may manage backups, and the run ended as SUCCEEDED or
    // SIMULATED. Otherwise m_drill stays null. The answer is fixed for the life of the card, so a
    // change of permission needs a new card, which is why the screen watches permissions.
    if (canManage && backupRunTakesDrill(run)) {
        m_drill = new QPushButton(moduleGlyph(ModuleGlyph::CheckCircle, accent()),
                                  QStringLiteral("Kurtarma Testi Sonucu Kaydet"), this);
        m_drill->setObjectName(QStringLiteral("backupRunDrill"));
        m_drill->setProperty("panelButton", QStringLiteral("outlined"));
        // Without this, Qt could let Enter press the button if the card ever sat inside a dialog.
        m_drill->setAutoDefault(false);
        m_drill->setCursor(Qt::PointingHandCursor);
        // The card only announces the press. It has neither the workspace nor the family a form
        // needs, so rebuild() connects this signal to openDrill().
        connect(m_drill, &QPushButton::clicked, this, &BackupRunCard::drillRequested);
        auto *actions = new QHBoxLayout;
        actions->addWidget(m_drill);
        actions->addStretch(1);
        layout.texts->addLayout(actions);
    }
}

// Shows a plan's name, state, summary and times. It offers no action, so unlike the run card it
// keeps the texts but not the record.
BackupPolicyCard::BackupPolicyCard(const Json &policy, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 20, parent), m_texts(backupPolicyTexts(policy))
{
    setObjectName(QStringLiteral("backupPolicyCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, workspaceGlyph(WorkspaceGlyph::Clock, accent()), 22,
                                                     accent(), m_texts.name, QStringLiteral("backupPolicyName"));
    m_badge = new PanelStatusBadge(m_texts.badge, this);
    m_badge->setObjectName(QStringLiteral("backupPolicyStatus"));
    layout.head->addWidget(m_badge);
    layout.head->addStretch(1);
    layout.texts->addWidget(cardLine(m_texts.summary, "backupPolicySummary", false, this));
    layout.texts->addWidget(cardLine(m_texts.times, "backupPolicyTimes", true, this));
}

// Lays its row out by hand instead of using moduleCardLayout(): the texts take all the spare
// width, which pushes the badge to the right edge, while the other two cards keep the badge next
// to the heading.
BackupDestinationCard::BackupDestinationCard(const Json &destination, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 20, parent), m_texts(backupDestinationTexts(destination))
{
    setObjectName(QStringLiteral("backupDestinationCard"));
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    row->addWidget(new ModuleIconTile(cloudGlyph(accent()), this), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel *name = moduleText(m_texts.name, 15, QFont::ExtraBold, false, this);
    name->setObjectName(QStringLiteral("backupDestinationName"));
    texts->addWidget(name);
    texts->addWidget(cardLine(m_texts.provider, "backupDestinationProvider", false, this));
    texts->addWidget(cardLine(m_texts.credentials, "backupDestinationCredentials", true, this));
    row->addLayout(texts, 1);
    auto *badge = new PanelStatusBadge(m_texts.badge, this);
    badge->setObjectName(QStringLiteral("backupDestinationStatus"));
    row->addWidget(badge, 0, Qt::AlignTop);
    cardColumn(this)->addLayout(row);
}

// ---- Screen ----

BackupModule::BackupModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent)
    : EnumTabsScreen(core, QStringLiteral("backupModule"), true, parent,
                     TabKeys{{BackupTab::Runs, QStringLiteral("runs")},
                             {BackupTab::Policies, QStringLiteral("policies")},
                             {BackupTab::Destinations, QStringLiteral("destinations")}}),
      m_people(people)
{
    // One filled button a tab, the shown tab's alone visible.
    const ModuleHeaderActions actions = startHeaderActions(
        QStringLiteral("backupRefresh"), backupPrimaryAction(BackupTab::Runs, false).label, cloudGlyph(Qt::white),
        QStringLiteral("backupRunCreate"), [this] { openRun(); }, [this] { refresh(); });
    // The three buttons must exist before addEnumTabs() below, which receives their pointers. The
    // labels come from backupPrimaryAction(), whose text does not depend on the flag, so false
    // serves here.
    m_runButton = actions.primary;
    // Made without a press action: a plan needs a destination, and showTab() gives the button its
    // action once there is one.
    m_policyButton =
        addPrimary(backupPrimaryAction(BackupTab::Policies, false).label, {}, {}, QStringLiteral("backupPolicyCreate"));
    m_destinationButton = addPrimary(
        backupPrimaryAction(BackupTab::Destinations, false).label, [this] { openDestination(); }, {},
        QStringLiteral("backupDestinationCreate"));
    addHeader(moduleHeaderSpec({QStringLiteral("yedek")}, QStringLiteral("Veri Yedekleme"),
                               QStringLiteral("Firma verilerinin şifreli yedek hedeflerini, otomatik "
                                              "yedekleme planlarını ve geçmiş yedekleme çalışmalarını "
                                              "yönetin."),
                               WorkspaceGlyph::Module, QStringLiteral("backupHeader")));

    m_notice = new NoticeBox(QStringLiteral("Yedek dosyaları sunucu tarafında şifrelenir. Bu sürüm gerçek yedek "
                                            "oluşturur ve kurtarma testi sonucunu kaydeder; mevcut frozen backend "
                                            "doğrudan “bu yedeği şimdi geri yükle” operasyonu yayınlamıyor."),
                             false, this);
    column()->addWidget(m_notice);

    // Each tab brings a builder for its list, its header button and the permission it needs. The
    // builders also set m_runs, m_policies and m_destinations, which rebuild() uses without a null
    // check, so the tabs have to be added before the first rebuild().
    addEnumTabs(
        {{keyOf(BackupTab::Runs),
          QStringLiteral("Yedek Geçmişi"),
          [&] {
              return m_runs = new ModuleListScreen(
                         core,
                         moduleCardListOptions(QStringLiteral("backupRunList"), cloudGlyph(accent()),
                                               QStringLiteral("Yedek geçmişi boş"),
                                               QStringLiteral("Henüz manuel veya otomatik yedekleme çalışması "
                                                              "yok.")),
                         this);
          },
          m_runButton,
          {kManage}},
         {keyOf(BackupTab::Policies),
          QStringLiteral("Otomatik Planlar"),
          [&] {
              return m_policies = new ModuleListScreen(
                         core,
                         moduleCardListOptions(QStringLiteral("backupPolicyList"),
                                               workspaceGlyph(WorkspaceGlyph::Clock, accent()),
                                               QStringLiteral("Otomatik yedekleme planı yok"),
                                               QStringLiteral("Saatlik, günlük veya haftalık bir yedekleme planı "
                                                              "oluşturabilirsiniz.")),
                         this);
          },
          m_policyButton,
          {kManage}},
         {keyOf(BackupTab::Destinations),
          QStringLiteral("Yedek Hedefleri"),
          [&] {
              return m_destinations =
                         new ModuleListScreen(core,
                                              moduleCardListOptions(QStringLiteral("backupDestinationList"),
                                                                    cloudGlyph(accent()),
                                                                    QStringLiteral("Yedek hedefi bulunamadı"),
                                                                    QStringLiteral("İlk yedek hedefinizi tanımlayın.")),
                                              this);
          },
          m_destinationButton,
          {kManage}}});

    // Everything rebuild() reads from the workspace is listed here. Destinations matter to all
    // three tabs, since they name runs and plans and arm the buttons; permissions decide the test
    // button; the loading flag decides the refresh button. A new value read in rebuild() belongs
    // in this list too, or the screen goes stale.
    watch({&people.backupRuns, &people.backupPolicies, &people.backupDestinations, &people.backupLoading,
           &core.permissions},
          [this] { rebuild(); });
    // Draws what the workspace already holds, so a screen opened after the lists were loaded
    // starts filled.
    rebuild();
}

BackupModule::~BackupModule() = default;

bool BackupModule::canManage() const { return core().hasPermission(kManage); }

void BackupModule::tabChosen() { showTab(); }

void BackupModule::refresh()
{
    // Started together, not awaited: the lists and the one loading flag tell the screen.
    m_people.loadBackupDestinations();
    m_people.loadBackupPolicies();
    m_people.loadBackupRuns();
}

// Hands all three lists to their screens whichever tab is shown, so a tab change needs no new
// cards. It can run often, as any watched value triggers it, and should therefore start no loading
// itself: a load changes the watched values and would call it again.
void BackupModule::rebuild()
{
    PeopleFamily &people = m_people;
    const bool manage = canManage();
    // Off while a load is running, so that a second press does not start the same three reads
    // again.
    refreshButton()->setEnabled(!people.backupLoading.get());
    // A run or a plan just made names its destination by id alone, and a plan has no next run yet.
    const std::vector<Json> &destinations = people.backupDestinations.get();
    m_runs->showCards(m_runs->readOf(people.backupRuns), people.backupRuns.get(),
                      [this, manage, &destinations](const Json &row) {
                          // backupRunShown() works on a copy of the row, so the name it fills in
                          // reaches the card but not the workspace's list.
                          auto *card = new BackupRunCard(backupRunShown(row, destinations), manage, this);
                          // Captures the card and not the row: the row is a reference into a list
                          // that may be replaced before the button is pressed, while the card is
                          // certain to exist when its own signal fires.
                          connect(card, &BackupRunCard::drillRequested, this, [this, card] { openDrill(card->run()); });
                          return card;
                      });
    m_policies->showCards(m_policies->readOf(people.backupPolicies), people.backupPolicies.get(),
                          [this, &destinations](const Json &row) {
                              // The next run is worked out from the clock at this moment. It does
                              // not move on by itself as time passes, only with the next
                              // rebuild().
                              return new BackupPolicyCard(backupPolicyShown(row, destinations,
                                                                            Clock::instance().nowUtc()),
                                                          this);
                          });
    m_destinations->showCards(m_destinations->readOf(people.backupDestinations), people.backupDestinations.get(),
                              [this](const Json &row) { return new BackupDestinationCard(row, this); });
    // Comes last because the destinations may have changed: the first one added has to arm the run
    // and plan buttons without a tab change.
    showTab();
}

void BackupModule::showTab()
{
    showKeptTab();
    // A run or a plan needs a destination first: its button stays but does nothing without one.
    const bool destinations = !m_people.backupDestinations.get().empty();
    // An empty function is what makes a button do nothing. With no destinations,
    // backupPrimaryAction() answers false for runs and plans, so those two get the empty function,
    // and true for destinations, so the first one can still be added. Both branches are spelled as
    // std::function because the conditional needs one common type.
    const auto arm = [&](PanelPrimaryButton *button, BackupTab tab, std::function<void()> open) {
        button->setOnPressed(backupPrimaryAction(tab, destinations).enabled ? std::move(open)
                                                                            : std::function<void()>());
    };
    // All three are armed on every call, not just the shown tab's, and this replaces the action
    // the run and destination buttons were made with.
    arm(m_runButton, BackupTab::Runs, [this] { openRun(); });
    arm(m_policyButton, BackupTab::Policies, [this] { openPolicy(); });
    arm(m_destinationButton, BackupTab::Destinations, [this] { openDestination(); });
}

// The form is returned so that a caller can reach what it opened; the header button ignores it.
// This function does not ask whether a destination exists: that check sits in showTab(), so a
// direct caller skips it.
BackupRunDialog *BackupModule::openRun()
{
    auto *dialog = new BackupRunDialog(core(), m_people, this);
    dialog->open();
    return dialog;
}

BackupPolicyDialog *BackupModule::openPolicy()
{
    auto *dialog = new BackupPolicyDialog(core(), m_people, this);
    dialog->open();
    return dialog;
}

BackupDestinationDialog *BackupModule::openDestination()
{
    auto *dialog = new BackupDestinationDialog(core(), m_people, this);
    dialog->open();
    return dialog;
}

// Expects the run as its card holds it, with the destination's name already filled in, since the
// form is given nothing else about the run.
RestoreDrillDialog *BackupModule::openDrill(const Json &run)
{
    auto *dialog = new RestoreDrillDialog(core(), m_people, run, this);
    dialog->open();
    return dialog;
}

KORVANE_MODULE_SCREEN(BackupModule, PeopleFamily)

} // namespace korvane
