#include "layouts/panelPage/modules/sales/selfServiceCompanyDialog.h"

#include "cli/panelCli/panelController.h"
#include "components/panelComponent/providerRules.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace korvane {

namespace {

constexpr int kLookupDelayMs = 650;

const char *const kFieldNames[] = {"legalName", "shortName", "taxNumber", "taxOffice", "tradeRegistryNo",
                                   "email",     "phone",     "city",      "district"};

QString recordText(const Json &record, const char *key) { return toQString(jsonText(jsonMember(record, key))).trimmed(); }

QLabel *wrapped(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

} // namespace

ReferencePickerDialog::ReferencePickerDialog(const QString &title, const QString &hint, std::vector<Json> records,
                                             QWidget *parent)
    : QDialog(parent), m_records(std::move(records))
{
    setObjectName(QStringLiteral("referencePicker"));
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, 480);
    auto *column = new QVBoxLayout(this);
    column->addWidget(wrapped(title, QStringLiteral("font-size: 17px; font-weight: 800;"), this));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("referenceSearch"));
    m_search->setPlaceholderText(hint);
    column->addWidget(m_search);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("referenceList"));
    column->addWidget(m_list, 1);
    m_empty = new QLabel(QStringLiteral("Sonuç bulunamadı."), this);
    m_empty->setObjectName(QStringLiteral("referenceEmpty"));
    column->addWidget(m_empty);
    auto *cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
    cancel->setObjectName(QStringLiteral("referenceCancel"));
    column->addWidget(cancel, 0, Qt::AlignRight);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_search, &QLineEdit::textChanged, this, &ReferencePickerDialog::refill);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_chosen = m_shown.at(std::size_t(m_list->row(item)));
        accept();
    });
    m_search->setFocus();
    refill();
}

void ReferencePickerDialog::refill()
{
    m_shown = filterReferences(m_records, m_search->text());
    m_list->clear();
    for (const Json &record : m_shown) {
        const QString code = recordText(record, "code");
        const QString name = recordText(record, "name");
        QString text = (name.isEmpty() ? code : name);
        if (!code.isEmpty())
            text += QStringLiteral("\nKod: ") + code;
        m_list->addItem(text);
    }
    m_empty->setVisible(m_shown.empty());
}

