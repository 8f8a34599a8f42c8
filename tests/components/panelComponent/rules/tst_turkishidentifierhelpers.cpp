// The check of Turkish tax numbers (VKN) and identity numbers (TCKN).
#include "components/panelComponent/rules/turkishIdentifierHelpers.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_turkishidentifierhelpers {

using namespace korvane;

namespace {
// These messages are compared letter for letter, so a change of wording in the rules has to be
// repeated here.
const QString kShape = QStringLiteral("VKN 10, TCKN 11 haneli ve yalnızca rakamlardan oluşmalıdır.");
const QString kLeadingZero = QStringLiteral("TCKN ilk hanesi 0 olamaz.");
const QString kIdentityDigits = QStringLiteral("TCKN kontrol haneleri doğrulanamadı.");
const QString kTaxDigit = QStringLiteral("VKN kontrol hanesi doğrulanamadı.");
} // namespace

// Checks one function that takes a typed number and returns either nothing, when it is valid, or
// the message for the first rule it breaks. The rows cover identity numbers, then tax numbers,
// then input of the wrong shape.
class TestTurkishIdentifierHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void validationMessage_data();
    void validationMessage();
};

void TestTurkishIdentifierHelpers::validationMessage_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message"); // "" when the number is valid

    // The odd places of the first nine digits add up to 2 and the even ones to 0. 7 × 2 − 0 = 14
    // gives the tenth digit 4, and the first ten digits add up to 6, the eleventh.
    QTest::newRow("identity number valid") << "10000000146"
                                           << "";
    QTest::newRow("identity number valid, another") << "12345678950"
                                                    << "";
    // 7 × 1 − 36 is negative: its check digit is the remainder taken from 0 to 9, here 1.
    QTest::newRow("identity number with negative difference") << "19090909018"
                                                              << "";
    QTest::newRow("identity number tenth digit wrong") << "10000000156" << kIdentityDigits;
    QTest::newRow("identity number eleventh digit wrong") << "10000000147" << kIdentityDigits;
    // The check digits are wrong here too: 7 × 20 − 16 = 124 asks for a 4 in the tenth place,
    // which holds 9. The message shows that the leading zero is tested first.
    QTest::newRow("identity number leading zero") << "01234567890" << kLeadingZero;
    QTest::newRow("identity number with blanks around") << "  10000000146\t"
                                                        << "";

    QTest::newRow("tax number valid") << "1234567890"
                                      << "";
    QTest::newRow("tax number valid, another") << "4700123450"
                                               << "";
    // A tax number may begin with 0; only identity numbers may not.
    QTest::newRow("tax number with leading zero") << "0000000001"
                                                  << "";
    QTest::newRow("tax number check digit wrong") << "1234567891" << kTaxDigit;
    QTest::newRow("tax number with blanks around") << " 1234567890 "
                                                   << "";

    QTest::newRow("five digits") << "12345" << kShape;
    QTest::newRow("twelve digits") << "123456789012" << kShape;
    QTest::newRow("eleven digits and a letter") << "10000000146A" << kShape;
    // This text is eleven characters long, so the length alone would let it pass; blanks are
    // removed at the ends but not inside.
    QTest::newRow("blank inside") << "12345 67890" << kShape;
    // Ten characters that Unicode classes as digits, so the test for digits has to accept ASCII 0
    // to 9 alone.
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("١٢٣٤٥٦٧٨٩٠") << kShape;
    QTest::newRow("empty") << "" << kShape;
    QTest::newRow("blanks only") << "   " << kShape;
}

void TestTurkishIdentifierHelpers::validationMessage()
{
    QFETCH(QString, input);
    QFETCH(QString, message);
    const std::optional<QString> actual = panelTurkishIdentifierValidationMessage(input);
    // No message becomes an empty text, which is how the rows write a valid number.
    QCOMPARE(actual.value_or(QString()), message);
}

KORVANE_TEST_APPLESS_MAIN(TestTurkishIdentifierHelpers)

} // namespace tst_turkishidentifierhelpers
#include "tst_turkishidentifierhelpers.moc"
