/*
 * Builds the form that opens a support ticket and the window that shows one ticket with its
 * thread. The form gives its base class four functions that read, flatten, check and send one
 * draft. The window loads its ticket once, and rebuild() draws the whole content from m_loading
 * and m_detail. A reply or a close starts with beginAction() and ends in showAnswer(), where a new
 * detail replaces the old one and the content is drawn again. Text in the reply field survives a
 * redraw through m_draft.
 */
#include "layouts/panelPage/modules/people/supportTicketDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/forms/formFields.h"
#include "layouts/panelPage/modules/people/supportTicketRules.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Each limit goes both to its field and to the counter under it, so the two agree as long as they
// share the constant.
constexpr int kSubjectLimit = 220;
constexpr int kMessageLimit = 5000;

// The tables hold the code first and FormChoice takes the label first, so each pair is turned
// round; the order of the entries stays.
std::vector<FormChoice> choicesOf(const std::vector<std::pair<QString, QString>> &table)
{
    std::vector<FormChoice> choices;
    for (const auto &[code, label] : table)
        choices.push_back({label, code});
    return choices;
}

// The fallback is used when the combo gives no value.
QString comboCode(const QComboBox *combo, const QString &fallback) { return formComboValue(combo).value_or(fallback); }

void selectCode(QComboBox *combo, const QString &code)
{
    // Relies on the codes being stored as item data. findData() gives -1 for a code not listed;
    // the combo then keeps its entry, whereas setting index -1 would clear the selection.
    const int index = combo->findData(code);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

QColor accentColor() { return QColor::fromRgba(tone::blue500); }

} // namespace

QLabel *supportBadge(const QString &text, bool highlighted, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(highlighted ? QStringLiteral("supportBadgeHighlighted") : QStringLiteral("supportBadge"));
    const QColor color = highlighted ? QColor::fromRgba(tone::amber500) : accentColor();
    QColor tint = color;
    // Text and border use the full colour and the background the same colour at 12 percent. The
    // background is written as HexArgb because the plain name() drops the alpha.
    tint.setAlphaF(0.12);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %1; border-radius: 10px;"
                                        " padding: 2px 10px; font-weight: 600; }")
                             .arg(color.name(), tint.name(QColor::HexArgb)));
    return label;
}

// ---- New ticket ----

