/*
 * Shows the virtual POS screen: one tab of collections and one of provider accounts, each a list
 * of cards. The finance family owns the data; changes to its lists, its loading flag or the
 * permissions lead to rebuild, which redraws the cards and sets up the header buttons again. Cards
 * do no work themselves: a collection card emits a signal, and the screen answers it with a charge
 * or a refund form. Collections being charged are remembered by id in m_charging, because the
 * cards are made anew on a redraw and could not hold the lock.
 */
#include "layouts/panelPage/modules/finance/virtualPosModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/lists/cardLine.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/finance/bankingGlyphs.h"
#include "layouts/panelPage/modules/finance/virtualPosDialogs.h"
#include "layouts/panelPage/modules/kit/forms/formFields.h"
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

// The same permission governs the create buttons of both tabs and the actions on a collection
// card.
const QString kManage = QStringLiteral("payment.virtual_pos.manage");

// fromRgba keeps the alpha part of the value, which the QColor constructor taking a QRgb ignores.
QColor accent() { return QColor::fromRgba(panelTone::accent); }

QIcon walletGlyph(const QColor &color) { return workspaceGlyph(WorkspaceGlyph::Wallet, color); }
QIcon cardGlyph(const QColor &color) { return moduleGlyph(ModuleGlyph::AddCard, color); }

