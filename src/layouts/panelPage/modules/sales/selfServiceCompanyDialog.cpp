/*
 * Lets a user without a company create one, and shows on the dashboard either the invitation to do
 * so or the state of the company's review. The slot chooses the card again whenever the current
 * company changes, and the create card opens the dialog. The dialog finds its line edits by object
 * name and keeps the rest of its state in Parts, from which redraw() derives the look. Once
 * e-invoicing is chosen, catalogs, cities and the taxpayer's profile are loaded in that order
 * through SalesFamily, and the pickers and the profile fill the same fields. Sending reads those
 * fields into a payload and reuses one key between presses.
 */
#include "layouts/panelPage/modules/sales/selfServiceCompanyDialog.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelFormKeyboardScope.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/rules/providerRules.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"
#include "layouts/panelPage/modules/kit/forms/formDialog.h"
#include "layouts/panelPage/modules/sales/providerFormDialog.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace korvane {

namespace {

// The quiet time before a typed tax number is looked up. Each edit restarts it: with edits at 0,
// 300 and 600 ms, the lookup comes at 1250 ms.
constexpr int kLookupDelayMs = 650;
constexpr int kFormHeight = 640;

// The constructor refers to these by index (2 is taxNumber, 7 is city), so a new name belongs at
// the end or the indexes there must move too. Every name needs a line edit, because formState()
// dereferences what field() finds for it.
const char *const kFieldNames[] = {"legalName", "shortName", "taxNumber", "taxOffice", "tradeRegistryNo",
                                   "email",     "phone",     "city",      "district"};

// Trimmed, so a value made of blanks alone counts as empty in the isEmpty() tests that choose
// between name and code or skip a field.
QString recordText(const Json &record, const char *key)
{
    return toQString(jsonText(jsonMember(record, key))).trimmed();
}

QLabel *wrapped(const QString &text, int size, int weight, bool secondary, QWidget *parent)
{
    QLabel *label = moduleText(text, size, weight, secondary, parent);
    label->setWordWrap(true);
    return label;
}

// The cards' labels, styled as they come.
QLabel *wrapped(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

QColor accent() { return QColor::fromRgba(tone::blue500); }

// A panel button: "filled", "outlined" or "text"; set again when the look changes.
void setLook(QPushButton *button, const char *look)
{
    // redraw() comes here often, mostly with the look unchanged; leaving early spares a restyle
    // each time.
    if (button->property("panelButton").toString() == QLatin1String(look))
        return;
    button->setProperty("panelButton", QString::fromLatin1(look));
    // Qt does not evaluate style sheet rules that select on a property again when the property
    // changes. Taking the style off and putting it back makes the new look visible.
    button->style()->unpolish(button);
    button->style()->polish(button);
}

QPushButton *panelButton(const QString &text, const char *look, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter in a text
    // field could then press one of them.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(18, 18));
    setLook(button, look);
    return button;
}

// A spinner laid at the left of `button`, where its icon stands; hidden until busy.
PanelSpinner *buttonSpinner(QPushButton *button, const QColor &colour)
{
    // The layout is set on the button itself, so the ring becomes the button's child.
    // styleReferenceField() relies on that to find it with findChild().
    auto *place = new QHBoxLayout(button);
    place->setContentsMargins(16, 0, 0, 0);
    auto *ring = new PanelSpinner(15, button);
    ring->setColor(colour);
    ring->hide();
    place->addWidget(ring, 0, Qt::AlignLeft | Qt::AlignVCenter); // no spacer: it would widen the button
    return ring;
}

} // namespace

// Keeps the full list in m_records and the filtered one in m_shown. The picker works on the
// records it was given; a list loaded later does not reach it.
ReferencePickerDialog::ReferencePickerDialog(const QString &title, const QString &hint, std::vector<Json> records,
                                             QWidget *parent)
    : PanelOverlayDialog(parent, formDialogShape(512, 480)), m_records(std::move(records))
{
    QVBoxLayout *column = detailDialogColumn(*this, QStringLiteral("referencePicker"), title, this);
    column->addWidget(wrapped(title, 17, QFont::ExtraBold, false, card()));
    m_search = new QLineEdit(card());
    m_search->setObjectName(QStringLiteral("referenceSearch"));
    m_search->setPlaceholderText(hint);
    m_search->setProperty("panelField", true);
    m_search->addAction(workspaceGlyph(WorkspaceGlyph::Search, ThemaColor::textSecondary(this)),
                        QLineEdit::LeadingPosition);
    column->addWidget(m_search);
    m_list = new QListWidget(card());
    m_list->setObjectName(QStringLiteral("referenceList"));
    m_list->setIconSize(QSize(18, 18));
    m_list->setMinimumHeight(260);
    column->addWidget(m_list, 1);
    m_empty = moduleText(QStringLiteral("Sonuç bulunamadı."), 13, QFont::Normal, true, card());
    m_empty->setObjectName(QStringLiteral("referenceEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    column->addWidget(m_empty);
    QPushButton *cancel = panelButton(QStringLiteral("Vazgeç"), "text", QStringLiteral("referenceCancel"), card());
    column->addWidget(cancel, 0, Qt::AlignRight);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_search, &QLineEdit::textChanged, this, &ReferencePickerDialog::refill);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // The row serves as the index into m_shown, which holds because refill() adds one item for
        // each shown record in the same order. Sorting the widget, or adding a heading row, would
        // choose the wrong record. The choice is stored before accept(), since the handlers of
        // accepted read it.
        m_chosen = m_shown.at(std::size_t(m_list->row(item)));
        accept();
    });
    m_search->setFocus();
    // Nothing has changed the search text yet, so the first filling has to be asked for. It needs
    // both m_list and m_empty to exist.
    refill();
}

