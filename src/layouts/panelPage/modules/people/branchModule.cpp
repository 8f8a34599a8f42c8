/*
 * Draws the branch list screen: a header with refresh and create, and a card for each branch with
 * its glyph, chips, details and, where allowed, an edit button. The screen watches the workspace's
 * branches, permissions and access, and a change in one of them rebuilds the cards. Each rebuild
 * works out the user's rights again and hands every card a plain yes or no, so a card knows
 * nothing of permissions. A click on a card's button travels as its editRequested signal to the
 * screen, which opens the dialog with that card's record.
 */
#include "layouts/panelPage/modules/people/branchModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/pieces/watchedFields.h"
#include "layouts/panelPage/modules/people/branchDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// The one permission asked for on this screen; creating and editing both start from it, each with
// a further condition.
const QString kManage = QStringLiteral("branch.manage");
const QString kEmptyTitle = QStringLiteral("Şube bulunamadı");
constexpr int kTileSize = 44;
constexpr int kGlyphSize = 24;

QColor accent() { return QColor::fromRgba(tone::blue500); }

// Green leaves the switch and shares the last return, which also gives a value outside the enum a
// colour.
QColor toneColor(BranchStatusTone tone, const QWidget *context)
{
    switch (tone) {
    case BranchStatusTone::Secondary:
        return ThemaColor::textSecondary(context);
    case BranchStatusTone::Amber:
        return QColor::fromRgba(tone::amber500);
    case BranchStatusTone::Green:
        break;
    }
    return QColor::fromRgba(tone::emerald500);
}

// The head office is a tower with windows; any other branch a shop front under an awning.
QPixmap branchGlyph(bool headOffice, const QColor &color, qreal ratio)
{
    // The pixmap is sized in device pixels but drawn in units of 24 by 24. At a ratio of 2 it
    // holds 48 by 48 pixels, and the coordinates below stay the same. The ratio has to be set
    // before the painter opens.
    QPixmap pixmap(QSize(kGlyphSize, kGlyphSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (headOffice) {
        painter.drawRect(QRectF(5, 3, 14, 18));
        painter.drawLine(QPointF(3, 21), QPointF(21, 21));
        // From here the shapes are filled without an outline; the 1.8 wide pen would swell the
        // small windows into each other.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        // Three rows of two windows: left edges at 8 and 13.5, tops at 6, 10 and 14. The door
        // below starts at 17 and ends on the ground line at 21.
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 2; ++column)
                painter.drawRect(QRectF(8 + column * 5.5, 6 + row * 4, 2.5, 2.2));
        }
        painter.drawRect(QRectF(10.5, 17, 3, 4));
    } else {
        const QPainterPath awning = panelPolygon({{3, 9}, {5, 4}, {19, 4}, {21, 9}});
        painter.drawPath(awning);
        // Angles are in sixteenths of a degree, so each arc starts at 180 degrees and sweeps 180
        // through the bottom: the lower half of an ellipse. The loop covers 3 to 7.5, 7.5 to 12
        // and 12 to 16.5, and the arc after it 16.5 to 21, which together span the awning. They
        // hang from y 9, its lower edge.
        for (const qreal x : {7.5, 12.0, 16.5})
            painter.drawArc(QRectF(x - 4.5, 6.5, 4.5, 5), 180 * 16, 180 * 16);
        painter.drawArc(QRectF(16.5, 6.5, 4.5, 5), 180 * 16, 180 * 16);
        painter.drawLine(QPointF(5, 11), QPointF(5, 20));
        painter.drawLine(QPointF(19, 11), QPointF(19, 20));
        painter.drawLine(QPointF(3, 20), QPointF(21, 20));
        painter.drawRect(QRectF(9.5, 14, 5, 6));
    }
    return pixmap;
}

// The glyph on a light tint of the accent, a square with rounded corners.
QLabel *glyphTile(bool headOffice, QWidget *parent)
{
    auto *tile = new QLabel(parent);
    tile->setObjectName(QStringLiteral("branchGlyph"));
    tile->setFixedSize(kTileSize, kTileSize);
    tile->setAlignment(Qt::AlignCenter);
    QColor fill = accent();
    fill.setAlphaF(0.12);
    // HexArgb keeps the alpha in the colour text; the plain name would drop it and give a solid
    // tile.
    tile->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 12px;").arg(fill.name(QColor::HexArgb)));
    tile->setPixmap(branchGlyph(headOffice, accent(), parent ? parent->devicePixelRatioF() : 1.0));
    // The tile shows only a picture, so a screen reader gets the kind of branch from this name.
    tile->setAccessibleName(headOffice ? QStringLiteral("Merkez Şube") : QStringLiteral("Şube"));
    return tile;
}

