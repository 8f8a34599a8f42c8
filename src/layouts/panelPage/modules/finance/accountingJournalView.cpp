/*
 * Lists journal entries as cards, shows one entry with its lines in a dialog and starts the
 * reversal of an entry. The view redraws its cards whenever the observable journal list in
 * FinanceFamily changes, and it reads its date and status fields only when the filter is applied.
 * A card keeps the entry's id and prepared texts and fetches the full entry by that id when the
 * detail is opened. Both card actions are coroutines that can outlast their card, since a reload
 * replaces the cards while an answer is awaited. The reversal keys therefore live in the view and
 * are handed to each new card.
 */
#include "layouts/panelPage/modules/finance/accountingJournalView.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/rules/accountingTexts.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "core/textPrompter.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/finance/manualJournalDialog.h"
#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// "Borç" over its amount, right-aligned.
QWidget *amountColumn(const QString &caption, const QString &amount, QWidget *parent)
{
    // The box belongs to `parent` and the two labels belong to the box, so the caller only has to
    // place the result in a layout.
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel *top = moduleText(caption, 12, QFont::DemiBold, true, box);
    QLabel *value = moduleText(amount, 14, QFont::Bold, false, box);
    top->setAlignment(Qt::AlignRight);
    value->setAlignment(Qt::AlignRight);
    column->addWidget(top);
    column->addWidget(value);
    return box;
}

} // namespace

// ---- Card ----

JournalCard::JournalCard(WorkspaceCore &core, FinanceFamily &finance, TextPrompter &prompter, const Json &entry,
                         std::shared_ptr<RetrySafeActionKey> reverseKey, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 12, 14}, 18, parent), m_core(core), m_finance(finance), m_prompter(prompter),
      m_id(toQString(jsonText(jsonMember(entry, "id"))).trimmed()), m_reverseKey(std::move(reverseKey)),
      m_texts(journalCardTexts(entry))
{
    setObjectName(QStringLiteral("journalCard"));
    const ModuleCardLayout layout = moduleCardLayout(this, moduleGlyph(ModuleGlyph::Receipt, Qt::black), 24,
                                                     QColor::fromRgba(tone::blue500), m_texts.title,
                                                     QStringLiteral("journalCardTitle"));
    layout.head->addWidget(new SmallBadge(m_texts.statusText, m_texts.posted, this));
    // Takes up the spare width, so the badge stays beside the title instead of drifting to the far
    // end.
    layout.head->addStretch(1);
    QVBoxLayout *texts = layout.texts;
    texts->addWidget(moduleText(m_texts.dateSource, 13, QFont::DemiBold, true, this));
    QLabel *description = moduleText(m_texts.description, 14, QFont::Normal, false, this);
    description->setWordWrap(true);
    texts->addWidget(description);
    auto *totals = new QHBoxLayout;
    totals->setSpacing(18);
    totals->addWidget(moduleText(m_texts.debitText, 13, QFont::Bold, false, this));
    totals->addWidget(moduleText(m_texts.creditText, 13, QFont::Bold, false, this));
    totals->addStretch(1);
    texts->addLayout(totals);

    // The actions get a row of their own because either button may be absent; an entry that offers
    // neither just leaves the row empty.
    auto *actions = new QHBoxLayout;
    actions->setSpacing(2);
    // Without an offered detail m_detail stays null, so users of detailButton() must check it. The
    // same holds for m_reverse below.
    if (journalDetailOffered(entry)) {
        m_detail = moduleCardAction(moduleGlyph(ModuleGlyph::Eye, QColor::fromRgba(tone::blue500)),
                                    QStringLiteral("Detay"), QStringLiteral("journalCardDetail"), this);
        // The returned task is dropped on purpose-neutral terms: a QCoro task starts at once and
        // runs on without an owner. The coroutine itself must therefore cope with the card
        // disappearing.
        connect(m_detail, &QToolButton::clicked, this, [this] { openDetail(); });
        actions->addWidget(m_detail);
    }
    // Needs both an entry that qualifies and the right to manage accounting. The right is read
    // when the card is built, so a change shows only after the list is rebuilt.
    if (journalReversalOffered(entry, core.hasPermission(QStringLiteral("accounting.manage")))) {
        m_reverse = moduleCardAction(moduleGlyph(ModuleGlyph::Undo, QColor::fromRgba(tone::amber500)),
                                     QStringLiteral("Manuel kaydı geri al"), QStringLiteral("journalCardReverse"),
                                     this);
        connect(m_reverse, &QToolButton::clicked, this, [this] { reverse(); });
        actions->addWidget(m_reverse);
    }
    layout.row->addLayout(actions);
    // Can only come after addLayout, because a layout sets the alignment of an item it already
    // contains.
    layout.row->setAlignment(actions, Qt::AlignTop);
}