// Filters the full list anew on each change of the text, never the previous result, so deleting a
// letter brings records back.
void ReferencePickerDialog::refill()
{
    m_shown = filterReferences(m_records, m_search->text());
    m_list->clear();
    const QIcon place = workspaceGlyph(WorkspaceGlyph::Globe, accent());
    for (const Json &record : m_shown) {
        const QString code = recordText(record, "code");
        const QString name = recordText(record, "name");
        // A record with code 16 and name Bursa reads "Bursa" with "Kod: 16" below it. Without a
        // name the code stands in its place and is repeated on the second line; without a code
        // there is no second line.
        QString text = (name.isEmpty() ? code : name);
        if (!code.isEmpty())
            text += QStringLiteral("\nKod: ") + code;
        m_list->addItem(new QListWidgetItem(place, text));
    }
    m_empty->setVisible(m_shown.empty());
}

void ReferencePickerDialog::changeEvent(QEvent *event)
{
    PanelOverlayDialog::changeEvent(event);
    keepModuleLook(card(), event);
}

namespace {

FormDialogOptions selfServiceOptions()
{
    // The constructor writes the same title again in its own heading, so a change of wording has
    // to be made in both places.
    FormDialogOptions options = providerFormOptions(QStringLiteral("selfServiceCompanyDialog"),
                                                    QStringLiteral("Firmanı Oluştur"), 672, 900, kFormHeight);
    options.saveText = QStringLiteral("FİRMAMI OLUŞTUR");
    options.busyText = QStringLiteral("Hazırlanıyor...");
    options.saveName = QStringLiteral("selfServiceSave");
    options.cancelName = QStringLiteral("selfServiceCancel");
    return options;
}

} // namespace

// The dialog's state and the widgets that redraw() touches. The type is complete only in this
// source file.
struct SelfServiceCompanyDialog::Parts
{
    // Starts as no, so the provider fields are hidden and nothing is loaded until the user chooses
    // otherwise.
    bool eInvoice = false;
    // True from the start of loadProviderData() until the profile has been applied. It turns away
    // a second load and disables saving, so a form that is still being filled is not sent.
    bool loading = false;
    // The record behind the city's name, from a pick or from a match in the profile. form()
    // reports a city as chosen by the presence of this record, not by the text.
    std::optional<Json> city;
    // The office's record, kept because its code is sent while the field holds only its name. It
    // can also be the office as the profile gave it, when the catalog has no match.
    std::optional<Json> taxOffice;
    // The trimmed number that the running timer stands for.
    QString pendingNumber;
    // The last number the timer had looked up, so that editing a number and restoring it does not
    // load it again. Changing the e-invoice choice forgets it.
    QString lastLookedUp;
    QTimer *lookupTimer = nullptr;
    // Keeps changeEvent() from entering redraw() again when the style sheets set there raise
    // palette changes of their own.
    bool restyling = false;
    QPushButton *close = nullptr;
    QWidget *providerPart = nullptr;
    QLabel *choiceLine = nullptr;
    QPushButton *yes = nullptr;
    QPushButton *no = nullptr;
    QPushButton *cityButton = nullptr;
    QPushButton *taxOfficeButton = nullptr;
    QLabel *error = nullptr;
    // The creation's keys, kept across the presses of "Kurulumu Tamamla" until an answer settles
    // them: a press after a lost answer is the same creation.
    std::shared_ptr<RetrySafeActionKey> createKey;
};

