/*
 * Sets up a company at the e-document provider in three stages: the company and the reference
 * lists are loaded, a preview is requested, and the user confirms it. The busy flag, the preview,
 * the readiness, the tax offices and the error are observables of SalesFamily; a change in one of
 * them calls redraw(), which works out the look of the form from them and m_loading. Confirming
 * needs a preview that is not empty, and an edit to an input empties it again. The coroutines
 * guard the dialog with a QPointer or use only locals after a wait, because it may be gone by
 * then.
 */
#include "layouts/panelPage/modules/sales/providerOnboardingDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelFormKeyboardScope.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "core/taskGroup.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"
#include "layouts/panelPage/modules/kit/forms/formDialog.h"
#include "layouts/panelPage/modules/sales/providerFormDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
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

constexpr int kBodyWidth = 720;
constexpr int kScrollHeight = 620;

// The two arrays are paired by index, and the same index selects the icon and the line of a
// reference in the dialog. Another reference needs an entry in both arrays, room in both member
// arrays and a new bound in the loops. The keys are plain ASCII, but the labels are not and must
// be read as UTF-8.
const char *const kReferenceKeys[3] = {"country", "city", "currency"};
const char *const kReferenceLabels[3] = {"Ülke", "Şehir", "Para Birimi"};

QColor green() { return QColor::fromRgba(tone::emerald500); }
QColor amber() { return QColor::fromRgba(tone::amber500); }
QColor accent() { return QColor::fromRgba(tone::blue500); }

QLabel *wrapped(const QString &text, int size, int weight, bool secondary, QWidget *parent)
{
    QLabel *label = moduleText(text, size, weight, secondary, parent);
    label->setWordWrap(true);
    return label;
}

// The name goes to the line edit and the name plus "Field" to the widget around it: "onboardEmail"
// finds the edit, "onboardEmailField" the whole field with its label.
PanelTextField *requiredField(const QString &name, const QString &label, const QString &hint, QWidget *parent,
                              PanelKeyboardType keyboard = PanelKeyboardType::text)
{
    PanelTextFieldOptions options;
    options.label = label;
    options.hint = hint;
    options.required = true;
    options.keyboardType = keyboard;
    auto *field = new PanelTextField(std::move(options), parent);
    field->setObjectName(name + QStringLiteral("Field"));
    field->lineEdit()->setObjectName(name);
    return field;
}

// A check box with its subtitle under it, in the secondary text colour.
QWidget *checkWithSubtitle(QCheckBox *box, const QString &subtitle, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The box comes in as a child of another widget; adding it to this layout makes the holder its
    // parent, so box and subtitle move and disappear together.
    column->addWidget(box);
    QLabel *line = wrapped(subtitle, 12, QFont::Normal, true, holder);
    // Derived from the box's own name, so callers must name the box before passing it in:
    // onboardAddTariff gives onboardAddTariffSubtitle.
    line->setObjectName(box->objectName() + QStringLiteral("Subtitle"));
    line->setContentsMargins(26, 0, 0, 0);
    column->addWidget(line);
    return holder;
}

FormDialogOptions onboardingOptions()
{
    FormDialogOptions options = providerFormOptions(QStringLiteral("providerOnboardingDialog"),
                                                    QStringLiteral("MYS AltYapı Sağlayıcı Kurulumu"), kBodyWidth, 860,
                                                    kScrollHeight);
    options.formSpacing = 14;
    options.saveText = QStringLiteral("Onayla ve Bağla");
    // The same words as at rest, so the button's text does not change while it sends.
    options.busyText = options.saveText;
    options.saveName = QStringLiteral("onboardConfirm");
    options.cancelName = QStringLiteral("onboardClose");
    return options;
}

} // namespace

