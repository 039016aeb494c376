// The database initialisation dialog: its form, the refusals, the confirmation, the report,
// and the keyboard; the MySQL set-up on the private test server, the SQL Server set-up with
// recorded statements.
#include "config/catalogue/CfgGroups.h"
#include "config/formats/CCfgBackups.h"
#include "controls/CMessageBox.h"
#include "controls/UserMessage.h"
#include "db/IOtlConnection.h"
#include "dialogs/CDialogDbInit.h"
#include "support/ConfigTables.h"
#include "support/FocusChain.h"
#include "support/MessageRecorder.h"
#include "support/Mnemonics.h"
#include "support/ModalDriver.h"
#include "support/RecordingConnection.h"
#include "support/SchemaInfo.h"
#include "support/TestDatabase.h"
#include "support/TestSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// The eight configuration tables, in the order the SQL Server set-up truncates them. conf_system
// comes first, which is why blocking it stops that family at once and why it is the first table
// dropped on MySQL.
const std::vector<std::string> kCfgTables = {"conf_system",     "conf_ivr_flow",   "conf_dev",
                                             "conf_line",       "conf_vs",         "conf_sip_account",
                                             "conf_trunk_item", "conf_trunk_match"};
// The eleven statistics tables. stat_callid is first: the SQL Server set-up truncates it and adds
// its counter row before truncating the others from index 1.
const std::vector<std::string> kStatTables = {"stat_callid",     "rep_host",         "rep_trunk_call_in",
                                              "rep_ext_call_in", "rep_ext_call_out", "rep_ivr_call_out",
                                              "rep_fax",         "rep_transfer",     "rep_conference",
                                              "rep_agent_state", "rep_agent_detail"};

// kQuestion is the yes/no confirmation; a report ends with kDone when everything was created and
// with kNotAllDone when anything failed.
const char* const kQuestion = "您确定要创建相关数据库表吗？此操作将清空原有的同名数据库表的所有数据!";
const char* const kDone = "数据库表创建完成";
const char* const kNotAllDone = "数据库表没有全部创建成功";

// Controls are found by object name; form checks that every direct child has one.
QComboBox* Combo(QWidget* dialog)
{
    return dialog->findChild<QComboBox*>(QStringLiteral("cbDbType"));
}

QCheckBox* Box(QWidget* dialog, const char* name)
{
    return dialog->findChild<QCheckBox*>(QString::fromLatin1(name));
}

