// The statement PDF as a file: its pages, page size and document information read back with
// pdfinfo, a page rendered with pdftoppm to look at, and the save step's choices: cancel, a
// name without ".pdf" that would replace a file nobody was asked about, and a write that fails.
#include "components/pdfComponent/accountStatementPdf.h"

#include "core/clock.h"
#include "core/confirmer.h"
#include "support/scriptedAnswers.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"
#include "support/testPictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <deque>

namespace tst_accountstatementpdf {

using namespace korvane;
using namespace korvane::test;

namespace {

// Stands in for the confirmation dialog: it hands back a preset answer at once and keeps the
// requests, so a test can count how often the save step asked. The coroutine awaits nothing, so no
// window or user is involved.
class ScriptedConfirmer final : public Confirmer
{
public:
    QCoro::Task<bool> confirm(ConfirmRequest request) override
    {
        asked.append(request);
        co_return answer;
    }
    // Declining is the default, so a test that sets nothing cannot agree to a replacement by
    // accident.
    bool answer = false;
    QList<ConfirmRequest> asked;
};

// Uses the account form's key names (`identifierNumber`, `taxOfficeName`);
// accountAndLinesReadBack() swaps or erases those two to imitate other sources.
Json account()
{
    return Json::parse(R"({"id":"a1","accountName":"Örnek Teknoloji Ltd. Şti.","accountCode":"CR-0042",
        "accountType":"CUSTOMER","identifierNumber":"1234567890","taxOfficeName":"Kadıköy",
        "mobilePhone":"0532 000 00 00","email":"muhasebe@ornek.com.tr"})");
}

// Builds one row whose values all follow from `n`, so runs are repeatable. With `lines` above zero
// it is an invoice on the debit side; otherwise it is a credit, a collection for odd `n` and a
// payment for even. For example, movement(3, 0) is a collection of 751.5 dated 2025-03-04 with a
// running balance of 3320.
Json movement(int n, int lines)
{
    Json row = Json::object();
    row["movementType"] = lines > 0 ? "SALES_INVOICE" : (n % 2 ? "COLLECTION" : "PAYMENT");
    // The remainder keeps the day between 1 and 28, and the padding keeps the ISO form at two
    // digits: n = 3 gives "04", n = 28 wraps round to "01".
    row["movementDate"] = "2025-03-" + QString::number(1 + n % 28).rightJustified(2, u'0').toStdString() + "T09:00:00Z";
    row["baseDebitAmount"] = lines > 0 ? 1180.0 * n : 0.0;
    row["baseCreditAmount"] = lines > 0 ? 0.0 : 250.5 * n;
    // Not a sum of the amounts: it just drops by 310 per step, and turns negative from n = 14
    // (-90), so longer statements hold balances of both signs.
    row["runningBalance"] = 4250.0 - 310.0 * n;
    row["externalReference"] = "REF-" + std::to_string(n);
    // Plain rows get no `documentDetail` key at all, rather than an empty one.
    if (lines > 0) {
        Json detail = Json::object();
        detail["documentNo"] = "KRV2025" + std::to_string(100000 + n);
        detail["documentType"] = "EFATURA";
        detail["dueDate"] = "2025-04-15";
        Json list = Json::array();
        for (int k = 0; k < lines; ++k)
            list.push_back(Json{{"productCode", "URN-" + std::to_string(k)},
                                {"productName", "Endüstriyel Vida M8"},
                                {"quantity", 12},
                                {"unitName", "ADET"},
                                {"unitPrice", 42.5}});
        detail["lines"] = std::move(list);
        row["documentDetail"] = std::move(detail);
    }
    return row;
}

// Builds a whole statement with its rows counted down from `rows` to 1; zero rows give an empty
// `items` array. With `linesEvery` set, rows whose number divides by it become invoices.
Json statement(int rows, int linesEvery = 0)
{
    Json items = Json::array();
    // `linesEvery` is tested first because a remainder by zero is undefined. Invoices get 1 to 4
    // lines: statement(24, 3) has eight of them, with 1, 2, 3, 4, 1, 2, 3 and 4 lines from n = 24
    // down to 3.
    for (int n = rows; n >= 1; --n)
        items.push_back(movement(n, linesEvery && n % linesEvery == 0 ? 1 + n % 4 : 0));
    Json map = Json::object();
    map["accountId"] = "3f2a9c1e-77aa-4b1d-9e2f-0a1b2c3d4e5f";
    map["accountName"] = "Örnek Teknoloji Ltd. Şti.";
    map["currencyCode"] = "TRY";
    map["balance"] = -1500;
    map["period"] = Json{{"from", "2025-03-01T00:00:00.000Z"}, {"to", "2025-03-31T23:59:59.999Z"}};
    map["items"] = std::move(items);
    return map;
}

// "Key: value" lines of pdfinfo; empty when the tool is missing.
QMap<QString, QString> pdfInfo(const QString &path)
{
    QMap<QString, QString> info;
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    // The wait also returns false when the program could not be started, so a missing tool, a
    // timeout and an unreadable file all end in the empty map.
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return info;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        // Splitting at the first colon keeps values that hold colons themselves, such as times, in
        // one piece. Lines without a colon give -1 and are skipped.
        const int colon = line.indexOf(u':');
        if (colon > 0)
            info.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return info;
}

// Looks for both tools on the search path, so a test using this check skips even if just one is
// missing. `pdfimages` is looked up separately by the tests that need it.
bool hasPoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// Builds the PDF directly, without the save step, and returns its path, or an empty string when
// the build gave no bytes. The file lives in `dir`, so the caller must keep that folder object
// alive while tools read it.
QString writePdf(const QTemporaryDir &dir, const Json &map, const QString &name)
{
    const std::optional<QByteArray> bytes = awaitTask(
        AccountStatementPdf::build(account(), QStringLiteral("Korvane Demo A.Ş."), QStringLiteral("Ada"), map));
    if (!bytes)
        return {};
    const QString path = dir.filePath(name);
    // Closed by its destructor on return, which flushes the bytes before another process opens the
    // path.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(*bytes);
    return path;
}

} // namespace

