// The statistics tables and the procedure proc_DataAnalysis: the tables and the MySQL
// procedure on the private test server (the procedure really called), the SQL Server paths
// and the failure messages with recorded statements.
#include "db/CStatSchema.h"
#include "db/IOtlConnection.h"
#include "support/RecordingConnection.h"
#include "support/SchemaInfo.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <QTest>
#include <memory>

namespace {

// Checks how CStatSchema builds the statistics tables and installs proc_DataAnalysis. It runs
// against a live MySQL-family database through IOtlConnection, and against RecordingConnection,
// which logs each call as an operation plus its SQL text and can refuse chosen statements. The
// constants fix the table order, the exact CREATE text, the seed row and the split of
// rep_agent_detail into written and kept columns. Helpers turn recorded calls and query rows into
// comparable strings and build login rows and CALL statements. The procedure tests seed one login,
// add calls and states around a ten-hour window, call the procedure and read back its 21 figures
// by name. In kTables, index 0 is the counter table and index 10 the last one created.
const std::vector<std::string> kTables = {"stat_callid",     "rep_host",         "rep_trunk_call_in",
                                          "rep_ext_call_in", "rep_ext_call_out", "rep_ivr_call_out",
                                          "rep_fax",         "rep_transfer",     "rep_conference",
                                          "rep_agent_state", "rep_agent_detail"};

// The statements as the database must receive them, byte for byte, in table order.
const std::vector<std::string> kCreates = {
    "CREATE TABLE stat_callid (id int(10) NOT NULL,name varchar(30) NULL,value bigint NULL,PRIMARY KEY (id)) "
    "ENGINE=MyISAM DEFAULT CHARSET=utf8",
    "CREATE TABLE rep_host(CallID bigint NOT NULL,ActionID tinyint NOT NULL,CallTypeOpType tinyint "
    "NULL,HostLine int(10) NULL,CallerNum varchar(64) NULL,CalleeNum varchar(64) NULL,TimeConnected datetime "
    "NULL,TimeHangUp datetime NULL,PRIMARY KEY (CallID, ActionID)) ENGINE=MyISAM DEFAULT CHARSET=utf8",
    "CREATE TABLE rep_trunk_call_in(CallID bigint NOT NULL,ActionID tinyint NOT NULL,CallerNum varchar(64) "
    "NULL,CalleeNum varchar(64) NULL,TimeCallIn datetime NULL,IsLeaveMsg tinyint NULL,MsgFileName "
    "varchar(512) NULL,IsWantAgent tinyint NULL,TimeWantAgent datetime NULL,IsWantAgentSucceed tinyint "
    "NULL,PeriodWantAgent int(10) NULL,TimeTurnAgent datetime NULL,IsTurnAgentSucceed tinyint NULL,AgentID "
    "int(10) NULL,PeriodTurnAgent int(10) NULL,TimeConnected datetime NULL,FinalAgentID int(10) "
    "NULL,FinaleAgentNum varchar(64) NULL,RecFileName varchar(512) NULL,TimeHangUp datetime "
    "NULL,PeriodTalking int(10) NULL,IsSuccess int(10) DEFAULT NULL,FailType int(10) DEFAULT NULL,PRIMARY "
    "KEY (CallID, ActionID)) ENGINE=MyISAM DEFAULT CHARSET=utf8",
    "CREATE TABLE rep_ext_call_in(CallID bigint NOT NULL,ActionID tinyint NOT NULL,CallType tinyint "
    "NULL,PeerLineType tinyint NULL,CallerAgentID int(10) NULL,CallerNum varchar(64) NULL,CalleeAgentID "
    "int(10) NULL,CalleeNum varchar(64) NULL,TimeAlerting datetime NULL,PeriodAlerting int(10) NULL,IsAnswer "
    "tinyint NULL,TimeAnswer datetime NULL,RecFileName varchar(512) NULL,TimeHangUp datetime "
    "NULL,PeriodTalking int(10) NULL,PRIMARY KEY (CallID, ActionID)) ENGINE=MyISAM DEFAULT CHARSET=utf8",
    "CREATE TABLE rep_ext_call_out(CallID bigint NOT NULL,ActionID tinyint NOT NULL,CallType tinyint "
    "NULL,PeerLineType tinyint NULL,CallerAgentID int(10) NULL,CallerNum varchar(64) NULL,CalleeAgentID "
    "int(10) NULL,CalleeNum varchar(64) NULL,TimeRingBack datetime NULL,IsCallOutSucceed tinyint "
    "NULL,TimeConnected datetime NULL,FinalAgentId int(10) NULL,FinalAgentNum varchar(64) NULL,RecFileName "
    "varchar(512) NULL,TimeHangUp datetime NULL,PeriodTalking int(10) NULL,PRIMARY KEY (CallID, ActionID)) "
    "ENGINE=MyISAM DEFAULT CHARSET=utf8",
    "CREATE TABLE rep_ivr_call_out(CallID bigint NOT NULL,ActionID tinyint NOT NULL,HostLine int(10) "
    "NULL,CallerNum varchar(64) NULL,CalleeNum varchar(64) NULL,TimeRingBack datetime NULL,IsCallOutSucceed "
    "tinyint NULL,TimeConnected datetime NULL,TimeHangUp datetime NULL,PeriodTalking int(10) NULL,PRIMARY "
    "KEY (CallID, ActionID)) ENGINE=MyISAM DEFAULT CHARSET=utf8",
    "CREATE TABLE rep_fax(CallID bigint NOT NULL,ActionID tinyint NOT NULL,IsAuto tinyint NULL,RcvOrSend "
    "tinyint NULL,TimeFaxBegin datetime NULL,CallerAgentID int(10) NULL,CallerNum varchar(64) "
    "NULL,CalleeAgentID int(10) NULL,CalleeNum varchar(64) NULL,IsSucceed tinyint NULL,PeriodFax int(10) "
    "NULL,FaxFileName varchar(512) NULL,PRIMARY KEY (CallID, ActionID)) ENGINE=MyISAM DEFAULT CHARSET=utf8",
    "CREATE TABLE rep_transfer(CallId bigint NOT NULL,ActionID tinyint NOT NULL,PeerLineType tinyint "
    "NULL,CallerAgentID int(10) NULL,CallerNum varchar(64) NULL,CalleeAgentID int(10) NULL,CalleeNum "
    "varchar(64) NULL,TimeBeginTransfer datetime NULL,IsTransferSucceed tinyint NULL,TimeConnected datetime "
    "NULL,TimeTransferSucceed datetime NULL,TimeEndTransfer datetime NULL,PRIMARY KEY (CallID, ActionID)) "
    "ENGINE=MyISAM DEFAULT CHARSET=utf8",
    "CREATE TABLE rep_conference(CallID bigint NOT NULL,ActionID tinyint NOT NULL,PeerLineType tinyint "
    "NULL,CallerAgentID int(10) NULL,CallerNum varchar(64) NULL,CalleeAgentID int(10) NULL,CalleeNum "
    "varchar(64) NULL,TimeConference datetime NULL,IsConferenceSucceed tinyint NULL,TimeConnected datetime "
    "NULL,TimeConferenceEnd datetime NULL,PRIMARY KEY (CallID, ActionID)) ENGINE=MyISAM DEFAULT CHARSET=utf8",
    "CREATE TABLE rep_agent_state(AgentId int(10) NOT NULL,LoginId bigint NOT NULL,State int(10) "
    "NULL,OccurTime datetime NULL,Duration bigint NULL,ReposeType int(10) DEFAULT NULL,CallId bigint(20) "
    "DEFAULT NULL) ENGINE=MyISAM DEFAULT CHARSET=utf8",
    "CREATE TABLE rep_agent_detail (AgentId int(10) NOT NULL,LoginId bigint(20) NOT NULL,ExtId int(10) "
    "DEFAULT NULL,AgentIP varchar(20) DEFAULT NULL,GroupId varchar(64) DEFAULT NULL,AgentType int(10) "
    "DEFAULT NULL,TimeLogin datetime DEFAULT NULL,TimeLogout datetime DEFAULT NULL,LogoutHost int(10) "
    "DEFAULT NULL,LogoutType int(10) DEFAULT NULL,LoginTimes int(10) DEFAULT NULL,FreeTimes int(10) DEFAULT "
    "NULL,ReposeTimes int(10) DEFAULT NULL,TalkTimes int(10) DEFAULT NULL,ReposeNum int(10) DEFAULT "
    "NULL,AnswerNum int(10) DEFAULT NULL,AnswerNumExt int(20) DEFAULT NULL,AnswerNumTrunk int(20) DEFAULT "
    "NULL,CallInNumExt int(20) DEFAULT NULL,CallInNumTrunk int(20) DEFAULT NULL,CallInTimesTotalExt int(20) "
    "DEFAULT NULL,CallInTimesTotalTrunk int(20) DEFAULT NULL,CallOutNumExt int(20) DEFAULT "
    "NULL,CallOutNumTrunk int(20) DEFAULT NULL,CallOutTimesTotalExt int(20) DEFAULT "
    "NULL,CallOutTimesTotalTrunk int(20) DEFAULT NULL,CallOutOkNumExt int(20) DEFAULT NULL,CallOutOkNumTrunk "
    "int(20) DEFAULT NULL,OverWorkTimesTotal int(20) DEFAULT NULL,TimeAlertingTotal int(20) DEFAULT "
    "NULL,TransferNum int(20) DEFAULT NULL,BeTransferNum int(20) DEFAULT NULL,ConferenceNum int(20) DEFAULT "
    "NULL,BeConferenceNum int(20) DEFAULT NULL,OverAlertingNum int(20) DEFAULT NULL,PRIMARY KEY "
    "(AgentId,LoginId)) ENGINE=InnoDB DEFAULT CHARSET=utf8;",
};

// Sent right after stat_callid is created on MySQL, or right after it is truncated on SQL Server.
// The sequence tests expect exactly this text, and afterwards stat_callid must hold the single row
// 1|callid|0.
const char* const kSeedRow = "INSERT INTO stat_callid values (1, 'callid', 0)";

// The columns of rep_agent_detail that the procedure writes, and those it leaves alone.
const char* const kWritten =
    "FreeTimes, TalkTimes, AnswerNumExt, AnswerNumTrunk, CallInNumExt, CallInNumTrunk, CallInTimesTotalExt, "
    "CallInTimesTotalTrunk, CallOutNumExt, CallOutNumTrunk, CallOutTimesTotalExt, CallOutTimesTotalTrunk, "
    "CallOutOkNumExt, CallOutOkNumTrunk, OverWorkTimesTotal, TimeAlertingTotal, TransferNum, BeTransferNum, "
    "ConferenceNum, BeConferenceNum, OverAlertingNum";
// Fourteen columns the procedure must leave unchanged. AgentRow lists them first, so its values
// must follow this order. The procedure reads two of them: free time comes out as LoginTimes minus
// talk time, minus ReposeTimes (the busy time), minus after-call work.
const char* const kKept =
    "AgentId, LoginId, ExtId, AgentIP, GroupId, AgentType, TimeLogin, TimeLogout, LogoutHost, "
    "LogoutType, LoginTimes, ReposeTimes, ReposeNum, AnswerNum";
// The figures of the other logins' rows, which must stay as they are; a negative free time among
// them must not be set to 0 either.
const char* const kUntouchedFigures =
    "-5|999|999|999|999|999|999|999|999|999|999|999|999|999|999|999|999|999|"
    "999|999|999";

// Both procedure tests use this window: 08:00:00 to 18:00:00 of one day. procedureEdges shows that
// both ends are inclusive.
const char* const kWindow = "'2024-03-01 08:00:00', '2024-03-01 18:00:00'";

// Converts a std::string vector to a QStringList so that QCOMPARE can compare the two lists and
// print them as Qt lists.
QStringList List(const std::vector<std::string>& items)
{
    QStringList list;
    for (const std::string& item : items)
        list << QString::fromStdString(item);
    return list;
}

// Renders each recorded call as operation, colon, space and SQL, such as "ExecuteSql: CREATE TABLE
// ...". The sequence tests build their expected lists in this same form.
QStringList Calls(const RecordingConnection& connection)
{
    QStringList calls;
    for (const RecordingConnection::Call& call : connection.Calls())
        calls << QString::fromStdString(call.operation + ": " + call.sql);
    return calls;
}

// Reads a script from TARVEX_RES_DIR on disk. A missing or unreadable file gives an empty array,
// which makes each caller's later checks fail.
QByteArray SourceFile(const char* name)
{
    QFile file(QStringLiteral(TARVEX_RES_DIR "/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A login row of rep_agent_detail with fixed values in the columns the procedure must keep
/// and 999 in those it writes.
std::string AgentRow(int agent, int login, int loginTimes, int reposeTimes)
{
    // The column list is kKept then kWritten, matching the value order: agent, login, eight fixed
    // values (ExtId through LogoutType), LoginTimes, ReposeTimes, ReposeNum 4, AnswerNum 5, then
    // 21 copies of 999. A written figure that is still 999 after the call shows the procedure
    // skipped it.
    return "INSERT INTO rep_agent_detail (" + std::string(kKept) + ", " + kWritten + ") VALUES (" +
           std::to_string(agent) + ", " + std::to_string(login) +
           ", 8001, '10.0.0.7', 'g1', 1, '2024-03-01 07:58:00', '2024-03-01 18:05:00', 2, 3, " +
           std::to_string(loginTimes) + ", " + std::to_string(reposeTimes) + ", 4, 5" +
           ", 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, "
           "999, 999)";
}

std::string Figures(int agent, int login)
{
    // Reads the 21 written columns of one login. Rows takes the column count and returns each row
    // as one string of values joined by a bar, as the expected strings show.
    const std::vector<std::string> rows =
        TestDatabase::Rows("SELECT " + std::string(kWritten) + " FROM rep_agent_detail WHERE AgentId = " +
                               std::to_string(agent) + " AND LoginId = " + std::to_string(login),
                           21);
    // Any row count other than one becomes a text such as "<0 rows>". That fails the comparison
    // and names the count, so a missing or duplicated login row is visible.
    return rows.size() == 1 ? rows.front() : "<" + std::to_string(rows.size()) + " rows>";
}

std::string Kept(int agent, int login)
{
    // Works like Figures, but for the fourteen kept columns.
    const std::vector<std::string> rows = TestDatabase::Rows(
        "SELECT " + std::string(kKept) + " FROM rep_agent_detail WHERE AgentId = " + std::to_string(agent) +
            " AND LoginId = " + std::to_string(login),
        14);
    return rows.size() == 1 ? rows.front() : "<" + std::to_string(rows.size()) + " rows>";
}

std::string Call(int agent, int login)
{
    // Builds the CALL for one agent and login over kWindow, for instance CALL proc_DataAnalysis(9,
    // 200, ...) in procedureEdges.
    return "CALL proc_DataAnalysis(" + std::to_string(agent) + ", " + std::to_string(login) + ", " + kWindow +
           ")";
}

} // namespace

// Some slots use only RecordingConnection and touch no server. The slots that create tables on the
// live database drop or recreate them first through DropTables or CreateStatTables, so earlier
// slots' rows do not leak into their checks.
class TestStatSchema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before every other slot. QtTest skips the remaining slots if this fails, so a
        // missing database shows up as one clear failure.
        QVERIFY(TestDatabase::Connect());
        // Clears any proc_DataAnalysis left on the server before a test installs its own.
        QVERIFY(TestDatabase::Run({"DROP PROCEDURE IF EXISTS proc_DataAnalysis"}));
    }

    // One row per table, giving the definition as the server reports it back rather than as
    // kCreates sends it. bigint shows as bigint(20), tinyint as tinyint(4) and DEFAULT NULL as
    // plain NULL. Columns are joined by comma and space, key columns by a bare comma.
    void createdTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("engine");
        QTest::newRow("stat_callid") << "stat_callid"
                                     << "id int(10) NOT NULL, name varchar(30) NULL, value bigint(20) NULL"
                                     << "id"
                                     << "MyISAM";
        QTest::newRow("rep_host")
            << "rep_host"
            << "CallID bigint(20) NOT NULL, ActionID tinyint(4) NOT NULL, CallTypeOpType tinyint(4) NULL, "
               "HostLine int(10) NULL, CallerNum varchar(64) NULL, CalleeNum varchar(64) NULL, "
               "TimeConnected datetime NULL, TimeHangUp datetime NULL"
            << "CallID,ActionID"
            << "MyISAM";
        QTest::newRow("rep_trunk_call_in")
            << "rep_trunk_call_in"
            << "CallID bigint(20) NOT NULL, ActionID tinyint(4) NOT NULL, CallerNum varchar(64) NULL, "
               "CalleeNum varchar(64) NULL, TimeCallIn datetime NULL, IsLeaveMsg tinyint(4) NULL, "
               "MsgFileName varchar(512) NULL, IsWantAgent tinyint(4) NULL, TimeWantAgent datetime NULL, "
               "IsWantAgentSucceed tinyint(4) NULL, PeriodWantAgent int(10) NULL, TimeTurnAgent datetime "
               "NULL, "
               "IsTurnAgentSucceed tinyint(4) NULL, AgentID int(10) NULL, PeriodTurnAgent int(10) NULL, "
               "TimeConnected datetime NULL, FinalAgentID int(10) NULL, FinaleAgentNum varchar(64) NULL, "
               "RecFileName varchar(512) NULL, TimeHangUp datetime NULL, PeriodTalking int(10) NULL, "
               "IsSuccess int(10) NULL, FailType int(10) NULL"
            << "CallID,ActionID"
            << "MyISAM";
        QTest::newRow("rep_ext_call_in")
            << "rep_ext_call_in"
            << "CallID bigint(20) NOT NULL, ActionID tinyint(4) NOT NULL, CallType tinyint(4) NULL, "
               "PeerLineType tinyint(4) NULL, CallerAgentID int(10) NULL, CallerNum varchar(64) NULL, "
               "CalleeAgentID int(10) NULL, CalleeNum varchar(64) NULL, TimeAlerting datetime NULL, "
               "PeriodAlerting int(10) NULL, IsAnswer tinyint(4) NULL, TimeAnswer datetime NULL, "
               "RecFileName varchar(512) NULL, TimeHangUp datetime NULL, PeriodTalking int(10) NULL"
            << "CallID,ActionID"
            << "MyISAM";
        QTest::newRow("rep_ext_call_out")
            << "rep_ext_call_out"
            << "CallID bigint(20) NOT NULL, ActionID tinyint(4) NOT NULL, CallType tinyint(4) NULL, "
               "PeerLineType tinyint(4) NULL, CallerAgentID int(10) NULL, CallerNum varchar(64) NULL, "
               "CalleeAgentID int(10) NULL, CalleeNum varchar(64) NULL, TimeRingBack datetime NULL, "
               "IsCallOutSucceed tinyint(4) NULL, TimeConnected datetime NULL, FinalAgentId int(10) NULL, "
               "FinalAgentNum varchar(64) NULL, RecFileName varchar(512) NULL, TimeHangUp datetime NULL, "
               "PeriodTalking int(10) NULL"
            << "CallID,ActionID"
            << "MyISAM";
        QTest::newRow("rep_ivr_call_out")
            << "rep_ivr_call_out"
            << "CallID bigint(20) NOT NULL, ActionID tinyint(4) NOT NULL, HostLine int(10) NULL, "
               "CallerNum varchar(64) NULL, CalleeNum varchar(64) NULL, TimeRingBack datetime NULL, "
               "IsCallOutSucceed tinyint(4) NULL, TimeConnected datetime NULL, TimeHangUp datetime NULL, "
               "PeriodTalking int(10) NULL"
            << "CallID,ActionID"
            << "MyISAM";
        QTest::newRow("rep_fax")
            << "rep_fax"
            << "CallID bigint(20) NOT NULL, ActionID tinyint(4) NOT NULL, IsAuto tinyint(4) "
               "NULL, RcvOrSend tinyint(4) NULL, TimeFaxBegin datetime NULL, CallerAgentID "
               "int(10) NULL, CallerNum varchar(64) NULL, CalleeAgentID int(10) NULL, "
               "CalleeNum varchar(64) NULL, IsSucceed tinyint(4) NULL, PeriodFax int(10) NULL, "
               "FaxFileName varchar(512) NULL"
            << "CallID,ActionID"
            << "MyISAM";
        // Declared CallId, named CallID in the key: one column.
        QTest::newRow("rep_transfer")
            << "rep_transfer"
            << "CallId bigint(20) NOT NULL, ActionID tinyint(4) NOT NULL, PeerLineType tinyint(4) NULL, "
               "CallerAgentID int(10) NULL, CallerNum varchar(64) NULL, CalleeAgentID int(10) NULL, "
               "CalleeNum varchar(64) NULL, TimeBeginTransfer datetime NULL, IsTransferSucceed tinyint(4) "
               "NULL, "
               "TimeConnected datetime NULL, TimeTransferSucceed datetime NULL, TimeEndTransfer datetime NULL"
            << "CallId,ActionID"
            << "MyISAM";
        QTest::newRow("rep_conference")
            << "rep_conference"
            << "CallID bigint(20) NOT NULL, ActionID tinyint(4) NOT NULL, PeerLineType tinyint(4) NULL, "
               "CallerAgentID int(10) NULL, CallerNum varchar(64) NULL, CalleeAgentID int(10) NULL, "
               "CalleeNum varchar(64) NULL, TimeConference datetime NULL, IsConferenceSucceed tinyint(4) "
               "NULL, "
               "TimeConnected datetime NULL, TimeConferenceEnd datetime NULL"
            << "CallID,ActionID"
            << "MyISAM";
        // rep_agent_state is created without a primary key, so its expected key is the empty
        // string.
        QTest::newRow("rep_agent_state")
            << "rep_agent_state"
            << "AgentId int(10) NOT NULL, LoginId bigint(20) NOT NULL, State int(10) NULL, OccurTime "
               "datetime "
               "NULL, Duration bigint(20) NULL, ReposeType int(10) NULL, CallId bigint(20) NULL"
            << ""
            << "MyISAM";
        // The only InnoDB table. Its CREATE text also ends in a semicolon, and the server must
        // still accept it as one statement.
        QTest::newRow("rep_agent_detail")
            << "rep_agent_detail"
            << "AgentId int(10) NOT NULL, LoginId bigint(20) NOT NULL, ExtId int(10) NULL, AgentIP "
               "varchar(20) "
               "NULL, GroupId varchar(64) NULL, AgentType int(10) NULL, TimeLogin datetime NULL, TimeLogout "
               "datetime NULL, LogoutHost int(10) NULL, LogoutType int(10) NULL, LoginTimes int(10) NULL, "
               "FreeTimes int(10) NULL, ReposeTimes int(10) NULL, TalkTimes int(10) NULL, ReposeNum int(10) "
               "NULL, "
               "AnswerNum int(10) NULL, AnswerNumExt int(20) NULL, AnswerNumTrunk int(20) NULL, CallInNumExt "
               "int(20) NULL, CallInNumTrunk int(20) NULL, CallInTimesTotalExt int(20) NULL, "
               "CallInTimesTotalTrunk int(20) NULL, CallOutNumExt int(20) NULL, CallOutNumTrunk int(20) "
               "NULL, "
               "CallOutTimesTotalExt int(20) NULL, CallOutTimesTotalTrunk int(20) NULL, CallOutOkNumExt "
               "int(20) "
               "NULL, CallOutOkNumTrunk int(20) NULL, OverWorkTimesTotal int(20) NULL, TimeAlertingTotal "
               "int(20) "
               "NULL, TransferNum int(20) NULL, BeTransferNum int(20) NULL, ConferenceNum int(20) NULL, "
               "BeConferenceNum int(20) NULL, OverAlertingNum int(20) NULL"
            << "AgentId,LoginId"
            << "InnoDB";
    }

