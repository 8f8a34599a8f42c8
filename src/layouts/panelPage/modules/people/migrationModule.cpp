/*
 * Draws the migration screen as a fixed header, an error box and one step card chosen from the
 * state of MigrationSession. Button presses go to the session or, for opening another module, to
 * the workspace core; the session's changed signal comes back and rebuild() replaces the card with
 * a new one made by fileStep(), previewStep() or completedStep(). The widgets hold no state of
 * their own that outlives a rebuild, so anything that must survive belongs in the session. The
 * small helpers at the top give labels, buttons and cards their object names and shared look.
 */
#include "layouts/panelPage/modules/people/migrationModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "services/desktopFileOpenChooser.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Label with an object name for style sheets and lookups. Plain text is forced because file names
// and server texts pass through here, and Qt's automatic detection would otherwise render a value
// that looks like HTML as markup. Wrapping is on by default; callers that need one line turn it
// off afterwards.
QLabel *text(const QString &value, int size, int weight, bool secondary, const char *name, QWidget *parent)
{
    QLabel *label = moduleText(value, size, weight, secondary, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The dynamic property is set right after construction, before the button is first styled, so a
// style sheet selector on it matches without repolishing the widget.
QPushButton *bigButton(const QString &label, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("accountingPrimary", true);
    button->setMinimumHeight(46);
    return button;
}

// A numbered circle and the step's title.
QWidget *stepTitle(const QString &number, const QString &title, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *circle = new QLabel(number, row);
    circle->setFixedSize(30, 30);
    circle->setAlignment(Qt::AlignCenter);
    // The radius of 15px is half the fixed 30 by 30 size, which is what makes the label a circle;
    // change both together.
    circle->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 15px; font-weight: 700;")
                              .arg(QColor::fromRgba(tone::blue500).name()));
    layout->addWidget(circle);
    layout->addWidget(text(title, 16, QFont::ExtraBold, false, "migrationStepTitle", row), 1);
    return row;
}

// An empty named card; the caller takes its layout with cardColumn() and fills it.
PanelCard *card(const char *name, QWidget *parent)
{
    auto *made = new PanelCard(nullptr, {20, 18, 20, 18}, 20, parent);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

} // namespace

// Builds the parts that stay for the life of the screen. The session is a QObject child of this
// widget, so it is deleted with it. The header and error box must exist before the closing
// rebuild(), which writes to m_restart and m_error without a null check.
MigrationModule::MigrationModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent)
    : QWidget(parent), m_core(core), m_people(people), m_session(new MigrationSession(core, people, this))
{
    setObjectName(QStringLiteral("migrationModule"));
    setStyleSheet(moduleStyleSheet(this));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(14);

    PanelCard *header = card("migrationHeader", this);
    QVBoxLayout *head = cardColumn(header);
    auto *headRow = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->addWidget(text(QStringLiteral("Kayıtları Aktar"), 20, QFont::ExtraBold, false, "migrationTitle", header));
    texts->addWidget(text(QStringLiteral("Bilsoft’taki kayıtlarını Korvane’ye taşı. Dosyaları seç; gerisini Korvane "
                                         "kontrol etsin."),
                          13, QFont::Normal, true, "migrationIntro", header));
    headRow->addLayout(texts, 1);
    QLabel *chip = text(QStringLiteral("Şu an: Bilsoft"), 12, QFont::DemiBold, false, "migrationSourceChip", header);
    chip->setWordWrap(false);
    // Both the text and the border take the one colour, as %1 occurs twice in the template.
    chip->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 10px; padding: 3px 10px;")
                            .arg(QColor::fromRgba(tone::blue500).name()));
    headRow->addWidget(chip, 0, Qt::AlignTop);
    m_restart = new QPushButton(QStringLiteral("Baştan Başla"), header);
    m_restart->setObjectName(QStringLiteral("migrationRestart"));
    // The button sits in the header, outside the step card, so this connection is made once and
    // survives every rebuild; rebuild() only shows or hides it.
    connect(m_restart, &QPushButton::clicked, m_session, &MigrationSession::reset);
    headRow->addWidget(m_restart, 0, Qt::AlignTop);
    head->addLayout(headRow);
    m_column->addWidget(header);

    m_error = text(QString(), 13, QFont::DemiBold, false, "migrationError", this);
    // The background is the text colour with its alpha byte replaced: the mask keeps the red,
    // green and blue bits, and 0x1F sets an alpha of 31 out of 255, about 12 percent. HexArgb is
    // needed because the plain colour name would drop that alpha.
    m_error->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %1; border-radius: 12px;"
                       " padding: 12px; }")
            .arg(QColor::fromRgba(tone::rose500).name(),
                 QColor::fromRgba((tone::rose500 & 0x00FFFFFF) | 0x1F000000).name(QColor::HexArgb)));
    // The column's order matters: header at index 0, error box at 1, then the stretch. rebuild()
    // inserts the card at index 2, so a widget added above it here means changing that index too.
    m_column->addWidget(m_error);
    m_column->addStretch(1);

    // Connected before the first rebuild, which draws the session's starting state; later ones
    // follow the signal.
    connect(m_session, &MigrationSession::changed, this, &MigrationModule::rebuild);
    rebuild();
}

