#pragma once

// One current account's statement as an A4 PDF: every page drawn off-screen as one image (no
// text layer) with the header, the account, its balance, four summary cards and the movement
// rows with the first invoice lines under each sales invoice.

#include "core/json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace korvane {

class Confirmer;
class FileSaveChooser;

enum class StatementSaveOutcome { Saved, Cancelled, Failed };
struct StatementSaveResult
{
    StatementSaveOutcome outcome = StatementSaveOutcome::Cancelled;
    QString error; // why it failed
};

class AccountStatementPdf
{
public:
    // Design space of a page; the image is 0.78 of it.
    static constexpr double kDesignWidth = 1240;
    static constexpr double kDesignHeight = 1754;
    static constexpr int kImageWidth = 967;
    static constexpr int kImageHeight = 1368;

    // The PDF's bytes; none when a page could not be drawn. Yields to the event loop before each page.
    static QCoro::Task<std::optional<QByteArray>> build(Json account, QString companyName, QString accountName,
                                                        Json statement);

    // One page as its image; a null image when it could not be made.
    static QImage renderPage(const Json &account, const QString &companyName, const QString &accountName,
                             const std::vector<Json> &rows, int pageCount, int pageNumber, const Json &statement,
                             const QDateTime &madeAt);

    // Builds, asks where to save, writes. Cancelled when the user cancels the save dialog or
    // declines replacing a file. Await it directly: the chooser and confirmer must outlive it.
    static QCoro::Task<StatementSaveResult> share(Json account, QString companyName, QString accountName,
                                                  Json statement, FileSaveChooser *chooser, Confirmer *confirmer);

private:
    AccountStatementPdf() = delete;
};

// Asks where to save `bytes` (suggesting `fileName`), then writes the file whole. A path that
// came back without ".pdf" gets it, and replacing an existing file under that longer name is
// asked first. Await it directly.
QCoro::Task<StatementSaveResult> shareAccountStatementFile(QByteArray bytes, QString fileName, FileSaveChooser *chooser,
                                                           Confirmer *confirmer);

// Adds author and subject to the PDF's document information, which the PDF writer does not
// offer, as an appended update of its information dictionary. The bytes unchanged when they
// do not end as the writer ends them.
QByteArray withStatementDocumentInfo(const QByteArray &pdf, const QString &author, const QString &subject);

} // namespace korvane