SupportTicketCreateDialog::SupportTicketCreateDialog(WorkspaceCore &core, PeopleFamily &people, QWidget *context)
    : DraftFormDialog(core,
                      plainFormOptions({QStringLiteral("supportCreateDialog"), QStringLiteral("Destek Talebi Oluştur"),
                                        620, QStringLiteral("Talebi Gönder"), QStringLiteral("Gönderiliyor..."),
                                        QStringLiteral("supportCreateSave"), QStringLiteral("supportCreateCancel")}),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    // With no current company the line is left out. The send function reads the id again when it
    // runs and passes it on even when it is blank.
    if (!core.currentCompanyId().trimmed().isEmpty()) {
        QLabel *company =
            moduleText(QStringLiteral("Firma: ") + core.currentCompanyName(), 13, QFont::DemiBold, true, content);
        company->setObjectName(QStringLiteral("supportCreateCompany"));
        form->addWidget(company);
    }
    FormFieldSpec subjectSpec{"supportCreateSubject", QStringLiteral("Konu"),
                              QStringLiteral("Kısaca ne konuda yardıma ihtiyacınız var?"), true};
    subjectSpec.maxLength = kSubjectLimit;
    PanelTextField *subject = formTextField(subjectSpec, content);
    form->addWidget(subject);
    form->addWidget(formLengthCounter(subject, kSubjectLimit, content));
    auto *pair = new QWidget(content);
    auto *pairLayout = new QHBoxLayout(pair);
    pairLayout->setContentsMargins(0, 0, 0, 0);
    pairLayout->setSpacing(12);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    QComboBox *category = formDropdown(QStringLiteral("Kategori"), choicesOf(supportCategoryChoices()),
                                       "supportCreateCategory", left, pair);
    QComboBox *priority = formDropdown(QStringLiteral("Öncelik"), choicesOf(supportPriorityChoices()),
                                       "supportCreatePriority", right, pair);
    // Selected by code rather than by position, so the starting values hold if the order of the
    // tables changes.
    selectCode(category, QStringLiteral("GENERAL"));
    selectCode(priority, QStringLiteral("NORMAL"));
    // Each drop-down has a column of its own, and the equal stretch shares the width between them.
    pairLayout->addLayout(left, 1);
    pairLayout->addLayout(right, 1);
    form->addWidget(pair);
    FormFieldSpec messageSpec{"supportCreateMessage", QStringLiteral("Mesajınız"),
                              QStringLiteral("Sorunu veya talebinizi mümkün olduğunca açık yazın."), true};
    messageSpec.lines = 5;
    messageSpec.maxLength = kMessageLimit;
    PanelTextField *message = formTextField(messageSpec, content);
    form->addWidget(message);
    form->addWidget(formLengthCounter(message, kMessageLimit, content));
    form->addStretch(1);

    // These functions run after the constructor has returned. The widget pointers are therefore
    // copied, while `core` and `people` are held by reference and must outlive the dialog.
    setParts({.draft =
                  [=] {
                      // A drop-down without a value gives "" here; the send function replaces that
                      // with GENERAL or NORMAL.
                      return SupportTicketDraft{subject->text(), comboCode(category, {}), comboCode(priority, {}),
                                                message->text()};
                  },
              .state = [](const SupportTicketDraft &d) -> QStringList {
                  return {d.subject, d.category, d.priority, d.message};
              },
              .problem = [subject, message](const SupportTicketDraft &d) -> std::optional<FormProblem> {
                  if (!supportCreateInputMissing(d.subject, d.message))
                      return std::nullopt;
                  FormProblem problem;
                  problem.message = QStringLiteral("Konu ve mesaj alanlarını doldurun.");
                  // supportCreateInputMissing() decides whether there is a problem, and this line
                  // only where it is shown. A subject of " ab " trims to 2 characters and is
                  // marked itself; with "abc", which has 3, the message is marked.
                  problem.field = d.subject.trimmed().size() < 3 ? subject : message;
                  return problem;
              },
              .send =
                  [&core, &people, key = std::make_shared<RetrySafeActionKey>()](const SupportTicketDraft &d) {
                      // `key` was made once, together with the dialog, so a repeated press hands
                      // on the same key object instead of a new one.
                      Json body = supportCreateBody(d.subject, d.message,
                                                    d.category.isEmpty() ? QStringLiteral("GENERAL") : d.category,
                                                    d.priority.isEmpty() ? QStringLiteral("NORMAL") : d.priority,
                                                    core.currentCompanyId());
                      return people.createSupportTicket(std::move(body), key);
                  }});
}

// ---- One ticket ----

