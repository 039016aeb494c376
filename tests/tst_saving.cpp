// Saving the three groups of the store, on the private test server and, for the SQL Server
// dialect, on the recording connection.
#include "config/data/CCfgData.h"
#include "config/database/CCfgDb.h"
#include "config/database/CCfgHistory.h"
#include "config/database/CCfgLoader.h"
#include "config/database/CCfgWriter.h"
#include "config/document/CCfgDocument.h"
#include "db/COdbcConnection.h"
#include "db/ConnectionString.h"
#include "db/IOtlConnection.h"
#include "support/CDelayProxy.h"
#include "support/ConfigTables.h"
#include "support/RecordingConnection.h"
#include "support/RecordingProgress.h"
#include "support/SampleConfig.h"
#include "support/ServerLog.h"
#include "support/TestDatabase.h"
#include "support/TestSettings.h"

#include <QFile>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

namespace {

using Texts = std::vector<std::string>;

// Replaces the shared store with a default-constructed one and hands it back, so a test saves only
// what it sets on top of the defaults. Those defaults show up in the expected statements, for
// example CtiPort '8811' and AcdPort '8821'.
CCfgData& FreshStore()
{
    *GetCfgData() = CCfgData();
    return *GetCfgData();
}

/// Where a test cuts the link during a save.
enum SaveCut
{
    // The first batch is cut once the server has received the first extension's VALUES text. The
    // next two cut as the client sends the extension at position 1500 or the last one. The fourth
    // cuts once the server has COMMIT on InnoDB, or UNLOCK TABLES on MyISAM.
    CutFirstBatchHad,
    CutSecondBatch,
    CutLastBatch,
    CutLastBatchHad
};

/// Makes the tables of the lines group use `engine`.
bool UseEngine(const std::string& engine)
{
    // One ALTER TABLE per table of the lines group, the same four tables the save guards lock or
    // check. The result is whatever TestDatabase::Run reports for the list.
    std::vector<std::string> statements;
    for (const char* table : {"conf_line", "conf_sip_account", "conf_trunk_item", "conf_trunk_match"})
        statements.push_back(std::string("ALTER TABLE ") + table + " ENGINE=" + engine);
    return TestDatabase::Run(statements);
}

// Resets the store before loading, so what it holds afterwards comes from the tables alone and not
// from the previous test's values. The progress object only receives the load's reports.
void LoadFresh()
{
    FreshStore();
    RecordingProgress progress;
    GetCfgDb()->LoadCfg(progress);
}

// Pointers into cfg for every text setting of the middleware group, so a test can set or compare
// all of them in one loop. They stay valid only as long as cfg does. The integer settings such as
// RecType are not among them; integersAndFlags covers those.
std::vector<std::string*> SysTexts(CCfgData& cfg)
{
    return {&cfg.CtiAddr,           &cfg.CtiPort,         &cfg.RecPath,       &cfg.AcdPort,
            &cfg.AgentLockedPeriod, &cfg.PPTime,          &cfg.LeaveWordPath, &cfg.IvrFlowCount,
            &cfg.LogPath,           &cfg.CallConcurrency, &cfg.TtsBufferPath};
}

// The 21 text settings of the device group. After awkwardTexts saves this group, conf_dev holds
// exactly 21 rows, one for each entry here.
std::vector<std::string*> DevTexts(CCfgData& cfg)
{
    return {&cfg.ScAddr,
            &cfg.ScPort,
            &cfg.McAddr,
            &cfg.McPort,
            &cfg.DigTrunkCount,
            &cfg.VoipTrunkCount,
            &cfg.VoipSignallingAddr,
            &cfg.VoipMediaAddr,
            &cfg.FaxServerAddr,
            &cfg.FaxServerPort,
            &cfg.DevLinkIp,
            &cfg.DevLinkPwd,
            &cfg.IpoLinkPort,
            &cfg.FsEslAddr,
            &cfg.FsEslPort,
            &cfg.FsEslPwd,
            &cfg.FsIvrPort,
            &cfg.FsTrunkCount,
            &cfg.FsExtContext,
            &cfg.FsMeetingContext,
            &cfg.FsPCallContext};
}

/// The line group as text, record by record, for comparisons.
Texts LineGroup(const CCfgData& cfg)
{
    // Records come in each container's own order, not sorted. A loaded store compares equal to the
    // saved one only if loading gives back the same order.
    Texts texts;
    cfg.Extens.ForEach(
        [&texts](int key, const std::string& text) { texts.push_back(std::to_string(key) + "=" + text); });
    // Each SIP account is joined with '|', with its reg flag written as on or off, so that a
    // flipped flag shows in the comparison.
    for (const auto& a : cfg.SipAccounts)
        texts.push_back(std::to_string(a->id) + "|" + a->account + "|" + a->auth_account + "|" + a->password +
                        "|" + a->proxy_addr + "|" + std::to_string(a->proxy_port) + "|" +
                        (a->reg ? "on" : "off") + "|" + std::to_string(a->reg_interval));
    // Each trunk item is written as id:node,board,span,sip_user. Values of -1 appear as "-1", so
    // negative members are compared as well.
    for (const auto& i : cfg.TrunkItems)
        texts.push_back(std::to_string(i->id) + ":" + std::to_string(i->node) + "," +
                        std::to_string(i->board) + "," + std::to_string(i->span) + "," +
                        std::to_string(i->sip_user));
    for (const auto& m : cfg.TrunkMatches)
        texts.push_back(std::string(m->prefix) + "|" + m->caller + "|" + std::to_string(m->trunk_id) + "|" +
                        std::to_string(m->priority));
    return texts;
}

// Fills the lines group with two extensions (the second's text ends in "2"), two SIP accounts, one
// digital trunk item, one SIP trunk item and one match rule. Every text member carries `text`,
// sometimes with a suffix, so an awkward value reaches every text column of the four tables.
void FillLines(CCfgData& cfg, const std::string& text)
{
    cfg.Extens.SetAt(8001, text);
    cfg.Extens.SetAt(8002, text + "2");
    for (int id : {1, 2}) {
        auto account = std::make_unique<tagSIP_ACCOUNT>();
        account->id = id;
        CopyToField(account->account, text);
        CopyToField(account->auth_account, text + "a");
        CopyToField(account->password, text + "p");
        CopyToField(account->proxy_addr, text);
        // The accounts differ in number and flag: ports 5061 and 5062, registration on for account
        // 1 only, and intervals of 60 and 120.
        account->proxy_port = 5060 + id;
        account->reg = id == 1;
        account->reg_interval = 60 * id;
        cfg.SipAccounts.AddTail(std::move(account));
    }
    auto digital = std::make_unique<tagTRUNK_ITEM>();
    *digital = {1, 0, 1, 2, -1};
    cfg.TrunkItems.AddTail(std::move(digital));
    auto sip = std::make_unique<tagTRUNK_ITEM>();
    *sip = {2, -1, -1, -1, 1};
    cfg.TrunkItems.AddTail(std::move(sip));
    auto match = std::make_unique<tagTRUNK_MATCH>();
    match->id = 1; // the table numbers the rules itself, from 1
    CopyToField(match->prefix, text);
    CopyToField(match->caller, text);
    match->trunk_id = 2;
    // A negative priority checks that the signed value goes to the table and comes back.
    match->priority = -3;
    cfg.TrunkMatches.AddTail(std::move(match));
}

/// Every row of every configuration table, for comparing before and after.
Texts AllConfigRows()
{
    // Each table with its columns, joined by CONCAT_WS, which leaves NULL columns out. ORDER BY 1
    // sorts on the joined text, so the list does not depend on the order rows were written in.
    // Each row is prefixed with its table's name so that rows cannot be confused across tables.
    const std::pair<const char*, const char*> tables[] = {
        {"conf_system", "id, name, value"},
        {"conf_ivr_flow", "FlowID, FilePath"},
        {"conf_dev", "id, name, value"},
        {"conf_vs", "id, name, value, value2"},
        {"conf_line", "id, type, value"},
        {"conf_sip_account",
         "id, account, auth_account, password, proxy_addr, proxy_port, reg, reg_interval"},
        {"conf_trunk_item", "id, node, board, span, sip_user"},
        {"conf_trunk_match", "id, prefix, caller, trunk_id, priority"},
    };
    Texts rows;
    for (const auto& [table, columns] : tables) {
        for (const std::string& row : TestDatabase::Rows(
                 std::string("SELECT CONCAT_WS('|', ") + columns + ") FROM " + table + " ORDER BY 1", 1))
            rows.push_back(std::string(table) + ": " + row);
    }
    return rows;
}

/// The query that takes a group's save lock and reads its tables and their column definitions.
bool IsSaveCheck(const std::string& statement)
{
    // Both marks are required: the statement opens with the lock taken in a SELECT, and it also
    // reads column definitions. A plain lock or a plain read does not count as this query.
    return statement.rfind("(SELECT -1, GET_LOCK(", 0) == 0 &&
           statement.find("information_schema.COLUMNS") != std::string::npos;
}

bool IsLockRelease(const std::string& statement)
{
    // The release statement is recognised by its start only, because it may carry the digest
    // assignment inside its argument.
    return statement.rfind("DO RELEASE_LOCK(", 0) == 0;
}

/// The statements a save sent that write the configuration and the history's entry, the
/// entry shortened to its first words (it holds the machine's name and the group's
/// versions); the lock, the read and the history table's making left out.
Texts WritingStatements(const Texts& logged)
{
    // Only the start of the history's INSERT is kept, followed by "…". The rest holds the
    // machine's name and the group's versions, which vary from run to run.
    const std::string entry = "INSERT INTO tarvex_history (";
    Texts statements;
    for (const std::string& statement : logged) {
        // Left out: the lock-and-read query, the lock's release, and the CREATE of the history
        // table that a store never loaded sends first. What remains is the same whatever the
        // history table's state.
        if (IsSaveCheck(statement) || IsLockRelease(statement) || statement == CCfgHistory::kCreate)
            continue;
        statements.push_back(statement.rfind(entry, 0) == 0 ? entry + "…" : statement);
    }
    return statements;
}

} // namespace

