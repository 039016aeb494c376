// Times loading and saving a large configuration through the program's own code, beside
// the time the mariadb command-line client needs to send the very same statements to the
// same server, one by one: on loopback, and through a proxy that adds a fixed delay per round
// trip as a site's LAN or VPN does. Prints one line per figure, "name: value".
//
// Needs the private server's environment (TARVEX_DB_DSN, TARVEX_DB_USER, TARVEX_DB_PASS,
// TARVEX_DB_PORT); bench/run.sh provides it. TARVEX_BENCH_DELAY_MS sets the proxy's delay
// (default 2).
#include "bench/LargeConfig.h"
#include "config/data/CCfgData.h"
#include "config/database/CCfgDb.h"
#include "config/database/CQuietProgress.h"
#include "config/document/CCfgDocument.h"
#include "db/ConnectionString.h"
#include "db/IOtlConnection.h"
#include "db/IOtlRecordset.h"
#include "db/SqlLiteral.h"
#include "support/CDelayProxy.h"
#include "support/ProxyDataSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>

namespace {

// Each figure is the best of this many rounds. One failed round makes the whole figure -1.
constexpr int kRounds = 3;

std::string Env(const char* name)
{
    return qEnvironmentVariable(name).toStdString();
}

bool Run(const std::string& sql)
{
    // Runs on the shared connection. On failure, prints the statement and the error.
    IOtlConnection* db = IOtlConnection::getInstance();
    if (db->ExecuteSql(sql))
        return true;
    std::cerr << sql << ": " << db->GetLastErrorText() << '\n';
    return false;
}

bool SaveAll()
{
    CCfgDb* cfgDb = GetCfgDb();
    // The && stops at the first group that fails to save.
    return cfgDb->SaveSysCfg() && cfgDb->SaveDevCfg() && cfgDb->SaveLineCfg();
}

bool LoadAll()
{
    *GetCfgData() = CCfgData();
    CQuietProgress progress;
    return GetCfgDb()->LoadCfg(progress);
}

struct Captured
{
    // Both stay -1 when the capture failed. Statements can exceed requests when one request holds
    // several.
    int requests = -1;   // texts the server was asked to run
    int statements = -1; // statements they held
};

/// The statements of `work` as the server received them, from its general log, one per
/// line in `file`.
Captured CaptureStatements(const std::function<bool()>& work, const QString& file)
{
    Captured captured;
    // Truncating first leaves in the log only what `work` sends. The log goes to a table so the
    // capture can read it back through SQL.
    if (!Run("SET GLOBAL log_output = 'TABLE'") || !Run("TRUNCATE TABLE mysql.general_log") ||
        !Run("SET GLOBAL general_log = 1"))
        return captured;
    const bool done = work();
    // The log is switched off whether or not `work` succeeded.
    Run("SET GLOBAL general_log = 0");
    if (!done)
        return captured;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return captured;
    // Only this session's queries are read, in order. The statement that switches the log off is
    // left out.
    const RecordsetPtr rows(IOtlConnection::getInstance()->OpenRecordset(
        "SELECT argument FROM mysql.general_log WHERE thread_id = CONNECTION_ID() AND command_type IN "
        "('Query', 'Execute') "
        "AND argument NOT LIKE 'SET GLOBAL general_log%' ORDER BY event_time"));
    if (!rows)
        return captured;
    // The counts go from -1 to 0 only once the log could be read.
    captured = {0, 0};
    for (; !rows->IsEof(); ++captured.requests) {
        rows->FetchNext();
        // A request holding several statements is split. Each is written with ";\n", so the client
        // file holds one statement per line.
        for (const std::string& statement : SplitSqlStatements(rows->GetFieldString(1))) {
            out.write(QByteArray::fromStdString(statement));
            out.write(";\n");
            ++captured.statements;
        }
    }
    return captured;
}

/// Milliseconds `program` needs to run to its end with `arguments`, reading `input` when one
/// is named; -1 when it fails.
qint64 TimeProgram(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& environment, const QString& input = QString())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!input.isEmpty())
        process.setStandardInputFile(input);
    // Output is discarded and errors are forwarded. The time includes the process's own start.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    // The program gets up to 600000 ms (ten minutes). A crash or a nonzero exit code counts as
    // failure.
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return -1;
    return clock.elapsed();
}

