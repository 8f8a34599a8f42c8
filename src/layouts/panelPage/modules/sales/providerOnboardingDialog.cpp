#include "layouts/panelPage/modules/sales/providerOnboardingDialog.h"

#include "cli/panelCli/panelController.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelCard.h"
#include "components/panelComponent/panelFormKeyboardScope.h"
#include "components/panelComponent/panelIcons.h"
#include "components/panelComponent/panelResponsiveFields.h"
#include "components/panelComponent/panelTextField.h"
#include "core/taskGroup.h"
#include "layouts/panelPage/modules/kit/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/detailDialogHelpers.h"
#include "layouts/panelPage/modules/kit/formDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

namespace {

constexpr int kBodyWidth = 720;
constexpr int kScrollHeight = 620;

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
    column->addWidget(box);
    QLabel *line = wrapped(subtitle, 12, QFont::Normal, true, holder);
    line->setObjectName(box->objectName() + QStringLiteral("Subtitle"));
    line->setContentsMargins(26, 0, 0, 0);
    column->addWidget(line);
    return holder;
}

QPushButton *actionButton(const QString &text, const char *look, const QIcon &icon, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(icon, text, parent);
    button->setObjectName(name);
    button->setProperty("panelButton", QString::fromLatin1(look));
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(18, 18));
    return button;
}

} // namespace

