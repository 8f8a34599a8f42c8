// Qt's own dialogs in Turkish once the start-up has loaded Qt's translation: the standard buttons
// of the message boxes and the file dialog the statement PDF is saved through.
#include "cli/startup/qtTranslations.h"

#include "support/testEntry.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace tst_qttranslations {

using namespace korvane;

// Qt Test calls initTestCase() once before the other slots, so both tests run with the translation
// already installed on qApp.
class TestQtTranslations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void standardButtons_data();
    void standardButtons();
    void saveDialog();
};

// A false return fails here, and Qt Test then runs none of the other slots: a translation that did
// not load is reported once, not as one wrong caption per row.
void TestQtTranslations::initTestCase() { QVERIFY(installQtTurkish(*qApp)); }

void TestQtTranslations::standardButtons_data()
{
    // The button travels as an int and is cast back in standardButtons(), where one number serves
    // two enums.
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("save") << int(QDialogButtonBox::Save) << QStringLiteral("Kaydet");
    QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("İptal");
    QTest::newRow("yes") << int(QDialogButtonBox::Yes) << QStringLiteral("Evet");
    QTest::newRow("no") << int(QDialogButtonBox::No) << QStringLiteral("Hayır");
    QTest::newRow("close") << int(QDialogButtonBox::Close) << QStringLiteral("Kapat");
    QTest::newRow("open") << int(QDialogButtonBox::Open) << QStringLiteral("Aç");
}

void TestQtTranslations::standardButtons()
{
    QFETCH(int, button);
    QFETCH(QString, text);
    const auto which = QDialogButtonBox::StandardButton(button);
    QDialogButtonBox box(which);
    // The ampersand marks the keyboard mnemonic and may sit at a different letter in each
    // language, so it is dropped before comparing: "&Kaydet" counts as "Kaydet".
    QCOMPARE(box.button(which)->text().remove(u'&'), text);
    // QMessageBox and QDialogButtonBox give their standard buttons the same values, which is why
    // the same int can be cast to either.
    QMessageBox message(QMessageBox::Question, QStringLiteral("Soru"), QStringLiteral("Emin misiniz?"),
                        QMessageBox::StandardButtons(button));
    QCOMPARE(message.button(QMessageBox::StandardButton(button))->text().remove(u'&'), text);
}

// The save dialog as the statement PDF opens it: its captions and buttons read Turkish.
void TestQtTranslations::saveDialog()
{
    QFileDialog dialog(nullptr, QStringLiteral("Ekstreyi Kaydet"));
    // A native dialog is drawn by the platform and has no child widgets to search, so this has to
    // be set before show().
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A label that is not found gives an empty string, so the comparison fails with a readable
    // message instead of crashing.
    const auto caption = [&dialog](const char *name) {
        const auto *label = dialog.findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text().remove(u'&') : QString();
    };
    QCOMPARE(caption("lookInLabel"), QStringLiteral("Arama konumu:"));
    QCOMPARE(caption("fileNameLabel"), QStringLiteral("Dosya adı:"));
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QVERIFY(buttons);
    QStringList texts;
    for (QAbstractButton *button : buttons->buttons())
        texts.append(button->text().remove(u'&'));
    // Button order depends on the platform's style. Sorting by code unit fixes it: "K" (U+004B)
    // comes before "İ" (U+0130).
    texts.sort();
    QCOMPARE(texts, (QStringList{QStringLiteral("Kaydet"), QStringLiteral("İptal")}));
    dialog.reject();
}

KORVANE_TEST_MAIN(TestQtTranslations)

} // namespace tst_qttranslations
#include "tst_qttranslations.moc"