// Defined here rather than in the header because deleting through the unique_ptr needs the
// complete chooser type, which the header only forward-declares.
MigrationModule::~MigrationModule() = default;

// Searches the current card only, so the counts of a replaced card still waiting for deletion are
// not found. Gives an empty list when the card has no tiles.
std::vector<QLabel *> MigrationModule::tileCounts() const
{
    std::vector<QLabel *> found;
    if (m_step)
        for (QLabel *label : m_step->findChildren<QLabel *>(QStringLiteral("migrationTileCount")))
            found.push_back(label);
    return found;
}

// Throws the old card away and builds the one for the session's step. It runs for every changed
// signal, so focus or other state held only by the card's widgets is lost.
void MigrationModule::rebuild()
{
    const MigrationSession &s = *m_session;
    m_restart->setVisible(!s.jobId().isEmpty());
    m_error->setText(s.errorText());
    m_error->setVisible(!s.errorText().isEmpty());
    // These point into the old card and would dangle once it is deleted. The step functions set
    // just the ones they create, so the accessors return null for the rest: on the preview step
    // there is no pick or read button.
    m_pick = m_read = m_commit = nullptr;
    m_status = nullptr;
    m_progress = nullptr;
    // The signal may come while a click on a button of this very card is still being handled, so
    // deleting the card at once could destroy the sender under its own handler. deleteLater()
    // waits for the event loop, and hiding keeps the old card from showing beside the new one
    // meanwhile.
    if (m_step) {
        m_step->hide();
        m_step->deleteLater();
    }
    // Each case must assign m_step. A new step without a case would leave it at the card already
    // scheduled for deletion, which would then be inserted again.
    switch (s.step()) {
    case MigrationStep::Files:
        m_step = fileStep();
        break;
    case MigrationStep::Preview:
        m_step = previewStep();
        break;
    case MigrationStep::Completed:
        m_step = completedStep();
        break;
    }
    m_column->insertWidget(2, m_step);
}

// Adds the session's status line, under a progress bar when asked. It sets m_status and
// m_progress, so call it at most once per card.
void MigrationModule::addStatus(QVBoxLayout *layout, QWidget *parent, bool withProgress)
{
    const MigrationSession &s = *m_session;
    if (withProgress) {
        m_progress = new QProgressBar(parent);
        m_progress->setObjectName(QStringLiteral("migrationProgress"));
        m_progress->setTextVisible(false);
        // A range of 0 to 0 is Qt's busy indicator. Once the share is above 0 the bar counts in
        // thousandths: a share of 0.25 becomes 250 of 1000.
        m_progress->setMaximumHeight(8);
        // Without a share yet the bar runs without a value.
        m_progress->setRange(0, s.progress() > 0 ? 1000 : 0);
        m_progress->setValue(int(s.progress() * 1000));
        layout->addWidget(m_progress);
    }
    m_status = text(s.statusText(), 13, QFont::Normal, true, "migrationStatus", parent);
    layout->addWidget(m_status);
}

