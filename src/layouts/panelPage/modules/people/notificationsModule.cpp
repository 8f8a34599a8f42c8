/*
 * Shows the SMS history, the SMS templates and the in-app notices under three tabs, one card a
 * record, with a filled button a tab that opens the matching dialog. Data runs in a loop:
 * refresh() asks PeopleFamily to load the shown tab's list, the watched values change, and
 * rebuild() turns the rows held there into fresh cards. The cards get their wording from the text
 * functions in the rules file and hold no link back to their row. The constructor works in a fixed
 * order: buttons, header, tabs with their list screens, watch, then a first rebuild() that needs
 * all three lists in place.
 */
#include "layouts/panelPage/modules/people/notificationsModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/lists/cardLine.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/people/notificationDialogs.h"
#include "layouts/panelPage/modules/people/notificationPieces.h"
#include "layouts/panelPage/modules/people/smsSendDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// The permission named beside the filled button of each of the three tabs. The lists themselves
// are not tied to it here, so a user without it can still read them.
const QString kManage = QStringLiteral("notification.sms.manage");

// fromRgba() keeps the alpha part of the tone, which the plain QColor constructor for a QRgb value
// would drop.
QColor accent() { return QColor::fromRgba(panelTone::accent); }

// The name is read byte by byte as Latin-1, so it has to stay plain ASCII to match the object name
// that a lookup or style sheet uses.
PanelStatusBadge *badge(const QString &text, const char *name, QWidget *parent)
{
    auto *chip = new PanelStatusBadge(text, parent);
    chip->setObjectName(QString::fromLatin1(name));
    return chip;
}

} // namespace

// ---- Cards ----

SmsMessageCard::SmsMessageCard(const Json &message, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 20, parent), m_texts(smsMessageTexts(message))
{
    // m_texts was filled in the initialiser list, so the card is a snapshot of its row at that
    // moment. A changed row reaches the screen as a new card from rebuild(), not through an update
    // of this one.
    setObjectName(QStringLiteral("smsMessageCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, notificationGlyph(NotificationGlyph::Sms, accent()), 22,
                                                     accent(), m_texts.recipient,
                                                     QStringLiteral("smsMessageRecipient"));
    // The stretch comes before the badge and pushes it to the far end of the heading line.
    // InAppNoticeCard adds the two the other way round, which keeps its badge right beside the
    // title.
    layout.head->addStretch(1);
    layout.head->addWidget(badge(m_texts.badge, "smsMessageStatus", this));
    layout.texts->addWidget(cardLine(m_texts.body, "smsMessageBody", false, this));
    layout.texts->addWidget(cardLine(m_texts.meta, "smsMessageMeta", true, this));
    if (!m_texts.failure.isEmpty()) {
        m_failure = cardLine(m_texts.failure, "smsMessageFailure", false, this);
        // The error colour is written into the style sheet as "#rrggbb" when the card is built, so
        // the label keeps that colour for as long as this card lives.
        m_failure->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(ThemaColor::error(this).name()));
        layout.texts->addWidget(m_failure);
    }
}

SmsTemplateCard::SmsTemplateCard(const Json &smsTemplate, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 20, parent)
{
    setObjectName(QStringLiteral("smsTemplateCard"));
    // Kept local, unlike in the other two cards: this class offers no texts() accessor, and the
    // labels take what they need here.
    const SmsTemplateCardTexts texts = smsTemplateCardTexts(smsTemplate);
    const ModuleCardLayout layout = moduleCardLayout(this, notificationGlyph(NotificationGlyph::Document, accent()), 22,
                                                     accent(), texts.heading, QStringLiteral("smsTemplateHeading"));
    layout.head->addStretch(1);
    layout.head->addWidget(badge(texts.badge, "smsTemplateStatus", this));
    layout.texts->addWidget(cardLine(texts.body, "smsTemplateBody", false, this));
}

