#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// "SMS & Bildirimler", the entry screen of "sms": the SMS history, the SMS templates and the
// in-app notices under three tabs, one card a record. Choosing a tab (the shown one too) reads
// its list again. Whoever holds `notification.sms.manage` sends an SMS, writes a template and
// posts a notice; every reader marks a notice read.

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/enumTabsScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/people/notificationsRules.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <vector>

namespace korvane {

class InAppNotificationDialog;
class SmsSendDialog;
class SmsTemplateDialog;

class SmsMessageCard : public PanelCard
{
    Q_OBJECT
public:
    explicit SmsMessageCard(const Json &message, QWidget *parent = nullptr);

    const SmsMessageTexts &texts() const { return m_texts; }
    QLabel *failureLabel() const { return m_failure; } // null without a failure text

private:
    SmsMessageTexts m_texts;
    QLabel *m_failure = nullptr;
};

class SmsTemplateCard : public PanelCard
{
    Q_OBJECT
public:
    explicit SmsTemplateCard(const Json &smsTemplate, QWidget *parent = nullptr);
};

class InAppNoticeCard : public PanelCard
{
    Q_OBJECT
public:
    explicit InAppNoticeCard(const Json &notice, QWidget *parent = nullptr);

    const InAppNoticeTexts &texts() const { return m_texts; }
    QPushButton *readButton() const { return m_read; } // null once read

Q_SIGNALS:
    void readRequested(const QString &noticeId);

private:
    InAppNoticeTexts m_texts;
    QPushButton *m_read = nullptr;
};

class NotificationsModule : public EnumTabsScreen<NotificationsTab>
{
    Q_OBJECT
public:
    explicit NotificationsModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent = nullptr);

    // The shown tab's list read again.
    QCoro::Task<void> refresh();
    SmsSendDialog *openSend();
    SmsTemplateDialog *openTemplate();
    InAppNotificationDialog *openNotice();

    // ---- What tests look at ----
    // The filled button of the tab shown; null for a user without `notification.sms.manage`.
    PanelPrimaryButton *primaryButton() const { return shownPrimary(); }
    std::vector<SmsMessageCard *> messageCards() const { return m_messages->cardsOf<SmsMessageCard>(); }
    std::vector<SmsTemplateCard *> templateCards() const { return m_templates->cardsOf<SmsTemplateCard>(); }
    std::vector<InAppNoticeCard *> noticeCards() const { return m_notices->cardsOf<InAppNoticeCard>(); }

private:
    void rebuild();
    void showTab();
    // Shows the tab and reads its list again, as a click on its chip does.
    void tabChosen() override;

    PeopleFamily &m_people;
    PanelPrimaryButton *m_sendButton = nullptr;
    PanelPrimaryButton *m_templateButton = nullptr;
    PanelPrimaryButton *m_noticeButton = nullptr;
    ModuleListScreen *m_messages = nullptr;
    ModuleListScreen *m_templates = nullptr;
    ModuleListScreen *m_notices = nullptr;
};

} // namespace korvane
