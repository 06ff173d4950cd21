// Fills the time-zone catalogue's temporary table from data/time-zones.reg, once statement by statement
// and once as one pipeline, against a PostgreSQL server reached through bench/latency-proxy.py at a 10 ms
// and a 50 ms round trip, and prints the times and their ratio.
//
// The server is the one the database tests use: RELOGIO_TEST_PG{HOST,PORT,USER,PASSWORD}, a database
// "control". bench/run starts a throwaway one and runs this.

#include "Database.h"
#include "EmulatedHost.h"
#include "Error.h"
#include "LatencyProxy.h"
#include "Registry.h"
#include "TestCluster.h"
#include "TimeZoneCatalogue.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace relogio;
using namespace relogio::services;
using Clock = std::chrono::steady_clock;

namespace {

// The registry's zones as the program reads them.
std::vector<app::ZoneRow> readZones() {
    QTemporaryDir folder;
    platform::Host host = platform::makeEmulatedHost(folder.path().toStdString());
    return app::readRegistryZones(host.registry()).rows;
}

// The program's steps, one round trip each, in a transaction of their own (the scope lasts until it ends).
std::size_t fillPerRow(DatabaseConnection& c, const std::vector<app::ZoneRow>& zones) {
    c.execute(QStringLiteral("begin"));
    std::size_t rows = 0;
    for (const PipelineStep& step : app::catalogueFillSteps(zones))
        rows = c.executePipeline({step}).back().rows.size();
    c.execute(QStringLiteral("commit"));
    return rows;
}

// The program's steps in one pipeline, as the program sends them.
std::size_t fillPipelined(DatabaseConnection& c, const std::vector<app::ZoneRow>& zones) {
    return c.executePipeline(app::catalogueFillSteps(zones)).back().rows.size();
}

// The median time of `runs` fills, each on a fresh session, as the program's start has.
template <typename Fill>
double medianMs(const ConnectionSettings& settings, int runs, std::size_t expected, Fill fill) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        DatabaseConnection c(settings);
        c.connect();
        const auto start = Clock::now();
        const std::size_t rows = fill(c);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (rows != expected)
            throw Error(QStringLiteral("the table holds %1 rows, not %2").arg(rows).arg(expected));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    relogio::testing::TestCluster cluster = relogio::testing::TestCluster::fromEnvironment();
    // Run by hand, the port alone may name a local server of the usual superuser.
    if (cluster.host.isEmpty())
        cluster.host = QStringLiteral("127.0.0.1");
    if (cluster.user.isEmpty())
        cluster.user = QStringLiteral("postgres");
    const int serverPort = cluster.port;
    if (serverPort == 0) {
        std::fprintf(stderr, "No server: set RELOGIO_TEST_PG{HOST,PORT,USER,PASSWORD} or use bench/run.\n");
        return 2;
    }
    ConnectionSettings settings = cluster.clusterSettings();
    settings.statementTimeout = std::chrono::minutes(1);

    try {
        const std::vector<app::ZoneRow> zones = readZones();
        out << "catalogue fill, " << zones.size() << " zones, median ms of fresh sessions\n";
        out << "round trip  per row  pipeline  ratio\n";
        bool targetMet = true;
        for (const int roundTrip : {10, 50}) {
            relogio::testing::LatencyProxy proxy(serverPort, roundTrip);
            settings.port = proxy.port();
            const int runs = roundTrip == 10 ? 5 : 3;
            const double perRow = medianMs(settings, runs, zones.size(),
                                           [&](DatabaseConnection& c) { return fillPerRow(c, zones); });
            const double pipelined = medianMs(settings, 7, zones.size(),
                                              [&](DatabaseConnection& c) { return fillPipelined(c, zones); });
            const double ratio = perRow / pipelined;
            out << QStringLiteral("%1 ms  %2  %3  %4x\n")
                       .arg(roundTrip, 7)
                       .arg(perRow, 7, 'f', 0)
                       .arg(pipelined, 8, 'f', 0)
                       .arg(ratio, 5, 'f', 1);
            out.flush();
            if (roundTrip == 10 && ratio < 40)
                targetMet = false;
        }
        out << (targetMet ? "target met: the pipeline is at least 40 times faster at 10 ms\n"
                          : "TARGET MISSED: the pipeline is less than 40 times faster at 10 ms\n");
        return targetMet ? 0 : 1;
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
}
