// The configuration-file commands, run as a script runs them: the real program as a
// separate process, with no display, its exit code, output and messages, against the
// private test server.
#include "config/data/CCfgData.h"
#include "config/database/CCfgDb.h"
#include "config/document/CCfgChanges.h"
#include "config/document/CCfgDocument.h"
#include "config/formats/CCfgFile.h"
#include "db/CDsnSettings.h"
#include "support/CDelayProxy.h"
#include "support/ConfigTables.h"
#include "support/ProxyDataSource.h"
#include "support/SampleConfig.h"
#include "support/ServerLog.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"
#include "support/TestSettings.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Texts = std::vector<std::string>;

// Each wait in Run gets this limit separately, so starting and finishing may together take up to
// twice as long; the interactive test also uses it for its wait on the listing.
constexpr int kRunLimitMs = 60000;

// Collected by Run for one finished process and printed by Shown whenever an expectation on it
// fails.
struct Outcome
{
    int exitCode = -1; // -1: did not start, crashed or hung
    QString out;
    QString err;
};

/// The environment of a scheduled job: no display at all, no password unless given, and
/// settings of its own under `configHome`.
QProcessEnvironment Console(const QString& configHome)
{
    // Starts from the test's own environment, so the path and the test server's variables carry
    // over. It then drops the display variables so the program cannot open a window, and drops the
    // password so that only WithPassword supplies one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "TARVEX_PASSWORD"})
        environment.remove(QString::fromLatin1(name));
    // Callers pass a path such as folder/config that nothing here creates.
    // exportDiffAndImportAsAScriptDoes checks that no settings file appears under it.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    return environment;
}

// Takes the environment by value, so the caller's copy stays unchanged.
// historyOfWritesAndBackToOne builds a second console from the first this way. An empty password
// is still inserted, not left unset.
QProcessEnvironment WithPassword(QProcessEnvironment environment, const std::string& password)
{
    environment.insert(QStringLiteral("TARVEX_PASSWORD"), QString::fromStdString(password));
    return environment;
}

/// Runs the program with `arguments`, `input` on its standard input (then closed).
Outcome Run(const QStringList& arguments, const QProcessEnvironment& environment,
            const QByteArray& input = {})
{
    // A fresh process for each call: runs share only the database, the settings folder passed in
    // and the working directory.
    QProcess process;
    process.setProcessEnvironment(environment);
    // The executable path is a compile-time macro, so the test always runs the build it was
    // compiled with.
    process.start(QStringLiteral(TARVEX_EXECUTABLE), arguments);
    Outcome outcome;
    // If the program cannot start, the outcome keeps exit code -1 and empty out and err, which
    // fails every expected exit code.
    if (!process.waitForStarted(kRunLimitMs))
        return outcome;
    // The input is written and the channel closed before waiting. A program that reads an answer
    // then meets end of input instead of blocking until the limit. With empty input it meets end
    // of input at once, which the import loop below expects to act as a refusal.
    process.write(input);
    process.closeWriteChannel();
    // On a timeout the process is killed and its partial output is dropped; the "<hung>" mark in
    // err makes Shown tell a hang from a crash.
    if (!process.waitForFinished(kRunLimitMs)) {
        process.kill();
        process.waitForFinished();
        outcome.err = QStringLiteral("<hung>");
        return outcome;
    }
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    // The exit code is taken only on a normal exit, so a crash leaves -1 and no test can mistake
    // it for 0, 1 or 2.
    if (process.exitStatus() == QProcess::NormalExit)
        outcome.exitCode = process.exitCode();
    return outcome;
}

// The two options that name the test server's data source and account; the password is never among
// them and comes from the environment, a file or stored settings.
QStringList DataSource()
{
    return {QStringLiteral("--dsn"), QString::fromStdString(TestDatabase::Dsn()), QStringLiteral("--user"),
            QString::fromStdString(TestDatabase::User())};
}

// Reads the value column of the named row, straight from the database and not through the program,
// so tests see what really reached the server. Callers pass fixed literals, which are joined into
// the statement as they are.
std::string Setting(const char* table, const char* name)
{
    return TestDatabase::Rows(std::string("SELECT value FROM ") + table + " WHERE name = '" + name + "'", 1)
        .front();
}

// Uses the two-argument arg, which fills both places in one pass, so a percent sign inside the
// program's output is not taken as a placeholder. Output that ends in a newline leaves each marker
// at the start of its own line.
QString Shown(const Outcome& outcome)
{
    return QStringLiteral("exit %1\n--- out\n%2--- err\n%3")
        .arg(outcome.exitCode)
        .arg(outcome.out, outcome.err);
}

} // namespace

// Qt runs initTestCase once, then for each test init, the test and cleanup, so every test starts
// from the same sample on the server.
class TestCommandLine : public QObject
{
    Q_OBJECT

    // Saves leave backups in the user's data folder, which the program run here shares.
    TestSettings m_userData;

private Q_SLOTS:
    // The in-process helpers (Setting, Rows, Run on the database) need this connection. The
    // program under test makes its own.
    void initTestCase() { QVERIFY(TestDatabase::Connect()); }
    // Runs after every test, so a test that fails between ServerLog::Start and its own Stop does
    // not leave statement logging on for the next one.
    void cleanup() { QVERIFY(ServerLog::Stop()); }

    void init()
    {
        // The "base" sample is what later checks expect to find, such as CtiAddr "base" and SIP
        // password "basep".
        CCfgData sample;
        SampleConfig::Fill(sample, "base");
        QVERIFY(SampleConfig::PutOnServer(sample));
    }

    void helpListsEverything()
    {
        QTemporaryDir config;
        // No password and no data source: help must work with neither.
        const Outcome outcome = Run({QStringLiteral("--help")}, Console(config.path()));
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
        // Each command, option, environment variable and Chinese heading must appear somewhere in
        // the help text.
        for (const char* part :
             {"export", "import", "diff", "backups", "备份文件", "export-csv", "import-csv", "extensions",
              "sip-accounts", "trunk-items", "trunk-matches", "--replace", "--dsn", "--user",
              "--password-file", "--yes", "TARVEX_PASSWORD", "退出码"})
            QVERIFY2(outcome.out.contains(QString::fromUtf8(part)), part);
        // The wrapped arguments section splits no word: every command and "CSV 文件" whole.
        const QString arguments = outcome.out.section(QStringLiteral("参数："), 1);
        // Each entry is searched as one whole string after the arguments label. If wrapping broke
        // a line inside a command name or the CSV phrase, that entry would not be found.
        for (const char* word : {"export", "diff", "import", "backups", "export-csv", "import-csv",
                                 "convert-innodb", "<文件> 为 CSV 文件"})
            QVERIFY2(arguments.contains(QString::fromUtf8(word)), qPrintable(arguments));
        // Qt's own lines too are Chinese, whatever the system's language.
        QVERIFY2(!outcome.out.contains(QStringLiteral("Displays")), qPrintable(outcome.out));
        // The synopsis covers the spreadsheet commands, whose file is no configuration file.
        QVERIFY2(outcome.out.contains(QStringLiteral("<命令> [<表>] [<文件>]")) &&
                     outcome.out.contains(QStringLiteral("<文件> 为 CSV 文件")) &&
                     !outcome.out.contains(QStringLiteral("<file>")),
                 qPrintable(outcome.out));
    }

