/*
 * Shows the company's record as a row of tiles, a row of detail cards and a note on the tax
 * number, and edits it in a dialog. The screen watches four workspace fields and builds its body
 * anew when one of them changes, so a refresh or a save hands it no result directly. Screen and
 * dialog start from the same record, but the dialog keeps its own copy. Its check and its sending
 * both compare the typed draft with that copy through companySaveDecision.
 */
#include "layouts/panelPage/modules/people/companySettingsModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/elidedLabel.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/pieces/watchedFields.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"
#include "layouts/panelPage/modules/kit/forms/entryFormOptions.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QFontMetrics>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

const QString kManage = QStringLiteral("company.manage");
// The tiles stand in one row from this width, the three cards from the next.
constexpr int kMetricBreakpoint = 760;
constexpr int kCardBreakpoint = 820;
// The two inputs of a form pair share a row from this width.
constexpr int kFieldBreakpoint = 600;
// Space between the tiles and between paired inputs; the detail cards use 14 instead.
constexpr int kGap = 12;

QColor accent() { return QColor::fromRgba(tone::blue500); }

// The index is the tile's position in the list from companyMetrics, so a change of order there
// needs the same change here. The fourth tile and any after it get the check mark.
QIcon metricIcon(int index, const QColor &color)
{
    switch (index) {
    case 0:
        return moduleGlyph(ModuleGlyph::AccountBalance, color);
    case 1:
        return workspaceGlyph(WorkspaceGlyph::Badge, color);
    case 2:
        return moduleGlyph(ModuleGlyph::Receipt, color);
    default:
        return moduleGlyph(ModuleGlyph::CheckCircle, color);
    }
}

QIcon sectionIcon(CompanySectionKind kind, const QColor &color)
{
    switch (kind) {
    case CompanySectionKind::Contact:
        return workspaceGlyph(WorkspaceGlyph::Globe, color);
    case CompanySectionKind::Official:
        return moduleGlyph(ModuleGlyph::Book, color);
    // Leaves the switch for the return below it, which also gives an icon to any value not listed.
    case CompanySectionKind::Settings:
        break;
    }
    return workspaceGlyph(WorkspaceGlyph::Speed, color);
}

PanelTextField *field(const QString &label, const QString &hint, const char *name, QWidget *parent,
                      PanelKeyboardType keyboard = PanelKeyboardType::text)
{
    return formTextField(label, hint, name, parent, 1, keyboard);
}

PanelResponsiveFields *two(QWidget *first, QWidget *second, QWidget *parent)
{
    return new PanelResponsiveFields({first, second}, kFieldBreakpoint, kGap, parent);
}

FormDialogOptions editOptions()
{
    // "Vazgeç" closes; the dialog has no keyboard shortcuts.
    FormDialogOptions options = recordSheetOptions(
        {QStringLiteral("companyEditDialog"), QStringLiteral("Firma Bilgilerini Düzenle"), 760, 820, 300,
         QStringLiteral("Kaydet"), QStringLiteral("companySave"), QStringLiteral("companyCancel")});
    // Set after recordSheetOptions has filled the options, so these two values win over whatever
    // it chose.
    options.outsideClick = FormDialogOptions::OutsideClick::ClosesWhenIdle;
    options.keyboardShortcuts = false;
    return options;
}

} // namespace

// ---- Tile ----

