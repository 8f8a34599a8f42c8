#pragma once

#include "components/panelComponent/widgets/panelOverlayDialog.h"
#include "layouts/panelPage/professional/professionalFrameRules.h"

#include <QCoro/QCoroTask>

namespace korvane {

class Confirmer;
class WorkspaceCore;
class ReorderableRows;

// "Sol Menüyü Özelleştir": edits a private copy of the menu order, the hidden modules and the
// favourites; only "Kaydet" writes them, and leaving with changes asks first. A click beside
// the card does not close it: the edits would be lost without a question.
class SidebarCustomizationDialog : public PanelOverlayDialog
{
    Q_OBJECT
public:
    SidebarCustomizationDialog(WorkspaceCore &core, Confirmer &confirmer, QWidget *parent = nullptr);

    const professional::SidebarDraft &draft() const { return m_draft; }
    bool hasChanges() const { return m_draft.hasChanges(); }
    ReorderableRows *rows() const { return m_rows; }

    // Closes at once without changes, else only when the user agrees to lose them.
    QCoro::Task<void> confirmClose();
    QCoro::Task<void> save();
    QCoro::Task<void> resetToDefaults();

    // Row actions, as the row's controls call them.
    void moveUp(int index);
    void moveDown(int index);
    void dropRow(int from, int to); // `to` counts the moved row, as a drop does
    void setShown(const QString &key, bool shown);
    void toggleFavorite(const QString &key);

protected:
    void reject() override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void rebuildRows();

    WorkspaceCore &m_core;
    Confirmer &m_confirmer;
    professional::SidebarDraft m_draft;
    ReorderableRows *m_rows = nullptr;
};

// Opens the dialog over `context` (deleted when closed), asking its questions in a dialog.
SidebarCustomizationDialog *openSidebarCustomizationDialog(WorkspaceCore &core, QWidget *context);

} // namespace korvane
