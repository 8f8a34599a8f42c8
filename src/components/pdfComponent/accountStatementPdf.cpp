/*
 * Turns an account statement into a PDF and saves it where the user chooses. Every page is painted
 * as an image in fixed design coordinates, header, account, summary, movements and footer in turn,
 * and the images are then placed one to a page in an A4 document. The finished bytes get an author
 * and a subject appended, and only then is the user asked for a file name. Building and saving are
 * coroutines, so the window can keep answering meanwhile. Text, paging and row heights come from
 * the statement rules; this code decides positions and colours.
 */
#include "components/pdfComponent/accountStatementPdf.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"
#include "components/panelComponent/widgets/wrappedTextLines.h"
#include "components/pdfComponent/accountStatementPdfRules.h"
#include "core/clock.h"
#include "core/confirmer.h"
#include "core/fileSaveChooser.h"

#include <QBuffer>
#include <QCoro/QCoroTimer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

#include <chrono>
#include <cmath>

namespace korvane {

namespace {

// Colours carry their alpha in the top byte. They are read with QColor::fromRgba, so a value
// without the leading FF would be painted transparent.
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kInk = 0xFF111827;
constexpr QRgb kBlue = 0xFF2563EB;
constexpr QRgb kRed = 0xFFDC2626;
constexpr QRgb kGreen = 0xFF059669;
constexpr QRgb kBorder = 0xFFDDE4EF;
constexpr QRgb kFaint = 0xFF94A3B8;

constexpr int kSemiBold = 600;
constexpr int kBold = 700;
constexpr int kExtraBold = 800;
constexpr int kBlack = 900;

// The maker's domain splits into the brand word drawn large and the suffix after it.
const QString kDomain = QStringLiteral(KORVANE_WEB_DOMAIN);
// The dot stays with the suffix: "name.example" gives ".example". A domain without a dot gives an
// empty text, which drawText leaves out.
QString domainSuffix()
{
    const int dot = kDomain.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : kDomain.mid(dot);
}

// Filled by position in text() and drawHeader(), so the order of the fields matters: swapping
// weight and size, both int, would still compile.
struct TextStyle
{
    QRgb colour = kInk;
    int weight = kSemiBold;
    int size = 14;
    Qt::Alignment align = Qt::AlignLeft;
    int maxLines = 2;
};

// The size is in pixels rather than points, so it counts in design units and grows with the
// painter's scale, whatever the resolution of the device.
QFont fontFor(const TextStyle &style)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(style.size);
    font.setWeight(QFont::Weight(style.weight));
    return font;
}

// Lays the text out in a box `width` wide from `at`, line height 1.15, at most `maxLines`
// lines, the last cut with "…".
void drawText(QPainter &painter, const QString &text, QPointF at, double width, const TextStyle &style)
{
    if (text.isEmpty())
        return;
    const QFont font = fontFor(style);
    const QFontMetricsF metrics(font);
    const double lineHeight = style.size * 1.15;
    // Centres the font's own height in the line box and goes down to the baseline. Size 20 gives a
    // line of 23; with an ascent of 16 and a descent of 4 the baseline lies at 1.5 + 16 = 17.5
    // below the top.
    const double baselineShift = (lineHeight - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();

    // The last allowed line takes everything that is left, cut to the width.
    const auto cutRest = [&metrics, width](const QString &rest) {
        // Line breaks and runs of spaces are folded first, because the remainder has to fit on a
        // single line before it is cut.
        return metrics.elidedText(rest.simplified(), Qt::ElideRight, width);
    };
    const QStringList lines = wrappedTextLines(text, font, width, style.maxLines, cutRest);

    painter.setFont(font);
    painter.setPen(QColor::fromRgba(style.colour));
    for (int i = 0; i < lines.size(); ++i) {
        // The painter draws from a starting point, so alignment is worked out by hand from the
        // measured width: a text 30 wide, set right in a box of 100 from x = 772, starts at 842.
        const double lineWidth = metrics.horizontalAdvance(lines[i]);
        double x = at.x();
        if (style.align & Qt::AlignRight)
            x = at.x() + width - lineWidth;
        else if (style.align & Qt::AlignHCenter)
            x = at.x() + (width - lineWidth) / 2;
        painter.drawText(QPointF(x, at.y() + i * lineHeight + baselineShift), lines[i]);
    }
}

// The y value is the top of the first line's box, not the baseline, which is why a text and a
// rectangle can be placed with the same numbers.
void text(QPainter &painter, const QString &value, double x, double y, double width, QRgb colour, int weight, int size,
          Qt::Alignment align = Qt::AlignLeft, int maxLines = 2)
{
    drawText(painter, value, QPointF(x, y), width, TextStyle{colour, weight, size, align, maxLines});
}

// Table cells never wrap: a second line would run into what is drawn below, so a long text is cut
// with an ellipsis at the column's width.
void tableText(QPainter &painter, const QString &value, QRgb colour, double x, double y, double width,
               Qt::Alignment align = Qt::AlignLeft, bool bold = false)
{
    text(painter, value, x, y, width, colour, bold ? kExtraBold : kSemiBold, 14, align, 1);
}

// Like the other drawing helpers, it sets the pen and brush it needs and leaves them set. None of
// them relies on what an earlier one left behind, so they can be called in any order; only overlap
// depends on it.
void roundedRect(QPainter &painter, const QRectF &rect, double radius, QRgb fill)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(fill));
    painter.drawRoundedRect(rect, radius, radius);
}