    // The manual names the commands the program has, no more and no fewer: its synopsis and
    // its COMMANDS section against the command list of --help.
    void manualNamesEveryCommand()
    {
        QTemporaryDir config;
        const Outcome outcome = Run({QStringLiteral("--help")}, Console(config.path()));
        QSet<QString> listed;
        // Matches lines that begin with exactly two spaces and then a lowercase word. Option lines
        // (after two spaces comes "-") and deeper-indented continuation lines (a third space) are
        // left out.
        const QRegularExpression commandLine(QStringLiteral("^  ([a-z][a-z-]*)\\b"));
        // Takes the text after the heading of the console commands, up to the first blank line, so
        // that only that list is parsed.
        const QString commandList = outcome.out.section(QStringLiteral("配置文件命令（无需图形界面）：\n"), 1)
                                        .section(QStringLiteral("\n\n"), 0, 0);
        for (const QString& line : commandList.split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch match = commandLine.match(line);
            if (match.hasMatch())
                listed << match.captured(1);
        }
        // Confirms the parse found the list at all, so a change to the help heading fails here and
        // not as a puzzling set comparison below.
        QVERIFY2(listed.contains(QStringLiteral("import-csv")), qPrintable(outcome.out));

        // The manual page lives in the packaging folder beside the tests folder; the Qt macro
        // gives the test's source directory.
        QFile manual(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../packaging/tarvex.1"));
        QVERIFY(manual.open(QIODevice::ReadOnly));
        // roff writes a hyphen as backslash-minus; undoing that lets "export\-csv" compare as
        // "export-csv".
        const QString text =
            QString::fromUtf8(manual.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
        // The text between the SYNOPSIS heading and the next section heading.
        const QString synopsis =
            text.section(QStringLiteral(".SH SYNOPSIS"), 1).section(QStringLiteral(".SH "), 0, 0);
        QSet<QString> inSynopsis;
        const QRegularExpression word(QStringLiteral("(?:^\\.BR? (?:tarvex )?| \\| )([a-z][a-z-]*)"),
                                      QRegularExpression::MultilineOption);
        for (const QRegularExpressionMatch& match : word.globalMatch(synopsis))
            inSynopsis << match.captured(1);
        inSynopsis.remove(QStringLiteral("tarvex"));
        QCOMPARE(inSynopsis, listed);

        const QString commands =
            text.section(QStringLiteral(".SH COMMANDS"), 1).section(QStringLiteral(".SH "), 0, 0);
        QSet<QString> described;
        // A command heading is a .TP line followed by a .B or .BI line whose first word is the
        // command; the other .TP entries, such as options, do not start with a lowercase letter.
        const QRegularExpression heading(QStringLiteral("^\\.TP\n\\.BI? ([a-z][a-z-]*)"),
                                         QRegularExpression::MultilineOption);
        for (const QRegularExpressionMatch& match : heading.globalMatch(commands))
            described << match.captured(1);
        QCOMPARE(described, listed);
    }

    // check lists each problem of the lines group, in the database or in a file, with exit 1;
    // diff and import list those the configuration would have, before their question.
    void checkListsTheProblems()
    {
        QTemporaryDir folder;
        const QProcessEnvironment console =
            WithPassword(Console(folder.filePath(QStringLiteral("config"))), TestDatabase::Password());
        // The sample's priorities -3 and 0 came from a database: kept, and told.
        QVERIFY(TestDatabase::Run({"UPDATE conf_trunk_match SET priority = 1"}));
        // Check against the database: exit 0 and the no-problems message.
        Outcome outcome = Run(QStringList{QStringLiteral("check")} + DataSource(), console);
        QVERIFY2(outcome.exitCode == 0 && outcome.out.contains(QStringLiteral("没有发现问题")),
                 qPrintable(Shown(outcome)));
        const QString file = folder.filePath(QStringLiteral("site.json"));
        // The sound configuration is saved to the file before the database is broken, so the file
        // and the database can be compared later.
        outcome = Run(QStringList{QStringLiteral("export"), file} + DataSource(), console);
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));

        // A rule naming a deleted item, an item naming a deleted account, an item of both
        // kinds, two identical rules.
        QVERIFY(TestDatabase::Run({"DELETE FROM conf_sip_account WHERE id = 1",
                                   "INSERT INTO conf_trunk_item VALUES (3, 0, 1, 4, 2)",
                                   "DELETE FROM conf_trunk_item WHERE id = 1",
                                   "INSERT INTO conf_trunk_match (prefix, caller, trunk_id, priority) "
                                   "VALUES ('9', '', 3, 1)"}));
        const QStringList expected = {
            QStringLiteral("4 处问题："),
            QStringLiteral("中继项 2：SIP账户 1 不存在"),
            QStringLiteral(
                "中继项 3：既是数字中继（数字中继口 4）又是 SIP 中继（SIP账号ID 2），不用的一项应填 -1"),
            QStringLiteral("中继匹配第 2 条：中继项 1 不存在"),
            QStringLiteral("中继匹配第 3 条：与第 2 条的字冠、透传号码和优先级都相同，不确定哪条先用"),
        };
        outcome = Run(QStringList{QStringLiteral("check")} + DataSource(), console);
        QCOMPARE(outcome.exitCode, 1);
        // The whole output is compared line by line, so order matters and nothing extra may
        // appear. Only the first line differs from a file check: it names the data source before
        // the count.
        QCOMPARE(outcome.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList{QStringLiteral("数据源 ") + QString::fromStdString(TestDatabase::Dsn()) +
                             QStringLiteral(" 的线路配置有 ") + expected.front()} +
                     expected.mid(1));

        // The file still holds the sound configuration; an import of it would mend them all.
        outcome = Run({QStringLiteral("check"), file}, console);
        // Checking a file needs no data source, so no login happens here.
        QVERIFY2(outcome.exitCode == 0 && outcome.out.contains(QStringLiteral("没有发现问题")),
                 qPrintable(Shown(outcome)));
        outcome = Run(QStringList{QStringLiteral("diff"), file} + DataSource(), console);
        // Exit 1 marks a difference; diff lists no problem count because the file's configuration
        // has none.
        QVERIFY2(outcome.exitCode == 1 && !outcome.out.contains(QStringLiteral("处问题")),
                 qPrintable(Shown(outcome)));
        // Exported now, the file holds them; an import that writes the lines group names them.
        outcome = Run(QStringList{QStringLiteral("export"), file} + DataSource(), console);
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
        // The re-exported file now holds the broken rules, so a check of the file alone reports
        // them with exit 1.
        outcome = Run({QStringLiteral("check"), file}, console);
        QVERIFY2(outcome.exitCode == 1 && outcome.out.contains(expected.at(3)), qPrintable(Shown(outcome)));
        // Changing a line value makes the lines group differ, so the import reaches its question.
        // The answer "n" writes nothing, yet the output must already name the four problems the
        // configuration would have afterwards.
        QVERIFY(TestDatabase::Run({"UPDATE conf_line SET value = 'since' WHERE id = 8001"}));
        outcome = Run(QStringList{QStringLiteral("import"), file} + DataSource(), console, "n\n");
        QVERIFY2(outcome.out.contains(QStringLiteral("之后的线路配置有 4 处问题")) &&
                     outcome.out.contains(expected.at(4)),
                 qPrintable(Shown(outcome)));

        // A backup of another group has nothing to check; a second file is refused.
        QJsonObject groups = QJsonDocument::fromJson(FileBytes(file)).object();
        // The exported file has a "lines" group to remove; without this guard the test would go on
        // with a file that never had one.
        QVERIFY(groups.contains(QStringLiteral("lines")));
        // Without the lines and device groups and with a backup header naming the middleware
        // group, the file looks like a backup of another group.
        groups.remove(QStringLiteral("lines"));
        groups.remove(QStringLiteral("device"));
        groups.insert(QStringLiteral("backup"),
                      QJsonObject{{QStringLiteral("dataSource"), QStringLiteral("site_db")},
                                  {QStringLiteral("group"), QStringLiteral("middleware")},
                                  {QStringLiteral("time"), QStringLiteral("2026-12-10T17:06:00.123")}});
        // The name holds a space, so passing such a path as one argument is covered too.
        const QString noLines = folder.filePath(QStringLiteral("no lines.json"));
        QVERIFY(WriteBytes(noLines, QJsonDocument(groups).toJson()));
        // Nothing to check is no failure: exit 0 and a message saying the file has no lines
        // configuration.
        outcome = Run({QStringLiteral("check"), noLines}, console);
        QVERIFY2(outcome.exitCode == 0 && outcome.out.contains(QStringLiteral("中没有线路配置")),
                 qPrintable(Shown(outcome)));
        outcome = Run({QStringLiteral("check"), file, noLines}, console);
        // Exit 2 is the usage error: two files are refused before any checking, with nothing on
        // standard output.
        QVERIFY2(outcome.exitCode == 2 && outcome.out.isEmpty(), qPrintable(Shown(outcome)));
    }