// Rearranges the base's card first, then builds the fields, then connects the flags. redraw() has
// to come after all widgets exist, since it dereferences them unchecked, and markClean() after
// that, so that the untouched form is the state later changes are measured against.
SelfServiceCompanyDialog::SelfServiceCompanyDialog(WorkspaceCore &core, SalesFamily &sales, QWidget *parent)
    : FormDialog(core, selfServiceOptions(), parent), m_sales(sales), m_parts(std::make_unique<Parts>())
{
    m_parts->lookupTimer = new QTimer(this);
    m_parts->lookupTimer->setSingleShot(true);
    m_parts->lookupTimer->setInterval(kLookupDelayMs);
    connect(m_parts->lookupTimer, &QTimer::timeout, this, &SelfServiceCompanyDialog::lookupDue);

    // The heading carries a mark, a subtitle and "Kapat" in place of the base's title.
    cardLayout()->removeWidget(titleLabel());
    titleLabel()->hide();
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *mark = new PanelIconLabel(
        workspaceGlyph(WorkspaceGlyph::BoxAdd, accent()), 28, [](const QWidget *) { return accent(); }, card());
    header->addWidget(mark, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(wrapped(QStringLiteral("Firmanı Oluştur"), 19, QFont::ExtraBold, false, card()));
    titles->addWidget(wrapped(QStringLiteral("Gerekli bilgileri yaz. Gerisini Korvane hazırlasın."), 13, QFont::Normal,
                              true, card()));
    header->addLayout(titles, 1);
    m_parts->close = panelButton(QString(), "text", QStringLiteral("selfServiceClose"), card());
    m_parts->close->setToolTip(QStringLiteral("Kapat"));
    m_parts->close->setAccessibleName(QStringLiteral("Kapat"));
    connect(m_parts->close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(m_parts->close, 0, Qt::AlignTop);
    cardLayout()->insertLayout(0, header);

    // The one button spans the card under the fields; "Kapat" stands for "Vazgeç".
    cancelButton()->hide();
    // The last item of the card is expected to be the base's row of buttons; the heading inserted
    // at index 0 leaves it last. The save button must leave that row before it is added to the
    // card below, where it gets the full width. If the last item is no box layout, the removal is
    // skipped.
    if (auto *row = qobject_cast<QBoxLayout *>(cardLayout()->itemAt(cardLayout()->count() - 1)->layout()))
        row->removeWidget(saveButton());
    saveButton()->setIconSize(QSize(18, 18));
    saveButton()->setMinimumHeight(48);
    cardLayout()->addWidget(saveButton());

    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    // Gives each field two object names from one index: the "selfServiceField_" prefix for the
    // whole field and "selfService_" for its line edit. The second is what field() searches for.
    auto addField = [content](QLayout *into, int index, const QString &label, const QString &hint = QString(),
                              const QString &help = QString(), PanelKeyboardType keyboard = PanelKeyboardType::text) {
        PanelTextFieldOptions options;
        options.label = label;
        options.hint = hint;
        options.helperText = help;
        options.keyboardType = keyboard;
        // A label ending in a star marks a required field. Two characters are cut, the blank and
        // the star, so "Kısa Ad *" becomes "Kısa Ad"; a star without a blank before it would cost
        // the label a letter.
        if (label.endsWith(u'*')) {
            options.label.chop(2);
            options.required = true;
        }
        auto *field = new PanelTextField(std::move(options), content);
        field->setObjectName(QStringLiteral("selfServiceField_") + QLatin1String(kFieldNames[index]));
        field->lineEdit()->setObjectName(QStringLiteral("selfService_") + QLatin1String(kFieldNames[index]));
        // Adding to a layout moves the field to that layout's widget. A field put into the
        // provider column therefore becomes a child of the provider part and hides with it,
        // although it was created on the content.
        into->addWidget(field);
        return field;
    };
    // The edit is in no layout and is never shown. It lets form(), formState() and field() read a
    // picked name just as they read typed text.
    auto addHidden = [content](int index) {
        // A picked record's text: its reference field shows it.
        auto *edit = new QLineEdit(content);
        edit->setObjectName(QStringLiteral("selfService_") + QLatin1String(kFieldNames[index]));
        edit->hide();
    };
    form->addWidget(wrapped(QStringLiteral("Temel bilgiler"), 15, QFont::ExtraBold, false, content));
    addField(form, 0, QStringLiteral("Firma Ünvanı *"), QStringLiteral("Örn. Korvane Teknoloji Ltd. Şti."));
    addField(form, 1, QStringLiteral("Kısa Ad *"), QStringLiteral("Örn. Korvane"));
    // A numeric keyboard, but no filter: a number with a blank or a letter is refused by the check.
    PanelTextField *tax = addField(form, 2, QStringLiteral("VKN / TCKN *"));
    tax->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(tax, &PanelTextField::textChanged, this, &SelfServiceCompanyDialog::scheduleTaxpayerLookup);
    // Enter loads at once instead of waiting for the delay. If a load is already running,
    // loadProviderData() returns without starting another.
    connect(tax, &PanelTextField::submitted, this, [this] {
        if (m_parts->eInvoice)
            loadProviderData();
    });
    addField(form, 6, QStringLiteral("Telefon"));

    auto *choice = new QFrame(content);
    choice->setObjectName(QStringLiteral("selfServiceChoice"));
    choice->setProperty("accountingBox", QStringLiteral("line"));
    auto *choiceColumn = new QVBoxLayout(choice);
    choiceColumn->setContentsMargins(16, 14, 16, 14);
    choiceColumn->setSpacing(8);
    choiceColumn->addWidget(wrapped(QStringLiteral("E-Fatura kesecek misin?"), 14, QFont::Bold, false, choice));
    m_parts->choiceLine = wrapped(QString(), 13, QFont::Normal, true, choice);
    choiceColumn->addWidget(m_parts->choiceLine);
    auto *parts = new QHBoxLayout;
    parts->setSpacing(8);
    m_parts->yes =
        panelButton(QStringLiteral("E-Fatura Keseceğim"), "outlined", QStringLiteral("selfServiceWillUse"), choice);
    m_parts->no =
        panelButton(QStringLiteral("Kesmeyeceğim"), "outlined", QStringLiteral("selfServiceWillNotUse"), choice);
    for (QPushButton *part : {m_parts->yes, m_parts->no}) {
        // A checkable button toggles itself on a click, so pressing the chosen part would uncheck
        // it. The click also calls setEInvoice(), whose redraw() sets both checks from the state
        // again.
        part->setCheckable(true);
        parts->addWidget(part, 1);
    }
    connect(m_parts->yes, &QPushButton::clicked, this, [this] { setEInvoice(true); });
    connect(m_parts->no, &QPushButton::clicked, this, [this] { setEInvoice(false); });
    choiceColumn->addLayout(parts);
    form->addWidget(choice);

    // Must exist before the referenceField() calls below, which create their boxes on it.
    m_parts->providerPart = new QWidget(content);
    auto *providerColumn = new QVBoxLayout(m_parts->providerPart);
    providerColumn->setContentsMargins(0, 0, 0, 0);
    providerColumn->setSpacing(12);
    providerColumn->addWidget(
        wrapped(QStringLiteral("E-Fatura için gerekli bilgiler"), 15, QFont::ExtraBold, false, m_parts->providerPart));
    addField(providerColumn, 5, QStringLiteral("Firma E-postası *"), QString(), QString(), PanelKeyboardType::email);
    addField(providerColumn, 4, QStringLiteral("Ticaret Sicil No *"));
    m_parts->cityButton = referenceField(QStringLiteral("Şehir *"), QStringLiteral("Ara ve MYS listesinden seç"),
                                         QStringLiteral("selfServiceCityPick"), providerColumn);
    addHidden(7);
    addField(providerColumn, 8, QStringLiteral("İlçe *"), QStringLiteral("Örn. İnegöl"),
             QStringLiteral("İlçeyi yaz. Mükellef kaydında bulunursa otomatik doldurulur."));
    m_parts->taxOfficeButton = referenceField(QStringLiteral("Vergi Dairesi *"),
                                              QStringLiteral("Ad veya kod ile ara ve MYS listesinden seç"),
                                              QStringLiteral("selfServiceTaxOfficePick"), providerColumn);
    addHidden(3);
    form->addWidget(m_parts->providerPart);
    connect(m_parts->cityButton, &QPushButton::clicked, this, [this] { pickCity(); });
    connect(m_parts->taxOfficeButton, &QPushButton::clicked, this, [this] { pickTaxOffice(); });

    m_parts->error = wrapped(QString(), 13, QFont::DemiBold, false, content);
    m_parts->error->setObjectName(QStringLiteral("selfServiceError"));
    // The red box comes with a refused check: the fields' height is fitted again.
    m_parts->error->installEventFilter(this);
    form->addWidget(m_parts->error);
    form->addStretch(1);

    // These flags belong to the sales family, so the dialog also follows work that was started
    // elsewhere. Giving the dialog as context ends the connections with it.
    for (ObservableBase *field :
         std::initializer_list<ObservableBase *>{&sales.selfServiceCompanyCreating, &sales.referenceCatalogsLoading,
                                                 &sales.taxpayerProfileLoading})
        connect(field, &ObservableBase::changed, this, &SelfServiceCompanyDialog::redraw);
    redraw();
    markClean();
}

// Builds the label, the button and the help line, and names the spinner and help after the button,
// such as "selfServiceCityPickSpinner". Unlike addField, it shows the star in the label as given.
// The button has no text or colours until redraw() calls styleReferenceField().
QPushButton *SelfServiceCompanyDialog::referenceField(const QString &label, const QString &help, const QString &name,
                                                      QVBoxLayout *into)
{
    auto *box = new QWidget(m_parts->providerPart);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    column->addWidget(moduleText(label, 13, QFont::Bold, true, box));
    auto *button = new QPushButton(box);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(48);
    button->setIconSize(QSize(18, 18));
    buttonSpinner(button, accent())->setObjectName(name + QStringLiteral("Spinner"));
    column->addWidget(button);
    QLabel *line = moduleText(help, 12, QFont::Normal, true, box);
    line->setObjectName(name + QStringLiteral("Help"));
    line->setWordWrap(true);
    column->addWidget(line);
    into->addWidget(box);
    return button;
}

// Shows a picked name in bold primary text, or the prompt in normal secondary text when nothing is
// picked. While busy, the icon gives way to the spinner in the same place, and the button is
// disabled so that no picker opens on a list being read.
void SelfServiceCompanyDialog::styleReferenceField(QPushButton *button, const QString &text, bool busy)
{
    const bool chosen = !text.isEmpty();
    button->setText(chosen ? text : QStringLiteral("Seçmek için tıkla"));
    button->setIcon(busy ? QIcon() : workspaceGlyph(WorkspaceGlyph::Search, ThemaColor::textSecondary(this)));
    if (auto *ring = button->findChild<PanelSpinner *>())
        ring->setVisible(busy);
    button->setEnabled(!busy);
    // The colours are written into the style sheet as they are now, so they do not follow a theme
    // change by themselves; changeEvent() has them written again.
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 12px 14px; border: 1px solid %1; "
                                         "border-radius: 11px; background-color: %2; color: %3; font-size: 15px; "
                                         "font-weight: %4; } QPushButton:hover { border-color: %5; }")
                              .arg(ThemaColor::border(this).name(), ThemaColor::background(this).name(),
                                   (chosen ? ThemaColor::textPrimary(this) : ThemaColor::textSecondary(this)).name(),
                                   chosen ? QStringLiteral("700") : QStringLiteral("400"), accent().name()));
}