void card(QPainter &painter, const QRectF &rect)
{
    painter.setPen(QPen(QColor::fromRgba(kBorder), 1.4));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(rect, 24, 24);
}

void summaryCard(QPainter &painter, QRgb colour, const QString &caption, const QRectF &rect, const QString &title,
                 const QString &value)
{
    card(painter, rect);
    roundedRect(painter, QRectF(rect.left() + 16, rect.top() + 18, 8, 42), 4, colour);
    // The text starts 38 from the left, past the coloured bar that ends at 24, and keeps 16 free
    // on the right: together 54, so a card 270 wide leaves 216.
    const double width = rect.width() - 54;
    text(painter, title, rect.left() + 38, rect.top() + 17, width, kGrey, kExtraBold, 12);
    text(painter, value, rect.left() + 38, rect.top() + 43, width, kInk, kBlack, 20);
    text(painter, caption, rect.left() + 38, rect.top() + 79, width, kGrey, kSemiBold, 10);
}

void drawHeader(QPainter &painter, const QString &companyName, int pageCount, int pageNumber, const Json &statement)
{
    // Rectangles given as two points name the upper left and lower right corners, not a size: this
    // one is 1144 wide and 180 high.
    roundedRect(painter, QRectF(QPointF(48, 42), QPointF(1192, 222)), 30, 0xFF07101F);
    roundedRect(painter, QRectF(QPointF(84, 76), QPointF(172, 164)), 21, kBlue);
    text(painter, QStringLiteral("K"), 115, 91, 28, 0xFFFFFFFF, kBlack, 44, Qt::AlignHCenter, 1);
    text(painter, QStringLiteral("KORVANE"), 196, 76, 260, 0xFFFFFFFF, kBlack, 32);
    // The suffix follows the brand word as this font draws it, never over it.
    const double brandEnd =
        196 + QFontMetricsF(fontFor(TextStyle{0xFFFFFFFF, kBlack, 32})).horizontalAdvance(QStringLiteral("KORVANE"));
    // At least 340, else 4 past the measured end of the brand word: an end at 320 gives 340, an
    // end at 350 gives 354.
    text(painter, domainSuffix(), std::max(340.0, brandEnd + 4), 83, 100, 0xFF60A5FA, kExtraBold, 22);
    text(painter, QStringLiteral("Cari Hesap Ekstresi"), 196, 122, 420, 0xFFD7E3F8, kBold, 23);
    text(painter, companyName.trimmed().isEmpty() ? QStringLiteral("Korvane ERP") : companyName, 735, 78, 390,
         0xFFFFFFFF, kExtraBold, 19, Qt::AlignRight);
    text(painter, statementPeriodLine(statement), 720, 115, 405, 0xFFB8C7DD, kSemiBold, 13, Qt::AlignRight);
    text(painter, QStringLiteral("Sayfa %1 / %2").arg(pageNumber).arg(pageCount), 850, 148, 275, kFaint, kBold, 13,
         Qt::AlignRight);
}