// Qt Test calls each slot and feeds the `_data` tables row by row to the slot of the same name.
// Tests that read the file with outside tools skip where those are missing; the page drawing and
// save step tests need none.
class TestAccountStatementPdf : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void documentInfo_data();
    void documentInfo();
    void lookAtPages();
    void renderedPageSize();
    void pagesStoredLosslessly();
    void accountAndLinesReadBack();
    void saveChoices_data();
    void saveChoices();
    void failedWrite();

private:
    // Pins "now" for the whole run. The date in the suggested file name comes from it, and pages
    // drawn at different moments can be compared pixel by pixel.
    FixedClock m_clock{QDateTime(QDate(2025, 3, 31), QTime(14, 5), Qt::LocalTime)};
};

// Must happen before any statement is built, since build() and share() are given no time of their
// own.
void TestAccountStatementPdf::initTestCase() { Clock::setInstance(&m_clock); }

// The clock is a member of this object, so the global pointer is cleared before the object goes
// away.
void TestAccountStatementPdf::cleanupTestCase() { Clock::setInstance(nullptr); }

void TestAccountStatementPdf::documentInfo_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("linesEvery");
    QTest::addColumn<int>("pages");
    QTest::newRow("no movements: one page") << 0 << 0 << 1;
    QTest::newRow("eleven plain movements: two pages") << 11 << 0 << 2;
    // 24 rows, of which eight are invoices with 20 lines between them, so this row also covers
    // page breaks among rows of unequal height.
    QTest::newRow("invoices with lines take more room") << 24 << 3 << 4;
}