// Defined here because the unique_ptr can delete Parts only where the type is complete.
SelfServiceCompanyDialog::~SelfServiceCompanyDialog() = default;

QTimer *SelfServiceCompanyDialog::lookupTimer() const { return m_parts->lookupTimer; }

bool SelfServiceCompanyDialog::eInvoice() const { return m_parts->eInvoice; }

// Searches the whole widget tree, so it also finds edits inside the provider part and the hidden
// ones. The name must be one from kFieldNames: any other gives null, and the callers dereference
// the result directly.
QLineEdit *SelfServiceCompanyDialog::field(const char *name) const
{
    return findChild<QLineEdit *>(QStringLiteral("selfService_") + QLatin1String(name));
}

// Reads all fields whatever the e-invoice choice is, including those in the hidden provider part,
// and passes the choice along. Texts are handed over untrimmed.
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
    form.eInvoice = m_parts->eInvoice;
    form.cityChosen = m_parts->city.has_value();
    form.taxOfficeChosen = m_parts->taxOffice.has_value();
    if (m_parts->taxOffice)
        form.taxOfficeCode = recordText(*m_parts->taxOffice, "code");
    return form;
}

// Nine texts in the order of kFieldNames, then "1" or "0" for the choice, so switching e-invoicing
// alone already makes the state differ.
QStringList SelfServiceCompanyDialog::formState() const
{
    QStringList state;
    for (const char *name : kFieldNames)
        state << field(name)->text();
    return state << (m_parts->eInvoice ? QStringLiteral("1") : QStringLiteral("0"));
}

