/*
 * Sends a create form's operation to its end and then finds the record it made by the texts on the
 * screen. settle() drives the event loop and accepts the dialogs that open on the way, while
 * idWhere() and fieldWhere() supply ids from the server's records. recordTextsShowing() gathers
 * the table rows and cards that contain the marker, reads their texts with the helpers below, and
 * returns the candidate that matches the expected texts best.
 */
#include "e2e/newRecordValues.h"

#include "components/panelComponent/widgets/elidedLabel.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/rules/smartTableModel.h"
#include "components/panelComponent/widgets/smartTableView.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>

#include <algorithm>

namespace korvane::test::e2e {

namespace {

// An elided label may display a shortened text, so its full text is taken and the result does not
// depend on the widget's width.
QString labelText(const QLabel *label)
{
    if (const auto *elided = qobject_cast<const ElidedLabel *>(label))
        return elided->fullText();
    return label->text();
}

// The text a user reads on `widget`: a label's, a badge's or chip's, a button's caption; "" for
// any other widget.
QString shownText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return labelText(label);
    if (const auto *badge = qobject_cast<const PanelStatusBadge *>(widget))
        return badge->text();
    if (const auto *chip = qobject_cast<const TintBadge *>(widget))
        return chip->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return {};
}

// The texts under `card` a user reads, in creation order.
QStringList cardTexts(const QWidget *card)
{
    QStringList texts;
    // isVisibleTo(card) asks whether the widget would show if the card did, so a card on a page
    // not in front is still read, without its hidden parts.
    for (const QWidget *widget : card->findChildren<QWidget *>())
        if (widget->isVisibleTo(card))
            texts.append(shownText(widget));
    texts.removeAll(QString());
    return texts;
}

// Reads the model, so rows scrolled out of sight count too; empty cells stay in the list, unlike
// in cardTexts.
QStringList rowTexts(const SmartTableView *view, int row)
{
    QStringList texts;
    const SmartTableModel *model = view->smartModel();
    for (int column = 0; column < model->columnCount(); ++column)
        texts.append(model->data(model->index(row, column)).toString());
    return texts;
}

} // namespace

QString NewRecordRun::idWhere(const QString &collection, const char *field, const QString &value) const
{
    return fieldWhere(collection, field, value, "id");
}

QString NewRecordRun::fieldWhere(const QString &collection, const char *field, const QString &value,
                                 const char *wanted) const
{
    // The comparison is exact, and the first matching record wins.
    for (const Json &row : app.server.records(app.server.demoCompanyId(), collection))
        if (textOf(row, field) == value)
            return textOf(row, wanted);
    return {};
}

QString NewRecordRun::unique(const QString &prefix) const
{
    return prefix + (offline ? QStringLiteral("-OF") : QStringLiteral("-ON"));
}

namespace {

// Turns the task's result into two plain variables that settle() can poll; `answer` is written
// first, so it is final once `done` is true.
QCoro::Task<void> runTo(QCoro::Task<bool> operation, bool *answer, bool *done)
{
    *answer = co_await std::move(operation);
    *done = true;
}

} // namespace

bool NewRecordRun::settle(QCoro::Task<bool> operation) const
{
    bool answer = false;
    bool done = false;
    // A QCoro task starts running at once, so a quick operation may be done before the loop
    // begins.
    QCoro::Task<void> running = runTo(std::move(operation), &answer, &done);
    while (!done) {
        // The limit holds for each wait, not for the whole operation: it starts anew after every
        // accepted dialog. Running out of time returns false, just like a refused operation.
        if (!waitUntil([&done] { return done || QApplication::activeModalWidget() != nullptr; }, 20000))
            return false;
        if (auto *question = qobject_cast<QDialog *>(QApplication::activeModalWidget()); question && !done)
            question->accept();
    }
    return answer;
}

QStringList recordTextsShowing(const QWidget *root, const QString &marker, const QStringList &expected)
{
    std::vector<QStringList> candidates;
    for (const SmartTableView *view : root->findChildren<SmartTableView *>()) {
        if (!view->isVisibleTo(root))
            continue;
        for (int row = 0; row < view->smartModel()->rowCount(); ++row) {
            QStringList texts = rowTexts(view, row);
            // Joined by line breaks so that a marker is not matched across two neighbouring cells.
            if (texts.join(u'\n').contains(marker))
                candidates.push_back(std::move(texts));
        }
    }
    std::vector<const QWidget *> cards;
    for (const QWidget *label : root->findChildren<QWidget *>()) {
        if (!label->isVisibleTo(root) || !shownText(label).contains(marker))
            continue;
        // Climbs to the nearest card and stops there, so a card around that card is not added;
        // `root` itself is never tried.
        for (const QWidget *up = label->parentWidget(); up && up != root; up = up->parentWidget()) {
            if (qobject_cast<const PanelCard *>(up)) {
                // Two labels of one card may both show the marker; the card is still taken once.
                if (std::find(cards.cbegin(), cards.cend(), up) == cards.cend()) {
                    cards.push_back(up);
                    candidates.push_back(cardTexts(up));
                }
                break;
            }
        }
    }
    // Where an older record shows the marker too, the one that shows most of what was given.
    const auto given = [&expected](const QStringList &texts) {
        // Each expected text counts once if it occurs anywhere in the record. For the marker
        // "Tuğla 13,5'luk", an inspection with "Numune: 7" scores 1 and one without it 0.
        const QString all = texts.join(u'\n');
        return std::count_if(expected.cbegin(), expected.cend(),
                             [&all](const QString &text) { return all.contains(text); });
    };
    // On a tie max_element keeps the earliest candidate, so table rows go before cards.
    const auto best = std::max_element(candidates.cbegin(), candidates.cend(),
                                       [&](const QStringList &a, const QStringList &b) { return given(a) < given(b); });
    return best == candidates.cend() ? QStringList() : *best;
}

} // namespace korvane::test::e2e
