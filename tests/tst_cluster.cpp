// A real three-node Galera cluster from scripts/cluster.sh, started once for the program.
#include "config/catalogue/CfgGroups.h"
#include "config/data/CExtenMap.h"
#include "config/database/CCfgHistory.h"
#include "config/database/CCfgLoader.h"
#include "config/database/CCfgWriter.h"
#include "config/database/CQuietProgress.h"
#include "config/database/CfgLoadAdvice.h"
#include "config/database/ClaimHolder.h"
#include "config/database/ICfgOverwriteQuestion.h"
#include "config/document/CCfgChanges.h"
#include "config/document/CCfgDocument.h"
#include "config/formats/CCfgFile.h"
#include "config/sessions/CCfgClusterConversion.h"
#include "config/sessions/CCfgFileSession.h"
#include "config/sessions/CCfgImport.h"
#include "db/CCfgSchema.h"
#include "db/COdbcConnection.h"
#include "db/IOtlRecordset.h"
#include "db/SqlLiteral.h"
#include "support/CDelayProxy.h"
#include "support/SampleConfig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {

const QString kScript = QStringLiteral(QT_TESTCASE_SOURCEDIR "/../scripts/cluster.sh");
const char* const kUser = "tarvex";
const char* const kPassword = "tarvex;pw";

/// Counts what an import asks; answers yes.
class CountingQuestions final : public ICfgImportQuestions
{
public:
    bool ConfirmImport(const CCfgChanges&) override
    {
        ++confirmations;
        return true;
    }
    bool Overwrite(CfgGroup, const CCfgChanges&) override { return true; }
    int confirmations = 0;
};

CCfgData Copied(const CCfgData& from)
{
    CCfgData to;
    for (CfgGroup group : kCfgGroups)
        CopyCfgGroup(from, to, group);
    return to;
}

/// Holds each caller until `count` have come: two imports then write at the same moment.
class Meeting
{
public:
    explicit Meeting(int count) : m_waiting(count) {}
    void Arrive()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (--m_waiting == 0)
            m_met.notify_all();
        else
            m_met.wait(lock, [this] { return m_waiting == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_met;
    int m_waiting;
};

/// Confirms at the meeting; never writes over a colleague's change, as the command line.
class MeetingQuestions final : public ICfgImportQuestions
{
public:
    explicit MeetingQuestions(Meeting& meeting) : m_meeting(meeting) {}
    bool ConfirmImport(const CCfgChanges&) override
    {
        arrived = true;
        m_meeting.Arrive();
        return true;
    }
    bool Overwrite(CfgGroup, const CCfgChanges&) override { return false; }
    bool arrived = false;

private:
    Meeting& m_meeting;
};

/// Answers yes, after running `meanwhile` the first time, and keeps what it was shown.
class OverwriteQuestion final : public ICfgOverwriteQuestion
{
public:
    bool Overwrite(CfgGroup, const CCfgChanges& changes) override
    {
        shown.push_back(changes.ToText());
        if (meanwhile)
            std::exchange(meanwhile, nullptr)();
        return true;
    }
    std::function<void()> meanwhile;
    std::vector<std::string> shown;
};

} // namespace

class TestCluster : public QObject
{
    Q_OBJECT

private:
    bool RunScript(const QString& command)
    {
        QProcess script;
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("bash"), {kScript, command, m_dir.path()});
        const bool done = script.waitForFinished(5 * 60 * 1000) && script.exitCode() == 0;
        if (!done)
            qWarning("%s", script.readAll().constData());
        return done;
    }

    std::string Dsn(std::size_t node) const { return "tarvex_node" + std::to_string(node + 1); }

    COdbcConnection& Node(std::size_t node) { return *m_nodes[node]; }

    /// Runs `read` on `node` once the node has applied all the cluster committed: another
    /// node's statement returns before this one has applied it.
    template <typename Read> auto CaughtUp(std::size_t node, Read read)
    {
        if (!Node(node).ExecuteSql("SET SESSION wsrep_sync_wait=1"))
            qWarning("%s", Node(node).GetLastErrorText().c_str());
        auto result = read();
        Node(node).ExecuteSql("SET SESSION wsrep_sync_wait=0");
        return result;
    }

    /// The configuration as `node` holds it once it has applied all the cluster committed.
    CCfgData Held(std::size_t node, CfgLoadReport* report = nullptr)
    {
        return CaughtUp(node, [&] {
            CCfgData cfg;
            CfgLoadReport read;
            CQuietProgress progress;
            CCfgLoader::Load(Node(node), progress, cfg, report ? *report : read, CfgLoadUse::Edit);
            return cfg;
        });
    }

    /// Whether every node holds `cfg`; names the first that does not.
    bool EveryNodeHolds(const CCfgData& cfg)
    {
        bool same = true;
        for (std::size_t node = 0; node < m_nodes.size(); ++node) {
            const CCfgChanges changes = CCfgChanges::Compare(Held(node), cfg);
            if (!changes.IsEmpty()) {
                qWarning("%s differs:\n%s", Dsn(node).c_str(), changes.ToText().c_str());
                same = false;
            }
        }
        return same;
    }