void drawAccount(QPainter &painter, const Json &account, const QString &accountName, const Json &statement,
                 const QString &currency, const QDateTime &madeAt)
{
    card(painter, QRectF(QPointF(48, 248), QPointF(1192, 458)));
    text(painter, QStringLiteral("CARİ HESAP BİLGİLERİ"), 78, 276, 280, kBlue, kBlack, 13);
    text(painter, panelMapValue(statement, {QStringLiteral("accountName")}, accountName), 78, 306, 690, kInk, kBlack,
         26);
    const QString type =
        panelMapValue(account, {QStringLiteral("accountType"), QStringLiteral("type")}, QStringLiteral("CUSTOMER"));
    text(painter,
         panelMapValue(account, {QStringLiteral("accountCode"), QStringLiteral("code")}) + QStringLiteral(" • ")
             + panelAccountTypeText(Json(toStd(type))),
         78, 348, 650, kGrey, kBold, 14);
    const QStringList contact = statementAccountLines(account);
    // Both entries are read without a check, so statementAccountLines has to return at least two,
    // with an empty text for a line that has nothing to say.
    text(painter, contact.at(0), 78, 378, 670, kGrey, kSemiBold, 13);
    text(painter, contact.at(1), 78, 407, 670, kGrey, kSemiBold, 13);

    // A missing or unreadable balance counts as zero here and is printed in blue.
    const double balance = panelReadNumber(jsonMember(statement, "balance")).value_or(0.0);
    text(painter, statementBalanceLabel(balance), 815, 292, 305, kGrey, kBlack, 13, Qt::AlignRight);
    // The figure is printed without its sign; the label above and the colour carry it. 1250 and
    // -1250 show the same amount, the first in green and the second in red.
    text(painter, panelMoney(Json(std::fabs(balance)), currency), 760, 330, 360,
         balance > 0   ? kGreen
         : balance < 0 ? kRed
                       : kBlue,
         kBlack, 31, Qt::AlignRight);
    text(painter, QStringLiteral("Ekstre tarihi: ") + panelDate(madeAt), 800, 390, 320, kGrey, kSemiBold, 12,
         Qt::AlignRight);
}

void drawSummary(QPainter &painter, const Json &statement, const QString &currency)
{
    const StatementTotals totals = statementTotals(statement);
    // Four cards with gaps of 16 share the width from 48 to 1192. The first three are 270 wide and
    // the last 286, so that it ends flush with the other cards of the page.
    summaryCard(painter, kRed, QStringLiteral("Seçilen dönemdeki borç hareketleri"),
                QRectF(QPointF(48, 484), QPointF(318, 604)), QStringLiteral("Bu Ekstrede Borç"),
                panelMoney(Json(totals.debit), currency));
    summaryCard(painter, kGreen, QStringLiteral("Seçilen dönemdeki alacak hareketleri"),
                QRectF(QPointF(334, 484), QPointF(604, 604)), QStringLiteral("Bu Ekstrede Alacak"),
                panelMoney(Json(totals.credit), currency));
    // Debit minus credit over the listed movements: 500 and 200 give 300, and more credit than
    // debit makes it negative. It is separate from the account's balance, which drawAccount takes
    // from the statement.
    summaryCard(painter, 0xFFD97706, QStringLiteral("Borç eksi alacak hareket toplamı"),
                QRectF(QPointF(620, 484), QPointF(890, 604)), QStringLiteral("Dönem Net Hareketi"),
                panelMoney(Json(totals.debit - totals.credit), currency));
    summaryCard(painter, kBlue, QStringLiteral("Ekstre kapsamındaki kayıt"),
                QRectF(QPointF(906, 484), QPointF(1192, 604)), QStringLiteral("Hareket Sayısı"),
                QString::number(totals.count));
}

