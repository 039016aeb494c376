// The data sources unixODBC knows, new user data sources made through its installer library,
// and the advice a failed login gives for each usual cause. The program's user odbc.ini is a
// copy of the test server's with data sources that fail in each way added.
#include "db/COdbcDataSources.h"
#include "db/ConnectAdvice.h"
#include "db/IOtlConnection.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

/// The value of `key` in the first section of an odbc.ini text that has it.
QByteArray IniValue(const QByteArray& ini, const QByteArray& key)
{
    // Section headers are not looked at, so the first matching line anywhere in the text wins. A
    // line counts only when it splits into exactly two parts at '='. For example, "PORT = 3306"
    // gives "PORT " and " 3306", the key matches case-insensitively after trimming, and "3306" is
    // returned. A line whose value itself holds an '=' splits into three parts and is skipped.
    for (const QByteArray& line : ini.split('\n')) {
        const QList<QByteArray> parts = line.split('=');
        if (parts.size() == 2 && parts[0].trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return parts[1].trimmed();
    }
    // No matching line gives an empty array; initTestCase treats an empty Driver as being run
    // outside the test script.
    return {};
}

} // namespace

// The test functions share one user odbc.ini in a temporary folder. QtTest runs initTestCase
// before them, and it must, because it writes that file and points ODBCINI at it. Later tests add,
// change and remove sections in the same file, and some save its bytes and restore them so the
// next test sees the old contents.
class TestDataSources : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // Path of the user file unixODBC is told to use; QTemporaryDir deletes the folder and this
    // file when the test object is destroyed.
    QString m_ini;
    // The Driver value of the test server's section is copied into the added sections, so each one
    // differs from a working source only in the fault it is meant to cause.
    QByteArray m_driverLibrary;

