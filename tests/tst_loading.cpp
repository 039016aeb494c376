// Loading the configuration from the private test server into the store.
#include "config/catalogue/CfgGroups.h"
#include "config/data/CCfgData.h"
#include "config/database/CCfgDb.h"
#include "config/database/CCfgLoader.h"
#include "config/document/CCfgChanges.h"
#include "config/document/CCfgDocument.h"
#include "config/document/CfgLoadReport.h"
#include "support/CDelayProxy.h"
#include "support/ConfigTables.h"
#include "support/RecordingConnection.h"
#include "support/RecordingProgress.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTest>

namespace {

using Events = std::vector<std::string>;

// Resets the process-wide store to a default-constructed CCfgData and hands back that same object,
// so each test starts from the defaults and the reference it keeps sees what LoadCfg writes into
// the global store.
CCfgData& FreshStore()
{
    *GetCfgData() = CCfgData();
    return *GetCfgData();
}

// Joins each IPO line as name/value/value2; a NULL column shows as an empty part, so the fixture's
// ('DT', '1', NULL) reads "DT/1/".
std::vector<std::string> IpoLineTexts(const CCfgData& cfg)
{
    std::vector<std::string> texts;
    for (const auto& line : cfg.IpoLines)
        texts.push_back(line->name + "/" + line->value + "/" + line->value2);
    return texts;
}

// Lists the extensions as key=text in whatever order ForEach visits them, so the expectation at
// 148 pins that iteration order rather than the id order of the query.
std::vector<std::string> ExtenTexts(const CCfgData& cfg)
{
    std::vector<std::string> texts;
    cfg.Extens.ForEach(
        [&texts](int key, const std::string& text) { texts.push_back(std::to_string(key) + "=" + text); });
    return texts;
}

using Texts = std::vector<std::string>;

// rfind with position 0 only matches at the start, which makes it a starts-with test on the SQL
// text.
bool IsCombinedRead(const std::string& sql)
{
    // With the digests each group leaves in the session, and without, for a server that
    // lacks their functions.
    return sql.rfind("(SELECT -1, @tarvex_digest_", 0) == 0 || sql.rfind("(SELECT 0, ", 0) == 0;
}

// A value the loader holds as absent is written as the word NULL, so a kept row ('Colleague',
// NULL) becomes "Colleague=NULL".
Texts KeptTexts(const std::vector<KeptRow>& rows)
{
    Texts texts;
    for (const KeptRow& row : rows)
        texts.push_back(row.name + "=" + row.value.value_or("NULL"));
    return texts;
}

// Recreates every configuration table empty, then inserts the fixture; && stops before the inserts
// if creation fails. The rows are picked for edge cases: numbers with junk or spaces around them,
// Chinese texts, flow and line rows out of order plus one line of type 1, an overlong multibyte
// account, a 30-digit password, a NULL password, reg spelled 'TRUE' and 'true ', and a 10-digit
// trunk prefix. The doubled backslashes in the C++ literal put two into the SQL, which the server
// reads as one, giving the "D:\\录音" checked at 134.
bool FillTables()
{
    return ConfigTables::CreateEmpty() &&
           TestDatabase::Run({
               "INSERT INTO conf_system (Name, Value) VALUES ('CtiAddr', '10.1.2.3'), ('CtiPort', '9811'), "
               "('RecPath', 'D:\\\\录音'), ('RecType', '1'), ('DevType', '2abc'), ('AcdPort', '9821'), "
               "('AgentLockedPeriod', '30'), ('PPTime', '15'), ('PPType', ' 1'), ('QueueType', '-1x'), "
               "('LeaveWordPath', 'D:\\\\lw'), ('IvrFlowCount', '7'), ('LogPath', '/var/log'), "
               "('CallConcurrency', '12'), ('TtsBufferPath', 'tts'), ('TtsType', 'abc')",
               "INSERT INTO conf_ivr_flow (FilePath) VALUES ('b.xml'), ('a.xml'), ('流程.xml')",
               "INSERT INTO conf_dev (Name, Value) VALUES ('ScAddr', '1.1.1.1'), ('ScPort', '8802'), "
               "('McAddr', '1.1.1.2'), ('McPort', '9001'), ('DigTrunkCount', '60'), ('VoipTrunkCount', "
               "'30'), "
               "('VoipSignallingAddr', '1.1.1.3'), ('VoipMediaAddr', '1.1.1.4'), ('FaxServerAddr', "
               "'1.1.1.5'), "
               "('FaxServerPort', '9100'), ('DevLinkIp', '1.1.1.6'), ('DevLinkPwd', 'pw'), ('IpoLinkPort', "
               "'50797'), "
               "('FsEslAddr', '1.1.1.7'), ('FsEslPort', '8021'), ('FsEslPwd', 'ClueCon'), ('FsIvrPort', "
               "'8084'), "
               "('FsTrunkCount', '30'), ('FsExtContext', 'default'), ('FsMeetingContext', 'conf'), "
               "('FsPCallContext', 'pcall')",
               "INSERT INTO conf_vs (name, value, value2) VALUES ('EXT', '201', '1'), ('DT', '1', NULL)",
               "INSERT INTO conf_line (id, type, value) VALUES (8005, 0, 'e5'), (8001, 0, 'e1'), (8003, 0, "
               "'e3'), "
               "(8004, 0, 'e4'), (8002, 0, 'e2'), (9000, 1, 'other type')",
               "INSERT INTO conf_sip_account VALUES (3, 'c', 'c', NULL, 'p', 5060, 'false', 60), "
               "(1, 'a', 'auth-a', 'secret', '10.0.0.1', 5061, 'true', 3600), "
               "(2, '账户账户账户账户账户账户账户账户账户账户账户账户账户账户账户账户账户', 'b', "
               "'123456789012345678901234567890', 'p', 0, 'TRUE', 0), "
               "(4, 'd', 'd', 'x', 'p', 1, 'true ', 1)",
               "INSERT INTO conf_trunk_item VALUES (2, -1, -1, -1, 1), (1, 0, 1, 2, -1)",
               "INSERT INTO conf_trunk_match (prefix, caller, trunk_id, priority) VALUES "
               "('0123456789', '021', 1, 5), ('9', '', 2, 1)",
           });
}

} // namespace

