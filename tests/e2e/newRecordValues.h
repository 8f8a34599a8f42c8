#pragma once

// The create forms of every module, each as one case: what a user types and chooses, sent as the
// form sends it (its body is made by the form's own body rules), and the texts the new card or
// table row must then show. The cases live by area in newRecordCases*.cpp; the table test runs
// each against the development server, online and, where the form's change may wait, offline.

#include "e2e/devServerAppRun.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace korvane::test::e2e {

// What one case gave: `marker` is a text typed into the form that only the new record shows (its
// number, code or name), `shown` every other typed or chosen value as the card or row writes it.
struct NewRecordGiven
{
    bool sent = false; // the form's operation answered success (or kept the change offline)
    QString marker;
    QStringList shown;
};

// A case's view of the running application.
struct NewRecordRun
{
    AppRun &app;
    PanelController &panel;
    bool offline = false;

    // The id of the seed record of `collection` whose `field` is `value`; "" when none.
    QString idWhere(const QString &collection, const char *field, const QString &value) const;
    // The text of `field` of that record.
    QString fieldWhere(const QString &collection, const char *field, const QString &value, const char *wanted) const;
    // A text no other record holds: the prefix and "-ON" online, "-OF" offline.
    QString unique(const QString &prefix) const;
    // The form's operation to its end, the question it asks on the way confirmed as the user
    // confirms it; whether it answered success (or kept the change offline).
    bool settle(QCoro::Task<bool> operation) const;
};

struct NewRecordCase
{
    const char *module; // the catalogue key whose screen lists the new record
    const char *form;   // the form's title as the user sees it
    const char *tab;    // the tab that lists the record: its chip's key or its button's name; "" none
    bool waitsOffline;  // the form's change is kept on this computer while the server is out of reach
    std::function<NewRecordGiven(NewRecordRun &)> create;
};

std::vector<NewRecordCase> peopleNewRecordCases();
std::vector<NewRecordCase> financeNewRecordCases();
std::vector<NewRecordCase> salesNewRecordCases();
std::vector<NewRecordCase> stockNewRecordCases();

// Every text of the card or table row under `root` that shows `marker`, in reading order; empty
// when none does. A card is the PanelCard around a label, badge, chip or button that shows the
// marker; a row is a table row of which one cell does. Where several do (an older record of the
// same account), the one that shows most of `expected`.
QStringList recordTextsShowing(const QWidget *root, const QString &marker, const QStringList &expected);

} // namespace korvane::test::e2e