// Works out the look from the current state each time and remembers nothing, so code that changes
// the choice, a picked record or the loading flag calls it afterwards.
void SelfServiceCompanyDialog::redraw()
{
    const SalesFamily &sales = m_sales;
    const bool creating = sales.selfServiceCompanyCreating.get();
    // The reference fields wait for a load started by anyone, because their lists may be changing.
    // Saving, further down, waits only for this dialog's own load.
    const bool busy = m_parts->loading || sales.referenceCatalogsLoading.get() || sales.taxpayerProfileLoading.get();
    keyboardScope()->setBusy(creating || saving());
    // Closing stays possible during a load and is blocked only while the company is being created.
    // This is why the loading code has to expect the dialog to be gone when it resumes.
    m_parts->close->setEnabled(!creating && !saving());
    m_parts->close->setIcon(panelIcon(PanelIconKind::Close, ThemaColor::textSecondary(this)));
    // The two parts of the selector: the chosen one filled and ticked, the other outlined.
    for (QPushButton *part : {m_parts->yes, m_parts->no}) {
        // With e-invoicing off, the yes button gives true == false, so it is not selected, and the
        // no button gives false == false, so it is.
        const bool selected = (part == m_parts->yes) == m_parts->eInvoice;
        part->setChecked(selected);
        setLook(part, selected ? "filled" : "outlined");
        part->setIcon(selected ? moduleGlyph(ModuleGlyph::CheckCircle, Qt::white) : QIcon());
    }
    m_parts->choiceLine->setText(
        m_parts->eInvoice ? QStringLiteral("Evet. Gerekli resmi bilgileri MYS AltYapı Sağlayıcıdan getirip sana "
                                           "seçtireceğiz.")
                          : QStringLiteral("Hayır. Firma yalnız Korvane altyapısında oluşturulacak."));
    m_parts->providerPart->setVisible(m_parts->eInvoice);
    styleReferenceField(m_parts->cityButton, field("city")->text().trimmed(), busy);
    styleReferenceField(m_parts->taxOfficeButton, field("taxOffice")->text().trimmed(), busy);
    const QColor error = ThemaColor::error(this);
    m_parts->error->setStyleSheet(QStringLiteral("color: %1; background: rgba(%2, %3, %4, 0.12); border: 1px solid %1; "
                                                 "border-radius: 10px; padding: 10px;")
                                      .arg(error.name())
                                      .arg(error.red())
                                      .arg(error.green())
                                      .arg(error.blue()));
    // The text alone decides whether the box shows; emptying it and redrawing is enough to remove
    // it.
    m_parts->error->setVisible(!m_parts->error->text().isEmpty());
    saveButton()->setEnabled(!creating && !m_parts->loading && !saving());
    // The provider part and the red box come and go.
    fitContent();
}