QLabel *line(const QString &text, const char *name, bool secondary, QWidget *parent)
{
    QLabel *label = moduleText(text, 13, secondary ? QFont::Normal : QFont::DemiBold, secondary, parent);
    label->setObjectName(QString::fromLatin1(name));
    // The text comes from the record. Left to detect the format itself, a label would render
    // anything that looks like markup instead of showing it as typed.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// ---- Chip ----

BranchChip::BranchChip(const QString &text, const QColor &color, QWidget *parent)
    : TintBadge(text, QSize(18, 6), -1, parent), m_color(color)
{
    setObjectName(QStringLiteral("branchChip"));
}

// ---- Card ----

BranchCard::BranchCard(const Json &record, bool canEdit, QWidget *parent)
    : PanelCard(nullptr, {16, 14, 16, 14}, 20, parent), m_record(record), m_texts(branchCardTexts(record))
{
    setObjectName(QStringLiteral("branchCard"));
    QVBoxLayout *outer = cardColumn(this);
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    row->addWidget(glyphTile(m_texts.headOffice, this), 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    QLabel *name = moduleText(m_texts.name, 15, QFont::ExtraBold, false, this);
    name->setObjectName(QStringLiteral("branchNameText"));
    name->setTextFormat(Qt::PlainText);
    head->addWidget(name);
    // The order of this list is the order on screen: code, the head office chip if there is one,
    // then status.
    m_chips.push_back(new BranchChip(m_texts.code, accent(), this));
    if (m_texts.headOffice)
        m_chips.push_back(new BranchChip(QStringLiteral("Merkez Şube"), QColor::fromRgba(tone::blue600), this));
    m_chips.push_back(new BranchChip(m_texts.statusText, toneColor(m_texts.statusTone, this), this));
    for (BranchChip *chip : m_chips)
        head->addWidget(chip);
    head->addStretch(1);
    column->addLayout(head);

    if (!m_texts.location.isEmpty()) {
        m_location = line(m_texts.location, "branchLocation", false, this);
        column->addWidget(m_location);
    }
    // An empty address gets no label at all, which leaves no gap in the column; elideAddress
    // checks for that.
    if (!m_texts.address.isEmpty()) {
        m_address = line(m_texts.address, "branchAddress", true, this);
        m_address->setWordWrap(true);
        // The label may show a shortened address, so the tooltip holds the whole one.
        m_address->setToolTip(m_texts.address);
        column->addWidget(m_address);
    }
    if (!m_texts.contact.isEmpty()) {
        m_contact = line(m_texts.contact, "branchContact", true, this);
        column->addWidget(m_contact);
    }
    row->addLayout(column, 1);

    if (canEdit) {
        m_edit = new QToolButton(this);
        m_edit->setObjectName(QStringLiteral("branchEdit"));
        m_edit->setIcon(moduleGlyph(ModuleGlyph::Edit, accent()));
        m_edit->setIconSize(QSize(20, 20));
        m_edit->setToolTip(QStringLiteral("Şubeyi Düzenle"));
        m_edit->setAccessibleName(QStringLiteral("Şubeyi Düzenle"));
        m_edit->setAutoRaise(true);
        m_edit->setCursor(Qt::PointingHandCursor);
        // The card only passes the click on; opening the dialog is left to the screen that
        // listens.
        connect(m_edit, &QToolButton::clicked, this, &BranchCard::editRequested);
        row->addWidget(m_edit, 0, Qt::AlignTop);
    }
    outer->addLayout(row);
    // The card narrows with the screen; the address wraps and is cut rather than holding it wide.
    setMinimumWidth(240);
}

// The width decides where the address breaks, so the cut is worked out again at each resize.
void BranchCard::resizeEvent(QResizeEvent *event)
{
    PanelCard::resizeEvent(event);
    elideAddress();
}

// At most two lines: what does not fit in them ends in an ellipsis.
void BranchCard::elideAddress()
{
    // Nothing to cut without an address label, and nothing to measure against while it has no
    // width.
    if (!m_address || m_address->width() <= 0)
        return;
    const QFontMetrics metrics(m_address->font());
    const int width = m_address->width();
    // Starts from the full address, not from what the label shows, so a card that grows wider gets
    // back the words cut earlier.
    QString shown = m_texts.address;
    // The measuring box is 10000 high so that height never limits the wrap. With a line spacing of
    // 16, an address of three lines measures about 48, over the limit of 32, and is cut.
    if (metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, shown).height() > metrics.lineSpacing() * 2) {
        // The first line as a wrapped label breaks it, then the rest cut to one line.
        QString first;
        const QStringList words = shown.split(u' ');
        int taken = 0;
        // Takes words while they fit. In a width of 100, words of 40, 50 and 30 with spaces of 5
        // give 40, then 95, then 130, so two are taken. The first word is accepted even when it is
        // too wide, otherwise the first line would stay empty.
        for (; taken < words.size(); ++taken) {
            const QString next = first.isEmpty() ? words[taken] : first + u' ' + words[taken];
            if (metrics.horizontalAdvance(next) > width && !first.isEmpty())
                break;
            first = next;
        }
        const QString rest = words.mid(taken).join(u' ');
        shown = first + u'\n' + metrics.elidedText(rest, Qt::ElideRight, width);
    }
    m_address->setMaximumHeight(metrics.lineSpacing() * 2 + 2);
    // A new text makes the layout recompute and can resize the card, which leads back here;
    // skipping an equal text ends that round.
    if (m_address->text() != shown)
        m_address->setText(shown);
}

// ---- Screen ----

namespace {

ModuleListOptions branchListOptions()
{
    ModuleListOptions options = moduleListOptions(QStringLiteral("branchManagementModule"),
                                                  workspaceGlyph(WorkspaceGlyph::Module, Qt::black), kEmptyTitle);
    options.styleSheet = moduleStyleSheet;
    options.states.emptyName = QStringLiteral("branchEmpty");
    return options;
}

} // namespace

BranchManagementModule::BranchManagementModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent)
    : ModuleListScreen(core, branchListOptions(), parent), m_people(people)
{
    RecordListHeaderSpec top{QStringLiteral("branchRefresh"),
                             QStringLiteral("Yeni Şube"),
                             moduleGlyph(ModuleGlyph::Add, Qt::white),
                             QStringLiteral("branchCreate"),
                             moduleHeaderSpec({QStringLiteral("sube")}, QStringLiteral("Şube Yönetimi"), QString(),
                                              WorkspaceGlyph::Module, QStringLiteral("branchHeader"), true),
                             QStringLiteral("Şubeleri yenile")};
    // The third callback answers whether a branch may be created, reading the rights afresh at
    // each call. `this->core()` is spelled out because the constructor's parameter hides the
    // method of that name.
    m_top = setRecordListHeader(
        *this, top, [this] { refresh(); }, [this] { openCreate(); },
        [this] { return branchCanCreate(canManage(), this->core().hasAllBranchAccess()); });

    // The cards' edit action and the empty wording follow the user's rights.
    onFieldsChanged(this, {&core.branches, &core.permissions, &core.access}, [this] { rebuild(); });
    // Shows what the workspace already holds, without waiting for a first change.
    rebuild();
}