SupportTicketDetailDialog::SupportTicketDetailDialog(WorkspaceCore &core, PeopleFamily &people, QString ticketId,
                                                     QWidget *context)
    : RecordActionDialog(context, Shape{760, 620, 14, 24, false}), m_core(core), m_people(people),
      m_ticketId(std::move(ticketId))
{
    setObjectName(QStringLiteral("supportDetailDialog"));
    // Closing destroys the dialog, even with a request still running, so the coroutines below test
    // a QPointer after waiting and before they touch members.
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(moduleStyleSheet(this));
    auto *column = new QVBoxLayout(card());
    column->setContentsMargins(22, 20, 22, 20);
    column->setSpacing(12);
    m_title = moduleText(QStringLiteral("Destek Talebi"), 17, QFont::ExtraBold, false, card());
    m_title->setObjectName(QStringLiteral("supportDetailTitle"));
    // The title comes from the ticket, so markup in it is shown as typed instead of being
    // rendered.
    m_title->setTextFormat(Qt::PlainText);
    column->addWidget(m_title);
    m_content = new QWidget(card());
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(10);
    column->addWidget(m_content, 1);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_dismiss = new QPushButton(QStringLiteral("Kapat"), card());
    m_dismiss->setObjectName(QStringLiteral("supportDetailDismiss"));
    connect(m_dismiss, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(m_dismiss);
    column->addLayout(actions);
    setMinimumSize(360, 360);
    // Drawn before the load starts, so the window has content while load() waits for the answer.
    rebuild();
    load();
}

SupportTicketDetailDialog::~SupportTicketDetailDialog() = default;

QCoro::Task<void> SupportTicketDetailDialog::load()
{
    const QPointer<SupportTicketDetailDialog> self(this);
    std::optional<Json> detail = co_await m_people.loadSupportTicketDetail(m_ticketId);
    if (!self)
        co_return;
    // An empty answer is stored too: with m_loading off, rebuild() then shows the failure text.
    m_detail = std::move(detail);
    m_loading = false;
    rebuild();
}

// Discards the content and draws it from the current state: the loading text, the failure text, or
// the thread with its controls. The early returns leave m_reply, m_send and m_closeTicket null, so
// their users must test them.
void SupportTicketDetailDialog::rebuild()
{
    // Saves the typed text before the field goes. Without a field, m_draft keeps what it held.
    if (m_reply)
        m_draft = m_reply->text();
    // Cleared before the widgets are dropped, so that no path out of this method leaves a pointer
    // to a widget about to be deleted.
    m_reply = nullptr;
    m_send = nullptr;
    m_closeTicket = nullptr;
    // takeAt() hands over the layout item but not its widget, which still belongs to m_content, so
    // both are deleted. The widget goes through deleteLater() because a redraw can follow from a
    // click on one of these very buttons.
    while (QLayoutItem *item = m_contentLayout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    m_title->setText(m_detail ? supportDetailTitle(*m_detail) : QStringLiteral("Destek Talebi"));
    // Tested before m_detail, which is also empty during the first load and would otherwise be
    // shown as a failure.
    if (m_loading) {
        QLabel *wait = moduleText(QStringLiteral("Yükleniyor..."), 13, QFont::Normal, true, m_content);
        wait->setObjectName(QStringLiteral("supportDetailLoading"));
        m_contentLayout->addWidget(wait, 1, Qt::AlignCenter);
        return;
    }
    if (!m_detail) {
        QLabel *failed = moduleText(QStringLiteral("Talep yüklenemedi."), 14, QFont::DemiBold, true, m_content);
        failed->setObjectName(QStringLiteral("supportDetailFailed"));
        m_contentLayout->addWidget(failed, 1, Qt::AlignCenter);
        return;
    }
    const Json &detail = *m_detail;
    // A detail without "ticket" gives an empty object, so the labels below are still made from an
    // object.
    const Json ticket = detail.contains("ticket") ? detail.at("ticket") : Json::object();
    auto *badges = new QHBoxLayout;
    badges->setSpacing(8);
    const SupportTicketLabels labels = supportTicketLabels(ticket);
    badges->addWidget(supportBadge(labels.status, false, m_content));
    badges->addWidget(supportBadge(labels.category, false, m_content));
    badges->addWidget(supportBadge(labels.priority, labels.priorityHighlighted, m_content));
    badges->addStretch(1);
    // The row gets a widget of its own because the clearing loop above deletes widgets only. A
    // bare nested layout would be removed while its badges stayed behind in m_content; the button
    // row further down is wrapped for the same reason.
    auto *badgeRow = new QWidget(m_content);
    badgeRow->setLayout(badges);
    m_contentLayout->addWidget(badgeRow);

    auto *scroll = new QScrollArea(m_content);
    scroll->setObjectName(QStringLiteral("supportThread"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *thread = new QWidget(scroll);
    auto *threadLayout = new QVBoxLayout(thread);
    threadLayout->setSpacing(8);
    const std::vector<SupportBubble> bubbles = supportBubbles(detail);
    if (bubbles.empty()) {
        QLabel *none = moduleText(QStringLiteral("Henüz mesaj yok."), 13, QFont::Normal, true, thread);
        none->setObjectName(QStringLiteral("supportThreadEmpty"));
        threadLayout->addWidget(none);
    }
    for (const SupportBubble &bubble : bubbles) {
        auto *frame = new QFrame(thread);
        frame->setObjectName(bubble.fromSupport ? QStringLiteral("supportBubbleSupport")
                                                : QStringLiteral("supportBubbleUser"));
        frame->setMaximumWidth(610);
        // Support's bubbles are a light tint of the accent colour and stand on the left; the
        // user's have the card colour and stand on the right.
        QColor fill = bubble.fromSupport ? accentColor() : ThemaColor::card(this);
        if (bubble.fromSupport)
            fill.setAlphaF(0.12);
        // The selector names the frame because QLabel is itself a QFrame: a plain QFrame rule
        // would draw a border and background around each label inside as well.
        frame->setStyleSheet(
            QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                .arg(frame->objectName(), fill.name(QColor::HexArgb), ThemaColor::border(this).name()));
        auto *inner = new QVBoxLayout(frame);
        // The frame's 610 less 12 on each side leaves the 586 that caps the text's minimum width
        // below, so these numbers change together. A text 200 pixels wide asks for 204 and stays
        // on one line; one of 900 asks for 586 and wraps.
        inner->setContentsMargins(12, 10, 12, 10);
        inner->setSpacing(4);
        QLabel *who = moduleText(bubble.label, 12, QFont::Bold, false, frame);
        who->setObjectName(QStringLiteral("supportBubbleLabel"));
        QLabel *body = moduleText(bubble.body, 13, QFont::Normal, false, frame);
        body->setObjectName(QStringLiteral("supportBubbleBody"));
        // Keeps markup in a message as typed text.
        body->setTextFormat(Qt::PlainText);
        body->setWordWrap(true);
        // A wrapped label asks for a narrow width of its own; short messages keep one line and
        // long ones fill the bubble's width before they wrap.
        body->setMinimumWidth(qMin(body->fontMetrics().horizontalAdvance(bubble.body) + 4, 586));
        QLabel *when = moduleText(bubble.date, 11, QFont::Normal, true, frame);
        inner->addWidget(who);
        inner->addWidget(body);
        inner->addWidget(when);
        threadLayout->addWidget(frame, 0, bubble.fromSupport ? Qt::AlignLeft : Qt::AlignRight);
    }
    // Takes up the spare height, so a short thread stays at the top.
    threadLayout->addStretch(1);
    scroll->setWidget(thread);
    m_contentLayout->addWidget(scroll, 1);

    // A ticket that is not open ends here, without a reply field or buttons.
    if (!supportTicketOpen(detail)) {
        QLabel *closed =
            moduleText(QStringLiteral("Bu destek talebi kapatıldı."), 13, QFont::DemiBold, true, m_content);
        closed->setObjectName(QStringLiteral("supportDetailClosed"));
        m_contentLayout->addWidget(closed);
        return;
    }
    PanelTextFieldOptions replyOptions;
    replyOptions.label = QStringLiteral("Mesaj Yaz");
    replyOptions.hint = QStringLiteral("Destek ekibine yeni mesaj gönderin...");
    replyOptions.maxLines = 3;
    m_reply = new PanelTextField(replyOptions, m_content);
    m_reply->setObjectName(QStringLiteral("supportReplyField"));
    // Puts back what was typed before the redraw.
    m_reply->setText(m_draft);
    m_contentLayout->addWidget(m_reply);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_closeTicket = new QPushButton(QStringLiteral("Talebi Kapat"), m_content);
    m_closeTicket->setObjectName(QStringLiteral("supportCloseTicket"));
    m_send = new QPushButton(QStringLiteral("Mesaj Gönder"), m_content);
    m_send->setObjectName(QStringLiteral("supportSendReply"));
    m_send->setProperty("accountingPrimary", true);
    connect(m_closeTicket, &QPushButton::clicked, this, [this] { closeTicket(); });
    connect(m_send, &QPushButton::clicked, this, [this] { sendReply(); });
    buttons->addWidget(m_closeTicket);
    buttons->addWidget(m_send);
    auto *buttonRow = new QWidget(m_content);
    buttonRow->setLayout(buttons);
    m_contentLayout->addWidget(buttonRow);
    // The buttons are new and start enabled. When showAnswer() redraws, the action has not ended
    // yet, so its state is applied to them again.
    showBusy(m_busy);
}

// Either button can be missing, as while loading or on a closed ticket.
void SupportTicketDetailDialog::showBusy(bool busy)
{
    if (m_send) {
        m_send->setEnabled(!busy);
        m_send->setText(busy ? QStringLiteral("Gönderiliyor...") : QStringLiteral("Mesaj Gönder"));
    }
    if (m_closeTicket)
        m_closeTicket->setEnabled(!busy);
}

// The common end of a reply and a close. It gives true only when a new detail came and the dialog
// still exists.
QCoro::Task<bool> SupportTicketDetailDialog::showAnswer(QCoro::Task<std::optional<Json>> request)
{
    const QPointer<SupportTicketDetailDialog> self(this);
    std::optional<Json> detail = co_await std::move(request);
    if (!self)
        co_return false;
    const bool answered = detail.has_value();
    // Without an answer nothing is redrawn: the thread and the typed reply stay, so the user can
    // press again.
    if (answered) {
        m_detail = std::move(detail);
        rebuild();
    }
    // Reached with and without an answer, so a failed request does not leave the dialog busy.
    setBusy(false);
    co_return answered;
}

QCoro::Task<void> SupportTicketDetailDialog::sendReply()
{
    if (!m_reply)
        co_return;
    const QString text = m_reply->text().trimmed();
    // The text is tested first, so a blank reply does not begin an action that nothing here would
    // end.
    if (text.isEmpty() || !beginAction())
        co_return;
    const QPointer<SupportTicketDetailDialog> self(this);
    const bool sent =
        co_await showAnswer(m_people.replySupportTicket(m_ticketId, text, keyFor(QStringLiteral("reply"))));
    // The thread shows the reply now: the field starts empty.
    if (self && sent) {
        // The redraw in showAnswer() has already carried the sent text through m_draft into the
        // new field, so both are emptied. The field is null if the answer shows the ticket as
        // closed.
        m_draft.clear();
        if (m_reply)
            m_reply->setText(QString());
    }
}

QCoro::Task<void> SupportTicketDetailDialog::closeTicket()
{
    if (!beginAction())
        co_return;
    // The action has begun before the question is asked, and the early return below does no
    // cleanup of its own: ending the action after a no is left to confirmedOrEnd().
    const bool confirmed =
        co_await confirmedOrEnd(m_core.confirmAction(QStringLiteral("Talebi Kapat"),
                                                     QStringLiteral("Bu talebi kapatmak istediğinizden emin misiniz?"),
                                                     QStringLiteral("Destek Talebini Kapat")));
    if (!confirmed)
        co_return;
    // The result is not needed, as there is no typed text to clear. If the new detail is no longer
    // open, the redraw has already replaced the reply field with the closed note.
    co_await showAnswer(m_people.closeSupportTicket(m_ticketId, keyFor(QStringLiteral("close"))));
}

} // namespace korvane
