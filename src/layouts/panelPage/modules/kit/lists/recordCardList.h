#pragma once

// The base of a list screen of record cards that managers add to: the header with "Yenile" and
// the create button (shown only with the manage right), the screen's filter block, and one card
// a row of a controller list, shown again whenever the list or its loading flag changes. "Yenile"
// is off while the list is read; a card's detail action opens that record's detail. The screen
// says how it reads its list, makes a card, and opens its create form and a record's detail.

#include "core/json.h"
#include "core/observable.h"
#include "layouts/panelPage/modules/kit/lists/recordCard.h"
#include "layouts/panelPage/modules/kit/lists/recordListTop.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QString>

namespace korvane {

// What a record card list shows: its texts, its header, the right that lets a user add, and the
// controller's list with its loading flag.
struct RecordCardListSpec
{
    RecordListTexts texts;
    RecordListHeaderSpec top;
    QString manageRight;
    const ObservableList<Json> *rows = nullptr;
    const Observable<bool> *loading = nullptr;
};

class RecordCardListScreen : public ModuleListScreen
{
    Q_OBJECT
public:
    ~RecordCardListScreen() override;

    // "Yenile" (and the screen's own filter): the list read again as the screen's filters say.
    virtual void refresh() = 0;

    // ---- What tests look at ----
    PanelModuleHeader *header() const { return m_top.header; }
    QToolButton *refreshButton() const { return m_top.refresh; }
    PanelPrimaryButton *createButton() const { return m_top.create; }

protected:
    // The subclass ends its constructor with `rebuild()`, once it can make its cards.
    RecordCardListScreen(WorkspaceCore &core, const RecordCardListSpec &spec, QWidget *parent);

    bool canManage() const;
    // The cards as the list stands now, or the state it is in.
    void rebuild();

    virtual RecordCard *makeCard(const Json &row) = 0;
    virtual void startCreate() = 0;
    virtual void startDetail(const QString &id) = 0;

    // A dialog made by the screen, opened; the screen hands it back to its caller.
    template <typename Dialog>
    Dialog *opened(Dialog *dialog)
    {
        dialog->open();
        return dialog;
    }
    // A record's detail: `Dialog(core, family, id, canManage, screen)`, opened; null for a blank
    // id, which names no record: its read would bring the whole list.
    template <typename Dialog, typename Family>
    Dialog *openedDetail(const QString &id, Family &family)
    {
        return id.trimmed().isEmpty() ? nullptr : opened(new Dialog(core(), family, id, canManage(), this));
    }

private:
    QString m_manageRight;
    const ObservableList<Json> *m_rows;
    const Observable<bool> *m_loading;
    RecordListHeader m_top;
};

} // namespace korvane
