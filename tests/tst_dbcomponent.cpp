// The database component against the private MariaDB server, reached through its DSN.
#include "db/COdbcConnection.h"
#include "db/ConnectionString.h"
#include "db/IOtlConnection.h"
#include "db/IOtlRecordset.h"
#include "support/CDelayProxy.h"
#include "support/RecordingConnection.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Returns the process's resident memory in kilobytes, read from the Linux /proc status file, or -1
// when the file cannot be opened or has no VmRSS line.
long ResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    while (!status.atEnd()) {
        const QByteArray line = status.readLine();
        // A line such as "VmRSS:     51234 kB" loses its six-character label, is trimmed to "51234
        // kB" and split on the blank, and the first piece is returned as 51234.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace

// QtTest runs each private slot as a test, with initTestCase once first and init before every test
// and every data row, all against the connection that getInstance returns.
class TestDbComponent : public QObject
{
    Q_OBJECT

private:
    // Fetched on every use rather than kept, because the instance can be replaced: while a
    // RecordingConnection lives, getInstance returns it, as aTestMayReplaceTheConnection shows.
    IOtlConnection* Db() { return IOtlConnection::getInstance(); }

private Q_SLOTS:
    // Drops both tables so t_missing is certainly absent for the failure tests. t_values is
    // created as utf8mb4, with txt wide enough that the 5,000-character text row fits exactly.
    void initTestCase()
    {
        QVERIFY(TestDatabase::Connect());
        QVERIFY(TestDatabase::DropTables({"t_values", "t_missing"}));
        QVERIFY(
            TestDatabase::Run({"CREATE TABLE t_values (id int NOT NULL PRIMARY KEY, txt varchar(5000) NULL, "
                               "num int NULL) DEFAULT CHARSET=utf8mb4"}));
    }

    // Empties t_values before each test and data row, so counts such as the "1" in
    // everyResultIsDrained and the "3" in queryValue hold no matter which tests ran before.
    void init() { QVERIFY(TestDatabase::Run({"DELETE FROM t_values"})); }

    // The MariaDB server behind the DSN is reported as the MySQL type.
    void databaseTypeFollowsTheServer() { QCOMPARE(Db()->GetDbType(), int(DbTypeMySql)); }

    // Each row gives a query, the string QueryValue must return, and whether an error text must be
    // left. Together the rows show that the first column of the first row is returned, and that no
    // row, NULL and a failure all give "".
    void queryValue_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("failed");
        QTest::newRow("value") << "SELECT txt FROM t_values WHERE id = 1"
                               << "first" << false;
        QTest::newRow("first row of several") << "SELECT txt FROM t_values ORDER BY id"
                                              << "first" << false;
        QTest::newRow("no row") << "SELECT txt FROM t_values WHERE id = 99"
                                << "" << false;
        QTest::newRow("NULL") << "SELECT txt FROM t_values WHERE id = 2"
                              << "" << false;
        QTest::newRow("number") << "SELECT num FROM t_values WHERE id = 1"
                                << "-17" << false;
        QTest::newRow("missing table") << "SELECT value FROM t_missing"
                                       << "" << true;
        QTest::newRow("syntax error") << "SELEKT 1"
                                      << "" << true;
    }

    void queryValue()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        QFETCH(bool, failed);
        // Inserted once per data row because init empties the table first. Row 2 supplies the NULL
        // case, and the three rows give the count checked at the end.
        QVERIFY(TestDatabase::Run(
            {"INSERT INTO t_values VALUES (1, 'first', -17), (2, NULL, NULL), (3, 'x', 3)"}));
        QCOMPARE(QString::fromStdString(Db()->QueryValue(query.toStdString())), expected);
        // Matched both ways, so a statement that succeeds must also leave the error text empty,
        // not merely one that fails set it.
        QCOMPARE(!Db()->GetLastErrorText().empty(), failed);
        // Whatever happened, the connection answers the next statement.
        QCOMPARE(Db()->QueryValue("SELECT COUNT(*) FROM t_values"), std::string("3"));
    }

    void nullColumnsReadAsEmptyOrZero()
    {
        QVERIFY(TestDatabase::Run({"INSERT INTO t_values VALUES (2, NULL, NULL)"}));
        // Only row 2 exists here, with txt and num both NULL.
        const RecordsetPtr rows(Db()->OpenRecordset("SELECT id, txt, num FROM t_values"));
        QVERIFY(rows);
        // IsEof tells whether a row is left to fetch, not whether the cursor is past the end: it
        // is false before the only row is fetched and true straight after, which is why loops test
        // it before FetchNext.
        QVERIFY(!rows->IsEof());
        rows->FetchNext();
        // Fields are numbered from 1 in select-list order: id is 1, txt 2 and num 3.
        QCOMPARE(rows->GetFieldInt(1), 2);
        QCOMPARE(rows->GetFieldString(2), std::string());
        // "TXT" still finds column txt, so the lookup by name ignores letter case.
        QCOMPARE(rows->GetFieldByName("TXT"), std::string());
        QCOMPARE(rows->GetFieldInt(3), 0);
        QVERIFY(rows->IsEof());
    }

    void recordsetWalksEveryRowInOrder()
    {
        QVERIFY(TestDatabase::Run({"INSERT INTO t_values VALUES (3, 'c', 3), (1, 'a', 1), (2, 'b', 2)"}));
        // A query with no rows is at its end as soon as it is opened, so a loop that tests IsEof
        // first runs zero times.
        const RecordsetPtr empty(Db()->OpenRecordset("SELECT id FROM t_values WHERE id > 10"));
        QVERIFY(empty);
        QVERIFY(empty->IsEof());

        const RecordsetPtr rows(Db()->OpenRecordset("SELECT id, txt FROM t_values ORDER BY id DESC"));
        QVERIFY(rows);
        std::string seen;
        // The rows were inserted as 3, 1, 2, so the order comes from ORDER BY alone. Walking id
        // DESC gives "3"+"c", then "2"+"b", then "1"+"a", which is "3c2b1a".
        while (!rows->IsEof()) {
            rows->FetchNext();
            seen += std::to_string(rows->GetFieldInt(1)) + rows->GetFieldByName("txt");
        }
        QCOMPARE(seen, std::string("3c2b1a"));
    }

    void failingOpenGivesNullAndTheDriversText()
    {
        // A raw pointer: a failed open returns null, leaving nothing to release.
        IOtlRecordset* rows = Db()->OpenRecordset("SELECT * FROM t_missing");
        QVERIFY(!rows);
        // The error text carries the driver's message, which names the missing table; QVERIFY2
        // prints the text if the check fails.
        QVERIFY2(Db()->GetLastErrorText().find("t_missing") != std::string::npos,
                 Db()->GetLastErrorText().c_str());
        // A statement that succeeds clears the last error text, so the text always describes the
        // most recent call only.
        QVERIFY(Db()->ExecuteSql("SELECT 1"));
        QCOMPARE(Db()->GetLastErrorText(), std::string());
    }

    void noCheckFailureLeavesTheConnectionReady()
    {
        // The unchecked variant still reports failure by returning false, and the connection goes
        // on to take a write and a read.
        QVERIFY(!Db()->ExecuteSqlNoCheck("DROP TABLE t_missing"));
        QVERIFY(Db()->ExecuteInsert("INSERT INTO t_values VALUES (7, 'after', 7)"));
        QCOMPARE(Db()->QueryValue("SELECT txt FROM t_values WHERE id = 7"), std::string("after"));
    }

    void textsComeBackByteForByte_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("chinese") << QByteArray("中间件配置信息");
        // 4,999 ASCII bytes plus one three-byte character make exactly 5,000 characters, the full
        // width of txt, in 5,002 bytes, with the multibyte character at the very end.
        QTest::newRow("long, across read chunks") << QByteArray(4999, 'x').append("末");
        // Blanks at both ends must come back as stored, neither trimmed nor padded.
        QTest::newRow("blanks kept") << QByteArray("  two blanks each side  ");
    }

    void textsComeBackByteForByte()
    {
        QFETCH(QByteArray, text);
        const std::string value = text.toStdString();
        // The text goes in as a SQL literal; no row holds a quote, so the literal needs no
        // escaping.
        QVERIFY(Db()->ExecuteInsert("INSERT INTO t_values (id, txt) VALUES (1, '" + value + "')"));
        QCOMPARE(Db()->QueryValue("SELECT txt FROM t_values WHERE id = 1"), value);
        // Read again through a record set, so that QueryValue and GetFieldString are both shown to
        // return the same bytes.
        const RecordsetPtr rows(Db()->OpenRecordset("SELECT txt FROM t_values"));
        QVERIFY(rows && !rows->IsEof());
        rows->FetchNext();
        QCOMPARE(rows->GetFieldString(1), value);
    }

    void everyResultIsDrained()
    {
        // The procedure yields two result sets, so each call leaves a second result behind the
        // first.
        QVERIFY(TestDatabase::Run({"DROP PROCEDURE IF EXISTS p_two_results",
                                   "CREATE PROCEDURE p_two_results() BEGIN SELECT 1; SELECT 2; END"}));
        // QueryValue returns the first value of the first result. Every statement after it
        // succeeds only because the second result was consumed as well.
        QCOMPARE(Db()->QueryValue("CALL p_two_results()"), std::string("1"));
        QVERIFY(Db()->ExecuteSql("CALL p_two_results()"));
        // A record set left unread does not hold up the next statement either.
        const RecordsetPtr unread(Db()->OpenRecordset("SELECT id FROM t_values"));
        QVERIFY(Db()->ExecuteInsert("INSERT INTO t_values VALUES (8, 'next', 8)"));
        // "1" because init emptied the table and only id 8 was added; the unread record set did
        // not block the insert.
        QCOMPARE(Db()->QueryValue("SELECT COUNT(*) FROM t_values"), std::string("1"));
    }

    void connectFailureKeepsTheOpenConnection()
    {
        std::string error;
        // Same DSN and user as the working login, only the password is wrong.
        const std::string bad = BuildConnectString(TestDatabase::Dsn(), TestDatabase::User(), "wrong");
        // The failed login reports the server's access-denied message in error and stores the same
        // text as the last error, while the session already open keeps answering queries.
        QVERIFY(!Db()->Connect(bad, error));
        QVERIFY2(error.find("Access denied") != std::string::npos, error.c_str());
        QCOMPARE(Db()->GetLastErrorText(), error);
        QCOMPARE(Db()->QueryValue("SELECT 5"), std::string("5"));

        // A data source that does not exist fails before any server is reached, and again the
        // session already open stays usable.
        QVERIFY(!Db()->Connect("DSN=no_such_source_anywhere; UID=x; PWD=y", error));
        QVERIFY(!error.empty());
        QCOMPARE(Db()->QueryValue("SELECT 6"), std::string("6"));
    }

    void reconnectUsesTheLastSuccessfulSettings()
    {
        std::string error;
        // This failed login must not replace the stored settings: the Reconnect below comes back
        // as the test account, not as "nobody".
        QVERIFY(!Db()->Connect(BuildConnectString(TestDatabase::Dsn(), "nobody", "x"), error));
        QVERIFY(Db()->Disconnect());
        // Once disconnected, every kind of call fails in its own way: ExecuteSql returns false and
        // sets an error text, QueryValue returns "", and OpenRecordset returns null.
        QVERIFY(!Db()->ExecuteSql("SELECT 1"));
        QVERIFY(!Db()->GetLastErrorText().empty());
        QCOMPARE(Db()->QueryValue("SELECT 1"), std::string());
        QVERIFY(!Db()->OpenRecordset("SELECT 1"));

        QVERIFY(Db()->Reconnect());
        // CURRENT_USER() returns "user@host"; the first seven characters are the test account's
        // name followed by '@'.
        QCOMPARE(Db()->QueryValue("SELECT CURRENT_USER()").substr(0, 7), std::string("tarvex@"));
    }

    // ';' separates the attributes of an ODBC connection string and braces quote a value, while
    // blanks and tabs at either end are what attribute parsing could trim; each password must
    // still reach the server exactly as typed.
    void passwordsAsTyped_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("semicolon and braces") << "x;{y}z";
        QTest::newRow("blank at the start") << " lead";
        QTest::newRow("blank at the end") << "trail ";
        QTest::newRow("blanks at both ends") << " both ";
        QTest::newRow("tab at the end") << "tab\t";
    }

    void passwordsAsTyped()
    {
        QFETCH(QString, password);
        // The test account's password holds a ';' already.
        QVERIFY(TestDatabase::Password().find(';') != std::string::npos);
        const std::string typed = password.toStdString();
        QVERIFY(TestDatabase::Run(
            {"DROP USER IF EXISTS 'odd'@'127.0.0.1'", "DROP USER IF EXISTS 'odd'@'localhost'",
             "CREATE USER 'odd'@'127.0.0.1' IDENTIFIED BY '" + typed + "'",
             "CREATE USER 'odd'@'localhost' IDENTIFIED BY '" + typed + "'",
             "GRANT ALL ON *.* TO 'odd'@'127.0.0.1'", "GRANT ALL ON *.* TO 'odd'@'localhost'"}));
        std::string error;
        // The password is passed on its own, not spliced into a connection string by the test.
        QVERIFY2(Db()->ConnectDsn(TestDatabase::Dsn(), "odd", typed, error), error.c_str());
        QCOMPARE(Db()->QueryValue("SELECT CURRENT_USER()").substr(0, 4), std::string("odd@"));
        // Opened again with the same values, and fit for a save.
        QVERIFY(Db()->Reconnect());
        QCOMPARE(Db()->QueryValue("SELECT CURRENT_USER()").substr(0, 4), std::string("odd@"));
        std::size_t executed = 0;
        // executed reports how many statements ran, all 3 here, including the DELETE marked false.
        QVERIFY2(Db()->ExecuteBatch({{false, "DELETE FROM t_values"},
                                     {true, "INSERT INTO t_values VALUES (1, 'a', 1)"},
                                     {true, "INSERT INTO t_values VALUES (2, 'b', 2)"}},
                                    executed),
                 Db()->GetLastErrorText().c_str());
        QCOMPARE(executed, std::size_t(3));
        // A wrong password is refused the same way.
        QVERIFY(!Db()->ConnectDsn(TestDatabase::Dsn(), "odd", typed + "x", error));
        // The failed login above leaves the instance logged in as 'odd', so the test account's
        // session is restored for the tests that follow.
        QVERIFY(TestDatabase::Connect());
    }

    // A batch goes in texts of at most 1,000 statements and 512 KiB each: a server's packet
    // limit, not the number of statements alone, bounds a round trip.
    void batchTextsStayWithinTheirLimits_data()
    {
        QTest::addColumn<int>("statements");
        QTest::addColumn<int>("bytesEach"); // of the literal in each statement
        QTest::addColumn<int>("roundTrips");
        // Each statement is "DO '" plus the literal plus "'", six bytes more than bytesEach. Five
        // of 100,006 bytes come to 500,030, under 524,288 (512 KiB), so one text; six come to
        // 600,036, so two.
        QTest::newRow("five of 100 KB: one text") << 5 << 100000 << 1;
        QTest::newRow("six of 100 KB: past 512 KiB") << 6 << 100000 << 2;
        // Two statements of 600,006 bytes each exceed 512 KiB on their own, so each goes in a text
        // of its own: two round trips.
        QTest::newRow("one of 600 KB goes alone") << 2 << 600000 << 2;
        QTest::newRow("1,000 small ones: one text") << 1000 << 1 << 1;
        // Statements of 7 bytes are far below the byte limit, so only the count splits them: 1,000
        // fit in one text and the 1,001st starts a second.
        QTest::newRow("1,001 small ones: two") << 1001 << 1 << 2;
    }

    void batchTextsStayWithinTheirLimits()
    {
        QFETCH(int, statements);
        QFETCH(int, bytesEach);
        QFETCH(int, roundTrips);
        std::vector<SqlStatement> batch;
        // DO evaluates its expression and returns no result, so only sending the statements is
        // measured.
        for (int index = 0; index < statements; ++index)
            batch.push_back({false, "DO '" + std::string(static_cast<std::size_t>(bytesEach), 'x') + "'"});
        int trips = 0;
        // SetRoundTripHook returns the hook it replaces, and that hook is put back straight after
        // the batch, so later tests never call this lambda once its local counter is gone.
        IOtlConnection::RoundTripHook previous = IOtlConnection::SetRoundTripHook([&trips] { ++trips; });
        std::size_t executed = 0;
        const bool done = Db()->ExecuteBatch(batch, executed);
        IOtlConnection::SetRoundTripHook(std::move(previous));
        QVERIFY2(done, Db()->GetLastErrorText().c_str());
        QCOMPARE(executed, batch.size());
        QCOMPARE(trips, roundTrips);
    }

    void longRunKeepsMemoryFlat()
    {
        // Each pass writes, opens a record set that RecordsetPtr releases at the end of the pass,
        // and queries, returning false at the first failure.
        auto run = [this](int count) {
            for (int i = 0; i < count; ++i) {
                if (!Db()->ExecuteSql("UPDATE t_values SET num = num + 1 WHERE id = 1"))
                    return false;
                const RecordsetPtr rows(Db()->OpenRecordset("SELECT id, txt FROM t_values"));
                if (!rows || Db()->QueryValue("SELECT 1") != "1")
                    return false;
            }
            return true;
        };
        QVERIFY(TestDatabase::Run({"INSERT INTO t_values VALUES (1, 'one', 0)"}));
        // A first 2,000 passes are run before the baseline, so memory allocated once by the first
        // calls is already counted in it.
        QVERIFY(run(2000));
        const long before = ResidentKilobytes();
        QVERIFY(run(20000));
        const long growth = ResidentKilobytes() - before;
        // 4,096 kB spread over 20,000 passes allows about 210 bytes per pass, so a loss of a few
        // hundred bytes on each pass would exceed it.
        QVERIFY2(growth < 4096, qPrintable(QStringLiteral("resident memory grew by %1 kB").arg(growth)));
    }

    void sessionIsUtf8StrictAndTakesBatches()
    {
        // CONCAT_WS joins the three character-set variables with '|' into one column, so a single
        // comparison checks all three.
        const std::vector<std::string> session =
            TestDatabase::Rows("SELECT CONCAT_WS('|', @@character_set_client, @@character_set_connection, "
                               "@@character_set_results)",
                               1);
        QCOMPARE(session, std::vector<std::string>{"utf8mb4|utf8mb4|utf8mb4"});
        // STRICT_ALL_TABLES must be on, and NO_BACKSLASH_ESCAPES off, so a backslash in a string
        // literal still acts as an escape.
        const std::string mode = Db()->QueryValue("SELECT @@SESSION.sql_mode");
        QVERIFY2(mode.find("STRICT_ALL_TABLES") != std::string::npos &&
                     mode.find("NO_BACKSLASH_ESCAPES") == std::string::npos,
                 mode.c_str());

        // A batch stops at the statement the database refuses, with that statement's reason.
        std::size_t executed = 99;
        // executed starts at 99 so that a value left untouched would show. The third statement
        // repeats id 1, so the batch stops there: executed is 2, the fourth never runs, and rows 1
        // and 2 stay written.
        QVERIFY(!Db()->ExecuteBatch({{true, "INSERT INTO t_values VALUES (1, 'a', 1)"},
                                     {true, "INSERT INTO t_values VALUES (2, 'b', 2)"},
                                     {true, "INSERT INTO t_values VALUES (1, 'duplicate', 3)"},
                                     {true, "INSERT INTO t_values VALUES (4, 'after', 4)"}},
                                    executed));
        QCOMPARE(executed, std::size_t(2));
        QVERIFY2(Db()->GetLastErrorText().find("Duplicate entry") != std::string::npos,
                 Db()->GetLastErrorText().c_str());
        QCOMPARE(TestDatabase::Rows("SELECT id FROM t_values ORDER BY id", 1),
                 (std::vector<std::string>{"1", "2"}));
        // An empty batch succeeds and sets executed back to 0.
        QVERIFY(Db()->ExecuteBatch({}, executed));
        QCOMPARE(executed, std::size_t(0));
    }

    void sessionThatCannotBeSetUpIsRefused()
    {
        // The network drops the session just as its mode is being set.
        CDelayProxy proxy(static_cast<std::uint16_t>(qEnvironmentVariableIntValue("TARVEX_DB_PORT")), 0);
        QVERIFY(proxy.Port() != 0);
        // The proxy breaks the link when the client sends text starting the session's mode
        // statement, so the login itself succeeds and the set-up step fails.
        proxy.CutWhenClientSends("SET SESSION sql_mode");
        COdbcConnection connection;
        std::string error;
        QVERIFY(!connection.Connect(TestDatabase::ConnectString() + ";PORT=" + std::to_string(proxy.Port()),
                                    error));
        // The error opens with the same session set-up message that
        // refusedFirstStatementFailsTheSessionSetUp checks as a prefix.
        QVERIFY2(error.find("无法设置数据库会话") != std::string::npos, error.c_str());
        QCOMPARE(connection.GetLastErrorText(), error);
        // A session whose set-up failed is not left open for statements.
        QVERIFY(!connection.ExecuteSql("SELECT 1"));
    }

    // The session's SQL mode is set with the driver's own first statements, in the round trip
    // they take anyway, after a data source's or a connection string's own statements.
    void sessionIsSetUpWithTheDriversFirstStatements_data()
    {
        QTest::addColumn<QString>("connectString");
        QTest::addColumn<QString>("theirs"); // what their statement set
        QTest::addColumn<int>("roundTrips");
        const QString plain = QString::fromStdString(TestDatabase::ConnectString());
        // The plain login takes four round trips through the proxy; the rows with a statement of
        // their own must take no more.
        QTest::newRow("none of its own") << plain << QString() << 4;
        QTest::newRow("the data source's")
            << QString::fromStdString(BuildConnectString(TestDatabase::Dsn() + "_initstmt",
                                                         TestDatabase::User(), TestDatabase::Password()))
            << QStringLiteral("site") << 4;
        // @site_init shows the string's own statement still ran; with none, the unset variable is
        // NULL, which QueryValue reads as "".
        QTest::newRow("the string's") << plain + QStringLiteral(";INITSTMT=SET @site_init = 'string';")
                                      << QStringLiteral("string") << 4;
        // A brace cannot go inside ours: the mode is then set in a round trip of its own.
        QTest::newRow("the string's, with a brace")
            << plain + QStringLiteral(";INITSTMT={SET @site_init = 'a}}b'}") << QStringLiteral("a}b") << 5;
    }

    void sessionIsSetUpWithTheDriversFirstStatements()
    {
        QFETCH(QString, connectString);
        QFETCH(QString, theirs);
        QFETCH(int, roundTrips);
        CDelayProxy proxy(static_cast<std::uint16_t>(qEnvironmentVariableIntValue("TARVEX_DB_PORT")), 0);
        COdbcConnection connection;
        std::string error;
        QVERIFY2(
            connection.Connect(connectString.toStdString() + ";PORT=" + std::to_string(proxy.Port()), error),
            error.c_str());
        QCOMPARE(proxy.RoundTrips(), long(roundTrips));
        QCOMPARE(connection.QueryValue("SELECT @site_init"), theirs.toStdString());
        const std::string mode = connection.QueryValue("SELECT @@SESSION.sql_mode");
        QVERIFY2(mode.find("STRICT_ALL_TABLES") != std::string::npos &&
                     mode.find("NO_BACKSLASH_ESCAPES") == std::string::npos,
                 mode.c_str());
    }

    // A login for a read leaves its session check to that read; a write sent first has the
    // check run on its own before it, and a session not fit takes nothing, as at any login.
    void aSessionLeftUncheckedIsCheckedBeforeAWrite_data()
    {
        QTest::addColumn<QString>("initStatement");
        QTest::addColumn<QString>("refusal"); // empty: the session fits
        QTest::newRow("fit") << QString() << QString();
        QTest::newRow("another character set") << "SET NAMES latin1"
                                               << "数据库连接的字符集是 latin1";
    }

    void aSessionLeftUncheckedIsCheckedBeforeAWrite()
    {
        QFETCH(QString, initStatement);
        QFETCH(QString, refusal);
        const std::string connectString =
            TestDatabase::ConnectString() +
            (initStatement.isEmpty() ? std::string() : ";INITSTMT=" + initStatement.toStdString());
        CDelayProxy proxy(static_cast<std::uint16_t>(qEnvironmentVariableIntValue("TARVEX_DB_PORT")), 0);
        COdbcConnection connection;
        std::string error;
        QVERIFY2(connection.ConnectToRead(connectString + ";PORT=" + std::to_string(proxy.Port()), error),
                 error.c_str());
        // A login for reading takes three round trips, one fewer than the four of Connect in the
        // previous test, because the session check is left for later.
        QCOMPARE(proxy.RoundTrips(), 3L);
        // The first write runs the deferred check. A fit session takes two more round trips, the
        // check and then the write; a latin1 session is refused, nothing is written and the
        // connection is closed.
        const bool written = connection.ExecuteSql("INSERT INTO t_values VALUES (1, 'a', 1)");
        QCOMPARE(written, refusal.isEmpty());
        QCOMPARE(connection.IsOpen(), refusal.isEmpty());
        QCOMPARE(TestDatabase::Rows("SELECT COUNT(*) FROM t_values", 1),
                 std::vector<std::string>{refusal.isEmpty() ? "1" : "0"});
        if (refusal.isEmpty()) {
            QCOMPARE(proxy.RoundTrips(), 5L); // the check, then the write
            return;
        }
        // The same refusal as a login that checks at once, and for every statement after.
        QVERIFY2(connection.GetLastErrorText().find(refusal.toStdString()) != std::string::npos,
                 connection.GetLastErrorText().c_str());
        std::string atOnce;
        // A fresh connection checks at login, straight to the server without the proxy; the
        // refusal deferred until the write must read exactly the same. The temporary is destroyed
        // at the end of the statement.
        QVERIFY(!COdbcConnection().Connect(connectString, atOnce));
        QCOMPARE(connection.GetLastErrorText(), atOnce);
        // After the refusal every statement fails, reads included, and each leaves the same text.
        QVERIFY(!connection.OpenRecordset("SELECT 1"));
        QCOMPARE(connection.GetLastErrorText(), atOnce);
    }

    // A first statement the server refuses fails the login as the session's set-up, with the
    // server's words and what to check.
    void refusedFirstStatementFailsTheSessionSetUp()
    {
        COdbcConnection connection;
        std::string error;
        // The server refuses SET for a variable it does not know, so the statement the connection
        // string adds fails during login.
        QVERIFY(!connection.Connect(
            TestDatabase::ConnectString() + ";INITSTMT=SET SESSION no_such_variable = 1", error));
        // rfind with position 0 only matches at the start, so this tests that the error begins
        // with the set-up message; the server's words naming the variable and a CRLF with a second
        // line follow it.
        QVERIFY2(error.rfind("无法设置数据库会话: ", 0) == 0, error.c_str());
        QVERIFY2(error.find("no_such_variable") != std::string::npos, error.c_str());
        QVERIFY2(error.find("\r\n服务器拒绝了登录后设置会话的语句") != std::string::npos, error.c_str());
    }

    void loginGivesUpAfterItsTime()
    {
        // A server that takes the connection and never answers, as one behind a dead link.
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        QVERIFY(::listen(listener, 4) == 0);
        // getsockname reads back the port the kernel chose.
        QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);

        COdbcConnection connection;
        std::string error;
        QElapsedTimer clock;
        clock.start();
        const bool connected = connection.Connect(
            TestDatabase::ConnectString() + ";PORT=" + std::to_string(ntohs(address.sin_port)), error);
        const qint64 waited = clock.elapsed();
        ::close(listener);
        QVERIFY(!connected);
        QVERIFY(!error.empty());
        // Eight seconds, once: not tried a second time without the session attributes.
        QVERIFY2(waited >= 7000 && waited < 12000, qPrintable(QString::number(waited)));
    }

    void aTestMayReplaceTheConnection()
    {
        // While recording lives it is the instance, and once its block ends the previous
        // connection is the instance again, as the comparisons before and after show.
        IOtlConnection* own = Db();
        {
            RecordingConnection recording(DbTypeSqlServer);
            QCOMPARE(Db(), static_cast<IOtlConnection*>(&recording));
            // The recording connection reports success without a server, and Statements lists each
            // text it received in order.
            QVERIFY(Db()->ExecuteSql("truncate table x"));
            QCOMPARE(recording.Statements(), std::vector<std::string>{"truncate table x"});
        }
        QCOMPARE(Db(), own);
    }
};

QTEST_GUILESS_MAIN(TestDbComponent)
#include "tst_dbcomponent.moc"