// Every test starts on empty configuration tables and ends by connecting again, so engine changes,
// triggers and cut links stay within the test that made them.
class TestSaving : public QObject
{
    Q_OBJECT

    // Saves leave backups in the user's data folder: a test's own.
    TestSettings m_userData;

private Q_SLOTS:
    // A failed connection here fails the case at its start, before any test touches the tables.
    void initTestCase() { QVERIFY(TestDatabase::Connect()); }
    // Emptying before each test lets a test compare whole row lists, without rows left by the test
    // before it.
    void init() { QVERIFY(ConfigTables::CreateEmpty()); }

    void cleanup()
    {
        // The next test begins on a connection of its own, whatever this one did to it.
        QVERIFY(TestDatabase::Connect());
    }

    // Texts chosen to break quoting: an apostrophe, backslashes (one of them just before a quote),
    // printf and LIKE signs, multibyte characters, a statement that would end the literal, and
    // doubled quotes with blanks at both ends that must survive untrimmed.
    void awkwardTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("quote") << QByteArray("it's");
        QTest::newRow("windows path") << QByteArray("D:\\Tarvex\\Record\\");
        QTest::newRow("backslash before quote") << QByteArray("a\\'b");
        QTest::newRow("printf and LIKE signs") << QByteArray("100% %s %d _");
        QTest::newRow("chinese") << QByteArray("中间件配置");
        QTest::newRow("statement inside") << QByteArray("'); DROP TABLE conf_dev; --");
        QTest::newRow("doubled quotes and blanks") << QByteArray(" ''x'' ");
    }

    // Writes the text into every text member of all three groups, saves each group, reloads into a
    // fresh store and compares member by member. A value that was escaped wrongly fails either the
    // save or the comparison.
    void awkwardTexts()
    {
        QFETCH(QByteArray, text);
        const std::string value = text.toStdString();

        CCfgData& cfg = FreshStore();
        for (std::string* member : SysTexts(cfg))
            *member = value;
        // The flow list repeats the value, so the round trip must keep duplicates and their order:
        // three rows, the second with "2" appended.
        cfg.IvrFlows = {value, value + "2", value};
        for (std::string* member : DevTexts(cfg))
            *member = value;
        // Two IPO lines named EXT and DT, each with the awkward text in the two members checked
        // after loading.
        for (const char* name : {"EXT", "DT"}) {
            auto line = std::make_unique<tagIpoLine>();
            *line = {value, name, value};
            cfg.IpoLines.AddTail(std::move(line));
        }
        FillLines(cfg, value);
        const Texts lines = LineGroup(cfg);

        QVERIFY2(GetCfgDb()->SaveSysCfg(), GetCfgDb()->GetDbError().c_str());
        QVERIFY2(GetCfgDb()->SaveDevCfg(), GetCfgDb()->GetDbError().c_str());
        QVERIFY2(GetCfgDb()->SaveLineCfg(), GetCfgDb()->GetDbError().c_str());
        // The count is 21, the same as DevTexts' 21 entries.
        QCOMPARE(TestDatabase::Rows("SELECT COUNT(*) FROM conf_dev", 1), Texts{"21"});

        // A fresh load means the comparisons below see what the tables returned, not what the
        // store still held from before the saves.
        LoadFresh();
        CCfgData& loaded = *GetCfgData();
        for (std::string* member : SysTexts(loaded))
            QCOMPARE(*member, value);
        QCOMPARE(loaded.IvrFlows, (Texts{value, value + "2", value}));
        for (std::string* member : DevTexts(loaded))
            QCOMPARE(*member, value);
        QCOMPARE(loaded.IpoLines.GetCount(), std::size_t(2));
        for (const auto& line : loaded.IpoLines)
            QVERIFY(line->value == value && line->value2 == value);
        QCOMPARE(LineGroup(loaded), lines);
    }

    // Character sets that a data source may name for its session. GBK is among them because a byte
    // of a GBK character can be a backslash.
    void dataSourceNamingAnotherCharset_data()
    {
        QTest::addColumn<QString>("charset");
        QTest::newRow("gbk") << "gbk";
        QTest::newRow("latin1") << "latin1";
    }

    // The data source names another character set, yet the session reports utf8mb4 for client,
    // connection and results. So the connection sets its own character set over whatever the data
    // source names.
    void dataSourceNamingAnotherCharset()
    {
        QFETCH(QString, charset);
        IOtlConnection* db = IOtlConnection::getInstance();
        std::string error;
        QVERIFY2(db->Connect(BuildConnectString(TestDatabase::DsnWithCharset(charset.toStdString()),
                                                TestDatabase::User(), TestDatabase::Password()),
                             error),
                 error.c_str());
        QCOMPARE(TestDatabase::Rows(
                     "SELECT @@character_set_client, @@character_set_connection, @@character_set_results", 3),
                 Texts{"utf8mb4|utf8mb4|utf8mb4"});

        // The second byte of this GBK character is a backslash: in a GBK session it would
        // swallow the escape in front of the quote.
        const std::string trap = "\xE7\xB8\x97\\'; x";
        CCfgData& cfg = FreshStore();
        cfg.LogPath = "/var/log/中文日志";
        cfg.RecPath = trap;
        cfg.IvrFlows = {"流程一.xml"};
        QVERIFY2(GetCfgDb()->SaveSysCfg(), GetCfgDb()->GetDbError().c_str());
        // The value is compared as HEX so that no conversion on the reading side can hide bytes
        // that were stored wrongly.
        QCOMPARE(TestDatabase::Rows("SELECT HEX(value) FROM conf_system WHERE name = 'LogPath'", 1),
                 Texts{QByteArray("/var/log/中文日志").toHex().toUpper().toStdString()});
        LoadFresh();
        QCOMPARE(GetCfgData()->LogPath, std::string("/var/log/中文日志"));
        // The trap comes back byte for byte: the escape before its quote stayed an escape, and the
        // text after the quote stayed inside the literal.
        QCOMPARE(GetCfgData()->RecPath, trap);
        QCOMPARE(GetCfgData()->IvrFlows, Texts{"流程一.xml"});
        // Connects again through the usual data source, so the rest of the run does not use the
        // DSN that names another character set.
        QVERIFY(TestDatabase::Connect());
    }

    // Integer settings are stored as their decimal text: -1 keeps its sign, and 2147483647, the
    // largest 32-bit int, is written in full. ORDER BY id shows the order they were written in,
    // with IvrFlowCount ahead of TtsType.
    void integersAndFlags()
    {
        CCfgData& cfg = FreshStore();
        cfg.RecType = -1;
        cfg.DevType = 2;
        cfg.PPType = 1;
        cfg.QueueType = 2147483647;
        cfg.TtsType = 3;
        cfg.IvrFlowCount = "5"; // written as held, whatever the list holds
        QVERIFY(GetCfgDb()->SaveSysCfg());
        QCOMPARE(
            TestDatabase::Rows("SELECT name, value FROM conf_system WHERE name IN ('RecType', 'DevType', "
                               "'PPType', 'QueueType', 'TtsType', 'IvrFlowCount') ORDER BY id",
                               2),
            (Texts{"RecType|-1", "DevType|2", "PPType|1", "QueueType|2147483647", "IvrFlowCount|5",
                   "TtsType|3"}));
        // IvrFlowCount says 5, but the store's flow list is empty, so no flow row is written.
        QCOMPARE(TestDatabase::Rows("SELECT COUNT(*) FROM conf_ivr_flow", 1), Texts{"0"});
    }

    // Requests are the texts as sent, one per round trip. Statements are what the server executed,
    // one by one. Both are read before the log stops, because stopping may discard them.
    void statementsAsTheServerReceivesThem()
    {
        CCfgData& cfg = FreshStore();
        cfg.CtiAddr = "10.0.0.1";
        cfg.IvrFlows = {"a.xml"};
        for (int number = 8001; number <= 8005; ++number)
            cfg.Extens.SetAt(number, "p" + std::to_string(number));
        QVERIFY(ServerLog::Start());
        const bool savedSys = GetCfgDb()->SaveSysCfg();
        const bool savedLines = GetCfgDb()->SaveLineCfg();
        const Texts requests = ServerLog::Requests();
        const Texts logged = ServerLog::Statements();
        QVERIFY(ServerLog::Stop());
        QVERIFY(savedSys && savedLines);

        // Each save takes its lock and reads its tables and their column definitions in one
        // query, sends its statements and the history's entry in one text, then lets the lock
        // go. A store never loaded does not know the history's table: the first save makes it.
        const std::size_t made = requests.front() == CCfgHistory::kCreate ? 1 : 0;
        // Six requests: two saves of three each (the lock and read, the statements and history
        // entry together, and the release). One more comes first if the history table had to be
        // made.
        QCOMPARE(requests.size(), made + 6);
        // The middleware save starts at `made`, and the lines save three requests later.
        for (const auto& [save, group] : {std::pair{made, CfgGroup::System}, {made + 3, CfgGroup::Lines}}) {
            QVERIFY2(IsSaveCheck(requests[save]), requests[save].c_str());
            // The digest of what was written is taken inside the release's argument, under
            // the lock: no other save can write between the two.
            const std::string release = requests[save + 2];
            QVERIFY2(IsLockRelease(release) &&
                         release.rfind("DO RELEASE_LOCK(IF((" + CCfgLoader::DigestVariable(group) + " := ",
                                       0) == 0,
                     release.c_str());
        }
        // The executed statements, with the lock, the read and the history table's creation left
        // out, and each history entry cut to its first words.
        const Texts statements = WritingStatements(logged);

        // The tables of each group are held for writing while its statements run, so that a
        // reader waits and then sees the whole group; between, the statements are as ever.
        // The history's entry follows, under the group's lock still.
        const Texts expected = {
            "LOCK TABLES conf_system WRITE, conf_ivr_flow WRITE",
            "TRUNCATE TABLE conf_system",
            "INSERT INTO conf_system (Name, Value) VALUES ('CtiAddr', '10.0.0.1')",
            "INSERT INTO conf_system (Name, Value) VALUES ('CtiPort', '8811')",
            "INSERT INTO conf_system (Name, Value) VALUES ('RecPath', '')",
            "INSERT INTO conf_system (Name, Value) VALUES ('RecType', '0')",
            "INSERT INTO conf_system (Name, Value) VALUES ('DevType', '1')",
            "INSERT INTO conf_system (Name, Value) VALUES ('AcdPort', '8821')",
            "INSERT INTO conf_system (Name, Value) VALUES ('AgentLockedPeriod', '')",
            "INSERT INTO conf_system (Name, Value) VALUES ('PPTime', '')",
            "INSERT INTO conf_system (Name, Value) VALUES ('PPType', '0')",
            "INSERT INTO conf_system (Name, Value) VALUES ('QueueType', '0')",
            "INSERT INTO conf_system (Name, Value) VALUES ('LeaveWordPath', '')",
            "INSERT INTO conf_system (Name, Value) VALUES ('IvrFlowCount', '')",
            "TRUNCATE TABLE conf_ivr_flow",
            "INSERT INTO conf_ivr_flow (FilePath) VALUES ('a.xml')",
            "INSERT INTO conf_system (Name, Value) VALUES ('LogPath', '')",
            "INSERT INTO conf_system (Name, Value) VALUES ('CallConcurrency', '')",
            "INSERT INTO conf_system (Name, Value) VALUES ('TtsBufferPath', '')",
            "INSERT INTO conf_system (Name, Value) VALUES ('TtsType', '0')",
            "UNLOCK TABLES",
            "INSERT INTO tarvex_history (…",
            "LOCK TABLES conf_line WRITE, conf_sip_account WRITE, conf_trunk_item WRITE, conf_trunk_match "
            "WRITE",
            "TRUNCATE TABLE conf_line",
            "INSERT INTO conf_line (id, type, Value) VALUES (8004, 0, 'p8004')",
            "INSERT INTO conf_line (id, type, Value) VALUES (8001, 0, 'p8001')",
            "INSERT INTO conf_line (id, type, Value) VALUES (8003, 0, 'p8003')",
            "INSERT INTO conf_line (id, type, Value) VALUES (8005, 0, 'p8005')",
            "INSERT INTO conf_line (id, type, Value) VALUES (8002, 0, 'p8002')",
            "TRUNCATE TABLE conf_sip_account",
            "TRUNCATE TABLE conf_trunk_item",
            "TRUNCATE TABLE conf_trunk_match",
            "UNLOCK TABLES",
            "INSERT INTO tarvex_history (…",
        };
        // Extensions are written in the order the store's map gives them, not by number: 8004,
        // 8001, 8003, 8005, 8002. An empty list still empties its table. Settings never set are
        // written as empty texts or as the store's defaults.
        QCOMPARE(statements, expected);
    }

    // On InnoDB tables a save is one transaction: the writing statements are those of a
    // cluster node's save, DELETE in place of TRUNCATE, which would end the transaction.
    void statementsOnInnoDbTables()
    {
        // The engine is changed before the save, so the plain-server guard sees four InnoDB tables
        // and frames the save as a transaction.
        QVERIFY(UseEngine("InnoDB"));
        CCfgData& cfg = FreshStore();
        for (int number = 8001; number <= 8002; ++number)
            cfg.Extens.SetAt(number, "p" + std::to_string(number));
        QVERIFY(ServerLog::Start());
        const bool saved = GetCfgDb()->SaveLineCfg();
        const Texts logged = ServerLog::Statements();
        QVERIFY(ServerLog::Stop());
        QVERIFY2(saved, GetCfgDb()->GetDbError().c_str());
        const Texts statements = WritingStatements(logged);
        // The history's entry goes inside the transaction.
        const Texts expected = {
            "START TRANSACTION",
            "DELETE FROM conf_line",
            "INSERT INTO conf_line (id, type, Value) VALUES (8001, 0, 'p8001')",
            "INSERT INTO conf_line (id, type, Value) VALUES (8002, 0, 'p8002')",
            "DELETE FROM conf_sip_account",
            "DELETE FROM conf_trunk_item",
            "DELETE FROM conf_trunk_match",
            "INSERT INTO tarvex_history (…",
            "COMMIT",
        };
        // No LOCK TABLES and no TRUNCATE: DELETE empties each table inside the transaction, and
        // the history entry comes before COMMIT.
        QCOMPARE(statements, expected);
    }

    // Saves in a row through one document: the tables as its last save left them are the
    // version that save's entry holds after, kept once, byte for byte.
    void consecutiveSavesShareAVersion()
    {
        // Loads first, so the document knows the tables' current version before the first of the
        // three saves.
        LoadFresh();
        for (const char* password : {"one", "two", "three"}) {
            GetCfgData()->Extens.SetAt(8001, password);
            // Goes straight to the writer with the document, so each save's outcome, including its
            // error text, is checked here.
            const CfgWriteOutcome outcome =
                CCfgWriter::Save(*IOtlConnection::getInstance(), *GetCfgDocument(), CfgGroup::Lines, nullptr);
            QVERIFY2(outcome.IsWritten(), outcome.error.c_str());
        }
        // Of the latest three history entries, each is joined to the entry just before it by id.
        // The test counts those whose before_cfg equals the predecessor's after_cfg. Exactly two
        // must match: "two" follows "one", and "three" follows "two".
        QCOMPARE(TestDatabase::Rows(
                     "SELECT COUNT(*) FROM (SELECT * FROM tarvex_history ORDER BY id DESC LIMIT 3) AS "
                     "latest JOIN tarvex_history AS previous ON previous.id = (SELECT MAX(id) FROM "
                     "tarvex_history WHERE id < latest.id) WHERE previous.after_cfg = latest.before_cfg",
                     1),
                 Texts{"2"});
    }

    // A history entry the server refuses: on InnoDB the save is refused whole with it; on
    // MyISAM, where the entry follows the written tables, the save stands and says it is
    // missing from the history.
    void aRefusedHistoryEntry_data()
    {
        // Whether the save counts as written, by engine: refused whole on InnoDB, standing on
        // MyISAM.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("written");
        QTest::newRow("InnoDB") << "InnoDB" << false;
        QTest::newRow("MyISAM") << "MyISAM" << true;
    }
    void aRefusedHistoryEntry()
    {
        QFETCH(QString, engine);
        QFETCH(bool, written);
        // The history table is made first so that the trigger has a table to attach to. Condition
        // "1" refuses every insert into it, with the text "history refused".
        QVERIFY(UseEngine(engine.toStdString()));
        QVERIFY(TestDatabase::Run({CCfgHistory::kCreate}));
        QVERIFY(TestDatabase::RefuseInserts("tarvex_history", "refuse_history", "1", "history refused"));
        LoadFresh();
        GetCfgData()->Extens.SetAt(8001, "p8001");
        const CfgWriteOutcome outcome =
            CCfgWriter::Save(*IOtlConnection::getInstance(), *GetCfgDocument(), CfgGroup::Lines, nullptr);
        // The rows are read before the trigger goes, so they show what the save itself left.
        const Texts held = TestDatabase::Rows("SELECT id FROM conf_line", 1);
        QVERIFY(TestDatabase::Run({"DROP TRIGGER refuse_history"}));
        QCOMPARE(outcome.IsWritten(), written);
        QCOMPARE(held, written ? Texts{"8001"} : Texts{});
        // On MyISAM the history failure is reported apart, in historyError, and the save stands.
        // On InnoDB it is the save's error, which also says that nothing was written.
        const std::string& told = written ? outcome.historyError : outcome.error;
        QVERIFY2(told.find("history refused") != std::string::npos, told.c_str());
        QVERIFY2(written || told.find("未写入任何内容") != std::string::npos, told.c_str());
    }

    // A refusal partway through a save of tables not written as one transaction: everything before
    // the refused insert stays, and nothing after it is sent. The trunk rows inserted first are
    // there to show that later tables were not emptied.
    void refusedInsertLeavesWhatWasWrittenBeforeIt()
    {
        QVERIFY(TestDatabase::Run({
            "INSERT INTO conf_trunk_item VALUES (9, 9, 9, 9, 9)",
            "INSERT INTO conf_trunk_match (prefix, caller, trunk_id, priority) VALUES ('old', 'old', 9, 9)",
        }));
        // Only account 2 is refused, so account 1, written just before it, must remain.
        QVERIFY(TestDatabase::RefuseInserts("conf_sip_account", "refuse_account", "NEW.id = 2",
                                            "account 2 refused"));
        CCfgData& cfg = FreshStore();
        FillLines(cfg, "x");
        QVERIFY(!GetCfgDb()->SaveLineCfg());
        QVERIFY2(GetCfgDb()->GetDbError().find("account 2 refused") != std::string::npos,
                 GetCfgDb()->GetDbError().c_str());
        // The lines table was emptied and fully written before the accounts' turn came.
        QCOMPARE(TestDatabase::Rows("SELECT id, value FROM conf_line ORDER BY id", 2),
                 (Texts{"8001|x", "8002|x2"}));
        QCOMPARE(TestDatabase::Rows("SELECT id FROM conf_sip_account", 1), Texts{"1"});
        // The trunk tables are emptied only after the accounts, so their old rows are still there.
        QCOMPARE(TestDatabase::Rows("SELECT id FROM conf_trunk_item", 1), Texts{"9"});
        QCOMPARE(TestDatabase::Rows("SELECT prefix FROM conf_trunk_match", 1), Texts{"old"});
        // The store still holds everything, so Save can simply be repeated once the cause is gone.
        QVERIFY(TestDatabase::Run({"DROP TRIGGER refuse_account"}));
        // Once the trigger is gone the same store saves again, and both accounts are written.
        QVERIFY(GetCfgDb()->SaveLineCfg());
        QCOMPARE(TestDatabase::Rows("SELECT id FROM conf_sip_account ORDER BY id", 1), (Texts{"1", "2"}));
    }

    // The middleware group is written in a fixed order. The refused flow shows exactly where
    // writing stopped.
    void refusedFlowLeavesTheFirstSettingsOnly()
    {
        // A stray row that the table's TRUNCATE removes, showing that the save did start.
        QVERIFY(TestDatabase::Run({"INSERT INTO conf_system (Name, Value) VALUES ('Stale', 'old')"}));
        QVERIFY(TestDatabase::RefuseInserts("conf_ivr_flow", "refuse_flow", "NEW.FilePath = 'bad'", "no"));
        CCfgData& cfg = FreshStore();
        cfg.IvrFlows = {"good", "bad", "later"};
        QVERIFY(!GetCfgDb()->SaveSysCfg());
        // The twelve settings from CtiAddr to IvrFlowCount come before the flow table. LogPath and
        // the settings after it were never sent, because they follow the flows.
        QCOMPARE(TestDatabase::Rows("SELECT name FROM conf_system ORDER BY id", 1),
                 (Texts{"CtiAddr", "CtiPort", "RecPath", "RecType", "DevType", "AcdPort", "AgentLockedPeriod",
                        "PPTime", "PPType", "QueueType", "LeaveWordPath", "IvrFlowCount"}));
        // 'good' went in before 'bad' was refused. 'later' was never sent.
        QCOMPARE(TestDatabase::Rows("SELECT FilePath FROM conf_ivr_flow", 1), Texts{"good"});
        QVERIFY(TestDatabase::Run({"DROP TRIGGER refuse_flow"}));
    }

    // Each row gives the group (0 middleware, 1 device, 2 lines), an optional ALTER that narrows a
    // column, the value, the field the message must name, and the limit it must state. Example:
    // 301 nines against the 300 a setting holds.
    void valuesThatDoNotFitAreRefusedBeforeAnything_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("alter");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("limit");
        const int sys = 0, dev = 1, lines = 2;
        QTest::newRow("301 digits in a setting") << sys << "" << QByteArray(301, '9') << "AgentLockedPeriod"
                                                 << "300";
        QTest::newRow("4-byte character in a setting")
            << sys << "" << QByteArray("D:\\rec \xF0\x9F\x98\x80") << "RecPath"
            << "utf8mb3";
        QTest::newRow("flow file longer than its column")
            << sys << "" << QByteArray(513, 'f') << "IVR流程文件第 2 项"
            << "512";
        QTest::newRow("chinese in a latin1 column")
            << sys << "ALTER TABLE conf_system MODIFY value varchar(300) CHARACTER SET latin1"
            << QByteArray("中文") << "RecPath"
            << "latin1";
        QTest::newRow("a narrower column than ours")
            << dev << "ALTER TABLE conf_dev MODIFY value varchar(20)" << QByteArray(21, 'x') << "DevLinkPwd"
            << "20";
        QTest::newRow("IPO line type") << dev << "" << QByteArray(51, 't') << "线路类型"
                                       << "50";
        QTest::newRow("extension password") << lines << "" << QByteArray(101, 'p') << "分机 8001 的接入密码"
                                            << "100";
        QTest::newRow("number beyond a small column")
            << lines << "ALTER TABLE conf_trunk_item MODIFY node smallint NOT NULL" << QByteArray("70000")
            << "中继项1 的设备节点"
            << "32767";
    }

    // Every value that does not fit must be caught against the column definitions before any
    // statement is sent. Seed rows in every table show that nothing changed.
    void valuesThatDoNotFitAreRefusedBeforeAnything()
    {
        QFETCH(int, group);
        QFETCH(QString, alter);
        QFETCH(QByteArray, value);
        QFETCH(QString, named);
        QFETCH(QString, limit);
        if (!alter.isEmpty())
            QVERIFY(TestDatabase::Run({alter.toStdString()}));
        // At least one row in every configuration table, so that emptying any of them would show
        // in the comparison.
        QVERIFY(TestDatabase::Run({"INSERT INTO conf_system (Name, Value) VALUES ('CtiAddr', 'old')",
                                   "INSERT INTO conf_ivr_flow (FilePath) VALUES ('old.xml')",
                                   "INSERT INTO conf_dev (Name, Value) VALUES ('ScAddr', 'old')",
                                   "INSERT INTO conf_vs (name, value, value2) VALUES ('EXT', '1', '')",
                                   "INSERT INTO conf_line (id, type, value) VALUES (1, 0, 'old')",
                                   "INSERT INTO conf_trunk_item VALUES (9, 9, 9, 9, 9)"}));
        const Texts before = AllConfigRows();

        CCfgData& cfg = FreshStore();
        const std::string text = value.toStdString();
        bool saved = true;
        switch (group) {
        case 0:
            // The fields not under test get values that fit, so the only refusal is the one named
            // in the row.
            cfg.AgentLockedPeriod = named == QLatin1String("AgentLockedPeriod") ? text : "30";
            cfg.RecPath = named == QLatin1String("RecPath") ? text : "D:\\rec";
            // The flow under test is the second in the list, which is why the expected name says
            // item 2.
            cfg.IvrFlows = {"a.xml", named.startsWith(QStringLiteral("IVR")) ? text : "b.xml"};
            saved = GetCfgDb()->SaveSysCfg();
            break;
        case 1: {
            cfg.DevLinkPwd = named == QLatin1String("DevLinkPwd") ? text : "pw";
            auto line = std::make_unique<tagIpoLine>();
            *line = {"201", named == QStringLiteral("线路类型") ? text : "EXT", ""};
            cfg.IpoLines.AddTail(std::move(line));
            saved = GetCfgDb()->SaveDevCfg();
            break;
        }
        default: {
            cfg.Extens.SetAt(8001, named.startsWith(QStringLiteral("分机")) ? text : "p");
            auto item = std::make_unique<tagTRUNK_ITEM>();
            *item = {1, value.toInt(), 0, -1, -1};
            if (!named.startsWith(QStringLiteral("中继项")))
                item->node = 0;
            cfg.TrunkItems.AddTail(std::move(item));
            saved = GetCfgDb()->SaveLineCfg();
            break;
        }
        }
        // Refused, and the message names the field and its limit and says nothing was written.
        QVERIFY(!saved);
        const QString reason = QString::fromStdString(GetCfgDb()->GetDbError());
        QVERIFY2(reason.contains(named) && reason.contains(limit) &&
                     reason.contains(QStringLiteral("未写入任何内容")),
                 qPrintable(reason));
        // Nothing was sent: every table is as it was.
        QCOMPARE(AllConfigRows(), before);
    }

    // Some values the program cannot check in advance must still end the save. Here a character
    // set's repertoire is not checked, so the server refuses an emoji for a GBK column.
    void whatCannotBeForeseenStillStopsTheSave()
    {
        // A character set whose repertoire the program does not check: the server refuses the
        // value in the middle of the save, even where its global mode would cut it.
        const std::string globalMode = TestDatabase::Rows("SELECT @@GLOBAL.sql_mode", 1).front();
        // The global mode takes effect only for sessions opened after it changes, hence the new
        // connection. It is restored before checking whether the connection succeeded, so a failed
        // connection does not leave the server in this mode.
        QVERIFY(TestDatabase::Run({"SET GLOBAL sql_mode = 'NO_BACKSLASH_ESCAPES'"}));
        const bool connected = TestDatabase::Connect();
        QVERIFY(TestDatabase::Run({"SET GLOBAL sql_mode = '" + globalMode + "'"}));
        QVERIFY(connected);
        // The column is narrowed to GBK, so a 4-byte emoji has no place in it.
        QVERIFY(TestDatabase::Run({"ALTER TABLE conf_system MODIFY value varchar(300) CHARACTER SET gbk"}));

        CCfgData& cfg = FreshStore();
        cfg.RecPath = "C:\\rec";
        cfg.LogPath = "smile \xF0\x9F\x98\x80";
        QVERIFY(!GetCfgDb()->SaveSysCfg());
        QVERIFY2(GetCfgDb()->GetDbError().find("Incorrect string value") != std::string::npos,
                 GetCfgDb()->GetDbError().c_str());
        // RecPath is written before the refused LogPath, and its backslash survives in a session
        // where the backslash is not an escape.
        QCOMPARE(TestDatabase::Rows("SELECT value FROM conf_system WHERE name = 'RecPath'", 1),
                 Texts{"C:\\rec"});
        // Twelve rows, the settings up to IvrFlowCount. The flow table is emptied between them and
        // LogPath, so LogPath was the first refusal.
        QCOMPARE(TestDatabase::Rows("SELECT COUNT(*) FROM conf_system", 1), Texts{"12"});
        // A new connection returns the session to the restored global mode.
        QVERIFY(TestDatabase::Connect());
    }

    // The table hidden while loading, and the group it belongs to (0 middleware, 1 device, 2
    // lines).
    void groupsNotLoadedWholeAreNotSaved_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<int>("refusedGroup");
        QTest::newRow("flow list") << "conf_ivr_flow" << 0;
        QTest::newRow("device settings") << "conf_dev" << 1;
        QTest::newRow("extensions") << "conf_line" << 2;
    }

    void groupsNotLoadedWholeAreNotSaved()
    {
        QFETCH(QString, missing);
        QFETCH(int, refusedGroup);
        QVERIFY(TestDatabase::Run(
            {"INSERT INTO conf_system (Name, Value) VALUES ('CtiAddr', 'db')",
             "INSERT INTO conf_dev (Name, Value) VALUES ('ScAddr', 'db')",
             "INSERT INTO conf_sip_account VALUES (1, 'db', 'db', 'db', 'db', 5060, 'true', 60)"}));
        // Unreadable at start-up, for example not there or not permitted; back by the time of Save.
        QVERIFY(TestDatabase::Run({"RENAME TABLE " + missing.toStdString() + " TO hidden_table"}));
        // The group loads incomplete while its table is renamed. The table is back before the
        // save, so the refusal comes from the load, not from the table.
        LoadFresh();
        QVERIFY(TestDatabase::Run({"RENAME TABLE hidden_table TO " + missing.toStdString()}));
        const Texts before = AllConfigRows();

        // The three saves, indexed by group, so the refused one and the others can be picked from
        // the row's number.
        bool (CCfgDb::*const saves[])() = {&CCfgDb::SaveSysCfg, &CCfgDb::SaveDevCfg, &CCfgDb::SaveLineCfg};
        QVERIFY(!(GetCfgDb()->*saves[refusedGroup])());
        const QString reason = QString::fromStdString(GetCfgDb()->GetDbError());
        QVERIFY2(reason.contains(missing) && reason.contains(QStringLiteral("未写入任何内容")),
                 qPrintable(reason));
        QCOMPARE(AllConfigRows(), before);
        // The groups that were read whole still save.
        for (bool (CCfgDb::*save)() : saves) {
            if (save != saves[refusedGroup])
                QVERIFY2((GetCfgDb()->*save)(), GetCfgDb()->GetDbError().c_str());
        }
        // Loads again so that the shared store leaves this test read whole.
        LoadFresh();
    }

    // Texts longer than the store's fields are cut when loaded. Saving them cut would overwrite
    // the longer text in the database, so the save refuses them.
    void textsShortenedAtLoadingAreNotSavedShortened()
    {
        // 50 characters, more than the account field keeps. The message states 49.
        const std::string account(50, 'a');
        QVERIFY(TestDatabase::Run(
            {"INSERT INTO conf_sip_account VALUES (1, '" + account + "', 'b', 'c', 'd', 5060, 'true', 60)",
             "INSERT INTO conf_trunk_match (prefix, caller, trunk_id, priority) VALUES "
             "('0123456789', '021', 1, 4)"}));
        LoadFresh();
        CCfgData& cfg = *GetCfgData();
        const Texts before = AllConfigRows();
        QVERIFY(!GetCfgDb()->SaveLineCfg());
        QString reason = QString::fromStdString(GetCfgDb()->GetDbError());
        QVERIFY2(reason.contains(QStringLiteral("SIP账户1 的账户")) &&
                     reason.contains(QStringLiteral("49")) &&
                     reason.contains(QStringLiteral("未写入任何内容")),
                 qPrintable(reason));
        QCOMPARE(AllConfigRows(), before);

        // Edited by the user, the account no longer stops the save; the prefix still does.
        CopyToField((*cfg.SipAccounts.begin())->account, "short");
        QVERIFY(!GetCfgDb()->SaveLineCfg());
        reason = QString::fromStdString(GetCfgDb()->GetDbError());
        QVERIFY2(reason.contains(QStringLiteral("中继匹配1 的字冠")) &&
                     reason.contains(QStringLiteral("0123456789")),
                 qPrintable(reason));
        QCOMPARE(AllConfigRows(), before);

        // Without the match rule nothing stops the save, and the edited account is written.
        cfg.TrunkMatches.DeleteAll();
        QVERIFY2(GetCfgDb()->SaveLineCfg(), GetCfgDb()->GetDbError().c_str());
        QCOMPARE(TestDatabase::Rows("SELECT account FROM conf_sip_account", 1), Texts{"short"});
    }

    // Rows the program does not edit must be written back as they were: unknown names, NULL
    // values, NUL bytes, and line types other than extensions.
    void rowsTheProgramDoesNotEditComeBackUnchanged()
    {
        // 'x''y\\\\z' reaches the server as 'x''y\\z', which stores x'y\z. 'ctiport' differs from
        // the CtiPort key only in case.
        QVERIFY(TestDatabase::Run({
            "INSERT INTO conf_system (Name, Value) VALUES ('CtiAddr', '10.0.0.1'), ('NewerFeature', 'on'), "
            "('EmptyOne', NULL), ('ctiport', '9911')",
            "INSERT INTO conf_dev (Name, Value) VALUES ('ScAddr', 'sc'), ('VendorOption', 'x''y\\\\z'), "
            "('BinaryOption', CONCAT('a', CHAR(0), 'b'))",
            "INSERT INTO conf_line (id, type, value) VALUES (8001, 0, 'p1'), (9000, 1, 'ivr line'), (9001, "
            "2, NULL)",
        }));
        LoadFresh();
        // A name that differs from a key only in case is that key, as the loading queries see it.
        QCOMPARE(GetCfgData()->CtiPort, std::string("9911"));
        // Something to write in each group: tables that hold the page are left alone.
        GetCfgData()->CtiAddr = "10.0.0.2";
        GetCfgData()->ScAddr = "sc2";
        GetCfgData()->Extens.SetAt(8001, "p2");
        QVERIFY2(GetCfgDb()->SaveSysCfg(), GetCfgDb()->GetDbError().c_str());
        QVERIFY2(GetCfgDb()->SaveDevCfg(), GetCfgDb()->GetDbError().c_str());
        QVERIFY2(GetCfgDb()->SaveLineCfg(), GetCfgDb()->GetDbError().c_str());
        // Written back under the key's own spelling, CtiPort. Ordered by id, the kept rows come
        // after the keys that were written.
        QCOMPARE(TestDatabase::Rows(
                     "SELECT CONCAT_WS('|', name, IFNULL(value, '<null>')) FROM conf_system WHERE name IN "
                     "('NewerFeature', 'EmptyOne', 'CtiPort') ORDER BY id",
                     1),
                 (Texts{"CtiPort|9911", "NewerFeature|on", "EmptyOne|<null>"}));
        QCOMPARE(TestDatabase::Rows("SELECT value FROM conf_dev WHERE name = 'VendorOption'", 1),
                 Texts{"x'y\\z"});
        // A NUL byte goes into its literal escaped: sent raw, it would end the statement's text.
        QCOMPARE(TestDatabase::Rows("SELECT HEX(value) FROM conf_dev WHERE name = 'BinaryOption'", 1),
                 Texts{"610062"});
        // Lines of types 1 and 2 come back as they were, the NULL value included. Only the
        // extension changed.
        QCOMPARE(
            TestDatabase::Rows(
                "SELECT CONCAT_WS('|', id, type, IFNULL(value, '<null>')) FROM conf_line ORDER BY id", 1),
            (Texts{"8001|0|p2", "9000|1|ivr line", "9001|2|<null>"}));

        // An extension may not take the number of such a line: refused before anything is sent.
        const Texts before = AllConfigRows();
        // 9000 is taken by the type-1 line kept above.
        GetCfgData()->Extens.SetAt(9000, "new");
        QVERIFY(!GetCfgDb()->SaveLineCfg());
        const QString reason = QString::fromStdString(GetCfgDb()->GetDbError());
        QVERIFY2(reason.contains(QStringLiteral("分机 9000")) &&
                     reason.contains(QStringLiteral("未写入任何内容")),
                 qPrintable(reason));
        QCOMPARE(AllConfigRows(), before);
    }

    // An extension row with a negative id is loaded and written back unchanged.
    void strayNegativeExtensionComesBackUnchanged()
    {
        QVERIFY(TestDatabase::Run(
            {"INSERT INTO conf_line (id, type, value) VALUES (-5, 0, 'stray'), (8001, 0, 'p')"}));
        LoadFresh();
        QVERIFY(GetCfgDb()->SaveLineCfg());
        QCOMPARE(TestDatabase::Rows("SELECT id, value FROM conf_line ORDER BY id", 2),
                 (Texts{"-5|stray", "8001|p"}));
    }

    // Save must find the session gone and open a new one before sending its first statement. The
    // outcome reports that this happened.
    void droppedSessionIsOpenedAgainBeforeTheFirstStatement()
    {
        // The server ends the session between two saves (a restart, an idle timeout, a KILL).
        IOtlConnection* db = IOtlConnection::getInstance();
        // KILL ends the very session it runs on, so the call reports a failure.
        QVERIFY(!db->ExecuteSql("KILL CONNECTION " + db->QueryValue("SELECT CONNECTION_ID()")));
        CCfgData& cfg = FreshStore();
        cfg.Extens.SetAt(1, "x");
        CfgWriteOutcome outcome = GetCfgDb()->Save(CfgGroup::Lines, nullptr);
        QVERIFY2(outcome.IsWritten(), outcome.error.c_str());
        // Written, and the outcome says a new session was opened for it.
        QVERIFY(outcome.reconnected);
        QCOMPARE(TestDatabase::Rows("SELECT id, value FROM conf_line", 2), Texts{"1|x"});
        // The next save finds the session alive and says nothing of it.
        outcome = GetCfgDb()->Save(CfgGroup::Lines, nullptr);
        QVERIFY(outcome.IsWritten());
        QVERIFY(!outcome.reconnected);
    }

    // When no new session can be had, the message says that reconnecting failed, points to the
    // data source settings, and says nothing was written. The row already in the table shows that.
    void serverGoneIsAFailureThatSaysWhatToDo()
    {
        QVERIFY(TestDatabase::Run({"INSERT INTO conf_line (id, type, value) VALUES (5, 0, 'kept')"}));
        {
            // A proxy with no delay in front of the server, given the server's port from the
            // environment. The connection below goes through it.
            auto proxy = std::make_unique<CDelayProxy>(
                static_cast<std::uint16_t>(qEnvironmentVariableIntValue("TARVEX_DB_PORT")), 0);
            std::string error;
            QVERIFY2(IOtlConnection::getInstance()->Connect(
                         TestDatabase::ConnectString() + ";PORT=" + std::to_string(proxy->Port()), error),
                     error.c_str());
            // The link goes, and with it every way to the server.
            proxy.reset();
        }
        CCfgData& cfg = FreshStore();
        cfg.Extens.SetAt(1, "x");
        // The only way to the server was the proxy, and it is gone, so the new connection fails as
        // well.
        QVERIFY(!GetCfgDb()->SaveLineCfg());
        const QString reason = QString::fromStdString(GetCfgDb()->GetDbError());
        QVERIFY2(reason.contains(QStringLiteral("重新连接也失败")) &&
                     reason.contains(QStringLiteral("数据源设置")) &&
                     reason.contains(QStringLiteral("未写入任何内容")),
                 qPrintable(reason));
        // A direct connection, to read the table and for the next test.
        QVERIFY(TestDatabase::Connect());
        QCOMPARE(TestDatabase::Rows("SELECT id, value FROM conf_line", 2), Texts{"5|kept"});
    }

    // Every group's statements on the SQL Server dialect, as they are sent and in their order.
    void sqlServerDialectEveryGroup()
    {
        // On the recording connection, nothing reaches a server. The three saves' statements are
        // compared with a golden file.
        RecordingConnection recording(DbTypeSqlServer);
        CCfgData& cfg = FreshStore();
        // The sample texts carry a quote, a backslash and a Chinese character, so the golden file
        // pins the dialect's escaping.
        SampleConfig::Fill(cfg, "O'Neil\\ 中");
        QVERIFY(GetCfgDb()->SaveSysCfg());
        QVERIFY(GetCfgDb()->SaveDevCfg());
        QVERIFY(GetCfgDb()->SaveLineCfg());
        QFile golden(QStringLiteral(TARVEX_GOLDEN_DIR "/sqlserver-save.txt"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        Texts expected;
        // One expected "operation: sql" per line. Blank lines are skipped, including the one after
        // the final newline.
        for (const QByteArray& line : golden.readAll().split('\n')) {
            if (!line.isEmpty())
                expected.push_back(line.toStdString());
        }
        Texts sent;
        for (const RecordingConnection::Call& call : recording.Writes())
            sent.push_back(call.operation + ": " + call.sql);
        // Writes only, in order, each prefixed by its operation.
        QCOMPARE(sent, expected);
    }

    // A refusal anywhere in a group of several batches leaves what sending the statements one
    // by one would: everything before the refused statement, nothing after it.
    void refusalInALargeGroup_data()
    {
        // The positions straddle the first batch's end, measured from kBatchStatements as the row
        // names say. Then one in the second batch and the very last insert.
        QTest::addColumn<int>("position"); // of the refused extension, in the order they are written
        QTest::newRow("first insert") << 0;
        QTest::newRow("last of the first batch") << int(COdbcConnection::kBatchStatements) - 2;
        QTest::newRow("the row that starts a new batch") << int(COdbcConnection::kBatchStatements) - 1;
        QTest::newRow("middle of the second batch") << 1500;
        QTest::newRow("last insert") << 2499;
    }

    void refusalInALargeGroup()
    {
        QFETCH(int, position);
        // An old account row, which shows that the tables after the lines were never reached.
        QVERIFY(TestDatabase::Run(
            {"INSERT INTO conf_sip_account VALUES (7, 'old', 'old', 'old', 'old', 1, 'true', 1)"}));
        CCfgData& cfg = FreshStore();
        // 2,500 extensions, 100000 to 102499.
        for (int number = 100000; number < 102500; ++number)
            cfg.Extens.SetAt(number, "p" + std::to_string(number));
        // The map's order is the write order, so a position is turned into the number written at
        // that place.
        std::vector<int> order;
        cfg.Extens.ForEach([&order](int number, const std::string&) { order.push_back(number); });
        const int refused = order[static_cast<std::size_t>(position)];
        QVERIFY(TestDatabase::RefuseInserts("conf_line", "refuse_line", "NEW.id = " + std::to_string(refused),
                                            "line refused"));

        QVERIFY(!GetCfgDb()->SaveLineCfg());
        QVERIFY2(GetCfgDb()->GetDbError().find("line refused") != std::string::npos,
                 GetCfgDb()->GetDbError().c_str());
        // The numbers written before the refused one. All have six digits, so sorting them as text
        // gives the order of ORDER BY id.
        Texts expected;
        for (int index = 0; index < position; ++index)
            expected.push_back(std::to_string(order[static_cast<std::size_t>(index)]));
        std::sort(expected.begin(), expected.end());
        QCOMPARE(TestDatabase::Rows("SELECT id FROM conf_line ORDER BY id", 1), expected);
        // The tables after it were not touched.
        QCOMPARE(TestDatabase::Rows("SELECT id FROM conf_sip_account", 1), Texts{"7"});
        QVERIFY(TestDatabase::Run({"DROP TRIGGER refuse_line"}));
    }

    // A link cut at points of a save of 2,500 extensions (three batches): when the first
    // batch has reached the server, in the middle of the second, in the last, and once the
    // last has reached the server. On InnoDB the save is one transaction: the tables keep
    // what they held and the message says nothing was written, unless the COMMIT went
    // through, which is read back and told as a save. On MyISAM what was sent stays written
    // and the message names the backup. Either way the next save goes through.
    void aCutAtAnyPointOfASave_data()
    {
        // Eight rows: each engine with each of the four cuts, named "engine, cut".
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("cut");
        const std::pair<const char*, int> cuts[] = {{"first batch at the server", CutFirstBatchHad},
                                                    {"second batch", CutSecondBatch},
                                                    {"last batch", CutLastBatch},
                                                    {"last batch at the server", CutLastBatchHad}};
        for (const char* engine : {"MyISAM", "InnoDB"})
            for (const auto& [name, cut] : cuts)
                QTest::addRow("%s, %s", engine, name) << QString::fromLatin1(engine) << cut;
    }

    void aCutAtAnyPointOfASave()
    {
        QFETCH(QString, engine);
        QFETCH(int, cut);
        const bool innoDb = engine == QLatin1String("InnoDB");
        QVERIFY(UseEngine(engine.toStdString()));
        QVERIFY(TestDatabase::Run({"INSERT INTO conf_line (id, type, value) VALUES (7, 0, 'before')"}));
        // A proxy with no delay to the server, given its port from the environment. A port of 0
        // means it did not start.
        CDelayProxy proxy(static_cast<std::uint16_t>(qEnvironmentVariableIntValue("TARVEX_DB_PORT")), 0);
        QVERIFY(proxy.Port() != 0);
        std::string error;
        QVERIFY2(IOtlConnection::getInstance()->Connect(
                     TestDatabase::ConnectString() + ";PORT=" + std::to_string(proxy.Port()), error),
                 error.c_str());
        LoadFresh();
        CCfgData& cfg = *GetCfgData();
        // Whatever was loaded is cleared, so the list is exactly the 2,500 numbers.
        cfg.Extens.RemoveAll();
        for (int number = 100000; number < 102500; ++number)
            cfg.Extens.SetAt(number, "p" + std::to_string(number));
        std::vector<int> order;
        cfg.Extens.ForEach([&order](int number, const std::string&) { order.push_back(number); });
        // The start of an extension's values in its INSERT, for example "VALUES (100000,". The
        // proxy waits for this text.
        const auto values = [](int number) { return "VALUES (" + std::to_string(number) + ","; };
        if (cut == CutFirstBatchHad)
            proxy.CutAfterServerHas(values(order.front()));
        else if (cut == CutSecondBatch)
            proxy.CutWhenClientSends(values(order[1500]));
        else if (cut == CutLastBatch)
            proxy.CutWhenClientSends(values(order.back()));
        else
            proxy.CutAfterServerHas(innoDb ? "COMMIT" : "UNLOCK TABLES");

        const bool saved = GetCfgDb()->SaveLineCfg();
        const std::string said = GetCfgDb()->GetDbError();
        // The link through the proxy is cut, so the tables are read on a direct connection.
        QVERIFY(TestDatabase::Connect());
        const Texts count = TestDatabase::Rows("SELECT COUNT(*) FROM conf_line", 1);
        // On InnoDB, the cut came after COMMIT reached the server. The save read back what was
        // written and reported success.
        if (innoDb && cut == CutLastBatchHad) {
            QVERIFY2(saved, said.c_str());
            QCOMPARE(count, Texts{"2500"});
        } else if (innoDb) {
            QVERIFY(!saved);
            QVERIFY2(said.find("未写入任何内容") != std::string::npos, said.c_str());
            QCOMPARE(TestDatabase::Rows("SELECT CONCAT(id, ' ', value) FROM conf_line", 1),
                     Texts{"7 before"});
        } else {
            // On MyISAM the message names the backup and mentions InnoDB.
            QVERIFY(!saved);
            QVERIFY2(said.find("已备份在") != std::string::npos && said.find("InnoDB") != std::string::npos,
                     said.c_str());
            // Cut as the second batch leaves the client, only the first batch's inserts stay,
            // which makes kBatchStatements - 2 rows. Row 7 was lost when the table was emptied.
            if (cut == CutSecondBatch)
                QCOMPARE(count, Texts{std::to_string(COdbcConnection::kBatchStatements - 2)});
        }
        // The next save, on a connection of its own, writes the list whole.
        QVERIFY2(GetCfgDb()->SaveLineCfg(), GetCfgDb()->GetDbError().c_str());
        QCOMPARE(TestDatabase::Rows("SELECT COUNT(*) FROM conf_line", 1), Texts{"2500"});
    }

    // A reader on another connection, reading as fast as it can while saves over a 2 ms link
    // replace 1,000 extensions by 900 others and back, sees the old list or the new one,
    // never a part: MyISAM tables are held while written, InnoDB ones written in one
    // transaction.
    void aReaderSeesTheOldListOrTheNew_data()
    {
        // One row per engine, since each keeps its readers from a partial list in its own way.
        QTest::addColumn<QString>("engine");
        QTest::newRow("MyISAM") << QStringLiteral("MyISAM");
        QTest::newRow("InnoDB") << QStringLiteral("InnoDB");
    }
    void aReaderSeesTheOldListOrTheNew()
    {
        QFETCH(QString, engine);
        QVERIFY(UseEngine(engine.toStdString()));
        // A 2 ms delay on each passage through the proxy stretches every save, giving the reader
        // time to read during it.
        CDelayProxy proxy(static_cast<std::uint16_t>(qEnvironmentVariableIntValue("TARVEX_DB_PORT")), 2);
        std::string error;
        QVERIFY2(IOtlConnection::getInstance()->Connect(
                     TestDatabase::ConnectString() + ";PORT=" + std::to_string(proxy.Port()), error),
                 error.c_str());
        // Replaces the store's extensions with `count` numbers starting at `first`.
        const auto fill = [](int first, int count) {
            CCfgData& cfg = *GetCfgData();
            cfg.Extens.RemoveAll();
            for (int number = first; number < first + count; ++number)
                cfg.Extens.SetAt(number, "p" + std::to_string(number));
        };
        LoadFresh();
        fill(100000, 1000);
        // The first save sets the baseline of 1,000 before the reader starts.
        QVERIFY2(GetCfgDb()->SaveLineCfg(), GetCfgDb()->GetDbError().c_str());

        std::atomic<bool> stop{false};
        std::atomic<int> reads{0};
        std::set<std::string> seen;
        std::string readerError;
        // The reader has its own connection that does not go through the proxy. `seen` and
        // `readerError` are written only by the reader and read only after the join.
        std::thread reader([&] {
            COdbcConnection connection;
            if (!connection.Connect(TestDatabase::ConnectString(), readerError))
                return;
            while (!stop) {
                seen.insert(connection.QueryValue("SELECT COUNT(*) FROM conf_line WHERE type = 0"));
                ++reads;
            }
            connection.Disconnect();
        });
        // Four saves: 900 numbers from 200000, then 1,000 from 100000, twice over.
        for (int save = 0; save < 4; ++save) {
            fill(save % 2 == 0 ? 200000 : 100000, save % 2 == 0 ? 900 : 1000);
            QVERIFY2(GetCfgDb()->SaveLineCfg(), GetCfgDb()->GetDbError().c_str());
        }
        stop = true;
        reader.join();
        QVERIFY2(readerError.empty(), readerError.c_str());
        // More than 20 reads shows that the reader ran while the saves were going on.
        QVERIFY2(reads > 20, qPrintable(QString::number(reads)));
        // Any partial list, or a moment with the table empty, would add a third count.
        QCOMPARE(seen, (std::set<std::string>{"1000", "900"}));
    }

    // The group is CfgGroup plus one (1 middleware, 2 device, 3 lines). "sent" counts statements
    // up to and including the refused one. For the flow table that is 14: TRUNCATE conf_system,
    // twelve settings, then TRUNCATE conf_ivr_flow. For trunk items it is 4.
    void firstRefusedStatementEndsTheGroup_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<int>("sent");
        QTest::newRow("middleware, first truncate") << 1 << "TRUNCATE TABLE conf_system" << 1;
        QTest::newRow("middleware, flow table") << 1 << "TRUNCATE TABLE conf_ivr_flow" << 14;
        QTest::newRow("device, IPO lines") << 2 << "TRUNCATE TABLE conf_vs" << 15;
        QTest::newRow("device, last key")
            << 2 << "INSERT INTO conf_dev (Name, Value) VALUES ('FsPCallContext', '')" << 23;
        QTest::newRow("lines, trunk items") << 3 << "TRUNCATE TABLE conf_trunk_item" << 4;
    }

    // On SQL Server a save is one transaction: the first refused statement ends it, it is
    // rolled back, and the message says nothing was written; no backup is named.
    void firstRefusedStatementEndsTheGroup()
    {
        QFETCH(int, group);
        QFETCH(QString, refused);
        QFETCH(int, sent);
        RecordingConnection recording(DbTypeSqlServer);
        const std::string statement = refused.toStdString();
        // Only the statement whose text is exactly this one fails, with the text "refused here".
        recording.FailWhen([statement](const std::string& sql) { return sql == statement; }, "refused here");
        // An extension, so that the lines differ from the empty tables.
        FreshStore().Extens.SetAt(8001, "x");
        // The row's number less one gives the group.
        const CfgWriteOutcome outcome = GetCfgDb()->Save(CfgGroup(group - 1), nullptr);
        QVERIFY(!outcome.IsWritten() && outcome.result != CfgWriteOutcome::Result::PartlyWritten);
        const std::vector<RecordingConnection::Call> writes = recording.Writes();
        // BEGIN TRANSACTION before the sent statements, and ROLLBACK TRANSACTION after the refused
        // one.
        QCOMPARE(int(writes.size()), sent + 2);
        QCOMPARE(writes.front().sql, std::string("BEGIN TRANSACTION"));
        QCOMPARE(writes[writes.size() - 2].sql, statement);
        QCOMPARE(writes.back().sql, std::string("ROLLBACK TRANSACTION"));
        // The server's text, then CRLF, then the statement that nothing was written.
        QCOMPARE(outcome.error, std::string("refused here\r\n未写入任何内容"));
        QVERIFY(outcome.backup.empty());
    }
};

// No window is shown, so the run needs no GUI application.
QTEST_GUILESS_MAIN(TestSaving)
#include "tst_saving.moc"