void TestAccountStatementPdf::documentInfo()
{
    QFETCH(int, rows);
    QFETCH(int, linesEvery);
    QFETCH(int, pages);
    if (!hasPoppler())
        QSKIP("pdfinfo/pdftoppm (poppler-utils) are not installed");
    QTemporaryDir dir;
    const QString path = writePdf(dir, statement(rows, linesEvery), QStringLiteral("ekstre.pdf"));
    QVERIFY(!path.isEmpty());
    const QMap<QString, QString> info = pdfInfo(path);
    // A key that is absent reads as an empty string, so an empty map from pdfInfo() fails here
    // instead of slipping through.
    QCOMPARE(info.value(QStringLiteral("Pages")), QString::number(pages));
    QCOMPARE(info.value(QStringLiteral("Title")), QStringLiteral("Korvane Cari Hesap Ekstresi"));
    QCOMPARE(info.value(QStringLiteral("Author")), QStringLiteral("Korvane ERP"));
    QCOMPARE(info.value(QStringLiteral("Subject")), QStringLiteral("Cari hesap ekstresi"));
    QCOMPARE(info.value(QStringLiteral("Creator")), QStringLiteral("Korvane ERP"));
    // The writer rounds A4 to whole points (595 x 842).
    QVERIFY2(info.value(QStringLiteral("Page size")).startsWith(QStringLiteral("595")),
             qPrintable(info.value("Page size")));
    QVERIFY(info.value(QStringLiteral("Page size")).contains(QStringLiteral("(A4)")));
    // The appended information must leave a file that reads without repair.
    QProcess check;
    // Runs the tool again because pdfInfo() reads just the standard output, while complaints about
    // a damaged structure go to standard error, even when the tool still manages to print its
    // results.
    check.start(QStringLiteral("pdfinfo"), {path});
    check.waitForFinished(20000);
    QVERIFY2(check.readAllStandardError().isEmpty(), "pdfinfo complained about the file");
}

// Makes pictures for a person to look at; the checks cover whether rendering worked, not what the
// pages show.
void TestAccountStatementPdf::lookAtPages()
{
    if (!hasPoppler())
        QSKIP("pdfinfo/pdftoppm (poppler-utils) are not installed");
    QTemporaryDir dir;
    Json map = statement(14, 3);
    const QString path = writePdf(dir, map, QStringLiteral("ekstre.pdf"));
    const QString folder = testPictureFolder();
    QVERIFY(!folder.isEmpty());
    const QDir shots(folder);
    // A page left by an earlier run must not stand in for this one.
    QFile::remove(shots.filePath(QStringLiteral("statement-pdf-1.png")));
    QProcess render;
    // The tool appends "-" and the page number to the given prefix. It pads that number to the
    // width of the page count, so the "-1.png" looked for below holds while the statement stays
    // under ten pages.
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("110"), path,
                                              shots.filePath(QStringLiteral("statement-pdf"))});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    QVERIFY(QFile::exists(shots.filePath(QStringLiteral("statement-pdf-1.png"))));
    // The same statement with its closing balance unconfirmed and cut: no balance column, warnings.
    map["_runningBalanceUnconfirmed"] = true;
    map["_itemsCut"] = true;
    // Same rows as the first file plus the two flags, so differences between the two pictures come
    // from the flags.
    const QString unconfirmed = writePdf(dir, map, QStringLiteral("unconfirmed.pdf"));
    QProcess second;
    // `-f 1 -l 1` limits the output to the first page.
    second.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("110"), QStringLiteral("-f"),
                  QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), unconfirmed,
                  shots.filePath(QStringLiteral("statement-unconfirmed"))});
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitCode(), 0);
}

void TestAccountStatementPdf::renderedPageSize()
{
    // Draws the page straight to an image, with no PDF in between, so this test runs without the
    // poppler tools.
    const QImage page = AccountStatementPdf::renderPage(account(), QString(), QStringLiteral("Ada"), {}, 1, 1,
                                                        statement(0), m_clock.now());
    // The proportion, 1368 / 967 or about 1.415, is that of A4. A change here also changes the
    // size of the picture stored in the PDF.
    QCOMPARE(page.size(), QSize(967, 1368));
    QVERIFY(saveTestPicture(page, QStringLiteral("statement-empty-page")));
    // The background is drawn edge to edge.
    QCOMPARE(page.pixelColor(2, 2), QColor::fromRgba(0xFFF5F7FB));
}