QPushButton* Button(QWidget* dialog, const char* name)
{
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Indexes follow the combo's entries: 0 is SQLServer, 1 MySQL, 2 Oracle, and -1 leaves no entry
// selected.
void Choose(QWidget* dialog, int dbType, bool cfg, bool stat)
{
    Combo(dialog)->setCurrentIndex(dbType);
    Box(dialog, "chkCreateCfg")->setChecked(cfg);
    Box(dialog, "chkCreateStat")->setChecked(stat);
}

// Converts the recorded message texts, in the order they were shown.
QStringList Texts(const MessageRecorder& messages)
{
    QStringList texts;
    for (const std::string& text : messages.Texts())
        texts << QString::fromStdString(text);
    return texts;
}

// The constants are UTF-8 bytes, decoded as such for comparison with texts taken from std::string.
QString Text(const char* text)
{
    return QString::fromUtf8(text);
}

// Reads the SQL Server procedure script from the application's resources, or returns empty when it
// cannot be opened; sqlServerSetUp insists on a non-empty script so an empty statement can never
// count as the script.
QByteArray SqlServerScript()
{
    QFile file(QStringLiteral(":/sql/proc_DataAnalysis_sqlserver.sql"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// "operation: statement" for each call that writes; the procedure script shows as "<script>".
QStringList Calls(const RecordingConnection& connection)
{
    // The script is matched whole, so only a call sending the complete text shows as "<script>".
    const std::string script = SqlServerScript().toStdString();
    QStringList calls;
    for (const RecordingConnection::Call& call : connection.Writes())
        calls << QString::fromStdString(call.operation + ": " + (call.sql == script ? "<script>" : call.sql));
    return calls;
}

// Builds the expected truncate calls from index from onward; from 1 skips stat_callid, which has
// its own truncate and insert.
QStringList Truncates(const std::vector<std::string>& tables, std::size_t from = 0)
{
    QStringList calls;
    for (std::size_t index = from; index < tables.size(); ++index)
        calls << QString::fromStdString("ExecuteSql: truncate table " + tables[index]);
    return calls;
}

// Sets each table's comment; a table dropped and created again loses it, so an empty comment
// afterwards proves the table was recreated.
bool MarkAll(const std::vector<std::string>& tables, const std::string& comment)
{
    std::vector<std::string> statements;
    for (const std::string& table : tables)
        statements.push_back("ALTER TABLE " + table + " COMMENT = '" + comment + "'");
    return TestDatabase::Run(statements);
}

// COUNT(*) over the current schema's routines gives "1" when proc_DataAnalysis exists and "0" when
// it does not.
bool ProcedureExists()
{
    return IOtlConnection::getInstance()->QueryValue(
               "SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE() AND "
               "ROUTINE_NAME = 'proc_DataAnalysis'") == "1";
}

// A notice has the fixed caption, only an OK button and no icon, unlike the confirmation question.
void VerifyNotice(const UserMessage& message)
{
    QCOMPARE(message.caption, std::string("提示"));
    QVERIFY(message.buttons == MsgButtons::Ok);
    QVERIFY(message.icon == MsgIcon::None);
}

} // namespace

// Each test builds its own dialog over the connection the instance points to: a
// RecordingConnection for form, keyboard and SQL Server checks, the real test server for MySQL
// set-ups.
class TestDbInitDialog : public QObject
{
    Q_OBJECT

    // Backups go to a folder of the test's own.
    TestSettings m_userSettings;

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestDatabase::Connect()); }

    // Only building the dialog must touch no connection at all, so the call list stays empty.
    void form()
    {
        RecordingConnection connection(DbTypeMySql);
        CDialogDbInit dialog(*IOtlConnection::getInstance());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("数据库初始化"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("labelDbType"))->text(),
                 QStringLiteral("数据库类型："));
        QComboBox* combo = Combo(&dialog);
        QVERIFY(!combo->isEditable());
        QStringList entries;
        for (int index = 0; index < combo->count(); ++index)
            entries << combo->itemText(index);
        // This order is the index mapping Choose relies on.
        QCOMPARE(entries, (QStringList{QStringLiteral("SQLServer"), QStringLiteral("MySQL"),
                                       QStringLiteral("Oracle")}));
        // The '&' marks the mnemonic letter, so Alt+P and Alt+T toggle the boxes.
        QCOMPARE(Box(&dialog, "chkCreateCfg")->text(), QStringLiteral("创建配置表(&P)"));
        QCOMPARE(Box(&dialog, "chkCreateStat")->text(), QStringLiteral("创建统计表(&T)"));
        QVERIFY(!Box(&dialog, "chkCreateCfg")->isChecked());
        QVERIFY(!Box(&dialog, "chkCreateStat")->isChecked());
        QCOMPARE(Button(&dialog, "btnOk")->text(), QStringLiteral("确定(&S)"));
        QVERIFY(Button(&dialog, "btnOk")->isDefault());
        QCOMPARE(Button(&dialog, "btnCancel")->text(), QStringLiteral("取消(&C)"));
        QVERIFY(!Button(&dialog, "btnCancel")->isDefault());
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        // Every direct child needs an object name, since the tests find controls by name.
        for (const QWidget* child : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY2(!child->objectName().isEmpty(), child->metaObject()->className());
        QVERIFY(connection.Calls().empty());
    }

    void preselection_data()
    {
        QTest::addColumn<int>("dbType");
        QTest::addColumn<QString>("selected");
        QTest::newRow("SQL Server") << int(DbTypeSqlServer) << "SQLServer";
        QTest::newRow("MySQL") << int(DbTypeMySql) << "MySQL";
        // Any type other than SQL Server and MySQL, including the unknown value 7, preselects the
        // Oracle entry.
        QTest::newRow("other") << int(DbTypeOther) << "Oracle";
        QTest::newRow("unknown value") << 7 << "Oracle";
    }

    void preselection()
    {
        QFETCH(int, dbType);
        QFETCH(QString, selected);
        RecordingConnection connection(dbType);
        CDialogDbInit dialog(*IOtlConnection::getInstance());
        QCOMPARE(Combo(&dialog)->currentText(), selected);
        QVERIFY(connection.Calls().empty());
    }

    void refusals_data()
    {
        QTest::addColumn<int>("dbType");
        QTest::addColumn<bool>("cfg");
        QTest::addColumn<bool>("stat");
        QTest::addColumn<QString>("message");
        const QString nothingTicked = QStringLiteral("请选择需要创建的数据库表！");
        const QString unsupported = QStringLiteral("目前仅支持SqlServer和MySQL数据库！");
        // The checks run in a fixed order: with nothing ticked the choice of Oracle is not
        // reached, while no selection with a box ticked counts as unsupported.
        QTest::newRow("nothing ticked") << 1 << false << false << nothingTicked;
        QTest::newRow("nothing ticked, Oracle") << 2 << false << false << nothingTicked;
        QTest::newRow("Oracle") << 2 << true << true << unsupported;
        QTest::newRow("no selection") << -1 << false << true << unsupported;
    }

    void refusals()
    {
        QFETCH(int, dbType);
        QFETCH(bool, cfg);
        QFETCH(bool, stat);
        QFETCH(QString, message);
        RecordingConnection connection(DbTypeMySql);
        MessageRecorder messages;
        CDialogDbInit dialog(*IOtlConnection::getInstance());
        dialog.show();
        Choose(&dialog, dbType, cfg, stat);

        // A refusal is only a notice: the dialog stays open and no call reaches the connection.
        ClickButton(&dialog, "btnOk");
        QCOMPARE(Texts(messages), QStringList{message});
        VerifyNotice(messages.Messages().front());
        QVERIFY(dialog.isVisible());
        QVERIFY(connection.Calls().empty());
    }

    void answeringNoWritesNothingAndStays()
    {
        RecordingConnection connection(DbTypeMySql);
        MessageRecorder messages;
        // The recorder answers the confirmation with No.
        messages.QueueAnswer(MsgAnswer::No);
        CDialogDbInit dialog(*IOtlConnection::getInstance());
        dialog.show();
        Choose(&dialog, 1, true, true);

        ClickButton(&dialog, "btnOk");
        // Answering No shows no report after the question.
        QCOMPARE(Texts(messages), QStringList{Text(kQuestion)});
        const UserMessage& question = messages.Messages().front();
        QCOMPARE(question.caption, std::string("数据库初始化"));
        // The question carries the dialog's title as caption, Yes and No buttons, and the question
        // icon.
        QVERIFY(question.buttons == MsgButtons::YesNo && question.icon == MsgIcon::Question);
        QVERIFY(connection.Writes().empty());
        QVERIFY(dialog.isVisible());
    }

    // The warning in the real box: Enter on it as it opens keeps the tables.
    void enterOnTheWarningKeepsTheTables()
    {
        RecordingConnection connection(DbTypeMySql);
        // SetMessageHandler returns the handler it replaces, put back once the click returns;
        // ShowMessageBox puts up a real QMessageBox.
        const MessageHandler before = SetMessageHandler(ShowMessageBox);
        CDialogDbInit dialog(*IOtlConnection::getInstance());
        dialog.show();
        Choose(&dialog, 1, true, true);
        bool noFocused = false;
        // Runs once the box is open, after it has focus; which button had focus is noted before
        // Return is pressed, so the check after the click shows No was the default.
        WhenModalOpens([&noFocused](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QVERIFY(WaitForFocusIn(box));
            noFocused = QApplication::focusWidget() == box->button(QMessageBox::No);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        ClickButton(&dialog, "btnOk");
        SetMessageHandler(before);
        QVERIFY(noFocused);
        QVERIFY(connection.Writes().empty());
        QVERIFY(dialog.isVisible());
    }

    // A server made read-only since the login is never initialised, whatever the account's
    // rights: refused in the same words before the warning, or, made read-only while the
    // warning stood open, before anything is backed up or dropped.
    void aServerMadeReadOnlySinceTheLoginIsRefused_data()
    {
        QTest::addColumn<bool>("installer");
        QTest::addColumn<bool>("duringTheQuestion");
        QTest::newRow("an account that may write to it, before") << false << false;
        QTest::newRow("an account that may write to it, during the question") << false << true;
        QTest::newRow("an installer's account, before") << true << false;
        QTest::newRow("an installer's account, during the question") << true << true;
    }

    void aServerMadeReadOnlySinceTheLoginIsRefused()
    {
        QFETCH(bool, installer);
        QFETCH(bool, duringTheQuestion);
        // The row in conf_line shows afterwards that nothing was dropped or emptied.
        QVERIFY(ConfigTables::CreateEmpty());
        QVERIFY(TestDatabase::Run({"INSERT INTO conf_line (id, type, value) VALUES (8001, 0, 'kept')"}));
        std::unique_ptr<IOtlConnection> account;
        if (installer) {
            // A second, independent connection logged in as the installer account named in the
            // environment.
            account = IOtlConnection::getInstance()->NewSeparate();
            std::string error;
            QVERIFY2(account->ConnectDsn(
                         TestDatabase::Dsn(), qEnvironmentVariable("TARVEX_DB_INSTALLER_USER").toStdString(),
                         qEnvironmentVariable("TARVEX_DB_INSTALLER_PASS").toStdString(), error),
                     error.c_str());
        }
        // The server's setting is changed through the test's own account, whoever initialises.
        IOtlConnection& admin = *IOtlConnection::getInstance();
        // SET GLOBAL changes the server for every session; it always goes through the test's own
        // account, whichever account the dialog uses.
        const auto readOnly = [&admin](bool on) {
            return admin.ExecuteSql(std::string("SET GLOBAL read_only = ") + (on ? "1" : "0"));
        };
        QStringList texts;
        // Records every message and answers Yes to the question and OK to notices. In the rows
        // where the server changes during the question, the handler sets read_only just before
        // answering Yes.
        const MessageHandler handler = SetMessageHandler([&](const UserMessage& message) {
            texts << QString::fromStdString(message.text);
            if (message.buttons == MsgButtons::YesNo && duringTheQuestion)
                readOnly(true);
            return message.buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
        });
        // setInstance returns the instance it replaces, restored below, so the dialog built next
        // works over the installer's connection.
        IOtlConnection* const before = installer ? IOtlConnection::setInstance(account.get()) : nullptr;
        // In the rows that wait for the question, the handler sets read_only and this call is
        // skipped; madeReadOnly is true either way.
        const bool madeReadOnly = duringTheQuestion || readOnly(true);
        CDialogDbInit dialog(*IOtlConnection::getInstance());
        dialog.show();
        Choose(&dialog, 1, true, false);
        ClickButton(&dialog, "btnOk");
        SetMessageHandler(handler);
        if (installer)
            IOtlConnection::setInstance(before);
        // Turned off before any check that could end the test, so a failure never leaves the
        // server read-only for later tests.
        QVERIFY(readOnly(false));
        QVERIFY(madeReadOnly);

        const QString refusal = QStringLiteral("数据源 ") + QString::fromStdString(TestDatabase::Dsn()) +
                                QStringLiteral(" 是只读的（可能是从库），请连接主库");
        QCOMPARE(texts, duringTheQuestion ? (QStringList{Text(kQuestion), refusal}) : QStringList{refusal});
        QVERIFY(dialog.isVisible());
        // The untouched row and an empty backup list show the refusal came before anything was
        // backed up or dropped.
        QCOMPARE(TestDatabase::Rows("SELECT value FROM conf_line", 1), std::vector<std::string>{"kept"});
        QVERIFY(CCfgBackups::List().empty());
    }

    void mySqlSetUpRunTwice()
    {
        QVERIFY(TestDatabase::DropTables(kCfgTables));
        QVERIFY(TestDatabase::DropTables(kStatTables));
        QVERIFY(TestDatabase::Run({"DROP PROCEDURE IF EXISTS proc_DataAnalysis"}));
        MessageRecorder messages;
        // DoModal blocks until the dialog closes, so the choices and the click are made from the
        // callback that runs once it is open.
        auto tickBoth = [](QWidget* modal) {
            Choose(modal, 1, true, true);
            ClickButton(modal, "btnOk");
        };

        CDialogDbInit first(*IOtlConnection::getInstance());
        WhenModalOpens(tickBoth);
        // On an empty schema both families and the procedure are created, and the report says so
        // in one message after the question.
        QCOMPARE(first.DoModal(), int(QDialog::Accepted));
        QCOMPARE(Texts(messages),
                 (QStringList{Text(kQuestion),
                              QStringLiteral(
                                  "配置表已创建。\r\n统计表已创建，存储过程 proc_DataAnalysis 已创建。\r\n") +
                                  Text(kDone)}));
        VerifyNotice(messages.Messages().back());
        for (const std::string& table : kCfgTables)
            QCOMPARE(SchemaInfo::Kind(table), std::string("BASE TABLE"));
        for (const std::string& table : kStatTables)
            QCOMPARE(SchemaInfo::Kind(table), std::string("BASE TABLE"));
        QVERIFY(ProcedureExists());

        // Comments and rows mark what the first run made, so the second run's dropping and
        // recreating can be seen.
        QVERIFY(MarkAll(kCfgTables, "first"));
        QVERIFY(MarkAll(kStatTables, "first"));
        QVERIFY(TestDatabase::Run({"INSERT INTO conf_line (id, type, value) VALUES (8001, 0, 'x')",
                                   "INSERT INTO stat_callid VALUES (2, 'other', 5)"}));
        messages.Clear();
        CDialogDbInit second(*IOtlConnection::getInstance());
        WhenModalOpens(tickBoth);
        QCOMPARE(second.DoModal(), int(QDialog::Accepted));
        // One report, which names the backup of what the tables held and says why.
        const QStringList texts = Texts(messages);
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts[0], Text(kQuestion));
        const std::vector<CCfgBackups::Entry> backups = CCfgBackups::List();
        QCOMPARE(backups.size(), std::size_t(1));
        // The only backup is of the line group, which holds the row put into conf_line, and it is
        // marked lasting.
        QVERIFY(backups[0].header.group == CfgGroup::Lines && backups[0].header.lasting);
        const QString prefix =
            QStringLiteral("初始化前的配置已备份在 ") + backups[0].path +
            QStringLiteral("\r\n配置表已创建。\r\n统计表已创建，但存储过程 proc_DataAnalysis "
                           "创建失败！\r\n创建MySQL统计表存储过程出错：\r\n");
        // The procedure was not dropped, so creating it again fails with the server's "already
        // exists" text, and the report ends with kNotAllDone.
        QVERIFY2(texts[1].startsWith(prefix) && texts[1].contains(QStringLiteral("already exists")) &&
                     texts[1].endsWith(Text(kNotAllDone)),
                 qPrintable(texts[1]));
        VerifyNotice(messages.Messages()[1]);
        // Both families were dropped and created again all the same.
        for (const std::string& table : kCfgTables)
            QCOMPARE(SchemaInfo::Comment(table), std::string());
        for (const std::string& table : kStatTables)
            QCOMPARE(SchemaInfo::Comment(table), std::string());
        QCOMPARE(IOtlConnection::getInstance()->QueryValue("SELECT COUNT(*) FROM conf_line"),
                 std::string("0"));
        // stat_callid is recreated with only its counter row 1|callid|0; the inserted row 2 is
        // gone.
        QCOMPARE(TestDatabase::Rows("SELECT id, name, value FROM stat_callid", 3),
                 std::vector<std::string>{"1|callid|0"});
    }

    void mySqlFailuresReported_data()
    {
        QTest::addColumn<bool>("blockCfg");
        QTest::addColumn<bool>("blockStat");
        QTest::addColumn<QString>("report");
        // <reason> stands for the database's message, which the test cannot know in advance.
        const QString statMade = QStringLiteral("统计表已创建，存储过程 proc_DataAnalysis 已创建。\r\n");
        const QString statFailed =
            QStringLiteral("统计表创建失败！\r\n<reason>\r\n存储过程 proc_DataAnalysis 未创建。\r\n");
        const QString cfgFailed = QStringLiteral("配置表创建失败！\r\n<reason>\r\n");
        QTest::newRow("configuration table in the way")
            << true << false << cfgFailed + statMade + Text(kNotAllDone);
        QTest::newRow("statistics table in the way")
            << false << true << QStringLiteral("配置表已创建。\r\n") + statFailed + Text(kNotAllDone);
        // A failed statistics family also leaves the procedure uncreated, which the report states.
        QTest::newRow("both in the way") << true << true << cfgFailed + statFailed + Text(kNotAllDone);
    }

    // DROP TABLE does not remove a view, so a view of the first table's name makes its CREATE fail.
    void mySqlFailuresReported()
    {
        QFETCH(bool, blockCfg);
        QFETCH(bool, blockStat);
        QFETCH(QString, report);
        QVERIFY(TestDatabase::DropTables(kCfgTables));
        QVERIFY(TestDatabase::DropTables(kStatTables));
        QVERIFY(TestDatabase::Run({"DROP PROCEDURE IF EXISTS proc_DataAnalysis"}));
        // Every table starts with a 'before' comment, so a table the set-up never reached still
        // carries it afterwards.
        std::vector<std::string> setUp;
        for (const std::string& table : kCfgTables)
            setUp.push_back("CREATE TABLE " + table + " (kept int) COMMENT = 'before'");
        for (const std::string& table : kStatTables)
            setUp.push_back("CREATE TABLE " + table + " (kept int) COMMENT = 'before'");
        if (blockCfg)
            setUp.insert(setUp.end(), {"DROP TABLE conf_system", "CREATE VIEW conf_system AS SELECT 1 AS x"});
        if (blockStat)
            setUp.insert(setUp.end(), {"DROP TABLE stat_callid", "CREATE VIEW stat_callid AS SELECT 1 AS x"});
        QVERIFY(TestDatabase::Run(setUp));
        MessageRecorder messages;
        CDialogDbInit dialog(*IOtlConnection::getInstance());
        dialog.show();
        Choose(&dialog, 1, true, true);

        ClickButton(&dialog, "btnOk");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Each failure is followed by the database's reason, a line of its own.
        const QStringList texts = Texts(messages);
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts[0], Text(kQuestion));
        // For example, "A!\r\n<reason>\r\nB" becomes the pattern ^A!\r\n[^\r\n]+\r\nB$ after
        // escaping, so each reason must be one non-empty line.
        QStringList parts = report.split(QStringLiteral("<reason>"));
        for (QString& part : parts)
            part = QRegularExpression::escape(part);
        const QRegularExpression pattern(QLatin1Char('^') + parts.join(QStringLiteral("[^\r\n]+")) +
                                         QLatin1Char('$'));
        QVERIFY2(pattern.match(texts[1]).hasMatch(), qPrintable(texts[1]));
        // From index 1, past the blocked table: a blocked family keeps 'before' on all its other
        // tables, so it stops at its first failure, while a family that succeeded has empty
        // comments.
        for (std::size_t index = 1; index < kCfgTables.size(); ++index)
            QCOMPARE(SchemaInfo::Comment(kCfgTables[index]), std::string(blockCfg ? "before" : ""));
        for (std::size_t index = 1; index < kStatTables.size(); ++index)
            QCOMPARE(SchemaInfo::Comment(kStatTables[index]), std::string(blockStat ? "before" : ""));
        // The procedure is created only on tables that were set up.
        QCOMPARE(ProcedureExists(), !blockStat);
        // The views are removed so later tests find plain table names.
        QVERIFY(TestDatabase::Run({"DROP VIEW IF EXISTS conf_system", "DROP VIEW IF EXISTS stat_callid"}));
    }

    void sqlServerSetUp_data()
    {
        QTest::addColumn<bool>("cfg");
        QTest::addColumn<bool>("stat");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("texts");
        const QStringList statCalls =
            QStringList{QStringLiteral("ExecuteSql: truncate table stat_callid"),
                        QStringLiteral("ExecuteInsert: INSERT INTO stat_callid values (1, "
                                       "'callid', 0)")};
        // Every truncate is refused, yet all eight are tried and the family is reported as
        // cleared, so a missing table does not count as a failure here.
        QTest::newRow("configuration, no table there")
            << true << false << "truncate" << Truncates(kCfgTables)
            << QStringList{Text(kQuestion), QStringLiteral("配置表已清空。\r\n") + Text(kDone)};
        // With both families ticked the order is the eight configuration truncates, the counter
        // table's truncate and insert, the other ten truncates, then the procedure script.
        QTest::newRow("both families")
            << true << true << QString()
            << Truncates(kCfgTables) + statCalls + Truncates(kStatTables, 1) +
                   QStringList{QStringLiteral("ExecuteSql: <script>")}
            << QStringList{Text(kQuestion), QStringLiteral("配置表已清空。\r\n统计表已清空，存储过程 "
                                                           "proc_DataAnalysis 已创建。\r\n") +
                                                Text(kDone)};
        // A refused insert into the counter table stops that family at once: no other statistics
        // table is truncated and the script is never sent.
        QTest::newRow("counter table missing")
            << false << true << "INSERT" << statCalls
            << QStringList{
                   Text(kQuestion),
                   QStringLiteral("统计表创建失败！\r\nrefused\r\n存储过程 proc_DataAnalysis 未创建。\r\n") +
                       Text(kNotAllDone)};
        // The script itself is refused after every table was cleared, and the report carries the
        // refusal text under the procedure failure.
        QTest::newRow("procedure refused")
            << false << true << "create procedure"
            << statCalls + Truncates(kStatTables, 1) + QStringList{QStringLiteral("ExecuteSql: <script>")}
            << QStringList{Text(kQuestion),
                           QStringLiteral("统计表已清空，但存储过程 proc_DataAnalysis 创建失败！\r\n创建SQL "
                                          "Server统计表存储过程出错：\r\nrefused\r\n") +
                               Text(kNotAllDone)};
    }

    void sqlServerSetUp()
    {
        QFETCH(bool, cfg);
        QFETCH(bool, stat);
        QFETCH(QString, refused);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, texts);
        QVERIFY(!SqlServerScript().isEmpty());
        RecordingConnection connection(DbTypeSqlServer);
        const std::string prefix = refused.toStdString();
        // The recording connection fails any statement that starts with the prefix, giving
        // "refused" as its error; an empty prefix makes nothing fail.
        if (!prefix.empty())
            connection.FailWhen([prefix](const std::string& sql) { return sql.rfind(prefix, 0) == 0; },
                                "refused");
        MessageRecorder messages;
        CDialogDbInit dialog(*IOtlConnection::getInstance());
        dialog.show();
        // Index 0 is SQL Server.
        Choose(&dialog, 0, cfg, stat);

        ClickButton(&dialog, "btnOk");
        QCOMPARE(Calls(connection), calls);
        QCOMPARE(Texts(messages), texts);
        VerifyNotice(messages.Messages().back());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // The chosen type is not checked against the connection: MySQL chosen means MySQL statements.
    void chosenTypeDecides()
    {
        // The connection reports SQL Server while MySQL is chosen.
        RecordingConnection connection(DbTypeSqlServer);
        MessageRecorder messages;
        CDialogDbInit dialog(*IOtlConnection::getInstance());
        dialog.show();
        Choose(&dialog, 1, true, false);

        ClickButton(&dialog, "btnOk");
        QVERIFY(!connection.Writes().empty());
        // The first write is the MySQL drop of conf_system, sent unchecked, not the SQL Server
        // truncate.
        QCOMPARE(connection.Writes().front().operation, std::string("ExecuteSqlNoCheck"));
        QCOMPARE(connection.Writes().front().sql, std::string("DROP TABLE conf_system"));
        QVERIFY(Texts(messages).last().endsWith(Text(kDone)));
    }

    // Every button and check box has a mnemonic, and each reaches its control.
    void mnemonics()
    {
        CDialogDbInit dialog(*IOtlConnection::getInstance());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Both lists must be empty: mnemonics that reach no control and buttons without a
        // mnemonic.
        const QStringList dead = DeadMnemonics(&dialog) + UnmarkedButtons(&dialog);
        QVERIFY2(dead.isEmpty(), qPrintable(dead.join(QLatin1Char(' '))));
    }

    void keyboard()
    {
        RecordingConnection connection(DbTypeSqlServer);
        MessageRecorder messages;
        CDialogDbInit dialog(*IOtlConnection::getInstance());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Escape cancels from any control: nothing typed is lost, nothing is run.
        for (const char* name : {"cbDbType", "chkCreateCfg", "btnOk"}) {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTest::keyClick(dialog.findChild<QWidget*>(QString::fromLatin1(name)), Qt::Key_Escape);
            QVERIFY2(!dialog.isVisible(), name);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        QVERIFY(messages.Messages().empty());
        QVERIFY(Calls(connection).empty());

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Choose(&dialog, 0, true, false);
        // Return on a check box triggers btnOk, the default button, which runs the SQL Server
        // configuration set-up.
        QTest::keyClick(Box(&dialog, "chkCreateStat"), Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(Texts(messages),
                 (QStringList{Text(kQuestion), QStringLiteral("配置表已清空。\r\n") + Text(kDone)}));
        QCOMPARE(Calls(connection), Truncates(kCfgTables));
    }

    void tabOrderAndEnterOnEachButton_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("runs");
        // Counted from the combo box: one Tab reaches chkCreateCfg, two chkCreateStat, three btnOk
        // and four btnCancel.
        QTest::newRow("Enter on OK") << 3 << int(Qt::Key_Return) << "btnOk" << true;
        // Enter on a focused Cancel button cancels rather than triggering the default OK.
        QTest::newRow("Enter on Cancel") << 4 << int(Qt::Key_Return) << "btnCancel" << false;
        QTest::newRow("keypad Enter on Cancel") << 4 << int(Qt::Key_Enter) << "btnCancel" << false;
        QTest::newRow("Space on Cancel") << 4 << int(Qt::Key_Space) << "btnCancel" << false;
    }

    void tabOrderAndEnterOnEachButton()
    {
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(QString, focused);
        QFETCH(bool, runs);
        RecordingConnection connection(DbTypeSqlServer);
        MessageRecorder messages;
        CDialogDbInit dialog(*IOtlConnection::getInstance());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        Choose(&dialog, 0, true, true);
        // Focus starts on the combo box, the first control in the tab chain.
        Combo(&dialog)->setFocus(Qt::TabFocusReason);
        const QStringList expectedFocus = {QStringLiteral("chkCreateCfg"), QStringLiteral("chkCreateStat"),
                                           QStringLiteral("btnOk"), QStringLiteral("btnCancel")};
        for (int tab = 0; tab < tabs; ++tab) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), expectedFocus.at(tab));
        }
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(runs ? QDialog::Accepted : QDialog::Rejected));
        // A cancelled dialog leaves no calls and no messages; one that runs leaves both.
        QCOMPARE(connection.Calls().empty(), !runs);
        QCOMPARE(messages.Messages().empty(), !runs);
    }

    void cancelling_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("cancel button") << false;
        QTest::newRow("close box") << true;
    }

    void cancelling()
    {
        QFETCH(bool, closeBox);
        RecordingConnection connection(DbTypeMySql);
        MessageRecorder messages;
        CDialogDbInit dialog(*IOtlConnection::getInstance());
        // DoModal blocks, so the choices and the closing are made from the callback; closing by
        // the close box gives Rejected just as Cancel does.
        WhenModalOpens([closeBox](QWidget* modal) {
            Choose(modal, 1, true, true);
            if (closeBox)
                modal->close();
            else
                ClickButton(modal, "btnCancel");
        });
        QCOMPARE(dialog.DoModal(), int(QDialog::Rejected));
        QVERIFY(messages.Messages().empty());
        QVERIFY(connection.Calls().empty());
    }

    // Tab follows the screen: top to bottom, left to right within a row, and round again.
    void tabFollowsTheScreen()
    {
        CDialogDbInit dialog(*IOtlConnection::getInstance());
        const auto [walked, onScreen] = TabRoundAndScreenOrder(dialog);
        // The walk must find more than four widgets, so a chain too short to show any order cannot
        // pass.
        QVERIFY(onScreen.size() > 4);
        QCOMPARE(walked, onScreen);
    }
};

QTEST_MAIN(TestDbInitDialog)
#include "tst_dbinitdialog.moc"