// Draws the movements of one page from top to bottom. It has no check for the lower edge, so it
// paints every row it is given; the caller must have split the rows into pages beforehand, as
// build() does.
void drawRows(QPainter &painter, const std::vector<Json> &rows, const Json &statement, const QString &currency)
{
    // Asked once, so the column's heading and its cells appear or disappear together.
    const bool balances = statementPrintsRunningBalance(statement);
    card(painter, QRectF(QPointF(48, 632), QPointF(1192, 1532)));
    text(painter, QStringLiteral("Hesap Hareketleri"), 78, 662, 420, kInk, kBlack, 21);
    text(painter, QStringLiteral("%1 hareket bu sayfada gösteriliyor").arg(rows.size()), 78, 695, 400, kGrey, kSemiBold,
         13);

    roundedRect(painter, QRectF(QPointF(78, 744), QPointF(1162, 798)), 13, 0xFFEAF1FF);
    // The positions and widths of these headings are repeated for the cells in the loop below. A
    // column that is moved or widened has to change in both places.
    tableText(painter, QStringLiteral("Tarih"), kInk, 88, 760, 98, Qt::AlignLeft, true);
    tableText(painter, QStringLiteral("Vade"), kInk, 188, 760, 98, Qt::AlignLeft, true);
    tableText(painter, QStringLiteral("Ödeme / İşlem"), kInk, 290, 760, 155, Qt::AlignLeft, true);
    tableText(painter, QStringLiteral("Açıklama"), kInk, 450, 760, 205, Qt::AlignLeft, true);
    tableText(painter, QStringLiteral("Evr.No"), kInk, 658, 760, 110, Qt::AlignLeft, true);
    tableText(painter, QStringLiteral("Borç"), kInk, 772, 760, 108, Qt::AlignRight, true);
    tableText(painter, QStringLiteral("Alacak"), kInk, 884, 760, 108, Qt::AlignRight, true);
    // Balances walked back from an unconfirmed closing balance would read as facts: left out.
    if (balances)
        tableText(painter, QStringLiteral("Bakiye"), kInk, 996, 760, 150, Qt::AlignRight, true);

    if (rows.empty())
        text(painter, QStringLiteral("Seçilen dönemde cari hareket bulunmuyor."), 94, 831, 900, kGrey, kSemiBold, 16);

    // The header band ends at 798, so the first row's text starts 15 below it.
    double y = 813;
    for (std::size_t j = 0; j < rows.size(); ++j) {
        const Json &row = rows[j];
        const double height = statementRowHeight(row);
        // Every second row is tinted, counted within the page, so each page starts with a plain
        // row. The band begins 7 above the text and is as high as the whole row, product lines
        // included.
        if (j % 2 == 1)
            roundedRect(painter, QRectF(78, y - 7, 1162 - 78, height), 10, 0xFFF8FAFD);
        const double debit = panelReadNumber(jsonMember(row, "baseDebitAmount")).value_or(0.0);
        const double credit = panelReadNumber(jsonMember(row, "baseCreditAmount")).value_or(0.0);
        tableText(painter, statementRowDate(row), kGrey, 88, y, 98);
        tableText(painter, statementRowDueDate(row), kGrey, 188, y, 98);
        tableText(painter, statementRowTypeLabel(row), kInk, 290, y, 155, Qt::AlignLeft, true);
        tableText(painter, statementRowDescription(row), kGrey, 450, y, 205);
        tableText(painter, statementRowDocumentNo(row), kGrey, 658, y, 110);
        // An amount that is zero, missing or unreadable prints as a grey dash, so the coloured
        // side shows at a glance which way the movement went.
        tableText(painter, debit > 0 ? panelMoney(Json(debit), currency) : QStringLiteral("-"),
                  debit > 0 ? kRed : kGrey, 772, y, 108, Qt::AlignRight);
        tableText(painter, credit > 0 ? panelMoney(Json(credit), currency) : QStringLiteral("-"),
                  credit > 0 ? kGreen : kGrey, 884, y, 108, Qt::AlignRight);
        if (balances) {
            const bool negative = panelReadNumber(jsonMember(row, "runningBalance")).value_or(0.0) < 0;
            tableText(painter, statementRunningBalanceText(row, currency), negative ? kRed : kInk, 996, y, 150,
                      Qt::AlignRight, true);
        }
        const std::vector<StatementLineTexts> lines = statementRowLines(row, currency);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            // Product lines stand 39 apart under the row's own text: the first at y + 36, the
            // second at y + 75.
            const double lineY = y + 36 + 39 * double(k);
            text(painter, lines[k].product, 106, lineY, 500, kGrey, kBold, 11, Qt::AlignLeft, 1);
            text(painter, lines[k].amounts, 615, lineY, 515, kGrey, kBold, 11, Qt::AlignRight, 1);
        }
        // The note about further lines goes to y + 114, which is 36 + 2 × 39, the place right
        // after two product lines.
        if (const int hidden = statementRowHiddenLines(row); hidden > 0)
            text(painter, QStringLiteral("+ %1 ürün satırı daha").arg(hidden), 106, y + 114, 350, kBlue, kBold, 10);
        // The next row starts where this height ends, so statementRowHeight must cover all that
        // was drawn for the row, the product lines and the note as well. A new line of text here
        // needs more height there.
        y += height;
    }
}