SelfServiceCompanyDialog::SelfServiceCompanyDialog(PanelController &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("selfServiceCompanyDialog"));
    setWindowTitle(QStringLiteral("Firmanı Oluştur"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setMinimumWidth(560);
    setMaximumWidth(720);
    m_lookupTimer = new QTimer(this);
    m_lookupTimer->setSingleShot(true);
    m_lookupTimer->setInterval(kLookupDelayMs);
    connect(m_lookupTimer, &QTimer::timeout, this, &SelfServiceCompanyDialog::lookupDue);

    auto *column = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->addWidget(wrapped(QStringLiteral("Firmanı Oluştur"), QStringLiteral("font-size: 19px; font-weight: 800;"), this));
    titles->addWidget(wrapped(QStringLiteral("Gerekli bilgileri yaz. Gerisini Korvane hazırlasın."),
                              QStringLiteral("color: #64748B;"), this));
    header->addLayout(titles, 1);
    auto *close = new QPushButton(QStringLiteral("✕"), this);
    close->setObjectName(QStringLiteral("selfServiceClose"));
    close->setToolTip(QStringLiteral("Kapat"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(&controller.selfServiceCompanyCreating, &ObservableBase::changed, close,
            [close, &controller] { close->setEnabled(!controller.selfServiceCompanyCreating.get()); });
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    auto addField = [this](QFormLayout *form, int index, const QString &label, const QString &hint = QString()) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("selfService_") + QLatin1String(kFieldNames[index]));
        edit->setPlaceholderText(hint);
        if (form)
            form->addRow(label, edit);
        else
            edit->hide(); // a picked record's text: its reference button shows it
        return edit;
    };
    column->addWidget(wrapped(QStringLiteral("Temel bilgiler"), QStringLiteral("font-weight: 800;"), this));
    auto *basic = new QFormLayout;
    addField(basic, 0, QStringLiteral("Firma Ünvanı *"), QStringLiteral("Örn. Korvane Teknoloji Ltd. Şti."));
    addField(basic, 1, QStringLiteral("Kısa Ad *"), QStringLiteral("Örn. Korvane"));
    QLineEdit *tax = addField(basic, 2, QStringLiteral("VKN / TCKN *"));
    tax->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(tax, &QLineEdit::textChanged, this, &SelfServiceCompanyDialog::scheduleTaxpayerLookup);
    connect(tax, &QLineEdit::returnPressed, this, [this] {
        if (m_eInvoice)
            loadProviderData();
    });
    addField(basic, 6, QStringLiteral("Telefon"));
    column->addLayout(basic);

    auto *choice = new QFrame(this);
    choice->setObjectName(QStringLiteral("selfServiceChoice"));
    choice->setStyleSheet(QStringLiteral("QFrame#selfServiceChoice { border: 1px solid #CBD5E1; border-radius: 12px; }"));
    auto *choiceColumn = new QVBoxLayout(choice);
    choiceColumn->addWidget(wrapped(QStringLiteral("E-Fatura kesecek misin?"), QStringLiteral("font-weight: 700;"), choice));
    m_choiceLine = wrapped(QString(), QStringLiteral("color: #64748B;"), choice);
    choiceColumn->addWidget(m_choiceLine);
    auto *parts = new QHBoxLayout;
    m_yes = new QPushButton(QStringLiteral("E-Fatura Keseceğim"), choice);
    m_yes->setObjectName(QStringLiteral("selfServiceWillUse"));
    m_no = new QPushButton(QStringLiteral("Kesmeyeceğim"), choice);
    m_no->setObjectName(QStringLiteral("selfServiceWillNotUse"));
    for (QPushButton *part : {m_yes, m_no}) {
        part->setCheckable(true);
        parts->addWidget(part);
    }
    connect(m_yes, &QPushButton::clicked, this, [this] { setEInvoice(true); });
    connect(m_no, &QPushButton::clicked, this, [this] { setEInvoice(false); });
    choiceColumn->addLayout(parts);
    column->addWidget(choice);

    m_providerPart = new QWidget(this);
    auto *providerColumn = new QVBoxLayout(m_providerPart);
    providerColumn->setContentsMargins(0, 0, 0, 0);
    providerColumn->addWidget(wrapped(QStringLiteral("E-Fatura için gerekli bilgiler"), QStringLiteral("font-weight: 800;"),
                                      m_providerPart));
    auto *provider = new QFormLayout;
    addField(provider, 5, QStringLiteral("Firma E-postası *"))->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    addField(provider, 4, QStringLiteral("Ticaret Sicil No *"));
    m_cityButton = new QPushButton(m_providerPart);
    m_cityButton->setObjectName(QStringLiteral("selfServiceCityPick"));
    m_cityButton->setToolTip(QStringLiteral("Ara ve MYS listesinden seç"));
    provider->addRow(QStringLiteral("Şehir *"), m_cityButton);
    addField(nullptr, 7, QString());
    QLineEdit *district = addField(provider, 8, QStringLiteral("İlçe *"), QStringLiteral("Örn. İnegöl"));
    district->setToolTip(QStringLiteral("İlçeyi yaz. Mükellef kaydında bulunursa otomatik doldurulur."));
    m_taxOfficeButton = new QPushButton(m_providerPart);
    m_taxOfficeButton->setObjectName(QStringLiteral("selfServiceTaxOfficePick"));
    m_taxOfficeButton->setToolTip(QStringLiteral("Ad veya kod ile ara ve MYS listesinden seç"));
    provider->addRow(QStringLiteral("Vergi Dairesi *"), m_taxOfficeButton);
    addField(nullptr, 3, QString());
    providerColumn->addLayout(provider);
    column->addWidget(m_providerPart);
    connect(m_cityButton, &QPushButton::clicked, this, [this] { pickCity(); });
    connect(m_taxOfficeButton, &QPushButton::clicked, this, [this] { pickTaxOffice(); });

    m_error = wrapped(QString(),
                      QStringLiteral("color: #BE123C; background: #FFE4E6; border: 1px solid #F43F5E; border-radius: 10px; "
                                     "padding: 10px;"),
                      this);
    m_error->setObjectName(QStringLiteral("selfServiceError"));
    column->addWidget(m_error);
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("selfServiceSave"));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    column->addWidget(m_save);

    for (ObservableBase *field : std::initializer_list<ObservableBase *>{
             &controller.selfServiceCompanyCreating, &controller.referenceCatalogsLoading, &controller.taxpayerProfileLoading})
        connect(field, &ObservableBase::changed, this, &SelfServiceCompanyDialog::redraw);
    redraw();
}