CompanyInfoMetric::CompanyInfoMetric(const QIcon &icon, const CompanyInfoRow &row, QWidget *parent)
    : QFrame(parent), m_row(row)
{
    // The style sheet below selects by this name, so the two must change together. The name is
    // needed there because QLabel is itself a QFrame: a plain "QFrame" rule would draw the border
    // and tint around the caption and the value as well.
    setObjectName(QStringLiteral("companyInfoMetric"));
    setAttribute(Qt::WA_StyledBackground);
    QColor tint = accent();
    tint.setAlphaF(0.08);
    QColor edge = accent();
    edge.setAlphaF(0.18);
    // HexArgb keeps the alpha in the colour's name, where the default format would drop it and
    // make both colours opaque. The tint's 0.08 becomes the leading "14", which is 20 of 255.
    setStyleSheet(QStringLiteral("QFrame#companyInfoMetric { background-color: %1; border: 1px solid %2; "
                                 "border-radius: 16px; }")
                      .arg(tint.name(QColor::HexArgb), edge.name(QColor::HexArgb)));
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(14, 12, 14, 12);
    line->setSpacing(12);
    auto *glyph = new PanelIconLabel(
        icon, 22, [](const QWidget *) { return accent(); }, this);
    line->addWidget(glyph, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    QLabel *caption = moduleText(row.label, 12, QFont::Bold, true, this);
    caption->setObjectName(QStringLiteral("companyMetricLabel"));
    column->addWidget(caption);
    m_value = moduleText(row.value, 15, QFont::ExtraBold, false, this);
    m_value->setObjectName(QStringLiteral("companyMetricValue"));
    // Holds the whole value, since the label may show only a cut one.
    m_value->setToolTip(row.value);
    m_value->setMinimumWidth(60);
    // With its width hint ignored a long value cannot widen the tile, and a newly cut text does
    // not ask for another width, which would set off a further resize. The minimum of 60 above
    // remains the floor.
    m_value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Room for two lines whatever the value, so the tiles of one row line up.
    m_value->setMinimumHeight(QFontMetrics(m_value->font()).lineSpacing() * 2);
    // A value of one line stays right under its caption instead of floating in the middle of the
    // two reserved lines.
    m_value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_value->installEventFilter(this);
    column->addWidget(m_value);
    line->addLayout(column, 1);
}

// The value label's own width decides where it is cut, so the cut follows the label's resize.
bool CompanyInfoMetric::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_value && event->type() == QEvent::Resize)
        elide();
    // The base class's answer is passed on, so the label still handles its own resize; returning
    // true would swallow the event.
    return QFrame::eventFilter(watched, event);
}

// Cuts from the row's full value and never from the text on display, so words come back when the
// tile grows wider.
void CompanyInfoMetric::elide()
{
    // Before the layout has given the label a width there is nothing to fit the text into.
    if (m_value->width() <= 0)
        return;
    // The 2 is the number of lines and matches the height reserved in the constructor; change both
    // together.
    const QString shown = elidedLines(m_row.value, m_value->font(), m_value->width(), 2);
    // This runs inside the label's own resize, so the text is touched only when the cut has moved.
    if (m_value->text() != shown)
        m_value->setText(shown);
}

// ---- Card ----

CompanyDetailCard::CompanyDetailCard(const QIcon &icon, const CompanySection &section, QWidget *parent)
    : PanelCard(nullptr, {18, 16, 18, 16}, 20, parent), m_section(section)
{
    setObjectName(QStringLiteral("companyDetailCard"));
    QVBoxLayout *column = cardColumn(this);
    column->setSpacing(12);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new PanelIconLabel(
        icon, 20, [](const QWidget *) { return accent(); }, this));
    QLabel *title = moduleText(section.title, 15, QFont::ExtraBold, false, this);
    title->setObjectName(QStringLiteral("companyDetailTitle"));
    head->addWidget(title, 1);
    column->addLayout(head);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(9);
    grid->setColumnStretch(1, 1);
    // The label column as wide as its longest label, up to a limit past which labels wrap.
    int labelWidth = 0;
    int line = 0;
    for (const CompanyInfoRow &row : section.rows) {
        QLabel *label = moduleText(row.label, 13, QFont::DemiBold, true, this);
        // Measured on the unwrapped text in the label's own font. The two spare pixels keep the
        // longest label from sitting exactly on the width at which it would wrap.
        labelWidth = std::max(labelWidth, label->fontMetrics().horizontalAdvance(row.label) + 2);
        label->setWordWrap(true);
        QLabel *value = moduleText(row.value, 13, QFont::Bold, false, this);
        value->setObjectName(QStringLiteral("companyDetailValue"));
        value->setWordWrap(true);
        // Lets the user mark a value, such as a number or an address, and copy it.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The value takes the width the stretching column leaves and wraps inside it, so a long
        // one cannot push the card wider.
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        grid->addWidget(label, line, 0, Qt::AlignTop);
        grid->addWidget(value, line, 1, Qt::AlignTop);
        ++line;
    }
    // A longest label of 120 pixels gives a column of 122; one of 210 would give 212 and is held
    // at 160. Without rows the width is 0.
    grid->setColumnMinimumWidth(0, std::min(labelWidth, 160));
    column->addLayout(grid);
    // Takes up the spare height when a neighbouring card is taller, so the rows stay together at
    // the top.
    column->addStretch(1);
}