    // Each row drops all eleven tables and recreates them through the real connection, then checks
    // only its own table. The rows therefore do not depend on one another's order.
    void createdTables()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        QFETCH(QString, key);
        QFETCH(QString, engine);
        QVERIFY(TestDatabase::DropTables(kTables));
        QVERIFY(CStatSchema::CreateStatTables(*IOtlConnection::getInstance()));
        const std::string name = table.toStdString();
        // Comparing as QStringLists makes a failure report the first column that differs, not just
        // two long strings.
        QCOMPARE(List(SchemaInfo::Columns(name)), columns.split(QStringLiteral(", ")));
        QCOMPARE(QString::fromStdString(SchemaInfo::PrimaryKey(name)), key);
        // The DDL asks for utf8, which the server reports as utf8mb3. EngineAndCharset joins
        // engine and charset with a bar, such as MyISAM|utf8mb3.
        QCOMPARE(QString::fromStdString(SchemaInfo::EngineAndCharset(name)),
                 engine + QStringLiteral("|utf8mb3"));
        // stat_callid must hold exactly the seed row, and every other table must be created empty.
        if (name == "stat_callid")
            QCOMPARE(List(TestDatabase::Rows("SELECT id, name, value FROM stat_callid", 3)),
                     QStringList{QStringLiteral("1|callid|0")});
        else
            QCOMPARE(SchemaInfo::RowCount(name), std::string("0"));
    }

    // Shows that CreateStatTables replaces tables that already exist. Each table is marked with
    // the comment old and given extra rows; after a second run every comment is empty and the
    // extra rows are gone.
    void createReplacesExistingTables()
    {
        QVERIFY(TestDatabase::DropTables(kTables));
        QVERIFY(CStatSchema::CreateStatTables(*IOtlConnection::getInstance()));
        // The marker lets a table that was kept be told apart from one that was recreated.
        QVERIFY(SchemaInfo::MarkAll(kTables, "old"));
        // Changes the counter, adds a second counter row, and fills rep_host and rep_agent_detail.
        // All of this must vanish with the recreate.
        QVERIFY(TestDatabase::Run(
            {"UPDATE stat_callid SET value = 4711", "INSERT INTO stat_callid VALUES (2, 'x', 1)",
             "INSERT INTO rep_host (CallID, ActionID) VALUES (1, 1)", AgentRow(7, 100, 1, 1)}));

        QVERIFY(CStatSchema::CreateStatTables(*IOtlConnection::getInstance()));
        for (const std::string& table : kTables)
            QCOMPARE(SchemaInfo::Comment(table), std::string());
        // The counter is back to value 0 with no row 2, exactly as a fresh seed row leaves it.
        QCOMPARE(List(TestDatabase::Rows("SELECT id, name, value FROM stat_callid", 3)),
                 QStringList{QStringLiteral("1|callid|0")});
        QCOMPARE(SchemaInfo::RowCount("rep_host"), std::string("0"));
        QCOMPARE(SchemaInfo::RowCount("rep_agent_detail"), std::string("0"));
    }

    void failingCreateStopsThere_data()
    {
        // The blocked value is an index into kTables: the first table, one in the middle and the
        // last.
        QTest::addColumn<int>("blocked");
        QTest::newRow("counter table") << 0;
        QTest::newRow("rep_ext_call_in") << 3;
        QTest::newRow("last table") << 10;
    }

    void failingCreateStopsThere()
    {
        QFETCH(int, blocked);
        // CreateStopsAtBlocked runs CreateStatTables with the table at that index blocked. It
        // returns an empty string when it finds nothing wrong; otherwise its text becomes the
        // failure message.
        const std::string wrong =
            SchemaInfo::CreateStopsAtBlocked(kTables, static_cast<std::size_t>(blocked), [] {
                return CStatSchema::CreateStatTables(*IOtlConnection::getInstance());
            });
        QVERIFY2(wrong.empty(), wrong.c_str());
    }

    // Each row gives four things: the statement prefix the recording connection refuses, the index
    // of the last table whose DROP and CREATE are still sent, whether the seed INSERT is sent, and
    // the expected return value.
    void mySqlStatementSequence_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<int>("lastTable");
        QTest::addColumn<bool>("seeded");
        QTest::addColumn<bool>("result");
        QTest::newRow("nothing refused") << QString() << 10 << true << true;
        // DROP goes through ExecuteSqlNoCheck, so refusing every DROP still lets all eleven tables
        // be created and the call succeed.
        QTest::newRow("every DROP refused") << "DROP TABLE " << 10 << true << true;
        // A refused first CREATE stops the run before the seed row and before any other table.
        QTest::newRow("counter CREATE refused") << "CREATE TABLE stat_callid " << 0 << false << false;
        // The seed INSERT is sent, and its failure then stops the run after table 0.
        QTest::newRow("seed row refused") << "INSERT INTO stat_callid " << 0 << true << false;
        // The prefix ends with a parenthesis because this CREATE has no space before it. It
        // matches rep_ext_call_out only, not rep_ext_call_in, and the run stops after that
        // statement at index 4.
        QTest::newRow("rep_ext_call_out refused") << "CREATE TABLE rep_ext_call_out(" << 4 << true << false;
        // Every statement is sent, but the failing last CREATE makes the result false.
        QTest::newRow("last CREATE refused") << "CREATE TABLE rep_agent_detail " << 10 << true << false;
    }

    void mySqlStatementSequence()
    {
        QFETCH(QString, refused);
        QFETCH(int, lastTable);
        QFETCH(bool, seeded);
        QFETCH(bool, result);
        RecordingConnection connection(DbTypeMySql);
        const std::string prefix = refused.toStdString();
        // Matching with rfind at position 0 finds the prefix only at the start of the text. So
        // "DROP TABLE " hits each drop and no CREATE.
        if (!prefix.empty())
            connection.FailWhen([prefix](const std::string& sql) { return sql.rfind(prefix, 0) == 0; },
                                "refused");

        QCOMPARE(CStatSchema::CreateStatTables(connection), result);
        QStringList expected;
        // Builds the expected log: for each table up to lastTable, a DROP then its CREATE, with
        // the seed INSERT right after the first CREATE when seeded. For the rep_ext_call_out row
        // that is five pairs plus the seed, eleven calls in all.
        for (int index = 0; index <= lastTable; ++index) {
            const auto table = static_cast<std::size_t>(index);
            expected << QString::fromStdString("ExecuteSqlNoCheck: DROP TABLE " + kTables[table]);
            expected << QString::fromStdString("ExecuteSql: " + kCreates[table]);
            if (index == 0 && seeded)
                expected << QStringLiteral("ExecuteInsert: ") + QString::fromLatin1(kSeedRow);
        }
        QCOMPARE(Calls(connection), expected);
    }

    // On SQL Server the tables are not recreated. ClearStatTables truncates them and puts the seed
    // row back right after stat_callid is truncated.
    void sqlServerStatementSequence_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<bool>("result");
        QTest::newRow("tables there") << QString() << true;
        // Refused truncates do not count as failures here. The seed INSERT and the other ten
        // truncates are still sent, and the result stays true.
        QTest::newRow("every truncate refused") << "truncate" << true;
        // A refused seed INSERT ends the run right after it, so the log holds only the first
        // truncate and the INSERT.
        QTest::newRow("seed row refused") << "INSERT" << false;
    }

    void sqlServerStatementSequence()
    {
        QFETCH(QString, refused);
        QFETCH(bool, result);
        RecordingConnection connection(DbTypeSqlServer);
        const std::string prefix = refused.toStdString();
        if (!prefix.empty())
            connection.FailWhen([prefix](const std::string& sql) { return sql.rfind(prefix, 0) == 0; },
                                "Invalid object name 'stat_callid'.");

        QCOMPARE(CStatSchema::ClearStatTables(connection), result);
        QStringList expected{QStringLiteral("ExecuteSql: truncate table stat_callid"),
                             QStringLiteral("ExecuteInsert: ") + QString::fromLatin1(kSeedRow)};
        // On success the other ten tables follow in kTables order, starting from index 1 because
        // stat_callid was truncated first.
        if (result) {
            for (std::size_t index = 1; index < kTables.size(); ++index)
                expected << QString::fromStdString("ExecuteSql: truncate table " + kTables[index]);
        }
        QCOMPARE(Calls(connection), expected);
    }

    void procedureScriptSentWhole_data()
    {
        QTest::addColumn<bool>("mySql");
        QTest::addColumn<QString>("file");
        QTest::newRow("SQL Server") << false << "proc_DataAnalysis_sqlserver.sql";
        QTest::newRow("MySQL") << true << "proc_DataAnalysis_mysql.sql";
    }

    // The script must reach the server as one ExecuteSql call whose text equals the resource file
    // byte for byte. That means no splitting on semicolons and no change to line ends on the way.
    void procedureScriptSentWhole()
    {
        QFETCH(bool, mySql);
        QFETCH(QString, file);
        const QByteArray source = SourceFile(qPrintable(file));
        // An empty array means the file could not be read, and then the final comparison would
        // prove nothing.
        QVERIFY(!source.isEmpty());
        RecordingConnection connection(mySql ? DbTypeMySql : DbTypeSqlServer);
        std::string error;
        // Each path returns false with its reason in error, which becomes the failure text.
        QVERIFY2(mySql ? CStatSchema::CreateStatProcMySql(connection, error)
                       : CStatSchema::CreateStatProcSqlServer(connection, error),
                 error.c_str());
        QCOMPARE(connection.Calls().size(), std::size_t(1));
        QCOMPARE(connection.Calls().front().operation, std::string("ExecuteSql"));
        QCOMPARE(connection.Calls().front().sql, source.toStdString());
    }

    // Each row gives the expected start of a script file and whether the file must be pure ASCII.
    // The MySQL head also fixes the procedure's signature and its CURRENT_USER definer.
    void scriptFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("head");
        QTest::addColumn<bool>("ascii");
        QTest::newRow("MySQL")
            << "proc_DataAnalysis_mysql.sql"
            << "CREATE DEFINER=CURRENT_USER PROCEDURE `proc_DataAnalysis`(nAgentID int,nLogInID "
               "int,BeginTime datetime,EndTime datetime)\r\nBEGIN\r\n"
            << true;
        // The SQL Server script may hold non-ASCII text, since sqlServerScriptForm requires Han
        // characters in its declare comments.
        QTest::newRow("SQL Server") << "proc_DataAnalysis_sqlserver.sql"
                                    << "create procedure [dbo].[proc_DataAnalysis]\r\n"
                                    << false;
    }

    // Checks the raw bytes: the expected head, no NUL byte, CRLF as the only line end, ASCII where
    // asked, valid UTF-8 and no leading byte order mark.
    void scriptFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, head);
        QFETCH(bool, ascii);
        const QByteArray bytes = SourceFile(qPrintable(file));
        QVERIFY(bytes.startsWith(head.toUtf8()));
        QVERIFY(!bytes.contains('\0'));
        // Each LF must follow a CR, and each CR must precede an LF. For the bytes a, LF, b the
        // loop fails at index 1 with the message "bare LF at 1".
        for (qsizetype at = 0; at < bytes.size(); ++at) {
            if (bytes[at] == '\n')
                QVERIFY2(at > 0 && bytes[at - 1] == '\r',
                         qPrintable(QStringLiteral("bare LF at %1").arg(at)));
            if (bytes[at] == '\r')
                QVERIFY2(at + 1 < bytes.size() && bytes[at + 1] == '\n',
                         qPrintable(QStringLiteral("bare CR at %1").arg(at)));
            // Every byte of a multibyte UTF-8 character is 0x80 or above, so this rejects any
            // non-ASCII character anywhere in the MySQL script.
            if (ascii)
                QVERIFY2(static_cast<unsigned char>(bytes[at]) < 0x80,
                         qPrintable(QStringLiteral("byte %1").arg(at)));
        }
        // The decoder reports invalid sequences through hasError. This catches malformed UTF-8
        // that the per-byte checks above let through.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(bytes);
        QVERIFY(!utf8.hasError());
        QVERIFY(!text.startsWith(QChar(0xFEFF)));
    }

    // The T-SQL script cannot run here; what makes it T-SQL of this database is checked on its text.
    void sqlServerScriptForm()
    {
        // scriptFiles already requires CRLF line ends, so splitting on CRLF yields exactly one
        // element per source line.
        const QString text = QString::fromUtf8(SourceFile("proc_DataAnalysis_sqlserver.sql"));
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        int declared = 0;
        for (const QString& line : lines) {
            // Everything before the first double dash counts as code. A semicolon there fails the
            // test, while one inside a comment is allowed.
            const QString code = line.section(QStringLiteral("--"), 0, 0);
            QVERIFY2(!code.contains(QLatin1Char(';')), qPrintable(line));
            const QString trimmed = code.trimmed();
            // A line starting with from or update must name its table as dbo.rep_... in its second
            // space-separated word. An extra space after the keyword leaves that word empty and
            // fails.
            if (trimmed.startsWith(QStringLiteral("from ")) || trimmed.startsWith(QStringLiteral("update ")))
                QVERIFY2(trimmed.section(QLatin1Char(' '), 1, 1).startsWith(QStringLiteral("dbo.rep_")),
                         qPrintable(line));
            // Once its comment is cut off, each declare line must end in bigint, and its comment
            // must hold at least one Han character.
            if (trimmed.startsWith(QStringLiteral("declare "))) {
                ++declared;
                QVERIFY2(trimmed.endsWith(QStringLiteral(" bigint")), qPrintable(line));
                // A section call with only a start index takes all text after the first double
                // dash, so a second double dash stays inside the comment.
                const QString comment = line.section(QStringLiteral("--"), 1);
                QVERIFY2(std::any_of(comment.begin(), comment.end(),
                                     [](QChar c) { return c.script() == QChar::Script_Han; }),
                         qPrintable(line));
            }
        }
        // Nineteen figures and their sum.
        QCOMPARE(declared, 20);
    }

    // For each database type, the fixed message expected when the script resource cannot be found.
    void missingScript_data()
    {
        QTest::addColumn<bool>("mySql");
        QTest::addColumn<QString>("message");
        QTest::newRow("SQL Server") << false << "查找SQL Server版本的统计表存储过程资源文件失败！";
        QTest::newRow("MySQL") << true << "查找MySQL版本的统计表存储过程资源文件失败！";
    }

    void missingScript()
    {
        QFETCH(bool, mySql);
        QFETCH(QString, message);
        // This is a copy of the descriptor, so changing its path below leaves
        // CStatSchema::MySqlProc and SqlServerProc as they were.
        CStatSchema::ProcScript script = mySql ? CStatSchema::MySqlProc : CStatSchema::SqlServerProc;
        // The real path must exist first, so the failure below can come only from the changed
        // path.
        QVERIFY(QFile::exists(QString::fromUtf8(script.resourcePath)));
        script.resourcePath = ":/sql/no_such_script.sql";
        RecordingConnection connection(mySql ? DbTypeMySql : DbTypeSqlServer);

        std::string error;
        // With the resource missing, CreateStatProc must fail before sending anything, which the
        // empty call log confirms.
        QVERIFY(!CStatSchema::CreateStatProc(connection, script, error));
        QVERIFY(connection.Calls().empty());
        QCOMPARE(QString::fromStdString(error), message);
    }

    // The expected message is a fixed prefix per database type, then CRLF, then the server's error
    // text. With no error text, the message ends right after the CRLF.
    void refusedScript_data()
    {
        QTest::addColumn<bool>("mySql");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<QString>("message");
        QTest::newRow("SQL Server")
            << false << "There is already an object named 'proc_DataAnalysis'."
            << "创建SQL Server统计表存储过程出错：\r\nThere is already an object named "
               "'proc_DataAnalysis'.";
        QTest::newRow("SQL Server, no text") << false << ""
                                             << "创建SQL Server统计表存储过程出错：\r\n";
        QTest::newRow("MySQL")
            << true << "PROCEDURE proc_DataAnalysis already exists"
            << "创建MySQL统计表存储过程出错：\r\nPROCEDURE proc_DataAnalysis already exists";
        QTest::newRow("MySQL, no text") << true << ""
                                        << "创建MySQL统计表存储过程出错：\r\n";
    }

    void refusedScript()
    {
        QFETCH(bool, mySql);
        QFETCH(QString, errorText);
        QFETCH(QString, message);
        RecordingConnection connection(mySql ? DbTypeMySql : DbTypeSqlServer);
        // Refuses every statement with the given text, so the single script call fails with
        // exactly that error.
        connection.FailWhen([](const std::string&) { return true; }, errorText.toStdString());

        std::string error;
        QVERIFY(!(mySql ? CStatSchema::CreateStatProcMySql(connection, error)
                        : CStatSchema::CreateStatProcSqlServer(connection, error)));
        QCOMPARE(QString::fromStdString(error), message);
    }

    // Each text goes to the server whole: the procedure's body with its semicolons must come
    // out as one procedure, and the last CREATE TABLE with its closing semicolon as one table.
    void mySqlStatementsSentWhole()
    {
        QVERIFY(TestDatabase::DropTables(kTables));
        QVERIFY(TestDatabase::Run({"DROP PROCEDURE IF EXISTS proc_DataAnalysis"}));
        QVERIFY(CStatSchema::CreateStatTables(*IOtlConnection::getInstance()));
        // Only rep_agent_detail is InnoDB, so this engine shows that the last CREATE, closing
        // semicolon included, really made the table.
        QCOMPARE(SchemaInfo::EngineAndCharset("rep_agent_detail"), std::string("InnoDB|utf8mb3"));
        std::string error;
        QVERIFY2(CStatSchema::CreateStatProcMySql(*IOtlConnection::getInstance(), error), error.c_str());
        const QByteArray script = SourceFile("proc_DataAnalysis_mysql.sql");
        // The server stores the routine body from BEGIN on. Cutting the file at its first BEGIN
        // and trimming both ends gives the text the server must hold if the script arrived in one
        // piece.
        const std::string body = script.mid(script.indexOf("BEGIN")).trimmed().toStdString();
        IOtlConnection* db = IOtlConnection::getInstance();
        QCOMPARE(db->QueryValue(
                     "SELECT ROUTINE_DEFINITION FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = "
                     "DATABASE() AND ROUTINE_NAME = 'proc_DataAnalysis'"),
                 body);
        // The account that makes it is its definer: one that exists wherever the procedure was made.
        QCOMPARE(
            db->QueryValue("SELECT CONCAT(DEFINER, ' ', ROUTINE_TYPE) FROM information_schema.ROUTINES WHERE "
                           "ROUTINE_SCHEMA = DATABASE() AND ROUTINE_NAME = 'proc_DataAnalysis'"),
            db->QueryValue("SELECT CURRENT_USER()") + " PROCEDURE");
        // The server reports the int parameters as int(11). All four parameters must appear in
        // declaration order.
        QCOMPARE(
            db->QueryValue("SELECT GROUP_CONCAT(CONCAT(PARAMETER_NAME, ' ', DTD_IDENTIFIER) ORDER BY "
                           "ORDINAL_POSITION) FROM information_schema.PARAMETERS WHERE SPECIFIC_SCHEMA = "
                           "DATABASE() AND SPECIFIC_NAME = 'proc_DataAnalysis'"),
            std::string("nAgentID int(11),nLogInID int(11),BeginTime datetime,EndTime datetime"));
    }

    // Set up and called by an installer's account, with every right on its database and none
    // beyond, on a server that has no root@% (as MariaDB is installed).
    void procedureSumsUpOneLogin()
    {
        // The server must have no root account for host %. The count is read through the shared
        // connection, before the installer connects.
        QCOMPARE(IOtlConnection::getInstance()->QueryValue(
                     "SELECT COUNT(*) FROM mysql.user WHERE User = 'root' AND Host = '%'"),
                 std::string("0"));
        // NewSeparate gives a second connection owned by this unique_ptr, which frees it when the
        // test returns. The shared connection is left as it was.
        const std::unique_ptr<IOtlConnection> installer = IOtlConnection::getInstance()->NewSeparate();
        std::string error;
        // The installer credentials come from TARVEX_DB_INSTALLER_USER and
        // TARVEX_DB_INSTALLER_PASS. An unset variable yields an empty string, and any connect
        // error is shown as the failure text.
        QVERIFY2(installer->ConnectDsn(TestDatabase::Dsn(),
                                       qEnvironmentVariable("TARVEX_DB_INSTALLER_USER").toStdString(),
                                       qEnvironmentVariable("TARVEX_DB_INSTALLER_PASS").toStdString(), error),
                 error.c_str());
        // Run on the installer connection, this count must be 0: the account holds neither SUPER
        // nor SET USER.
        QCOMPARE(installer->QueryValue("SELECT COUNT(*) FROM information_schema.USER_PRIVILEGES WHERE "
                                       "PRIVILEGE_TYPE IN ('SUPER', 'SET USER')"),
                 std::string("0"));
        // The shared connection removes the old tables and procedure, and then the installer
        // creates both. The installer's account therefore becomes the definer.
        QVERIFY(TestDatabase::DropTables(kTables));
        QVERIFY(TestDatabase::Run({"DROP PROCEDURE IF EXISTS proc_DataAnalysis"}));
        QVERIFY(CStatSchema::CreateStatTables(*installer));
        QVERIFY2(CStatSchema::CreateStatProcMySql(*installer, error), error.c_str());
        // Three login rows. Login 7/100 is the one counted. Rows 7/101 and 8/100 share its agent
        // or its login number and must stay exactly as written.
        QVERIFY(TestDatabase::Run({
            AgentRow(7, 100, 28800, 600),
            AgentRow(7, 101, 100, 0),
            AgentRow(8, 100, 100, 0),
            "UPDATE rep_agent_detail SET FreeTimes = -5 WHERE NOT (AgentId = 7 AND LoginId = 100)",
            // Calls to agent 7: CallType 1 is a trunk call, anything else internal.
            "INSERT INTO rep_ext_call_in (CallID, ActionID, CallType, CalleeAgentID, PeriodAlerting, "
            "IsAnswer, "
            "TimeAlerting, TimeHangUp, PeriodTalking) VALUES "
            "(1, 1, 0, 7, 10, 1, '2024-03-01 08:59:00', '2024-03-01 09:00:00', 60), "
            "(2, 1, 2, 7, 11, 0, '2024-03-01 09:09:00', '2024-03-01 09:10:00', NULL), "
            "(3, 1, 1, 7, 5, 1, '2024-03-01 09:59:00', '2024-03-01 10:00:00', 120), "
            "(4, 1, 1, 7, 12, 1, '2024-03-01 07:59:00', '2024-03-01 18:00:00', 30), "
            "(5, 1, 1, 7, 3, 0, '2024-03-01 07:59:57', '2024-03-01 08:00:00', NULL), "
            "(6, 1, 0, 7, 20, 1, '2024-03-01 17:59:00', '2024-03-01 18:00:01', 500), "
            "(7, 1, 0, 8, 30, 1, '2024-03-01 11:59:00', '2024-03-01 12:00:00', 1000)",
            // Calls by agent 7: PeerLineType 0 to an extension, 1 to a trunk.
            "INSERT INTO rep_ext_call_out (CallID, ActionID, PeerLineType, CallerAgentID, CalleeAgentID, "
            "IsCallOutSucceed, TimeHangUp, PeriodTalking) VALUES "
            "(11, 1, 0, 7, 8, 1, '2024-03-01 11:00:00', 40), "
            "(12, 1, 0, 7, 8, 0, '2024-03-01 11:05:00', NULL), "
            "(13, 1, 1, 7, NULL, 1, '2024-03-01 12:00:00', 200), "
            "(14, 1, 1, 7, NULL, 1, '2024-03-01 12:30:00', 100), "
            "(15, 1, 1, 7, NULL, 0, '2024-03-01 12:40:00', 0), "
            "(16, 1, 1, 7, NULL, 1, '2024-03-01 07:59:59', 900), "
            "(17, 1, 0, 8, 7, 1, '2024-03-01 13:00:00', 777)",
            "INSERT INTO rep_agent_state (AgentId, LoginId, State, OccurTime, Duration) VALUES "
            "(7, 100, 4, '2024-03-01 09:30:00', 25), (7, 100, 4, '2024-02-28 09:30:00', 35), "
            "(7, 100, 4, NULL, 5), (7, 100, 3, '2024-03-01 10:30:00', 1000), "
            "(7, 101, 4, '2024-03-01 10:30:00', 500), (8, 100, 4, '2024-03-01 10:30:00', 400)",
            "INSERT INTO rep_transfer (CallId, ActionID, CallerAgentID, CalleeAgentID, TimeBeginTransfer) "
            "VALUES "
            "(21, 1, 7, 8, '2024-03-01 08:00:00'), (22, 1, 7, 9, '2024-03-01 14:00:00'), "
            "(23, 1, 7, 8, '2024-03-01 18:30:00'), (24, 1, 8, 7, '2024-03-01 15:00:00'), "
            "(25, 1, 8, 9, '2024-03-01 15:00:00')",
            "INSERT INTO rep_conference (CallID, ActionID, CallerAgentID, CalleeAgentID, TimeConference) "
            "VALUES "
            "(31, 1, 7, 8, '2024-03-01 16:00:00'), (32, 1, 8, 7, '2024-03-01 16:10:00'), "
            "(33, 1, 9, 7, '2024-03-01 18:00:00'), (34, 1, 8, 7, '2024-02-29 16:00:00')",
        }));
        // Snapshot of the fourteen kept columns, compared again after the call.
        const std::string keptBefore = Kept(7, 100);

        // The installer runs the CALL itself. Calls in: 1 and 2 are internal (one answered, 60 s),
        // 3 to 5 are trunk calls (two answered, 120 + 30 = 150 s). Call 6 hung up at 18:00:01 and
        // call 7 belongs to agent 8, so neither counts. Ringing totals 10 + 11 + 5 + 12 + 3 = 41
        // s, and two calls rang over ten seconds. Calls out: 11 and 12 are internal (one
        // succeeded, 40 s), 13 to 15 are trunk (two succeeded, 300 s); 16 hung up at 07:59:59.
        QVERIFY2(installer->ExecuteSql(Call(7, 100)), installer->GetLastErrorText().c_str());
        // In the order of kWritten. Talk time 60 + 150 + 40 + 300 = 550; free time
        // 28800 - 550 - 600 (busy) - 65 (after-call work) = 27585.
        QCOMPARE(Figures(7, 100), std::string("27585|550|1|2|2|3|60|150|2|3|40|300|1|2|65|41|2|1|1|2|2"));
        // After-call work is every state-4 row of this login, whatever its time: 25 + 35 + 5 = 65.
        // Transfers by agent 7 at 08:00 and 14:00 count, the one at 18:30 does not. Conferences to
        // agent 7 at 16:10 and 18:00:00 count, the one a day earlier does not. The kept columns
        // must equal the snapshot.
        QCOMPARE(Kept(7, 100), keptBefore);
        // The other logins keep their 999s and their -5 free time. So the procedure neither writes
        // nor clamps any row outside its own login.
        QCOMPARE(Figures(7, 101), std::string(kUntouchedFigures));
        QCOMPARE(Figures(8, 100), std::string(kUntouchedFigures));
    }

    // Each row adds statements for agent 9, login 200, and lists Name=value checks for just the
    // figures it is about. The other figures are not compared.
    void procedureEdges_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("expected");
        // An answered call to agent 9. The fields filled in are CallType, PeriodAlerting,
        // TimeHangUp and PeriodTalking, and CallType 1 makes it a trunk call.
        const QString answeredCall = QStringLiteral("INSERT INTO rep_ext_call_in (CallID, ActionID, "
                                                    "CallType, CalleeAgentID, PeriodAlerting, IsAnswer, "
                                                    "TimeAlerting, TimeHangUp, PeriodTalking) VALUES (1, 1, "
                                                    "%1, 9, %2, 1, '2024-03-01 09:00:00', '%3', %4)");
        // A state row of agent 9 with login, state, time and duration. The caller quotes the time,
        // so NULL can be passed bare. State 4 is the one counted as after-call work.
        const QString afterCallWork = QStringLiteral("INSERT INTO rep_agent_state (AgentId, LoginId, State, "
                                                     "OccurTime, Duration) VALUES (9, %1, %2, %3, %4)");

        // With no rows, free time is 1000 logged in minus 100 busy = 900, and every other figure
        // is 0 rather than NULL.
        QTest::newRow("nothing to count")
            << QStringList()
            << QStringList{
                   QStringLiteral("FreeTimes=900"),          QStringLiteral("TalkTimes=0"),
                   QStringLiteral("AnswerNumExt=0"),         QStringLiteral("AnswerNumTrunk=0"),
                   QStringLiteral("CallInNumExt=0"),         QStringLiteral("CallInNumTrunk=0"),
                   QStringLiteral("CallInTimesTotalExt=0"),  QStringLiteral("CallInTimesTotalTrunk=0"),
                   QStringLiteral("CallOutNumExt=0"),        QStringLiteral("CallOutNumTrunk=0"),
                   QStringLiteral("CallOutTimesTotalExt=0"), QStringLiteral("CallOutTimesTotalTrunk=0"),
                   QStringLiteral("CallOutOkNumExt=0"),      QStringLiteral("CallOutOkNumTrunk=0"),
                   QStringLiteral("OverWorkTimesTotal=0"),   QStringLiteral("TimeAlertingTotal=0"),
                   QStringLiteral("TransferNum=0"),          QStringLiteral("BeTransferNum=0"),
                   QStringLiteral("ConferenceNum=0"),        QStringLiteral("BeConferenceNum=0"),
                   QStringLiteral("OverAlertingNum=0")};
        // NULL ringing, talk and state durations count as 0, while the answered and successful
        // calls still count. Free time stays at 900.
        QTest::newRow("only NULL durations")
            << QStringList{answeredCall.arg(QStringLiteral("0"), QStringLiteral("NULL"),
                                            QStringLiteral("2024-03-01 09:01:00"), QStringLiteral("NULL")),
                           QStringLiteral(
                               "INSERT INTO rep_ext_call_out (CallID, ActionID, PeerLineType, "
                               "CallerAgentID, IsCallOutSucceed, TimeHangUp, PeriodTalking) VALUES "
                               "(2, 1, 1, 9, 1, '2024-03-01 10:00:00', NULL)"),
                           afterCallWork.arg(QStringLiteral("200"), QStringLiteral("4"),
                                             QStringLiteral("'2024-03-01 10:00:00'"), QStringLiteral("NULL"))}
            << QStringList{QStringLiteral("AnswerNumExt=1"),      QStringLiteral("CallInTimesTotalExt=0"),
                           QStringLiteral("CallOutOkNumTrunk=1"), QStringLiteral("CallOutTimesTotalTrunk=0"),
                           QStringLiteral("TimeAlertingTotal=0"), QStringLiteral("OverWorkTimesTotal=0"),
                           QStringLiteral("TalkTimes=0"),         QStringLiteral("FreeTimes=900")};
        // Ringing for exactly 10 seconds is not over the limit; 11 seconds is, as the next row
        // shows.
        QTest::newRow("rang 10 seconds")
            << QStringList{answeredCall.arg(QStringLiteral("0"), QStringLiteral("10"),
                                            QStringLiteral("2024-03-01 09:01:00"), QStringLiteral("5"))}
            << QStringList{QStringLiteral("OverAlertingNum=0"), QStringLiteral("TimeAlertingTotal=10")};
        QTest::newRow("rang 11 seconds")
            << QStringList{answeredCall.arg(QStringLiteral("1"), QStringLiteral("11"),
                                            QStringLiteral("2024-03-01 09:01:00"), QStringLiteral("5"))}
            << QStringList{QStringLiteral("OverAlertingNum=1"), QStringLiteral("TimeAlertingTotal=11")};
        // A TimeHangUp equal to either window end counts, so the bounds are inclusive. A second
        // past the close drops the call from every figure.
        QTest::newRow("hung up as the window opens")
            << QStringList{answeredCall.arg(QStringLiteral("0"), QStringLiteral("11"),
                                            QStringLiteral("2024-03-01 08:00:00"), QStringLiteral("5"))}
            << QStringList{QStringLiteral("AnswerNumExt=1"), QStringLiteral("OverAlertingNum=1")};
        QTest::newRow("hung up as the window closes")
            << QStringList{answeredCall.arg(QStringLiteral("1"), QStringLiteral("11"),
                                            QStringLiteral("2024-03-01 18:00:00"), QStringLiteral("5"))}
            << QStringList{QStringLiteral("AnswerNumTrunk=1"), QStringLiteral("OverAlertingNum=1")};
        QTest::newRow("hung up a second late")
            << QStringList{answeredCall.arg(QStringLiteral("1"), QStringLiteral("11"),
                                            QStringLiteral("2024-03-01 18:00:01"), QStringLiteral("5"))}
            << QStringList{QStringLiteral("AnswerNumTrunk=0"), QStringLiteral("CallInNumTrunk=0"),
                           QStringLiteral("OverAlertingNum=0"), QStringLiteral("TalkTimes=0")};
        // After-call work is matched by agent, login and state only. A time long before the window
        // still counts, as does no time at all: 1000 - 100 - 70 = 830 free.
        QTest::newRow("after-call work long before the window")
            << QStringList{afterCallWork.arg(QStringLiteral("200"), QStringLiteral("4"),
                                             QStringLiteral("'2023-03-01 10:00:00'"), QStringLiteral("70"))}
            << QStringList{QStringLiteral("OverWorkTimesTotal=70"), QStringLiteral("FreeTimes=830")};
        QTest::newRow("after-call work without a time")
            << QStringList{afterCallWork.arg(QStringLiteral("200"), QStringLiteral("4"),
                                             QStringLiteral("NULL"), QStringLiteral("70"))}
            << QStringList{QStringLiteral("OverWorkTimesTotal=70")};
        // Work under login 201 belongs to another login, and state 3 is not after-call work, so
        // both leave the figure at 0.
        QTest::newRow("after-call work of another login")
            << QStringList{afterCallWork.arg(QStringLiteral("201"), QStringLiteral("4"),
                                             QStringLiteral("'2024-03-01 10:00:00'"), QStringLiteral("70"))}
            << QStringList{QStringLiteral("OverWorkTimesTotal=0"), QStringLiteral("FreeTimes=900")};
        QTest::newRow("another state")
            << QStringList{afterCallWork.arg(QStringLiteral("200"), QStringLiteral("3"),
                                             QStringLiteral("'2024-03-01 10:00:00'"), QStringLiteral("70"))}
            << QStringList{QStringLiteral("OverWorkTimesTotal=0")};
        // Free time is 1000 - 899 - 100 = 1, which shows the clamp applies only below zero. With
        // 1200 s of talk the result would be -300, which is stored as 0.
        QTest::newRow("free time just above zero")
            << QStringList{answeredCall.arg(QStringLiteral("1"), QStringLiteral("3"),
                                            QStringLiteral("2024-03-01 09:01:00"), QStringLiteral("899"))}
            << QStringList{QStringLiteral("TalkTimes=899"), QStringLiteral("FreeTimes=1")};
        QTest::newRow("negative free time")
            << QStringList{answeredCall.arg(QStringLiteral("1"), QStringLiteral("3"),
                                            QStringLiteral("2024-03-01 09:01:00"), QStringLiteral("1200"))}
            << QStringList{QStringLiteral("TalkTimes=1200"), QStringLiteral("FreeTimes=0")};
        // 1000 - 0 - 100 - 950 = -50, which is also stored as 0.
        QTest::newRow("negative free time from after-call work")
            << QStringList{afterCallWork.arg(QStringLiteral("200"), QStringLiteral("4"),
                                             QStringLiteral("'2024-03-01 10:00:00'"), QStringLiteral("950"))}
            << QStringList{QStringLiteral("OverWorkTimesTotal=950"), QStringLiteral("FreeTimes=0")};
    }

    // Agent 9, login 200: logged in 1000 seconds, busy 100, window 08:00:00 to 18:00:00.
    void procedureEdges()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, expected);
        // CreateStatTables drops and recreates the tables, so each row starts from empty tables
        // plus only its own statements.
        QVERIFY(CStatSchema::CreateStatTables(*IOtlConnection::getInstance()));
        // The procedure is dropped and installed again for each row through the shared connection.
        QVERIFY(TestDatabase::Run({"DROP PROCEDURE IF EXISTS proc_DataAnalysis"}));
        std::string error;
        QVERIFY2(CStatSchema::CreateStatProcMySql(*IOtlConnection::getInstance(), error), error.c_str());
        // The login row goes in first so the procedure finds it: 1000 seconds logged in, 100 busy.
        std::vector<std::string> statements{AgentRow(9, 200, 1000, 100)};
        for (const QString& row : rows)
            statements.push_back(row.toStdString());
        QVERIFY(TestDatabase::Run(statements));

        QVERIFY(TestDatabase::Run({Call(9, 200)}));
        // kWritten gives the names in the same order Figures returns the values, so the two lists
        // line up by index. The size check also catches a missing row, because "<0 rows>" splits
        // into one value against 21 names.
        const QStringList names = QString::fromLatin1(kWritten).split(QStringLiteral(", "));
        const QStringList values = QString::fromStdString(Figures(9, 200)).split(QLatin1Char('|'));
        QCOMPARE(values.size(), names.size());
        // Each expected item names one column, and an unknown name fails with that name. Otherwise
        // the actual value is formatted the same way, such as FreeTimes=900, and compared.
        for (const QString& item : expected) {
            const QString name = item.section(QLatin1Char('='), 0, 0);
            QVERIFY2(names.contains(name), qPrintable(name));
            QCOMPARE(name + QLatin1Char('=') + values[names.indexOf(name)], item);
        }
    }
};

// Runs the slots with a QCoreApplication and no GUI. The moc output included below provides the
// Q_OBJECT code for the class.
QTEST_GUILESS_MAIN(TestStatSchema)
#include "tst_statschema.moc"