// Waits for the full entry and then opens the dialog on it. After the wait `this` may be gone, so
// `self` has to be tested before any member is used.
QCoro::Task<void> JournalCard::openDetail()
{
    // Lives in the coroutine and turns null when the card is destroyed, which a plain `this`
    // cannot show.
    const QPointer<JournalCard> self(this);
    const std::optional<Json> entry = co_await m_finance.getAccountingJournal(m_id);
    // The list may have been rebuilt meanwhile: a card no longer on screen opens nothing.
    if (!self || !entry)
        co_return;
    // Built from the entry just read, not from the list's Json, which the card does not keep.
    auto *dialog = new JournalDetailDialog(*entry, this);
    dialog->open();
    // The task returns no value, so this signal is how others get hold of the dialog. It is sent
    // after open(), when the dialog is already showing.
    Q_EMIT detailOpened(dialog);
}

// Asks for the reason first and then passes it on with the id and key. Unlike openDetail it needs
// no check on the card, because after the first wait it uses only local variables.
QCoro::Task<void> JournalCard::reverse()
{
    // Kept apart from the card: a reload may replace it while the user answers.
    WorkspaceCore &core = m_core;
    FinanceFamily &finance = m_finance;
    const QString id = m_id;
    // Sharing ownership keeps the key alive through both waits, even if the card that supplied it
    // is deleted meanwhile.
    const std::shared_ptr<RetrySafeActionKey> key = m_reverseKey;
    ReasonPrompt prompt;
    prompt.title = QStringLiteral("Manuel Yevmiyeyi Geri Al");
    prompt.label = QStringLiteral("Geri alma nedeni");
    // A reason of two characters, such as "ok", is below this minimum; one of three reaches it.
    prompt.minimumLength = 3;
    // No reason means that the user gave none, and the coroutine ends before anything is sent.
    const std::optional<QString> reason = co_await askReason(m_prompter, core, std::move(prompt));
    if (!reason)
        co_return;
    co_await finance.reverseAccountingJournal(id, *reason, key);
}

// ---- Detail ----

