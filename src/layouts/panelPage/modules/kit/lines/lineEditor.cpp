/*
 * Keeps an ordered list of line widgets and controls when they may come and go. The add button
 * only emits a request; the owner builds the widget and passes it to append, which ties its remove
 * button to remove(). Both update the entries and button visibility before signalling, so handlers
 * see the new count. The busy flag stops add requests and removals, but append itself does not
 * check it.
 */
#include "layouts/panelPage/modules/kit/lines/lineEditor.h"

#include "colors/themaColor.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

QToolButton *lineRemoveButton(const QString &toolTip, QWidget *parent)
{
    auto *remove = new QToolButton(parent);
    remove->setProperty("accountingAction", true);
    remove->setIcon(moduleGlyph(ModuleGlyph::Delete, ThemaColor::error(nullptr)));
    remove->setIconSize(QSize(20, 20));
    remove->setToolTip(toolTip);
    remove->setAccessibleName(toolTip);
    return remove;
}

LineList::LineList(LineListOptions options, QWidget *parent) : QWidget(parent), m_options(std::move(options))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m_options.headSpacing);
    if (m_options.head) {
        auto *head = new QHBoxLayout;
        head->setSpacing(10);
        QLabel *heading = moduleText(m_options.heading, 15, QFont::ExtraBold, false, this);
        if (!m_options.headingName.isEmpty())
            heading->setObjectName(m_options.headingName);
        head->addWidget(heading, 1);
        if (!m_options.summaryName.isEmpty()) {
            m_summary = moduleText(QString(), 14, QFont::ExtraBold, false, this);
            m_summary->setObjectName(m_options.summaryName);
            head->addWidget(m_summary);
        }
        m_add =
            new QPushButton(moduleGlyph(ModuleGlyph::Add, QColor::fromRgba(tone::blue500)), m_options.addText, this);
        m_add->setObjectName(m_options.addName);
        m_add->setProperty("panelButton", m_options.addStyle);
        // Inside a QDialog a push button is auto-default, so Enter in a text field could otherwise
        // add a line.
        m_add->setAutoDefault(false);
        m_add->setCursor(Qt::PointingHandCursor);
        head->addWidget(m_add);
        column->addLayout(head);
        connect(m_add, &QPushButton::clicked, this, [this] {
            if (!m_busy)
                Q_EMIT addRequested();
        });
    }
    m_column = new QVBoxLayout;
    m_column->setSpacing(m_options.lineSpacing);
    column->addLayout(m_column);
}

int LineList::indexOf(const QWidget *line) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const QWidget *widget = m_lines[i].widget;
        // A null `line` matches nothing, and a widget nested at any depth finds the line around
        // it.
        if (line && (widget == line || widget->isAncestorOf(line)))
            return int(i);
    }
    return -1;
}

void LineList::append(QWidget *line, QAbstractButton *remove)
{
    m_column->addWidget(line);
    // A child added to a parent already on screen stays hidden until shown.
    line->show();
    m_lines.push_back({line, remove});
    if (remove) {
        remove->setEnabled(!m_busy);
        // Found by its line when pressed: positions move as lines go.
        connect(remove, &QAbstractButton::clicked, this, [this, line] { this->remove(indexOf(line)); });
    }
    // Crossing the minimum affects the earlier lines too: with a minimum of 1, adding the second
    // line also reveals the first one's button.
    refreshRemovable();
    Q_EMIT linesChanged();
}

bool LineList::remove(int index)
{
    // Also turns away the -1 that indexOf gives for a line already taken out.
    if (index < 0 || index >= count() || count() <= m_options.minimum || m_busy)
        return false;
    QWidget *gone = m_lines[std::size_t(index)].widget;
    m_lines.erase(m_lines.begin() + index);
    gone->hide();
    // Later: the click that led here came from a button inside it.
    gone->deleteLater();
    refreshRemovable();
    // `removed` goes first so that owners drop their own record of the line before linesChanged
    // handlers count or total what is left.
    Q_EMIT removed(index);
    Q_EMIT linesChanged();
    return true;
}

void LineList::setBusy(bool busy)
{
    // Busy changes whether buttons are enabled, while refreshRemovable changes whether they show,
    // so neither undoes the other.
    m_busy = busy;
    if (m_add)
        m_add->setEnabled(!busy);
    for (const Entry &entry : m_lines) {
        if (entry.remove)
            entry.remove->setEnabled(!busy);
    }
}

void LineList::setSummary(const QString &text)
{
    if (m_summary)
        m_summary->setText(text);
}

void LineList::refreshRemovable()
{
    const bool removable = count() > m_options.minimum;
    for (const Entry &entry : m_lines) {
        if (entry.remove)
            entry.remove->setVisible(removable);
    }
}

} // namespace korvane