BranchManagementModule::~BranchManagementModule() = default;

bool BranchManagementModule::canManage() const { return core().hasPermission(kManage); }

void BranchManagementModule::refresh() { core().loadBranches(); }

// open() returns at once, so the caller gets a dialog that is already showing, not a result.
BranchEditDialog *BranchManagementModule::openCreate()
{
    // Nothing is read when it closes: the save reloads or patches the list itself.
    auto *dialog = new BranchEditDialog(core(), m_people, std::nullopt, this);
    dialog->open();
    return dialog;
}

// The dialog takes the record by value, so a rebuild that replaces the cards while it is open
// doesn't touch what it edits.
BranchEditDialog *BranchManagementModule::openEdit(const Json &record)
{
    auto *dialog = new BranchEditDialog(core(), m_people, record, this);
    dialog->open();
    return dialog;
}

void BranchManagementModule::rebuild()
{
    // Creating also depends on access to all branches, so a user may be able to edit cards yet see
    // the empty text for someone who can't create.
    const bool create = branchCanCreate(canManage(), core().hasAllBranchAccess());
    const bool manage = canManage();
    setEmptyTexts(kEmptyTitle, branchEmptyMessage(create));
    // `manage` is copied into the callback, so all cards of one build follow the same right;
    // branchCanEdit then decides for each row.
    showCards(readOf(core().branches), core().branches.get(), [this, manage](const Json &row) {
        auto *card = new BranchCard(row, branchCanEdit(manage, row), this);
        // The card is the sender, so its pointer is valid whenever this runs. The record is read
        // at the click, not copied into the connection.
        connect(card, &BranchCard::editRequested, this, [this, card] { openEdit(card->record()); });
        return card;
    });
}

KORVANE_MODULE_SCREEN(BranchManagementModule, PeopleFamily)

} // namespace korvane
