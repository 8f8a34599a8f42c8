/*
 * Builds the head bar of a record dialog and hands back the bar with its two layouts, so the
 * caller adds name lines to `names` and trailing buttons to the end of `row`.
 */
#include "layouts/panelPage/modules/kit/details/dialogHeaderRow.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

DialogHeaderRow dialogHeaderRow(const QString &objectName, const QIcon &glyph, QWidget *parent)
{
    DialogHeaderRow head;
    head.bar = new QWidget(parent);
    head.bar->setObjectName(objectName);
    head.row = new QHBoxLayout(head.bar);
    head.row->setContentsMargins(22, 18, 16, 16);
    head.row->setSpacing(12);

    auto *tile = new QLabel(head.bar);
    tile->setFixedSize(46, 46);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("background-color: rgba(59, 130, 246, 0.12); border-radius: 14px;"));
    tile->setPixmap(glyph.pixmap(24, 24));
    head.row->addWidget(tile);

    // Made without a parent because addLayout() below gives it to `row`; the stretch of 1 there
    // keeps later additions at the far end.
    head.names = new QVBoxLayout;
    head.names->setSpacing(3);
    head.row->addLayout(head.names, 1);
    return head;
}

} // namespace korvane
