#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// One scan session read fresh from the server with its scans and count postings. With the manage
// right and a session exactly OPEN it takes barcodes (a reader types the code and Enter) with a
// quantity, completes the session (a count after "Sayımı Stoklara İşle", which posts the
// differences to stock) or cancels it with a reason; a finished session is archived with a note,
// and each count posting not yet REVERSED can be reversed with a reason. What it offers follows
// the exact status of the last read; after every successful change the session is read again
// (the shown one stays until the new one arrives) and the dialog stays open until "Kapat".

#include "cli/apiCli/retrySafeKey.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/details/recordDetailDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/handheldRules.h"

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <optional>

namespace korvane {

class HandheldSessionDialog : public RecordDetailDialog
{
    Q_OBJECT
public:
    // `sessionId` as the card holds it: a blank one is never read (the dialog shows an empty record).
    HandheldSessionDialog(WorkspaceCore &core, StockFamily &stock, QString sessionId, bool canManage, QWidget *context);
    ~HandheldSessionDialog() override;

    // A scan is on its way: "Ekle" is off and Enter does nothing, so a reader's double Enter
    // cannot count one unit twice.
    bool scanning() const { return m_scanning; }
    // (busy(), from the base: any other change is on its way.)
    const std::optional<Json> &session() const { return m_record; }
    const HandheldSessionTexts &texts() const { return m_texts; }

    // "Ekle" and Enter in the barcode field.
    QCoro::Task<void> scan();
    QCoro::Task<void> complete();
    // "cancel" or "archive", after the reason or note.
    QCoro::Task<void> closeSession(QString action);
    QCoro::Task<void> reversePosting(QString postingId);

    QLabel *titleLabel() const { return m_title; }
    // The scan row's parts; null while it is not shown.
    PanelTextField *barcodeField() const { return m_barcode; }
    PanelTextField *quantityField() const { return m_quantity; }
    QPushButton *addButton() const { return m_add; }
    // (button() and buttonTexts(), from the base: "cancel", "archive", "complete", "close".)

private:
    QCoro::Task<std::optional<Json>> readRecord() override;
    void forgetShown() override;
    void renderRecord(QVBoxLayout *column) override;
    void showBusy(bool busy) override;
    void setScanning(bool scanning);
    QWidget *buildScanRow(QWidget *parent);

    StockFamily &m_stock;
    bool m_scanning = false;
    HandheldSessionTexts m_texts;
    // The scan last tried and its key: pressed again unchanged after an answer that may not have
    // arrived, it goes under the same key; any other scan is a new one.
    QString m_lastScan;
    std::shared_ptr<RetrySafeActionKey> m_scanKey;
    // Rebuilt with each read above the scan row; the rest is the base's body below it.
    QWidget *m_head = nullptr;
    QLabel *m_title = nullptr;
    // Made once and kept across the reads: what is typed there and the focus stay put.
    QWidget *m_scanRow = nullptr;
    PanelTextField *m_barcode = nullptr;
    PanelTextField *m_quantity = nullptr;
    QPushButton *m_add = nullptr;
    std::map<int, QPushButton *> m_reverse;
};

} // namespace korvane
