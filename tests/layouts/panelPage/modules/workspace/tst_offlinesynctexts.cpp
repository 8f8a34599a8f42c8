/*
 * Checks the functions that turn the outbox's state into the words and icons of the header badge
 * and the synchronisation centre. Each goes from plain values or a parsed JSON row to a text or a
 * small view, so no server, database or window is needed. The cases sit in the _data functions,
 * one named row each, and the test of the same name runs once per row. Enum values travel through
 * the tables as int, and optional results are written as a special value, such as an empty text or
 * -1, which the test turns back.
 */
#include "layouts/panelPage/modules/workspace/offlineSyncTexts.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_offlinesynctexts {

using namespace korvane;

class TestOfflineSyncTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void badge_data();
    void badge();
    void statusText_data();
    void statusText();
    void rows_data();
    void rows();
    void conflictRowShowsItsChange_data();
    void conflictRowShowsItsChange();
    void lastSync();
    void unusableFile_data();
    void unusableFile();
};

void TestOfflineSyncTexts::badge_data()
{
    QTest::addColumn<bool>("offline");
    QTest::addColumn<int>("pending");
    QTest::addColumn<int>("conflicts");
    QTest::addColumn<QString>("text"); // "" for no badge
    QTest::addColumn<int>("icon");

    // With nothing to tell there is no badge at all. The -1 is only a filler, since the icon is
    // compared only when a badge exists.
    QTest::newRow("online, empty") << false << 0 << 0 << "" << -1;
    QTest::newRow("offline, nothing pending") << true << 0 << 0 << "İnternet yok" << int(OfflineBadge::Icon::CloudOff);
    QTest::newRow("offline, 3 pending") << true << 3 << 0 << "İnternet yok · 3 işlem bekliyor"
                                        << int(OfflineBadge::Icon::CloudOff);
    QTest::newRow("online, 2 pending") << false << 2 << 0 << "2 işlem kaydedilecek"
                                       << int(OfflineBadge::Icon::CloudUpload);
    // A conflict hides everything else, online or offline: of five pending and one conflict, only
    // the conflict is counted in the text.
    QTest::newRow("conflict wins online")
        << false << 5 << 1 << "1 işlemde sorun var" << int(OfflineBadge::Icon::Problem);
    QTest::newRow("conflict wins offline")
        << true << 5 << 1 << "1 işlemde sorun var" << int(OfflineBadge::Icon::Problem);
}

void TestOfflineSyncTexts::badge()
{
    QFETCH(bool, offline);
    QFETCH(int, pending);
    QFETCH(int, conflicts);
    QFETCH(QString, text);
    QFETCH(int, icon);
    const auto badge = offlineSyncBadge(offline, pending, conflicts);
    // An empty expected text stands for no badge, so this line checks both directions: a badge
    // where none belongs fails just as a missing one does.
    QCOMPARE(badge.has_value(), !text.isEmpty());
    if (badge) {
        QCOMPARE(badge->text, text);
        QCOMPARE(int(badge->icon), icon);
    }
}

void TestOfflineSyncTexts::statusText_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("pending") << "PENDING"
                             << "Bekliyor";
    // A retry is shown like a first attempt; for the user both are simply waiting.
    QTest::newRow("retry") << "RETRY"
                           << "Bekliyor";
    QTest::newRow("synced") << "SYNCED"
                            << "Senkronize";
    QTest::newRow("conflict") << "CONFLICT"
                              << "Çakışma";
    QTest::newRow("failed") << "FAILED"
                            << "Hata";
    QTest::newRow("discarded") << "DISCARDED"
                               << "Kaldırıldı";
    // A status without a translation is shown as it stands instead of being hidden. The match is
    // exact, which is why "failed" in lower case passes through as well.
    QTest::newRow("other passes through") << "WEIRD"
                                          << "WEIRD";
    QTest::newRow("lower case is other") << "failed"
                                         << "failed";
    QTest::newRow("none") << ""
                          << "";
}

void TestOfflineSyncTexts::statusText()
{
    QFETCH(QString, status);
    QFETCH(QString, text);
    QCOMPARE(offlineStatusText(status), text);
}

