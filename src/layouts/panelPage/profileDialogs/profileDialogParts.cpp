/*
 * Builds the two widget groups the account dialogs share, a title row with an icon and a captioned
 * line edit. Both return a container made under the given parent and leave it to the caller to
 * place it in a layout.
 */
#include "layouts/panelPage/profileDialogs/profileDialogParts.h"

#include "colors/themaColor.h"
#include "components/textComponent/signInTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace korvane {

QWidget *accountDialogTitle(LineIcon icon, const QString &title, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(9);
    auto *iconLabel = new QLabel(row);
    iconLabel->setPixmap(lineIcon(icon, 24, QColor::fromRgba(tone::blue500)).pixmap(24, 24));
    auto *text = new QLabel(title, row);
    text->setObjectName(QStringLiteral("accountDialogTitle"));
    text->setFont(signInFont(20, QFont::Bold));
    setTextTone(text, TextTone::Primary);
    layout->addWidget(iconLabel);
    layout->addWidget(text);
    layout->addStretch(1);
    return row;
}

// The object names derive from `name`: "profilePhone" names the field itself and "profilePhoneBox"
// its container. `edit` is written without a check, so it has to point to a real variable.
QWidget *accountDialogField(const QString &name, const QString &label, const QString &hint, QLineEdit **edit,
                            QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(name + QStringLiteral("Box"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    auto *caption = new QLabel(label, box);
    caption->setFont(signInFont(13, QFont::DemiBold));
    setTextTone(caption, TextTone::Secondary);
    auto *field = new QLineEdit(box);
    field->setObjectName(name);
    field->setProperty("fieldStyle", QStringLiteral("reset")); // page-coloured, like the panel fields
    field->setFont(signInFont(14, QFont::Normal));
    field->setPlaceholderText(hint);
    // Ties the caption to the field, so that assistive tools can announce it as the field's label.
    caption->setBuddy(field);
    column->addWidget(caption);
    column->addWidget(field);
    *edit = field;
    return box;
}

} // namespace korvane