ProviderOnboardingDialog::ProviderOnboardingDialog(WorkspaceCore &core, SalesFamily &sales, QWidget *parent)
    : FormDialog(core, onboardingOptions(), parent), m_sales(sales)
{
    // The heading in the module's own type, and the ring that stands for the fields while they load.
    m_scroll = card()->findChild<QScrollArea *>();
    // Removing the label from the layout leaves it a child of the card, where it would still be
    // painted, so it is hidden too. It is not deleted because titleLabel() of the base class still
    // refers to it.
    cardLayout()->removeWidget(titleLabel());
    titleLabel()->hide();
    cardLayout()->insertWidget(0, wrapped(QStringLiteral("MYS AltYapı Sağlayıcı Kurulumu"), 18, QFont::ExtraBold, false,
                                          card()));
    m_progress = new QWidget(card());
    m_progress->setObjectName(QStringLiteral("onboardLoading"));
    auto *progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(0, 40, 0, 40);
    auto *ring = new PanelSpinner(32, m_progress);
    ring->setColor(accent());
    progressRow->addWidget(ring, 0, Qt::AlignCenter);
    // Index 1 puts the ring right under the heading, where the fields appear later; redraw() shows
    // either this widget or the scroll area, depending on m_loading.
    cardLayout()->insertWidget(1, m_progress);

    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    form->addWidget(wrapped(QStringLiteral("Firma kaydı gönderilmeden önce resmi bilgiler gerçek sağlayıcı "
                                           "referanslarıyla eşleştirilir. Serbest yazılmış ülke/şehir/vergi dairesi "
                                           "değerleri doğrudan sağlayıcıya aktarılmaz."),
                            13, QFont::Normal, true, content));
    auto *references = new QVBoxLayout;
    references->setSpacing(6);
    // The icons and lines are made empty here. redraw() fills them from the readiness, now and
    // whenever it changes, so nothing else needs to write to them.
    for (int i = 0; i < 3; ++i) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        m_referenceIcons[i] = new QLabel(content);
        m_referenceIcons[i]->setFixedSize(18, 18);
        row->addWidget(m_referenceIcons[i]);
        m_referenceLines[i] = wrapped(QString(), 13, QFont::DemiBold, false, content);
        m_referenceLines[i]->setObjectName(QStringLiteral("onboardReference_%1").arg(QLatin1String(kReferenceKeys[i])));
        row->addWidget(m_referenceLines[i], 1);
        references->addLayout(row);
    }
    form->addLayout(references);

    m_registerNo = requiredField(QStringLiteral("onboardRegisterNo"), QStringLiteral("Ticaret Sicil No"),
                                 QStringLiteral("Zorunlu"), content);
    m_email = requiredField(QStringLiteral("onboardEmail"), QStringLiteral("Firma E-posta"),
                            QStringLiteral("info@firma.com.tr"), content, PanelKeyboardType::email);
    m_shortName = requiredField(QStringLiteral("onboardShortName"), QStringLiteral("Kısa Ad"),
                                QStringLiteral("En fazla 50 karakter"), content);
    form->addWidget(new PanelResponsiveFields({m_registerNo, m_email, m_shortName}, 620, 12, content));
    for (PanelTextField *field : {m_registerNo, m_email, m_shortName}) {
        // What the preview showed is what gets confirmed: any edit asks for a new preview.
        connect(field, &PanelTextField::textChanged, this, &ProviderOnboardingDialog::dropPreview);
    }

    // Starts without entries: the tax offices come from the provider's catalogue, and redraw()
    // adds them once they are read.
    QWidget *taxOffice = formDropdown(QStringLiteral("Vergi Dairesi *"), {}, &m_taxOffice, content);
    m_taxOffice->setObjectName(QStringLiteral("onboardTaxOffice"));
    m_taxOffice->setMaxVisibleItems(8); // about 360 points of list
    form->addWidget(taxOffice);
    QLabel *taxHelp = wrapped(QStringLiteral("Liste MYS AltYapı Sağlayıcı referans servisinden gelir."), 12,
                              QFont::Normal, true, content);
    taxHelp->setObjectName(QStringLiteral("onboardTaxOfficeHelp"));
    form->addWidget(taxHelp);

    m_includeAddress = new QCheckBox(QStringLiteral("Firma adresini sağlayıcı kaydına ekle"), content);
    m_includeAddress->setObjectName(QStringLiteral("onboardIncludeAddress"));
    m_includeAddress->setChecked(true);
    form->addWidget(checkWithSubtitle(m_includeAddress,
                                      QStringLiteral("Ülke, şehir ve ilçe tam ise gönderilir; eksik adres uydurulmaz."),
                                      content));
    m_addTariff = new QCheckBox(QStringLiteral("İş ortağı tarifelerini firmaya tanımla"), content);
    m_addTariff->setObjectName(QStringLiteral("onboardAddTariff"));
    form->addWidget(
        checkWithSubtitle(m_addTariff,
                          QStringLiteral("Yalnız sağlayıcının bu hesap için izin verdiği tarifeler uygulanabilir."),
                          content));
    // Like the texts above, these inputs are part of what was previewed. They are connected after
    // the address box got its initial tick, so that tick does not count as an edit.
    connect(m_taxOffice, &QComboBox::currentIndexChanged, this, &ProviderOnboardingDialog::dropPreview);
    connect(m_includeAddress, &QCheckBox::toggled, this, &ProviderOnboardingDialog::dropPreview);
    connect(m_addTariff, &QCheckBox::toggled, this, &ProviderOnboardingDialog::dropPreview);

    m_referenceError = wrapped(QString(), 13, QFont::DemiBold, false, content);
    m_referenceError->setObjectName(QStringLiteral("onboardReferenceError"));
    m_referenceError->setProperty("accountingRole", QStringLiteral("warning"));
    form->addWidget(m_referenceError);

    m_previewCard = new QFrame(content);
    m_previewCard->setObjectName(QStringLiteral("onboardPreviewCard"));
    m_previewCard->setProperty("accountingBox", QStringLiteral("line"));
    m_previewLines = new QVBoxLayout(m_previewCard);
    m_previewLines->setContentsMargins(16, 14, 16, 14);
    m_previewLines->setSpacing(6);
    form->addWidget(m_previewCard);
    form->addStretch(1);

    cancelButton()->setText(QStringLiteral("Kapat"));
    saveButton()->setIconSize(QSize(18, 18));
    m_preview = new QPushButton(moduleGlyph(ModuleGlyph::Eye, accent()), QStringLiteral("Önizle"), card());
    m_preview->setObjectName(QStringLiteral("onboardPreview"));
    m_preview->setProperty("panelButton", QStringLiteral("outlined"));
    // A push button inside a QDialog is auto-default unless told otherwise, and Enter in a text
    // field could then request a preview.
    m_preview->setAutoDefault(false);
    m_preview->setCursor(Qt::PointingHandCursor);
    m_preview->setIconSize(QSize(18, 18));
    // While a request runs a small ring stands where the icon was.
    auto *previewPlace = new QHBoxLayout(m_preview);
    previewPlace->setContentsMargins(16, 0, 0, 0);
    m_previewSpinner = new PanelSpinner(15, m_preview);
    m_previewSpinner->setColor(accent());
    m_previewSpinner->setObjectName(QStringLiteral("onboardPreviewSpinner"));
    m_previewSpinner->hide();
    // No stretch: a spacer would make the button take the row's whole width.
    previewPlace->addWidget(m_previewSpinner, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // "Önizle" stands between "Kapat" and "Onayla ve Bağla".
    if (auto *row = qobject_cast<QBoxLayout *>(cardLayout()->itemAt(cardLayout()->count() - 1)->layout()))
        row->insertWidget(row->indexOf(saveButton()), m_preview);
    // A QCoro task starts at once and runs on when the returned object is dropped, so the click
    // handler does not wait for the answer.
    connect(m_preview, &QPushButton::clicked, this, [this] { preview(); });

    // All five lead to the same redraw(), so the order in which they change during a request does
    // not matter. With the dialog as the receiver, Qt ends the connections when it is destroyed,
    // while the observables live on in SalesFamily.
    for (ObservableBase *field :
         std::initializer_list<ObservableBase *>{&sales.providerOnboardingBusy, &sales.providerOnboardingPreview,
                                                 &sales.providerReferenceReadiness, &sales.referenceTaxOffices,
                                                 &sales.referenceDataError})
        connect(field, &ObservableBase::changed, this, &ProviderOnboardingDialog::redraw);
    // Nothing has signalled a change yet, so the first look has to be drawn by a direct call.
    redraw();
    markClean();
    // Must stay behind the building of the widgets: the body of a QCoro task runs immediately up
    // to its first real wait, and load() writes to the fields.
    load();
}