    /// A save of `group` of `cfg` through `node`, from a document read there just before.
    CfgWriteOutcome SaveThrough(std::size_t node, const CCfgData& cfg, CfgGroup group,
                                ICfgOverwriteQuestion* question = nullptr)
    {
        CCfgDocument document;
        CfgLoadReport report;
        const CCfgData held = Held(node, &report);
        document.Adopt(held, report);
        CopyCfgGroup(cfg, document.Store(), group);
        return CCfgWriter::Save(Node(node), document, group, question);
    }

    /// Cuts node 3 off from the others, or lets it back in.
    bool ExecuteIsolation(bool isolated)
    {
        return Node(2).ExecuteSql(std::string("SET GLOBAL wsrep_provider_options='gmcast.isolate=") +
                                  (isolated ? "1" : "0") + "'");
    }

    /// Waits until `node` says its cluster status is `status`; false after a minute.
    bool WaitForStatus(std::size_t node, const std::string& status)
    {
        for (int tries = 0; tries < 120; ++tries) {
            if (Node(node).QueryValue("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE "
                                      "VARIABLE_NAME = 'WSREP_CLUSTER_STATUS'") == status)
                return true;
            QTest::qWait(500);
        }
        return false;
    }

    /// A QString, so that a failed comparison prints it.
    QString Engine(std::size_t node, const std::string& table)
    {
        return CaughtUp(node, [&] {
            return QString::fromStdString(
                Node(node).QueryValue("SELECT ENGINE FROM information_schema.TABLES WHERE "
                                      "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '" +
                                      table + "'"));
        });
    }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/tarvex-cluster-XXXXXX")};
    std::array<std::unique_ptr<COdbcConnection>, 3> m_nodes;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(RunScript(QStringLiteral("start")), "the cluster did not start");
        qputenv("ODBCINI", QDir(m_dir.path()).filePath(QStringLiteral("odbc.ini")).toLocal8Bit());
        for (std::size_t node = 0; node < m_nodes.size(); ++node) {
            m_nodes[node] = std::make_unique<COdbcConnection>();
            std::string error;
            QVERIFY2(Node(node).ConnectDsn(Dsn(node), kUser, kPassword, error), error.c_str());
        }
        QVERIFY(CCfgSchema::CreateCfgTables(Node(0)));
    }

    void cleanupTestCase()
    {
        for (auto& node : m_nodes)
            node.reset();
        RunScript(QStringLiteral("stop"));
    }

    // The login's one session check tells each node what it is; the status line says so.
    void eachNodeKnowsItIsInTheCluster()
    {
        for (std::size_t node = 0; node < m_nodes.size(); ++node) {
            const ServerRole role = Node(node).Role();
            QVERIFY(role.clusterNode);
            QCOMPARE(role.clusterSize, 3);
            QCOMPARE(role.nodeState, std::string("Synced"));
            QVERIFY(!role.readOnly);
            QCOMPARE(role.Note(), std::string("（集群节点，3 个节点）"));
        }
    }

    // The initialisation on a node makes tables the cluster replicates: every node has them,
    // in InnoDB.
    void theInitialisationMakesReplicatedTables()
    {
        for (std::size_t node = 0; node < m_nodes.size(); ++node) {
            for (CfgGroup group : kCfgGroups) {
                for (const std::string& table : CfgGroupTables(group))
                    QCOMPARE(Engine(node, table), QStringLiteral("InnoDB"));
            }
        }
    }

    // Whichever node takes a save, every node holds it afterwards.
    void aSaveThroughAnyNodeIsOnEveryNode()
    {
        for (std::size_t node = 0; node < m_nodes.size(); ++node) {
            CCfgData cfg = Held(node);
            cfg.CtiAddr = "10.0.0." + std::to_string(node + 1);
            for (int id = 1; id <= 50; ++id)
                cfg.Extens.SetAt(int(node) * 1000 + id, "pw" + std::to_string(id));
            for (CfgGroup group : {CfgGroup::System, CfgGroup::Lines}) {
                const CfgWriteOutcome saved = SaveThrough(node, cfg, group);
                QVERIFY2(saved.IsWritten(), saved.error.c_str());
            }
            QVERIFY(EveryNodeHolds(cfg));
        }
        // The change history is the same on every node: each save's entry, by its node.
        const auto history = [this](std::size_t node) {
            return CaughtUp(node, [&] {
                return QString::fromStdString(Node(node).QueryValue(
                    "SELECT GROUP_CONCAT(id, ':', cfg_group, ':', MD5(after_cfg) ORDER BY id) FROM (SELECT * "
                    "FROM tarvex_history ORDER BY id DESC LIMIT 6) AS latest"));
            });
        };
        const QString first = history(0);
        QCOMPARE(first.count(QLatin1Char(',')), 5);
        QCOMPARE(first.count(QStringLiteral(":lines:")), 3);
        for (std::size_t node = 1; node < m_nodes.size(); ++node)
            QCOMPARE(history(node), first);
    }

    // Readers on the saving node and on another, reading as fast as they can while saves
    // through the first replace 1,000 extensions by 900 others and back, see the old list or
    // the new one, never a part.
    void aReaderOnAnyNodeSeesTheOldListOrTheNew()
    {
        CCfgData cfg = Held(0);
        const auto fill = [&cfg](int first, int count) {
            cfg.Extens.RemoveAll();
            for (int number = first; number < first + count; ++number)
                cfg.Extens.SetAt(number, "p" + std::to_string(number));
        };
        fill(100000, 1000);
        CfgWriteOutcome saved = SaveThrough(0, cfg, CfgGroup::Lines);
        QVERIFY2(saved.IsWritten(), saved.error.c_str());
        // The other node's reader starts from that list, not from what it held before.
        const std::string count = "SELECT COUNT(*) FROM conf_line WHERE type = 0";
        QCOMPARE(CaughtUp(1, [&] { return Node(1).QueryValue(count); }), std::string("1000"));

        std::atomic<bool> stop{false};
        struct Reader
        {
            std::set<std::string> seen;
            int reads = 0;
            std::string error;
        };
        std::array<Reader, 2> readers;
        std::vector<std::thread> threads;
        for (std::size_t at = 0; at < readers.size(); ++at) {
            threads.emplace_back([this, at, &readers, &stop, &count] {
                Reader& reader = readers[at];
                COdbcConnection connection;
                if (!connection.ConnectDsn(Dsn(at), kUser, kPassword, reader.error))
                    return;
                while (!stop) {
                    reader.seen.insert(connection.QueryValue(count));
                    ++reader.reads;
                }
                connection.Disconnect();
            });
        }
        for (int save = 0; save < 4; ++save) {
            fill(save % 2 == 0 ? 200000 : 100000, save % 2 == 0 ? 900 : 1000);
            saved = SaveThrough(0, cfg, CfgGroup::Lines);
            QVERIFY2(saved.IsWritten(), saved.error.c_str());
        }
        stop = true;
        for (std::thread& thread : threads)
            thread.join();
        for (const Reader& reader : readers) {
            QVERIFY2(reader.error.empty(), reader.error.c_str());
            QVERIFY2(reader.reads > 20, qPrintable(QString::number(reader.reads)));
            std::string seen;
            for (const std::string& extensions : reader.seen)
                seen += extensions + " ";
            QVERIFY2(reader.seen == (std::set<std::string>{"1000", "900"}), seen.c_str());
        }
    }

    // A table in an engine the cluster does not replicate refuses saves and imports of its
    // group before anything is written, and before the import's question, until converted;
    // the conversion backs up every group first and changes no row.
    void aTableTheClusterDoesNotReplicateIsRefusedUntilConverted()
    {
        QVERIFY(Node(0).ExecuteSql("ALTER TABLE conf_dev ENGINE=MyISAM"));
        const CCfgData before = Held(1);
        CCfgData cfg = Copied(before);
        cfg.ScAddr = "10.4.4.4";

        const CfgWriteOutcome saved = SaveThrough(1, cfg, CfgGroup::Device);
        QVERIFY(saved.result == CfgWriteOutcome::Result::Refused);
        QVERIFY2(saved.error.find("conf_dev (MyISAM)") != std::string::npos, saved.error.c_str());
        QVERIFY2(saved.error.find("转换为事务表（InnoDB）") != std::string::npos, saved.error.c_str());
        QVERIFY(saved.backup.empty());
        // Another group's tables are not held up by it.
        CCfgData system = Copied(before);
        system.CtiAddr = "10.1.1.1";
        QVERIFY(SaveThrough(1, system, CfgGroup::System).IsWritten());

        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("devices.json"));
        std::string error;
        QVERIFY2(CCfgFile::Write(cfg, path, error), error.c_str());
        CCfgFileSession session(Node(2));
        QVERIFY2(session.ReadFile(path, error) && session.ReadDatabase(CfgLoadUse::Edit, error),
                 error.c_str());
        CountingQuestions questions;
        CCfgDocument document;
        const CfgImportOutcome imported = CCfgImport::Run(session, session.Compare(), document, questions);
        QVERIFY(imported.result == CfgImportOutcome::Result::Refused);
        QVERIFY2(imported.error.find("conf_dev (MyISAM)") != std::string::npos, imported.error.c_str());
        QCOMPARE(questions.confirmations, 0);
        QVERIFY(EveryNodeHolds(system));

        // As at a site that wrote through one node: that node's copy differs from the others'.
        QVERIFY(
            Node(0).ExecuteSql("INSERT INTO conf_dev (name, value) SELECT 'ScAddr', '' FROM DUAL WHERE NOT "
                               "EXISTS (SELECT 1 FROM conf_dev WHERE name = 'ScAddr')") &&
            Node(0).ExecuteSql("UPDATE conf_dev SET value = '10.0.0.99' WHERE name = 'ScAddr'"));
        std::vector<CCfgClusterConversion::Table> tables;
        QVERIFY2(CCfgClusterConversion::Find(Node(2), tables, error), error.c_str());
        QCOMPARE(CCfgClusterTables::Names(tables), std::string("conf_dev (MyISAM)"));
        CCfgClusterConversion::Result converted;
        // Made read-only while its question was open: refused, nothing converted.
        QVERIFY(Node(2).ExecuteSql("SET GLOBAL read_only = 1"));
        const bool convertedReadOnly =
            CCfgClusterConversion::Convert(Node(2), session.Database(), tables, converted, error);
        QVERIFY(Node(2).ExecuteSql("SET GLOBAL read_only = 0"));
        QVERIFY(!convertedReadOnly);
        QCOMPARE(error, "数据源 " + Dsn(2) + " 是只读的（可能是从库），请连接主库");
        QVERIFY(converted.backups.empty());
        QCOMPARE(Engine(0, "conf_dev"), QStringLiteral("MyISAM"));
        QVERIFY2(CCfgClusterConversion::Convert(Node(2), session.Database(), tables, converted, error),
                 error.c_str());
        QCOMPARE(converted.converted, std::vector<std::string>{"conf_dev"});
        // Every node now holds what the converting node held.
        QVERIFY(converted.rewritten == std::vector<CfgGroup>{CfgGroup::Device});
        QCOMPARE(converted.backups.size(), kCfgGroups.size());
        for (const std::string& backup : converted.backups)
            QVERIFY(QFileInfo::exists(QString::fromStdString(backup)));
        QCOMPARE(Engine(0, "conf_dev"), QStringLiteral("InnoDB"));
        QVERIFY(EveryNodeHolds(system));
        QVERIFY2(CCfgClusterConversion::Find(Node(0), tables, error) && tables.empty(), error.c_str());

        const CfgWriteOutcome again = SaveThrough(1, cfg, CfgGroup::Device);
        QVERIFY2(again.IsWritten(), again.error.c_str());
        CCfgData after = Copied(system);
        CopyCfgGroup(cfg, after, CfgGroup::Device);
        QVERIFY(EveryNodeHolds(after));
    }

    // Two imports of different extension lists started together through two nodes: one
    // writes, the other is told a colleague wrote first and writes nothing; every node holds
    // the winner's list whole. Three rounds, as the timing differs from one to the next.
    void twoImportsThroughTwoNodesNeverMix()
    {
        for (int round = 0; round < 3; ++round) {
            std::array<CCfgData, 2> lists;
            std::array<QString, 2> files;
            for (std::size_t side = 0; side < 2; ++side) {
                lists[side] = Held(0);
                lists[side].Extens = CExtenMap();
                for (int id = 1; id <= 500; ++id)
                    lists[side].Extens.SetAt(10000 * (round + 1) + 5000 * int(side) + id,
                                             "s" + std::to_string(side));
                files[side] =
                    QDir(m_dir.path()).filePath(QStringLiteral("lines-%1-%2.json").arg(round).arg(side));
                std::string error;
                QVERIFY2(CCfgFile::Write(lists[side], files[side], error), error.c_str());
            }
            Meeting meeting(2);
            std::array<CfgImportOutcome, 2> outcomes;
            std::array<std::string, 2> failures;
            auto import = [&](std::size_t side) {
                COdbcConnection connection;
                std::string error;
                CCfgFileSession session(connection);
                if (!connection.ConnectDsn(Dsn(side), kUser, kPassword, error) ||
                    !session.ReadFile(files[side], error) || !session.ReadDatabase(CfgLoadUse::Edit, error)) {
                    failures[side] = error;
                    meeting.Arrive();
                    return;
                }
                MeetingQuestions questions(meeting);
                CCfgDocument document;
                outcomes[side] = CCfgImport::Run(session, session.Compare(), document, questions);
                if (!questions.arrived)
                    meeting.Arrive();
            };
            std::thread first(import, 0);
            std::thread second(import, 1);
            first.join();
            second.join();
            QVERIFY2(failures[0].empty() && failures[1].empty(), (failures[0] + failures[1]).c_str());

            int written = 0;
            std::size_t winner = 0;
            for (std::size_t side = 0; side < 2; ++side) {
                if (outcomes[side].result == CfgImportOutcome::Result::Written) {
                    ++written;
                    winner = side;
                } else {
                    QVERIFY(outcomes[side].result == CfgImportOutcome::Result::Failed);
                    QVERIFY2(outcomes[side].declined, outcomes[side].error.c_str());
                    QVERIFY(outcomes[side].written.empty());
                }
            }
            QCOMPARE(written, 1);
            QVERIFY(EveryNodeHolds(lists[winner]));
        }
    }

    // While a save through one node is under way (here: its question is open), a save of the
    // same group through another node waits, then is refused with nothing written; the first
    // then writes, and every node holds it.
    void aSaveThroughAnotherNodeWaitsForTheOneUnderWay()
    {
        CCfgData start = Held(0);
        start.CtiAddr = "10.2.2.0";
        QVERIFY(SaveThrough(2, start, CfgGroup::System).IsWritten());
        CCfgDocument document;
        CfgLoadReport report;
        const CCfgData held = Held(0, &report);
        document.Adopt(held, report);
        // A colleague changes it first, so that the save asks.
        CCfgData colleague = Copied(held);
        colleague.CtiAddr = "10.2.2.1";
        QVERIFY(SaveThrough(2, colleague, CfgGroup::System).IsWritten());

        OverwriteQuestion question;
        CfgWriteOutcome other;
        question.meanwhile = [&] {
            CCfgData changed = Copied(colleague);
            changed.CtiAddr = "10.2.2.2";
            other = SaveThrough(1, changed, CfgGroup::System);
        };
        document.Store().CtiAddr = "10.2.2.3";
        const CfgWriteOutcome saved = CCfgWriter::Save(Node(0), document, CfgGroup::System, &question);
        QVERIFY2(saved.IsWritten(), saved.error.c_str());
        QCOMPARE(question.shown.size(), std::size_t(1));
        QVERIFY(other.result == CfgWriteOutcome::Result::Refused);
        QVERIFY2(other.error.find("集群中的另一个连接") != std::string::npos, other.error.c_str());
        QVERIFY(EveryNodeHolds(document.Store()));
    }

    // What an import lists decides what it writes: read through one node just after a save
    // through another, it sees that save, so that it never reports a group unchanged that the
    // cluster holds otherwise.
    void anImportsListSeesWhatAnotherNodeJustCommitted()
    {
        int stale = 0;
        for (int round = 0; round < 8; ++round) {
            CCfgData cfg = Held(0);
            cfg.Extens = CExtenMap();
            for (int id = 0; id < 3000; ++id)
                cfg.Extens.SetAt(20000 + id, "r" + std::to_string(round));
            QVERIFY(SaveThrough(0, cfg, CfgGroup::Lines).IsWritten());
            // Every other round through a login just made, as a command's: it learns that the
            // server is a node only with the read.
            COdbcConnection fresh;
            std::string error;
            const bool loggedIn =
                round % 2 == 0 ||
                fresh.ConnectToRead("DSN=" + Dsn(2) + ";UID=" + kUser + ";PWD={" + kPassword + "}", error);
            QVERIFY2(loggedIn, error.c_str());
            CCfgFileSession session(round % 2 == 0 ? Node(2) : fresh);
            QVERIFY2(session.ReadDatabase(CfgLoadUse::Edit, error), error.c_str());
            std::string text;
            if (!session.Database().Extens.Lookup(20000, text) || text != "r" + std::to_string(round))
                ++stale;
        }
        QCOMPARE(stale, 0);
        // The wait is the read's alone.
        QCOMPARE(Node(2).QueryValue("SELECT @@SESSION.wsrep_sync_wait"), std::string("0"));
    }

    // A claim left by a save that did not end (its program or node gone) blocks the group's
    // saves on every node only until it lapses, and the connection that left it takes it back
    // at once; a refusal names the holder's account, machine and system user.
    void aClaimLeftBehindLapsesOrIsTakenBack_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<int>("heldSeconds");
        QTest::addColumn<bool>("written");
        QTest::newRow("another program's, held") << "other" << 60 << false;
        QTest::newRow("another program's, lapsed") << "other" << -1 << true;
        QTest::newRow("this connection's own, held") << "own" << 60 << true;
    }

    void aClaimLeftBehindLapsesOrIsTakenBack()
    {
        QFETCH(QString, holder);
        QFETCH(int, heldSeconds);
        QFETCH(bool, written);
        CCfgData cfg = Held(0);
        cfg.CtiAddr = "10.6.6.0";
        QVERIFY(SaveThrough(0, cfg, CfgGroup::System).IsWritten());
        // The claim as node 1's last save wrote it, its mark kept for this connection's own.
        const std::string name = "LEFT(CONCAT('tarvex.', DATABASE(), '.middleware'), 64)";
        const std::string savedBy = CaughtUp(
            0, [&] { return Node(0).QueryValue("SELECT saved_by FROM tarvex_lock WHERE name = " + name); });
        const std::string shown = "tarvex @ " + QSysInfo::machineHostName().toStdString() + "（系统用户 ";
        QVERIFY2(savedBy.rfind(shown, 0) == 0 && savedBy.find('#') != std::string::npos, savedBy.c_str());
        const std::string left =
            holder == QLatin1String("own") ? savedBy : "tarvex @ site-pc（系统用户 bob）#gone";
        QVERIFY(Node(0).ExecuteSql("UPDATE tarvex_lock SET token = UUID(), saved_by = '" + left +
                                   "', held_until = NOW() + INTERVAL " + std::to_string(heldSeconds) +
                                   " SECOND WHERE name = " + name));

        // Through the node that left it, or any other.
        const std::size_t node = holder == QLatin1String("own") ? 0 : 1;
        cfg.CtiAddr = "10.6.6.1";
        QElapsedTimer timer;
        timer.start();
        const CfgWriteOutcome saved = SaveThrough(node, cfg, CfgGroup::System);
        QCOMPARE(saved.IsWritten(), written);
        if (written) {
            QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
            QVERIFY(EveryNodeHolds(cfg));
        } else {
            QVERIFY2(saved.error.find("（tarvex @ site-pc（系统用户 bob），最迟到 ") != std::string::npos &&
                         saved.error.find("#gone") == std::string::npos,
                     saved.error.c_str());
            QVERIFY(Node(0).ExecuteSql("UPDATE tarvex_lock SET held_until = NULL WHERE name = " + name));
        }
    }

    // A node made read-only refuses every write in the same words, whatever the account's
    // rights and whether or not the connection was opened since: nothing is written, not even
    // the claim of a save, and an import is refused before its question.
    void aReadOnlyNodeRefusesEveryWrite_data()
    {
        QTest::addColumn<bool>("installer");
        QTest::addColumn<bool>("reconnected");
        QTest::newRow("an account that may write to it, since the login") << false << false;
        QTest::newRow("an account that may write to it, logged in again") << false << true;
        QTest::newRow("an installer's account, since the login") << true << false;
    }

    void aReadOnlyNodeRefusesEveryWrite()
    {
        QFETCH(bool, installer);
        QFETCH(bool, reconnected);
        // A claim row of the group there to be kept as it is.
        CCfgData cfg = Held(2);
        cfg.CtiAddr = "10.7.7.7";
        QVERIFY(SaveThrough(2, cfg, CfgGroup::System).IsWritten());
        const auto claims = [this] {
            return CaughtUp(2, [this] {
                return Node(2).QueryValue(
                    "SELECT GROUP_CONCAT(CONCAT_WS('|', name, token, saved_at, held_until) "
                    "ORDER BY name) FROM tarvex_lock");
            });
        };
        const std::string claimsBefore = claims();
        COdbcConnection account;
        std::string error;
        QVERIFY2(account.ConnectDsn(Dsn(2), installer ? "tarvex_installer" : kUser,
                                    installer ? "installer-pw" : kPassword, error),
                 error.c_str());
        QVERIFY(Node(2).ExecuteSql("SET GLOBAL read_only = 1"));
        if (reconnected) {
            QVERIFY(account.Reconnect());
            QVERIFY(account.Role().readOnly);
            QCOMPARE(account.Role().Note(), std::string("（集群节点，3 个节点，只读）"));
        }
        const std::string refusal = "数据源 " + Dsn(2) + " 是只读的（可能是从库），请连接主库";

        CCfgDocument document;
        document.Adopt(cfg, {});
        document.Store().CtiAddr = "10.9.9.9";
        const CfgWriteOutcome saved = CCfgWriter::Save(account, document, CfgGroup::System, nullptr);
        QVERIFY(saved.result == CfgWriteOutcome::Result::Refused);
        QCOMPARE(saved.error, refusal);
        QVERIFY(saved.backup.empty());

        CCfgData file;
        file.CtiAddr = "10.8.8.8";
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("site.json"));
        QVERIFY2(CCfgFile::Write(file, path, error), error.c_str());
        CCfgFileSession session(account);
        QVERIFY2(session.ReadFile(path, error) && session.ReadDatabase(CfgLoadUse::Edit, error),
                 error.c_str());
        CountingQuestions questions;
        const CfgImportOutcome imported = CCfgImport::Run(session, session.Compare(), document, questions);
        QVERIFY(imported.result == CfgImportOutcome::Result::Refused);
        QCOMPARE(imported.error, refusal);
        QCOMPARE(questions.confirmations, 0);

        std::vector<CCfgClusterConversion::Table> tables;
        QVERIFY(!CCfgClusterConversion::Find(account, tables, error));
        QCOMPARE(error, refusal);

        QVERIFY(Node(2).ExecuteSql("SET GLOBAL read_only = 0"));
        QCOMPARE(claims(), claimsBefore);
        QVERIFY(EveryNodeHolds(cfg));
    }

    // A node cut off from the cluster says so and writes nothing; once it is back, the next
    // save goes through.
    void aCutOffNodeSaysSoAndHealsOnRejoining()
    {
        const CCfgData before = Held(2);
        CCfgDocument document;
        document.Adopt(before, {});
        document.Store().CtiAddr = "10.3.3.3";
        QVERIFY(ExecuteIsolation(true));
        QVERIFY(WaitForStatus(2, "non-Primary"));
        // A window started now says that its node is cut off, not that the cluster has one node.
        COdbcConnection starting;
        std::string error;
        QVERIFY2(starting.ConnectDsn(Dsn(2), kUser, kPassword, error), error.c_str());
        QCOMPARE(starting.Role().Note(), std::string("（集群节点，已与集群断开）"));
        // Its pages are empty: the advice says why in the program's words, and what to do.
        CCfgData unread;
        CfgLoadReport unreadReport;
        CQuietProgress progress;
        QVERIFY(!CCfgLoader::Load(starting, progress, unread, unreadReport, CfgLoadUse::Edit));
        const std::string advice = CfgLoadAdvice(starting, unreadReport);
        QVERIFY2(advice.find("已与集群断开") != std::string::npos &&
                     advice.find("重新读取（F5）") != std::string::npos,
                 advice.c_str());
        const CfgWriteOutcome refused = CCfgWriter::Save(Node(2), document, CfgGroup::System, nullptr);
        QVERIFY(ExecuteIsolation(false));
        QVERIFY(refused.result == CfgWriteOutcome::Result::Refused);
        QVERIFY2(refused.error.find("已与集群断开") != std::string::npos, refused.error.c_str());
        QVERIFY2(refused.error.find("未写入任何内容") != std::string::npos, refused.error.c_str());
        QVERIFY(WaitForStatus(2, "Primary"));
        QVERIFY(EveryNodeHolds(before));
        // Back in the cluster, reading again reads it whole.
        CfgLoadReport readReport;
        QVERIFY(CCfgLoader::LoadToDecide(starting, progress, unread, readReport));
        QCOMPARE(CfgLoadAdvice(starting, readReport), std::string());

        const CfgWriteOutcome saved = CCfgWriter::Save(Node(2), document, CfgGroup::System, nullptr);
        QVERIFY2(saved.IsWritten(), saved.error.c_str());
        QVERIFY(EveryNodeHolds(document.Store()));
    }

    // A node lost in the middle of a save (cut off from the cluster, or its connection gone)
    // leaves every node as it was, as a node's save is one transaction, and the message says
    // what happened, that nothing was written, and what to do.
    void aNodeLostDuringASaveWritesNothingAndSaysSo_data()
    {
        QTest::addColumn<bool>("cutOff");
        QTest::addColumn<QString>("said");
        QTest::newRow("cut off from the cluster") << true << "已与集群断开";
        QTest::newRow("its connection lost")
            << false << "与数据库节点（数据源 tarvex_node3）的连接在保存时断开了";
    }

    void aNodeLostDuringASaveWritesNothingAndSaysSo()
    {
        QFETCH(bool, cutOff);
        QFETCH(QString, said);
        CCfgData before = Held(2);
        before.CtiAddr = "10.4.4.0";
        const CfgWriteOutcome first = SaveThrough(2, before, CfgGroup::System);
        QVERIFY2(first.IsWritten(), first.error.c_str());
        COdbcConnection saver;
        COdbcConnection admin;
        std::string error;
        QVERIFY2(saver.ConnectDsn(Dsn(2), kUser, kPassword, error), error.c_str());
        QVERIFY2(admin.ConnectDsn(Dsn(2), kUser, kPassword, error), error.c_str());
        // Read before the last save, so that the save asks; the node is lost while it asks.
        CCfgDocument document;
        CCfgData stale = Copied(before);
        stale.CtiAddr = "10.4.4.1";
        document.Adopt(stale, {});
        document.Store().CtiAddr = "10.4.4.2";
        OverwriteQuestion question;
        const std::string connection = saver.QueryValue("SELECT CONNECTION_ID()");
        question.meanwhile = [&] {
            if (cutOff) {
                QVERIFY(admin.ExecuteSql("SET GLOBAL wsrep_provider_options='gmcast.isolate=1'"));
                QVERIFY(WaitForStatus(2, "non-Primary"));
            } else {
                QVERIFY(admin.ExecuteSql("KILL CONNECTION " + connection));
            }
        };
        const CfgWriteOutcome lost = CCfgWriter::Save(saver, document, CfgGroup::System, &question);
        if (cutOff)
            QVERIFY(ExecuteIsolation(false));
        QCOMPARE(question.shown.size(), std::size_t(1));
        QVERIFY(lost.result == CfgWriteOutcome::Result::Refused);
        QVERIFY2(lost.error.find(said.toStdString()) != std::string::npos, lost.error.c_str());
        QVERIFY2(lost.error.find("未写入任何内容") != std::string::npos, lost.error.c_str());
        QVERIFY2(lost.error.find("另一个节点") != std::string::npos, lost.error.c_str());
        QVERIFY2(lost.error.find("可能只写入了一部分") == std::string::npos, lost.error.c_str());
        QVERIFY(!document.IsPartlyWritten(CfgGroup::System));
        QVERIFY(WaitForStatus(2, "Primary"));
        QVERIFY(EveryNodeHolds(before));
        // Once the node is back, the same connection saves: its claim left behind is its own.
        const CfgWriteOutcome saved = CCfgWriter::Save(saver, document, CfgGroup::System, &question);
        QVERIFY2(saved.IsWritten(), saved.error.c_str());
        QVERIFY(EveryNodeHolds(document.Store()));
    }

    // A link that goes down with the COMMIT leaves it unknown whether the save landed: the
    // tables read again tell, and the user is told which.
    void aCommitWhoseAnswerIsLostIsReadBack_data()
    {
        QTest::addColumn<bool>("landed");
        QTest::newRow("the server had the COMMIT") << true;
        QTest::newRow("the COMMIT never reached it") << false;
    }

    void aCommitWhoseAnswerIsLostIsReadBack()
    {
        QFETCH(bool, landed);
        CCfgData before = Held(0);
        before.CtiAddr = landed ? "10.8.1.0" : "10.8.2.0";
        QVERIFY(SaveThrough(0, before, CfgGroup::System).IsWritten());
        CDelayProxy proxy(static_cast<std::uint16_t>(std::stoi(Node(0).QueryValue("SELECT @@port"))), 0);
        QVERIFY(proxy.Port() != 0);
        COdbcConnection saver;
        std::string error;
        QVERIFY2(saver.Connect("DSN=" + Dsn(0) + ";UID=" + kUser + ";PWD={" + kPassword +
                                   "};PORT=" + std::to_string(proxy.Port()),
                               error),
                 error.c_str());
        QVERIFY(saver.Role().clusterNode);
        CCfgDocument document;
        document.Adopt(before, {});
        document.Store().CtiAddr = landed ? "10.8.1.1" : "10.8.2.1";
        if (landed)
            proxy.CutAfterServerHas("COMMIT");
        else
            proxy.CutWhenClientSends("COMMIT");
        const CfgWriteOutcome saved = CCfgWriter::Save(saver, document, CfgGroup::System, nullptr);
        QCOMPARE(saved.IsWritten(), landed);
        if (landed) {
            QVERIFY(!saved.backup.empty());
            QVERIFY(EveryNodeHolds(document.Store()));
        } else {
            QVERIFY2(saved.error.find("服务器没有提交它，未写入任何内容") != std::string::npos,
                     saved.error.c_str());
            QVERIFY(EveryNodeHolds(before));
        }
        // The claim of the session that was cut stays until it lapses, for others than its
        // connection: let go here, so that the next case's save need not wait.
        QVERIFY(Node(0).ExecuteSql("UPDATE tarvex_lock SET held_until = NULL"));
    }

    // A question may stay open past the claim's lapse: the save still goes through, unless
    // another node took the claim meanwhile. Then it is refused before its COMMIT: the
    // settings table it emptied inside the transaction keeps its rows on every node, and the
    // refusal names the one who holds the claim now.
    void aClaimLapsedDuringTheQuestionHoldsUntilTaken_data()
    {
        QTest::addColumn<bool>("taken");
        QTest::newRow("lapsed, taken by another node") << true;
        QTest::newRow("lapsed, not taken") << false;
    }

    void aClaimLapsedDuringTheQuestionHoldsUntilTaken()
    {
        QFETCH(bool, taken);
        CCfgData held = Held(0);
        held.CtiAddr = "10.5.5.0";
        QVERIFY(SaveThrough(0, held, CfgGroup::System).IsWritten());
        CCfgDocument document;
        CCfgData stale = Copied(held);
        stale.CtiAddr = "10.5.5.1";
        document.Adopt(stale, {});
        document.Store().CtiAddr = "10.5.5.2";
        const std::string name = "LEFT(CONCAT('tarvex.', DATABASE(), '.middleware'), 64)";
        const std::string other = "token = UUID(), saved_by = 'tarvex @ other-pc（系统用户 eve）#elsewhere', "
                                  "held_until = NOW() + INTERVAL 60 SECOND";
        OverwriteQuestion question;
        question.meanwhile = [&] {
            QVERIFY(Node(1).ExecuteSql("UPDATE tarvex_lock SET " +
                                       (taken ? other : "held_until = NOW() - INTERVAL 1 SECOND") +
                                       " WHERE name = " + name));
            CaughtUp(0, [&] { return Node(0).QueryValue("SELECT 1"); });
        };
        const CfgWriteOutcome saved = CCfgWriter::Save(Node(0), document, CfgGroup::System, &question);
        QVERIFY(Node(1).ExecuteSql("UPDATE tarvex_lock SET held_until = NULL WHERE name = " + name));
        // Asked once: a save that went through only when tried again would ask twice.
        QCOMPARE(question.shown.size(), std::size_t(1));
        if (!taken) {
            QVERIFY2(saved.IsWritten(), saved.error.c_str());
            QVERIFY(EveryNodeHolds(document.Store()));
            return;
        }
        QVERIFY(saved.result == CfgWriteOutcome::Result::Refused);
        QVERIFY2(saved.error.find("（tarvex @ other-pc（系统用户 eve），最迟到 ") != std::string::npos,
                 saved.error.c_str());
        QVERIFY(EveryNodeHolds(held));
    }

    // What a save through a node sends, statement by statement as the node's log has them
    // (the reads left out): the claim committed on its own, then one transaction whose reads
    // wait for the cluster, whose tables are emptied with DELETE (TRUNCATE would commit), and
    // whose claim is checked just before its COMMIT.
    void aNodesSaveSendsOneTransaction()
    {
        CCfgData cfg;
        SampleConfig::Fill(cfg, "O'Neil\\ 中");
        COdbcConnection saver;
        std::string error;
        QVERIFY2(saver.ConnectDsn(Dsn(0), kUser, kPassword, error), error.c_str());
        const std::string connection = saver.QueryValue("SELECT CONNECTION_ID()");
        // The table of claims is there already, as after the first save on a database.
        CCfgData first = Held(0);
        first.CtiAddr = "10.9.0.1";
        QVERIFY(SaveThrough(0, first, CfgGroup::System).IsWritten());
        QVERIFY(Node(0).ExecuteSql("SET GLOBAL log_output = 'TABLE', GLOBAL general_log = 1"));
        for (CfgGroup group : {CfgGroup::System, CfgGroup::Lines}) {
            CCfgDocument document;
            CfgLoadReport report;
            const CCfgData held = Held(0, &report);
            document.Adopt(held, report);
            CopyCfgGroup(cfg, document.Store(), group);
            const CfgWriteOutcome saved = CCfgWriter::Save(saver, document, group, nullptr);
            QVERIFY2(saved.IsWritten(), saved.error.c_str());
        }
        QVERIFY(Node(0).ExecuteSql("SET GLOBAL general_log = 0"));
        const RecordsetPtr rows(
            Node(0).OpenRecordset("SELECT argument FROM mysql.general_log WHERE thread_id = " + connection +
                                  " AND command_type = 'Query' ORDER BY event_time"));
        QVERIFY(rows);
        const std::string holder = ClaimHolder::Expression(saver);
        QStringList sent;
        while (!rows->IsEof()) {
            rows->FetchNext();
            for (std::string statement : SplitSqlStatements(rows->GetFieldString(1))) {
                if (statement.empty() || statement.rfind("SELECT", 0) == 0 ||
                    statement == CCfgHistory::kCreate)
                    continue;
                // The history's entry holds the machine's name and the group's versions.
                if (statement.rfind("INSERT INTO tarvex_history (", 0) == 0)
                    statement = "INSERT INTO tarvex_history (…";
                for (std::size_t at; (at = statement.find(holder)) != std::string::npos;)
                    statement.replace(at, holder.size(), "<holder>");
                // The mark of this program and connection differs from run to run.
                sent << QString::fromStdString(statement).replace(
                    QRegularExpression(QStringLiteral("#[0-9a-f-]+/[0-9]+'")), QStringLiteral("#<mark>'"));
            }
        }
        QFile golden(QStringLiteral(TARVEX_GOLDEN_DIR "/cluster-save.txt"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        const QStringList expected =
            QString::fromUtf8(golden.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(sent, expected);
    }
};

QTEST_GUILESS_MAIN(TestCluster)
#include "tst_cluster.moc"
