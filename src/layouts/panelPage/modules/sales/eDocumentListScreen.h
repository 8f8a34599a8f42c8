#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// The base of the document screens with one card a record (despatch notes, E-SMM, balance
// reconciliations): a header with "Yenile" and the new-document button (by right), a filter bar
// over the records by status, one card each with its status badge, two lines and a menu of what
// may be done to the record now, and the reason prompt and retry keys those actions use. A
// screen names its texts, reads its list and runs what a card's menu asks for.

#include "cli/apiCli/retrySafeKey.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/pieces/moduleEntryAware.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace korvane {

class SalesFamily;

// What a document card shows: `name` names the card ("<name>Card"), its title
// ("<name>CardTitle"), lines ("<name>CardDetails", "<name>Card" + `secondName`), menu button
// ("<name>CardMenu"), menu ("<name>CardMenuList") and actions ("<name>Action_<key>").
struct EdocCardLook
{
    QString name;
    WorkspaceGlyph glyph = WorkspaceGlyph::Truck;
    QString title;
    QString status;
    QString details;
    QString second;
    QString secondName;
    bool withMenu = true; // false: no menu button at all
    QString menuToolTip;
    QStringList entries;
    QString (*label)(const QString &key) = nullptr;
};

class EdocRecordCard : public PanelCard
{
    Q_OBJECT
public:
    const Json &record() const { return m_record; }
    // The menu's entries by key, dividers included, in order.
    QStringList entries() const { return m_entries; }

Q_SIGNALS:
    void actionChosen(const QString &key);

protected:
    EdocRecordCard(const Json &record, const EdocCardLook &look, QWidget *parent);
    QLabel *secondLine() const { return m_second; }

private:
    Json m_record;
    QStringList m_entries;
    QLabel *m_second = nullptr;
};

// What a document screen shows: `name` prefixes the names of its header ("<name>ModuleHeader"),
// buttons ("<name>Refresh", "<name>Create"), filter bar ("<name>FilterBar") and empty state
// ("<name>Empty").
struct EdocScreenLook
{
    QString objectName;
    QString name;
    WorkspaceGlyph glyph = WorkspaceGlyph::Truck;
    QString emptyTitle;
    QString emptyText;
    int spacing = 14;
    QString headerKey; // the catalogue entry the header stands over
    QString title;
    QString subtitle;
    QString createText;
    QString manageRight;           // the new-document button shows only with it
    EdocFilterBar::Options filter; // its object name is set from `name`
};

class EdocListScreen : public ModuleListScreen, public PanelRecordOpening
{
    Q_OBJECT
public:
    ~EdocListScreen() override;

    // Reads the list with the filter as chosen now ("Filtrele", Enter, "Yenile").
    virtual void refresh() = 0;
    // What a card's menu entry does to `record`; each waits for its operation.
    virtual QCoro::Task<void> runAction(QString key, Json record) = 0;
    // A document asked for from outside the module: its draft editor, as its card's "Taslağı
    // Düzenle" opens it, while the card offers that; nothing for another document.
    void openRecordById(const QString &recordId) override;

    // The reason prompt's answers come from `prompter` (none: the screen's own dialog).
    void usePrompter(TextPrompter *prompter) { m_prompter.choose(prompter); }
    QString statusFilter() const { return m_status; }

    // ---- What tests look at ----
    PanelModuleHeader *header() const { return m_header; }
    QToolButton *refreshButton() const { return m_refresh; }
    PanelPrimaryButton *createButton() const { return m_create; }
    EdocFilterBar *filterBar() const { return m_filter; }

protected:
    EdocListScreen(WorkspaceCore &core, SalesFamily &sales, const EdocScreenLook &look, QWidget *parent);

    SalesFamily &sales() const { return m_sales; }

