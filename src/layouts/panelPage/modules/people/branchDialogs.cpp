/*
 * Builds the form that creates a branch or edits an existing one, and turns its fields into the
 * matching request. One static table of text fields drives most of it: the constructor makes a
 * field for each row, and the callbacks walk the same table to copy the fields back into a draft.
 * The row index is what links table and fields, so the two must keep one order. Once the widgets
 * are laid out, the constructor hands the base dialog four callbacks, which read the draft,
 * flatten it to strings, look for a problem and send it.
 */
#include "layouts/panelPage/modules/people/branchDialogs.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/pieces/bareColumn.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/forms/entryFormOptions.h"
#include "layouts/panelPage/modules/kit/forms/formFields.h"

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

// The texts of the form in the order they are made (and tabbed through): where each goes in the
// draft, its object name, caption and hint. A hint that is a sample value says so ("Örn."): in
// an empty form it must not read as something already filled in.
struct BranchText
{
    // A pointer to member lets one row both fill its field from a draft and write the field back,
    // with no code per field.
    QString BranchDraft::*member;
    const char *name;
    QString label;
    QString hint;
    PanelKeyboardType keyboard = PanelKeyboardType::text;
    int lines = 1;
    bool required = false; // refused when blank: marked as such
};

// Adding a row here makes its field and carries it through draft and state, but it appears in the
// form only once the constructor also places it in a row.
const std::vector<BranchText> &branchTexts()
{
    static const std::vector<BranchText> texts{
        {&BranchDraft::code, "branchCode", QStringLiteral("Şube Kodu"), QStringLiteral("Örn. MERKEZ"),
         PanelKeyboardType::text, 1, true},
        {&BranchDraft::name, "branchName", QStringLiteral("Şube Adı"), QStringLiteral("Örn. Merkez Şube"),
         PanelKeyboardType::text, 1, true},
        {&BranchDraft::phone, "branchPhone", QStringLiteral("Telefon"), QStringLiteral("Örn. +90 212 000 00 00")},
        {&BranchDraft::email, "branchEmail", QStringLiteral("E-posta"), QStringLiteral("Örn. sube@firma.com"),
         PanelKeyboardType::email},
        {&BranchDraft::country, "branchCountry", QStringLiteral("Ülke Kodu"), QStringLiteral("Örn. TR")},
        {&BranchDraft::city, "branchCity", QStringLiteral("Şehir"), QStringLiteral("Örn. İstanbul")},
        {&BranchDraft::citySubdivision, "branchCitySubdivision", QStringLiteral("İlçe / Alt Bölge"),
         QStringLiteral("Örn. Kadıköy")},
        {&BranchDraft::district, "branchDistrict", QStringLiteral("Semt / Bölge"), QStringLiteral("Opsiyonel")},
        {&BranchDraft::street, "branchStreet", QStringLiteral("Cadde / Sokak"), QStringLiteral("Adres satırı")},
        {&BranchDraft::postalCode, "branchPostalCode", QStringLiteral("Posta Kodu"), QStringLiteral("Örn. 34000")},
        {&BranchDraft::buildingName, "branchBuildingName", QStringLiteral("Bina Adı"), QStringLiteral("Opsiyonel")},
        {&BranchDraft::buildingNumber, "branchBuildingNumber", QStringLiteral("Bina No"), QStringLiteral("Örn. 12")},
        {&BranchDraft::doorNumber, "branchDoorNumber", QStringLiteral("Kapı No"), QStringLiteral("Örn. 4")},
        {&BranchDraft::fullAddress, "branchFullAddress", QStringLiteral("Tam Adres"),
         QStringLiteral("Kullanıcının okuyacağı tam şube adresi"), PanelKeyboardType::text, 3},
    };
    return texts;
}

// Two fields side by side when the form is wide enough, the second under the first otherwise.
PanelResponsiveFields *two(QWidget *first, QWidget *second, QWidget *parent)
{
    return new PanelResponsiveFields({first, second}, kPairBreakpoint, kGap, parent);
}

