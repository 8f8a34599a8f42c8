#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

// What the SMS screen and its forms share: their glyphs, a wrapping row of variable chips
// ("@ad", "@firmaAdi") and the boxed preview of a message.

#include <QIcon>
#include <QWidget>

#include <functional>
#include <vector>

namespace korvane {

struct SmsTemplateVariableDefinition;

enum class NotificationGlyph { Sms, Send, AddAlert, Bell, BellRinging, AtSign, Data, Document };
QIcon notificationGlyph(NotificationGlyph glyph, const QColor &color);

// One chip a variable, labelled with its mention, wrapping when narrow; a click hands the key to
// `onChosen`. The tool tip is the description, or "label: description" with `labelInTip`.
class SmsVariableChips : public QWidget
{
    Q_OBJECT
public:
    SmsVariableChips(const std::vector<SmsTemplateVariableDefinition> &variables, bool labelInTip,
                     std::function<void(const QString &)> onChosen, QWidget *parent = nullptr);

    const std::vector<QPushButton *> &chips() const { return m_chips; }
    QStringList keys() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    std::vector<QPushButton *> m_chips;
};

// A tinted box headed by an eye glyph and `title`, the message under it.
class SmsPreviewBox : public QWidget
{
    Q_OBJECT
public:
    SmsPreviewBox(const QString &title, const QString &objectName, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
};

} // namespace korvane
