/*
 * Lays widgets out in one horizontal row at the end of a column, each with its own stretch and
 * aligned to the bottom.
 */
#include "layouts/panelPage/modules/kit/forms/fieldRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace korvane {

QHBoxLayout *addFieldRow(QVBoxLayout *form, std::initializer_list<RowField> fields, int spacing)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(spacing);
    for (const RowField &entry : fields)
        row->addWidget(entry.field, entry.stretch, Qt::AlignBottom);
    form->addLayout(row);
    return row;
}

} // namespace korvane
