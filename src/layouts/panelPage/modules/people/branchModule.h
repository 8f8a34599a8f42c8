#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// "Şube Yönetimi", the entry screen of "sube": the company's branches, one card each with its
// code, head-office mark, status, location, address and contact. The list is the workspace's
// `branches`; the screen only shows it and opens the form.

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/lists/recordListTop.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/people/branchRules.h"

#include <QWidget>

#include <vector>

namespace korvane {

class BranchEditDialog;

// A small pill in one colour: its text drawn in it over a light tint of it.
class BranchChip : public TintBadge
{
    Q_OBJECT
public:
    BranchChip(const QString &text, const QColor &color, QWidget *parent = nullptr);

    QColor color() const { return m_color; }

protected:
    QColor ink() const override { return m_color; }

private:
    QColor m_color;
};

class BranchCard : public PanelCard
{
    Q_OBJECT
public:
    BranchCard(const Json &record, bool canEdit, QWidget *parent = nullptr);

    const Json &record() const { return m_record; }
    const BranchCardTexts &texts() const { return m_texts; }
    std::vector<BranchChip *> chips() const { return m_chips; }
    QLabel *locationLabel() const { return m_location; } // null without a location
    QLabel *addressLabel() const { return m_address; }   // null without an address
    QLabel *contactLabel() const { return m_contact; }   // null without a phone or e-mail
    QToolButton *editButton() const { return m_edit; }   // null without the right

Q_SIGNALS:
    void editRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elideAddress();

    Json m_record;
    BranchCardTexts m_texts;
    std::vector<BranchChip *> m_chips;
    QLabel *m_location = nullptr;
    QLabel *m_address = nullptr;
    QLabel *m_contact = nullptr;
    QToolButton *m_edit = nullptr;
};

class BranchManagementModule : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit BranchManagementModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent = nullptr);
    ~BranchManagementModule() override;

    void refresh();
    BranchEditDialog *openCreate();
    BranchEditDialog *openEdit(const Json &record);

    // ---- What tests look at ----
    PanelModuleHeader *header() const { return m_top.header; }
    QToolButton *refreshButton() const { return m_top.refresh; }
    PanelPrimaryButton *createButton() const { return m_top.create; }
    std::vector<BranchCard *> cards() const { return cardsOf<BranchCard>(); }

private:
    void rebuild();
    bool canManage() const;

    PeopleFamily &m_people;
    RecordListHeader m_top;
};

} // namespace korvane