// Searches the section's rows, not the labels on screen. The first row with that label wins, and
// an unknown label gives an empty string, the same as a row whose value is empty.
QString CompanyDetailCard::valueOf(const QString &label) const
{
    for (const CompanyInfoRow &row : m_section.rows) {
        if (row.label == label)
            return row.value;
    }
    return {};
}

// ---- Overview ----

CompanyOverview::CompanyOverview(const Json &record, QWidget *parent) : QWidget(parent)
{
    // Everything is filled once from the record given here. When the data change,
    // CompanySettingsModule::rebuild() makes a new overview in place of this one.
    setObjectName(QStringLiteral("companyOverview"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *metricCard = new PanelCard(nullptr, {16, 16, 16, 16}, 20, this);
    metricCard->setObjectName(QStringLiteral("companyMetricCard"));
    std::vector<QWidget *> tiles;
    const std::vector<CompanyInfoRow> metrics = companyMetrics(record);
    for (std::size_t i = 0; i < metrics.size(); ++i) {
        // The position in the list picks the icon, the row gives caption and value.
        auto *tile = new CompanyInfoMetric(metricIcon(int(i), accent()), metrics[i], metricCard);
        m_metrics.push_back(tile);
        // The same tile goes into two lists: m_metrics keeps its own type, while the responsive
        // row takes plain widgets.
        tiles.push_back(tile);
    }
    m_metricRow = new PanelResponsiveFields(tiles, kMetricBreakpoint, kGap, metricCard);
    cardColumn(metricCard)->addWidget(m_metricRow);
    column->addWidget(metricCard);

    std::vector<QWidget *> cards;
    for (const CompanySection &section : companySections(record)) {
        auto *card = new CompanyDetailCard(sectionIcon(section.kind, accent()), section, this);
        m_cards.push_back(card);
        cards.push_back(card);
    }
    // The gap of 14 equals the column's spacing, so the cards stand as far from each other as from
    // the blocks above and below.
    m_cardRow = new PanelResponsiveFields(cards, kCardBreakpoint, 14, this);
    // Side by side the three cards share the row's height instead of ending at different lines.
    for (QWidget *card : cards)
        m_cardRow->layout()->setAlignment(card, Qt::Alignment());
    column->addWidget(m_cardRow);

    auto *noteCard = new PanelCard(nullptr, {18, 14, 18, 14}, 20, this);
    noteCard->setObjectName(QStringLiteral("companyTaxNote"));
    auto *noteRow = new QHBoxLayout;
    noteRow->setSpacing(12);
    noteRow->addWidget(new PanelIconLabel(
                           panelIcon(PanelIconKind::InfoOutline, accent()), 22,
                           [](const QWidget *) { return accent(); }, noteCard),
                       0, Qt::AlignTop);
    // Tells the user that the tax number cannot be changed here; accordingly the edit dialog has
    // no input for it, only for the tax office.
    m_note = moduleText(QStringLiteral("VKN/TCKN firma oluşturulduktan sonra güvenlik ve mali kayıt bütünlüğü "
                                       "nedeniyle bu ekrandan değiştirilemez. Değişiklik gerektiren özel "
                                       "durumlarda Korvane desteği ile ilerleyin."),
                        13, QFont::Normal, true, noteCard);
    m_note->setObjectName(QStringLiteral("companyTaxNoteText"));
    m_note->setWordWrap(true);
    noteRow->addWidget(m_note, 1);
    cardColumn(noteCard)->addLayout(noteRow);
    column->addWidget(noteCard);
}

// ---- Edit dialog ----

CompanyEditDialog::CompanyEditDialog(WorkspaceCore &core, Json record, QWidget *context)
    : FormDialog(core, editOptions(), context), m_record(std::move(record))
{
    // Read from m_record, because the parameter was already moved from in the initialiser list.
    const CompanyDraft start = companyDraftFrom(m_record);
    // The member, not the combo, holds the chosen status, since the combo can only stand on one of
    // its listed choices.
    m_status = start.status;
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    m_legalName =
        field(QStringLiteral("Ticari Unvan"), QStringLiteral("Firma ticari unvanı"), "companyLegalName", content);
    m_shortName =
        field(QStringLiteral("Kısa Ad"), QStringLiteral("Panelde görünecek firma adı"), "companyShortName", content);
    m_firstRow = two(m_legalName, m_shortName, content);
    form->addWidget(m_firstRow);
    m_taxOffice = field(QStringLiteral("Vergi Dairesi"), QStringLiteral("Vergi dairesi"), "companyTaxOffice", content);
    m_tradeRegistryNo =
        field(QStringLiteral("Ticaret Sicil No"), QStringLiteral("Opsiyonel"), "companyTradeRegistryNo", content);
    form->addWidget(two(m_taxOffice, m_tradeRegistryNo, content));
    m_mersisNo = field(QStringLiteral("MERSİS No"), QStringLiteral("Opsiyonel"), "companyMersisNo", content);
    m_email = field(QStringLiteral("E-posta"), QStringLiteral("info@firma.com"), "companyEmail", content,
                    PanelKeyboardType::email);
    form->addWidget(two(m_mersisNo, m_email, content));
    m_phone =
        field(QStringLiteral("Telefon"), QStringLiteral("+90..."), "companyPhone", content, PanelKeyboardType::phone);
    m_website = field(QStringLiteral("Web Sitesi"), QStringLiteral("https://..."), "companyWebsite", content);
    form->addWidget(two(m_phone, m_website, content));
    m_currency = field(QStringLiteral("Para Birimi"), QStringLiteral("TRY"), "companyCurrency", content);
    m_country = field(QStringLiteral("Ülke Kodu"), QStringLiteral("TR"), "companyCountry", content);
    form->addWidget(two(m_currency, m_country, content));
    m_timezone = field(QStringLiteral("Saat Dilimi"), QStringLiteral("Europe/Istanbul"), "companyTimezone", content);
    m_establishmentDate =
        field(QStringLiteral("Kuruluş Tarihi"), QStringLiteral("YYYY-AA-GG"), "companyEstablishmentDate", content);
    form->addWidget(two(m_timezone, m_establishmentDate, content));

    QComboBox *combo = nullptr;
    // The returned widget goes into the form, while the combo itself comes back through the
    // pointer.
    form->addWidget(formDropdown(QStringLiteral("Firma Durumu"), companyStatusChoices(), &combo, content));
    m_statusCombo = combo;
    m_statusCombo->setObjectName(QStringLiteral("companyStatus"));
    // A status outside the four stays as it came; the combo then shows none.
    m_statusCombo->setCurrentIndex(m_statusCombo->findData(m_status));
    // QComboBox::activated is sent for the user's choice only, not for setCurrentIndex, so the
    // preselection above cannot overwrite m_status. If the combo gives no value, the status stays
    // as it was.
    connect(m_statusCombo, &QComboBox::activated, this, [this] {
        if (const std::optional<QString> chosen = formComboValue(m_statusCombo))
            m_status = *chosen;
    });
    form->addStretch(1);

    // The texts are set only now, when all inputs exist. An input added above needs its line here
    // too, or it would open blank although the record has a value.
    m_legalName->setText(start.legalName);
    m_shortName->setText(start.shortName);
    m_taxOffice->setText(start.taxOffice);
    m_tradeRegistryNo->setText(start.tradeRegistryNo);
    m_mersisNo->setText(start.mersisNo);
    m_email->setText(start.email);
    m_phone->setText(start.phone);
    m_website->setText(start.website);
    m_currency->setText(start.currency);
    m_country->setText(start.country);
    m_timezone->setText(start.timezone);
    m_establishmentDate->setText(start.establishmentDate);
    // Has to come last: the values just filled in are what counts as unchanged, and an earlier
    // call would make an untouched form look edited.
    markClean();
}

CompanyEditDialog::~CompanyEditDialog() = default;

// Collects the inputs exactly as typed, without trimming or checking; formProblem() and send()
// pass the result to companySaveDecision.
CompanyDraft CompanyEditDialog::draft() const
{
    CompanyDraft draft;
    draft.legalName = m_legalName->text();
    draft.shortName = m_shortName->text();
    draft.taxOffice = m_taxOffice->text();
    draft.tradeRegistryNo = m_tradeRegistryNo->text();
    draft.mersisNo = m_mersisNo->text();
    draft.email = m_email->text();
    draft.phone = m_phone->text();
    draft.website = m_website->text();
    draft.currency = m_currency->text();
    draft.timezone = m_timezone->text();
    draft.country = m_country->text();
    draft.establishmentDate = m_establishmentDate->text();
    // Taken from m_status, so a status the combo cannot show survives a save of other fields.
    draft.status = m_status;
    return draft;
}

// Lists every field draft() fills. A new input has to be added in both places, otherwise a change
// to it alone would leave this list the same.
QStringList CompanyEditDialog::formState() const
{
    const CompanyDraft d = draft();
    return {d.legalName, d.shortName, d.taxOffice, d.tradeRegistryNo, d.mersisNo,          d.email, d.phone,
            d.website,   d.currency,  d.timezone,  d.country,         d.establishmentDate, d.status};
}

std::optional<FormProblem> CompanyEditDialog::formProblem() const
{
    // Uses the same decision as send(), so the check and the sent changes cannot follow different
    // rules.
    const std::optional<CompanyRefusal> problem = companySaveDecision(m_record, draft()).warning;
    if (!problem)
        return std::nullopt;
    // A refusal without a field points at no input. Any field other than the legal or the short
    // name leads to the currency input, so a new CompanyField value needs its own branch here.
    PanelTextField *field = !problem->field                              ? nullptr
                            : *problem->field == CompanyField::LegalName ? m_legalName
                            : *problem->field == CompanyField::ShortName ? m_shortName
                                                                         : m_currency;
    return FormProblem{problem->title, problem->message, field};
}

QCoro::Task<bool> CompanyEditDialog::send()
{
    WorkspaceCore &core = this->core();
    // Worked out again from the inputs as they are now, against the record the dialog was opened
    // with and not one loaded since. The warning is not looked at here, so formProblem() must have
    // come back empty before.
    CompanySaveDecision decision = companySaveDecision(m_record, draft());
    co_return co_await core.updateCompany(std::move(decision.changes));
}

// ---- Screen ----

CompanySettingsModule::CompanySettingsModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent)
    : QWidget(parent), m_core(core), m_people(people)
{
    setObjectName(QStringLiteral("companySettingsModule"));
    setStyleSheet(moduleStyleSheet(this));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    const ModuleHeaderActions headerActions =
        moduleHeaderActions(QStringLiteral("companyRefresh"), QStringLiteral("Firma bilgilerini yenile"),
                            QStringLiteral("Firma Bilgilerini Düzenle"), moduleGlyph(ModuleGlyph::Edit, Qt::white),
                            QStringLiteral("companyEdit"), [this] { openEdit(); });
    QWidget *actions = headerActions.box;
    // The box goes into the header, but the screen keeps both buttons: rebuild() shows, hides and
    // enables the edit button through m_edit.
    m_refresh = headerActions.refresh;
    connect(m_refresh, &QToolButton::clicked, this, &CompanySettingsModule::refresh);
    m_edit = headerActions.primary;

    m_header =
        moduleHeader(core,
                     moduleHeaderSpec({QStringLiteral("firma")}, QStringLiteral("Firma Bilgileri"),
                                      QStringLiteral(
                                          "Ticari unvan, vergi, iletişim ve Korvane firma ayarlarınızı görüntüleyin."),
                                      WorkspaceGlyph::Module, QStringLiteral("companyHeader"), true),
                     actions, this);
    column->addWidget(m_header);

    // A layout of its own between the header and the stretch, so rebuild() can empty it without
    // touching either.
    m_body = new QVBoxLayout;
    m_body->setSpacing(10);
    column->addLayout(m_body);
    column->addStretch(1);

    // The first two fields feed record(), the other two bear on the right to edit; without them
    // the edit button would keep an outdated state after a change of rights.
    onFieldsChanged(this, {&core.companyDetail, &core.currentCompany, &core.permissions, &core.access},
                    [this] { rebuild(); });
    // The first filling of the body. It uses m_edit and m_body, so it has to follow their
    // creation.
    rebuild();
}

CompanySettingsModule::~CompanySettingsModule() = default;

// Asked by both rebuild() and openEdit(), so the dialog starts from the record the screen is
// showing by the same rule.
Json CompanySettingsModule::record() const
{
    return companyShownRecord(m_core.companyDetail.get(), m_core.currentCompanyData());
}

void CompanySettingsModule::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    keepModuleLook(this, event);
}

