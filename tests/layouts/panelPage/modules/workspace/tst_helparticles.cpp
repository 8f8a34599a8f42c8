// The help centre's fixed articles and their search: which articles a query and a subject
// group find (by article number), the Turkish lower-casing ("İ" is "i", "I" is "ı"), and the
// small rules of the guide's percentage and the check rows' marks.
#include "layouts/panelPage/modules/workspace/helpArticles.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_helparticles {

using namespace korvane;

using Numbers = QList<int>;

// The articles' order is part of what is tested: the filter rows name articles by number, so
// inserting or moving one shifts the expected lists as well as the step counts.
class TestHelpArticles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void table();
    void categories();
    void filter_data();
    void filter();
    void percent_data();
    void percent();
    void marks_data();
    void marks();
};

void TestHelpArticles::table()
{
    const std::vector<HelpArticle> &articles = helpArticles();
    // Must come before the loops: a wrong size ends the test here, before they index 34 entries.
    QCOMPARE(int(articles.size()), 34);
    const int stepCounts[] = {8, 5, 4, 6, 5, 5, 5, 4, 4, 4, 3, 4, 3, 3, 3, 3, 3,
                              4, 4, 4, 4, 4, 4, 3, 4, 4, 4, 4, 4, 7, 4, 4, 3, 2};
    for (int i = 0; i < 34; ++i)
        QCOMPARE(articles[size_t(i)].steps.size(), stepCounts[i]);
    // Index 15 is article 16, the one the "defter" search below expects.
    QCOMPARE(articles[15].title, QStringLiteral("Büyük Defter nedir?"));
    QCOMPARE(articles[33].steps.last(),
             QStringLiteral("Şube erişimi, kullanıcının hangi şubelerin verilerini görebileceğini sınırlar."));
    // Index 7 is article 8. The filter's rows about notes depend on this one note.
    for (int i = 0; i < 34; ++i)
        QCOMPARE(articles[size_t(i)].note.isEmpty(), i != 7); // only "Cari hesap nedir?" has a note
}

void TestHelpArticles::categories()
{
    // The order counts too. "Tümü" comes first and stands for no restriction by group.
    QCOMPARE(helpCategories(), (QStringList{"Tümü", "Başlangıç", "Cari", "Satış", "E-Belge", "Stok", "Üretim",
                                            "Muhasebe", "Alış", "Perakende", "Ticaret", "İnsan Kaynakları", "Finans",
                                            "Bildirim", "Tahsilat", "Sistem", "Yetki"}));
}

void TestHelpArticles::filter_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("category");
    QTest::addColumn<Numbers>("expected"); // article numbers, from 1

    Numbers all;
    for (int i = 1; i <= 34; ++i)
        all.append(i);
    QTest::newRow("empty shows all") << QString() << "Tümü" << all;
    QTest::newRow("blank shows all") << "   "
                                     << "Tümü" << all;
    QTest::newRow("group alone") << QString() << "Muhasebe" << Numbers{14, 15, 16, 17};
    QTest::newRow("defter") << "defter"
                            << "Tümü" << Numbers{16};
    QTest::newRow("mizan") << "mizan"
                           << "Tümü" << Numbers{15, 16};
    // The blanks around the query are dropped and "İ" becomes "i", so the result equals that of
    // "mizan".
    QTest::newRow("capital MİZAN is mizan") << "  MİZAN "
                                            << "Tümü" << Numbers{15, 16};
    // Under the Turkish rule "I" becomes "ı", giving "mızan", which no article contains. Plain
    // lower-casing would wrongly find articles 15 and 16.
    QTest::newRow("dotless capital MIZAN is mızan") << "MIZAN"
                                                    << "Tümü" << Numbers{};
    QTest::newRow("iş emri in steps") << "iş emri"
                                      << "Tümü" << Numbers{5, 6, 7, 13, 22};
    // Must find the same articles as the row above, since "İş" lower-cases to "iş".
    QTest::newRow("İş emri with dotted capital") << "İş emri"
                                                 << "Tümü" << Numbers{5, 6, 7, 13, 22};
    // Notes are not searched: the sign stands in one, yet nothing is found. The next row shows the
    // same with an amount.
    QTest::newRow("lira sign only in a note") << "₺"
                                              << "Tümü" << Numbers{};
    QTest::newRow("amount only in a note") << "6.000"
                                           << "Tümü" << Numbers{};
    // Query and group apply together: an article has to contain the text and belong to the group.
    QTest::newRow("stok within Üretim") << "stok"
                                        << "Üretim" << Numbers{13, 22, 23, 24, 25};
    // The group is compared as written, unlike the query: "Muhasebe" finds four articles and
    // "muhasebe" none.
    QTest::newRow("group must match exactly") << QString() << "muhasebe" << Numbers{};
    QTest::newRow("nothing matches") << "zzzz"
                                     << "Tümü" << Numbers{};
}

void TestHelpArticles::filter()
{
    QFETCH(QString, query);
    QFETCH(QString, category);
    QFETCH(Numbers, expected);
    Numbers found;
    // The filter returns positions from 0 and the table counts from 1. Lists are compared, so the
    // articles must also come in the expected order.
    for (int index : filterHelpArticles(query, category))
        found.append(index + 1);
    QCOMPARE(found, expected);
}

// The sign goes before the number, as Turkish writes it.
void TestHelpArticles::percent_data()
{
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << 0.0 << "%0";
    QTest::newRow("full") << 1.0 << "%100";
    QTest::newRow("half") << 0.5 << "%50";
    // 100 / 6 is about 16.67, so cutting off the fraction would give 16 instead of 17.
    QTest::newRow("one of six") << 1.0 / 6.0 << "%17";
    // 0.125 is exact in binary, so 12.5 is a true tie; rounding halves to the even number would
    // give 12.
    QTest::newRow("exact half rounds up") << 0.125 << "%13";
    // NaN has no whole-number value, so it must be caught before rounding and shown as zero.
    QTest::newRow("unreadable") << std::nan("") << "%0";
}

void TestHelpArticles::percent()
{
    QFETCH(double, progress);
    QFETCH(QString, expected);
    QCOMPARE(setupGuidePercentText(progress), expected);
}

// The marks travel as int, so the column needs no type of its own. Any level that is not
// recognised, the empty one included, falls back to Info.
void TestHelpArticles::marks_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<int>("expected");
    QTest::newRow("PASS") << "PASS" << int(PilotCheckMark::Pass);
    QTest::newRow("ERROR") << "ERROR" << int(PilotCheckMark::Error);
    QTest::newRow("WARN") << "WARN" << int(PilotCheckMark::Warn);
    QTest::newRow("INFO") << "INFO" << int(PilotCheckMark::Info);
    QTest::newRow("missing") << QString() << int(PilotCheckMark::Info);
    // Levels are matched with their case: "pass" gives Info, so a misspelt level never shows as
    // passed.
    QTest::newRow("lower-case pass is unknown") << "pass" << int(PilotCheckMark::Info);
}

void TestHelpArticles::marks()
{
    QFETCH(QString, level);
    QFETCH(int, expected);
    QCOMPARE(int(pilotCheckMark(level)), expected);
}

KORVANE_TEST_GUILESS_MAIN(TestHelpArticles)

} // namespace tst_helparticles
#include "tst_helparticles.moc"