// Qt Test runs each private slot as one test, in declaration order; a slot ending in _data fills
// the rows its namesake runs once per row. Every test works on the shared server connection and
// the global store.
class TestLoading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests; tests that switch to another connection call
    // TestDatabase::Connect again so later tests find this one.
    void initTestCase() { QVERIFY(TestDatabase::Connect()); }

    void emptyTablesLoadAsEmptyValues()
    {
        QVERIFY(ConfigTables::CreateEmpty());
        CCfgData& cfg = FreshStore();
        RecordingProgress progress;
        QVERIFY(GetCfgDb()->LoadCfg(progress));
        // The progress is opened for the range 0 to 7, shows the loading text, steps through every
        // position 1 to 7 and closes; a failed load instead stops early, as
        // missingListStopsLoading checks.
        QCOMPARE(progress.Events(), (Events{"open 0-7", "text 配置参数加载中...", "pos 1", "pos 2", "pos 3",
                                            "pos 4", "pos 5", "pos 6", "pos 7", "close"}));
        // Absent rows replace the defaults too.
        QCOMPARE(cfg.CtiPort, std::string());
        QCOMPARE(cfg.AcdPort, std::string());
        QCOMPARE(cfg.ScPort, std::string());
        // With no DevType row the integer field ends at 0, not at whatever the fresh store held.
        QCOMPARE(cfg.DevType, 0);
        QCOMPARE(cfg.FsPCallContext, std::string());
        // Every list is empty because each table exists but has no rows.
        QVERIFY(cfg.IvrFlows.empty() && cfg.IpoLines.IsEmpty() && cfg.Extens.IsEmpty() &&
                cfg.SipAccounts.IsEmpty() && cfg.TrunkItems.IsEmpty() && cfg.TrunkMatches.IsEmpty());
    }

    void everyTableIsRead()
    {
        // Each test refills the tables, since earlier tests drop or alter them.
        QVERIFY(FillTables());
        CCfgData& cfg = FreshStore();
        RecordingProgress progress;
        QVERIFY(GetCfgDb()->LoadCfg(progress));

        QCOMPARE(cfg.CtiAddr, std::string("10.1.2.3"));
        QCOMPARE(cfg.CtiPort, std::string("9811"));
        QCOMPARE(cfg.RecPath, std::string("D:\\录音"));
        QCOMPARE(cfg.RecType, 1);
        QCOMPARE(cfg.DevType, 2);    // "2abc"
        QCOMPARE(cfg.PPType, 1);     // " 1"
        QCOMPARE(cfg.QueueType, -1); // "-1x"
        QCOMPARE(cfg.TtsType, 0);    // "abc"
        QCOMPARE(cfg.IvrFlowCount, std::string("7"));
        // Flows keep the order the rows came back in, so b.xml stays ahead of a.xml; the flow
        // query has no ORDER BY.
        QCOMPARE(cfg.IvrFlows, (std::vector<std::string>{"b.xml", "a.xml", "流程.xml"}));
        QCOMPARE(cfg.ScPort, std::string("8802"));
        QCOMPARE(cfg.IpoLinkPort, std::string("50797"));
        QCOMPARE(cfg.FsEslPwd, std::string("ClueCon"));
        QCOMPARE(cfg.FsPCallContext, std::string("pcall"));
        QCOMPARE(IpoLineTexts(cfg), (std::vector<std::string>{"EXT/201/1", "DT/1/"}));
        // Only type 0 rows, enumerated in the map's own order.
        QCOMPARE(ExtenTexts(cfg),
                 (std::vector<std::string>{"8004=e4", "8001=e1", "8003=e3", "8005=e5", "8002=e2"}));

        // The accounts are read ordered by id, so the rows inserted as 3, 1, 2, 4 come back with
        // id 1 first.
        QCOMPARE(cfg.SipAccounts.GetCount(), std::size_t(4));
        auto account = cfg.SipAccounts.begin();
        // Elements are held through pointers, hence the double dereference; the iterator advances
        // after each read.
        const tagSIP_ACCOUNT& first = **account++;
        QCOMPARE(first.id, 1);
        QCOMPARE(std::string(first.auth_account), std::string("auth-a"));
        QCOMPARE(std::string(first.password), std::string("secret"));
        QCOMPARE(std::string(first.proxy_addr), std::string("10.0.0.1"));
        QCOMPARE(first.proxy_port, 5061);
        // Only the exact text 'true' sets reg; 165 and 169 show 'TRUE' and 'true ' both leave it
        // false.
        QVERIFY(first.reg);
        QCOMPARE(first.reg_interval, 3600);
        const tagSIP_ACCOUNT& second = **account++;
        // Cut to the field's room without splitting a character: 16 characters of 3 bytes.
        QCOMPARE(std::string(second.account), std::string("账户账户账户账户账户账户账户账户"));
        // The 30-digit password comes back with 29 digits, the last one cut.
        QCOMPARE(std::string(second.password), std::string("12345678901234567890123456789"));
        QVERIFY(!second.reg); // "TRUE"
        const tagSIP_ACCOUNT& third = **account++;
        // A NULL password loads as an empty text.
        QCOMPARE(std::string(third.password), std::string()); // NULL
        QVERIFY(!third.reg);
        QVERIFY(!(**account).reg); // "true "

        // Items are read ordered by id, so the row inserted second, id 1, is first.
        std::vector<std::string> items;
        for (const auto& item : cfg.TrunkItems)
            items.push_back(std::to_string(item->id) + ":" + std::to_string(item->node) + "," +
                            std::to_string(item->board) + "," + std::to_string(item->span) + "," +
                            std::to_string(item->sip_user));
        QCOMPARE(items, (std::vector<std::string>{"1:0,1,2,-1", "2:-1,-1,-1,1"}));

        QCOMPARE(cfg.TrunkMatches.GetCount(), std::size_t(2));
        const tagTRUNK_MATCH& match = **cfg.TrunkMatches.begin();
        // The match rows were inserted without an id; the first inserted comes back with id 1.
        QCOMPARE(match.id, 1);
        // The 10-digit prefix is cut to its first 7 digits.
        QCOMPARE(std::string(match.prefix), std::string("0123456"));
        QCOMPARE(std::string(match.caller), std::string("021"));
        QCOMPARE(match.trunk_id, 1);
        QCOMPARE(match.priority, 5);
    }

    // Dropping the flow table does not fail the load: values read after it, such as LogPath, and
    // the later lists still arrive, and only the System group reports a gap naming the table.
    void missingFlowTableIsPassedOver()
    {
        QVERIFY(FillTables());
        QVERIFY(TestDatabase::DropTables({"conf_ivr_flow"}));
        CCfgData& cfg = FreshStore();
        RecordingProgress progress;
        QVERIFY(GetCfgDb()->LoadCfg(progress));
        QVERIFY(cfg.IvrFlows.empty());
        QCOMPARE(cfg.LogPath, std::string("/var/log"));
        QCOMPARE(cfg.TrunkMatches.GetCount(), std::size_t(2));
        // The middleware group is incomplete, the others are whole.
        QVERIFY(GetCfgDocument()->LoadReport().Gap(CfgGroup::System).find("conf_ivr_flow") !=
                std::string::npos);
        QVERIFY(GetCfgDocument()->LoadReport().Gap(CfgGroup::Device).empty());
        QVERIFY(GetCfgDocument()->LoadReport().Gap(CfgGroup::Lines).empty());
    }

    // Groups that loading did not read whole, each of which a save must refuse.
    void groupsNotReadWhole_data()
    {
        // Each row drops one table and states which groups must report a gap. Dropping conf_vs
        // marks Device and Lines too, because that list failing stops the load before the later
        // device values and all lists.
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("system");
        QTest::addColumn<bool>("device");
        QTest::addColumn<bool>("lines");
        QTest::newRow("everything there") << "" << false << false << false;
        QTest::newRow("conf_system: every value fails") << "conf_system" << true << false << false;
        QTest::newRow("conf_dev: every value fails") << "conf_dev" << false << true << false;
        QTest::newRow("conf_vs: stops loading") << "conf_vs" << false << true << true;
        QTest::newRow("conf_line") << "conf_line" << false << false << true;
        QTest::newRow("conf_trunk_match") << "conf_trunk_match" << false << false << true;
    }

    void groupsNotReadWhole()
    {
        QFETCH(QString, table);
        QFETCH(bool, system);
        QFETCH(bool, device);
        QFETCH(bool, lines);
        QVERIFY(FillTables());
        // The "everything there" row drops nothing.
        if (!table.isEmpty())
            QVERIFY(TestDatabase::DropTables({table.toStdString()}));
        FreshStore();
        RecordingProgress progress;
        // The result is ignored because the rows that drop conf_vs or a list table make the load
        // fail; only the report is checked.
        GetCfgDb()->LoadCfg(progress);
        QCOMPARE(!GetCfgDocument()->LoadReport().Gap(CfgGroup::System).empty(), system);
        QCOMPARE(!GetCfgDocument()->LoadReport().Gap(CfgGroup::Device).empty(), device);
        QCOMPARE(!GetCfgDocument()->LoadReport().Gap(CfgGroup::Lines).empty(), lines);
        for (CfgGroup group : {CfgGroup::System, CfgGroup::Device, CfgGroup::Lines}) {
            const std::string& gap = GetCfgDocument()->LoadReport().Gap(group);
            // Any gap that is present must name the dropped table. On the empty-table row find("")
            // matches at 0, so this line passes there, and the three comparisons above require no
            // gap at all.
            QVERIFY2(gap.empty() || gap.find(table.toStdString()) != std::string::npos, gap.c_str());
        }
    }

    // Tables that exist but hold no rows are read whole, so an absent row never counts as a gap.
    void noRowIsNoGap()
    {
        QVERIFY(ConfigTables::CreateEmpty());
        FreshStore();
        RecordingProgress progress;
        QVERIFY(GetCfgDb()->LoadCfg(progress));
        for (CfgGroup group : {CfgGroup::System, CfgGroup::Device, CfgGroup::Lines})
            QVERIFY(GetCfgDocument()->LoadReport().Gap(group).empty());
    }

    // The queries loading sends, as they are sent and in their order, on both dialects.
    void queriesAsSent_data()
    {
        QTest::addColumn<int>("dbType");
        QTest::newRow("MariaDB") << int(DbTypeMySql);
        QTest::newRow("SQL Server") << int(DbTypeSqlServer);
    }

    void queriesAsSent()
    {
        QFETCH(int, dbType);
        // The recording connection logs each call with its operation and SQL text for the given
        // dialect.
        RecordingConnection recording(dbType);
        // Where the server will not run the combined read, the queries go one by one.
        recording.FailWhen([](const std::string& sql) { return IsCombinedRead(sql); }, "refused");
        FreshStore();
        RecordingProgress progress;
        QVERIFY(GetCfgDb()->LoadCfg(progress));
        std::vector<std::string> sent;
        for (const RecordingConnection::Call& call : recording.Calls())
            sent.push_back(call.operation + ": " + call.sql);
        if (dbType == DbTypeMySql) {
            // On MariaDB the first two calls are combined reads, with digests and then without,
            // both refused, before the fallback; they are dropped from the list so both dialects
            // compare against the same sequence. SQL Server sends no combined read, so nothing is
            // erased there.
            QVERIFY(IsCombinedRead(recording.Calls()[0].sql) && IsCombinedRead(recording.Calls()[1].sql));
            sent.erase(sent.begin(), sent.begin() + 2);
        }
        // The comparison is exact text, so spacing matters: the FreeSWITCH values are queried with
        // "name = " while the other device values use "Name=". The flow list is read right after
        // IvrFlowCount, and each value group ends with a whole-table read that adds a NULL flag
        // per row.
        const std::vector<std::string> expected = {
            "QueryValue: SELECT value FROM conf_system WHERE Name='CtiAddr'",
            "QueryValue: SELECT value FROM conf_system WHERE Name='CtiPort'",
            "QueryValue: SELECT value FROM conf_system WHERE Name='RecPath'",
            "QueryValue: SELECT value FROM conf_system WHERE Name='RecType'",
            "QueryValue: SELECT value FROM conf_system WHERE Name='DevType'",
            "QueryValue: SELECT value FROM conf_system WHERE Name='AcdPort'",
            "QueryValue: SELECT value FROM conf_system WHERE Name='AgentLockedPeriod'",
            "QueryValue: SELECT value FROM conf_system WHERE Name='PPTime'",
            "QueryValue: SELECT value FROM conf_system WHERE Name='PPType'",
            "QueryValue: SELECT value FROM conf_system WHERE Name='QueueType'",
            "QueryValue: SELECT value FROM conf_system WHERE Name='LeaveWordPath'",
            "QueryValue: SELECT value FROM conf_system WHERE Name='IvrFlowCount'",
            "OpenRecordset: SELECT * FROM conf_ivr_flow",
            "QueryValue: SELECT value FROM conf_system WHERE Name='LogPath'",
            "QueryValue: SELECT value FROM conf_system WHERE Name='CallConcurrency'",
            "QueryValue: SELECT value FROM conf_system WHERE Name='TtsBufferPath'",
            "QueryValue: SELECT value FROM conf_system WHERE Name='TtsType'",
            "OpenRecordset: SELECT Name, Value, Value IS NULL FROM conf_system",
            "QueryValue: SELECT value FROM conf_dev WHERE Name='ScAddr'",
            "QueryValue: SELECT value FROM conf_dev WHERE Name='ScPort'",
            "QueryValue: SELECT value FROM conf_dev WHERE Name='McAddr'",
            "QueryValue: SELECT value FROM conf_dev WHERE Name='McPort'",
            "QueryValue: SELECT value FROM conf_dev WHERE Name='DigTrunkCount'",
            "QueryValue: SELECT value FROM conf_dev WHERE Name='VoipTrunkCount'",
            "QueryValue: SELECT value FROM conf_dev WHERE Name='VoipSignallingAddr'",
            "QueryValue: SELECT value FROM conf_dev WHERE Name='VoipMediaAddr'",
            "QueryValue: SELECT value FROM conf_dev WHERE Name='FaxServerAddr'",
            "QueryValue: SELECT value FROM conf_dev WHERE Name='FaxServerPort'",
            "QueryValue: SELECT value FROM conf_dev WHERE Name='DevLinkIp'",
            "QueryValue: SELECT value FROM conf_dev WHERE Name='DevLinkPwd'",
            "QueryValue: SELECT value FROM conf_dev WHERE Name='IpoLinkPort'",
            "OpenRecordset: SELECT name, value, value2 FROM conf_vs",
            "QueryValue: SELECT value FROM conf_dev WHERE name = 'FsEslAddr'",
            "QueryValue: SELECT value FROM conf_dev WHERE name = 'FsEslPort'",
            "QueryValue: SELECT value FROM conf_dev WHERE name = 'FsEslPwd'",
            "QueryValue: SELECT value FROM conf_dev WHERE name = 'FsIvrPort'",
            "QueryValue: SELECT value FROM conf_dev WHERE name = 'FsTrunkCount'",
            "QueryValue: SELECT value FROM conf_dev WHERE name = 'FsExtContext'",
            "QueryValue: SELECT value FROM conf_dev WHERE name = 'FsMeetingContext'",
            "QueryValue: SELECT value FROM conf_dev WHERE name = 'FsPCallContext'",
            "OpenRecordset: SELECT Name, Value, Value IS NULL FROM conf_dev",
            "OpenRecordset: SELECT id, value FROM conf_line WHERE type = 0 ORDER BY id ASC",
            "OpenRecordset: SELECT id, type, value, value IS NULL FROM conf_line WHERE type <> 0 ORDER BY id "
            "ASC",
            "OpenRecordset: SELECT id, account, auth_account, password, proxy_addr, proxy_port, reg, "
            "reg_interval FROM conf_sip_account ORDER BY id ASC",
            "OpenRecordset: SELECT id, node, board, span, sip_user FROM conf_trunk_item ORDER BY id ASC",
            "OpenRecordset: SELECT id, prefix, caller, trunk_id, priority FROM conf_trunk_match ORDER BY id "
            "ASC",
        };
        QCOMPARE(sent, expected);
    }

    // The combined read of MariaDB as it is sent, one part a line.
    void combinedReadAsSent()
    {
        // Without a refusal, MariaDB sends exactly one OpenRecordset for the whole load.
        RecordingConnection recording(DbTypeMySql);
        FreshStore();
        RecordingProgress progress;
        QVERIFY(GetCfgDb()->LoadCfg(progress));
        QCOMPARE(recording.Calls().size(), std::size_t(1));
        QCOMPARE(recording.Calls().front().operation, std::string("OpenRecordset"));
        // TARVEX_GOLDEN_DIR is a string literal joined to the file name at compile time.
        QFile golden(QStringLiteral(TARVEX_GOLDEN_DIR "/mariadb-load.txt"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        const QString sent = QString::fromStdString(recording.Calls().front().sql);
        // Putting each UNION ALL part on its own line and adding a final newline must give the
        // golden file byte for byte.
        QCOMPARE(sent.split(QStringLiteral(" UNION ALL ")).join(QLatin1Char('\n')) + QLatin1Char('\n'),
                 QString::fromUtf8(golden.readAll()));
    }

    // The combined read gives what each query alone gives: values, stray rows kept, the
    // reports' gaps, and texts a column would cut.
    void combinedReadLoadsAsOneByOne()
    {
        QVERIFY(FillTables());
        // Adds two conf_system rows whose names match none of the values the loader reads, so they
        // show up as kept rows.
        QVERIFY(TestDatabase::Run({"ALTER TABLE conf_system MODIFY value varchar(300)",
                                   "INSERT INTO conf_system (Name, Value) VALUES ('Colleague', NULL), "
                                   "('Other', '他人')"}));
        CCfgData& combined = FreshStore();
        RecordingProgress progress;
        QVERIFY(GetCfgDb()->LoadCfg(progress));
        const CfgLoadReport combinedReport = GetCfgDocument()->LoadReport();
        std::size_t cutAlone = 0;
        // Each group is loaded alone into its own store and report through the current connection,
        // then compared with the combined load for that group only.
        for (CfgGroup group : {CfgGroup::System, CfgGroup::Device, CfgGroup::Lines}) {
            CCfgData alone;
            CfgLoadReport report;
            QVERIFY(CCfgLoader::LoadGroup(*IOtlConnection::getInstance(), group, alone, report));
            QVERIFY(!CCfgChanges::Compare(combined, alone).Differs(group));
            QCOMPARE(KeptTexts(combinedReport.Kept(group)), KeptTexts(report.Kept(group)));
            // Only the Lines group reports kept lines when loaded alone, so every other group must
            // report none.
            QCOMPARE(report.keptLines.size(), group == CfgGroup::Lines ? combinedReport.keptLines.size() : 0);
            // Cut texts are summed over the groups, because the combined report holds all of them
            // at once.
            cutAlone += report.cutTexts.size();
        }
        QCOMPARE(KeptTexts(combinedReport.Kept(CfgGroup::System)), (Texts{"Colleague=NULL", "Other=他人"}));
        QCOMPARE(combinedReport.keptLines.size(), std::size_t(1));
        QCOMPARE(combinedReport.cutTexts.size(), cutAlone);
        // Without at least one cut text the equality at 368 would compare nothing.
        QVERIFY(cutAlone > 0);
    }

    // Only a load for editing has the server take the digests a first save compares with;
    // one that is only read (an export, a comparison) spares the server that work.
    void digestsOnlyForEditing_data()
    {
        QTest::addColumn<int>("use");
        QTest::addColumn<bool>("digested");
        QTest::newRow("edit") << int(CfgLoadUse::Edit) << true;
        QTest::newRow("read only") << int(CfgLoadUse::ReadOnly) << false;
    }

    void digestsOnlyForEditing()
    {
        QFETCH(int, use);
        QFETCH(bool, digested);
        QVERIFY(FillTables());
        // The session variables are cleared first so that a digest left by an earlier load cannot
        // make the read-only row look digested.
        QVERIFY(TestDatabase::Run({"SET @tarvex_digest_middleware = NULL, @tarvex_digest_device = NULL, "
                                   "@tarvex_digest_lines = NULL"}));
        CCfgData cfg;
        CfgLoadReport report;
        RecordingProgress progress;
        // Loads into a local store and report instead of the global ones, choosing the use from
        // the row.
        QVERIFY(CCfgLoader::Load(*IOtlConnection::getInstance(), progress, cfg, report, CfgLoadUse(use)));
        QCOMPARE(cfg.Extens.GetCount(), std::size_t(5));
        for (CfgGroup group : kCfgGroups)
            QCOMPARE(report.digested[std::size_t(group)], digested);
        // The three IS NOT NULL flags come back as one text joined with |, and they are read on
        // the session the load just used.
        const std::string held = digested ? "1|1|1" : "0|0|0";
        QCOMPARE(
            TestDatabase::Rows("SELECT @tarvex_digest_middleware IS NOT NULL, @tarvex_digest_device IS NOT "
                               "NULL, @tarvex_digest_lines IS NOT NULL",
                               3),
            Texts{held});
    }

    // Loading costs one request on MariaDB, whatever the number of tables; after a login for
    // it, that request also carries the login's check of the session.
    void loadingIsOneRoundTrip()
    {
        QVERIFY(FillTables());
        // The proxy sits in front of the server port taken from TARVEX_DB_PORT and counts round
        // trips through it.
        CDelayProxy proxy(static_cast<std::uint16_t>(qEnvironmentVariableIntValue("TARVEX_DB_PORT")), 0);
        IOtlConnection* db = IOtlConnection::getInstance();
        std::string error;
        QVERIFY2(
            db->ConnectToRead(TestDatabase::ConnectString() + ";PORT=" + std::to_string(proxy.Port()), error),
            error.c_str());
        // The login through the proxy is counted separately and must take 3 round trips; the count
        // is then reset so roundTrips covers the load alone.
        const long loginTrips = proxy.RoundTrips();
        proxy.ResetRoundTrips();
        FreshStore();
        RecordingProgress progress;
        const bool loaded = GetCfgDb()->LoadCfg(progress);
        // Everything to be checked is captured before 422 reconnects, so that an assertion failing
        // and returning early cannot leave the shared connection pointing at the proxy, which dies
        // with this scope.
        const bool readOnly = db->Role().readOnly;
        const long roundTrips = proxy.RoundTrips();
        QVERIFY(TestDatabase::Connect());
        QVERIFY(loaded);
        QCOMPARE(GetCfgData()->Extens.GetCount(), std::size_t(5));
        QCOMPARE(loginTrips, 3L);
        QCOMPARE(roundTrips, 1L);
        QVERIFY(!readOnly);
    }

    // A load whose combined read cannot run still has its login's session checked, alone,
    // before the queries one by one; a session that is not fit is refused, and nothing is
    // read through it.
    void aLoadChecksTheSessionOfItsLogin_data()
    {
        QTest::addColumn<QString>("initStatement");
        QTest::addColumn<QString>("droppedTable");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("error");
        QTest::newRow("fit") << QString() << QString() << true << QString();
        QTest::newRow("fit, a table missing") << QString() << "conf_ivr_flow" << true << QString();
        // INITSTMT makes the login run SET NAMES latin1, and the load must refuse that session
        // with the message given in the row.
        QTest::newRow("another character set")
            << "SET NAMES latin1" << QString() << false << "数据库连接的字符集是 latin1";
        QTest::newRow("another character set, a table missing")
            << "SET NAMES latin1"
            << "conf_ivr_flow" << false << "数据库连接的字符集是 latin1";
    }

    void aLoadChecksTheSessionOfItsLogin()
    {
        QFETCH(QString, initStatement);
        QFETCH(QString, droppedTable);
        QFETCH(bool, loaded);
        QFETCH(QString, error);
        QVERIFY(FillTables());
        if (!droppedTable.isEmpty())
            QVERIFY(TestDatabase::DropTables({droppedTable.toStdString()}));
        IOtlConnection* db = IOtlConnection::getInstance();
        std::string connectError;
        // The connect string gains an INITSTMT part only in rows that give a statement.
        QVERIFY2(
            db->ConnectToRead(TestDatabase::ConnectString() +
                                  (initStatement.isEmpty() ? "" : ";INITSTMT=" + initStatement.toStdString()),
                              connectError),
            connectError.c_str());
        CCfgData& cfg = FreshStore();
        RecordingProgress progress;
        const bool done = GetCfgDb()->LoadCfg(progress);
        // The error, the open state and the store are captured before 469 reconnects, for the same
        // reason as in loadingIsOneRoundTrip.
        const std::string dbError = GetCfgDb()->GetDbError();
        const bool open = db->IsOpen();
        QVERIFY(TestDatabase::Connect());
        QCOMPARE(done, loaded);
        // A refused session is also left closed, and the empty CtiAddr at 472 shows nothing was
        // read through it.
        QCOMPARE(open, loaded);
        QCOMPARE(cfg.CtiAddr, std::string(loaded ? "10.1.2.3" : ""));
        // On the fit rows the expected error is empty, and find("") always matches, so any text
        // passes there.
        QVERIFY2(dbError.find(error.toStdString()) != std::string::npos, dbError.c_str());
    }

    void missingListStopsLoading_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lastPosition");
        QTest::addColumn<int>(
            "listsRead"); // of IPO lines, extensions, SIP accounts, trunk items, trunk matches
        // lastPosition is the last progress step reached before the failure: 5 when conf_vs fails,
        // 6 for each later list.
        QTest::newRow("conf_vs") << "conf_vs"
                                 << "IPO线路配置信息读取失败！" << 5 << 0;
        QTest::newRow("conf_line") << "conf_line"
                                   << "分机配置信息读取失败！" << 6 << 1;
        QTest::newRow("conf_sip_account") << "conf_sip_account"
                                          << "SIP账户配置信息读取失败！" << 6 << 2;
        QTest::newRow("conf_trunk_item") << "conf_trunk_item"
                                         << "中继项配置信息读取失败！" << 6 << 3;
        QTest::newRow("conf_trunk_match") << "conf_trunk_match"
                                          << "中继匹配配置信息读取失败！" << 6 << 4;
    }

    void missingListStopsLoading()
    {
        QFETCH(QString, table);
        QFETCH(QString, text);
        QFETCH(int, lastPosition);
        QFETCH(int, listsRead);
        QVERIFY(FillTables());
        QVERIFY(TestDatabase::DropTables({table.toStdString()}));
        CCfgData& cfg = FreshStore();
        RecordingProgress progress;
        // A missing list fails the whole load.
        QVERIFY(!GetCfgDb()->LoadCfg(progress));

        Events expected{"open 0-7", "text 配置参数加载中..."};
        for (int position = 1; position <= lastPosition; ++position)
            expected.push_back("pos " + std::to_string(position));
        // The failure ends with the list's own message, a pause of 1500 and the close.
        expected.insert(expected.end(), {"text " + text.toStdString(), "pause 1500", "close"});
        QCOMPARE(progress.Events(), expected);

        // Everything up to the IPO link port is always read; the rest only before the failure.
        QCOMPARE(cfg.IpoLinkPort, std::string("50797"));
        // The FreeSWITCH values are queried after conf_vs, so they are set only when conf_vs was
        // read.
        QCOMPARE(cfg.FsPCallContext, std::string(listsRead > 0 ? "pcall" : ""));
        QCOMPARE(cfg.FsEslAddr, std::string(listsRead > 0 ? "1.1.1.7" : ""));
        const std::size_t counts[] = {cfg.IpoLines.GetCount(), cfg.Extens.GetCount(),
                                      cfg.SipAccounts.GetCount(), cfg.TrunkItems.GetCount(),
                                      cfg.TrunkMatches.GetCount()};
        const std::size_t full[] = {2, 5, 4, 2, 2};
        // The lists before the failing one are complete and the failing and later ones stay empty;
        // for conf_sip_account, listsRead 2 means 2 IPO lines, 5 extensions, then 0, 0, 0.
        for (int list = 0; list < 5; ++list)
            QCOMPARE(counts[list], list < listsRead ? full[list] : std::size_t(0));
    }
};

// Builds main without a GUI application; the .moc include below is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestLoading)
#include "tst_loading.moc"