QLineEdit *ProviderOnboardingDialog::registerNo() const { return m_registerNo->lineEdit(); }
QLineEdit *ProviderOnboardingDialog::email() const { return m_email->lineEdit(); }
QLineEdit *ProviderOnboardingDialog::shortName() const { return m_shortName->lineEdit(); }

QCoro::Task<void> ProviderOnboardingDialog::load()
{
    // Becomes null when the dialog is destroyed. It is tested after each wait, before a member is
    // touched; the core and the family are held as local references for the same reason.
    const QPointer<ProviderOnboardingDialog> self(this);
    WorkspaceCore &core = this->core();
    SalesFamily &sales = m_sales;
    co_await core.loadCompanyDetail();
    if (!self)
        co_return;
    // Neither read uses the other's result, so both are started and then awaited together instead
    // of one after the other.
    std::vector<QCoro::Task<void>> reads;
    reads.push_back(sales.loadProviderReferenceCatalogs());
    reads.push_back(sales.loadProviderReferenceReadiness());
    co_await awaitTogether(std::move(reads));
    if (!self)
        co_return;
    // If the detail is empty after its read, the form falls back on what is already known of the
    // current company, so the fields can still be filled.
    m_company = core.companyDetail.get().empty() ? core.currentCompanyData() : core.companyDetail.get();
    m_registerNo->setText(providerValue(m_company, {"tradeRegistryNo"}));
    m_email->setText(providerValue(m_company, {"email"}));
    m_shortName->setText(providerValue(m_company, {"shortName"}));
    // Translates the tax office stored with the company into a code of the catalogue. Without a
    // match nothing is chosen, and the user has to pick an office.
    if (const auto code =
            matchStoredTaxOffice(sales.referenceTaxOffices.get(), providerValue(m_company, {"taxOffice"}))) {
        redraw(); // the drop-down holds the offices before one is chosen
        m_taxOffice->setCurrentIndex(m_taxOffice->findData(*code));
    }
    // From here on the fields and the preview button are shown; the redraw must follow, because
    // m_loading is a plain member and signals nothing.
    m_loading = false;
    redraw();
}

