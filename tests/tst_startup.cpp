// Start-up: the cancel path of the data source dialog and the single-instance rule, the
// latter with real second processes of the program.
#include "app/CSingleInstance.h"
#include "app/CTarvexApp.h"
#include "app/CTarvexDlg.h"
#include "config/data/CCfgData.h"
#include "config/database/CCfgDb.h"
#include "config/document/CCfgDocument.h"
#include "db/CDsnSettings.h"
#include "db/IOtlConnection.h"
#include "support/ConfigTables.h"
#include "support/MessageRecorder.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "support/TestSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <unistd.h>

namespace {

/// A copy of the program under `name`: the application name is the executable's.
QString CopyOfProgram(const QTemporaryDir& folder, const QString& name)
{
    // QFile::copy does not overwrite an existing file, so any earlier copy at the path is removed
    // first. An empty result means the copy failed, and callers check for it.
    const QString path = folder.filePath(name);
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(TARVEX_EXECUTABLE), path))
        return {};
    // Makes sure the owner can run the copy before it is started as a process.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

/// Starts `program` offscreen with settings of its own under `configHome`.
void Start(QProcess& process, const QString& program, const QString& configHome)
{
    // The child inherits this process's environment. The offscreen platform lets it run without a
    // display, and its own XDG_CONFIG_HOME keeps its settings apart from the test's and from other
    // children's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    process.setProcessEnvironment(environment);
    // start does not wait, so callers follow it with waitForStarted.
    process.start(program, {});
}

