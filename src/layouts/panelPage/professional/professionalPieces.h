#pragma once

#include <QString>
#include <QToolButton>

class QLabel;
class QWidget;

namespace korvane::professional {

// Pieces the professional frame's header, menu and body share.

// Plain text, styled by its "proRole".
QLabel *roleLabel(const QString &text, const char *role, QWidget *parent);

// A tool button that draws only its frame: its content is laid out by child labels, and its own
// text stays for readers and tests without showing under them.
class FrameOnlyToolButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace korvane::professional