QLineEdit *SelfServiceCompanyDialog::field(const char *name) const
{
    return findChild<QLineEdit *>(QStringLiteral("selfService_") + QLatin1String(name));
}

SelfServiceForm SelfServiceCompanyDialog::form() const
{
    SelfServiceForm form;
    form.legalName = field("legalName")->text();
    form.shortName = field("shortName")->text();
    form.taxNumber = field("taxNumber")->text();
    form.taxOfficeName = field("taxOffice")->text();
    form.tradeRegistryNo = field("tradeRegistryNo")->text();
    form.email = field("email")->text();
    form.phone = field("phone")->text();
    form.city = field("city")->text();
    form.district = field("district")->text();
    form.eInvoice = m_eInvoice;
    form.cityChosen = m_city.has_value();
    form.taxOfficeChosen = m_taxOffice.has_value();
    if (m_taxOffice)
        form.taxOfficeCode = recordText(*m_taxOffice, "code");
    return form;
}

void SelfServiceCompanyDialog::redraw()
{
    const bool creating = m_controller.selfServiceCompanyCreating.get();
    const bool busy = m_loading || m_controller.referenceCatalogsLoading.get() || m_controller.taxpayerProfileLoading.get();
    m_yes->setChecked(m_eInvoice);
    m_no->setChecked(!m_eInvoice);
    m_choiceLine->setText(m_eInvoice ? QStringLiteral("Evet. Gerekli resmi bilgileri MYS AltYapı Sağlayıcıdan getirip sana "
                                                      "seçtireceğiz.")
                                     : QStringLiteral("Hayır. Firma yalnız Korvane altyapısında oluşturulacak."));
    m_providerPart->setVisible(m_eInvoice);
    const auto pickText = [busy](const QString &text) {
        if (busy)
            return QStringLiteral("◌ ") + (text.isEmpty() ? QStringLiteral("Seçmek için tıkla") : text);
        return text.isEmpty() ? QStringLiteral("Seçmek için tıkla") : text;
    };
    m_cityButton->setText(pickText(field("city")->text().trimmed()));
    m_taxOfficeButton->setText(pickText(field("taxOffice")->text().trimmed()));
    m_cityButton->setMinimumHeight(34);
    m_taxOfficeButton->setMinimumHeight(34);
    m_cityButton->setEnabled(!busy);
    m_taxOfficeButton->setEnabled(!busy);
    m_error->setVisible(!m_error->text().isEmpty());
    adjustSize();
    m_save->setText(creating ? QStringLiteral("◌ Hazırlanıyor...") : QStringLiteral("✓ FİRMAMI OLUŞTUR"));
    m_save->setEnabled(!creating && !m_loading);
}

void SelfServiceCompanyDialog::setEInvoice(bool on)
{
    m_lookupTimer->stop();
    m_lastLookedUp.clear();
    m_eInvoice = on;
    redraw();
    if (on)
        loadProviderData();
}

void SelfServiceCompanyDialog::scheduleTaxpayerLookup(const QString &text)
{
    m_lookupTimer->stop();
    if (!m_eInvoice || !isTaxpayerNumber(text))
        return;
    m_pendingNumber = text.trimmed();
    m_lookupTimer->start();
}

void SelfServiceCompanyDialog::lookupDue()
{
    // Only a number that stood still for the whole delay and was not looked up last.
    if (!m_eInvoice || m_pendingNumber == m_lastLookedUp)
        return;
    m_lastLookedUp = m_pendingNumber;
    loadProviderData();
}