private Q_SLOTS:
    void initTestCase()
    {
        // Before any call of unixODBC, which keeps the first user file it is given.
        const QByteArray server = FileBytes(qEnvironmentVariable("ODBCINI"));
        m_driverLibrary = IniValue(server, "Driver");
        QVERIFY2(!m_driverLibrary.isEmpty(),
                 "run through scripts/test.sh: ODBCINI names the test server's file");
        // The real server's port lets advice_nodb reach the server, so its login can fail only on
        // the database name.
        const QByteArray port = IniValue(server, "PORT");
        m_ini = m_folder.filePath(QStringLiteral("odbc.ini"));
        QFile file(m_ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The server's text comes first, so later IniValue lookups on this copy find the server's
        // Driver, PORT and DATABASE before any added section. Each added section gives one
        // failure: advice_nodb has an absent database, advice_nolib a library path expected not to
        // exist, advice_nodriver a driver name that is not registered, and advice_badhost a host
        // under the reserved .invalid domain, which never resolves.
        file.write(server + "\n[advice_nodb]\nDriver = " + m_driverLibrary +
                   "\nSERVER = 127.0.0.1\nPORT = " + port +
                   "\nDATABASE = no_such_database\n"
                   "\n[advice_nolib]\nDriver = /usr/lib/x86_64-linux-gnu/odbc/libtarvex-missing.so\n"
                   "SERVER = 127.0.0.1\n"
                   "\n[advice_nodriver]\nDriver = Tarvex Missing Driver\nSERVER = 127.0.0.1\n"
                   "\n[advice_badhost]\nDriver = " +
                   m_driverLibrary + "\nSERVER = no-such-host.invalid\nPORT = 3306\n");
        file.close();
        // From here on unixODBC and every FileBytes(qEnvironmentVariable("ODBCINI")) call read
        // this copy, not the server's file.
        qputenv("ODBCINI", m_ini.toLocal8Bit());
    }

    // Only user data sources are compared. The last four must be the added sections in the order
    // they were written, and the first must be the test server's DSN with the shared driver
    // library, so List is expected to keep file order.
    void theDataSourcesWithTheirDrivers()
    {
        const std::vector<OdbcDataSource> sources = COdbcDataSources::List();
        QStringList listed;
        for (const OdbcDataSource& source : sources) {
            if (!source.system)
                listed << QString::fromStdString(source.name + " " + source.driver);
        }
        const QString library = QString::fromLatin1(m_driverLibrary);
        QCOMPARE(
            listed.mid(listed.size() - 4),
            (QStringList{QStringLiteral("advice_nodb ") + library,
                         QStringLiteral("advice_nolib /usr/lib/x86_64-linux-gnu/odbc/libtarvex-missing.so"),
                         QStringLiteral("advice_nodriver Tarvex Missing Driver"),
                         QStringLiteral("advice_badhost ") + library}));
        QCOMPARE(listed.front(), QString::fromStdString(TestDatabase::Dsn()) + QLatin1Char(' ') + library);
        // Defined matches whole names only: "advice" is the start of several names here, yet it is
        // not defined.
        QVERIFY(COdbcDataSources::Defined("advice_nolib"));
        QVERIFY(!COdbcDataSources::Defined("advice"));
    }

    // A data source made here is in the user's file, listed, and logs in.
    void aNewDataSourceIsWrittenAndLogsIn()
    {
        // The driver name used below must be installed, or AddUser would refuse it with the
        // not-installed error checked in newDataSourcesRefused.
        const std::vector<std::string> drivers = COdbcDataSources::Drivers();
        QVERIFY(std::find(drivers.begin(), drivers.end(), "MariaDB Unicode") != drivers.end());
        // ODBCINI now names the copy, whose first PORT and DATABASE lines are the server's.
        const QByteArray server = FileBytes(qEnvironmentVariable("ODBCINI"));
        std::string error;
        // The fields are, in order, name, driver, server, port and database. A name with a space
        // checks that spaces inside a name are kept, and on failure the error text becomes the
        // test message.
        QVERIFY2(COdbcDataSources::AddUser({"made here", "MariaDB Unicode", "127.0.0.1",
                                            IniValue(server, "PORT").toStdString(),
                                            IniValue(server, "DATABASE").toStdString()},
                                           error),
                 error.c_str());
        QVERIFY2(FileBytes(m_ini).contains("[made here]"), FileBytes(m_ini).constData());
        QVERIFY(COdbcDataSources::Defined("made here"));
        // NewSeparate returns a connection owned here, so this login does not touch the shared
        // instance.
        const std::unique_ptr<IOtlConnection> connection = IOtlConnection::getInstance()->NewSeparate();
        QVERIFY2(connection->ConnectDsn("made here", TestDatabase::User(), TestDatabase::Password(), error),
                 error.c_str());
        // Asking the server for its current database shows that the DATABASE key written by
        // AddUser was really used at login.
        QCOMPARE(connection->QueryValue("SELECT DATABASE()"), IniValue(server, "DATABASE").toStdString());
    }

    // unixODBC makes an empty user file when it lists the data sources: a new account's first
    // data source must still be made, and nothing is copied where there was nothing to keep.
    void theFirstDataSourceOfANewAccount_data()
    {
        // Both cases must end with the new section written and no .bak copy made.
        QTest::addColumn<bool>("fileThere");
        QTest::newRow("empty file") << true;
        QTest::newRow("no file") << false;
    }
    void theFirstDataSourceOfANewAccount()
    {
        QFETCH(bool, fileThere);
        // The file is saved now and written back before any check, because a failing QVERIFY
        // returns at once and would otherwise leave later tests an empty or missing file.
        const QByteArray before = FileBytes(m_ini);
        // A backup left by an earlier test would make the copied check below meaningless.
        QFile::remove(m_ini + QStringLiteral(".bak"));
        // QFile::remove is true only if the file was there, so the no-file row also confirms that
        // the file existed beforehand.
        QVERIFY(fileThere ? WriteBytes(m_ini, {}) : QFile::remove(m_ini));
        // Listing first lets unixODBC create its empty user file before AddUser runs, as the
        // comment above describes.
        COdbcDataSources::List();
        std::string error;
        const bool made =
            COdbcDataSources::AddUser({"first", "MariaDB Unicode", "127.0.0.1", "3306", "site"}, error);
        const QByteArray after = FileBytes(m_ini);
        const bool copied = QFile::exists(m_ini + QStringLiteral(".bak"));
        QVERIFY(WriteBytes(m_ini, before));
        QVERIFY2(made, error.c_str());
        QVERIFY2(after.contains("[first]") && after.contains("site"), after.constData());
        QVERIFY(!copied);
    }

    // A copy that cannot be made for a real reason stops the write.
    void aCopyThatCannotBeMadeStopsTheWrite()
    {
        // A directory at the backup's path makes the copy fail for a reason other than a missing
        // source file.
        const QString copy = m_ini + QStringLiteral(".bak");
        QFile::remove(copy);
        QVERIFY(QDir().mkdir(copy));
        const QByteArray before = FileBytes(m_ini);
        std::string error;
        const bool made =
            COdbcDataSources::AddUser({"blocked", "MariaDB Unicode", "127.0.0.1", "", "site"}, error);
        // The directory is removed before the checks so a failure does not leave it behind to
        // block later writes.
        QVERIFY(QDir().rmdir(copy));
        QVERIFY(!made);
        // The error names the user file twice: once as itself and once with ".bak" added.
        QCOMPARE(QString::fromStdString(error), QStringLiteral("无法在写入前备份 %1（%1.bak）").arg(m_ini));
        // A refused write must leave the user file byte for byte as it was.
        QCOMPARE(FileBytes(m_ini), before);
    }

    // A mistyped data source is mended or removed in place; the keys the form does not show stay.
    void aUserDataSourceIsChangedAndRemoved()
    {
        std::string error;
        QVERIFY2(
            COdbcDataSources::AddUser({"mistyped", "MariaDB Unicode", "127.0.0.l", "3307", "wrongdb"}, error),
            error.c_str());
        // CHARSET is put in by hand right after the header line. It is a key the form does not
        // edit, and ChangeUser must keep it.
        QVERIFY(WriteBytes(m_ini, FileBytes(m_ini).replace("[mistyped]\n", "[mistyped]\nCHARSET=gbk\n")));
        const QByteArray server = FileBytes(qEnvironmentVariable("ODBCINI"));
        QVERIFY2(COdbcDataSources::ChangeUser({"mistyped", "MariaDB Unicode", "127.0.0.1",
                                               IniValue(server, "PORT").toStdString(), "tarvex"},
                                              error),
                 error.c_str());
        NewDataSource read;
        QVERIFY2(COdbcDataSources::ReadUser("mistyped", read, error), error.c_str());
        QCOMPARE(QString::fromStdString(read.server + " " + read.port + " " + read.database),
                 QStringLiteral("127.0.0.1 %1 tarvex").arg(QString::fromLatin1(IniValue(server, "PORT"))));
        // The slice runs from the header to the end of the file, so the absence of "wrongdb" is
        // checked for every section after it too.
        const QByteArray section = FileBytes(m_ini).mid(FileBytes(m_ini).indexOf("[mistyped]"));
        QVERIFY2(section.contains("CHARSET") && !section.contains("wrongdb"), section.constData());
        // The port left empty is the driver's default again: no key at all.
        QVERIFY2(
            COdbcDataSources::ChangeUser({"mistyped", "MariaDB Unicode", "127.0.0.1", "", "tarvex"}, error),
            error.c_str());
        // Changing with an empty port removes the PORT key, so ReadUser gives back an empty port.
        QVERIFY(COdbcDataSources::ReadUser("mistyped", read, error) && read.port.empty());
        // ChangeUser checks the port range the same way AddUser does; 70000 is above 65535.
        QVERIFY(!COdbcDataSources::ChangeUser({"mistyped", "MariaDB Unicode", "127.0.0.1", "70000", "tarvex"},
                                              error));
        QCOMPARE(QString::fromStdString(error), QStringLiteral("端口 70000 不是 1 到 65535 之间的数"));

        QVERIFY2(COdbcDataSources::RemoveUser("mistyped", error), error.c_str());
        QVERIFY(!COdbcDataSources::Defined("mistyped"));
        QVERIFY(!FileBytes(m_ini).contains("[mistyped]"));
        QVERIFY(FileBytes(m_ini + QStringLiteral(".bak")).contains("[mistyped]"));
        // A second removal fails, because the name is no longer in this user's file.
        QVERIFY(!COdbcDataSources::RemoveUser("mistyped", error));
        QCOMPARE(QString::fromStdString(error),
                 QStringLiteral("本用户的 ODBC 设置中没有名为 mistyped 的数据源"));
    }

    // DriverUse and DriverRank classify a driver by its registered name or by a library path.
    // Ranks 0, 1 and 2 go to the two known groups and to everything else. An unknown driver gets
    // an empty use and the highest rank.
    void whatADriverIsFor_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("use");
        QTest::addColumn<int>("rank");
        QTest::newRow("MariaDB") << "MariaDB Unicode"
                                 << "MySQL/MariaDB" << 0;
        QTest::newRow("MySQL") << "MySQL ODBC 8.0 Unicode Driver"
                               << "MySQL/MariaDB" << 0;
        QTest::newRow("library") << "/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so"
                                 << "MySQL/MariaDB" << 0;
        QTest::newRow("FreeTDS") << "FreeTDS"
                                 << "SQL Server" << 1;
        QTest::newRow("Microsoft") << "ODBC Driver 18 for SQL Server"
                                   << "SQL Server" << 1;
        QTest::newRow("other") << "PostgreSQL Unicode"
                               << "" << 2;
    }
    void whatADriverIsFor()
    {
        QFETCH(QString, driver);
        QFETCH(QString, use);
        QFETCH(int, rank);
        QCOMPARE(QString::fromStdString(COdbcDataSources::DriverUse(driver.toStdString())), use);
        QCOMPARE(COdbcDataSources::DriverRank(driver.toStdString()), rank);
    }

    void newDataSourcesRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("error");
        const QString maria = QStringLiteral("MariaDB Unicode");
        const QString here = QStringLiteral("127.0.0.1");
        QTest::newRow("no name") << QString() << maria << here << QString()
                                 << QStringLiteral("数据源名称不能为空，也不能含有 [ ] = ; { }");
        QTest::newRow("bracket") << QStringLiteral("a]b") << maria << here << QString()
                                 << QStringLiteral("数据源名称不能为空，也不能含有 [ ] = ; { }");
        QTest::newRow("blank edge") << QStringLiteral(" site") << maria << here << QString()
                                    << QStringLiteral("数据源名称的首尾不能是空格");
        // The test server's own DSN is already defined, so reusing its name must be refused.
        QTest::newRow("taken") << QString::fromStdString(TestDatabase::Dsn()) << maria << here << QString()
                               << QStringLiteral("已有名为 %1 的数据源，请换一个名称")
                                      .arg(QString::fromStdString(TestDatabase::Dsn()));
        QTest::newRow("driver") << QStringLiteral("site") << QStringLiteral("Nope") << here << QString()
                                << QStringLiteral("驱动程序 Nope 没有安装");
        QTest::newRow("no server") << QStringLiteral("site") << maria << QString() << QString()
                                   << QStringLiteral("请填写服务器的地址或主机名");
        QTest::newRow("line break") << QStringLiteral("site") << maria << QStringLiteral("a\nb") << QString()
                                    << QStringLiteral("服务器不能含有换行");
        // "0" and "65536" lie just outside 1 to 65535, and "33o6" has a letter o, so it is not a
        // number; each row is named by its port text.
        for (const char* port : {"0", "65536", "33o6"})
            QTest::newRow(port)
                << QStringLiteral("site") << maria << here << QString::fromLatin1(port)
                << QStringLiteral("端口 %1 不是 1 到 65535 之间的数").arg(QString::fromLatin1(port));
    }
    void newDataSourcesRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, driver);
        QFETCH(QString, server);
        QFETCH(QString, port);
        QFETCH(QString, error);
        // Every refusal must happen before anything is written, so the file is compared with its
        // earlier bytes.
        const QByteArray before = FileBytes(m_ini);
        std::string why;
        QVERIFY(!COdbcDataSources::AddUser(
            {name.toStdString(), driver.toStdString(), server.toStdString(), port.toStdString(), "tarvex"},
            why));
        QCOMPARE(QString::fromStdString(why), error);
        QCOMPARE(FileBytes(m_ini), before);
    }

    // Each usual cause of a failed login, produced for real, ends the message with its advice.
    void eachFailedLoginSaysWhatToDo_data()
    {
        QTest::addColumn<QString>("dsn");
        QTest::addColumn<bool>("rightPassword");
        QTest::addColumn<int>("cause");
        // advice_none appears in no odbc.ini, which is the one cause that needs no added section.
        QTest::newRow("data source unknown") << "advice_none" << true << int(ConnectCause::DataSourceUnknown);
        QTest::newRow("driver library missing") << "advice_nolib" << true << int(ConnectCause::DriverMissing);
        QTest::newRow("driver not installed")
            << "advice_nodriver" << true << int(ConnectCause::DriverMissing);
        QTest::newRow("server refusing") << QString::fromStdString(TestDatabase::UnreachableDsn()) << true
                                         << int(ConnectCause::ServerUnreachable);
        QTest::newRow("host unknown") << "advice_badhost" << true << int(ConnectCause::ServerUnreachable);
        // The working DSN with a wrong password isolates the login refusal from every other cause.
        QTest::newRow("wrong password")
            << QString::fromStdString(TestDatabase::Dsn()) << false << int(ConnectCause::LoginRefused);
        QTest::newRow("database missing") << "advice_nodb" << true << int(ConnectCause::DatabaseMissing);
    }
    void eachFailedLoginSaysWhatToDo()
    {
        QFETCH(QString, dsn);
        QFETCH(bool, rightPassword);
        QFETCH(int, cause);
        const std::unique_ptr<IOtlConnection> connection = IOtlConnection::getInstance()->NewSeparate();
        std::string error;
        QVERIFY(!connection->ConnectDsn(dsn.toStdString(), TestDatabase::User(),
                                        rightPassword ? TestDatabase::Password() : "wrong", error));
        // The message must be exactly two lines joined by "\r\n". The second must be exactly the
        // Window-reader advice for the row's cause and DSN.
        const QStringList lines = QString::fromStdString(error).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.back(), QString::fromStdString(ConnectAdvice(ConnectCause(cause), dsn.toStdString(),
                                                                    AdviceReader::Window)));
    }

    // The advice in words, and the causes the other drivers give that cannot be produced here.
    void causesAndWords()
    {
        // The advice puts the DSN name into its text.
        QCOMPARE(ConnectAdvice(ConnectCause::DataSourceUnknown, "site", AdviceReader::Window),
                 std::string("没有名为 site 的数据源：请从 DSN 列表中选择一个，或用“新建...”创建。"));
        // Other gets no advice at all, which is why no failed-login row above expects it.
        QCOMPARE(ConnectAdvice(ConnectCause::Other, "site", AdviceReader::Window), std::string());
        // The console's reader has odbc.ini and unixODBC's tools, not the window's list.
        for (const ConnectCause cause :
             {ConnectCause::DriverMissing, ConnectCause::DataSourceUnknown, ConnectCause::DatabaseMissing}) {
            const std::string window = ConnectAdvice(cause, "site", AdviceReader::Window);
            const std::string console = ConnectAdvice(cause, "site", AdviceReader::Console);
            QVERIFY2(console != window && console.find("DSN 列表") == std::string::npos, console.c_str());
        }
        // The console reader is sent to unixODBC's command for listing data sources.
        QVERIFY(ConnectAdvice(ConnectCause::DataSourceUnknown, "site", AdviceReader::Console)
                    .find("odbcinst -q -s") != std::string::npos);
        // The arguments are SQLSTATE, native error number and message text. These codes come from
        // drivers not installed here.
        QVERIFY(ConnectCauseOf("28000", 18456, "Login failed for user 'sa'.", true) ==
                ConnectCause::LoginRefused);
        QVERIFY(ConnectCauseOf("42000", 4060, "Cannot open database", true) == ConnectCause::DatabaseMissing);
        QVERIFY(ConnectCauseOf("08001", 0, "Unable to connect to data source", true) ==
                ConnectCause::ServerUnreachable);
        QVERIFY(ConnectCauseOf("HY000", 20009, "Adaptive Server is unavailable", true) ==
                ConnectCause::ServerUnreachable);
        // The same state HY000 gives ServerUnreachable above but Other here, so the state alone
        // does not decide the cause.
        QVERIFY(ConnectCauseOf("HY000", 1205, "Lock wait timeout exceeded", true) == ConnectCause::Other);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI. QtTest calls the
// private slots in declaration order, and the shared file's contents depend on that order.
QTEST_GUILESS_MAIN(TestDataSources)
#include "tst_datasources.moc"