InAppNoticeCard::InAppNoticeCard(const Json &notice, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 20, parent), m_texts(inAppNoticeTexts(notice))
{
    setObjectName(QStringLiteral("inAppNoticeCard"));
    setProperty("noticeRead", m_texts.read);
    const QIcon bell =
        notificationGlyph(m_texts.read ? NotificationGlyph::Bell : NotificationGlyph::BellRinging, accent());
    const ModuleCardLayout layout =
        moduleCardLayout(this, bell, 22, accent(), m_texts.title, QStringLiteral("inAppNoticeTitle"));
    layout.head->addWidget(badge(m_texts.badge, "inAppNoticeSeverity", this));
    layout.head->addStretch(1);
    layout.texts->addWidget(cardLine(m_texts.body, "inAppNoticeBody", false, this));
    layout.texts->addWidget(cardLine(m_texts.date, "inAppNoticeDate", true, this));
    // The click only reports the notice id; the card neither hides the button nor changes its own
    // state. The button goes when rebuild() next makes a card from a row that counts as read.
    if (!m_texts.read) {
        m_read = new QPushButton(QStringLiteral("Okundu"), this);
        m_read->setObjectName(QStringLiteral("inAppNoticeRead"));
        m_read->setProperty("panelButton", QStringLiteral("text"));
        // Inside a QDialog a push button is auto-default unless told otherwise, and Enter could
        // then press it. Switching this off makes marking as read a deliberate click wherever the
        // card is placed.
        m_read->setAutoDefault(false);
        m_read->setCursor(Qt::PointingHandCursor);
        // The id is copied out now because `notice` is a reference to the caller's row, which may
        // be gone by the time of the click. The lambda therefore captures the string by value and
        // never the record.
        const QString id = toQString(jsonText(jsonMember(notice, "id")));
        connect(m_read, &QPushButton::clicked, this, [this, id] { Q_EMIT readRequested(id); });
        // Top alignment keeps the button level with the heading when a long body makes the card
        // tall.
        layout.row->addWidget(m_read, 0, Qt::AlignTop);
    }
}

// ---- Screen ----

NotificationsModule::NotificationsModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent)
    : EnumTabsScreen(core, QStringLiteral("notificationsModule"), true, parent,
                     TabKeys{{NotificationsTab::Sms, notificationsTabKey(NotificationsTab::Sms)},
                             {NotificationsTab::Templates, notificationsTabKey(NotificationsTab::Templates)},
                             {NotificationsTab::InApp, notificationsTabKey(NotificationsTab::InApp)}}),
      m_people(people)
{
    // One filled button a tab, the shown tab's alone visible.
    const ModuleHeaderActions actions = startHeaderActions(
        QStringLiteral("notificationsRefresh"), notificationsPrimaryLabel(NotificationsTab::Sms),
        notificationGlyph(NotificationGlyph::Send, Qt::white), QStringLiteral("smsSendCreate"), [this] { openSend(); },
        [this] { refresh(); });
    // All three button pointers must be set before addEnumTabs() below, which takes them by value
    // to pair each with its tab. Moved after that call, the tabs would be given null.
    m_sendButton = actions.primary;
    const QIcon addAlert = notificationGlyph(NotificationGlyph::AddAlert, Qt::white);
    m_templateButton = addPrimary(
        notificationsPrimaryLabel(NotificationsTab::Templates), [this] { openTemplate(); }, addAlert,
        QStringLiteral("smsTemplateCreate"));
    m_noticeButton = addPrimary(
        notificationsPrimaryLabel(NotificationsTab::InApp), [this] { openNotice(); }, addAlert,
        QStringLiteral("inAppNoticeCreate"));
    addHeader(moduleHeaderSpec({QStringLiteral("sms")}, QStringLiteral("SMS & Bildirimler"),
                               QStringLiteral("SMS şablonlarını yönetin, tekil SMS gönderimleri "
                                              "oluşturun ve Korvane içi kullanıcı bildirimlerini takip "
                                              "edin."),
                               WorkspaceGlyph::Module, QStringLiteral("notificationsHeader")));

    const ModuleTabList labels = notificationsTabs();
    // Finds a tab's caption by its key, so that the captions live in notificationsTabs() alone.
    // Templates, for example, gives the key "templates" and so "SMS Şablonları"; a key missing
    // from that list would give an empty caption.
    const auto label = [&labels](NotificationsTab tab) {
        for (const auto &[key, text] : labels)
            if (key == notificationsTabKey(tab))
                return text;
        return QString();
    };
    // Each entry holds the key, the caption, a function that makes the list screen, the button and
    // the permissions for it. Those functions capture by reference, locals and parameters
    // included, so they have to run before this constructor returns. rebuild() at its end already
    // uses the three list pointers.
    addEnumTabs(
        {{notificationsTabKey(NotificationsTab::Sms),
          label(NotificationsTab::Sms),
          [&] {
              ModuleListOptions messages = moduleCardListOptions(QStringLiteral("smsMessageList"),
                                                                 notificationGlyph(NotificationGlyph::Sms, accent()),
                                                                 QStringLiteral("SMS kaydı bulunamadı"),
                                                                 QStringLiteral("Henüz SMS gönderimi yapılmamış."));
              // Only this list gets loading texts, since it is the only one for which rebuild()
              // passes the loading flag to readOf().
              messages.states.loadingTitle = QStringLiteral("SMS kayıtları yükleniyor");
              messages.states.loadingMessage = QStringLiteral("Mesaj geçmişi hazırlanıyor.");
              messages.states.loadingName = QStringLiteral("smsMessageListLoading");
              // The assignment keeps the pointer for rebuild() and the same widget is handed back
              // as the tab's content. The other two entries do likewise.
              return m_messages = new ModuleListScreen(core, std::move(messages), this);
          },
          m_sendButton,
          {kManage}},
         {notificationsTabKey(NotificationsTab::Templates),
          label(NotificationsTab::Templates),
          [&] {
              return m_templates =
                         new ModuleListScreen(core,
                                              moduleCardListOptions(QStringLiteral("smsTemplateList"),
                                                                    notificationGlyph(NotificationGlyph::Document,
                                                                                      accent()),
                                                                    QStringLiteral("SMS şablonu bulunamadı"),
                                                                    QStringLiteral(
                                                                        "Sık kullandığınız mesajlar için şablon "
                                                                        "oluşturabilirsiniz.")),
                                              this);
          },
          m_templateButton,
          {kManage}},
         {notificationsTabKey(NotificationsTab::InApp),
          label(NotificationsTab::InApp),
          [&] {
              return m_notices =
                         new ModuleListScreen(core,
                                              moduleCardListOptions(QStringLiteral("inAppNoticeList"),
                                                                    notificationGlyph(NotificationGlyph::Bell,
                                                                                      accent()),
                                                                    QStringLiteral("Bildirim bulunamadı"),
                                                                    QStringLiteral(
                                                                        "Korvane içi bildirim kaydı bulunmuyor.")),
                                              this);
          },
          m_noticeButton,
          {kManage}}});

    // A change in any of these values rebuilds all three lists, not just the shown one, so a
    // hidden tab is up to date when it is chosen. The permissions are watched because they decide
    // whether a filled button is shown.
    watch({&people.smsMessages, &people.smsTemplates, &people.inAppNotifications, &people.notificationsLoading,
           &core.permissions},
          [this] { rebuild(); });
    // Fills the lists from what PeopleFamily already holds; this call starts no read.
    rebuild();
}