    // Writes by two accounts land in the history with who, where, what and the note; the
    // list filters by group and date; an entry's version, a week old, exports to a file that
    // import restores exactly, itself an entry. A write whose history cannot be made is
    // refused with nothing written.
    void historyOfWritesAndBackToOne()
    {
        QTemporaryDir folder;
        const QProcessEnvironment console =
            WithPassword(Console(folder.filePath(QStringLiteral("config"))), TestDatabase::Password());
        // The installer account and its password come from the environment that runs the tests;
        // the account must already exist on the server.
        const QString installer = qEnvironmentVariable("TARVEX_DB_INSTALLER_USER");
        const QProcessEnvironment installerConsole =
            WithPassword(console, qEnvironmentVariable("TARVEX_DB_INSTALLER_PASS").toStdString());
        // With no history table, the first listing must say there are no entries, and the first
        // write must create the table.
        QVERIFY(TestDatabase::Run({"DROP TABLE IF EXISTS tarvex_history"}));
        Outcome outcome = Run(QStringList{QStringLiteral("history")} + DataSource(), console);
        QVERIFY2(outcome.exitCode == 0 && outcome.out.contains(QStringLiteral("没有记录")),
                 qPrintable(Shown(outcome)));

        const QString file = folder.filePath(QStringLiteral("site.json"));
        outcome = Run(QStringList{QStringLiteral("export"), file} + DataSource(), console);
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
        const QByteArray exported = FileBytes(file);
        // Replaces CtiAddr "base" in the exported bytes with the given address, writes the file
        // under that address's name and imports it without a question. If the file cannot be
        // written, a default Outcome with exit -1 comes back, so the caller's check fails.
        const auto importAddress = [&](const QByteArray& address, const QStringList& options,
                                       const QProcessEnvironment& environment) {
            QByteArray edited = exported;
            edited.replace("\"CtiAddr\": \"base\"", "\"CtiAddr\": \"" + address + "\"");
            const QString path = folder.filePath(QString::fromLatin1(address) + QStringLiteral(".json"));
            if (!WriteBytes(path, edited))
                return Outcome();
            return Run(QStringList{QStringLiteral("import"), path, QStringLiteral("--yes")} + options,
                       environment);
        };
        // First write: the test account, with a note.
        outcome = importAddress(
            "10.1.1.1", DataSource() + QStringList{QStringLiteral("--note"), QStringLiteral("第一次")},
            console);
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
        // Second write: the installer account, with its own password in its own environment.
        outcome = importAddress("10.2.2.2",
                                {QStringLiteral("--dsn"), QString::fromStdString(TestDatabase::Dsn()),
                                 QStringLiteral("--user"), installer},
                                installerConsole);
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
        // The history holds exactly the two writes, their ids rising.
        const Texts ids = TestDatabase::Rows("SELECT id FROM tarvex_history ORDER BY id", 1);
        QCOMPARE(ids.size(), std::size_t(2));

        outcome = Run(QStringList{QStringLiteral("history")} + DataSource(), console);
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
        // A header and one line per entry, newest first: lines.at(1) is the second write and
        // lines.at(2) the first.
        const QStringList lines = outcome.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        const QString host = QSysInfo::machineHostName();
        // The newest line starts with its id and a tab, and names the installer account, this
        // host, the middleware group and the import kind. It holds both the old and the new
        // address.
        QVERIFY2(lines.at(1).startsWith(QString::fromStdString(ids.at(1)) + QLatin1Char('\t')) &&
                     lines.at(1).contains(QLatin1Char('\t') + installer + QLatin1Char('@')) &&
                     lines.at(1).contains(QLatin1Char('\t') + host + QStringLiteral("（")) &&
                     lines.at(1).contains(QStringLiteral("\t中间件配置\t导入\t")) &&
                     lines.at(1).contains(QStringLiteral("10.1.1.1")) &&
                     lines.at(1).contains(QStringLiteral("10.2.2.2")),
                 qPrintable(outcome.out));
        // The oldest line names the test account and ends with the note given by --note.
        QVERIFY2(lines.at(2).contains(QLatin1Char('\t') + QString::fromStdString(TestDatabase::User()) +
                                      QLatin1Char('@')) &&
                     lines.at(2).endsWith(QStringLiteral("\t备注：第一次")),
                 qPrintable(outcome.out));

        // The first a week old: not since today, nor in the lines group.
        QVERIFY(TestDatabase::Run(
            {"UPDATE tarvex_history SET saved_at = NOW() - INTERVAL 7 DAY WHERE id = " + ids.front()}));
        // The server's today: the entries carry its clock.
        outcome = Run(QStringList{QStringLiteral("history"), QStringLiteral("--since"),
                                  QString::fromStdString(TestDatabase::Rows("SELECT CURDATE()", 1).front())} +
                          DataSource(),
                      console);
        QCOMPARE(outcome.out.count(QLatin1Char('\n')), 2);
        // Both entries belong to the middleware group, so a filter on the lines group finds none.
        outcome =
            Run(QStringList{QStringLiteral("history"), QStringLiteral("--group"), QStringLiteral("lines")} +
                    DataSource(),
                console);
        QVERIFY2(outcome.out.contains(QStringLiteral("没有记录")), qPrintable(Shown(outcome)));
        outcome = Run(QStringList{QStringLiteral("history"), QStringLiteral("show"),
                                  QString::fromStdString(ids.front())} +
                          DataSource(),
                      console);
        // Showing the week-old entry gives its change: the old "base" and the new 10.1.1.1.
        QVERIFY2(outcome.exitCode == 0 && outcome.out.contains(QStringLiteral("base")) &&
                     outcome.out.contains(QStringLiteral("10.1.1.1")),
                 qPrintable(Shown(outcome)));

        // Back to what the week-old write left.
        const QString version = folder.filePath(QStringLiteral("version.json"));
        // --after exports the configuration as that entry's write left it, that is with CtiAddr
        // 10.1.1.1.
        outcome = Run(QStringList{QStringLiteral("history"), QStringLiteral("export"),
                                  QString::fromStdString(ids.front()), version, QStringLiteral("--after")} +
                          DataSource(),
                      console);
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
        outcome = Run(QStringList{QStringLiteral("import"), version, QStringLiteral("--yes")} + DataSource(),
                      console);
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
        // The expected bytes are the first export with only that address changed, so a byte
        // comparison proves that the import restored everything else exactly.
        QByteArray expected = exported;
        expected.replace("\"CtiAddr\": \"base\"", "\"CtiAddr\": \"10.1.1.1\"");
        QVERIFY(Run(QStringList{QStringLiteral("export"), file} + DataSource(), console).exitCode == 0);
        QCOMPARE(FileBytes(file), expected);
        // Restoring is itself recorded, as the newest entry, under its own kind.
        QCOMPARE(TestDatabase::Rows("SELECT kind FROM tarvex_history ORDER BY id DESC LIMIT 1", 1),
                 Texts{"恢复备份"});

        // An account that may write the tables but not make the history's table.
        QVERIFY(TestDatabase::Run({"DROP TABLE tarvex_history", "DROP USER IF EXISTS 'tarvex_nocreate'@'%'",
                                   "CREATE USER 'tarvex_nocreate'@'%' IDENTIFIED BY 'pw'",
                                   "GRANT SELECT, INSERT, UPDATE, DELETE, DROP, LOCK TABLES ON " +
                                       qEnvironmentVariable("TARVEX_DB_NAME").toStdString() +
                                       ".* TO 'tarvex_nocreate'@'%'"}));
        outcome = importAddress("10.3.3.3",
                                {QStringLiteral("--dsn"), QString::fromStdString(TestDatabase::Dsn()),
                                 QStringLiteral("--user"), QStringLiteral("tarvex_nocreate")},
                                WithPassword(console, "pw"));
        // The address is read and the account dropped before any assertion, so a failed assertion
        // cannot leave the account on the server.
        const std::string address = Setting("conf_system", "CtiAddr");
        QVERIFY(TestDatabase::Run({"DROP USER 'tarvex_nocreate'@'%'"}));
        // Refused with exit 2, a hint naming the grant that is missing and the nothing-written
        // message.
        QVERIFY2(outcome.exitCode == 2 && outcome.err.contains(QStringLiteral("GRANT CREATE")) &&
                     outcome.err.contains(QStringLiteral("未写入任何内容")),
                 qPrintable(Shown(outcome)));
        // Still the address of the last allowed write: the refused import changed nothing.
        QCOMPARE(address, std::string("10.1.1.1"));
    }