void drawFooter(QPainter &painter, const Json &statement, const QDateTime &madeAt)
{
    text(painter,
         QStringLiteral("Dönem toplamları yalnız bu ekstrede listelenen hareketlerin sunum özetidir; güncel bakiye "
                        "Korvane ERP sunucusundan alınmıştır."),
         78, 1452, 1050, kGrey, kSemiBold, 11);
    // Below the note, inside the movements card: what the reader must not take for a fact.
    const QStringList warnings = statementPdfWarnings(statement);
    // Warnings are cut to one line each and step down by 17 from 1474. The card ends at 1532, so
    // three fit inside it: the third starts at 1508 and is about 13 high.
    for (int i = 0; i < warnings.size(); ++i)
        text(painter, warnings[i], 78, 1474 + 17 * i, 1050, kRed, kBold, 11, Qt::AlignLeft, 1);

    painter.setPen(QPen(QColor::fromRgba(kBorder), 1));
    painter.drawLine(QPointF(78, 1578), QPointF(1162, 1578));
    text(painter, QStringLiteral("Bu belge Korvane ERP uygulaması kullanılarak oluşturulmuştur."), 78, 1605, 760, kGrey,
         kBold, 15);
    text(painter, QStringLiteral("www.") + kDomain, 875, 1605, 265, kBlue, kBlack, 15, Qt::AlignRight);
    // The number is formed with the date of the same moment that is printed beside it, so the two
    // agree on every page.
    text(painter, QStringLiteral("Belge No: ") + statementDocumentNumber(statement, madeAt.date()), 78, 1640, 500,
         kFaint, kSemiBold, 12);
    text(painter, QStringLiteral("Oluşturma: ") + panelDate(madeAt), 720, 1640, 420, kFaint, kSemiBold, 12,
         Qt::AlignRight);
}

