#pragma once

// Shared pieces of the benchmarks: run mode, timing, realistic records and list answers.

#include "core/apiResult.h"
#include "core/json.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <vector>

namespace korvane::bench {

// The smoke run (CTest) only checks that every benchmark still builds and runs.
bool smokeRun();
void setSmokeRun(bool smoke);
// Iterations of one benchmark: `full` in a measuring run, `smoke` in the smoke run.
int iterationsFor(int full, int smoke = 2);

// Path of the korvane_erp program and of this benchmark program (the RSS probes re-run it).
QString programPath();
QString selfPath();
void setSelfPath(QString path);

// The environment of a child program: offscreen, Istanbul time, and every folder it writes in
// `home` (a run's temporary folder), never the real user's.
QProcessEnvironment benchChildEnvironment(const QTemporaryDir &home);

using Clock = std::chrono::steady_clock;
inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of the whole process (every thread), in milliseconds: a figure that a busy machine
// disturbs less than the wall clock.
double processCpuMs();

// The resident set of this process (VmRSS), in kilobytes; 0 when unreadable.
long residentKilobytes();

inline const QString kCompany = QStringLiteral("c1");
inline const QString kAccountsPath = QStringLiteral("/companies/c1/accounts");
inline const QString kAccountsCacheKey = QStringLiteral("/api/v1/korvane/companies/c1/accounts");

// A current account as the server lists it (about 600 bytes of JSON).
Json accountRecord(int index);
std::vector<Json> accountRecords(int count);
// {"success":true,...,"data":{"items":[...],"pagination":{...}}}
ApiResult listAnswer(const std::vector<Json> &items);

} // namespace korvane::bench
