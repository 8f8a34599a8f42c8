#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// "Barkod & El Terminali", the entry screen of "barkod": three tabs over the workspace's
// handheld lists. The scan sessions as cards, each opening its detail; a barcode
// lookup that a reader used as a keyboard fills and submits with Enter; the devices as cards.
// Managers open a new session or a new device. The module loader fills the lists; "Yenile"
// reads both again.

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/enumTabsScreen.h"
#include "layouts/panelPage/modules/kit/lists/recordCard.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/handheldRules.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace korvane {

class HandheldDeviceDialog;
class HandheldSessionCreateDialog;
class HandheldSessionDialog;
class LogisticsStatusChip;

// "Oturumu Aç" (detailButton()) is there only for a session with an id.
class HandheldSessionCard : public RecordCard
{
    Q_OBJECT
public:
    explicit HandheldSessionCard(const Json &session, QWidget *parent = nullptr);

    const HandheldSessionCardTexts &texts() const { return m_texts; }

private:
    HandheldSessionCardTexts m_texts;
};

class HandheldDeviceCard : public PanelCard
{
    Q_OBJECT
public:
    explicit HandheldDeviceCard(const Json &device, QWidget *parent = nullptr);
    const HandheldDeviceCardTexts &texts() const { return m_texts; }

private:
    HandheldDeviceCardTexts m_texts;
};

// The sessions tab: the note, "Yeni Tarama Oturumu" for managers and the session cards; the
// listed sessions stay on screen while they are read again.
class HandheldSessionList : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit HandheldSessionList(WorkspaceCore &core, StockFamily &stock, QWidget *parent = nullptr);

    HandheldSessionCreateDialog *openCreate();
    // Null for a blank id.
    HandheldSessionDialog *openDetail(const QString &sessionId);

    PanelPrimaryButton *createButton() const { return m_create; }
    std::vector<HandheldSessionCard *> cards() const { return cardsOf<HandheldSessionCard>(); }

private:
    void rebuild();

    StockFamily &m_stock;
    PanelPrimaryButton *m_create = nullptr;
};

// The devices tab: the note, "Yeni Cihaz" for managers and the device cards; no loading state.
class HandheldDeviceList : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit HandheldDeviceList(WorkspaceCore &core, StockFamily &stock, QWidget *parent = nullptr);

    HandheldDeviceDialog *openCreate();

    PanelPrimaryButton *createButton() const { return m_create; }
    std::vector<HandheldDeviceCard *> cards() const { return cardsOf<HandheldDeviceCard>(); }

private:
    void rebuild();

    StockFamily &m_stock;
    PanelPrimaryButton *m_create = nullptr;
};

// The lookup tab: the barcode, the warehouse to ask about ("Sadece ürün sorgula": none) and
// "Sorgula"; the last result in a card under them until the next lookup or the tab is left.
class HandheldLookup : public QWidget
{
    Q_OBJECT
public:
    explicit HandheldLookup(WorkspaceCore &core, StockFamily &stock, QWidget *parent = nullptr);

    // Enter and "Sorgula": nothing for a blank barcode; else the lookup, also while one runs.
    QCoro::Task<void> lookup();
    // Forgets the result (the tab was left).
    void forget();

    bool searching() const { return m_searching > 0; }
    const std::optional<Json> &result() const { return m_result; }
    const std::optional<HandheldLookupTexts> &resultTexts() const { return m_texts; }
    PanelTextField *barcodeField() const { return m_barcode; }
    QComboBox *warehouseCombo() const { return m_warehouse; }
    QPushButton *searchButton() const { return m_search; }
    PanelCard *resultCard() const { return m_resultCard; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshChoices();
    void showResult();
    void showSearching();

    WorkspaceCore &m_core;
    StockFamily &m_stock;
    std::optional<QString> m_warehouseId;
    int m_searching = 0;  // lookups on their way
    int m_generation = 0; // the newest lookup's number: only its answer is shown
    std::optional<Json> m_result;
    std::optional<HandheldLookupTexts> m_texts;
    PanelTextField *m_barcode = nullptr;
    QComboBox *m_warehouse = nullptr;
    QPushButton *m_search = nullptr;
    PanelCard *m_resultCard = nullptr;
};

enum class HandheldTab { Sessions, Barcode, Devices };

class HandheldModule : public EnumTabsScreen<HandheldTab>
{
    Q_OBJECT
public:
    explicit HandheldModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent = nullptr);
    ~HandheldModule() override;

    // "Yenile": the devices and the sessions read together.
    void refresh();

private:
    void tabChosen() override;

private:
    StockFamily &m_stock;
};

} // namespace korvane
