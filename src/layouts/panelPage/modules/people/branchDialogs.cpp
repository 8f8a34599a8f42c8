#include "layouts/panelPage/modules/people/branchDialogs.h"

#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelResponsiveFields.h"
#include "components/panelComponent/panelTextField.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

namespace {

// The form's rows pair their fields from this width; the status and the mark from a little less.
constexpr int kPairBreakpoint = 600;
constexpr int kStatusBreakpoint = 580;
constexpr int kGap = 12;

PanelTextField *field(const QString &label, const QString &hint, const char *name, QWidget *parent,
                      PanelKeyboardType keyboard = PanelKeyboardType::text, int lines = 1)
{
    return formTextField(label, hint, name, parent, lines, keyboard);
}

// Two fields side by side when the form is wide enough, the second under the first otherwise.
PanelResponsiveFields *two(QWidget *first, QWidget *second, QWidget *parent)
{
    return new PanelResponsiveFields({first, second}, kPairBreakpoint, kGap, parent);
}

FormDialogOptions editOptions(bool creating)
{
    FormDialogOptions options;
    options.objectName = QStringLiteral("branchEditDialog");
    options.title = creating ? QStringLiteral("Yeni Şube") : QStringLiteral("Şubeyi Düzenle");
    options.shape = {760, 860, 14, 20, true};
    options.contentMinWidth = 300;
    options.formRightMargin = 8;
    options.saveText = creating ? QStringLiteral("Şubeyi Oluştur") : QStringLiteral("Değişiklikleri Kaydet");
    options.saveIcon = moduleGlyph(ModuleGlyph::Save, Qt::white);
    options.saveName = QStringLiteral("branchSave");
    options.cancelName = QStringLiteral("branchCancel");
    options.styleSheet = moduleStyleSheet;
    options.cancelAsks = false; // "Vazgeç" closes the dialog
    return options;
}

} // namespace

BranchEditDialog::BranchEditDialog(PanelController &controller, std::optional<Json> record, QWidget *context)
    : FormDialog(controller, editOptions(!record), context), m_record(std::move(record)),
      m_allBranches(controller.hasAllBranchAccess())
{
    const BranchDraft start = branchDraftFrom(m_record);
    m_status = start.status;
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    m_code = field(QStringLiteral("Şube Kodu"), QStringLiteral("MERKEZ"), "branchCode", content);
    m_name = field(QStringLiteral("Şube Adı"), QStringLiteral("Merkez Şube"), "branchName", content);
    m_firstRow = two(m_code, m_name, content);
    form->addWidget(m_firstRow);
    m_phone = field(QStringLiteral("Telefon"), QStringLiteral("+90..."), "branchPhone", content);
    m_email = field(QStringLiteral("E-posta"), QStringLiteral("sube@firma.com"), "branchEmail", content,
                    PanelKeyboardType::email);
    form->addWidget(two(m_phone, m_email, content));
    m_country = field(QStringLiteral("Ülke Kodu"), QStringLiteral("TR"), "branchCountry", content);
    m_city = field(QStringLiteral("Şehir"), QStringLiteral("İstanbul"), "branchCity", content);
    form->addWidget(two(m_country, m_city, content));
    m_citySubdivision = field(QStringLiteral("İlçe / Alt Bölge"), QStringLiteral("Kadıköy"), "branchCitySubdivision",
                              content);
    m_district = field(QStringLiteral("Semt / Bölge"), QStringLiteral("Opsiyonel"), "branchDistrict", content);
    form->addWidget(two(m_citySubdivision, m_district, content));
    m_street = field(QStringLiteral("Cadde / Sokak"), QStringLiteral("Adres satırı"), "branchStreet", content);
    m_postalCode = field(QStringLiteral("Posta Kodu"), QStringLiteral("34000"), "branchPostalCode", content);
    form->addWidget(two(m_street, m_postalCode, content));
    m_buildingName = field(QStringLiteral("Bina Adı"), QStringLiteral("Opsiyonel"), "branchBuildingName", content);
    auto *numbers = new QWidget(content);
    auto *numberRow = new QHBoxLayout(numbers);
    numberRow->setContentsMargins(0, 0, 0, 0);
    numberRow->setSpacing(kGap);
    m_buildingNumber = field(QStringLiteral("Bina No"), QStringLiteral("12"), "branchBuildingNumber", numbers);
    m_doorNumber = field(QStringLiteral("Kapı No"), QStringLiteral("4"), "branchDoorNumber", numbers);
    numberRow->addWidget(m_buildingNumber, 1, Qt::AlignBottom);
    numberRow->addWidget(m_doorNumber, 1, Qt::AlignBottom);
    form->addWidget(two(m_buildingName, numbers, content));
    m_fullAddress = field(QStringLiteral("Tam Adres"), QStringLiteral("Kullanıcının okuyacağı tam şube adresi"),
                          "branchFullAddress", content, PanelKeyboardType::text, 3);
    form->addWidget(m_fullAddress);

    QComboBox *combo = nullptr;
    QWidget *status = formDropdown(QStringLiteral("Şube Durumu"), branchStatusChoices(), &combo, content);
    m_statusCombo = combo;
    m_statusCombo->setObjectName(QStringLiteral("branchStatus"));
    // A status outside the three stays as it came; the combo then shows none.
    m_statusCombo->setCurrentIndex(m_statusCombo->findData(m_status));
    connect(m_statusCombo, &QComboBox::activated, this, [this] {
        m_status = formComboValue(m_statusCombo).value_or(QStringLiteral("ACTIVE"));
    });

    auto *mark = new QWidget(content);
    auto *markColumn = new QVBoxLayout(mark);
    markColumn->setContentsMargins(0, 0, 0, 0);
    markColumn->setSpacing(2);
    m_headOffice = new QCheckBox(QStringLiteral("Merkez şube"), mark);
    m_headOffice->setObjectName(QStringLiteral("branchHeadOffice"));
    m_headOffice->setChecked(start.isHeadOffice);
    m_headOffice->setEnabled(m_allBranches);
    markColumn->addWidget(m_headOffice);
    m_headOfficeLine = moduleText(m_allBranches ? QStringLiteral("Firma merkezi olarak işaretle.")
                                                    : QStringLiteral("Merkez şube değişikliği firma-geneli erişim "
                                                                     "gerektirir."),
                                      12, QFont::Normal, true, mark);
    m_headOfficeLine->setObjectName(QStringLiteral("branchHeadOfficeLine"));
    m_headOfficeLine->setWordWrap(true);
    markColumn->addWidget(m_headOfficeLine);
    form->addWidget(new PanelResponsiveFields({status, mark}, kStatusBreakpoint, kGap, content));
    form->addStretch(1);

    m_code->setText(start.code);
    m_name->setText(start.name);
    m_phone->setText(start.phone);
    m_email->setText(start.email);
    m_country->setText(start.country);
    m_city->setText(start.city);
    m_citySubdivision->setText(start.citySubdivision);
    m_district->setText(start.district);
    m_street->setText(start.street);
    m_postalCode->setText(start.postalCode);
    m_buildingName->setText(start.buildingName);
    m_buildingNumber->setText(start.buildingNumber);
    m_doorNumber->setText(start.doorNumber);
    m_fullAddress->setText(start.fullAddress);
    markClean();
}