// Worked out anew on each call, so the check, the preview card, the question and the request
// follow the same rule.
QString ProviderOnboardingDialog::taxNumber() const { return providerTaxNumber(m_sales.providerInfo.get(), m_company); }

QStringList ProviderOnboardingDialog::referenceLines() const
{
    QStringList lines;
    for (QLabel *label : m_referenceLines)
        lines << label->text();
    return lines;
}

// An empty object stands for "no preview", which is what canSend() and redraw() test for. The
// change also reaches redraw() through the observable, which hides the card and the confirm
// button.
void ProviderOnboardingDialog::dropPreview() { m_sales.providerOnboardingPreview.set(Json::object()); }

void ProviderOnboardingDialog::fillPreviewCard(const Json &previewMap)
{
    // takeAt() gives up the layout item but leaves its label a child of the card. Both are
    // deleted, or the labels of the previous redraw would remain under the new ones.
    while (QLayoutItem *item = m_previewLines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Any other mode, a missing one included, is announced as a new company.
    const bool existing = jsonText(jsonMember(previewMap, "mode")) == "LINK_EXISTING";
    QLabel *heading = wrapped(existing ? QStringLiteral("Mevcut sağlayıcı firması bulundu")
                                       : QStringLiteral("Yeni sağlayıcı firması oluşturulacak"),
                              14, QFont::ExtraBold, false, m_previewCard);
    heading->setObjectName(QStringLiteral("onboardPreviewHeading"));
    m_previewLines->addWidget(heading);
    const Json &tenant = jsonMember(previewMap, "existingTenant");
    // Shown only when the preview names an existing company. A missing name becomes "-", and a
    // missing number is replaced by taxNumber(), so the line has both parts in any case.
    if (tenant.is_object() && !tenant.empty()) {
        const QString name = providerValue(tenant, {"tenantName", "shortName"});
        const QString number = providerValue(tenant, {"vknTckn"});
        m_previewLines->addWidget(wrapped((name.isEmpty() ? QStringLiteral("-") : name) + QStringLiteral(" · ")
                                              + (number.isEmpty() ? taxNumber() : number),
                                          13, QFont::DemiBold, false, m_previewCard));
    }
    const Json &warnings = jsonMember(previewMap, "warnings");
    // Anything but a list is passed over, so a preview without warnings goes straight on to the
    // closing note.
    if (warnings.is_array()) {
        for (const Json &warning : warnings) {
            QLabel *line = wrapped(QStringLiteral("• ") + WorkspaceCore::userVisibleText(toQString(jsonText(warning))),
                                   13, QFont::Normal, false, m_previewCard);
            line->setProperty("accountingRole", QStringLiteral("warning"));
            m_previewLines->addWidget(line);
        }
    }
    m_previewLines->addWidget(
        wrapped(QStringLiteral("Önizleme sağlayıcıya yazma yapmaz. Gerçek işlem yalnızca aşağıdaki "
                               "onaydan sonra başlatılır."),
                12, QFont::Normal, true, m_previewCard));
}

void ProviderOnboardingDialog::redraw()
{
    // Reads the shared state and m_loading and sets the widgets to match, without sending
    // anything. It can therefore run at any moment and repeatedly, also halfway through load(),
    // and it leaves the three typed texts alone.
    const SalesFamily &sales = m_sales;
    // Either reason is enough to lock the form: a request of the family, such as a preview, or
    // this dialog's own save.
    const bool busy = sales.providerOnboardingBusy.get() || saving();
    keyboardScope()->setBusy(busy);
    m_progress->setVisible(m_loading);
    m_scroll->setVisible(!m_loading);
    const Json &readiness = sales.providerReferenceReadiness.get();
    for (int i = 0; i < 3; ++i) {
        const Json entry = providerReference(readiness, kReferenceKeys[i]);
        const bool matched = providerReferenceMatched(entry);
        m_referenceIcons[i]->setPixmap(
            panelIcon(matched ? PanelIconKind::CheckCircle : PanelIconKind::Warning, matched ? green() : amber())
                .pixmap(18, 18));
        m_referenceLines[i]->setText(QString::fromUtf8(kReferenceLabels[i]) + QStringLiteral(": ")
                                     + providerReferenceLineText(entry));
    }

    // The drop-down follows the catalogue; the chosen code survives a refill.
    const QString chosen = m_taxOffice->currentData().toString();
    if (m_taxOffice->count() != int(sales.referenceTaxOffices.size())) {
        // Clearing the box and adding its first entry both move the current index, which would
        // count as an edit and drop the preview. The blocker lasts to the end of this block, so it
        // also covers putting the choice back.
        const QSignalBlocker quiet(m_taxOffice);
        m_taxOffice->clear();
        for (const Json &office : sales.referenceTaxOffices.get()) {
            const QString code = toQString(jsonText(jsonMember(office, "code")));
            QString name = toQString(jsonText(jsonMember(office, "name")));
            // The code is stored as the entry's data, which is what load() and input() work with;
            // the text is only for reading. An office without a name shows its code in both
            // places.
            m_taxOffice->addItem((name.isEmpty() ? code : name) + QStringLiteral(" · ") + code, code);
        }
        // −1 means nothing is chosen. findData() also returns it when the earlier code is absent
        // from the new list, so a vanished office leaves the box empty instead of selecting
        // another one.
        m_taxOffice->setCurrentIndex(chosen.isEmpty() ? -1 : m_taxOffice->findData(chosen));
    }

    const QString error = sales.referenceDataError.get();
    m_referenceError->setText(WorkspaceCore::userVisibleText(error));
    m_referenceError->setVisible(!error.isEmpty());
    const Json &previewMap = sales.providerOnboardingPreview.get();
    const bool hasPreview = previewMap.is_object() && !previewMap.empty();
    m_previewCard->setVisible(hasPreview);
    // The card is rebuilt only while there is something to show; without a preview its old labels
    // stay inside the hidden card until the next one replaces them.
    if (hasPreview)
        fillPreviewCard(previewMap);

    cancelButton()->setEnabled(!busy);
    m_preview->setVisible(!m_loading);
    m_preview->setEnabled(!busy);
    m_preview->setIcon(busy ? QIcon() : moduleGlyph(ModuleGlyph::Eye, accent()));
    m_previewSpinner->setVisible(busy);
    saveButton()->setVisible(!m_loading && hasPreview);
    saveButton()->setEnabled(!busy);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_taxOffice, m_includeAddress, m_addTariff})
        widget->setEnabled(!busy);
    // The preview card and the error line come and go.
    if (!m_loading)
        fitContent();
}