// No loading state: while a list is read, an empty one shows its empty state.
QPushButton *cardButton(const QIcon &icon, const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(icon, text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // A dynamic property that style sheet selectors can match. It is set before the button is
    // shown; Qt does not restyle a widget by itself when such a property changes later.
    button->setProperty("panelButton", QStringLiteral("outlined"));
    // Keeps the Return key from pressing the button when it sits in a dialog, where push buttons
    // are auto-default otherwise.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// ---- Cards ----

PaymentIntentCard::PaymentIntentCard(const Json &intent, bool canManage, bool charging, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 20, parent), m_intent(intent), m_texts(paymentIntentTexts(intent))
{
    setObjectName(QStringLiteral("paymentIntentCard"));
    QVBoxLayout *column = cardColumn(this);
    column->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    QLabel *amount = moduleText(m_texts.amount, 20, QFont::ExtraBold, false, this);
    amount->setObjectName(QStringLiteral("paymentIntentAmount"));
    head->addWidget(amount);
    m_badge = new PanelStatusBadge(m_texts.badge, this);
    m_badge->setObjectName(QStringLiteral("paymentIntentStatus"));
    head->addWidget(m_badge);
    head->addStretch(1);
    column->addLayout(head);
    column->addWidget(cardLine(m_texts.description, "paymentIntentDescription", false, this));
    column->addWidget(cardLine(m_texts.origin, "paymentIntentOrigin", true, this));
    // The line is built just for a collection with a failure text, so the others get no empty row.
    if (!m_texts.failure.isEmpty()) {
        m_failure = cardLine(m_texts.failure, "paymentIntentFailure", false, this);
        m_failure->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(ThemaColor::error(this).name()));
        column->addWidget(m_failure);
    }
    // The record and the permission together decide the actions. With none, the constructor ends
    // before the button row is made, which avoids an empty row and its spacing at the foot of the
    // card.
    const QStringList actions = paymentIntentActions(intent, canManage);
    if (actions.isEmpty())
        return;
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    if (actions.contains(kPaymentConfirmAction)) {
        m_confirm =
            cardButton(bankingLockGlyph(accent()), QStringLiteral("Ödemeyi Onayla"), "paymentIntentConfirm", this);
        // The button starts disabled while this collection is being charged. Nothing in this
        // constructor enables it again: the screen redraws its cards when the charge is over.
        m_confirm->setEnabled(!charging);
        // Passed on as the card's own signal, so the card needs no access to the finance family.
        connect(m_confirm, &QPushButton::clicked, this, &PaymentIntentCard::confirmRequested);
        row->addWidget(m_confirm);
    }
    if (actions.contains(kPaymentRefundAction)) {
        m_refund = cardButton(moduleGlyph(ModuleGlyph::Undo, accent()), QStringLiteral("İade Oluştur"),
                              "paymentIntentRefund", this);
        connect(m_refund, &QPushButton::clicked, this, &PaymentIntentCard::refundRequested);
        row->addWidget(m_refund);
    }
    row->addStretch(1);
    column->addLayout(row);
}

// A display card without actions: its texts come ready-made from virtualPosAccountTexts, and it
// emits nothing for the screen to handle.
VirtualPosAccountCard::VirtualPosAccountCard(const Json &account, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 20, parent), m_texts(virtualPosAccountTexts(account))
{
    setObjectName(QStringLiteral("virtualPosAccountCard"));
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    // Aligned to the top, like the badge, so both stay beside the name when the text column grows
    // taller.
    row->addWidget(new ModuleIconTile(cardGlyph(accent()), this), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel *name = moduleText(m_texts.name, 15, QFont::ExtraBold, false, this);
    name->setObjectName(QStringLiteral("virtualPosAccountName"));
    // The name is free text. Without this, QLabel would guess the format and could draw a name
    // such as "<b>POS</b>" as markup.
    name->setTextFormat(Qt::PlainText);
    texts->addWidget(name);
    texts->addWidget(cardLine(m_texts.provider, "virtualPosAccountProvider", false, this));
    texts->addWidget(cardLine(m_texts.credentials, "virtualPosAccountCredentials", true, this));
    // The stretch gives the spare width to the texts, which pushes the badge to the right edge.
    row->addLayout(texts, 1);
    m_badge = new PanelStatusBadge(m_texts.badge, this);
    m_badge->setObjectName(QStringLiteral("virtualPosAccountStatus"));
    row->addWidget(m_badge, 0, Qt::AlignTop);
    cardColumn(this)->addLayout(row);
}

// ---- Screen ----

VirtualPosModule::VirtualPosModule(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent)
    : EnumTabsScreen(core, QStringLiteral("virtualPosModule"), true, parent,
                     TabKeys{{VirtualPosTab::Payments, QStringLiteral("payments")},
                             {VirtualPosTab::Accounts, QStringLiteral("accounts")}}),
      m_finance(finance)
{
    // One filled button a tab, the shown tab's alone visible.
    const ModuleHeaderActions actions = startHeaderActions(
        QStringLiteral("virtualPosRefresh"), virtualPosPrimaryAction(VirtualPosTab::Payments, false).label,
        walletGlyph(Qt::white), QStringLiteral("paymentIntentCreate"), [this] { openIntent(); }, [this] { refresh(); });
    // The header's first button belongs to the collections tab; the accounts tab gets the added
    // one below. Both are kept as members because showTab replaces their handlers.
    m_intentButton = actions.primary;
    // Just the label is used from this call, so the false for "has accounts" does not matter here.
    // Whether the button works is asked again in showTab.
    m_accountButton = addPrimary(
        virtualPosPrimaryAction(VirtualPosTab::Accounts, false).label, [this] { openAccount(); }, cardGlyph(Qt::white),
        QStringLiteral("virtualPosAccountCreate"));
    addHeader(moduleHeaderSpec({QStringLiteral("odeme")}, QStringLiteral("Sanal POS"),
                               QStringLiteral("Online tahsilat hesaplarını ve ödeme durumlarını yönetin. "
                                              "Korvane kart numarası, CVV veya son kullanma tarihi "
                                              "saklamaz."),
                               WorkspaceGlyph::Wallet, QStringLiteral("virtualPosHeader")));

    auto *notice = new NoticeBox(QStringLiteral("Güvenlik: Kart PAN/CVV ve son kullanma bilgileri Korvane’ye "
                                                "girilmez veya kaydedilmez. Gerçek ödeme sağlayıcısı sunucu "
                                                "tarafında güvenli entegrasyonla çalışır."),
                                 false, this);
    column()->addWidget(notice);

    addEnumTabs({{keyOf(VirtualPosTab::Payments),
                  QStringLiteral("Online Tahsilatlar"),
                  [&] {
                      return new ModuleListScreen(core,
                                                  moduleCardListOptions(QStringLiteral("paymentIntentList"),
                                                                        walletGlyph(accent()),
                                                                        QStringLiteral("Online tahsilat bulunamadı"),
                                                                        QStringLiteral(
                                                                            "Henüz sanal POS üzerinden tahsilat kaydı "
                                                                            "oluşturulmamış.")),
                                                  this);
                  },
                  m_intentButton,
                  {kManage}},
                 {keyOf(VirtualPosTab::Accounts),
                  QStringLiteral("Sanal POS Hesapları"),
                  [&] {
                      // The empty text sends the user to add an account first, in line with
                      // showTab, where the collection button stays without effect until one
                      // exists.
                      return new ModuleListScreen(core,
                                                  moduleCardListOptions(QStringLiteral("virtualPosAccountList"),
                                                                        cardGlyph(accent()),
                                                                        QStringLiteral("Sanal POS hesabı bulunamadı"),
                                                                        QStringLiteral(
                                                                            "Online tahsilat oluşturabilmek için önce "
                                                                            "sağlayıcı hesabı tanımlayın.")),
                                                  this);
                  },
                  m_accountButton,
                  {kManage}}});

    // Set up after the buttons and tabs because rebuild uses them. The loading flag is watched for
    // the refresh button, and the permissions because they decide which actions the cards offer.
    watch({&finance.paymentIntents, &finance.virtualPosAccounts, &finance.virtualPosLoading, &core.permissions},
          [this] { rebuild(); });
    // Draws what is already loaded, without waiting for the first change.
    rebuild();
}

// Asked anew on each call, so a changed permission takes effect with the next rebuild.
bool VirtualPosModule::canManage() const { return core().hasPermission(kManage); }

// The cards now in the list. A redraw makes new ones, so ask again afterwards instead of keeping
// these pointers.
std::vector<PaymentIntentCard *> VirtualPosModule::intentCards() const
{
    return list(VirtualPosTab::Payments)->cardsOf<PaymentIntentCard>();
}

std::vector<VirtualPosAccountCard *> VirtualPosModule::accountCards() const
{
    return list(VirtualPosTab::Accounts)->cardsOf<VirtualPosAccountCard>();
}

// Switching tabs reads nothing from the server; it just shows the tab and its button from the data
// at hand.
void VirtualPosModule::tabChosen() { showTab(); }

void VirtualPosModule::refresh()
{
    // Started together, not awaited: the lists and the loading flag tell the screen.
    m_finance.loadVirtualPosAccounts();
    m_finance.loadPaymentIntents();
}

void VirtualPosModule::rebuild()
{
    FinanceFamily &finance = m_finance;
    // Disabled while a read is running, so the button cannot start another one on top of it.
    refreshButton()->setEnabled(!finance.virtualPosLoading.get());
    rebuildIntents();
    ModuleListScreen *accounts = list(VirtualPosTab::Accounts);
    // The read state goes in together with the rows, so the list can tell "not read yet" from
    // "read and empty".
    accounts->showCards(accounts->readOf(finance.virtualPosAccounts), finance.virtualPosAccounts.get(),
                        [this](const Json &row) { return new VirtualPosAccountCard(row, this); });
    // Comes last because the number of accounts may have changed, and with it whether the
    // collection button works.
    showTab();
}

// Separate from rebuild so that confirmCharge can redraw the lock on the collections without
// redrawing the accounts.
void VirtualPosModule::rebuildIntents()
{
    FinanceFamily &finance = m_finance;
    // Asked once and copied into the card factory, so the cards of one pass agree on it.
    const bool manage = canManage();
    ModuleListScreen *intents = list(VirtualPosTab::Payments);
    intents->showCards(intents->readOf(finance.paymentIntents), finance.paymentIntents.get(),
                       [this, manage](const Json &row) {
                           // Must be formed exactly as in confirmCharge, trimming included.
                           // Otherwise the id would not be found in m_charging and a card under
                           // charge would show an enabled button.
                           const QString id = toQString(jsonText(jsonMember(row, "id"))).trimmed();
                           auto *card = new PaymentIntentCard(row, manage, charging(id), this);
                           // The card can be captured as a plain pointer because the handler runs
                           // while that same card emits. confirmCharge takes the record by value
                           // and so does not depend on the card afterwards.
                           connect(card, &PaymentIntentCard::confirmRequested, this,
                                   [this, card] { confirmCharge(card->intent()); });
                           connect(card, &PaymentIntentCard::refundRequested, this,
                                   [this, card] { openRefund(card->intent()); });
                           return card;
                       });
}

void VirtualPosModule::showTab()
{
    showKeptTab();
    // A payment needs an account first: its button stays but does nothing without one.
    const bool accounts = !m_finance.virtualPosAccounts.get().empty();
    // The handler is replaced on each call, so the button comes alive once the first account
    // arrives. An empty function makes a press do nothing while the button still looks the same.
    const auto arm = [&](PanelPrimaryButton *button, VirtualPosTab tab, std::function<void()> open) {
        button->setOnPressed(virtualPosPrimaryAction(tab, accounts).enabled ? std::move(open)
                                                                            : std::function<void()>());
    };
    // Both buttons are set up whichever tab is shown, so neither keeps a handler from an earlier
    // state.
    arm(m_intentButton, VirtualPosTab::Payments, [this] { openIntent(); });
    arm(m_accountButton, VirtualPosTab::Accounts, [this] { openAccount(); });
}

// The record is taken by value because a coroutine goes on after its caller has returned; a
// reference could dangle after the first wait. A QCoro task starts at once, so the lock below is
// in place before the press handler returns.
QCoro::Task<void> VirtualPosModule::confirmCharge(Json intent)
{
    const QString id = toQString(jsonText(jsonMember(intent, "id"))).trimmed();
    // A record without an id cannot be charged, and one already in the set has a question or
    // request under way. With "7" in m_charging, another press for "7" stops here, while "8" goes
    // ahead.
    if (id.isEmpty() || charging(id))
        co_return;
    // Locked from the question on: a second press cannot ask, or charge, again.
    m_charging.insert(id);
    // Redraws the cards so that this collection's confirm button is disabled while the question is
    // open.
    rebuildIntents();
    // The screen may be destroyed during a wait. The guarded pointer then turns null, and members
    // must not be touched after a wait without testing it.
    const QPointer<VirtualPosModule> self(this);
    // Taken before the first wait so that the calls below do not go through this, which may be
    // gone by then.
    WorkspaceCore &core = this->core();
    FinanceFamily &finance = m_finance;
    const QString question = paymentChargeQuestion(intent);
    const bool yes = co_await core.confirmAction(QStringLiteral("Onayla ve Gönder"), question,
                                                 QStringLiteral("Gerçek Ödeme İşlemini Onayla"));
    // A yes that arrives after the screen was closed sends nothing: the charge needs both the
    // answer and a living screen.
    if (yes && self)
        co_await finance.confirmPaymentIntent(id);
    // Tested again because the request is a second wait. If the screen is gone, its set of locks
    // went with it and there is nothing to release.
    if (!self)
        co_return;
    // Reached after a no as well as after an answered request, so the collection does not stay
    // locked. The redraw that follows offers confirm again if the record still allows it.
    self->m_charging.remove(id);
    self->rebuildIntents();
}

// The form is opened for this screen as its context, and the pointer is returned so that callers
// can reach the opened dialog.
VirtualPosAccountDialog *VirtualPosModule::openAccount()
{
    return openFormDialog<VirtualPosAccountDialog>(core(), m_finance, this);
}

PaymentIntentDialog *VirtualPosModule::openIntent()
{
    return openFormDialog<PaymentIntentDialog>(core(), m_finance, this);
}

// The form takes the id and suggested amount from the record while it is built, so the reference
// has to hold just for this call.
PaymentRefundDialog *VirtualPosModule::openRefund(const Json &intent)
{
    return openFormDialog<PaymentRefundDialog>(core(), m_finance, intent, this);
}

KORVANE_MODULE_SCREEN(VirtualPosModule, FinanceFamily)

} // namespace korvane
