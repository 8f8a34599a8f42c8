#pragma once

#include <QSize>

#include "components/panelComponent/widgets/panelCard.h"

#include <QIcon>

class QBoxLayout;
class QDialog;
class QFrame;
class QLabel;

namespace korvane {

// The title block at the top of every module screen: icon tile, title and description, the
// module's actions beside it (at least 760 px wide) or under it, and an optional note strip on
// what the module does not cover yet.
// Whether a module's header and filter bar go compact in a window of `window` size: below 900 px
// of height (a laptop's 720 or 768) the title stands alone on a tighter card, the description
// becomes its tooltip, and filter cards drop their field labels, so the list keeps the room.
bool moduleTopCompact(QSize window);

class PanelModuleHeader : public PanelCard
{
    Q_OBJECT
public:
    static constexpr int wideBreakpoint = 760;

    PanelModuleHeader(const QIcon &icon, const QString &title, const QString &description,
                      const QString &partialNote = {}, QWidget *actions = nullptr, QWidget *parent = nullptr);

    bool actionsBeside() const { return m_beside; }
    bool compact() const { return m_compact; }
    // The compact form (see moduleTopCompact); the header follows its window by itself.
    void setCompact(bool compact);
    QWidget *actions() const { return m_actions; }
    QFrame *partialNoteStrip() const { return m_note; } // null when there is no note

    // Opens the note in a dialog titled "Sonraki Korvane Sürümü" with one button "Tamam".
    QDialog *openPartialNote();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrange(int width);

    QBoxLayout *m_row = nullptr;
    QWidget *m_tile = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    QWidget *m_actions = nullptr;
    QFrame *m_note = nullptr;
    QString m_noteText;
    bool m_beside = false;
    bool m_compact = false;
};

} // namespace korvane