ProviderOnboardingDialog::ProviderOnboardingDialog(PanelController &controller, QWidget *parent)
    : PanelOverlayDialog(parent, formDialogShape(kBodyWidth, 860)), m_controller(controller)
{
    QVBoxLayout *column = detailDialogColumn(*this, QStringLiteral("providerOnboardingDialog"),
                                             QStringLiteral("MYS AltYapı Sağlayıcı Kurulumu"), this);
    column->setSpacing(14);
    column->addWidget(wrapped(QStringLiteral("MYS AltYapı Sağlayıcı Kurulumu"), 18, QFont::ExtraBold, false, card()));

    m_progress = new QWidget(card());
    m_progress->setObjectName(QStringLiteral("onboardLoading"));
    auto *progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(0, 40, 0, 40);
    auto *ring = new PanelSpinner(32, m_progress);
    ring->setColor(accent());
    progressRow->addWidget(ring, 0, Qt::AlignCenter);
    column->addWidget(m_progress);

    m_scroll = dialogScrollArea(card());
    m_form = new QWidget;
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 8, 0);
    form->setSpacing(14);
    m_scroll->setWidget(m_form);
    column->addWidget(m_scroll, 1);

    form->addWidget(wrapped(QStringLiteral("Firma kaydı gönderilmeden önce resmi bilgiler gerçek sağlayıcı "
                                           "referanslarıyla eşleştirilir. Serbest yazılmış ülke/şehir/vergi dairesi "
                                           "değerleri doğrudan sağlayıcıya aktarılmaz."),
                            13, QFont::Normal, true, m_form));
    auto *references = new QVBoxLayout;
    references->setSpacing(6);
    for (int i = 0; i < 3; ++i) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        m_referenceIcons[i] = new QLabel(m_form);
        m_referenceIcons[i]->setFixedSize(18, 18);
        row->addWidget(m_referenceIcons[i]);
        m_referenceLines[i] = wrapped(QString(), 13, QFont::DemiBold, false, m_form);
        m_referenceLines[i]->setObjectName(QStringLiteral("onboardReference_%1").arg(QLatin1String(kReferenceKeys[i])));
        row->addWidget(m_referenceLines[i], 1);
        references->addLayout(row);
    }
    form->addLayout(references);

    m_registerNo = requiredField(QStringLiteral("onboardRegisterNo"), QStringLiteral("Ticaret Sicil No"),
                                 QStringLiteral("Zorunlu"), m_form);
    m_email = requiredField(QStringLiteral("onboardEmail"), QStringLiteral("Firma E-posta"),
                            QStringLiteral("info@firma.com.tr"), m_form, PanelKeyboardType::email);
    m_shortName = requiredField(QStringLiteral("onboardShortName"), QStringLiteral("Kısa Ad"),
                                QStringLiteral("En fazla 50 karakter"), m_form);
    form->addWidget(new PanelResponsiveFields({m_registerNo, m_email, m_shortName}, 620, 12, m_form));
    for (PanelTextField *field : {m_registerNo, m_email, m_shortName}) {
        // What the preview showed is what gets confirmed: any edit asks for a new preview.
        connect(field, &PanelTextField::textChanged, this, &ProviderOnboardingDialog::dropPreview);
    }

    QWidget *taxOffice = formDropdown(QStringLiteral("Vergi Dairesi *"), {}, &m_taxOffice, m_form);
    m_taxOffice->setObjectName(QStringLiteral("onboardTaxOffice"));
    m_taxOffice->setMaxVisibleItems(8); // about 360 points of list
    form->addWidget(taxOffice);
    QLabel *taxHelp = wrapped(QStringLiteral("Liste MYS AltYapı Sağlayıcı referans servisinden gelir."), 12,
                              QFont::Normal, true, m_form);
    taxHelp->setObjectName(QStringLiteral("onboardTaxOfficeHelp"));
    form->addWidget(taxHelp);

    m_includeAddress = new QCheckBox(QStringLiteral("Firma adresini sağlayıcı kaydına ekle"), m_form);
    m_includeAddress->setObjectName(QStringLiteral("onboardIncludeAddress"));
    m_includeAddress->setChecked(true);
    form->addWidget(checkWithSubtitle(m_includeAddress,
                                      QStringLiteral("Ülke, şehir ve ilçe tam ise gönderilir; eksik adres uydurulmaz."),
                                      m_form));
    m_addTariff = new QCheckBox(QStringLiteral("İş ortağı tarifelerini firmaya tanımla"), m_form);
    m_addTariff->setObjectName(QStringLiteral("onboardAddTariff"));
    form->addWidget(checkWithSubtitle(
        m_addTariff, QStringLiteral("Yalnız sağlayıcının bu hesap için izin verdiği tarifeler uygulanabilir."), m_form));
    connect(m_taxOffice, &QComboBox::currentIndexChanged, this, &ProviderOnboardingDialog::dropPreview);
    connect(m_includeAddress, &QCheckBox::toggled, this, &ProviderOnboardingDialog::dropPreview);
    connect(m_addTariff, &QCheckBox::toggled, this, &ProviderOnboardingDialog::dropPreview);

    m_referenceError = wrapped(QString(), 13, QFont::DemiBold, false, m_form);
    m_referenceError->setObjectName(QStringLiteral("onboardReferenceError"));
    m_referenceError->setProperty("accountingRole", QStringLiteral("warning"));
    form->addWidget(m_referenceError);

    m_previewCard = new QFrame(m_form);
    m_previewCard->setObjectName(QStringLiteral("onboardPreviewCard"));
    m_previewCard->setProperty("accountingBox", QStringLiteral("line"));
    m_previewLines = new QVBoxLayout(m_previewCard);
    m_previewLines->setContentsMargins(16, 14, 16, 14);
    m_previewLines->setSpacing(6);
    form->addWidget(m_previewCard);
    form->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    m_close = actionButton(QStringLiteral("Kapat"), "text", QIcon(), QStringLiteral("onboardClose"), card());
    m_preview = actionButton(QStringLiteral("Önizle"), "outlined", moduleGlyph(ModuleGlyph::Eye, accent()),
                             QStringLiteral("onboardPreview"), card());
    // While a request runs a small ring stands where the icon was.
    auto *previewPlace = new QHBoxLayout(m_preview);
    previewPlace->setContentsMargins(16, 0, 0, 0);
    m_previewSpinner = new PanelSpinner(15, m_preview);
    m_previewSpinner->setColor(accent());
    m_previewSpinner->setObjectName(QStringLiteral("onboardPreviewSpinner"));
    m_previewSpinner->hide();
    // No stretch: a spacer would make the button take the row's whole width.
    previewPlace->addWidget(m_previewSpinner, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_confirm = actionButton(QStringLiteral("Onayla ve Bağla"), "filled",
                             moduleGlyph(ModuleGlyph::CheckCircle, Qt::white), QStringLiteral("onboardConfirm"),
                             card());
    for (QPushButton *button : {m_close, m_preview, m_confirm})
        buttons->addWidget(button);
    column->addLayout(buttons);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_preview, &QPushButton::clicked, this, [this] { preview(); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });

    // Escape closes as "Kapat" does, and like it not while a request runs.
    PanelFormKeyboardScopeOptions keys;
    keys.onCancel = [this] { reject(); };
    m_keys = new PanelFormKeyboardScope(this, std::move(keys));

    for (ObservableBase *field : std::initializer_list<ObservableBase *>{
             &controller.providerOnboardingBusy, &controller.providerOnboardingPreview,
             &controller.providerReferenceReadiness, &controller.referenceTaxOffices, &controller.referenceDataError})
        connect(field, &ObservableBase::changed, this, &ProviderOnboardingDialog::redraw);
    redraw();
    load();
}

