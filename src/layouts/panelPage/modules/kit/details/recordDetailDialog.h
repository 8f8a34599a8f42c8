#pragma once

// A record's detail dialog read fresh from the server whose buttons move it on: the read (a failed
// one shows an empty record with only "Kapat"), the spinner until the first answer, the body laid
// out again after each read, the scrolled block under the head, the row of actions ending in
// "Kapat", the buttons by key and their waiting while an action or a form over the dialog runs.
// The shown record stays until the next read arrives.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/details/recordActionDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>
#include <QSize>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

class QDialog;

namespace korvane {

// A dense row of a detail's list in `frame`: the title over its subtitle on the left; what acts on
// the row goes at its end.
QHBoxLayout *detailTitledRow(QFrame *frame, const QString &title, const QString &subtitle, const char *name,
                             const char *titleName, const char *subtitleName, bool wrapSubtitle = false);

class RecordDetailDialog : public RecordActionDialog
{
    Q_OBJECT
public:
    const std::optional<Json> &record() const { return m_record; }

    QCoro::Task<void> load() override;

    // The buttons shown now, by key ("close" among them); null for one not shown.
    QPushButton *button(const QString &key) const;
    // The texts of the buttons shown, in the order of the dialog's keys.
    QStringList buttonTexts() const;

Q_SIGNALS:
    void rendered();

protected:
    struct Frame
    {
        QString objectName;
        QString title;
        Shape shape;
        QSize loadingSize;       // the body's least size while the spinner shows
        QStringList buttonOrder; // the keys as buttonTexts() lists them
    };

    // `id` as the card holds it: a blank one is never read. Call render() and load() from the
    // subclass's constructor, once its own parts exist.
    RecordDetailDialog(WorkspaceCore &core, QString id, bool canManage, Frame frame, QWidget *context);

    // The record as the server holds it now; none when it could not be read.
    virtual QCoro::Task<std::optional<Json>> readRecord() = 0;
    // What follows a read once the record is shown (a check of its own).
    virtual QCoro::Task<void> afterLoad() { co_return; }
    // Forgets the widgets of the last layout; the buttons are forgotten by the base.
    virtual void forgetShown() {}
    // Lays the read record out into `column` (the record is there; an empty object after a failed
    // read).
    virtual void renderRecord(QVBoxLayout *column) = 0;

    // The spinner or the record, laid out again; then the buttons as busy says, and rendered().
    void render();
    // The manage right and an id the server can be asked about.
    bool actionable() const { return m_canManage && !m_id.trimmed().isEmpty(); }
    QVBoxLayout *detailColumn() const { return m_column; }

    // The column of a block named `name` that scrolls under the head: fill it, then hand it to
    // addScrolledBody().
    static QVBoxLayout *detailBody(const QString &name, int spacing);
    // The filled `body` in its scroll area, added to `column` with the stretch.
    static void addScrolledBody(QVBoxLayout *column, QVBoxLayout *body, int minimumHeight = 0);
    // The row of the `offered` actions in their order, then "Kapat" named `closeName`.
    void addActionRow(QVBoxLayout *column, const std::vector<DetailAction> &actions, const QStringList &offered,
                      const QString &closeName);
    // A form over the dialog: the actions wait while it is open; one that sends reads the record
    // again before they come back.
    void followForm(QDialog *form);

    // Every button but "Kapat" (leaving while a request runs is safe).
    void showBusy(bool busy) override;

    WorkspaceCore &m_core;
    const QString m_id;
    const bool m_canManage;
    std::optional<Json> m_record;
    std::map<QString, QPushButton *> m_buttons;

private:
    QCoro::Task<void> reloadAfterForm();

    const QSize m_loadingSize;
    const QStringList m_buttonOrder;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace korvane