/// The mariadb client's arguments to log in through `port`.
QStringList ClientLogin(const QString& port)
{
    return {QStringLiteral("--no-defaults"),
            QStringLiteral("--batch"),
            QStringLiteral("-h127.0.0.1"),
            QStringLiteral("-P") + port,
            QStringLiteral("-u") + qEnvironmentVariable("TARVEX_DB_USER"),
            QStringLiteral("-p") + qEnvironmentVariable("TARVEX_DB_PASS"),
            qEnvironmentVariable("TARVEX_DB_NAME")};
}

/// Milliseconds the command-line client needs for the statements of `file`, sent one by one
/// to `port`.
qint64 TimeClient(const QString& file, const QString& port)
{
    return TimeProgram(QStringLiteral("mariadb"), ClientLogin(port), QProcessEnvironment::systemEnvironment(),
                       file);
}

qint64 Best(const std::function<qint64()>& once)
{
    // Example: 120, 110 and 130 ms give 110. A -1 in any round returns -1 at once.
    qint64 best = -1;
    for (int round = 0; round < kRounds; ++round) {
        const qint64 ms = once();
        if (ms < 0)
            return -1;
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

qint64 Timed(const std::function<bool()>& work)
{
    QElapsedTimer clock;
    clock.start();
    // The time is -1 when `work` reports failure.
    return work() ? clock.elapsed() : -1;
}

/// Logs in; `toRead` when a load comes next, which then carries the session's check.
bool ConnectTo(const std::string& extra, bool toRead = false)
{
    IOtlConnection* db = IOtlConnection::getInstance();
    // `extra` is appended to the connect string, e.g. ";PORT=" and the proxy's port, to go through
    // the proxy.
    const std::string connectString =
        BuildConnectString(Env("TARVEX_DB_DSN"), Env("TARVEX_DB_USER"), Env("TARVEX_DB_PASS")) + extra;
    std::string error;
    if (toRead ? db->ConnectToRead(connectString, error) : db->Connect(connectString, error))
        return true;
    std::cerr << "cannot connect: " << error << '\n';
    return false;
}

void Print(const char* name, long long value)
{
    std::printf("%s: %lld\n", name, value);
}

void PrintRatio(const std::string& name, qint64 part, qint64 whole)
{
    // The ratio is -1.0 when `whole` is not positive, e.g. a client time of -1.
    std::printf("%s: %.1f\n", name.c_str(), whole > 0 ? double(part) / double(whole) : -1.0);
}

/// Start-up (login and loading) and `tarvex export` through a link of `delayMs` per round
/// trip, beside the mariadb client's login and one query through the same link. False when
/// one of them failed.
bool TimeOverLink(int delayMs, const QTemporaryDir& folder)
{
    const QString serverPort = qEnvironmentVariable("TARVEX_DB_PORT");
    // Each delay gets its own proxy in front of the server's port.
    CDelayProxy proxy(static_cast<std::uint16_t>(serverPort.toUInt()), delayMs);
    const QString proxyPort = QString::number(proxy.Port());
    const std::string link = "link_" + std::to_string(delayMs) + "ms_";

    const qint64 clientMs = Best([&] {
        return TimeProgram(
            QStringLiteral("mariadb"),
            ClientLogin(proxyPort) +
                QStringList{QStringLiteral("-e"),
                            QStringLiteral("SELECT value FROM conf_system WHERE Name='CtiAddr'")},
            QProcessEnvironment::systemEnvironment());
    });

    long startupRoundTrips = 0;
    const qint64 startupMs = Best([&] {
        proxy.ResetRoundTrips();
        const qint64 ms =
            Timed([&] { return ConnectTo(";PORT=" + proxyPort.toStdString(), true) && LoadAll(); });
        // After Best, this holds the count of the final round.
        startupRoundTrips = proxy.RoundTrips();
        return ms;
    });

    const QString odbcIni = folder.filePath(QStringLiteral("proxy-%1.ini").arg(delayMs));
    // The ODBC settings file names a data source that points at the proxy's port. The child
    // program finds it through ODBCINI.
    if (!WriteProxyDataSource(odbcIni, qEnvironmentVariable("TARVEX_DB_DSN"),
                              QStringLiteral("tarvex_bench_proxy"), proxy.Port()))
        return false;
    QProcessEnvironment console = QProcessEnvironment::systemEnvironment();
    console.insert(QStringLiteral("ODBCINI"), odbcIni);
    console.insert(QStringLiteral("TARVEX_PASSWORD"), qEnvironmentVariable("TARVEX_DB_PASS"));
    // The XDG folders go into the temporary folder, so the exported program's settings and data
    // files stay out of the user's own.
    console.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    console.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    long exportRoundTrips = 0;
    const qint64 exportMs = Best([&] {
        proxy.ResetRoundTrips();
        const qint64 ms =
            TimeProgram(QStringLiteral(TARVEX_EXECUTABLE),
                        {QStringLiteral("export"), folder.filePath(QStringLiteral("export.json")),
                         QStringLiteral("--dsn"), QStringLiteral("tarvex_bench_proxy"),
                         QStringLiteral("--user"), qEnvironmentVariable("TARVEX_DB_USER")},
                        console);
        exportRoundTrips = proxy.RoundTrips();
        return ms;
    });

    Print((link + "mariadb_client_login_and_one_query_ms").c_str(), clientMs);
    Print((link + "startup_round_trips").c_str(), startupRoundTrips);
    Print((link + "startup_login_and_load_ms").c_str(), startupMs);
    PrintRatio(link + "startup_to_client_ratio", startupMs, clientMs);
    Print((link + "tarvex_export_round_trips").c_str(), exportRoundTrips);
    Print((link + "tarvex_export_ms").c_str(), exportMs);
    PrintRatio(link + "tarvex_export_to_client_ratio", exportMs, clientMs);
    // All three times are printed even when one failed.
    return clientMs >= 0 && startupMs >= 0 && exportMs >= 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (!ConnectTo(""))
        return 1;
    // The tables are created before anything is saved or loaded.
    if (!GetCfgDb()->CreateCfgTables()) {
        std::cerr << "cannot create the tables: " << GetCfgDb()->GetDbError() << '\n';
        return 1;
    }

    // The first fill is untimed. Only the second fill is measured.
    FillLargeConfiguration(*GetCfgData());
    QElapsedTimer fillClock;
    fillClock.start();
    FillLargeConfiguration(*GetCfgData());
    const qint64 fillMs = fillClock.elapsed();

    QTemporaryDir folder;
    const QString saveFile = folder.filePath(QStringLiteral("save.sql"));
    const QString loadFile = folder.filePath(QStringLiteral("load.sql"));
    // Save is captured before load, so the tables already hold the large configuration when the
    // load is captured.
    const Captured save = CaptureStatements(SaveAll, saveFile);
    const Captured load = CaptureStatements(LoadAll, loadFile);
    if (save.statements < 0 || load.statements < 0) {
        std::cerr << "cannot capture the statements: " << GetCfgDb()->GetDbError() << '\n';
        return 1;
    }

    const QString serverPort = qEnvironmentVariable("TARVEX_DB_PORT");
    // The capture's load replaced the store with what was read, so the generated configuration is
    // filled in again before the timed saves.
    FillLargeConfiguration(*GetCfgData());
    const qint64 saveMs = Best([] { return Timed(SaveAll); });
    const qint64 saveClientMs = Best([&] { return TimeClient(saveFile, serverPort); });
    const qint64 loadMs = Best([] { return Timed(LoadAll); });
    const qint64 loadClientMs = Best([&] { return TimeClient(loadFile, serverPort); });

    // The same through a slow link.
    const int delayMs = qEnvironmentVariableIsSet("TARVEX_BENCH_DELAY_MS")
                            ? qEnvironmentVariableIntValue("TARVEX_BENCH_DELAY_MS")
                            : 2;
    CDelayProxy proxy(static_cast<std::uint16_t>(serverPort.toUInt()), delayMs);
    const QString proxyPort = QString::number(proxy.Port());
    // A port of 0 means the proxy is not listening. From here on the program's connection goes
    // through the proxy.
    if (proxy.Port() == 0 || !ConnectTo(";PORT=" + proxyPort.toStdString()))
        return 1;
    // Filled again so this save writes the generated content, as the loopback saves did.
    FillLargeConfiguration(*GetCfgData());
    proxy.ResetRoundTrips();
    const qint64 slowSaveMs = Timed(SaveAll);
    const long saveRoundTrips = proxy.RoundTrips();
    proxy.ResetRoundTrips();
    const qint64 slowLoadMs = Timed(LoadAll);
    const long loadRoundTrips = proxy.RoundTrips();
    // As in the window: a save after the load, nobody else having written since, so the
    // digests the load left spare the save its reads.
    proxy.ResetRoundTrips();
    const qint64 slowSaveAfterLoadMs = Timed(SaveAll);
    const long saveAfterLoadRoundTrips = proxy.RoundTrips();
    // The client sends the same captured statement files through the same proxy.
    const qint64 slowSaveClientMs = TimeClient(saveFile, proxyPort);
    const qint64 slowLoadClientMs = TimeClient(loadFile, proxyPort);

    const CCfgData& cfg = *GetCfgData();
    Print("extensions", static_cast<long long>(cfg.Extens.GetCount()));
    Print("sip_accounts", static_cast<long long>(cfg.SipAccounts.GetCount()));
    Print("trunk_items", static_cast<long long>(cfg.TrunkItems.GetCount()));
    Print("trunk_matches", static_cast<long long>(cfg.TrunkMatches.GetCount()));
    Print("ipo_lines", static_cast<long long>(cfg.IpoLines.GetCount()));
    Print("ivr_flows", static_cast<long long>(cfg.IvrFlows.size()));
    Print("save_statements", save.statements);
    Print("save_requests", save.requests);
    Print("load_statements", load.statements);
    Print("load_requests", load.requests);
    Print("fill_store_ms", fillMs);
    Print("loopback_save_all_groups_ms", saveMs);
    Print("loopback_save_same_statements_mariadb_client_ms", saveClientMs);
    Print("loopback_load_ms", loadMs);
    Print("loopback_load_same_statements_mariadb_client_ms", loadClientMs);
    Print("proxy_delay_per_round_trip_ms", delayMs);
    Print("proxy_save_round_trips", saveRoundTrips);
    Print("proxy_save_all_groups_ms", slowSaveMs);
    Print("proxy_save_same_statements_mariadb_client_ms", slowSaveClientMs);
    Print("proxy_save_after_load_round_trips", saveAfterLoadRoundTrips);
    Print("proxy_save_after_load_all_groups_ms", slowSaveAfterLoadMs);
    Print("proxy_load_round_trips", loadRoundTrips);
    Print("proxy_load_ms", slowLoadMs);
    Print("proxy_load_same_statements_mariadb_client_ms", slowLoadClientMs);
    // Any -1 among the times makes the program exit with 1.
    bool failed = saveMs < 0 || loadMs < 0 || saveClientMs < 0 || loadClientMs < 0 || slowSaveMs < 0 ||
                  slowSaveAfterLoadMs < 0 || slowLoadMs < 0 || slowSaveClientMs < 0 || slowLoadClientMs < 0;
    // A site's LAN and its VPN.
    for (const int linkMs : {2, 50})
        failed = !TimeOverLink(linkMs, folder) || failed;
    return failed ? 1 : 0;
}
