#pragma once

#include "layouts/panelPage/professional/professionalFrameRules.h"

#include <QCoro/QCoroTask>
#include <QDialog>

class QVBoxLayout;

namespace korvane {

class Confirmer;
class PanelController;

// "Sol Menüyü Özelleştir": edits a private copy of the menu order, the hidden modules and the
// favourites; only "Kaydet" writes them, and leaving with changes asks first.
class SidebarCustomizationDialog : public QDialog
{
    Q_OBJECT
public:
    SidebarCustomizationDialog(PanelController &controller, Confirmer &confirmer, QWidget *parent = nullptr);

    const professional::SidebarDraft &draft() const { return m_draft; }
    bool hasChanges() const { return m_draft.hasChanges(); }

    // Closes at once without changes, else only when the user agrees to lose them.
    QCoro::Task<void> confirmClose();
    QCoro::Task<void> save();
    QCoro::Task<void> resetToDefaults();

    // Row actions, as the row's buttons call them.
    void moveUp(int index);
    void moveDown(int index);
    void setShown(const QString &key, bool shown);
    void toggleFavorite(const QString &key);

protected:
    void reject() override;

private:
    void rebuildRows();

    PanelController &m_controller;
    Confirmer &m_confirmer;
    professional::SidebarDraft m_draft;
    QVBoxLayout *m_rows = nullptr;
};

} // namespace korvane