void SelfServiceCompanyDialog::changeEvent(QEvent *event)
{
    FormDialog::changeEvent(event);
    // A palette change can arrive while the constructor is still running. The error label is the
    // last widget it creates, so once that exists redraw() has everything it needs.
    if (event->type() == QEvent::PaletteChange && m_parts->error && !m_parts->restyling) {
        m_parts->restyling = true; // the reference fields take the theme's colours
        redraw();
        m_parts->restyling = false;
    }
}

bool SelfServiceCompanyDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_parts->error && event->type() == QEvent::Show)
        fitContent();
    return FormDialog::eventFilter(watched, event);
}

// Stops the waiting lookup and forgets the last number, so switching on reads afresh. The choice
// is stored before redraw() and loadProviderData(), since both read it. Switching off keeps the
// picked records and typed texts, which are there again when the user switches back.
void SelfServiceCompanyDialog::setEInvoice(bool on)
{
    m_parts->lookupTimer->stop();
    m_parts->lastLookedUp.clear();
    m_parts->eInvoice = on;
    redraw();
    if (on)
        loadProviderData();
}

void SelfServiceCompanyDialog::scheduleTaxpayerLookup(const QString &text)
{
    // Stopped before the checks, so an edit that makes the number invalid also cancels the lookup
    // of the valid number before it.
    m_parts->lookupTimer->stop();
    if (!m_parts->eInvoice || !isTaxpayerNumber(text))
        return;
    m_parts->pendingNumber = text.trimmed();
    m_parts->lookupTimer->start();
}

void SelfServiceCompanyDialog::lookupDue()
{
    // Only a number that stood still for the whole delay and was not looked up last.
    if (!m_parts->eInvoice || m_parts->pendingNumber == m_parts->lastLookedUp)
        return;
    // Noted before the load starts, so the timer does not repeat a number whose load failed.
    // Enter, a different number or a new e-invoice choice still starts one.
    m_parts->lastLookedUp = m_parts->pendingNumber;
    loadProviderData();
}

// Loads in the order the data depends on: the catalogs give the countries, the country's id gives
// the cities, and applyProfile() matches the profile against both offices and cities. The tax
// number is read only after those waits, so the profile is asked for the number then in the field.
QCoro::Task<void> SelfServiceCompanyDialog::loadProviderData()
{
    if (!m_parts->eInvoice || m_parts->loading)
        co_return;
    // The dialog can be deleted during any of the waits, so the pointer is tested after them
    // before a member is touched. The early returns leave the loading flag alone because it went
    // with the dialog.
    const QPointer<SelfServiceCompanyDialog> self(this);
    m_parts->loading = true;
    redraw();
    SalesFamily &sales = m_sales;
    co_await sales.loadProviderReferenceCatalogs();
    if (!self)
        co_return;
    // Only the first country whose code normalizes to "tr" is used. If it has no whole-number id,
    // the cities are not read and the load goes on to the profile. The break also means that
    // neither the record nor the iterator is used after the wait, when the list may have been
    // replaced.
    for (const Json &country : sales.referenceCountries.get()) {
        if (referenceNormalized(jsonMember(country, "code")) != QLatin1String("tr"))
            continue;
        const std::optional<long long> id = jsonWholeNumber(jsonMember(country, "id"));
        if (id) {
            co_await sales.loadProviderCities(*id);
            if (!self)
                co_return;
        }
        break;
    }
    std::optional<Json> profile;
    const QString number = field("taxNumber")->text().trimmed();
    if (isTaxpayerNumber(number))
        profile = co_await sales.loadProviderTaxpayerProfile(number);
    if (!self)
        co_return;
    if (profile)
        applyProfile(*profile);
    m_parts->loading = false;
    redraw();
}

