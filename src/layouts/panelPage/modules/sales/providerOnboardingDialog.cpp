#include "layouts/panelPage/modules/sales/providerOnboardingDialog.h"

#include "cli/panelCli/panelController.h"
#include "core/taskGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

namespace {

const char *const kReferenceKeys[3] = {"country", "city", "currency"};
const char *const kReferenceLabels[3] = {"Ülke", "Şehir", "Para Birimi"};

QLineEdit *requiredEdit(const QString &name, const QString &hint, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    return edit;
}

QString previewText(const Json &preview, const QString &taxNumber)
{
    QStringList lines;
    const bool existing = jsonText(jsonMember(preview, "mode")) == "LINK_EXISTING";
    lines << (existing ? QStringLiteral("Mevcut sağlayıcı firması bulundu") : QStringLiteral("Yeni sağlayıcı firması oluşturulacak"));
    const Json &tenant = jsonMember(preview, "existingTenant");
    if (tenant.is_object() && !tenant.empty()) {
        QString name = providerValue(tenant, {"tenantName", "shortName"});
        QString number = providerValue(tenant, {"vknTckn"});
        lines << (name.isEmpty() ? QStringLiteral("-") : name) + QStringLiteral(" · ")
                     + (number.isEmpty() ? taxNumber : number);
    }
    const Json &warnings = jsonMember(preview, "warnings");
    if (warnings.is_array())
        for (const Json &warning : warnings)
            lines << QStringLiteral("• ") + PanelController::userVisibleText(toQString(jsonText(warning)));
    lines << QStringLiteral("Önizleme sağlayıcıya yazma yapmaz. Gerçek işlem yalnızca aşağıdaki onaydan sonra başlatılır.");
    return lines.join(u'\n');
}

} // namespace