    // convert-innodb converts what is not InnoDB, after its question (here --yes); its former
    // name convert-cluster does the same; a second run finds nothing to convert.
    void convertInnoDbUnderBothNames()
    {
        QTemporaryDir folder;
        const QProcessEnvironment console =
            WithPassword(Console(folder.filePath(QStringLiteral("config"))), TestDatabase::Password());
        // The former name with --yes must report the tables that are not InnoDB and then convert
        // them.
        Outcome outcome = Run(
            QStringList{QStringLiteral("convert-cluster"), QStringLiteral("--yes")} + DataSource(), console);
        QVERIFY2(outcome.exitCode == 0 && outcome.out.contains(QStringLiteral("不是事务表（InnoDB）")) &&
                     outcome.out.contains(QStringLiteral("已转换为 InnoDB：")),
                 qPrintable(Shown(outcome)));
        outcome = Run(QStringList{QStringLiteral("convert-innodb")} + DataSource(), console);
        // The result is kept in a flag and the tables are rebuilt before the assertion, so a
        // failure here still leaves the tables as the other tests expect them.
        const bool secondFoundNone =
            outcome.exitCode == 0 && outcome.out.contains(QStringLiteral("都已是 InnoDB"));
        // The tables go back as the other tests expect them.
        QVERIFY(ConfigTables::CreateEmpty());
        QVERIFY2(secondFoundNone, qPrintable(Shown(outcome)));
    }