BranchEditDialog::~BranchEditDialog() = default;

BranchDraft BranchEditDialog::draft() const
{
    BranchDraft draft;
    draft.code = m_code->text();
    draft.name = m_name->text();
    draft.phone = m_phone->text();
    draft.email = m_email->text();
    draft.country = m_country->text();
    draft.city = m_city->text();
    draft.citySubdivision = m_citySubdivision->text();
    draft.district = m_district->text();
    draft.postalCode = m_postalCode->text();
    draft.street = m_street->text();
    draft.buildingName = m_buildingName->text();
    draft.buildingNumber = m_buildingNumber->text();
    draft.doorNumber = m_doorNumber->text();
    draft.fullAddress = m_fullAddress->text();
    draft.isHeadOffice = m_headOffice->isChecked();
    draft.status = m_status;
    return draft;
}

QStringList BranchEditDialog::formState() const
{
    const BranchDraft d = draft();
    return {d.code, d.name, d.phone, d.email, d.country, d.city, d.citySubdivision, d.district, d.postalCode,
            d.street, d.buildingName, d.buildingNumber, d.doorNumber, d.fullAddress, d.status,
            d.isHeadOffice ? QStringLiteral("1") : QStringLiteral("0")};
}

std::optional<FormProblem> BranchEditDialog::formProblem() const
{
    const std::optional<BranchRefusal> problem = branchDraftProblem(draft());
    if (!problem)
        return std::nullopt;
    return FormProblem{problem->title, problem->message, problem->field == BranchField::Code ? m_code : m_name};
}

QCoro::Task<bool> BranchEditDialog::send()
{
    PanelController &panel = controller();
    Json body = branchRequestBody(draft(), creating(), m_allBranches);
    if (creating())
        co_return co_await panel.createBranch(std::move(body));
    co_return co_await panel.updateBranch(branchRecordId(*m_record), std::move(body));
}

} // namespace korvane