QCoro::Task<void> SelfServiceCompanyDialog::loadProviderData()
{
    if (!m_eInvoice || m_loading)
        co_return;
    const QPointer<SelfServiceCompanyDialog> self(this);
    m_loading = true;
    redraw();
    PanelController &p = m_controller;
    co_await p.loadProviderReferenceCatalogs();
    if (!self)
        co_return;
    for (const Json &country : p.referenceCountries.get()) {
        if (referenceNormalized(jsonMember(country, "code")) != QLatin1String("tr"))
            continue;
        const std::optional<long long> id = jsonWholeNumber(jsonMember(country, "id"));
        if (id) {
            co_await p.loadProviderCities(*id);
            if (!self)
                co_return;
        }
        break;
    }
    std::optional<Json> profile;
    const QString number = field("taxNumber")->text().trimmed();
    if (isTaxpayerNumber(number))
        profile = co_await p.loadProviderTaxpayerProfile(number);
    if (!self)
        co_return;
    if (profile)
        applyProfile(*profile);
    m_loading = false;
    redraw();
}

void SelfServiceCompanyDialog::applyProfile(const Json &profile)
{
    const Json &found = jsonMember(profile, "found");
    if (!(found.is_boolean() && found.get<bool>()))
        return;
    const Json &office = jsonMember(profile, "taxOffice");
    if (const auto match = findReference(m_controller.referenceTaxOffices.get(), recordText(office, "code"),
                                         recordText(office, "name"))) {
        m_taxOffice = *match;
        field("taxOffice")->setText(recordText(*match, "name"));
    } else if (!recordText(office, "name").isEmpty()) {
        m_taxOffice = office;
        field("taxOffice")->setText(recordText(office, "name"));
    }
    const Json &address = jsonMember(profile, "suggestedAddress");
    if (const auto city = findReference(m_controller.referenceCities.get(), recordText(address, "cityCode"),
                                        recordText(address, "cityName"))) {
        m_city = *city;
        field("city")->setText(recordText(*city, "name"));
    }
    const QString district = recordText(address, "districtName");
    if (!district.isEmpty() && field("district")->text().trimmed().isEmpty())
        field("district")->setText(district);
}

ReferencePickerDialog *SelfServiceCompanyDialog::pickCity()
{
    auto *picker = new ReferencePickerDialog(QStringLiteral("Şehir seç"), QStringLiteral("Şehir ara..."),
                                             m_controller.referenceCities.get(), this);
    connect(picker, &QDialog::accepted, this, [this, picker] {
        if (picker->chosen())
            cityPicked(*picker->chosen());
    });
    if (m_controller.referenceCities.empty())
        loadProviderData();
    picker->open();
    return picker;
}

void SelfServiceCompanyDialog::cityPicked(const Json &record)
{
    const QString before = field("city")->text();
    m_city = record;
    field("city")->setText(recordText(record, "name"));
    if (selfServiceCityChangeEmptiesDistrict(before, field("city")->text()))
        field("district")->clear();
    redraw();
}

ReferencePickerDialog *SelfServiceCompanyDialog::pickTaxOffice()
{
    auto *picker = new ReferencePickerDialog(QStringLiteral("Vergi dairesi seç"),
                                             QStringLiteral("Vergi dairesi adı veya kodu ara..."),
                                             m_controller.referenceTaxOffices.get(), this);
    connect(picker, &QDialog::accepted, this, [this, picker] {
        if (!picker->chosen())
            return;
        m_taxOffice = *picker->chosen();
        field("taxOffice")->setText(recordText(*m_taxOffice, "name"));
        redraw();
    });
    if (m_controller.referenceTaxOffices.empty())
        loadProviderData();
    picker->open();
    return picker;
}

QCoro::Task<void> SelfServiceCompanyDialog::save()
{
    const SelfServiceForm current = form();
    if (const auto problem = selfServiceCheck(current)) {
        m_error->setText(*problem);
        redraw();
        co_return;
    }
    m_error->clear();
    redraw();
    const QPointer<SelfServiceCompanyDialog> self(this);
    const std::optional<Json> created = co_await m_controller.createSelfServiceCompany(selfServicePayload(current));
    if (self && created)
        accept();
}