// Writes a PDF hex string in UTF-16 with its byte order mark, so Turkish letters survive and
// brackets need no escaping: "Eş" becomes <FEFF0045015F>. A character outside the basic plane
// arrives as two QChars and gives two groups of four digits, as UTF-16 wants.
QByteArray pdfText(const QString &value)
{
    QByteArray hex = "<FEFF";
    for (const QChar c : value)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

} // namespace

// Paints one page from start to end and keeps nothing between calls. The rows are those of this
// page alone, while the statement serves the totals, which are therefore the same on every page.
QImage AccountStatementPdf::renderPage(const Json &account, const QString &companyName, const QString &accountName,
                                       const std::vector<Json> &rows, int pageCount, int pageNumber,
                                       const Json &statement, const QDateTime &madeAt)
{
    QImage image(kImageWidth, kImageHeight, QImage::Format_RGB32);
    // An image that could not be allocated is returned as it is; build() takes a null image as
    // failure.
    if (image.isNull())
        return image;
    const QString currency = panelValue(jsonMember(statement, "currencyCode"), QStringLiteral("TRY"));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Must come before any drawing: all coordinates in the helpers are design units, and this
    // stretches them to the pixels of the image.
    painter.scale(kImageWidth / kDesignWidth, kImageHeight / kDesignHeight);
    // A new QImage holds arbitrary memory, so the background has to cover the whole page before
    // anything else is painted.
    painter.fillRect(QRectF(0, 0, kDesignWidth, kDesignHeight), QColor::fromRgba(0xFFF5F7FB));
    drawHeader(painter, companyName, pageCount, pageNumber, statement);
    drawAccount(painter, account, accountName, statement, currency, madeAt);
    drawSummary(painter, statement, currency);
    drawRows(painter, rows, statement, currency);
    drawFooter(painter, statement, madeAt);
    painter.end();
    return image;
}