// Step one: the pick button, then a row for each chosen file and the read button, which exists
// only when files are chosen. Both buttons are disabled while an upload runs.
QWidget *MigrationModule::fileStep()
{
    const MigrationSession &s = *m_session;
    PanelCard *step = card("migrationFileStep", this);
    QVBoxLayout *column = cardColumn(step);
    column->setSpacing(12);
    column->addWidget(stepTitle(QStringLiteral("1"), QStringLiteral("Bilsoft dosyalarını seç"), step));
    column->addWidget(text(QStringLiteral("Bilsoft’tan Excel’e dışa aktardığın cari, stok, banka, fatura ve diğer "
                                          "dosyaları birlikte seçebilirsin."),
                           13, QFont::Normal, true, "migrationFileIntro", step));
    // With three files chosen the first line reads "3 DOSYA SEÇİLDİ"; the line naming the formats
    // stays below it in either case.
    const QString pickText = s.files().isEmpty() ? QStringLiteral("DOSYALARI SEÇ")
                                                 : QString::number(s.files().size()) + QStringLiteral(" DOSYA SEÇİLDİ");
    m_pick =
        new QPushButton(pickText + QStringLiteral("\nXLSX, CSV, TSV • Eski XLS görülürse Korvane sana söyleyecek."),
                        step);
    m_pick->setObjectName(QStringLiteral("migrationPick"));
    m_pick->setMinimumHeight(90);
    m_pick->setStyleSheet(QStringLiteral("QPushButton#migrationPick { border: 2px dashed %1; border-radius: 16px; "
                                         "font-weight: 700; }")
                              .arg(QColor::fromRgba(tone::blue500).name()));
    m_pick->setEnabled(!s.uploading());
    connect(m_pick, &QPushButton::clicked, this, [this] {
        // A chooser given through setFileChooser() wins. Otherwise the desktop one is made on the
        // first click and kept for later clicks; m_desktopChooser owns it, while m_chooser only
        // points to it.
        if (!m_chooser) {
            m_desktopChooser = std::make_unique<DesktopFileOpenChooser>(this);
            m_chooser = m_desktopChooser.get();
        }
        m_session->pickFiles(*m_chooser);
    });
    column->addWidget(m_pick);
    if (!s.files().isEmpty()) {
        for (const QString &path : s.files()) {
            auto *row = new QHBoxLayout;
            QLabel *name = text(migrationFileName(path), 13, QFont::DemiBold, false, "migrationFileName", step);
            name->setWordWrap(false);
            row->addWidget(name, 1);
            // The size is read from disk on each rebuild, not remembered from when the file was
            // picked. A file that no longer exists has size 0, for which the size text is empty.
            row->addWidget(
                text(migrationSizeText(QFileInfo(path).size()), 12, QFont::Normal, true, "migrationFileSize", step));
            column->addLayout(row);
        }
        m_read = bigButton(s.uploading() ? QStringLiteral("DOSYALAR OKUNUYOR") : QStringLiteral("DOSYALARI OKU"),
                           "migrationRead", step);
        m_read->setEnabled(!s.uploading());
        connect(m_read, &QPushButton::clicked, m_session, [this] { m_session->uploadAndRead(); });
        column->addWidget(m_read);
    }
    // The status stays after the upload ends for as long as the session keeps a text, so a last
    // message can still be read.
    if (s.uploading() || !s.statusText().isEmpty())
        addStatus(column, step, true);
    return step;
}