// Every page is kept as the picture drawn, pixel for pixel (Flate, as a PNG holds it): a JPEG
// page would blur every figure of a financial document.
void TestAccountStatementPdf::pagesStoredLosslessly()
{
    // No movements means one page, and hence the single image that the listing and the extraction
    // below count on.
    const Json map = statement(0);
    const std::optional<QByteArray> bytes = awaitTask(
        AccountStatementPdf::build(account(), QStringLiteral("Korvane Demo A.Ş."), QStringLiteral("Ada"), map));
    QVERIFY(bytes);
    // Filter and object names stand as plain text in the file, so a byte search finds them. These
    // checks come before the skip and therefore run without poppler too.
    QVERIFY(!bytes->contains("/DCTDecode"));
    QVERIFY(bytes->contains("/Subtype /Image"));

    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        QSKIP("pdfimages (poppler-utils) is not installed");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ekstre.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(*bytes);
    // Closed by hand because `pdfimages` reads the path while `file` is still in scope.
    file.close();
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    QVERIFY(list.waitForFinished(20000));
    const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // A header, a rule, then one line per image: "page num type width height color comp bpc enc …".
    QCOMPARE(lines.size(), 3);
    // The listing pads its columns with runs of spaces; simplified() reduces each run to one, so
    // the column indexes below (2 for type, 8 for encoding) hold.
    const QStringList image = lines.at(2).simplified().split(u' ');
    QCOMPARE(image.value(2), QStringLiteral("image"));
    QCOMPARE(image.value(8), QStringLiteral("image")); // Flate; a JPEG page reads "jpeg"

    QProcess extract;
    extract.start(QStringLiteral("pdfimages"), {QStringLiteral("-png"), path, dir.filePath(QStringLiteral("page"))});
    QVERIFY(extract.waitForFinished(20000));
    // Extracted images are numbered from zero, so the first is "page-000.png".
    const QImage stored(dir.filePath(QStringLiteral("page-000.png")));
    // Takes the same account, names, statement and fixed time as the build above; a difference in
    // any printed value would fail the comparison without the storage being at fault.
    const QImage drawn = AccountStatementPdf::renderPage(account(), QStringLiteral("Korvane Demo A.Ş."),
                                                         QStringLiteral("Ada"), {}, 1, 1, map, m_clock.now());
    QCOMPARE(stored.size(), drawn.size());
    // Both sides are brought to one format first, so the comparison is about pixels and not about
    // how each image happens to be held in memory.
    QVERIFY(stored.convertToFormat(QImage::Format_RGB32) == drawn.convertToFormat(QImage::Format_RGB32));
}

