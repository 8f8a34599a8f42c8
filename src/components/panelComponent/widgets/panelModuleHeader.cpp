/*
 * Builds a module's heading card once, then adapts it in two independent ways. The card's own
 * width reaches arrange() through resizeEvent() and flips one box layout between row and column.
 * The window's height reaches setCompact() through a WindowSizeWatch, which hides or shows widgets
 * and tightens the margins. The note strip is a plain frame without a click signal, so the header
 * filters its events and opens the dialog itself.
 */
#include "components/panelComponent/widgets/panelModuleHeader.h"

#include "colors/panelStyleSheet.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/primaryActionKey.h"
#include "components/panelComponent/widgets/windowSizeWatch.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

namespace {
// fromRgba keeps the alpha byte, which the QColor(QRgb) constructor would ignore.
QColor fixed(QRgb rgb) { return QColor::fromRgba(rgb); }
} // namespace

// Heights from 1 to 899 are compact: 768 gives true, 900 gives false. Zero or less, as in a
// default QSize, is no usable height and counts as not compact.
bool moduleTopCompact(QSize window) { return window.height() > 0 && window.height() < 900; }

PanelModuleHeader::PanelModuleHeader(const QIcon &icon, const QString &title, const QString &description,
                                     const QString &partialNote, QWidget *actions, QWidget *parent)
    : PanelCard(nullptr, {20, 20, 20, 20}, 20, parent), m_actions(actions), m_noteText(partialNote.trimmed())
{
    setObjectName(QStringLiteral("panelModuleHeader"));
    // The card must already have a QVBoxLayout here, because the rows below are added straight to
    // it.
    auto *column = qobject_cast<QVBoxLayout *>(layout());

    auto *identity = new QWidget(this);
    identity->setObjectName(QStringLiteral("panelModuleIdentity"));
    auto *identityRow = new QHBoxLayout(identity);
    identityRow->setContentsMargins(0, 0, 0, 0);
    identityRow->setSpacing(14);
    auto *tile = new QFrame(identity);
    tile->setProperty("panelRole", QStringLiteral("iconTile"));
    tile->setFixedSize(56, 56);
    auto *tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(new PanelIconLabel(icon, 28, [](const QWidget *) { return fixed(panelTone::accent); }), 0,
                          Qt::AlignCenter);
    identityRow->addWidget(tile, 0, Qt::AlignTop);
    m_tile = tile;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel *titleLabel = panelLabel(title, "headerTitle", identity);
    titleLabel->setObjectName(QStringLiteral("panelModuleTitle"));
    titleLabel->setWordWrap(true);
    QLabel *descriptionLabel = panelLabel(description, "headerDescription", identity);
    descriptionLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    texts->addWidget(descriptionLabel);
    m_title = titleLabel;
    m_description = descriptionLabel;
    identityRow->addLayout(texts, 1);

    m_row = new QBoxLayout(QBoxLayout::LeftToRight);
    m_row->setSpacing(12);
    m_row->addWidget(identity, 1);
    if (m_actions) {
        // The header becomes the owner of the actions. m_row has no parent widget until it joins
        // the column, so adding to it would not reparent them yet; this call does, before
        // markHeaderPrimaryAction() receives the header.
        m_actions->setParent(this);
        m_row->addWidget(m_actions, 0, Qt::AlignTop | Qt::AlignRight);
        markHeaderPrimaryAction(this);
    }
    column->addLayout(m_row);

    // The text was trimmed on the way in, so a note of spaces only gives no strip and m_note stays
    // null.
    if (!m_noteText.isEmpty()) {
        m_note = new QFrame(this);
        m_note->setObjectName(QStringLiteral("panelPartialNote"));
        m_note->setProperty("panelRole", QStringLiteral("partialNote"));
        m_note->setCursor(Qt::PointingHandCursor);
        m_note->installEventFilter(this);
        auto *noteRow = new QHBoxLayout(m_note);
        noteRow->setContentsMargins(12, 10, 12, 10);
        noteRow->setSpacing(10);
        const auto amber = [](const QWidget *) { return fixed(panelTone::warning); };
        noteRow->addWidget(new PanelIconLabel(panelIcon(PanelIconKind::InfoOutline, Qt::black), 18, amber));
        QLabel *noteLabel = panelLabel(m_noteText, "partialNoteText", m_note);
        noteLabel->setWordWrap(true);
        noteRow->addWidget(noteLabel, 1);
        noteRow->addWidget(new PanelIconLabel(panelIcon(PanelIconKind::OpenInNew, Qt::black), 16, amber));
        column->addSpacing(14);
        column->addWidget(m_note);
    }
    arrange(width());
    // A header in a short window goes compact; one standing alone (a test, a dialog's own) does not.
    new WindowSizeWatch(this, [this](QSize window) { setCompact(this->window() != this && moduleTopCompact(window)); });
}

void PanelModuleHeader::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    layout()->setContentsMargins(compact ? QMargins(16, 8, 16, 8) : QMargins(20, 20, 20, 20));
    m_tile->setVisible(!compact);
    m_description->setVisible(!compact);
    // The hidden label still holds its text, so the tooltip can be filled from it. Leaving the
    // compact form clears the tooltip again.
    m_title->setToolTip(compact ? m_description->text() : QString());
}

void PanelModuleHeader::resizeEvent(QResizeEvent *event)
{
    PanelCard::resizeEvent(event);
    arrange(width());
}

// The width given to the header decides, not the screen: a narrow dialog stacks its actions.
void PanelModuleHeader::arrange(int width)
{
    const bool beside = width >= wideBreakpoint;
    // Comparing m_beside alone is not enough: it starts false while m_row starts LeftToRight, so
    // the constructor's call on a narrow header would return early and leave the actions beside
    // the title. Later calls that stay on the same side of the breakpoint stop here and cause no
    // relayout.
    if (beside == m_beside && m_row->direction() == (beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom))
        return;
    m_beside = beside;
    m_row->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (m_actions)
        m_row->setAlignment(m_actions, beside ? (Qt::AlignTop | Qt::AlignRight) : (Qt::AlignLeft | Qt::AlignTop));
}

bool PanelModuleHeader::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on the release, and only if it is still inside the strip, so a press can be cancelled
    // by dragging off before letting go. Without a note m_note is null and never matches. Other
    // events go on to the base class.
    if (watched == m_note && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && m_note->rect().contains(mouse->position().toPoint())) {
            openPartialNote();
            return true;
        }
    }
    return PanelCard::eventFilter(watched, event);
}

QDialog *PanelModuleHeader::openPartialNote()
{
    // Each call builds a new dialog that deletes itself when closed, so a caller must not keep the
    // returned pointer beyond that.
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("panelNoteDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Sonraki Korvane Sürümü"));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 22, 24, 16);
    layout->setSpacing(14);
    layout->addWidget(panelLabel(QStringLiteral("Sonraki Korvane Sürümü"), "dialogTitle", dialog));
    QLabel *text = panelLabel(m_noteText, "dialogMessage", dialog);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *ok = new QPushButton(QStringLiteral("Tamam"), dialog);
    ok->setObjectName(QStringLiteral("panelNoteOk"));
    ok->setProperty("panelButton", QStringLiteral("text"));
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // open() shows the dialog window-modal and returns at once, unlike exec(), so the pointer
    // reaches the caller while the dialog is still up.
    dialog->open();
    return dialog;
}

} // namespace korvane