void TestOfflineSyncTexts::rows_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("discardable");

    // Without an error the subtitle is the status alone, with no separator after it.
    QTest::newRow("synced") << QByteArray(
        R"({"method":"POST","path":"/companies/c1/accounts","status":"SYNCED","last_error":null})")
                            << "POST /companies/c1/accounts"
                            << "Senkronize" << int(OfflineRowView::Icon::Synced) << false;
    // An error text does not by itself make a problem. The status decides: this row is still to be
    // retried, so it keeps the waiting icon and cannot be discarded.
    QTest::newRow("waiting for a server id") << QByteArray(
        R"({"method":"PATCH","path":"/companies/c1/accounts/offline:k","status":"RETRY","last_error":"Bu işlem daha önce çevrimdışı oluşturulan bir kaydın sunucu kimliğini bekliyor."})")
                                             << "PATCH /companies/c1/accounts/offline:k"
                                             << "Bekliyor · Bu işlem daha önce çevrimdışı oluşturulan bir kaydın "
                                                "sunucu kimliğini bekliyor."
                                             << int(OfflineRowView::Icon::Waiting) << false;
    // Only failed and conflicting rows in this table can be discarded. They are also the ones with
    // the problem icon.
    QTest::newRow("failed offers discard") << QByteArray(
        R"({"method":"POST","path":"/p","status":"FAILED","last_error":"Girilen bilgileri kontrol edip tekrar deneyin."})")
                                           << "POST /p"
                                           << "Hata · Girilen bilgileri kontrol edip tekrar deneyin."
                                           << int(OfflineRowView::Icon::Problem) << true;
    QTest::newRow("discarded has no button") << QByteArray(
        R"({"method":"POST","path":"/p","status":"DISCARDED","last_error":"Kullanıcı tarafından yerel kuyruktan kaldırıldı."})")
                                             << "POST /p"
                                             << "Kaldırıldı · Kullanıcı tarafından yerel kuyruktan kaldırıldı."
                                             << int(OfflineRowView::Icon::Waiting) << false;
    // An error made of spaces counts as none; otherwise the subtitle would end in a separator with
    // nothing behind it.
    QTest::newRow("blank error is left out")
        << QByteArray(R"({"method":"POST","path":"/p","status":"CONFLICT","last_error":"   "})") << "POST /p"
        << "Çakışma" << int(OfflineRowView::Icon::Problem) << true;
    // All fields are missing and must not make the function fail. The title is method, space and
    // path, so two empty parts leave a single space.
    QTest::newRow("empty row") << QByteArray("{}") << " "
                               << "" << int(OfflineRowView::Icon::Waiting) << false;
}

void TestOfflineSyncTexts::rows()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(int, icon);
    QFETCH(bool, discardable);
    // The row is kept as text in the table and parsed here, in the shape the outbox gives it:
    // missing fields, null and blank texts all stay distinct.
    const OfflineRowView view = offlineRowView(Json::parse(row.toStdString()));
    QCOMPARE(view.title, title);
    QCOMPARE(view.subtitle, subtitle);
    QCOMPARE(int(view.icon), icon);
    QCOMPARE(view.discardable, discardable);
}

void TestOfflineSyncTexts::conflictRowShowsItsChange_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("recordText");
    QTest::addColumn<QStringList>("changeLines");
    QTest::addColumn<QString>("moduleKey");
    QTest::addColumn<QString>("recordId"); // what "Kaydı Aç" opens in the module

    // The body is itself JSON stored as a text inside the row, hence the escaped quotes.
    // expectedUpdatedAt only guards the version, so the expected change lines name the telephone
    // alone.
    const QByteArray body = R"("body_json":"{\"telephone\":\"0312 222\",\"expectedUpdatedAt\":\"v1\"}")";
    // The refusal carries the record, so the row can name the account and set the present
    // telephone beside the one that was sent.
    QTest::newRow("refusal holding the record")
        << (QByteArray(R"({"method":"PATCH","path":"/companies/c1/accounts/a1","status":"CONFLICT",)") + body
            + R"(,"response_json":"{\"details\":{\"current\":{\"id\":\"a1\",\"accountName\":\"Yıldız\",\"telephone\":\"0312 999\"}}}"})")
        << QStringLiteral("Cari hesap «Yıldız»")
        << QStringList{QStringLiteral("Telefon: gönderilen «0312 222» · şu an «0312 999»")} << "cari"
        << "a1";
    // Without the record the id from the path stands in for the name, and the line gives just the
    // sent value. The module and the id are still known, so the record can be opened.
    QTest::newRow("record not known")
        << (QByteArray(R"({"method":"PATCH","path":"/companies/c1/accounts/a1","status":"CONFLICT",)") + body
            + R"(,"response_json":null})")
        << QStringLiteral("Cari hesap a1") << QStringList{QStringLiteral("Telefon: gönderilen «0312 222»")} << "cari"
        << "a1";
    // The kind of record and its module come from the path: "despatches" leads to "irsaliye" and
    // the last part is the id. The field's label does not depend on the kind, so the telephone is
    // named the same way here.
    QTest::newRow("draft of a despatch")
        << (QByteArray(R"({"method":"PATCH","path":"/companies/c1/despatches/d7","status":"CONFLICT",)") + body
            + R"(,"response_json":null})")
        << QStringLiteral("E-İrsaliye taslağı d7") << QStringList{QStringLiteral("Telefon: gönderilen «0312 222»")}
        << "irsaliye"
        << "d7";
    // A failure is no conflict: the change is not shown.
    QTest::newRow("failed row")
        << (QByteArray(R"({"method":"PATCH","path":"/companies/c1/accounts/a1","status":"FAILED",)") + body + "}")
        << QString() << QStringList() << ""
        << "";
}