// The first page of a built statement as the file stores it (exactly: the pages are lossless).
QImage storedFirstPage(const Json &account, const Json &map, const QTemporaryDir &dir, const QString &name)
{
    // Goes through build() and the file on disk rather than renderPage(), so the comparison covers
    // what a reader of the PDF would see. Any failing step returns a null image for the caller to
    // check.
    const std::optional<QByteArray> bytes =
        awaitTask(AccountStatementPdf::build(account, QStringLiteral("Korvane Demo A.Ş."), QStringLiteral("Ada"), map));
    if (!bytes)
        return {};
    const QString path = dir.filePath(name + QStringLiteral(".pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(*bytes);
    file.close();
    QProcess extract;
    extract.start(QStringLiteral("pdfimages"), {QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"),
                                                QStringLiteral("-l"), QStringLiteral("1"), path, dir.filePath(name)});
    if (!extract.waitForFinished(20000) || extract.exitCode() != 0)
        return {};
    // An unreadable picture loads as a null image and stays null through the conversion.
    return QImage(dir.filePath(name + QStringLiteral("-000.png"))).convertToFormat(QImage::Format_RGB32);
}

// An account as the server sends it (`taxNumber`, `taxOffice`) and an invoice line with a unit code
// print as the account form's names and the screens' unit name do: the pages read back from the
// files are the same picture. A page without the numbers differs, so the line is really drawn.
void TestAccountStatementPdf::accountAndLinesReadBack()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        QSKIP("pdfimages (poppler-utils) is not installed");
    // Makes a statement with a single one-line invoice. The key for the unit is a parameter, so
    // the same line can carry either a code or a ready name.
    const auto withLine = [](const char *unitKey, const char *unit) {
        Json map = statement(0);
        Json row = movement(1, 1);
        row["documentDetail"]["lines"] = Json::array(
            {Json{{"productName", "Endüstriyel Vida M8"}, {"quantity", 40}, {unitKey, unit}, {"unitPrice", 42.5}}});
        map["items"] = Json::array({row});
        return map;
    };
    // Same account with the two tax fields moved to the server's key names. `form` holds the same
    // values under the form's names, so the two must print alike.
    Json server = account();
    server.erase("identifierNumber");
    server.erase("taxOfficeName");
    server["taxNumber"] = "1065877265";
    server["taxOffice"] = "Çankaya";
    Json form = account();
    form["identifierNumber"] = "1065877265";
    form["taxOfficeName"] = "Çankaya";
    // Has neither spelling of the tax fields, which gives the picture to differ from.
    Json blank = account();
    blank.erase("identifierNumber");
    blank.erase("taxOfficeName");

    QTemporaryDir dir;
    const QImage fromServer = storedFirstPage(server, withLine("unitCode", "C62"), dir, QStringLiteral("server"));
    const QImage fromForm = storedFirstPage(form, withLine("unitName", "Adet"), dir, QStringLiteral("form"));
    // Uses the same line as `fromForm`, so the missing tax fields are the sole difference between
    // these two inputs.
    const QImage withoutNumbers = storedFirstPage(blank, withLine("unitName", "Adet"), dir, QStringLiteral("blank"));
    // Two null images compare equal, so without this check a failed extraction on both sides would
    // pass the next line.
    QVERIFY(!fromServer.isNull() && !fromForm.isNull() && !withoutNumbers.isNull());
    QVERIFY(fromServer == fromForm);
    // Guards against a false match: if the tax fields were ignored under both spellings, the
    // equality above would still hold.
    QVERIFY(fromServer != withoutNumbers);
    QVERIFY(saveTestPicture(fromServer, QStringLiteral("statement-server-names")));
}

void TestAccountStatementPdf::saveChoices_data()
{
    QTest::addColumn<QString>("chosen");  // "" cancels; relative to the folder
    QTest::addColumn<bool>("existing");   // a file already lies under `written`
    QTest::addColumn<bool>("replace");    // the answer to the replace question
    QTest::addColumn<QString>("written"); // where the PDF must end up; "" nowhere
    QTest::addColumn<int>("questions");
    // Carried as int so that the table and QCOMPARE treat the enum as a plain number.
    QTest::addColumn<int>("outcome");
    QTest::newRow("cancelled") << QString() << false << false << QString() << 0 << int(StatementSaveOutcome::Cancelled);
    QTest::newRow("the dialog's own name") << QStringLiteral("ekstre.pdf") << false << false
                                           << QStringLiteral("ekstre.pdf") << 0 << int(StatementSaveOutcome::Saved);
    // The suffix test must ignore case, or this name would end up as "EKSTRE.PDF.pdf".
    QTest::newRow("capital suffix kept") << QStringLiteral("EKSTRE.PDF") << false << false
                                         << QStringLiteral("EKSTRE.PDF") << 0 << int(StatementSaveOutcome::Saved);
    QTest::newRow("bare name, nothing there") << QStringLiteral("mart") << false << false << QStringLiteral("mart.pdf")
                                              << 0 << int(StatementSaveOutcome::Saved);
    // The chooser returned "mart", so nobody was asked about the existing "mart.pdf" that the
    // added suffix leads to. The save step has to ask itself, and a refusal counts as a cancel.
    QTest::newRow("bare name over a file nobody was asked about: declined")
        << QStringLiteral("mart") << true << false << QString() << 1 << int(StatementSaveOutcome::Cancelled);
    QTest::newRow("bare name over a file: replaced when agreed")
        << QStringLiteral("mart") << true << true << QStringLiteral("mart.pdf") << 1
        << int(StatementSaveOutcome::Saved);
}

void TestAccountStatementPdf::saveChoices()
{
    QFETCH(QString, chosen);
    QFETCH(bool, existing);
    QFETCH(bool, replace);
    QFETCH(QString, written);
    QFETCH(int, questions);
    QFETCH(int, outcome);
    QTemporaryDir dir;
    // The existing file has this fixed name because the rows that set `existing` choose "mart",
    // which becomes "mart.pdf".
    const QString target = dir.filePath(QStringLiteral("mart.pdf"));
    if (existing) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old statement");
    }
    // Left without an answer when `chosen` is empty, which plays the user closing the dialog.
    ScriptedFileChooser chooser;
    if (!chosen.isEmpty())
        chooser.answer = dir.filePath(chosen);
    ScriptedConfirmer confirmer;
    confirmer.answer = replace;
    const StatementSaveResult result =
        awaitTask(AccountStatementPdf::share(account(), QStringLiteral("Korvane Demo"), QStringLiteral("Ada"),
                                             statement(2), &chooser, &confirmer));
    QCOMPARE(int(result.outcome), outcome);
    // Checked before front() is used below, which needs a non-empty list.
    QCOMPARE(chooser.asked.size(), 1);
    // Spaces become underscores, the dots of "Ltd. Şti." are dropped, Turkish letters stay, and
    // the date is the fixed clock's. The account and the statement carry the same name here, so
    // this does not tell which of them is used.
    QCOMPARE(chooser.asked.front().suggestedName,
             QStringLiteral("Korvane_Cari_Ekstre_Örnek_Teknoloji_Ltd_Şti_2025-03-31.pdf"));
    QCOMPARE(chooser.asked.front().suffix, QStringLiteral("pdf"));
    QCOMPARE(chooser.asked.front().filterLabel, QStringLiteral("PDF"));
    QCOMPARE(confirmer.asked.size(), questions);
    // A declined replacement must leave the old bytes untouched, not merely report a cancel.
    if (existing && !replace) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old statement"));
    }
    if (!written.isEmpty()) {
        QFile file(dir.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // In the row that agrees to replace, this also proves that "old statement" is gone from
        // the start of the file.
        QVERIFY(file.readAll().startsWith("%PDF-"));
    }
    // A cancel must not leave even a partial file behind. The declined row is left out because its
    // old file is still there.
    if (written.isEmpty() && !existing)
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

void TestAccountStatementPdf::failedWrite()
{
    QTemporaryDir dir;
    ScriptedFileChooser chooser;
    // The parent folder does not exist, so the file cannot be created. The name already ends in
    // ".pdf", which keeps the replace question out of this test.
    chooser.answer = dir.filePath(QStringLiteral("no-such-folder/ekstre.pdf"));
    ScriptedConfirmer confirmer;
    const StatementSaveResult result = awaitTask(
        AccountStatementPdf::share(account(), QString(), QStringLiteral("Ada"), statement(1), &chooser, &confirmer));
    QCOMPARE(int(result.outcome), int(StatementSaveOutcome::Failed));
    // Callers need a text to show, so a failure must come with a reason as well as the outcome.
    QVERIFY(!result.error.isEmpty());
}

KORVANE_TEST_MAIN(TestAccountStatementPdf)

} // namespace tst_accountstatementpdf
#include "tst_accountstatementpdf.moc"
