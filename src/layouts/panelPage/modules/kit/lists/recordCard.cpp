/*
 * Supplies the parts of a list whose cards lead to a record's detail. A card's button emits
 * detailRequested with the record's id, and showRecordCards connects that signal to the screen's
 * open callback. A subclass of RecordCard either calls buildFace for the common layout or places
 * addDetailAction in a row of its own.
 */
#include "layouts/panelPage/modules/kit/lists/recordCard.h"

#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace korvane {

ModuleListOptions recordListOptions(const RecordListTexts &texts)
{
    ModuleListOptions options = moduleListOptions(texts.objectName, texts.glyph, texts.emptyTitle, texts.emptyMessage);
    options.styleSheet = moduleStyleSheet;
    // State names come from stateName, not objectName: "orders" gives "ordersEmpty" and
    // "ordersLoading".
    options.states.emptyName = texts.stateName + QStringLiteral("Empty");
    options.states.loadingTitle = texts.loadingTitle;
    options.states.loadingMessage = texts.loadingMessage;
    options.states.loadingName = texts.stateName + QStringLiteral("Loading");
    options.policy.loadingHidesRows = true;
    return options;
}

QLabel *recordCardLine(const QString &text, const char *name, QWidget *parent)
{
    QLabel *line = moduleText(text, 12, QFont::Normal, true, parent);
    // Record text that contains markup is shown literally instead of being rendered as rich text.
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setObjectName(QString::fromLatin1(name));
    return line;
}

RecordCard::RecordCard(QWidget *parent) : PanelCard(nullptr, {16, 14, 12, 14}, 18, parent) {}

void RecordCard::addDetailAction(QHBoxLayout *row, const QString &id, const QIcon &icon, const QString &toolTip,
                                 const QString &objectName, Qt::Alignment alignment)
{
    // m_detail stays null then, which is what detailButton reports.
    if (id.isEmpty())
        return;
    m_detail = moduleCardAction(icon, toolTip, objectName, this);
    // The id is captured by value because the reference ends with this call, while clicks come
    // later.
    connect(m_detail, &QToolButton::clicked, this, [this, id] { Q_EMIT detailRequested(id); });
    row->addWidget(m_detail, 0, alignment);
}

void RecordCard::buildFace(const Face &face)
{
    setObjectName(face.name);
    const ModuleCardLayout layout =
        moduleCardLayout(this, face.glyph, 30, face.tint, face.title, face.name + QStringLiteral("Title"));
    layout.title->setTextFormat(Qt::PlainText);
    // makeChip must return a widget, as it is named and placed without a null check. The stretch
    // after it keeps chip and title together at the start of the row.
    QWidget *chip = face.makeChip(this);
    chip->setObjectName(face.name + QStringLiteral("Status"));
    layout.head->addWidget(chip);
    layout.head->addStretch(1);
    for (const auto &[text, name] : face.lines)
        layout.texts->addWidget(recordCardLine(text, name, this));
    addDetailAction(layout.row, face.id, face.detailGlyph, QStringLiteral("Detay"),
                    face.name + QStringLiteral("Detail"));
}

void showRecordCards(ModuleListScreen &screen, const ModuleListRead &read, const std::vector<Json> &rows,
                     const std::function<RecordCard *(const Json &)> &make,
                     const std::function<void(const QString &)> &open)
{
    screen.showCards(read, rows, [&](const Json &row) -> QWidget * {
        RecordCard *card = make(row);
        // With the screen as context, the connection ends when either the card or the screen is
        // destroyed.
        QObject::connect(card, &RecordCard::detailRequested, &screen, open);
        return card;
    });
}

} // namespace korvane