    void exportDiffAndImportAsAScriptDoes()
    {
        QTemporaryDir folder;
        const QString config = folder.filePath(QStringLiteral("config"));
        const QString file = folder.filePath(QStringLiteral("site.json"));
        const QProcessEnvironment console = WithPassword(Console(config), TestDatabase::Password());

        Outcome outcome = Run(QStringList{QStringLiteral("export"), file} + DataSource(), console);
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
        // The export names the file it wrote.
        QVERIFY2(outcome.out.contains(file), qPrintable(outcome.out));
        // The file holds passwords; and it is the store the program itself would export.
        QCOMPARE(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QByteArray own;
        std::string error;
        // The in-process serialization of the configuration data; the exported file must match it
        // byte for byte.
        QVERIFY(CCfgFile::ToJson(*GetCfgData(), own, error));
        QCOMPARE(FileBytes(file), own);
        // Data source and user came as options: the user's settings stay as they were.
        QVERIFY(!QFile::exists(config + QStringLiteral("/Tarvex.ini")));

        outcome = Run(QStringList{QStringLiteral("diff"), file} + DataSource(), console);
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
        // The unchanged message appears three times, once per group (middleware, lines and
        // device).
        QCOMPARE(outcome.out.count(QStringLiteral("无变化")), 3);

        // The file edited as an installer would: a setting and a SIP password.
        QByteArray edited = FileBytes(file);
        // Guards that both replacements below really hit something; otherwise the diff
        // expectations would fail for a reason that is hard to see.
        QVERIFY(edited.contains("\"CtiAddr\": \"base\"") && edited.contains("\"password\": \"basep\""));
        edited.replace("\"CtiAddr\": \"base\"", "\"CtiAddr\": \"10.9.9.9\"");
        edited.replace("\"password\": \"basep\"", "\"password\": \"n3w-secret\"");
        QVERIFY(WriteBytes(file, edited));
        outcome = Run(QStringList{QStringLiteral("diff"), file} + DataSource(), console);
        // The diff exits with 1 and shows the address change in full. The password change is only
        // named, without its value, so "n3w" must not appear. The device group is unchanged.
        QVERIFY2(outcome.exitCode == 1, qPrintable(Shown(outcome)));
        QVERIFY2(outcome.out.contains(QStringLiteral("CTI地址：\"base\" -> \"10.9.9.9\"")) &&
                     outcome.out.contains(QStringLiteral("SIP账户 1：密码已更改（不显示）")) &&
                     outcome.out.contains(QStringLiteral("设备配置：无变化")) &&
                     !outcome.out.contains(QStringLiteral("n3w")),
                 qPrintable(outcome.out));
        // A diff only reads: the database still holds "base".
        QCOMPARE(Setting("conf_system", "CtiAddr"), std::string("base"));

        // Import asks first: no, or no answer at all, writes nothing.
        for (const QByteArray& answer : {QByteArray("n\n"), QByteArray()}) {
            outcome = Run(QStringList{QStringLiteral("import"), file} + DataSource(), console, answer);
            QVERIFY2(outcome.exitCode == 1, qPrintable(Shown(outcome)));
            QVERIFY2(outcome.err.contains(QStringLiteral("输入 y 确认")) &&
                         outcome.err.contains(QStringLiteral("未写入任何内容")),
                     qPrintable(outcome.err));
            QCOMPARE(Setting("conf_system", "CtiAddr"), std::string("base"));
        }
        // Logging runs only around this import. StatementsOfOthers leaves out the test's own
        // session, and Stop comes before the assertions, so the test's later queries are not
        // counted.
        QVERIFY(ServerLog::Start());
        outcome = Run(QStringList{QStringLiteral("import"), file} + DataSource(), console, "y\n");
        const std::set<std::string> tables = ServerLog::TablesWritten(ServerLog::StatementsOfOthers());
        QVERIFY(ServerLog::Stop());
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
        // Only the two groups that differ were written, each with its history entry.
        QCOMPARE(tables,
                 (std::set<std::string>{"conf_system", "conf_ivr_flow", "conf_line", "conf_sip_account",
                                        "conf_trunk_item", "conf_trunk_match", "tarvex_history"}));
        // Two-column rows come back joined with "|". Newest first, the lines entry comes before
        // the middleware entry, so the middleware group was written first.
        QCOMPARE(TestDatabase::Rows("SELECT cfg_group, kind FROM tarvex_history ORDER BY id DESC LIMIT 2", 2),
                 (Texts{"lines|导入", "middleware|导入"}));
        QVERIFY2(outcome.out.contains(QStringLiteral("已写入：中间件配置、线路配置")),
                 qPrintable(outcome.out));
        QCOMPARE(Setting("conf_system", "CtiAddr"), std::string("10.9.9.9"));
        QCOMPARE(TestDatabase::Rows("SELECT password FROM conf_sip_account WHERE id = 1", 1),
                 Texts{"n3w-secret"});

        // After the import the file and database agree: diff exits with 0, and a further import
        // reports them identical and writes nothing.
        outcome = Run(QStringList{QStringLiteral("diff"), file} + DataSource(), console);
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
        outcome =
            Run(QStringList{QStringLiteral("import"), file, QStringLiteral("--yes")} + DataSource(), console);
        QVERIFY2(outcome.exitCode == 0 && outcome.out.contains(QStringLiteral("一致")),
                 qPrintable(Shown(outcome)));

        // --yes writes without asking.
        edited.replace("\"ScAddr\": \"base\"", "\"ScAddr\": \"10.8.8.8\"");
        // The edits before it remain and match the database, so only the device group differs now.
        // The short -y comes before the file, so option order is covered too.
        QVERIFY(WriteBytes(file, edited));
        outcome =
            Run(QStringList{QStringLiteral("import"), QStringLiteral("-y"), file} + DataSource(), console);
        // No confirmation prompt may appear on the error stream.
        QVERIFY2(outcome.exitCode == 0 && outcome.out.contains(QStringLiteral("已写入：设备配置")) &&
                     !outcome.err.contains(QStringLiteral("确认")),
                 qPrintable(Shown(outcome)));
        QCOMPARE(Setting("conf_dev", "ScAddr"), std::string("10.8.8.8"));
    }

    // A command logs in once and reads the configuration once: over a slow link each round
    // trip counts.
    void eachCommandLogsInOnceAndReadsOnce_data()
    {
        // Each row is a command line without the data source; files are named relative to the
        // working directory.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("export") << QStringList{QStringLiteral("export"), QStringLiteral("site.json")};
        QTest::newRow("diff") << QStringList{QStringLiteral("diff"), QStringLiteral("site.json")};
        // site.json and e.csv equal the database, so these imports find nothing to write and end
        // after their single read.
        QTest::newRow("import, nothing to write")
            << QStringList{QStringLiteral("import"), QStringLiteral("--yes"), QStringLiteral("site.json")};
        QTest::newRow("export-csv") << QStringList{QStringLiteral("export-csv"), QStringLiteral("extensions"),
                                                   QStringLiteral("e.csv")};
        QTest::newRow("import-csv, nothing to write")
            << QStringList{QStringLiteral("import-csv"), QStringLiteral("--yes"),
                           QStringLiteral("extensions"), QStringLiteral("e.csv")};
    }

    void eachCommandLogsInOnceAndReadsOnce()
    {
        QFETCH(QStringList, arguments);
        // A nearly empty configuration: one setting and two lines, enough for every command to
        // read something.
        QVERIFY(ConfigTables::CreateEmpty());
        QVERIFY(TestDatabase::Run(
            {"INSERT INTO conf_system (Name, Value) VALUES ('CtiAddr', '10.9.8.7')",
             "INSERT INTO conf_line (id, type, value) VALUES (8001, 0, 'x'), (8002, 0, 'y')"}));
        QTemporaryDir folder;
        // The working directory of the test process, which each program it starts inherits, so the
        // relative file names resolve inside the temporary folder.
        QDir::setCurrent(folder.path());
        const QProcessEnvironment console =
            WithPassword(Console(folder.filePath(QStringLiteral("config"))), TestDatabase::Password());
        // The files the reading commands compare with.
        for (const char* command : {"export", "export-csv"}) {
            const QStringList made = command == std::string("export")
                                         ? QStringList{QStringLiteral("export"), QStringLiteral("site.json")}
                                         : QStringList{QStringLiteral("export-csv"),
                                                       QStringLiteral("extensions"), QStringLiteral("e.csv")};
            const Outcome outcome = Run(made + DataSource(), console);
            QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
        }

        // A proxy in front of the server's port, with a delay of 0, that counts the round trips
        // passing through it.
        CDelayProxy proxy(static_cast<std::uint16_t>(qEnvironmentVariableIntValue("TARVEX_DB_PORT")), 0);
        QProcessEnvironment throughProxy = console;
        const QString odbcIni = folder.filePath(QStringLiteral("odbc.ini"));
        // Writes an ODBC configuration with a second data source, named with "_proxy", that points
        // at the proxy's port. ODBCINI makes the ODBC driver manager use this file.
        QVERIFY(WriteProxyDataSource(odbcIni, QString::fromStdString(TestDatabase::Dsn()),
                                     QString::fromStdString(TestDatabase::Dsn() + "_proxy"), proxy.Port()));
        throughProxy.insert(QStringLiteral("ODBCINI"), odbcIni);
        const Outcome outcome = Run(
            arguments + QStringList{QStringLiteral("--dsn"),
                                    QString::fromStdString(TestDatabase::Dsn() + "_proxy"),
                                    QStringLiteral("--user"), QString::fromStdString(TestDatabase::User())},
            throughProxy);
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
        // The login's three (greeting answered, the driver's first statements with the session's
        // set-up, its session tracking), then one read that carries the session check.
        QCOMPARE(proxy.RoundTrips(), 4L);
    }

    void passwordSources_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("environment") << "environment";
        QTest::newRow("password file") << "file";
        QTest::newRow("password file before the environment") << "file over environment";
        QTest::newRow("stored settings") << "settings";
    }

    void passwordSources()
    {
        QFETCH(QString, source);
        QTemporaryDir folder;
        // A settings folder of its own; the program sees it through Console, and
        // CDsnSettings::Write in this test process writes into it.
        TestSettings settings;
        QProcessEnvironment console = Console(settings.Folder());
        QStringList arguments = {QStringLiteral("export"), folder.filePath(QStringLiteral("site.json"))};
        // With stored settings, no --dsn or --user is given: data source, user and password must
        // all come from the settings.
        if (source == QLatin1String("settings")) {
            QVERIFY(
                CDsnSettings::Write({TestDatabase::Dsn(), TestDatabase::User(), TestDatabase::Password()}));
        } else {
            arguments += DataSource();
        }
        if (source == QLatin1String("environment"))
            console = WithPassword(console, TestDatabase::Password());
        if (source.startsWith(QLatin1String("file"))) {
            const QString passwordFile = folder.filePath(QStringLiteral("password"));
            // The password file ends in a newline, so the program must not take the newline as
            // part of the password.
            QVERIFY(WriteBytes(passwordFile, QByteArray::fromStdString(TestDatabase::Password()) + "\n"));
            arguments << QStringLiteral("--password-file") << passwordFile;
        }
        // A wrong password in the environment: success then proves the file takes precedence.
        if (source == QLatin1String("file over environment"))
            console = WithPassword(console, "wrong");
        const Outcome outcome = Run(arguments, console);
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
    }

    // The window kept the password in a keyring, and this terminal has none that answers: the
    // command says where a password may come from instead of logging in with an empty one.
    void storedPasswordInAKeyringThatDoesNotAnswer()
    {
        TestSettings settings;
        {
            // Data source and user are stored but no password, as the window leaves them when the
            // password is kept in a keyring. The inner scope ends the QSettings object so its
            // values reach the file before the program runs.
            QSettings stored(QString::fromStdString(CDsnSettings::FileName()), QSettings::IniFormat);
            stored.setValue(QStringLiteral("Database/DSN"), QString::fromStdString(TestDatabase::Dsn()));
            stored.setValue(QStringLiteral("Database/USER"), QString::fromStdString(TestDatabase::User()));
        }
        QTemporaryDir folder;
        const Outcome outcome = Run({QStringLiteral("export"), folder.filePath(QStringLiteral("site.json"))},
                                    Console(settings.Folder()));
        // Exit 2, a message naming the keyring and --password-file, and no connection-failure
        // message: the program must not try to log in with an empty password.
        QVERIFY2(outcome.exitCode == 2 && outcome.err.contains(QStringLiteral("密钥环")) &&
                     outcome.err.contains(QStringLiteral("--password-file")) &&
                     !outcome.err.contains(QStringLiteral("无法连接")),
                 qPrintable(Shown(outcome)));
    }

