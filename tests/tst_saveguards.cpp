// What each kind of save guard sends around a save that goes through, played on the recording
// connection: the frames the real servers receive are checked in the saving and cluster tests;
// here each kind's whole list is pinned, so that a frame that lost its sync wait or its
// COMMIT, or a transaction emptied with TRUNCATE, shows at once.
#include "config/database/CAppLockGuard.h"
#include "config/database/CCfgLoader.h"
#include "config/database/CClusterNodeGuard.h"
#include "config/database/CCombinedRead.h"
#include "config/database/CPlainServerGuard.h"
#include "db/IOtlConnection.h"
#include "support/RecordingConnection.h"

#include <QTest>
#include <memory>

namespace {

using Texts = std::vector<std::string>;

const std::string kLockName = "LEFT(CONCAT('tarvex.', IFNULL(DATABASE(), ''), '.lines'), 64)";
const std::string kClaimHeld =
    "(SELECT token = @tarvex_token FROM tarvex_lock WHERE name = " + kLockName + ")";

enum Kind
{
    MyIsam,
    InnoDb,
    ClusterNode,
    SqlServer
};

/// An expected text that ends in "…" stands for any text that begins with what comes before.
bool Matches(const std::string& sent, const std::string& expected)
{
    const std::string open = "…";
    if (expected.size() >= open.size() &&
        expected.compare(expected.size() - open.size(), open.size(), open) == 0)
        return sent.rfind(expected.substr(0, expected.size() - open.size()), 0) == 0;
    return sent == expected;
}

} // namespace

Q_DECLARE_METATYPE(Texts)