QLineEdit *ProviderOnboardingDialog::registerNo() const { return m_registerNo->lineEdit(); }
QLineEdit *ProviderOnboardingDialog::email() const { return m_email->lineEdit(); }
QLineEdit *ProviderOnboardingDialog::shortName() const { return m_shortName->lineEdit(); }

QCoro::Task<void> ProviderOnboardingDialog::load()
{
    const QPointer<ProviderOnboardingDialog> self(this);
    PanelController &p = m_controller;
    co_await p.loadCompanyDetail();
    if (!self)
        co_return;
    std::vector<QCoro::Task<void>> reads;
    reads.push_back(p.loadProviderReferenceCatalogs());
    reads.push_back(p.loadProviderReferenceReadiness());
    co_await awaitTogether(std::move(reads));
    if (!self)
        co_return;
    m_company = p.companyDetail.get().empty() ? p.currentCompanyData() : p.companyDetail.get();
    m_registerNo->setText(providerValue(m_company, {"tradeRegistryNo"}));
    m_email->setText(providerValue(m_company, {"email"}));
    m_shortName->setText(providerValue(m_company, {"shortName"}));
    if (const auto code = matchStoredTaxOffice(p.referenceTaxOffices.get(), providerValue(m_company, {"taxOffice"}))) {
        redraw(); // the drop-down holds the offices before one is chosen
        m_taxOffice->setCurrentIndex(m_taxOffice->findData(*code));
    }
    m_loading = false;
    redraw();
}

QString ProviderOnboardingDialog::taxNumber() const
{
    return providerTaxNumber(m_controller.providerInfo.get(), m_company);
}

QStringList ProviderOnboardingDialog::referenceLines() const
{
    QStringList lines;
    for (QLabel *label : m_referenceLines)
        lines << label->text();
    return lines;
}

void ProviderOnboardingDialog::dropPreview() { m_controller.providerOnboardingPreview.set(Json::object()); }