// Fills in what the profile knows, and needs the catalogs loaded first. An office or city it finds
// replaces an earlier pick, whereas a typed district is kept.
void SelfServiceCompanyDialog::applyProfile(const Json &profile)
{
    const Json &found = jsonMember(profile, "found");
    // Only a real boolean true counts; a missing member, the text "true" or the number 1 leaves
    // the form untouched.
    if (!(found.is_boolean() && found.get<bool>()))
        return;
    const Json &office = jsonMember(profile, "taxOffice");
    if (const auto match =
            findReference(m_sales.referenceTaxOffices.get(), recordText(office, "code"), recordText(office, "name"))) {
        m_parts->taxOffice = *match;
        field("taxOffice")->setText(recordText(*match, "name"));
    } else if (!recordText(office, "name").isEmpty()) {
        // With no match in the catalog, the profile's own office is taken as the record, provided
        // it has a name, so its code can still be sent.
        m_parts->taxOffice = office;
        field("taxOffice")->setText(recordText(office, "name"));
    }
    const Json &address = jsonMember(profile, "suggestedAddress");
    // A city has no such fallback: one that is not in the list is ignored and the earlier pick
    // stays.
    if (const auto city = findReference(m_sales.referenceCities.get(), recordText(address, "cityCode"),
                                        recordText(address, "cityName"))) {
        m_parts->city = *city;
        field("city")->setText(recordText(*city, "name"));
    }
    const QString district = recordText(address, "districtName");
    // Filled only when the field is blank, so a suggestion does not overwrite what the user wrote.
    if (!district.isEmpty() && field("district")->text().trimmed().isEmpty())
        field("district")->setText(district);
}

// Gives back the opened picker, or null when the dialog was deleted or hidden during the load. If
// the load brings no cities, the picker still opens and shows its "no results" text.
QCoro::Task<ReferencePickerDialog *> SelfServiceCompanyDialog::pickCity()
{
    // The picker shows the list as it is when it opens: an empty one is read first.
    if (m_sales.referenceCities.empty()) {
        const QPointer<SelfServiceCompanyDialog> self(this);
        co_await loadProviderData();
        // The order matters: isVisible() is a call on the dialog and may be made only once the
        // pointer shows it still exists. A dialog closed meanwhile must not bring up a picker.
        if (!self || !isVisible())
            co_return nullptr;
    }
    auto *picker = new ReferencePickerDialog(QStringLiteral("Şehir seç"), QStringLiteral("Şehir ara..."),
                                             m_sales.referenceCities.get(), this);
    connect(picker, &QDialog::accepted, this, [this, picker] {
        if (picker->chosen())
            cityPicked(*picker->chosen());
    });
    // open() returns at once; the choice arrives later through the accepted handler connected
    // above.
    picker->open();
    co_return picker;
}

void SelfServiceCompanyDialog::cityPicked(const Json &record)
{
    // The old name has to be read before the field is overwritten, because the rule for the
    // district compares old and new.
    const QString before = field("city")->text();
    m_parts->city = record;
    field("city")->setText(recordText(record, "name"));
    if (selfServiceCityChangeEmptiesDistrict(before, field("city")->text()))
        field("district")->clear();
    redraw();
}

// Works as pickCity() does, with the list of offices. A new office affects no other field, so its
// handler stores the choice directly.
QCoro::Task<ReferencePickerDialog *> SelfServiceCompanyDialog::pickTaxOffice()
{
    if (m_sales.referenceTaxOffices.empty()) {
        const QPointer<SelfServiceCompanyDialog> self(this);
        co_await loadProviderData();
        if (!self || !isVisible())
            co_return nullptr;
    }
    auto *picker = new ReferencePickerDialog(QStringLiteral("Vergi dairesi seç"),
                                             QStringLiteral("Vergi dairesi adı veya kodu ara..."),
                                             m_sales.referenceTaxOffices.get(), this);
    connect(picker, &QDialog::accepted, this, [this, picker] {
        if (!picker->chosen())
            return;
        // Record and text are set together: the check reads the presence of the record, the field
        // shows the name.
        m_parts->taxOffice = *picker->chosen();
        field("taxOffice")->setText(recordText(*m_parts->taxOffice, "name"));
        redraw();
    });
    picker->open();
    co_return picker;
}

// The check gives one message or none, so the user sees a single problem at a time.
std::optional<FormProblem> SelfServiceCompanyDialog::formProblem() const
{
    const std::optional<QString> problem = selfServiceCheck(form());
    if (!problem)
        return std::nullopt;
    // The red box over the button, not a notice.
    return FormProblem{.message = *problem, .fieldMessage = m_parts->error};
}

// Asks the user nothing and always agrees. It uses the step before sending to clear a message left
// by an earlier refusal.
QCoro::Task<bool> SelfServiceCompanyDialog::confirmSend()
{
    m_parts->error->clear();
    redraw();
    co_return true;
}

// Reads the form anew on each press but keeps the key from the first one. No member is used after
// the wait, so no test for a deleted dialog is needed here.
QCoro::Task<bool> SelfServiceCompanyDialog::send()
{
    if (!m_parts->createKey)
        m_parts->createKey = std::make_shared<RetrySafeActionKey>();
    SalesFamily &sales = m_sales;
    // A shared copy keeps the key alive through the wait even if the dialog and its Parts are
    // destroyed meanwhile.
    const std::shared_ptr<RetrySafeActionKey> key = m_parts->createKey;
    const std::optional<Json> created = co_await sales.createSelfServiceCompany(selfServicePayload(form()), key);
    co_return created.has_value();
}