JournalDetailDialog::JournalDetailDialog(const Json &entry, QWidget *context)
    : PanelOverlayDialog(context, Shape{868, 760, 14, 20, false}), m_texts(journalDetailTexts(entry))
{
    setObjectName(QStringLiteral("journalDetailDialog"));
    // openDetail creates the dialog and keeps no pointer to it, so closing it is what frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_texts.title);
    card()->setStyleSheet(moduleStyleSheet(context));
    // The texts and lines go into `form` with `content` as their parent, while the button row goes
    // into `column`, outside that body.
    const DialogCardLayout shape = dialogCardLayout(card(), m_texts.title, 12, 620, 0, 10);
    QVBoxLayout *column = shape.column;
    QWidget *content = shape.content;
    QVBoxLayout *body = shape.form;
    body->addWidget(moduleText(m_texts.summary, 13, QFont::DemiBold, true, content));
    QLabel *description = moduleText(m_texts.description, 14, QFont::Normal, false, content);
    description->setWordWrap(true);
    body->addWidget(description);

    for (const JournalDetailLine &line : m_texts.lines) {
        const DetailLineFrame detail = detailLineFrame(QStringLiteral("journalDetailLine"), line.account, content);
        QFrame *frame = detail.frame;
        QHBoxLayout *row = detail.row;
        QVBoxLayout *left = detail.left;
        // The note is added only when there is text, so a line without a description leaves no
        // blank row under its account.
        if (!line.description.isEmpty()) {
            QLabel *note = moduleText(line.description, 12, QFont::Normal, true, frame);
            note->setWordWrap(true);
            left->addWidget(note);
        }
        // The stretches 3, 1 and 1 give the account about three fifths of the width and each
        // amount one fifth: roughly 300, 100 and 100 of 500 pixels, spacing aside. Using the same
        // shares in every frame helps the amounts line up from line to line.
        row->addLayout(left, 3);
        row->addWidget(amountColumn(QStringLiteral("Borç"), line.debit, frame), 1);
        row->addWidget(amountColumn(QStringLiteral("Alacak"), line.credit, frame), 1);
        body->addWidget(frame);
    }

    auto *divider = new QFrame(content);
    divider->setFrameShape(QFrame::HLine);
    divider->setProperty("accountingRole", QStringLiteral("secondary"));
    body->addWidget(divider);
    // The entry's own totals: the client does not add up the lines.
    for (const QString &total : {m_texts.debitTotal, m_texts.creditTotal}) {
        QLabel *label = moduleText(total, 14, QFont::ExtraBold, false, content);
        label->setAlignment(Qt::AlignRight);
        body->addWidget(label);
    }
    // Takes the spare height, so an entry with few lines stays at the top instead of being spread
    // out.
    body->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // accept() ends the dialog, and the delete-on-close attribute set above then removes it.
    // Nothing may use the dialog after that.
    buttons->addWidget(
        detailActionButton({QStringLiteral("close"), QStringLiteral("Kapat"), QIcon(), QStringLiteral("filled"),
                            QStringLiteral("journalDetailClose"), [this] { accept(); }},
                           card()));
    column->addLayout(buttons);
}

// ---- Journal tab ----

namespace {

ModuleListOptions journalListOptions()
{
    ModuleListOptions options =
        moduleListOptions(QStringLiteral("accountingJournalView"), moduleGlyph(ModuleGlyph::Book, Qt::black),
                          QStringLiteral("Yevmiye kaydı bulunamadı"),
                          QStringLiteral("Seçili tarih ve durum aralığında muhasebe kaydı bulunmuyor."));
    options.spacing = 12;
    return options;
}

} // namespace