// The arguments are taken by value because the coroutine suspends between pages; a reference could
// outlive the caller's object. The result is empty as soon as one page cannot be painted or added,
// so a partial statement is never handed out.
QCoro::Task<std::optional<QByteArray>> AccountStatementPdf::build(Json account, QString companyName,
                                                                  QString accountName, Json statement)
{
    const std::vector<Json> rows = statementPdfRows(statement);
    // Each page is a list of indexes into rows, so rows must stay unchanged until the last page is
    // painted.
    const std::vector<std::vector<int>> pages = statementPages(rows);
    // Read once before the loop, so all pages show the same time even when painting runs past
    // midnight.
    const QDateTime madeAt = Clock::instance().now();

    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Korvane Cari Hesap Ekstresi"));
        writer.setCreator(QStringLiteral("Korvane ERP"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        // Declared after the writer and the buffer so that it is destroyed before them, also when
        // the coroutine returns early from the loop.
        QPainter painter;
        for (std::size_t n = 0; n < pages.size(); ++n) {
            // One turn of the event loop a page keeps the window answering on a long statement.
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            std::vector<Json> pageRows;
            for (const int index : pages[n])
                pageRows.push_back(rows[std::size_t(index)]);
            const QImage image = renderPage(account, companyName, accountName, pageRows, int(pages.size()), int(n + 1),
                                            statement, madeAt);
            if (image.isNull())
                co_return std::nullopt;
            // Beginning to paint already opens the first page, so newPage() is called only from
            // the second one on; a call before that would not match the page count printed in the
            // header.
            if (n == 0) {
                if (!painter.begin(&writer))
                    co_return std::nullopt;
            } else if (!writer.newPage()) {
                co_return std::nullopt;
            }
            // Stored losslessly (Flate, as a PNG holds it): the PDF engine would otherwise keep a
            // page as JPEG, and every figure of the statement would carry its artefacts.
            painter.setRenderHint(QPainter::LosslessImageRendering);
            // The image fills the page exactly: no margins, stretched to the page's size.
            painter.drawImage(QRectF(0, 0, writer.width(), writer.height()), image);
        }
        // Ending the painter makes the writer finish the document with its cross-reference table
        // and trailer. withStatementDocumentInfo searches for exactly these, so the bytes may not
        // be used earlier.
        painter.end();
    }
    co_return withStatementDocumentInfo(bytes, QStringLiteral("Korvane ERP"), QStringLiteral("Cari hesap ekstresi"));
}

// Builds first and asks for a place afterwards, so when painting fails the user gets the error
// without having chosen a file for nothing.
QCoro::Task<StatementSaveResult> AccountStatementPdf::share(Json account, QString companyName, QString accountName,
                                                            Json statement, FileSaveChooser *chooser,
                                                            Confirmer *confirmer)
{
    // Taken before the call below, which moves the statement and the account name away.
    const QString name = panelMapValue(statement, {QStringLiteral("accountName")}, accountName);
    const std::optional<QByteArray> bytes =
        co_await build(std::move(account), std::move(companyName), std::move(accountName), std::move(statement));
    if (!bytes) {
        StatementSaveResult failed;
        failed.outcome = StatementSaveOutcome::Failed;
        failed.error = QStringLiteral("Cari ekstre PDF sayfası oluşturulamadı.");
        co_return failed;
    }
    co_return co_await shareAccountStatementFile(*bytes, statementFileName(name, Clock::instance().now().date()),
                                                 chooser, confirmer);
}

// Asks for a path, confirms a replacement where needed and writes the file. The chooser must not
// be null; the confirmer may be.
QCoro::Task<StatementSaveResult> shareAccountStatementFile(QByteArray bytes, QString fileName, FileSaveChooser *chooser,
                                                           Confirmer *confirmer)
{
    StatementSaveResult result;
    FileSaveRequest request;
    request.title = QStringLiteral("Cari Ekstre PDF Kaydet");
    request.suggestedName = fileName;
    request.filterLabel = QStringLiteral("PDF");
    request.suffix = QStringLiteral("pdf");
    const std::optional<QString> chosen = co_await chooser->chooseSaveFile(std::move(request));
    // Cancelling is no failure: the result goes back as it was constructed, without an error text.
    if (!chosen || chosen->isEmpty())
        co_return result;
    const QString path = statementSavePath(*chosen);
    // The chooser asked about the name it answered; a file under the longer name was never shown.
    if (path != *chosen && QFileInfo::exists(path)) {
        ConfirmRequest replace;
        replace.title = QStringLiteral("Dosya Zaten Var");
        replace.message =
            QStringLiteral("%1 zaten var. Yerine yeni ekstre kaydedilsin mi?").arg(QFileInfo(path).fileName());
        replace.cancelText = QStringLiteral("Vazgeç");
        replace.confirmText = QStringLiteral("Değiştir");
        bool replaceIt = false;
        // Without a confirmer nobody can agree, so the existing file is kept and nothing is
        // written.
        if (confirmer)
            replaceIt = co_await confirmer->confirm(std::move(replace));
        if (!replaceIt)
            co_return result;
    }
    // QSaveFile writes to a temporary file and puts it in place only on commit(). After a failed
    // or short write an older statement under this name is still whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        result.outcome = StatementSaveOutcome::Failed;
        result.error = file.errorString();
        co_return result;
    }
    result.outcome = StatementSaveOutcome::Saved;
    co_return result;
}