// The core and the sales family are held by reference and passed on to the dialog, so both must
// outlive the card.
CreateCompanyCard::CreateCompanyCard(WorkspaceCore &core, SalesFamily &sales, QWidget *parent)
    : QWidget(parent), m_core(core), m_sales(sales)
{
    setObjectName(QStringLiteral("createCompanyCard"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->addWidget(
        wrapped(QStringLiteral("Firmanı burada oluştur"), QStringLiteral("font-size: 17px; font-weight: 800;"), body));
    column->addWidget(
        wrapped(QStringLiteral("Sadece gerekli bilgileri isteyeceğiz. Firma hemen Korvane hesabına bağlanır; "
                               "yönetici daha sonra onaylar veya reddeder."),
                QString(), body));
    column->addWidget(
        wrapped(QStringLiteral("E-Fatura kullanacağım dersen gerekli ek bilgileri alıp MYS AltYapı "
                               "Sağlayıcı bağlantısını da hazırlayacağız. Kullanmayacağım dersen firma yalnız "
                               "Korvane üzerinde oluşturulur."),
                QStringLiteral("background: #DBEAFE; border-radius: 10px; padding: 10px;"), body));
    m_create = new QPushButton(body);
    m_create->setObjectName(QStringLiteral("createCompanyButton"));
    m_create->setMinimumHeight(56);
    column->addWidget(m_create);
    connect(m_create, &QPushButton::clicked, this, [this] {
        // The parent is the window, not this card. The dashboard slot deletes the card when the
        // current company changes, and a dialog owned by the card would be deleted with it.
        auto *dialog = new SelfServiceCompanyDialog(m_core, m_sales, window());
        dialog->open();
    });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new PanelCard(body, {20, 20, 20, 20}, 20, this));
    connect(&sales.selfServiceCompanyCreating, &ObservableBase::changed, this, &CreateCompanyCard::redraw);
    redraw();
}

// The button is locked while a creation runs, so a second form cannot be opened from here in the
// meantime.
void CreateCompanyCard::redraw()
{
    const bool creating = m_sales.selfServiceCompanyCreating.get();
    m_create->setText(creating ? QStringLiteral("◌ Oluşturuluyor...") : QStringLiteral("＋ FİRMAMI OLUŞTUR"));
    m_create->setEnabled(!creating);
}

// The texts are worked out once from the review given, and the card does not follow later changes;
// a different review needs a new card, which the slot builds.
SelfServiceReviewCard::SelfServiceReviewCard(const Json &review, QWidget *parent)
    : QWidget(parent), m_texts(selfServiceReviewTexts(review))
{
    setObjectName(QStringLiteral("selfServiceReviewCard"));
    // Amber and the hourglass are the fallback for any tone other than success and error, here and
    // in the icon below.
    const char *colour = m_texts.tone == ReviewTone::Success ? "#10B981"
                         : m_texts.tone == ReviewTone::Error ? "#F43F5E"
                                                             : "#F59E0B";
    const char *icon = m_texts.tone == ReviewTone::Success ? "✔" : m_texts.tone == ReviewTone::Error ? "⛔" : "⌛";
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    // The icons are not ASCII and must be read as UTF-8; the colour codes are plain ASCII, so
    // Latin-1 is enough for them.
    row->addWidget(wrapped(QString::fromUtf8(icon),
                           QStringLiteral("font-size: 28px; color: %1;").arg(QLatin1String(colour)), body),
                   0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->addWidget(wrapped(m_texts.title, QStringLiteral("font-weight: 800;"), body));
    column->addWidget(wrapped(m_texts.text, QString(), body));
    if (!m_texts.providerLine.isEmpty())
        column->addWidget(
            wrapped(m_texts.providerLine,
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

SelfServiceDashboardSlot::SelfServiceDashboardSlot(WorkspaceCore &core, SalesFamily &sales, QWidget *parent)
    : QWidget(parent), m_core(core), m_sales(sales)
{
    setObjectName(QStringLiteral("selfServiceDashboardSlot"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The company is the only thing watched: a review that changes while the company stays the
    // same does not rebuild the card.
    connect(&core.currentCompany, &ObservableBase::changed, this, &SelfServiceDashboardSlot::rebuild);
    rebuild();
}

// With no current company it shows the create card, whatever the review says. With a company and a
// non-empty review it shows the review card, and otherwise no card.
void SelfServiceDashboardSlot::rebuild()
{
    delete m_card;
    // Cleared at once because a company without a review creates no new card, and the tests below
    // would otherwise see the deleted one.
    m_card = nullptr;
    const Json review = m_sales.currentSelfServiceReview();
    if (m_core.currentCompanyId().isEmpty())
        m_card = new CreateCompanyCard(m_core, m_sales, this);
    else if (!review.empty())
        m_card = new SelfServiceReviewCard(review, this);
    if (m_card)
        layout()->addWidget(m_card);
    // Without a card the slot hides itself, so it takes no room in the dashboard's layout.
    setVisible(m_card != nullptr);
}

} // namespace korvane