// Runs in the constructor's initializer list, before the base dialog exists, so it works from the
// create flag alone.
FormDialogOptions editOptions(bool creating)
{
    // "Vazgeç" closes the dialog.
    return recordSheetOptions({QStringLiteral("branchEditDialog"),
                               creating ? QStringLiteral("Yeni Şube") : QStringLiteral("Şubeyi Düzenle"), 760, 860, 300,
                               creating ? QStringLiteral("Şubeyi Oluştur") : QStringLiteral("Değişiklikleri Kaydet"),
                               QStringLiteral("branchSave"), QStringLiteral("branchCancel")});
}

} // namespace

// The send callback keeps `core` by reference, so the workspace must outlive the dialog.
BranchEditDialog::BranchEditDialog(WorkspaceCore &core, PeopleFamily &people, std::optional<Json> record,
                                   QWidget *context)
    : DraftFormDialog(core, editOptions(!record), context)
{
    const bool creating = !record;
    const bool allBranches = core.hasAllBranchAccess();
    // Both modes start from a draft: without a record it is whatever branchDraftFrom gives for
    // none, so the code below fills the fields the same way.
    const BranchDraft start = branchDraftFrom(record);
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    // The building and door numbers share one half of their row; made where they come, so the
    // tab order stays the order of the fields.
    QWidget *numbers = nullptr;
    QHBoxLayout *numberRow = nullptr;
    std::vector<PanelTextField *> texts;
    // All text fields are made here in table order and put into rows afterwards, because Qt's
    // default tab order follows creation, not layout.
    for (const BranchText &text : branchTexts()) {
        const bool number = text.member == &BranchDraft::buildingNumber || text.member == &BranchDraft::doorNumber;
        // The first of the two numbers makes the shared container and the second finds it made, so
        // both land in one row with equal stretch.
        if (number && !numbers) {
            numbers = new QWidget(content);
            numberRow = new QHBoxLayout(numbers);
            numberRow->setContentsMargins(0, 0, 0, 0);
            numberRow->setSpacing(kGap);
        }
        FormFieldSpec spec{text.name, text.label, text.hint, text.required};
        spec.lines = text.lines;
        // Only a special keyboard is passed on; a plain text row leaves the spec's own default
        // untouched.
        if (text.keyboard != PanelKeyboardType::text)
            spec.keyboard = text.keyboard;
        PanelTextField *field = formTextField(spec, number ? numbers : content);
        field->setText(start.*text.member);
        if (number)
            numberRow->addWidget(field, 1, Qt::AlignBottom);
        // Pushed for every row without exception: texts[i] must belong to branchTexts()[i], or the
        // draft would read values into the wrong members.
        texts.push_back(field);
    }
    // Finds a field by its draft member, so the rows below don't depend on table positions. It
    // holds `texts` by reference and is therefore for use within the constructor only; the
    // callbacks take copies or the found pointers. A member absent from the table gives null.
    const auto at = [&texts](QString BranchDraft::*member) {
        const std::vector<BranchText> &table = branchTexts();
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table[i].member == member)
                return texts[i];
        return static_cast<PanelTextField *>(nullptr);
    };
    PanelResponsiveFields *firstRow = two(at(&BranchDraft::code), at(&BranchDraft::name), content);
    firstRow->setObjectName(QStringLiteral("branchFirstRow"));
    form->addWidget(firstRow);
    form->addWidget(two(at(&BranchDraft::phone), at(&BranchDraft::email), content));
    form->addWidget(two(at(&BranchDraft::country), at(&BranchDraft::city), content));
    form->addWidget(two(at(&BranchDraft::citySubdivision), at(&BranchDraft::district), content));
    form->addWidget(two(at(&BranchDraft::street), at(&BranchDraft::postalCode), content));
    // The right half is the container with both number fields, so this row shows three inputs:
    // building name, then building number and door number.
    form->addWidget(two(at(&BranchDraft::buildingName), numbers, content));
    form->addWidget(at(&BranchDraft::fullAddress));

    QComboBox *combo = nullptr;
    // The returned widget is what goes into the layout, while the combo itself comes back through
    // the pointer argument.
    QWidget *status = formDropdown(QStringLiteral("Şube Durumu"), branchStatusChoices(), &combo, content);
    combo->setObjectName(QStringLiteral("branchStatus"));
    // A status outside the three stays as it came; the combo then shows none.
    auto chosenStatus = std::make_shared<QString>(start.status);
    // findData gives -1 for a status that is not among the choices, and index -1 clears the
    // selection.
    combo->setCurrentIndex(combo->findData(start.status));
    // `activated` fires on a user's choice and not on setCurrentIndex, so filling the form can't
    // overwrite the stored status. The string is shared because this handler writes it and the
    // draft callback reads it, both after the constructor has returned.
    connect(combo, &QComboBox::activated, this,
            [combo, chosenStatus] { *chosenStatus = formComboValue(combo).value_or(QStringLiteral("ACTIVE")); });

    const BareColumn markGroup = bareColumn({}, 2, content);
    QWidget *mark = markGroup.widget;
    QVBoxLayout *markColumn = markGroup.column;
    auto *headOffice = new QCheckBox(QStringLiteral("Merkez şube"), mark);
    headOffice->setObjectName(QStringLiteral("branchHeadOffice"));
    headOffice->setChecked(start.isHeadOffice);
    // Disabling blocks the user but keeps the check state, so the draft still carries the record's
    // own mark when the user lacks access to all branches.
    headOffice->setEnabled(allBranches);
    markColumn->addWidget(headOffice);
    QLabel *headOfficeLine = moduleText(allBranches ? QStringLiteral("Firma merkezi olarak işaretle.")
                                                    : QStringLiteral("Merkez şube değişikliği firma-geneli erişim "
                                                                     "gerektirir."),
                                        12, QFont::Normal, true, mark);
    headOfficeLine->setObjectName(QStringLiteral("branchHeadOfficeLine"));
    headOfficeLine->setWordWrap(true);
    markColumn->addWidget(headOfficeLine);
    form->addWidget(new PanelResponsiveFields({status, mark}, kStatusBreakpoint, kGap, content));
    form->addStretch(1);

    // Comes last because the callbacks capture the finished widgets. The widget pointers are
    // copied into them, while the vector and helpers of this constructor are gone by the time they
    // run.
    setParts(
        {.draft =
             [texts, headOffice, chosenStatus] {
                 BranchDraft draft;
                 for (std::size_t i = 0; i < texts.size(); ++i)
                     draft.*branchTexts()[i].member = texts[i]->text();
                 draft.isHeadOffice = headOffice->isChecked();
                 // Taken from the shared string, not the combo: with no item selected the combo
                 // could not give back an unlisted status.
                 draft.status = *chosenStatus;
                 return draft;
             },
         .state = [](const BranchDraft &d) -> QStringList {
             QStringList state;
             for (const BranchText &text : branchTexts())
                 state << d.*text.member;
             // Status and mark follow the texts, so the 14 rows of the table give 16 entries. A
             // draft member left out here would make two different drafts look the same.
             return state << d.status << (d.isHeadOffice ? QStringLiteral("1") : QStringLiteral("0"));
         },
         .problem = [code = at(&BranchDraft::code),
                     name = at(&BranchDraft::name)](const BranchDraft &d) -> std::optional<FormProblem> {
             const std::optional<BranchRefusal> problem = branchDraftProblem(d);
             if (!problem)
                 return std::nullopt;
             // A refusal about the code points at the code field; one about anything else points
             // at the name field. A new kind of refusal with its own field needs a case here.
             return FormProblem{problem->title, problem->message, problem->field == BranchField::Code ? code : name};
         },
         .send =
             [&core, &people, creating, allBranches,
              id = record ? branchRecordId(*record) : QString()](const BranchDraft &d) {
                 // The mode and the access right are those from when the dialog was opened. The id
                 // is captured then too, and is empty and unused when creating.
                 Json body = branchRequestBody(d, creating, allBranches);
                 return creating ? core.createBranch(std::move(body)) : core.updateBranch(id, std::move(body));
             }});
}

} // namespace korvane
