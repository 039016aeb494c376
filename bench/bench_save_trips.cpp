// Round trips and time of saving each group of the large configuration through the delay
// proxy, to the server that TARVEX_DB_DSN and TARVEX_DB_PORT name: run once against a plain
// server and once against a cluster node, the difference is what the cluster costs a save.
// The third pass saves as the window does, each call that waits for the server on a thread of
// its own: what keeping the window alive costs a save. Then the lines once without the change
// history and once with it.
#include "bench/LargeConfig.h"
#include "config/catalogue/CfgGroups.h"
#include "config/database/CCfgWriter.h"
#include "config/document/CCfgDocument.h"
#include "controls/CBusyScope.h"
#include "db/CCfgSchema.h"
#include "db/COdbcConnection.h"
#include "db/ConnectionString.h"
#include "support/CDelayProxy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>

namespace {

std::string Env(const char* name)
{
    return qEnvironmentVariable(name).toStdString();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const int delayMs = qEnvironmentVariableIsSet("TARVEX_BENCH_DELAY_MS")
                            ? qEnvironmentVariableIntValue("TARVEX_BENCH_DELAY_MS")
                            : 2;
    CDelayProxy proxy(static_cast<std::uint16_t>(qEnvironmentVariableIntValue("TARVEX_DB_PORT")), delayMs);
    COdbcConnection db;
    std::string error;
    if (proxy.Port() == 0 ||
        !db.Connect(BuildConnectString(Env("TARVEX_DB_DSN"), Env("TARVEX_DB_USER"), Env("TARVEX_DB_PASS")) +
                        ";PORT=" + std::to_string(proxy.Port()),
                    error)) {
        std::cerr << "cannot connect: " << error << '\n';
        return 1;
    }
    if (!CCfgSchema::CreateCfgTables(db)) {
        std::cerr << "cannot create the tables: " << db.GetLastErrorText() << '\n';
        return 1;
    }
    CCfgDocument document;
    FillLargeConfiguration(document.Store());
    std::printf("server: %s%s\n", Env("TARVEX_DB_DSN").c_str(), db.Role().Note().c_str());
    std::printf("proxy_delay_per_round_trip_ms: %d\n", delayMs);
    // The first save of a group on a cluster node also makes the lock table: the second is
    // what every later save costs.
    for (int pass = 1; pass <= 3; ++pass) {
        for (CfgGroup group : kCfgGroups) {
            std::unique_ptr<CBusyScope> busy;
            if (pass == 3)
                busy = std::make_unique<CBusyScope>(nullptr, QStringLiteral("正在保存..."));
            // One value changed in each group, so that every pass writes: tables that hold
            // what a save would write are left alone.
            CCfgData& cfg = document.Store();
            cfg.CtiPort = std::to_string(8811 + pass);
            cfg.IpoLinkPort = std::to_string(50800 + pass);
            cfg.Extens.SetAt(90000, "pass" + std::to_string(pass));
            proxy.ResetRoundTrips();
            QElapsedTimer clock;
            clock.start();
            const CfgWriteOutcome saved = CCfgWriter::Save(db, document, group, nullptr);
            if (!saved.IsWritten()) {
                std::cerr << "cannot save: " << saved.error << '\n';
                return 1;
            }
            std::printf("save_%d_%s_round_trips: %ld\nsave_%d_%s_ms: %lld\n", pass, CfgGroupKey(group),
                        proxy.RoundTrips(), pass, CfgGroupKey(group),
                        static_cast<long long>(clock.elapsed()));
        }
    }
    // What the change history costs a save of the lines: round trips and the fastest of three
    // saves without it and with it, and the room its entry takes.
    for (const bool recorded : {false, true}) {
        long roundTrips = 0;
        long long fastestMs = -1;
        for (int run = 0; run < 3; ++run) {
            document.Store().Extens.SetAt(90000, "history_" + std::to_string(recorded) + std::to_string(run));
            CfgWriteReason reason;
            reason.recorded = recorded;
            proxy.ResetRoundTrips();
            QElapsedTimer clock;
            clock.start();
            const CfgWriteOutcome saved = CCfgWriter::Save(db, document, CfgGroup::Lines, nullptr, reason);
            const long long ms = clock.elapsed();
            if (!saved.IsWritten()) {
                std::cerr << "cannot save: " << saved.error << '\n';
                return 1;
            }
            roundTrips = proxy.RoundTrips();
            fastestMs = fastestMs < 0 ? ms : std::min(fastestMs, ms);
        }
        const char* word = recorded ? "with_history" : "without_history";
        std::printf("save_lines_%s_round_trips: %ld\nsave_lines_%s_fastest_ms: %lld\n", word, roundTrips,
                    word, fastestMs);
    }
    std::printf(
        "history_entry_lines_bytes: %s\n",
        db.QueryValue("SELECT LENGTH(changes) + LENGTH(before_cfg) + LENGTH(after_cfg) FROM tarvex_history "
                      "ORDER BY id DESC LIMIT 1")
            .c_str());
    // On a plain server: the lines saved with a reader on another connection reading the
    // extensions as fast as it can, first on the tables as they are, then on InnoDB tables.
    if (!db.Role().clusterNode) {
        for (const char* engine : {"as_made", "innodb"}) {
            if (std::string(engine) == "innodb") {
                for (const char* table :
                     {"conf_line", "conf_sip_account", "conf_trunk_item", "conf_trunk_match"})
                    db.ExecuteSql(std::string("ALTER TABLE ") + table + " ENGINE=InnoDB");
            }
            document.Store().Extens.SetAt(90000, std::string("reader_") + engine);
            std::atomic<bool> stop{false};
            std::atomic<long long> longestReadMs{0};
            std::thread reader([&stop, &longestReadMs] {
                COdbcConnection watcher;
                std::string failure;
                if (!watcher.Connect(BuildConnectString(Env("TARVEX_DB_DSN"), Env("TARVEX_DB_USER"),
                                                        Env("TARVEX_DB_PASS")),
                                     failure))
                    return;
                while (!stop) {
                    QElapsedTimer read;
                    read.start();
                    watcher.QueryValue("SELECT COUNT(*) FROM conf_line WHERE type = 0");
                    longestReadMs = std::max(longestReadMs.load(), static_cast<long long>(read.elapsed()));
                }
            });
            proxy.ResetRoundTrips();
            QElapsedTimer clock;
            clock.start();
            const CfgWriteOutcome saved = CCfgWriter::Save(db, document, CfgGroup::Lines, nullptr);
            const long long ms = clock.elapsed();
            stop = true;
            reader.join();
            if (!saved.IsWritten()) {
                std::cerr << "cannot save: " << saved.error << '\n';
                return 1;
            }
            std::printf(
                "save_lines_%s_round_trips: %ld\nsave_lines_%s_ms: %lld\nreader_longest_wait_%s_ms: %lld\n",
                engine, proxy.RoundTrips(), engine, ms, engine, longestReadMs.load());
        }
    }
    return 0;
}
