// The window reads the database again: after an initialisation (the pages' unsaved edits
// kept), on 重新读取 (F5) with its question about unsaved edits, after the data source dialog;
// and what it says when the configuration could not be read whole.
#include "config/catalogue/CfgGroups.h"
#include "config/database/CCfgDb.h"
#include "config/database/CQuietProgress.h"
#include "config/database/CfgLoadAdvice.h"
#include "config/document/CCfgDocument.h"
#include "controls/CIpAddressEdit.h"
#include "db/IOtlConnection.h"
#include "support/ConfigTables.h"
#include "support/MainWindowHost.h"
#include "support/MessageRecorder.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "support/TestSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>

namespace {

using Texts = std::vector<std::string>;

const std::vector<std::string> kCfgTables = {"conf_system",     "conf_ivr_flow",   "conf_dev",
                                             "conf_line",       "conf_vs",         "conf_sip_account",
                                             "conf_trunk_item", "conf_trunk_match"};

/// Loads the window's document from the test database, as start-up does.
void LoadAsAtStartUp()
{
    CQuietProgress progress;
    GetCfgDb()->LoadCfg(progress);
}

std::string Setting(const char* name)
{
    const Texts rows =
        TestDatabase::Rows("SELECT value FROM conf_system WHERE name = '" + std::string(name) + "'", 1);
    return rows.empty() ? "<none>" : rows.front();
}

/// Runs the initialisation dialog from the window's menu: MySQL, the configuration tables.
void Initialise(const MainWindowHost& window)
{
    WhenModalOpens([](QWidget* modal) {
        modal->findChild<QComboBox*>(QStringLiteral("cbDbType"))->setCurrentIndex(DbTypeMySql);
        modal->findChild<QCheckBox*>(QStringLiteral("chkCreateCfg"))->setChecked(true);
        ClickButton(modal, "btnOk");
    });
    window.Trigger("actionDbInit");
}

} // namespace

class TestReadAgain : public QObject
{
    Q_OBJECT