// Step two: the counts found in the job, a message on how much can be imported, and the commit
// button. The button is there even when no tile is.
QWidget *MigrationModule::previewStep()
{
    const MigrationSession &s = *m_session;
    PanelCard *step = card("migrationPreviewStep", this);
    QVBoxLayout *column = cardColumn(step);
    column->setSpacing(12);
    column->addWidget(stepTitle(QStringLiteral("2"), QStringLiteral("Korvane bunları buldu"), step));
    const std::vector<MigrationTile> tiles = migrationTiles(s.job());
    if (tiles.empty()) {
        column->addWidget(
            text(QStringLiteral("Aktarılabilir kayıt bulunamadı."), 13, QFont::Normal, true, "migrationNoTiles", step));
    } else {
        auto *grid = new QGridLayout;
        grid->setSpacing(10);
        int index = 0;
        for (const MigrationTile &tile : tiles) {
            auto *box = new QFrame(step);
            box->setObjectName(QStringLiteral("migrationTile"));
            box->setFixedWidth(210);
            box->setStyleSheet(QStringLiteral("QFrame#migrationTile { border: 1px solid %1; border-radius: 14px; }")
                                   .arg(ThemaColor::border(this).name()));
            auto *inner = new QVBoxLayout(box);
            inner->addWidget(text(QString::number(tile.count), 22, QFont::ExtraBold, false, "migrationTileCount", box));
            inner->addWidget(text(tile.label, 12, QFont::DemiBold, true, "migrationTileLabel", box));
            // Three tiles to a row: the fifth has index 4 and lands in row 1, column 1, both
            // counted from 0.
            grid->addWidget(box, index / 3, index % 3);
            ++index;
        }
        column->addLayout(grid);
    }
    bool allValid = true;
    // Must run before the label is made, since it also sets allValid, which decides whether the
    // check mark goes in front.
    const QString message = migrationReadyText(s.job(), &allValid);
    QLabel *box = text((allValid ? QStringLiteral("✓ ") : QString()) + message, 13, QFont::Normal, false,
                       "migrationReadyText", step);
    box->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: 12px; padding: 12px; }")
                           .arg(QColor::fromRgba(tone::blue500).name()));
    column->addWidget(box);
    m_commit = bigButton(s.committing() ? QStringLiteral("AKTARILIYOR...") : QStringLiteral("KORVANE’YE AKTAR"),
                         "migrationCommit", step);
    m_commit->setEnabled(!s.committing());
    connect(m_commit, &QPushButton::clicked, m_session, [this] { m_session->commit(); });
    column->addWidget(m_commit);
    // No progress bar here, so progressBar() stays null on this step.
    if (s.committing() || !s.statusText().isEmpty())
        addStatus(column, step, false);
    return step;
}

// Step three: the result of the import and the ways on from it. The texts come from the commit
// result, with the job as the fallback; a single failed record turns the mark and the title colour
// from green to amber.
QWidget *MigrationModule::completedStep()
{
    const MigrationSession &s = *m_session;
    PanelCard *step = card("migrationCompletedStep", this);
    QVBoxLayout *column = cardColumn(step);
    column->setSpacing(12);
    const MigrationCompletedTexts texts = migrationCompletedTexts(s.commitResult(), s.job());
    QLabel *title = text((texts.clean ? QStringLiteral("✔ ") : QStringLiteral("⚠ ")) + texts.title, 18,
                         QFont::ExtraBold, false, "migrationCompletedTitle", step);
    title->setStyleSheet(
        QStringLiteral("color: %1;").arg(QColor::fromRgba(texts.clean ? tone::emerald500 : tone::amber500).name()));
    column->addWidget(title);
    column->addWidget(text(texts.line, 13, QFont::Normal, false, "migrationCompletedLine", step));
    auto *buttons = new QHBoxLayout;
    auto *accounts = new QPushButton(QStringLiteral("Carileri Gör"), step);
    accounts->setObjectName(QStringLiteral("migrationOpenAccounts"));
    connect(accounts, &QPushButton::clicked, this, [this] { m_core.openModuleByKey(QStringLiteral("cari")); });
    auto *stock = new QPushButton(QStringLiteral("Stokları Gör"), step);
    stock->setObjectName(QStringLiteral("migrationOpenStock"));
    connect(stock, &QPushButton::clicked, this, [this] { m_core.openModuleByKey(QStringLiteral("stok")); });
    auto *again = new QPushButton(QStringLiteral("Başka Dosya Aktar"), step);
    again->setObjectName(QStringLiteral("migrationAnother"));
    // The same reset as the header's restart button.
    connect(again, &QPushButton::clicked, m_session, &MigrationSession::reset);
    buttons->addWidget(accounts);
    buttons->addWidget(stock);
    buttons->addWidget(again);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return step;
}

KORVANE_MODULE_SCREEN(MigrationModule, PeopleFamily)

} // namespace korvane