void ProviderOnboardingDialog::fillPreviewCard(const Json &previewMap)
{
    while (QLayoutItem *item = m_previewLines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool existing = jsonText(jsonMember(previewMap, "mode")) == "LINK_EXISTING";
    QLabel *heading = wrapped(existing ? QStringLiteral("Mevcut sağlayıcı firması bulundu")
                                       : QStringLiteral("Yeni sağlayıcı firması oluşturulacak"),
                              14, QFont::ExtraBold, false, m_previewCard);
    heading->setObjectName(QStringLiteral("onboardPreviewHeading"));
    m_previewLines->addWidget(heading);
    const Json &tenant = jsonMember(previewMap, "existingTenant");
    if (tenant.is_object() && !tenant.empty()) {
        const QString name = providerValue(tenant, {"tenantName", "shortName"});
        const QString number = providerValue(tenant, {"vknTckn"});
        m_previewLines->addWidget(wrapped((name.isEmpty() ? QStringLiteral("-") : name) + QStringLiteral(" · ")
                                              + (number.isEmpty() ? taxNumber() : number),
                                          13, QFont::DemiBold, false, m_previewCard));
    }
    const Json &warnings = jsonMember(previewMap, "warnings");
    if (warnings.is_array()) {
        for (const Json &warning : warnings) {
            QLabel *line = wrapped(QStringLiteral("• ") + PanelController::userVisibleText(toQString(jsonText(warning))),
                                   13, QFont::Normal, false, m_previewCard);
            line->setProperty("accountingRole", QStringLiteral("warning"));
            m_previewLines->addWidget(line);
        }
    }
    m_previewLines->addWidget(wrapped(QStringLiteral("Önizleme sağlayıcıya yazma yapmaz. Gerçek işlem yalnızca aşağıdaki "
                                                     "onaydan sonra başlatılır."),
                                      12, QFont::Normal, true, m_previewCard));
}

void ProviderOnboardingDialog::redraw()
{
    const bool busy = m_controller.providerOnboardingBusy.get();
    m_keys->setBusy(busy);
    m_progress->setVisible(m_loading);
    m_scroll->setVisible(!m_loading);
    const Json &readiness = m_controller.providerReferenceReadiness.get();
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
    if (m_taxOffice->count() != int(m_controller.referenceTaxOffices.size())) {
        const QSignalBlocker quiet(m_taxOffice);
        m_taxOffice->clear();
        for (const Json &office : m_controller.referenceTaxOffices.get()) {
            const QString code = toQString(jsonText(jsonMember(office, "code")));
            QString name = toQString(jsonText(jsonMember(office, "name")));
            m_taxOffice->addItem((name.isEmpty() ? code : name) + QStringLiteral(" · ") + code, code);
        }
        m_taxOffice->setCurrentIndex(chosen.isEmpty() ? -1 : m_taxOffice->findData(chosen));
    }

    const QString error = m_controller.referenceDataError.get();
    m_referenceError->setText(PanelController::userVisibleText(error));
    m_referenceError->setVisible(!error.isEmpty());
    const Json &previewMap = m_controller.providerOnboardingPreview.get();
    const bool hasPreview = previewMap.is_object() && !previewMap.empty();
    m_previewCard->setVisible(hasPreview);
    if (hasPreview)
        fillPreviewCard(previewMap);

    m_close->setEnabled(!busy);
    m_preview->setVisible(!m_loading);
    m_preview->setEnabled(!busy);
    m_preview->setIcon(busy ? QIcon() : moduleGlyph(ModuleGlyph::Eye, accent()));
    m_previewSpinner->setVisible(busy);
    m_confirm->setVisible(!m_loading && hasPreview);
    m_confirm->setEnabled(!busy);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_taxOffice, m_includeAddress, m_addTariff})
        widget->setEnabled(!busy);
    // The preview card and the error line come and go.
    if (isVisible() && !m_loading)
        fitFormScroll(m_scroll, m_form, kScrollHeight);
}

void ProviderOnboardingDialog::mousePressEvent(QMouseEvent *event)
{
    // A click beside the card does not close the dialog.
    if (!cardGeometry().contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    PanelOverlayDialog::mousePressEvent(event);
}

void ProviderOnboardingDialog::changeEvent(QEvent *event)
{
    PanelOverlayDialog::changeEvent(event);
    keepModuleLook(card(), event);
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
    if (!code.isEmpty()) {
        for (const Json &office : m_controller.referenceTaxOffices.get()) {
            if (toQString(jsonText(jsonMember(office, "code"))) == code) {
                in.taxOfficeCode = code;
                in.taxOfficeName = toQString(jsonText(jsonMember(office, "name")));
                break;
            }
        }
    }
    return in;
}

bool ProviderOnboardingDialog::checkInputs()
{
    ProviderOnboardingCheckInput check;
    check.taxNumber = taxNumber();
    check.input = input();
    check.readiness = m_controller.providerReferenceReadiness.get();
    check.taxOfficeChosen = check.input.taxOfficeCode.has_value();
    if (const auto problem = providerOnboardingCheck(check)) {
        m_controller.showMessage(problem->title, problem->text);
        return false;
    }
    return true;
}

QCoro::Task<void> ProviderOnboardingDialog::preview()
{
    if (!checkInputs())
        co_return;
    const QPointer<ProviderOnboardingDialog> self(this);
    const ProviderOnboardingInput sent = input();
    co_await m_controller.previewProviderOnboarding(sent);
    if (self)
        redraw();
}

QCoro::Task<void> ProviderOnboardingDialog::confirm()
{
    const Json previewMap = m_controller.providerOnboardingPreview.get();
    if (!checkInputs() || previewMap.empty())
        co_return;
    const QPointer<ProviderOnboardingDialog> self(this);
    const QString number = taxNumber();
    const ProviderNotice question = providerOnboardingQuestion(toQString(jsonText(jsonMember(previewMap, "mode"))), number);
    const bool accepted = co_await m_controller.confirmAction(QStringLiteral("Onayla"), question.text, question.title);
    if (!accepted || !self)
        co_return;
    const ProviderOnboardingInput sent = input();
    const bool done = co_await m_controller.onboardProvider(sent, number, m_key);
    if (done && self)
        accept();
}

} // namespace korvane
