#pragma once

// A part of a form or page that stacks its widgets with no margins of its own: a group of fields
// shown or hidden together, a section under a check box, a tab's page.

#include <QString>
#include <QVBoxLayout>
#include <QWidget>

namespace korvane {

struct BareColumn
{
    QWidget *widget = nullptr;
    QVBoxLayout *column = nullptr;
};

// A child of `parent` named `objectName` (unnamed when empty), `spacing` between its widgets.
inline BareColumn bareColumn(const QString &objectName, int spacing, QWidget *parent)
{
    BareColumn part;
    part.widget = new QWidget(parent);
    if (!objectName.isEmpty())
        part.widget->setObjectName(objectName);
    part.column = new QVBoxLayout(part.widget);
    part.column->setContentsMargins(0, 0, 0, 0);
    part.column->setSpacing(spacing);
    return part;
}

} // namespace korvane
