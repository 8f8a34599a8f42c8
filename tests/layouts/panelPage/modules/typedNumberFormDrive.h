#pragma once

// Driving a form with a typed figure as the user does: the field typed key by key through its
// filters, the save pressed, and what came of it read back from the fixture: the question or the
// notice the user saw, the figure the local server got, and whether the typed field took the focus.

#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace korvane::test {

inline std::vector<Json> typedFormRows(const char *text)
{
    const Json array = Json::parse(text);
    return std::vector<Json>(array.begin(), array.end());
}

inline void typedFormPick(QComboBox *combo, const QString &value)
{
    const int index = combo->findData(value);
    QVERIFY2(index >= 0, qPrintable(value));
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// Key by key, through the field's filters, as the user types it; a field of several lines has
// no one-line editor, so its text editor takes the keys.
inline void typedFormType(PanelTextField *field, const QString &text)
{
    if (QPlainTextEdit *lines = field->textEdit()) {
        lines->selectAll();
        QTest::keyClick(lines, Qt::Key_Backspace);
        QTest::keyClicks(lines, text);
        return;
    }
    field->lineEdit()->selectAll();
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(field->lineEdit(), text);
}

// What the user saw (the question before the posting, else the first notice) and the figure the
// server got at `route` and `pointer` ("" when nothing was sent there, "null" for no figure).
struct TypedFormOutcome
{
    QString shown;
    QString sent;
    QPointer<PanelTextField> typed;

    // The typed field, or a widget inside it, holds its window's focus (the window need not be
    // the active one).
    bool focused() const
    {
        if (!typed)
            return false;
        for (QWidget *w = typed->window()->focusWidget(); w; w = w->parentWidget()) {
            if (w == typed)
                return true;
        }
        return false;
    }
};

inline TypedFormOutcome typedFormSave(ModuleTestFixture &f, QPushButton *save, PanelTextField *typed,
                                      const QString &route, const char *pointer)
{
    TypedFormOutcome outcome;
    outcome.typed = typed; // held before the save: a form that closes takes its fields along
    save->click();
    waitUntil([&] { return !f.notifier.notices.isEmpty(); });
    outcome.shown = f.confirmer.asked.isEmpty() ? f.notifier.notices.front().message
                                                : f.confirmer.asked.front().message;
    const QStringList bodies = f.bodiesTo(route);
    if (!bodies.isEmpty()) {
        // As a number, in the fewest digits that read back as the same double: 1500 and 1500.0
        // are the same figure, 1234.57 is written so and 1234.5700001 is not.
        const Json figure = Json::parse(bodies.front().toStdString()).at(Json::json_pointer(pointer));
        outcome.sent = figure.is_null() ? QStringLiteral("null")
                                        : QString::number(figure.get<double>(), 'g', QLocale::FloatingPointShortest);
    }
    return outcome;
}

// The outcome against a row of the table: the question or notice contains `shown`, `sent` is what
// the server got, and a refused figure's field takes the focus (once its notice is out).
inline void typedFormCheck(const TypedFormOutcome &outcome, const QString &shown, const QString &sent, bool focused)
{
    QVERIFY2(outcome.shown.contains(shown), qPrintable(outcome.shown));
    QCOMPARE(outcome.sent, sent);
    if (focused)
        QVERIFY(waitUntil([&] { return outcome.focused(); }));
}

// The table's columns: the form by name, what is typed, what the question or the notice
// contains, what was sent ("" when nothing) and whether a refusal focuses the field.
inline void typedFormColumns()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<bool>("focused");
}

// One row: a fresh `Fixture`, the row's form driven from `drives` by name, its outcome checked.
template <typename Fixture, typename Drives>
void typedFormRun(const Drives &drives)
{
    QFETCH(QString, form);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, sent);
    QFETCH(bool, focused);
    Fixture f;
    typedFormCheck(drives.at(form)(f, typed), shown, sent, focused);
}

} // namespace korvane::test