ProviderOnboardingInput ProviderOnboardingDialog::input() const
{
    ProviderOnboardingInput in;
    in.registerNo = m_registerNo->text();
    in.email = m_email->text();
    in.shortName = m_shortName->text();
    in.includeAddress = m_includeAddress->isChecked();
    in.addTariffToTenant = m_addTariff->isChecked();
    const QString code = m_taxOffice->currentData().toString();
    // The chosen code is looked up in the current catalogue to find its name. If it is not there,
    // the code and the name both stay unset, which formProblem() treats as no office chosen.
    if (!code.isEmpty()) {
        for (const Json &office : m_sales.referenceTaxOffices.get()) {
            if (toQString(jsonText(jsonMember(office, "code"))) == code) {
                in.taxOfficeCode = code;
                in.taxOfficeName = toQString(jsonText(jsonMember(office, "name")));
                break;
            }
        }
    }
    return in;
}

QStringList ProviderOnboardingDialog::formState() const
{
    // Flattens the input to texts in a fixed order, so two states can be compared position by
    // position. A ticked box is "1", an unticked one is empty, and so is an office not chosen.
    const ProviderOnboardingInput now = input();
    return {now.registerNo,
            now.email,
            now.shortName,
            now.taxOfficeCode.value_or(QString()),
            now.includeAddress ? QStringLiteral("1") : QString(),
            now.addTariffToTenant ? QStringLiteral("1") : QString()};
}