AccountingJournalView::AccountingJournalView(WorkspaceCore &core, FinanceFamily &finance, TextPrompter &prompter,
                                             QWidget *parent)
    : ModuleListScreen(core, journalListOptions(), parent), m_finance(finance), m_prompter(prompter)
{
    auto *head = new ModuleListCardHead(QStringLiteral("Yevmiye Kayıtları"), QString(), this);
    // Branch access plays no part here: a journal may be posted for one branch.
    if (core.hasPermission(QStringLiteral("accounting.manage"))) {
        // Created only with the right, so m_manual is otherwise null and the head has no action.
        m_manual = new PanelPrimaryButton(
            QStringLiteral("Manuel Yevmiye"), [this] { openManualJournal(); },
            moduleGlyph(ModuleGlyph::PostAdd, Qt::white), {}, head);
        m_manual->setObjectName(QStringLiteral("accountingManualJournal"));
        head->setAction(m_manual);
    }

    QHBoxLayout *filters = head->filterRow();
    // Both date fields share this setup. They take free text and the hint merely suggests the
    // day-first form; conversion waits until filter().
    const auto dateField = [head](const QString &label, const char *name) {
        PanelTextFieldOptions options;
        options.label = label;
        options.hint = QStringLiteral("GG.AA.YYYY");
        auto *field = new PanelTextField(options, head);
        field->setObjectName(QString::fromLatin1(name));
        return field;
    };
    m_from = dateField(QStringLiteral("Başlangıç"), "accountingJournalFrom");
    m_to = dateField(QStringLiteral("Bitiş"), "accountingJournalTo");
    filters->addWidget(m_from, 1, Qt::AlignBottom);
    filters->addWidget(m_to, 1, Qt::AlignBottom);
    // The first entry has no value and stands for every status. clearFilter relies on it being at
    // index 0.
    const std::vector<FormChoice> statuses = {{QStringLiteral("Tümü"), std::nullopt},
                                              {QStringLiteral("İşlendi"), QStringLiteral("POSTED")},
                                              {QStringLiteral("Geri Alındı"), QStringLiteral("REVERSED")}};
    filters->addWidget(formDropdown(QStringLiteral("Durum"), statuses, &m_status, head), 1, Qt::AlignBottom);
    m_status->setObjectName(QStringLiteral("accountingJournalStatus"));
    QPushButton *apply = moduleFilterButton(moduleGlyph(ModuleGlyph::Filter, Qt::white),
                                            QStringLiteral("accountingJournalFilter"), head);
    QPushButton *clear = moduleClearButton(QStringLiteral("accountingJournalClear"), head);
    filters->addWidget(apply, 0, Qt::AlignBottom);
    filters->addWidget(clear, 0, Qt::AlignBottom);
    connect(apply, &QPushButton::clicked, this, &AccountingJournalView::filter);
    connect(clear, &QPushButton::clicked, this, &AccountingJournalView::clearFilter);
    addTopBlock(head);

    connect(&finance.accountingJournals, &ObservableBase::changed, this, &AccountingJournalView::rebuildList);
    // Draws what is already loaded, since the connection above reacts only to later changes.
    rebuildList();
}

// Each date is optional by itself. With the start blank and "31.12.2024" as the end, the first
// argument is an empty string and the second is the converted date; "Tümü" makes the status empty
// as well.
void AccountingJournalView::filter()
{
    const QString from = m_from->text().trimmed();
    const QString to = m_to->text().trimmed();
    // A blank field skips accountingApiDate, so the converter is never given an empty text.
    m_finance.loadAccountingJournals(from.isEmpty() ? QString() : accountingApiDate(from),
                                     to.isEmpty() ? QString() : accountingApiDate(to),
                                     formComboValue(m_status).value_or(QString()));
}

// Emptying the fields does not touch the list; the call without arguments at the end is what reads
// the journals unfiltered.
void AccountingJournalView::clearFilter()
{
    m_from->setText(QString());
    m_to->setText(QString());
    m_status->setCurrentIndex(0);
    m_finance.loadAccountingJournals();
}

// The dialog is opened without waiting for it, so the caller receives it while it is still in use.
ManualJournalDialog *AccountingJournalView::openManualJournal()
{
    auto *dialog = new ManualJournalDialog(core(), m_finance, this);
    dialog->open();
    return dialog;
}

// Runs on every change of the journals and makes a new card for each entry shown, so nothing that
// must survive a reload may be stored in a card.
void AccountingJournalView::rebuildList()
{
    showCards(readOf(m_finance.accountingJournals), m_finance.accountingJournals.get(), [this](const Json &entry) {
        // Read and trimmed just as the card does for its own m_id, so the key is looked up under
        // the same id that the reversal later sends.
        const QString id = toQString(jsonText(jsonMember(entry, "id"))).trimmed();
        // The key comes from the view's m_reverseKeys, not from the card. If the list is reloaded
        // after an unclear answer, the new card for the same id can repeat the reversal with the
        // earlier key.
        return new JournalCard(core(), m_finance, m_prompter, entry, m_reverseKeys(id), this);
    });
}

} // namespace korvane