// Only asks for the load; the screen changes when the watched companyDetail does.
void CompanySettingsModule::refresh() { m_core.loadCompanyDetail(); }

CompanyEditDialog *CompanySettingsModule::openEdit()
{
    const Json shown = record();
    // The edit button is already disabled for an empty record, but this method can also be called
    // directly, so callers must be ready for null.
    if (companyRecordEmpty(shown))
        return nullptr;
    // The save updates `companyDetail` itself; the screen follows it.
    auto *dialog = new CompanyEditDialog(m_core, shown, this);
    dialog->open();
    return dialog;
}

void CompanySettingsModule::rebuild()
{
    const Json shown = record();
    const bool empty = companyRecordEmpty(shown);
    // The user's rights decide whether the button is seen, the data whether it can be pressed:
    // with the rights but no record it is visible and disabled.
    m_edit->setVisible(companyCanEdit(m_core.hasPermission(kManage), m_core.hasAllBranchAccess()));
    m_edit->setEnabled(!empty);
    // What is taken down is gone for the screen at once, though deleted later.
    m_overview = nullptr;
    m_empty = nullptr;
    // takeAt() only removes the item from the layout. The widget still belongs to the screen and
    // the item to nobody, so each has to be disposed of separately.
    while (QLayoutItem *item = m_body->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // deleteLater() waits for the event loop; without hiding, the old widget would stay
            // visible beside the new one until then.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Ends early with the message alone, so after each rebuild exactly one of m_empty and
    // m_overview is set.
    if (empty) {
        m_empty = new PanelEmpty(workspaceGlyph(WorkspaceGlyph::Module, Qt::black),
                                 QStringLiteral("Firma bilgileri yüklenemedi"),
                                 QStringLiteral("Firma bilgilerini tekrar yüklemek için Yenile düğmesini "
                                                "kullanabilirsiniz."),
                                 {}, {}, this);
        m_empty->setObjectName(QStringLiteral("companyEmpty"));
        m_body->addWidget(m_empty);
        return;
    }
    m_overview = new CompanyOverview(shown, this);
    m_body->addWidget(m_overview);
}

KORVANE_MODULE_SCREEN(CompanySettingsModule, PeopleFamily)

} // namespace korvane