void TestOfflineSyncTexts::conflictRowShowsItsChange()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, recordText);
    QFETCH(QStringList, changeLines);
    QFETCH(QString, moduleKey);
    QFETCH(QString, recordId);
    const OfflineRowView view = offlineRowView(Json::parse(row.toStdString()));
    QCOMPARE(view.recordText, recordText);
    QCOMPARE(view.changeLines, changeLines);
    QCOMPARE(view.moduleKey, moduleKey);
    QCOMPARE(view.recordId, recordId);
}

void TestOfflineSyncTexts::lastSync()
{
    QCOMPARE(offlineLastSyncText(std::nullopt), QStringLiteral("Henüz sync yok"));
    // Built in local time, the time the user reads. Five past nine needs both zeros, "09:05"
    // rather than "9:5".
    const QDateTime fivePastNine(QDate(2026, 12, 14), QTime(9, 5), Qt::LocalTime);
    QCOMPARE(offlineLastSyncText(fivePastNine), QStringLiteral("Son sync 09:05"));
}

void TestOfflineSyncTexts::unusableFile_data()
{
    QTest::addColumn<bool>("setAside");
    // A QTest column has to hold a plain value, so -1 stands for a count that could not be read.
    // That is not the same as 0, which says that nothing was waiting.
    QTest::addColumn<qint64>("waiting"); // -1: not countable
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    const QString kept = QStringLiteral("C:\\Korvane\\ERP\\korvane_offline_v1.damaged-20261215-224000.db");
    QTest::newRow("set aside with three waiting")
        << true << qint64(3) << kept
        << QStringLiteral("Kenara alınan yerel DB: ") + kept + QStringLiteral(" · 3 bekleyen işlem gönderilemedi");
    QTest::newRow("set aside, nothing waiting")
        << true << qint64(0) << kept
        << QStringLiteral("Kenara alınan yerel DB: ") + kept + QStringLiteral(" · bekleyen işlem yoktu");
    QTest::newRow("set aside, not countable")
        << true << qint64(-1) << kept
        << QStringLiteral("Kenara alınan yerel DB: ") + kept + QStringLiteral(" · bekleyen işlem sayısı okunamadı");
    // A file that could not be moved gets a different text: it says that offline operations cannot
    // be kept for now and leaves the count out.
    QTest::newRow("left in place") << false << qint64(-1) << QStringLiteral("C:\\Korvane\\ERP\\korvane_offline_v1.db")
                                   << QStringLiteral("Açılamayan yerel DB: C:\\Korvane\\ERP\\korvane_offline_v1.db · "
                                                     "çevrimdışı işlemler açılana kadar saklanamıyor.");
}

void TestOfflineSyncTexts::unusableFile()
{
    QFETCH(bool, setAside);
    QFETCH(qint64, waiting);
    QFETCH(QString, path);
    QFETCH(QString, text);
    // Turns the table's -1 into an empty optional; 0 and 3 are passed on as real counts.
    const UnusableStoreFile file{path, setAside, waiting < 0 ? std::nullopt : std::optional<qint64>(waiting), {}};
    QCOMPARE(offlineUnusableFileText(file), text);
}

// Nothing here creates a widget, so the tests run without a GUI application.
KORVANE_TEST_GUILESS_MAIN(TestOfflineSyncTexts)

} // namespace tst_offlinesynctexts
#include "tst_offlinesynctexts.moc"