// Only what a preview showed can be confirmed.
bool ProviderOnboardingDialog::canSend() const
{
    // The preview lives in SalesFamily and not in the dialog, so one may already be there before
    // load() has ended; m_loading rules that case out.
    return !m_loading && !m_sales.providerOnboardingPreview.get().empty();
}

std::optional<FormProblem> ProviderOnboardingDialog::formProblem() const
{
    // Gathers what the check needs from three places: the inputs, the tax number and the
    // provider's readiness. It only reports the problem; checkInputs() is what shows it.
    ProviderOnboardingCheckInput check;
    check.taxNumber = taxNumber();
    check.input = input();
    check.readiness = m_sales.providerReferenceReadiness.get();
    check.taxOfficeChosen = check.input.taxOfficeCode.has_value();
    if (const auto problem = providerOnboardingCheck(check))
        return FormProblem{problem->title, problem->text};
    return std::nullopt;
}

// Shows the problem, if there is one, as a message and returns true when nothing stands in the
// way.
bool ProviderOnboardingDialog::checkInputs()
{
    const std::optional<FormProblem> problem = formProblem();
    if (problem)
        core().showMessage(problem->title, problem->message);
    return !problem;
}

QCoro::Task<void> ProviderOnboardingDialog::preview()
{
    // The preview is held to the same check as formProblem() reports for the form, so an
    // incomplete form costs no request.
    if (!checkInputs())
        co_return;
    const QPointer<ProviderOnboardingDialog> self(this);
    // Kept in the coroutine's frame, so the values sent stay as they were at the click for as long
    // as the request runs.
    const ProviderOnboardingInput sent = input();
    co_await m_sales.previewProviderOnboarding(sent);
    // Brings the form up to date even when the answer changed none of the observables.
    if (self)
        redraw();
}

QCoro::Task<bool> ProviderOnboardingDialog::confirmSend()
{
    // The preview's mode words the question, so the user is asked about the same step the preview
    // announced: linking an existing company or creating a new one.
    const Json previewMap = m_sales.providerOnboardingPreview.get();
    const ProviderNotice question =
        providerOnboardingQuestion(toQString(jsonText(jsonMember(previewMap, "mode"))), taxNumber());
    co_return co_await core().confirmAction(QStringLiteral("Onayla"), question.text, question.title);
}

QCoro::Task<bool> ProviderOnboardingDialog::send()
{
    SalesFamily &sales = m_sales;
    const ProviderOnboardingInput sent = input();
    const QString number = taxNumber();
    // This copy keeps the key alive even if the dialog is destroyed during the request. Nothing
    // here replaces m_key, so a second attempt from the same dialog hands over the same key
    // object.
    const std::shared_ptr<RetrySafeActionKey> key = m_key;
    co_return co_await sales.onboardProvider(sent, number, key);
}

} // namespace korvane