CreateCompanyCard::CreateCompanyCard(PanelController &controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("createCompanyCard"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->addWidget(wrapped(QStringLiteral("Firmanı burada oluştur"), QStringLiteral("font-size: 17px; font-weight: 800;"), body));
    column->addWidget(wrapped(QStringLiteral("Sadece gerekli bilgileri isteyeceğiz. Firma hemen Korvane hesabına bağlanır; "
                                             "yönetici daha sonra onaylar veya reddeder."),
                              QString(), body));
    column->addWidget(wrapped(QStringLiteral("E-Fatura kullanacağım dersen gerekli ek bilgileri alıp MYS AltYapı "
                                             "Sağlayıcı bağlantısını da hazırlayacağız. Kullanmayacağım dersen firma yalnız "
                                             "Korvane üzerinde oluşturulur."),
                              QStringLiteral("background: #DBEAFE; border-radius: 10px; padding: 10px;"), body));
    m_create = new QPushButton(body);
    m_create->setObjectName(QStringLiteral("createCompanyButton"));
    m_create->setMinimumHeight(56);
    column->addWidget(m_create);
    connect(m_create, &QPushButton::clicked, this, [this] {
        auto *dialog = new SelfServiceCompanyDialog(m_controller, window());
        dialog->open();
    });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new PanelCard(body, {20, 20, 20, 20}, 20, this));
    connect(&controller.selfServiceCompanyCreating, &ObservableBase::changed, this, &CreateCompanyCard::redraw);
    redraw();
}

void CreateCompanyCard::redraw()
{
    const bool creating = m_controller.selfServiceCompanyCreating.get();
    m_create->setText(creating ? QStringLiteral("◌ Oluşturuluyor...") : QStringLiteral("＋ FİRMAMI OLUŞTUR"));
    m_create->setEnabled(!creating);
}

SelfServiceReviewCard::SelfServiceReviewCard(const Json &review, QWidget *parent)
    : QWidget(parent), m_texts(selfServiceReviewTexts(review))
{
    setObjectName(QStringLiteral("selfServiceReviewCard"));
    const char *colour = m_texts.tone == ReviewTone::Success ? "#10B981" : m_texts.tone == ReviewTone::Error ? "#F43F5E" : "#F59E0B";
    const char *icon = m_texts.tone == ReviewTone::Success ? "✔" : m_texts.tone == ReviewTone::Error ? "⛔" : "⌛";
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->addWidget(wrapped(QString::fromUtf8(icon), QStringLiteral("font-size: 28px; color: %1;").arg(QLatin1String(colour)), body),
                   0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->addWidget(wrapped(m_texts.title, QStringLiteral("font-weight: 800;"), body));
    column->addWidget(wrapped(m_texts.text, QString(), body));
    if (!m_texts.providerLine.isEmpty())
        column->addWidget(wrapped(m_texts.providerLine,
                                  QStringLiteral("font-weight: 700; color: %1;")
                                      .arg(m_texts.providerWarning ? QStringLiteral("#F59E0B") : QStringLiteral("#64748B")),
                                  body));
    if (!m_texts.providerMessage.isEmpty())
        column->addWidget(wrapped(m_texts.providerMessage, QStringLiteral("color: #64748B;"), body));
    row->addLayout(column, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new PanelCard(body, {20, 20, 20, 20}, 20, this));
}

SelfServiceDashboardSlot::SelfServiceDashboardSlot(PanelController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("selfServiceDashboardSlot"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    connect(&controller.currentCompany, &ObservableBase::changed, this, &SelfServiceDashboardSlot::rebuild);
    rebuild();
}

void SelfServiceDashboardSlot::rebuild()
{
    delete m_card;
    m_card = nullptr;
    const Json review = m_controller.currentSelfServiceReview();
    if (m_controller.currentCompanyId().isEmpty())
        m_card = new CreateCompanyCard(m_controller, this);
    else if (!review.empty())
        m_card = new SelfServiceReviewCard(review, this);
    if (m_card)
        layout()->addWidget(m_card);
    setVisible(m_card != nullptr);
}

} // namespace korvane