    // The header's actions, for a screen that hides them all.
    QWidget *headerActions() const { return m_actions; }
    // "Yeni …": the screen's new-document form.
    virtual void startCreate() = 0;
    // One card a record of `list` as its last read left it; a card's choice runs its action.
    void showRecords(const ObservableList<Json> &list, const std::function<EdocRecordCard *(const Json &)> &makeCard);
    // Asks for a reason of at least three characters; none when cancelled, too short, or when the
    // controller went meanwhile.
    QCoro::Task<std::optional<QString>> askActionReason(QString title, QString label);
    // The key of a provider step of `id` ("send", "sync"), kept until an answer settles it.
    std::shared_ptr<RetrySafeActionKey> stepKey(const QString &step, const QString &id);

private:
    SalesFamily &m_sales;
    QString m_status;
    SwitchablePrompter m_prompter;
    RetrySafeActionKeys m_keyFor;
    PanelModuleHeader *m_header = nullptr;
    QWidget *m_actions = nullptr;
    QToolButton *m_refresh = nullptr;
    PanelPrimaryButton *m_create = nullptr;
    EdocFilterBar *m_filter = nullptr;
};

// A document the provider sends (despatch note, E-SMM), said once; its screen, its cards and the
// menu steps such documents share follow from it. `name` gives the rights ("edoc.<name>.manage",
// "edoc.<name>.send") and the object names; `title` gives the empty title ("<title> bulunamadı"),
// the new-document button ("Yeni <title>") and the menu's tip ("<title> İşlemleri").
struct SentDocumentKind
{
    QString name;
    QString objectName;
    WorkspaceGlyph glyph;
    QString title;
    QString headerKey;
    QString subtitle;
    QString emptyText;
    QString secondName; // the card's second line, "<name>Card<secondName>"
    QString (*menuLabel)(const QString &key) = nullptr;
    ObservableList<Json> SalesFamily::*records = nullptr;
    QCoro::Task<std::optional<Json>> (SalesFamily::*read)(QString) = nullptr;
    QCoro::Task<bool> (SalesFamily::*send)(QString, std::shared_ptr<RetrySafeActionKey>) = nullptr;
    QCoro::Task<bool> (SalesFamily::*sync)(QString, std::shared_ptr<RetrySafeActionKey>) = nullptr;
    QCoro::Task<bool> (SalesFamily::*archive)(QString) = nullptr;
    int spacing = 14;
    EdocFilterBar::Options filter;
};

// The card of a sent document of `kind` from its texts (title, status, details), its second line
// and the menu's entries.
EdocCardLook sentDocumentCardLook(const SentDocumentKind &kind, const QString &title, const QString &status,
                                  const QString &details, const QString &second, const QStringList &entries);
template <class CardTexts>
EdocCardLook sentDocumentCardLook(const SentDocumentKind &kind, const CardTexts &texts, const QString &second,
                                  const QStringList &entries)
{
    return sentDocumentCardLook(kind, texts.title, texts.status, texts.details, second, entries);
}

// The screen of a sent document: the records of its kind as cards, rebuilt when they or the
// rights change, and the menu steps every such document shares.
class SentDocumentScreen : public EdocListScreen
{
    Q_OBJECT
public:
    ~SentDocumentScreen() override;

protected:
    // The screen calls rebuild() once it can make its cards.
    SentDocumentScreen(WorkspaceCore &core, SalesFamily &sales, SentDocumentKind kind, QWidget *parent);

    // A card of `record` offering what the rights allow now.
    virtual EdocRecordCard *makeCard(const Json &record, bool canManage, bool canSend) = 0;
    // The draft editor over `record` (an empty object: a new draft).
    virtual void openEditor(const Json &record) = 0;
    void startCreate() override { openEditor(Json::object()); }
    void rebuild();
    // "edit" (the record read, then its editor), "send" and "sync" (each with its step's key) and
    // "archive"; any other key does nothing.
    QCoro::Task<void> runSharedStep(QString key, QString id);

private:
    SentDocumentKind m_kind;
};

} // namespace korvane