ProviderOnboardingDialog::ProviderOnboardingDialog(PanelController &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("providerOnboardingDialog"));
    setWindowTitle(QStringLiteral("MYS AltYapı Sağlayıcı Kurulumu"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setMinimumWidth(720);

    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("MYS AltYapı Sağlayıcı Kurulumu"), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800;"));
    column->addWidget(title);
    m_progress = new QLabel(QStringLiteral("Yükleniyor..."), this);
    m_progress->setObjectName(QStringLiteral("onboardLoading"));
    m_progress->setAlignment(Qt::AlignCenter);
    column->addWidget(m_progress);

    m_form = new QWidget(this);
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    auto *intro = new QLabel(QStringLiteral("Firma kaydı gönderilmeden önce resmi bilgiler gerçek sağlayıcı "
                                            "referanslarıyla eşleştirilir. Serbest yazılmış ülke/şehir/vergi dairesi "
                                            "değerleri doğrudan sağlayıcıya aktarılmaz."),
                             m_form);
    intro->setWordWrap(true);
    form->addWidget(intro);
    for (int i = 0; i < 3; ++i) {
        m_referenceLines[i] = new QLabel(m_form);
        m_referenceLines[i]->setObjectName(QStringLiteral("onboardReference_%1").arg(QLatin1String(kReferenceKeys[i])));
        form->addWidget(m_referenceLines[i]);
    }
    auto *inputs = new QHBoxLayout;
    m_registerNo = requiredEdit(QStringLiteral("onboardRegisterNo"), QStringLiteral("Zorunlu"), m_form);
    m_email = requiredEdit(QStringLiteral("onboardEmail"), QStringLiteral("info@firma.com.tr"), m_form);
    m_shortName = requiredEdit(QStringLiteral("onboardShortName"), QStringLiteral("En fazla 50 karakter"), m_form);
    const std::pair<const char *, QLineEdit *> labelled[] = {
        {"Ticaret Sicil No *", m_registerNo}, {"Firma E-posta *", m_email}, {"Kısa Ad *", m_shortName}};
    for (const auto &[label, edit] : labelled) {
        auto *cell = new QVBoxLayout;
        cell->addWidget(new QLabel(QString::fromUtf8(label), m_form));
        cell->addWidget(edit);
        inputs->addLayout(cell);
        // What the preview showed is what gets confirmed: any edit asks for a new preview.
        connect(edit, &QLineEdit::textChanged, this, &ProviderOnboardingDialog::dropPreview);
    }
    form->addLayout(inputs);
    form->addWidget(new QLabel(QStringLiteral("Vergi Dairesi *"), m_form));
    m_taxOffice = new QComboBox(m_form);
    m_taxOffice->setObjectName(QStringLiteral("onboardTaxOffice"));
    form->addWidget(m_taxOffice);
    auto *taxHelp = new QLabel(QStringLiteral("Liste MYS AltYapı Sağlayıcı referans servisinden gelir."), m_form);
    form->addWidget(taxHelp);
    m_includeAddress = new QCheckBox(QStringLiteral("Firma adresini sağlayıcı kaydına ekle"), m_form);
    m_includeAddress->setObjectName(QStringLiteral("onboardIncludeAddress"));
    m_includeAddress->setChecked(true);
    m_includeAddress->setToolTip(QStringLiteral("Ülke, şehir ve ilçe tam ise gönderilir; eksik adres uydurulmaz."));
    form->addWidget(m_includeAddress);
    m_addTariff = new QCheckBox(QStringLiteral("İş ortağı tarifelerini firmaya tanımla"), m_form);
    m_addTariff->setObjectName(QStringLiteral("onboardAddTariff"));
    m_addTariff->setToolTip(QStringLiteral("Yalnız sağlayıcının bu hesap için izin verdiği tarifeler uygulanabilir."));
    form->addWidget(m_addTariff);
    connect(m_taxOffice, &QComboBox::currentIndexChanged, this, &ProviderOnboardingDialog::dropPreview);
    connect(m_includeAddress, &QCheckBox::toggled, this, &ProviderOnboardingDialog::dropPreview);
    connect(m_addTariff, &QCheckBox::toggled, this, &ProviderOnboardingDialog::dropPreview);
    m_referenceError = new QLabel(m_form);
    m_referenceError->setObjectName(QStringLiteral("onboardReferenceError"));
    m_referenceError->setWordWrap(true);
    m_referenceError->setStyleSheet(QStringLiteral("color: #F59E0B;"));
    form->addWidget(m_referenceError);
    m_previewCard = new QLabel(m_form);
    m_previewCard->setObjectName(QStringLiteral("onboardPreviewCard"));
    m_previewCard->setWordWrap(true);
    m_previewCard->setStyleSheet(QStringLiteral("border: 1px solid #3B82F6; border-radius: 10px; padding: 10px;"));
    form->addWidget(m_previewCard);
    column->addWidget(m_form);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_close = new QPushButton(QStringLiteral("Kapat"), this);
    m_close->setObjectName(QStringLiteral("onboardClose"));
    m_preview = new QPushButton(QStringLiteral("Önizle"), this);
    m_preview->setObjectName(QStringLiteral("onboardPreview"));
    m_confirm = new QPushButton(QStringLiteral("Onayla ve Bağla"), this);
    m_confirm->setObjectName(QStringLiteral("onboardConfirm"));
    m_confirm->setDefault(true);
    for (QPushButton *button : {m_close, m_preview, m_confirm})
        buttons->addWidget(button);
    column->addLayout(buttons);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_preview, &QPushButton::clicked, this, [this] { preview(); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });

    for (ObservableBase *field : std::initializer_list<ObservableBase *>{
             &controller.providerOnboardingBusy, &controller.providerOnboardingPreview,
             &controller.providerReferenceReadiness, &controller.referenceTaxOffices, &controller.referenceDataError})
        connect(field, &ObservableBase::changed, this, &ProviderOnboardingDialog::redraw);
    redraw();
    load();
}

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

void ProviderOnboardingDialog::redraw()
{
    const bool busy = m_controller.providerOnboardingBusy.get();
    m_progress->setVisible(m_loading);
    m_form->setVisible(!m_loading);
    const Json &readiness = m_controller.providerReferenceReadiness.get();
    for (int i = 0; i < 3; ++i) {
        const Json entry = providerReference(readiness, kReferenceKeys[i]);
        const bool matched = providerReferenceMatched(entry);
        m_referenceLines[i]->setText((matched ? QStringLiteral("✓ ") : QStringLiteral("⚠ "))
                                     + QString::fromUtf8(kReferenceLabels[i]) + QStringLiteral(": ")
                                     + providerReferenceLineText(entry));
        m_referenceLines[i]->setStyleSheet(matched ? QStringLiteral("color: #10B981;") : QStringLiteral("color: #F59E0B;"));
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
        m_previewCard->setText(previewText(previewMap, taxNumber()));
    adjustSize(); // the preview card and the error line come and go

    m_close->setEnabled(!busy);
    m_preview->setVisible(!m_loading);
    m_preview->setEnabled(!busy);
    m_confirm->setVisible(!m_loading && hasPreview);
    m_confirm->setEnabled(!busy);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_taxOffice, m_includeAddress, m_addTariff})
        widget->setEnabled(!busy);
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
    const bool done = co_await m_controller.onboardProvider(sent, number);
    if (done && self)
        accept();
}

} // namespace korvane