// Adds the author and subject as an incremental update: the original bytes stay untouched, and a
// new copy of the information object, a small cross-reference section and a trailer are appended.
// Where an expected piece is not found the document is returned unchanged, since a PDF without
// these entries still opens.
QByteArray withStatementDocumentInfo(const QByteArray &pdf, const QString &author, const QString &subject)
{
    const int trailerAt = pdf.lastIndexOf("trailer");
    const int startXrefAt = pdf.lastIndexOf("startxref");
    // The second test also covers a missing "startxref", whose -1 is below any trailer position.
    if (trailerAt < 0 || startXrefAt < trailerAt)
        return pdf;
    // Latin-1 maps each byte to one character, so no byte of the trailer can be lost or joined
    // with another.
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startXrefAt - trailerAt));
    static const QRegularExpression infoRef(QStringLiteral(R"(/Info\s+(\d+)\s+(\d+)\s+R)"));
    static const QRegularExpression rootRef(QStringLiteral(R"(/Root\s+(\d+\s+\d+\s+R))"));
    static const QRegularExpression size(QStringLiteral(R"(/Size\s+(\d+))"));
    static const QRegularExpression startXref(QStringLiteral(R"(startxref\s+(\d+))"));
    const QRegularExpressionMatch info = infoRef.match(trailer);
    const QRegularExpressionMatch root = rootRef.match(trailer);
    const QRegularExpressionMatch count = size.match(trailer);
    const QRegularExpressionMatch previous = startXref.match(QString::fromLatin1(pdf.mid(startXrefAt)));
    if (!info.hasMatch() || !root.hasMatch() || !count.hasMatch() || !previous.hasMatch())
        return pdf;

    // The writer's own dictionary, kept whole, with the two entries it cannot write.
    const QByteArray objectHead = info.captured(1).toLatin1() + ' ' + info.captured(2).toLatin1() + " obj";
    // The line break in front keeps object 1 from being found inside another number: "1 0 obj"
    // also occurs in "11 0 obj".
    const int objectAt = pdf.indexOf("\n" + objectHead);
    const int open = objectAt < 0 ? -1 : pdf.indexOf("<<", objectAt);
    const int end = objectAt < 0 ? -1 : pdf.indexOf("endobj", objectAt);
    // Searched backwards from "endobj", so the closing mark is the last one of the object, even if
    // the dictionary holds another inside.
    const int close = end < 0 ? -1 : pdf.lastIndexOf(">>", end);
    if (open < 0 || close < open)
        return pdf;
    // Copied without its closing ">>", which is written again after the two new entries.
    QByteArray dictionary = pdf.mid(open, close - open);
    dictionary += "/Author " + pdfText(author) + "\n/Subject " + pdfText(subject) + "\n>>";

    QByteArray update = pdf;
    if (!update.endsWith('\n'))
        update += '\n';
    // Taken after the line break was added, so it points at the first digit of the object number,
    // where a reader expects the object to start.
    const qsizetype objectOffset = update.size();
    // The object keeps its number and generation. Readers follow the newest cross-reference entry,
    // so this copy takes the place of the earlier one.
    update += objectHead + '\n' + dictionary + "\nendobj\n";
    const qsizetype xrefOffset = update.size();
    // Each entry must be exactly 20 bytes long: ten digits of offset, a space, five of generation,
    // a space, the letter, a space and the line break. Offset 48213 becomes "0000048213 00000 n ".
    // Dropping the space before the line break would shift every entry after it.
    update += "xref\n0 1\n0000000000 65535 f \n" + info.captured(1).toLatin1() + " 1\n"
              + QByteArray::number(objectOffset).rightJustified(10, '0') + ' '
              + info.captured(2).toLatin1().rightJustified(5, '0') + " n \n";
    // The size stays the same because no new object number is used. Root and Info are repeated
    // since readers start from the last trailer, and Prev leads them to the earlier table, where
    // all other objects are still listed.
    update += "trailer\n<<\n/Size " + count.captured(1).toLatin1() + "\n/Root " + root.captured(1).toLatin1()
              + "\n/Info " + info.captured(1).toLatin1() + ' ' + info.captured(2).toLatin1() + " R\n/Prev "
              + previous.captured(1).toLatin1() + "\n>>\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return update;
}

} // namespace korvane