/// The program has reached its data source dialog once it has read (and so created) its settings.
bool ReachedDataSourceDialog(const QString& configHome)
{
    // Gives false while the file does not yet exist, so it can be polled until the child has
    // written its [Database] group.
    QFile settings(configHome + QStringLiteral("/Tarvex.ini"));
    return settings.open(QIODevice::ReadOnly) && settings.readAll().contains("[Database]");
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cancelledDataSourceEndsWithOneMessage_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("cancel button") << false;
        QTest::newRow("close box") << true;
    }

    // Cancelling the data source dialog, by its button or its close box, must end start-up with
    // exactly one message.
    void cancelledDataSourceEndsWithOneMessage()
    {
        QFETCH(bool, closeBox);
        TestSettings settings;
        MessageRecorder messages;
        // The handler runs on the next modal window, and asserts that it is the data source dialog
        // before dismissing it.
        WhenModalOpens([closeBox](QWidget* modal) {
            QCOMPARE(modal->objectName(), QStringLiteral("CDialogDsn"));
            if (closeBox)
                modal->close();
            else
                ClickButton(modal, "btnCancel");
        });
        QVERIFY(!CTarvexApp().InitInstance());
        QCOMPARE(int(messages.Messages().size()), 1);
        const UserMessage& shown = messages.Messages().front();
        QCOMPARE(shown.text, std::string("数据源设置失败！"));
        // The program's name, whatever its executable is called.
        QCOMPARE(shown.caption, std::string("Tarvex"));
        QVERIFY(shown.icon == MsgIcon::Exclamation && shown.buttons == MsgButtons::Ok);
        // Even after a cancel, the settings file exists and holds only an empty [Database] group.
        // trimmed() keeps line endings out of the comparison.
        QFile stored(QString::fromStdString(CDsnSettings::FileName()));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll().trimmed(), QByteArray("[Database]"));
    }

    void confirmedDataSourceLoadsAndOpensTheMainWindow_data()
    {
        QTest::addColumn<QString>("missingTable");
        // pauses says whether loading is expected to hold its progress window for at least 1.5 s,
        // as it should when a table is missing.
        QTest::addColumn<bool>("pauses");
        QTest::newRow("every table there") << QString() << false;
        QTest::newRow("trunk matches missing") << QStringLiteral("conf_trunk_match") << true;
    }

    void confirmedDataSourceLoadsAndOpensTheMainWindow()
    {
        QFETCH(QString, missingTable);
        QFETCH(bool, pauses);
        QVERIFY(TestDatabase::Connect());
        QVERIFY(ConfigTables::CreateEmpty());
        QVERIFY(TestDatabase::Run({"INSERT INTO conf_system (Name, Value) VALUES ('CtiAddr', '10.9.8.7')",
                                   "INSERT INTO conf_line (id, type, value) VALUES (8001, 0, 'x')"}));
        if (!missingTable.isEmpty())
            QVERIFY(TestDatabase::DropTables({missingTable.toStdString()}));
        // Disconnecting and resetting the global configuration data means every value checked
        // afterwards comes from the loading that InitInstance does.
        IOtlConnection::getInstance()->Disconnect();
        *GetCfgData() = CCfgData();

        TestSettings settings;
        // The test database's connection is stored before start-up, so confirming the dialog with
        // OK connects to it.
        QVERIFY(CDsnSettings::Write({TestDatabase::Dsn(), TestDatabase::User(), TestDatabase::Password()}));
        MessageRecorder messages;
        QString progressText;
        QElapsedTimer clock;
        qint64 mainWindowAfterMs = -1;
        WhenModalOpens([&](QWidget* dsnDialog) {
            QCOMPARE(dsnDialog->objectName(), QStringLiteral("CDialogDsn"));
            // The clock starts when the data source dialog opens, so mainWindowAfterMs covers the
            // loading.
            clock.start();
            // Loading runs synchronously; a timer sees the progress window while it pauses.
            QTimer::singleShot(200, [&progressText] {
                for (QWidget* window : QApplication::topLevelWidgets()) {
                    if (window->objectName() == QStringLiteral("CDialogProgress") && window->isVisible())
                        progressText = window->findChild<QLabel*>(QStringLiteral("labelStatus"))->text();
                }
            });
            // This handler is registered inside the first one, so it catches the next modal
            // window, which must be the main window. Closing the main window brings up the exit
            // question that the recorder captures.
            WhenModalOpens([&](QWidget* mainWindow) {
                mainWindowAfterMs = clock.elapsed();
                QCOMPARE(mainWindow->objectName(), QStringLiteral("CTarvexDlg"));
                mainWindow->close();
            });
            // OK is clicked only after both the timer and the next handler are in place.
            ClickButton(dsnDialog, "btnOk");
        });
        // InitInstance returns false here too, once the main window has been closed.
        QVERIFY(!CTarvexApp().InitInstance());
        // Loading reports in its own window; a table missing is said once more where it stays in
        // sight, then comes the main window's exit question.
        std::vector<std::string> expected{"确定要退出Tarvex吗?"};
        // The missing-table message is expected before the exit question.
        if (!missingTable.isEmpty())
            expected.insert(
                expected.begin(),
                "数据库中缺少这些配置表：" + missingTable.toStdString() +
                    "。\r\n请用 数据库 → 初始化数据库 创建（会清空已有的配置表，请先导出配置）。");
        QCOMPARE(messages.Texts(), expected);
        QVERIFY(mainWindowAfterMs >= 0);
        // The loaded data must come from the rows inserted above: CtiAddr from conf_system and one
        // extension from conf_line.
        QCOMPARE(GetCfgData()->CtiAddr, std::string("10.9.8.7"));
        QCOMPARE(GetCfgData()->Extens.GetCount(), std::size_t(1));
        // 1500 ms separates the two cases: the paused run must take at least that long, and an
        // unpaused run must finish sooner.
        if (pauses) {
            QVERIFY2(mainWindowAfterMs >= 1500, qPrintable(QString::number(mainWindowAfterMs)));
            QCOMPARE(progressText, QStringLiteral("中继匹配配置信息读取失败！"));
        } else {
            QVERIFY2(mainWindowAfterMs < 1500, qPrintable(QString::number(mainWindowAfterMs)));
        }
    }

    // This test process plays the running instance. Its minimized main window must be restored and
    // activated once by a second start under the same executable name.
    void secondStartRaisesTheRunningMainWindow()
    {
        QTemporaryDir folder;
        const QString configHome = folder.filePath(QStringLiteral("config"));
        // Same executable name as this process: the same application.
        const QString sameName = CopyOfProgram(folder, QCoreApplication::applicationName());
        QVERIFY(!sameName.isEmpty());

        CTarvexDlg mainWindow(*GetCfgDocument(), *IOtlConnection::getInstance());
        mainWindow.showMinimized();
        QVERIFY(mainWindow.isMinimized());

        QProcess second;
        Start(second, sameName, configHome);
        QVERIFY(second.waitForStarted());
        // The second process is given 10 s to finish on its own. Exit code 0 means it ended
        // normally after handing over.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 10000);
        QCOMPARE(second.exitCode(), 0);
        // The activation reaches this process asynchronously, so QTRY_COMPARE polls for it.
        QTRY_COMPARE(mainWindow.Marker().ActivationCount(), 1);
        QVERIFY(!mainWindow.isMinimized());
        QVERIFY(mainWindow.isVisible());
        // It ended before it showed a window of its own.
        QVERIFY(!ReachedDataSourceDialog(configHome));
    }

    // The marker must sit directly in the user's runtime folder, and that folder must grant no
    // group or other permissions.
    void markerLivesInTheUsersRuntimeFolder()
    {
        const QString appName = QCoreApplication::applicationName();
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        const QString marker = CSingleInstance::MarkerPath(appName);
        QCOMPARE(QFileInfo(marker).absolutePath(), QFileInfo(runtime).absoluteFilePath());
        // A folder only its owner can enter.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QVERIFY(!(QFile::permissions(runtime) & others));

        // Something in the shared temporary folder under the old name stops nothing.
        const QString shared =
            QDir::temp().filePath(appName + QLatin1Char('-') + QString::number(::getuid()));
        QFile squatter(shared);
        QVERIFY(squatter.open(QIODevice::WriteOnly));
        squatter.close();
        QFile::setPermissions(shared, QFile::Permissions());
        CTarvexDlg mainWindow(*GetCfgDocument(), *IOtlConnection::getInstance());
        QVERIFY(QFileInfo::exists(marker));
        QVERIFY(CSingleInstance::ActivateRunning(appName));
        QTRY_COMPARE(mainWindow.Marker().ActivationCount(), 1);
        // Owner permissions are restored first so the file can be removed.
        QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(shared);
    }

    // Two starts that must not hand over: one while the first instance is still in its data source
    // dialog, and one of a copy under another executable name.
    void otherStartsRunOnTheirOwn_data()
    {
        QTest::addColumn<bool>("mainWindowOpen");
        QTest::addColumn<QString>("name");
        QTest::newRow("first instance still in its data source dialog")
            << false << QCoreApplication::applicationName();
        QTest::newRow("copy under another name") << true << QStringLiteral("tarvex_other_name");
    }

    void otherStartsRunOnTheirOwn()
    {
        QFETCH(bool, mainWindowOpen);
        QFETCH(QString, name);
        QTemporaryDir folder;
        const QString configHome = folder.filePath(QStringLiteral("config"));
        const QString program = CopyOfProgram(folder, name);
        QVERIFY(!program.isEmpty());

        // Only one of mainWindow and first is used in a given row. A QProcess that was never
        // started is still passed to the kill loop below.
        std::unique_ptr<CTarvexDlg> mainWindow;
        QProcess first;
        if (mainWindowOpen) {
            mainWindow = std::make_unique<CTarvexDlg>(*GetCfgDocument(), *IOtlConnection::getInstance());
            mainWindow->show();
        } else {
            // A first instance of the same program that has not got past its data source dialog.
            const QString firstHome = folder.filePath(QStringLiteral("first"));
            Start(first, program, firstHome);
            QVERIFY(first.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(ReachedDataSourceDialog(firstHome), 10000);
        }
        QProcess other;
        Start(other, program, configHome);
        QVERIFY(other.waitForStarted());
        // Reaching the data source dialog proves the other start went on by itself instead of
        // exiting after a hand-over.
        QTRY_VERIFY_WITH_TIMEOUT(ReachedDataSourceDialog(configHome), 10000);
        QCOMPARE(other.state(), QProcess::Running);
        // The running main window must get no activation from a program under another name.
        if (mainWindow)
            QCOMPARE(mainWindow->Marker().ActivationCount(), 0);
        else
            QCOMPARE(first.state(), QProcess::Running);
        // Both processes are killed and waited for, so no child outlives the test; first may never
        // have been started.
        for (QProcess* process : {&other, &first}) {
            process->kill();
            process->waitForFinished();
        }
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