// The tab is shown first, with the rows already held, and its read starts afterwards, so switching
// does not wait for the load. The returned task can be dropped because a QCoro task starts at once
// and runs on without its handle.
void NotificationsModule::tabChosen()
{
    showTab();
    refresh();
}

QCoro::Task<void> NotificationsModule::refresh()
{
    // The controller outlives a screen that is closed while the read runs; nothing here is
    // touched after it.
    PeopleFamily &people = m_people;
    // The tab is looked at once, before the first suspension, so switching tabs during a read does
    // not redirect it. The loaded rows are not returned; they arrive through the watched values.
    switch (tab()) {
    case NotificationsTab::Templates:
        co_await people.loadNotificationTemplates();
        break;
    case NotificationsTab::InApp:
        co_await people.loadInAppNotifications();
        break;
    case NotificationsTab::Sms:
        co_await people.loadSmsMessages();
        break;
    }
}

void NotificationsModule::rebuild()
{
    PeopleFamily &people = m_people;
    // notificationsLoading is itself watched, so both its start and its end come through here and
    // the button is switched off and on again.
    refreshButton()->setEnabled(!people.notificationsLoading.get());
    // Only the history shows a loading state, and only while it has nothing to show.
    m_messages->showCards(m_messages->readOf(people.smsMessages, &people.notificationsLoading),
                          people.smsMessages.get(), [this](const Json &row) { return new SmsMessageCard(row, this); });
    m_templates->showCards(m_templates->readOf(people.smsTemplates), people.smsTemplates.get(),
                           [this](const Json &row) { return new SmsTemplateCard(row, this); });
    // The slot below reaches the screen through this QPointer, which turns null once the screen is
    // destroyed, and tests it before using m_people. `this` as the context object also ends the
    // connection at that point.
    const QPointer<NotificationsModule> self(this);
    m_notices->showCards(m_notices->readOf(people.inAppNotifications), people.inAppNotifications.get(),
                         [this, self](const Json &row) {
                             auto *card = new InAppNoticeCard(row, this);
                             connect(card, &InAppNoticeCard::readRequested, this, [self](const QString &id) {
                                 if (self)
                                     self->m_people.markInAppNotificationRead(id);
                             });
                             return card;
                         });
    // Runs last so that the shown tab and its button are settled again after every change, a
    // change of permissions included.
    showTab();
}

void NotificationsModule::showTab() { showKeptTab(); }

// open() does not block as exec() would, so the dialog is still up when its pointer is returned
// and a caller can go on to work with it. The header button ignores the pointer. openTemplate()
// and openNotice() follow the same pattern.
SmsSendDialog *NotificationsModule::openSend()
{
    auto *dialog = new SmsSendDialog(core(), m_people, this);
    dialog->open();
    return dialog;
}

SmsTemplateDialog *NotificationsModule::openTemplate()
{
    auto *dialog = new SmsTemplateDialog(core(), m_people, this);
    dialog->open();
    return dialog;
}

InAppNotificationDialog *NotificationsModule::openNotice()
{
    auto *dialog = new InAppNotificationDialog(core(), m_people, this);
    dialog->open();
    return dialog;
}

KORVANE_MODULE_SCREEN(NotificationsModule, PeopleFamily)

} // namespace korvane
