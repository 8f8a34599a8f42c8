/*
 * Gives the benchmarks their common ground: the smoke switch, the paths of the programs to start,
 * a separate environment for child processes, readings of this process's time and memory, and
 * made-up account data. A record depends only on its index, so repeated runs work on the same
 * rows. main sets the switch and its own path before it registers the benchmarks.
 */
#include "benchSupport.h"

#include <QFile>

#include <ctime>

namespace korvane::bench {

namespace {

bool g_smoke = false;
QString g_self;

// accountRecord takes the index modulo 8 for this array and modulo 9 for the next, so both
// divisors have to follow the array lengths. A pair of city and name repeats after 72 rows.
const char *const kCities[] = {"İstanbul", "Ankara", "İzmir", "Bursa", "Antalya", "Konya", "Kayseri", "Eskişehir"};
const char *const kNames[] = {"Anadolu Yapı",       "Ege Gıda",         "Marmara Tekstil",
                              "Karadeniz Lojistik", "Toros Makine",     "Çukurova Tarım",
                              "Boğaziçi Yazılım",   "Kapadokya Turizm", "Trakya Enerji"};

} // namespace

bool smokeRun() { return g_smoke; }
void setSmokeRun(bool smoke) { g_smoke = smoke; }
// Reads the switch at the moment of the call, so a count asked for before setSmokeRun is the full
// one.
int iterationsFor(int full, int smoke) { return g_smoke ? smoke : full; }

QString programPath() { return QStringLiteral(KORVANE_ERP_PROGRAM); }
QString selfPath() { return g_self; }
void setSelfPath(QString path) { g_self = std::move(path); }

// The inserted values replace inherited ones and the rest is passed on. By default a QTemporaryDir
// deletes its directory when destroyed, so home has to outlive the child.
QProcessEnvironment benchChildEnvironment(const QTemporaryDir &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("APPDATA"), home.filePath(QStringLiteral("appdata")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Istanbul"));
    return environment;
}

// Adds up the processor time of all threads, so the difference of two readings can exceed the wall
// time between them.
double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// A result of 0 means the figure could not be read.
long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // From "VmRSS:   51200 kB" the 6-character tag is cut off and the first word left, 51200, is
    // the result.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

Json accountRecord(int index)
{
    // Index 42 becomes 000042, which completes the 12 digits of the id's last group. Six is a
    // minimum width, enough up to index 999,999.
    const std::string number = QStringLiteral("%1").arg(index, 6, 10, QLatin1Char('0')).toStdString();
    Json record = Json::object();
    record["id"] = "69ecc001-d43d-5eca-9190-000000" + number;
    record["accountCode"] = "120.01." + number;
    record["accountName"] = std::string(kNames[index % 9]) + " " + number + " A.Ş.";
    record["accountType"] = index % 3 == 0 ? "SUPPLIER" : "CUSTOMER";
    record["taxNumber"] = "10" + number + "65";
    record["taxOffice"] = "Çankaya";
    record["telephone"] = "0312 851 " + number.substr(2, 2) + " " + number.substr(4, 2);
    record["email"] = "muhasebe" + number + "@ornek.com.tr";
    record["city"] = kCities[index % 8];
    record["currencyCode"] = index % 10 == 0 ? "EUR" : "TRY";
    record["balance"] = double((index * 7919) % 500000) + 0.25 * (index % 4);
    record["balanceSide"] = index % 2 ? "RECEIVABLE" : "PAYABLE";
    record["status"] = index % 17 == 0 ? "PASSIVE" : "ACTIVE";
    record["createdAt"] = "2025-01-06T08:30:00.000Z";
    // The day stays within 01 to 28, so the February date is valid: index 27 gives 28 and index 28
    // gives 01 again.
    record["updatedAt"] =
        QStringLiteral("2025-02-%1T10:15:00.000Z").arg(1 + index % 28, 2, 10, QLatin1Char('0')).toStdString();
    return record;
}

std::vector<Json> accountRecords(int count)
{
    std::vector<Json> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        rows.push_back(accountRecord(i));
    return rows;
}

// Describes one complete page: limit and total both equal the number of items and hasMore is
// false, so nothing is left to fetch.
ApiResult listAnswer(const std::vector<Json> &items)
{
    Json data = Json::object();
    data["items"] = Json(items);
    Json pagination = Json::object();
    pagination["limit"] = int(items.size());
    pagination["offset"] = 0;
    pagination["total"] = int(items.size());
    pagination["hasMore"] = false;
    pagination["nextOffset"] = nullptr;
    data["pagination"] = std::move(pagination);
    Json map = Json::object();
    map["success"] = true;
    map["statusCode"] = 200;
    map["message"] = "";
    map["code"] = nullptr;
    map["requestId"] = "req-bench";
    map["details"] = nullptr;
    map["data"] = std::move(data);
    map["requiresLogin"] = false;
    return ApiResult(std::move(map));
}

} // namespace korvane::bench