    // Whatever else is given without a command: the version, a mistyped option, the window
    // where there is no display to show it on.
    void noCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QStringList>("err");
        // The expected output is exactly the program name, the version from the build macro and a
        // newline.
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                                 << "tarvex " TARVEX_VERSION "\n"
                                 << QStringList();
        // An unknown option fails with 2, names the option and shows the usage.
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")} << 2 << ""
                                        << QStringList{QStringLiteral("frobnicate"), QStringLiteral("用法")};
        // No arguments means the window; without a display it fails with 2 and points to the
        // console commands instead.
        QTest::newRow("window without a display")
            << QStringList() << 2 << ""
            << QStringList{QStringLiteral("图形界面"), QStringLiteral("export"),
                           QStringLiteral("convert-innodb")};
        // -style is an option for the window, so it too leads to the window's refusal and not to
        // an unknown-option error.
        QTest::newRow("window option without a display")
            << QStringList{QStringLiteral("-style"), QStringLiteral("fusion")} << 2 << ""
            << QStringList{QStringLiteral("图形界面")};
    }
    void noCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QStringList, err);
        QTemporaryDir folder;
        const Outcome outcome = Run(arguments, Console(folder.filePath(QStringLiteral("config"))));
        // Standard output is compared exactly, so nothing besides the version may appear there.
        QVERIFY2(outcome.exitCode == exitCode && outcome.out == out, qPrintable(Shown(outcome)));
        for (const QString& said : err)
            QVERIFY2(outcome.err.contains(said), qPrintable(Shown(outcome)));
        // xcb is the name of Qt's X11 platform plugin; any mention of it means the program tried
        // to open a window.
        QVERIFY2(!outcome.err.contains(QStringLiteral("xcb")), qPrintable(Shown(outcome)));
    }

    // A password that a connection string cannot carry as typed logs in as in the window.
    void passwordWithBlanksAtItsEdges()
    {
        const std::string password = " both ";
        QVERIFY(TestDatabase::Run(
            {"DROP USER IF EXISTS 'odd'@'127.0.0.1'", "DROP USER IF EXISTS 'odd'@'localhost'",
             "CREATE USER 'odd'@'127.0.0.1' IDENTIFIED BY '" + password + "'",
             "CREATE USER 'odd'@'localhost' IDENTIFIED BY '" + password + "'",
             "GRANT ALL ON *.* TO 'odd'@'127.0.0.1'", "GRANT ALL ON *.* TO 'odd'@'localhost'"}));
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("site.json"));
        const QStringList arguments = {QStringLiteral("export"), file,
                                       QStringLiteral("--dsn"),  QString::fromStdString(TestDatabase::Dsn()),
                                       QStringLiteral("--user"), QStringLiteral("odd")};
        const Outcome outcome =
            Run(arguments, WithPassword(Console(folder.filePath(QStringLiteral("config"))), password));
        // The accounts are dropped before any assertion, so a failure does not leave them on the
        // server.
        QVERIFY(TestDatabase::Run({"DROP USER 'odd'@'127.0.0.1'", "DROP USER 'odd'@'localhost'"}));
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
        // The export really read the database, so the login succeeded with the blanks kept.
        QVERIFY(FileBytes(file).contains("\"CtiAddr\": \"base\""));
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>(
            "arguments"); // "<file>" stands for a valid file, "<dsn>" for the data source
        QTest::addColumn<QString>("password"); // TARVEX_PASSWORD; "<test>" the test server's, "<none>" unset
        QTest::addColumn<QString>("said");
        // Every row expects exit 2, nothing on standard output and an unchanged database; "said"
        // is the part the error message must hold.
        const QString test = QStringLiteral("<test>");
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("diff"), QStringLiteral("<file>"), QStringLiteral("--frobnicate")}
            << test << "frobnicate";
        QTest::newRow("no file") << QStringList{QStringLiteral("export")} << test << "用法";
        // Without a display, a mistyped command must not end in the window's start-up.
        QTest::newRow("mistyped command")
            << QStringList{QStringLiteral("exprot"), QStringLiteral("<file>")} << test << "用法";
        QTest::newRow("two files") << QStringList{QStringLiteral("diff"), QStringLiteral("<file>"),
                                                  QStringLiteral("<file>"), QStringLiteral("<dsn>")}
                                   << test << "用法";
        QTest::newRow("no data source")
            << QStringList{QStringLiteral("diff"), QStringLiteral("<file>")} << test << "未指定数据源";
        QTest::newRow("wrong password")
            << QStringList{QStringLiteral("diff"), QStringLiteral("<file>"), QStringLiteral("<dsn>")}
            << "wrong"
            << "无法连接数据源";
        // No terminal to ask on and no password anywhere: the refusal says where one may come from.
        QTest::newRow("no password at all")
            << QStringList{QStringLiteral("diff"), QStringLiteral("<file>"), QStringLiteral("<dsn>")}
            << "<none>"
            << "未提供密码";
        // Console advice, not the window's.
        QTest::newRow("unknown data source")
            << QStringList{QStringLiteral("diff"), QStringLiteral("<file>"), QStringLiteral("--dsn"),
                           QStringLiteral("no_such_source")}
            << test << "odbcinst -q -s";
        // Its session is checked with the first read: a session refused there is still the login's.
        QTest::newRow("a session the program cannot use")
            << QStringList{QStringLiteral("export"), QStringLiteral("<file>"), QStringLiteral("<unfit dsn>")}
            << test
            << QString::fromStdString("无法连接数据源 " + TestDatabase::Dsn() +
                                      "_unfit：数据库连接的字符集是 latin1");
        QTest::newRow("missing file")
            << QStringList{QStringLiteral("import"), QStringLiteral("/nonexistent/site.json"),
                           QStringLiteral("--yes"), QStringLiteral("<dsn>")}
            << test << "文件不存在";
        QTest::newRow("file of another version")
            << QStringList{QStringLiteral("import"), QStringLiteral("<version 9>"), QStringLiteral("--yes"),
                           QStringLiteral("<dsn>")}
            << test << "版本 9 不受支持";
        // The password is wrong as well, so only a file check that comes before the login can
        // produce this message.
        QTest::newRow("broken file refused before a login")
            << QStringList{QStringLiteral("diff"), QStringLiteral("<version 9>"), QStringLiteral("<dsn>")}
            << "wrong"
            << "版本 9 不受支持";
        // The folder does not exist, so writing fails after a successful login and read.
        QTest::newRow("export where nothing can be written")
            << QStringList{QStringLiteral("export"), QStringLiteral("/nonexistent/site.json"),
                           QStringLiteral("<dsn>")}
            << test << "无法写入文件";
    }

    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, password);
        QFETCH(QString, said);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("site.json"));
        QByteArray exported;
        std::string error;
        // A valid file built in process from the configuration data, written fresh for each row.
        QVERIFY(CCfgFile::ToJson(*GetCfgData(), exported, error) && WriteBytes(file, exported));
        const QString otherVersion = folder.filePath(QStringLiteral("v9.json"));
        // The same file with its version set to 9. If the text "\"version\": 1" were not there,
        // nothing would change and the version rows would fail.
        QVERIFY(WriteBytes(otherVersion, QByteArray(exported).replace("\"version\": 1", "\"version\": 9")));
        QStringList resolved;
        // Placeholders become real arguments. "<dsn>" and "<unfit dsn>" each become two options;
        // every other argument stays as written.
        for (const QString& argument : arguments) {
            if (argument == QLatin1String("<dsn>"))
                resolved += DataSource();
            else if (argument == QLatin1String("<unfit dsn>"))
                resolved << QStringLiteral("--dsn") << QString::fromStdString(TestDatabase::Dsn() + "_unfit")
                         << QStringLiteral("--user") << QString::fromStdString(TestDatabase::User());
            else if (argument == QLatin1String("<file>"))
                resolved << file;
            else if (argument == QLatin1String("<version 9>"))
                resolved << otherVersion;
            else
                resolved << argument;
        }
        const std::string secret =
            password == QLatin1String("<test>") ? TestDatabase::Password() : password.toStdString();
        const QProcessEnvironment console = Console(folder.filePath(QStringLiteral("config")));
        const Outcome outcome =
            Run(resolved, password == QLatin1String("<none>") ? console : WithPassword(console, secret));
        // The DSN list text must never appear: console failures give console advice.
        QVERIFY2(outcome.exitCode == 2 && outcome.err.contains(said) &&
                     !outcome.err.contains(QStringLiteral("DSN 列表")),
                 qPrintable(Shown(outcome)));
        QVERIFY(outcome.out.isEmpty());
        // No failure may have written: CtiAddr is still the sample's "base".
        QCOMPARE(Setting("conf_system", "CtiAddr"), std::string("base"));
    }

    void configurationNotReadWholeIsNeitherExportedNorCompared()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("site.json"));
        QByteArray exported;
        std::string error;
        // The file is written before the table is dropped, so it still holds a full configuration.
        QVERIFY(CCfgFile::ToJson(*GetCfgData(), exported, error) && WriteBytes(file, exported));
        // With one table missing, the configuration cannot be read whole.
        QVERIFY(TestDatabase::DropTables({"conf_sip_account"}));
        const QProcessEnvironment console =
            WithPassword(Console(folder.filePath(QStringLiteral("config"))), TestDatabase::Password());
        // Each command gets --yes so that the import does not stop at a question; export writes to
        // its own target, diff and import read the file.
        for (const char* command : {"export", "diff", "import"}) {
            const QString target = folder.filePath(QStringLiteral("again.json"));
            const Outcome outcome =
                Run(QStringList{QString::fromLatin1(command),
                                command == std::string("export") ? target : file, QStringLiteral("--yes")} +
                        DataSource(),
                    console);
            // Each fails with 2 and names the missing table.
            QVERIFY2(outcome.exitCode == 2 && outcome.err.contains(QStringLiteral("conf_sip_account")),
                     qPrintable(Shown(outcome)));
            // The export must not leave a file built from a partial read.
            QVERIFY(!QFile::exists(target));
        }
    }

    // `tarvex backups` lists the backups newest first without a login; `tarvex import` of one
    // restores its group alone, whatever the database holds in the others.
    void backupsListedAndRestored()
    {
        // A settings and data folder of its own, so the backup list starts empty.
        TestSettings own;
        QTemporaryDir folder;
        const QProcessEnvironment console =
            WithPassword(Console(folder.filePath(QStringLiteral("config"))), TestDatabase::Password());
        Outcome outcome = Run({QStringLiteral("backups")}, console);
        QVERIFY2(outcome.exitCode == 0 && outcome.out.contains(QStringLiteral("还没有备份")),
                 qPrintable(Shown(outcome)));

        // A save made in process. It sets CtiAddr to "wrong" and must produce a backup, whose path
        // comes back in the outcome.
        GetCfgData()->CtiAddr = "wrong";
        const CfgWriteOutcome saved = GetCfgDb()->Save(CfgGroup::System, nullptr);
        QVERIFY(saved.IsWritten());
        const QString backup = QString::fromStdString(saved.backup);
        // A line added after the backup, in another group, which the restore must leave alone.
        QVERIFY(TestDatabase::Run({"INSERT INTO conf_line (id, type, value) VALUES (7777, 0, 'since')"}));

        outcome = Run({QStringLiteral("backups")}, console);
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
        // The newest backup is the first line; its tab-separated fields are path, an unchecked
        // field, data source and group name.
        const QStringList fields = outcome.out.split(QLatin1Char('\n')).value(0).split(QLatin1Char('\t'));
        QCOMPARE(fields.value(0), backup);
        QCOMPARE(fields.value(2), QString::fromStdString(TestDatabase::Dsn()));
        QCOMPARE(fields.value(3), QStringLiteral("中间件配置"));

        // The backup file is imported like any configuration file.
        outcome = Run(QStringList{QStringLiteral("import"), backup, QStringLiteral("--yes")} + DataSource(),
                      console);
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
        // A backup of one group speaks of that group alone.
        QVERIFY2(outcome.out.contains(QStringLiteral("CTI地址：\"wrong\" -> \"base\"")) &&
                     !outcome.out.contains(QStringLiteral("线路配置")) &&
                     !outcome.out.contains(QStringLiteral("设备配置")),
                 qPrintable(outcome.out));
        QCOMPARE(Setting("conf_system", "CtiAddr"), std::string("base"));
        // The lines group keeps the row added after the backup.
        QCOMPARE(TestDatabase::Rows("SELECT value FROM conf_line WHERE id = 7777", 1), Texts{"since"});
    }

    // A list written from a file and exported again gives the file back byte for byte, hard
    // texts and all: UTF-8 with its byte-order mark, CR LF, the grids' names, quoting where needed.
    void sheetsComeBackByteForByte_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("table");
        // Commas, quotes, a line break inside a field, an empty value, a large number and trailing
        // backslashes, each of which must survive both import and export.
        QTest::newRow("extensions") << QStringLiteral("extensions")
                                    << QByteArray("分机号,接入密码\r\n7,\r\n8001,\"引号\"\"，逗号,\"\r\n"
                                                  "8002,\"换行\r\n第二行\"\r\n4294967,back\\slash\\\r\n")
                                    << QStringLiteral("conf_line");
        // The extremes of a 32-bit int, a negative id and a port of 65535, plus a field with a
        // bare LF that is not counted as a record break.
        QTest::newRow("sip accounts")
            << QStringLiteral("sip-accounts")
            << QByteArray("ID,账户,鉴权账户,密码,注册地址,注册端口,是否注册,注册间隔\r\n"
                          "-3,\"a,b\",\"\"\"q\"\"\",密码\\,host.example,1,false,-2147483648\r\n"
                          "12,中文账户,\"x\ny\",,10.0.0.1,65535,true,2147483647\r\n")
            << QStringLiteral("conf_sip_account");
        QTest::newRow("trunk items") << QStringLiteral("trunk-items")
                                     << QByteArray("ID,设备节点,设备板号,数字中继口,SIP账号ID\r\n"
                                                   "1,0,0,-1,12\r\n2,1,2,3,-1\r\n")
                                     << QStringLiteral("conf_trunk_item");
        // A prefix holding a comma and a caller holding a quote must be quoted again on export
        // exactly as in the input.
        QTest::newRow("trunk matches") << QStringLiteral("trunk-matches")
                                       << QByteArray("ID,字冠,透传号码,中继项ID,优先级\r\n"
                                                     "1,9,,1,1\r\n2,\"0,\",\"中\"\"文\",2,4\r\n3,9,,2,3\r\n")
                                       << QStringLiteral("conf_trunk_match");
    }
    void sheetsComeBackByteForByte()
    {
        QFETCH(QString, list);
        QFETCH(QByteArray, rows);
        QFETCH(QString, table);
        QTemporaryDir folder;
        const QProcessEnvironment console =
            WithPassword(Console(folder.filePath(QStringLiteral("config"))), TestDatabase::Password());
        const QString in = folder.filePath(QStringLiteral("in.csv"));
        const QString out = folder.filePath(QStringLiteral("out.csv"));
        // The UTF-8 byte-order mark goes in front of the rows; the export must write it back.
        const QByteArray file = QByteArray("\xEF\xBB\xBF") + rows;
        QVERIFY(WriteBytes(in, file));

        // --replace puts the sheet in place of the table's rows, so the count and the export below
        // see only the sheet.
        Outcome outcome = Run(QStringList{QStringLiteral("import-csv"), list, in, QStringLiteral("--replace"),
                                          QStringLiteral("--yes")} +
                                  DataSource(),
                              console);
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
        // The program reports which encoding it read; here it found the byte-order mark.
        QVERIFY2(outcome.out.contains(QStringLiteral("已按 UTF-8（带BOM） 读取")), qPrintable(outcome.out));
        // Each of these lists is written as part of the lines group.
        QVERIFY2(outcome.out.endsWith(QStringLiteral("已写入：线路配置\n")), qPrintable(outcome.out));
        // Records are the CR LF breaks, minus breaks inside a quoted field and minus the header.
        // For extensions: 6 CR LF, 1 inside "换行…第二行" and 1 header, so 4. For SIP accounts the LF
        // inside "x\ny" is no CR LF: 3 minus 1 gives 2.
        const int records = int(rows.count("\r\n")) - int(rows.count("\r\n第二行")) - 1;
        // For conf_line only rows of type 0 count, so any other rows in that table do not disturb
        // the total.
        QCOMPARE(TestDatabase::Rows("SELECT COUNT(*) FROM " + table.toStdString() +
                                        (table == QLatin1String("conf_line") ? " WHERE type = 0" : ""),
                                    1),
                 Texts{std::to_string(records)});

        outcome = Run(QStringList{QStringLiteral("export-csv"), list, out} + DataSource(), console);
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
        // The exported file must equal the input byte for byte, mark included.
        QCOMPARE(FileBytes(out), file);
    }

    // A GBK file from a Chinese spreadsheet, merged after the question: the answer decides.
    void gbkSheetMergedOnTheAnswer()
    {
        QTemporaryDir folder;
        const QProcessEnvironment console =
            WithPassword(Console(folder.filePath(QStringLiteral("config"))), TestDatabase::Password());
        const QString in = folder.filePath(QStringLiteral("gbk.csv"));
        // 分机号,接入密码 / 9001,密码
        QVERIFY(WriteBytes(in, QByteArray("\xB7\xD6\xBB\xFA\xBA\xC5,\xBD\xD3\xC8\xEB\xC3\xDC\xC2\xEB\r\n"
                                          "9001,\xC3\xDC\xC2\xEB\r\n")));
        // Without --yes or --replace the import asks, and merges into the existing rows.
        const QStringList command =
            QStringList{QStringLiteral("import-csv"), QStringLiteral("extensions"), in} + DataSource();
        // Two-column rows come back joined, so this is one text per row and its size is the row
        // count.
        const Texts before = TestDatabase::Rows("SELECT id, value FROM conf_line ORDER BY id", 2);

        Outcome outcome = Run(command, console, "n\n");
        // "n" refuses with 1, after reporting the encoding, the record count in merge mode and the
        // extension to be added.
        QVERIFY2(outcome.exitCode == 1, qPrintable(Shown(outcome)));
        QVERIFY2(outcome.out.contains(QStringLiteral("已按 GBK 读取")) &&
                     outcome.out.contains(QStringLiteral("1 条分机记录（合并）")) &&
                     outcome.out.contains(QStringLiteral("分机 9001：新增")),
                 qPrintable(outcome.out));
        // The refusal left the table exactly as before.
        QCOMPARE(TestDatabase::Rows("SELECT id, value FROM conf_line ORDER BY id", 2), before);

        outcome = Run(command, console, "y\n");
        QVERIFY2(outcome.exitCode == 0, qPrintable(Shown(outcome)));
        QCOMPARE(TestDatabase::Rows("SELECT value FROM conf_line WHERE id = 9001", 1), Texts{"密码"});
        // Merged: what was there stays.
        QCOMPARE(TestDatabase::Rows("SELECT COUNT(*) FROM conf_line", 1),
                 Texts{std::to_string(before.size() + 1)});
    }

    // A colleague who saves after the differences are listed, while the command waits for its
    // "y", is not written over: the import is refused, and run again it shows the new ones.
    void aColleaguesChangeWhileAskingRefusesTheImport()
    {
        QTemporaryDir folder;
        const QString in = folder.filePath(QStringLiteral("extensions.csv"));
        // LF line endings and no byte-order mark, unlike the other sheets.
        QVERIFY(WriteBytes(in, "分机号,接入密码\n9001,new\n"));
        // Started directly instead of through Run, so that the test can act while the program
        // waits for its answer.
        QProcess process;
        process.setProcessEnvironment(
            WithPassword(Console(folder.filePath(QStringLiteral("config"))), TestDatabase::Password()));
        process.start(QStringLiteral(TARVEX_EXECUTABLE),
                      QStringList{QStringLiteral("import-csv"), QStringLiteral("extensions"), in} +
                          DataSource());
        QByteArray out;
        // Polls the output until the extension to be added is listed; the program has then read
        // the database and waits for the answer.
        QVERIFY(QTest::qWaitFor(
            [&] {
                process.waitForReadyRead(100);
                out += process.readAllStandardOutput();
                return out.contains("分机 9001：新增");
            },
            kRunLimitMs));
        // The colleague's row is written over another connection after that listing.
        QVERIFY(TestDatabase::Run({"INSERT INTO conf_line (id, type, value) VALUES (9100, 0, 'colleague')"}));
        process.write("y\n");
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(kRunLimitMs));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // Exit 2 with messages saying the data was changed by others and asking to run again.
        QCOMPARE(process.exitCode(), 2);
        QVERIFY2(err.contains(QStringLiteral("已被他人修改")) && err.contains(QStringLiteral("请重新运行")),
                 qPrintable(err));
        // Only the colleague's row exists: 9001 was not written, and 9100 is still there.
        QCOMPARE(TestDatabase::Rows("SELECT value FROM conf_line WHERE id IN (9001, 9100) ORDER BY id", 1),
                 Texts{"colleague"});
    }

    // A sheet with problems, or an unknown list, is refused before any login: here there is
    // no data source to log in to, and the message is the file's.
    void sheetsRefusedBeforeALogin_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        // The error names the row and the column of the bad value.
        QTest::newRow("problems") << QStringList{QStringLiteral("import-csv"), QStringLiteral("sip-accounts")}
                                  << QByteArray("ID,是否注册\n1,maybe\n")
                                  << QStringLiteral("第 2 行“是否注册”列");
        QTest::newRow("list unknown")
            << QStringList{QStringLiteral("import-csv"), QStringLiteral("lines")} << QByteArray("ID\n1\n")
            << QStringLiteral("没有名为 lines 的表，可用的表：extensions、sip-accounts、"
                              "trunk-items、trunk-matches");
        // export-csv with only a path and no list name gets the usage error.
        QTest::newRow("no list") << QStringList{QStringLiteral("export-csv")} << QByteArray()
                                 << QStringLiteral("用法：");
    }
    void sheetsRefusedBeforeALogin()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("f.csv"));
        QVERIFY(WriteBytes(path, file));
        // The fetched copy of the arguments gets the file's path appended. No data source and no
        // password are given, so any login attempt would fail with a data-source message.
        const Outcome outcome = Run(arguments << path, Console(folder.filePath(QStringLiteral("config"))));
        QVERIFY2(outcome.exitCode == 2 && outcome.err.contains(error), qPrintable(Shown(outcome)));
        // The message comes from the file or the arguments; mentioning a data source would mean a
        // login was tried first.
        QVERIFY2(!outcome.err.contains(QStringLiteral("数据源")), qPrintable(Shown(outcome)));
    }
};

// The test process needs no window of its own. The moc file is included because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
