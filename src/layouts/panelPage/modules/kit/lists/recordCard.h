#pragma once

// The pieces of a list screen whose cards each open a record's detail: the list's options, a
// card's secondary line and detail action, and the cards shown with their detail requests led to
// the screen.

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QColor>
#include <QIcon>
#include <QString>

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace korvane {

struct RecordListTexts
{
    QString objectName;
    QIcon glyph; // of the empty state
    QString emptyTitle;
    QString emptyMessage;
    QString stateName; // the states are named this + "Empty" / "Loading"
    QString loadingTitle;
    QString loadingMessage;
};

// The module's sheet; the rows give way to the loading state while a read runs.
ModuleListOptions recordListOptions(const RecordListTexts &texts);

// A card's secondary line: plain text, wrapped, named `name`.
QLabel *recordCardLine(const QString &text, const char *name, QWidget *parent);

class RecordCard : public PanelCard
{
    Q_OBJECT
public:
    // Null for a record without an id, which has no detail to read.
    QToolButton *detailButton() const { return m_detail; }

Q_SIGNALS:
    void detailRequested(const QString &id);

protected:
    explicit RecordCard(QWidget *parent);

    // The action that asks for the detail of `id`, at the end of `row`; none for a blank id: its
    // read would bring the whole list.
    void addDetailAction(QHBoxLayout *row, const QString &id, const QIcon &icon, const QString &toolTip,
                         const QString &objectName, Qt::Alignment alignment = Qt::AlignTop);

    // The card most record lists show: the glyph and the title, the chip `makeChip` makes after
    // it, two plain lines and "Detay" for a record with an id. The card is named `name`, its
    // title, chip and action `name` + "Title" / "Status" / "Detail"; the lines carry their own.
    struct Face
    {
        QString name;
        QIcon glyph;
        QColor tint;
        QString title;
        std::function<QWidget *(QWidget *card)> makeChip;
        std::array<std::pair<QString, const char *>, 2> lines;
        QString id;
        QIcon detailGlyph;
    };
    void buildFace(const Face &face);

private:
    QToolButton *m_detail = nullptr;
};

// One card a row made by `make` (or the state the read is in); a card's detail request calls
// `open` with its id while `screen` lives.
void showRecordCards(ModuleListScreen &screen, const ModuleListRead &read, const std::vector<Json> &rows,
                     const std::function<RecordCard *(const Json &)> &make,
                     const std::function<void(const QString &)> &open);

} // namespace korvane