    TestSettings m_userSettings;

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestDatabase::Connect()); }

    // A database without configuration tables says so at the start and after reading.
    void adviceAfterALoad_data()
    {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QString>("advice");
        QTest::newRow("every table there") << QStringList() << QString();
        QTest::newRow("no configuration table")
            << QStringList{QStringLiteral("<all>")}
            << QStringLiteral("数据库中还没有配置表：请用 数据库 → 初始化数据库 创建");
        QTest::newRow("two missing")
            << QStringList{QStringLiteral("conf_dev"), QStringLiteral("conf_trunk_match")}
            << QStringLiteral(
                   "数据库中缺少这些配置表：conf_dev、conf_trunk_match。\r\n请用 数据库 → 初始化数据库 "
                   "创建（会清空已有的配置表，请先导出配置）。");
    }
    void adviceAfterALoad()
    {
        QFETCH(QStringList, dropped);
        QFETCH(QString, advice);
        QVERIFY(ConfigTables::CreateEmpty());
        std::vector<std::string> tables;
        for (const QString& table : dropped) {
            if (table == QLatin1String("<all>"))
                tables = kCfgTables;
            else
                tables.push_back(table.toStdString());
        }
        QVERIFY(TestDatabase::DropTables(tables));
        LoadAsAtStartUp();
        QCOMPARE(QString::fromStdString(
                     CfgLoadAdvice(*IOtlConnection::getInstance(), GetCfgDocument()->LoadReport())),
                 advice);
    }

    // A group that could not be read for another reason is named, with what to do.
    void adviceForAGroupNotReadWhole()
    {
        QVERIFY(ConfigTables::CreateEmpty());
        QVERIFY(TestDatabase::Run({"ALTER TABLE conf_sip_account DROP COLUMN reg"}));
        LoadAsAtStartUp();
        const QString advice = QString::fromStdString(
            CfgLoadAdvice(*IOtlConnection::getInstance(), GetCfgDocument()->LoadReport()));
        QVERIFY2(advice.startsWith(QStringLiteral("这些配置未能从数据库完整读取")) &&
                     advice.contains(QStringLiteral("线路配置：")) &&
                     advice.contains(QStringLiteral("重新读取（F5）")) &&
                     !advice.contains(QStringLiteral("中间件配置：")),
                 qPrintable(advice));
        QVERIFY(ConfigTables::CreateEmpty());
    }

    // A group not read whole is refused by a save, which says to read again; once the table
    // is mended (or a node is back in its cluster), reading again lets the same window save.
    void aGroupNotReadWholeIsSavedOnceReadAgain()
    {
        QVERIFY(ConfigTables::CreateEmpty());
        QVERIFY(TestDatabase::Run({"ALTER TABLE conf_sip_account CHANGE reg reg_gone varchar(10)"}));
        LoadAsAtStartUp();
        MessageRecorder messages;
        MainWindowHost window;
        QVERIFY(window.Exposed());
        window.Click("btnLine");
        window.Find<QLineEdit>("editExtenCount")->setText(QStringLiteral("1"));
        window.Command("editFirstExten", QStringLiteral("8100"), "btnAddExten");
        messages.Clear();
        window.Click("btnSave");
        QCOMPARE(messages.Texts().size(), std::size_t(1));
        QVERIFY2(messages.Texts().front().find("数据库 → 重新读取”（F5）") != std::string::npos,
                 messages.Texts().front().c_str());
        QCOMPARE(TestDatabase::Rows("SELECT COUNT(*) FROM conf_line", 1), Texts{"0"});

        QVERIFY(TestDatabase::Run({"ALTER TABLE conf_sip_account CHANGE reg_gone reg varchar(10)"}));
        messages.Clear();
        QTest::keyClick(&window.dialog, Qt::Key_F5);
        messages.Clear();
        window.Click("btnSave");
        QCOMPARE(messages.Texts(), Texts{"线路配置信息保存成功"});
        QCOMPARE(TestDatabase::Rows("SELECT id FROM conf_line", 1), Texts{"8100"});
    }

    // The first day: the window started on an empty database, the user typed the middleware's
    // settings, then initialised: the same window saves them into the new tables.
    void initialisingKeepsWhatWasTypedAndSavesIt()
    {
        QVERIFY(TestDatabase::DropTables(kCfgTables));
        LoadAsAtStartUp();
        MessageRecorder messages;
        MainWindowHost window;
        QVERIFY(window.Exposed());
        window.Find<QLineEdit>("editCtiPort")->setText(QStringLiteral("9911"));
        window.Find<CIpAddressEdit>("ipCtiAddr")->SetAddress(QStringLiteral("10.0.0.6"));

        Initialise(window);
        QCOMPARE(window.Find<QLineEdit>("editCtiPort")->text(), QStringLiteral("9911"));
        QVERIFY(window.Button("btnSys")->IsMarked());
        QVERIFY(!window.Button("btnLine")->IsMarked());
        messages.Clear();
        window.Click("btnSave");
        QCOMPARE(messages.Texts(), Texts{"中间件配置信息保存成功"});
        QCOMPARE(Setting("CtiPort"), std::string("9911"));
        QCOMPARE(Setting("CtiAddr"), std::string("10.0.0.6"));
        QVERIFY(!window.Button("btnSys")->IsMarked());
    }

    // Initialising a filled database empties it after its warning: the pages show it emptied.
    void reinitialisingShowsTheEmptiedTables()
    {
        QVERIFY(ConfigTables::CreateEmpty());
        QVERIFY(TestDatabase::Run({"INSERT INTO conf_system (name, value) VALUES ('CtiPort', '4321')",
                                   "INSERT INTO conf_line (id, type, value) VALUES (8001, 0, 'pw')"}));
        LoadAsAtStartUp();
        MessageRecorder messages;
        MainWindowHost window;
        QVERIFY(window.Exposed());
        QCOMPARE(window.Find<QLineEdit>("editCtiPort")->text(), QStringLiteral("4321"));

        Initialise(window);
        QCOMPARE(window.Find<QLineEdit>("editCtiPort")->text(),
                 QString::fromStdString(GetCfgDocument()->Store().CtiPort));
        QVERIFY(GetCfgDocument()->Store().CtiPort != "4321");
        QVERIFY(GetCfgDocument()->Store().Extens.GetCount() == 0);
        for (const char* tile : {"btnSys", "btnDev", "btnLine"})
            QVERIFY2(!window.Button(tile)->IsMarked(), tile);
    }

    // 重新读取 (F5): a colleague's save shows; unsaved edits are kept or dropped as the user says.
    void readAgain_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("addr");
        QTest::addColumn<bool>("marked");
        QTest::newRow("nothing unsaved") << false << -1 << "1111"
                                         << "10.1.1.2" << false;
        QTest::newRow("keep") << true << int(MsgAnswer::Keep) << "9999"
                              << "10.1.1.2" << true;
        QTest::newRow("discard") << true << int(MsgAnswer::Discard) << "1111"
                                 << "10.1.1.2" << false;
        QTest::newRow("cancel") << true << int(MsgAnswer::Cancel) << "9999"
                                << "10.1.1.1" << true;
    }
    void readAgain()
    {
        QFETCH(bool, edited);
        QFETCH(int, answer);
        QFETCH(QString, port);
        QFETCH(QString, addr);
        QFETCH(bool, marked);
        QVERIFY(ConfigTables::CreateEmpty());
        QVERIFY(TestDatabase::Run({"INSERT INTO conf_system (name, value) VALUES ('CtiPort', '1111')",
                                   "INSERT INTO conf_system (name, value) VALUES ('CtiAddr', '10.1.1.1')"}));
        LoadAsAtStartUp();
        MessageRecorder messages;
        MainWindowHost window;
        QVERIFY(window.Active());
        if (edited)
            window.Find<QLineEdit>("editCtiPort")->setText(QStringLiteral("9999"));
        QVERIFY(TestDatabase::Run({"UPDATE conf_system SET value = '10.1.1.2' WHERE name = 'CtiAddr'"}));
        if (answer >= 0)
            messages.QueueAnswer(MsgAnswer(answer));

        QTest::keyClick(&window.dialog, Qt::Key_F5);
        if (edited) {
            QCOMPARE(messages.Messages().size(), std::size_t(1));
            QVERIFY(messages.Messages().front().buttons == MsgButtons::KeepDiscardCancel);
            QVERIFY(messages.Messages().front().text.rfind("中间件配置有尚未保存的修改", 0) == 0);
        } else {
            QVERIFY(messages.Messages().empty());
        }
        QCOMPARE(window.Find<QLineEdit>("editCtiPort")->text(), port);
        QCOMPARE(window.Find<CIpAddressEdit>("ipCtiAddr")->Address(), addr);
        QCOMPARE(window.Button("btnSys")->IsMarked(), marked);
    }

    // Kept edits are the lists the user changed: a colleague's list of the same group shows.
    void readAgainKeepsTheEditedListsOnly()
    {
        QVERIFY(ConfigTables::CreateEmpty());
        QVERIFY(TestDatabase::Run({"INSERT INTO conf_line (id, type, value) VALUES (8001, 0, 'pw')"}));
        LoadAsAtStartUp();
        MessageRecorder messages;
        MainWindowHost window;
        QVERIFY(window.Active());
        window.Click("btnLine");
        window.Find<QLineEdit>("editExtenCount")->setText(QStringLiteral("1"));
        window.Command("editFirstExten", QStringLiteral("7001"), "btnAddExten");
        QVERIFY(TestDatabase::Run({"INSERT INTO conf_sip_account VALUES (5, 'acc5', 'auth5', 'pw5', "
                                   "'10.0.0.9', 5060, 'true', 300)",
                                   "INSERT INTO conf_line (id, type, value) VALUES (8002, 0, 'pw2')"}));
        messages.QueueAnswer(MsgAnswer::Keep);
        QTest::keyClick(&window.dialog, Qt::Key_F5);
        const CCfgData& store = GetCfgDocument()->Store();
        QCOMPARE(store.SipAccounts.GetCount(), std::size_t(1));
        // The extensions as the user left them: the colleague's 8002 is not among them.
        QCOMPARE(store.Extens.GetCount(), std::size_t(2));
        QVERIFY(window.Button("btnLine")->IsMarked());
        messages.Clear();
        window.Click("btnSave");
        QVERIFY2(!messages.Texts().empty() && messages.Texts().back() == "线路配置信息保存成功",
                 messages.Texts().empty() ? "" : messages.Texts().back().c_str());
        QCOMPARE(TestDatabase::Rows("SELECT id FROM conf_line WHERE type = 0 ORDER BY id", 1),
                 (Texts{"7001", "8001"}));
        QCOMPARE(TestDatabase::Rows("SELECT account FROM conf_sip_account", 1), Texts{"acc5"});
    }
};

QTEST_MAIN(TestReadAgain)
#include "tst_readagain.moc"