class TestSaveGuards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aSaveOfTheLinesFramedByEachKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Texts>("head");
        QTest::addColumn<bool>("deletes");
        QTest::addColumn<Texts>("expected");
        const std::string digestRelease =
            "DO RELEASE_LOCK(IF((" + CCfgLoader::DigestVariable(CfgGroup::Lines) +
            " := " + CCfgLoader::DigestExpression(CfgGroup::Lines) + ") IS NULL, " + kLockName + ", " +
            kLockName + ")), " + CCombinedRead::ForgetUnchanged();
        const std::string engines = "(SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                                    "DATABASE() AND TABLE_NAME IN ('conf_line', 'conf_sip_account', "
                                    "'conf_trunk_item', 'conf_trunk_match') AND ENGINE = 'InnoDB') = 4";
        QTest::newRow("MyISAM on one server")
            << int(MyIsam) << Texts{"GET_LOCK(" + kLockName + ", 5)", "@@GLOBAL.read_only", engines} << false
            << Texts{"LOCK TABLES conf_line WRITE, conf_sip_account WRITE, conf_trunk_item WRITE, "
                     "conf_trunk_match WRITE",
                     "UNLOCK TABLES", digestRelease};
        QTest::newRow("InnoDB on one server")
            << int(InnoDb) << Texts{"GET_LOCK(" + kLockName + ", 5)", "@@GLOBAL.read_only", engines} << true
            << Texts{"START TRANSACTION", "COMMIT", digestRelease};
        QTest::newRow("a node of a cluster")
            << int(ClusterNode) << Texts{"GET_LOCK(" + kLockName + ", 5)", "@@GLOBAL.read_only", kClaimHeld}
            << true
            << Texts{"INSERT INTO tarvex_lock (name) SELECT NULL FROM DUAL WHERE @@GLOBAL.read_only",
                     "INSERT INTO tarvex_lock (name) SELECT NULL FROM information_schema.TABLES WHERE "
                     "TABLE_SCHEMA = DATABASE() AND TABLE_NAME IN ('conf_line', 'conf_sip_account', "
                     "'conf_trunk_item', 'conf_trunk_match') AND ENGINE <> 'InnoDB' LIMIT 1",
                     "INSERT INTO tarvex_lock (name, token, saved_by, saved_at, held_until) VALUES (" +
                         kLockName + ", @tarvex_token := UUID(), …",
                     "SET autocommit=0, @tarvex_sync_wait = @@SESSION.wsrep_sync_wait, SESSION "
                     "wsrep_sync_wait = 1",
                     "INSERT INTO tarvex_lock (name) SELECT NULL FROM DUAL WHERE NOT " + kClaimHeld,
                     "COMMIT",
                     "SET autocommit=1, SESSION wsrep_sync_wait = IFNULL(@tarvex_sync_wait, "
                     "@@SESSION.wsrep_sync_wait)",
                     "UPDATE tarvex_lock SET held_until = NULL WHERE name = " + kLockName +
                         " AND token = @tarvex_token",
                     "DO RELEASE_LOCK(" + kLockName + ")"};
        QTest::newRow("SQL Server")
            << int(SqlServer) << Texts{} << false
            << Texts{
                   "DECLARE @name nvarchar(255) = N'tarvex.' + DB_NAME() + N'.lines'; DECLARE @result int; "
                   "EXEC "
                   "@result = sp_getapplock @Resource = @name, @LockMode = 'Exclusive', @LockOwner = "
                   "'Session', "
                   "@LockTimeout = 5000; IF @result < 0 RAISERROR('locked', 16, 1)",
                   "BEGIN TRANSACTION", "COMMIT TRANSACTION",
                   "DECLARE @name nvarchar(255) = N'tarvex.' + DB_NAME() + N'.lines'; EXEC sp_releaseapplock "
                   "@Resource = @name, @LockOwner = 'Session'"};
    }

    // Held, framed, committed and ended as a save that wrote its group: the head the read
    // would begin with, how the tables are emptied, and every statement in order (the frame
    // as the writer sends it between).
    void aSaveOfTheLinesFramedByEachKind()
    {
        QFETCH(int, kind);
        QFETCH(Texts, head);
        QFETCH(bool, deletes);
        QFETCH(Texts, expected);
        RecordingConnection db(kind == SqlServer ? DbTypeSqlServer : DbTypeMySql);
        std::unique_ptr<CSaveGuard> guard;
        if (kind == ClusterNode)
            guard = std::make_unique<CClusterNodeGuard>(db, CfgGroup::Lines);
        else if (kind == SqlServer)
            guard = std::make_unique<CAppLockGuard>(db, CfgGroup::Lines);
        else
            guard = std::make_unique<CPlainServerGuard>(db, CfgGroup::Lines);
        std::string error;
        QVERIFY2(guard->Prepare(error), error.c_str());
        QCOMPARE(guard->Head(), head);
        if (kind == SqlServer) {
            QVERIFY2(guard->HoldOneByOne(error), error.c_str());
        } else {
            // The server's answer to the head: the lock had, writes taken, and the third as
            // the kind asks (the tables all InnoDB, the claim still this save's).
            QVERIFY2(guard->Held({"1", "0", kind == MyIsam ? "0" : "1"}, error), error.c_str());
        }
        QCOMPARE(guard->Emptying() == TableEmptying::Delete, deletes);
        Texts sent = db.Statements();
        for (const SqlStatement& statement : guard->Opening())
            sent.push_back(statement.text);
        for (const SqlStatement& statement : guard->Closing())
            sent.push_back(statement.text);
        guard->Committed();
        const std::size_t before = db.Statements().size();
        guard->End(true);
        const Texts ended = db.Statements();
        sent.insert(sent.end(), ended.begin() + static_cast<std::ptrdiff_t>(before), ended.end());
        QCOMPARE(sent.size(), expected.size());
        for (std::size_t i = 0; i < sent.size(); ++i)
            QVERIFY2(Matches(sent[i], expected[i]), (sent[i] + "\n  expected: " + expected[i]).c_str());
        // Ended, the guard sends nothing more, not even when it goes.
        guard.reset();
        QCOMPARE(db.Statements().size(), ended.size());
    }

    // A save that did not write ends without a digest and rolls back or lets go of what its
    // frame began.
    void anUnfinishedSaveLetsGoOfItsFrame_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Texts>("expected");
        QTest::newRow("MyISAM on one server")
            << int(MyIsam)
            << Texts{"UNLOCK TABLES",
                     "DO RELEASE_LOCK(" + kLockName + "), " + CCombinedRead::ForgetUnchanged()};
        QTest::newRow("InnoDB on one server")
            << int(InnoDb)
            << Texts{"ROLLBACK", "DO RELEASE_LOCK(" + kLockName + "), " + CCombinedRead::ForgetUnchanged()};
    }

    void anUnfinishedSaveLetsGoOfItsFrame()
    {
        QFETCH(int, kind);
        QFETCH(Texts, expected);
        RecordingConnection db(DbTypeMySql);
        {
            CPlainServerGuard guard(db, CfgGroup::Lines);
            std::string error;
            QVERIFY(guard.Held({"1", "0", kind == InnoDb ? "1" : "0"}, error));
            guard.Opening();
            // Left without End: going, it lets go of everything.
        }
        QCOMPARE(db.Statements(), expected);
    }
};

QTEST_GUILESS_MAIN(TestSaveGuards)
#include "tst_saveguards.moc"
