// Configuration files from the main window on the test server: export, compare and import
// through the database menu, the viewer of the changes and its keys, the question before an
// import, the pages shown afresh afterwards, and files refused with nothing written.
#include "app/CTarvexDlg.h"
#include "config/data/CCfgData.h"
#include "config/database/CCfgDb.h"
#include "config/document/CCfgChanges.h"
#include "config/document/CCfgDocument.h"
#include "config/formats/CCfgBackups.h"
#include "config/formats/CCfgFile.h"
#include "config/formats/CCsvSheet.h"
#include "controls/CFileChooser.h"
#include "controls/CPropertyGridCtrl.h"
#include "controls/CPropertyGridProperty.h"
#include "db/CDsnSettings.h"
#include "db/IOtlConnection.h"
#include "dialogs/CDialogBackups.h"
#include "dialogs/CDialogCfgChanges.h"
#include "dialogs/CDialogCsvList.h"
#include "dialogs/CDialogHistory.h"
#include "pages/CCfgDialog.h"
#include "support/CfgFileEdits.h"
#include "support/ConfigTables.h"
#include "support/FocusChain.h"
#include "support/MainWindowHost.h"
#include "support/MessageRecorder.h"
#include "support/Mnemonics.h"
#include "support/ModalDriver.h"
#include "support/SampleConfig.h"
#include "support/ServerLog.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"
#include "support/TestSettings.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <memory>
#include <set>

namespace {

using Texts = std::vector<std::string>;

/// Answers the file chooser with the paths queued, in order (an empty one cancels), and
/// keeps what it was asked. Installed for its lifetime.
class ChooserAnswers
{
public:
    // Drives the main window against the test database to check the configuration commands of the
    // database menu: export, compare and import of JSON files, CSV sheets, the change history,
    // backup restore and conversion to InnoDB. Each test installs a MessageRecorder for messages,
    // ChooserAnswers for file choosers, and either WhenModalOpens callbacks that answer the next
    // modal dialog or a ModalGuard that rejects any dialog that opens. ServerLog records the
    // server's statements between Start and Stop, so reads and writes can be checked. init puts a
    // sample whose every text is "base" on the server, and cleanup restores the tables for the
    // next test.
    ChooserAnswers()
    {
        m_previous = CFileChooser::SetHandler([this](const CFileChooser::Request& request) {
            m_requests.push_back(request);
            // Once the queue is empty, every further request gets an empty path, which cancels.
            // Every request is kept either way, so a test can check how often and how the chooser
            // was asked.
            return m_paths.isEmpty() ? QString() : m_paths.takeFirst();
        });
    }
    // The installed handler captures this, so the previous handler must be back before the object
    // goes away.
    ~ChooserAnswers() { CFileChooser::SetHandler(std::move(m_previous)); }
    // A copy would restore m_previous a second time and leave the handler calling into the other
    // object.
    ChooserAnswers(const ChooserAnswers&) = delete;
    ChooserAnswers& operator=(const ChooserAnswers&) = delete;

    void Queue(const QString& path) { m_paths << path; }
    const std::vector<CFileChooser::Request>& Requests() const { return m_requests; }

private:
    CFileChooser::Handler m_previous;
    QStringList m_paths;
    std::vector<CFileChooser::Request> m_requests;
};

/// Ends, and names, every modal window that opens while it lives: for commands that must
/// not open one. Unlike a pending WhenModalOpens it cannot outlive its test.
class ModalGuard
{
public:
    ModalGuard()
    {
        // Polls every 10 ms instead of waiting for a signal, because a modal dialog runs its own
        // event loop and the timer still fires inside it. Only QDialog windows are rejected; any
        // other active modal widget is left alone.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                m_opened << modal->objectName();
                modal->reject();
            }
        });
        m_timer.start(10);
    }
    const QStringList& Opened() const { return m_opened; }

private:
    QTimer m_timer;
    QStringList m_opened;
};

/// The tables a write of `tables` writes: those, and the change history's.
std::set<std::string> Tables(const QStringList& tables)
{
    // The history table is always included because a write also records a history entry. For
    // example, Tables(kMiddlewareTables) gives {conf_ivr_flow, conf_system, tarvex_history}. A set
    // makes the comparison ignore order and duplicates.
    std::set<std::string> names = {"tarvex_history"};
    for (const QString& table : tables)
        names.insert(table.toStdString());
    return names;
}

// The tables of the middleware group and of the lines group. An import that changes both groups is
// expected to write the union of the two lists.
const QStringList kMiddlewareTables = {QStringLiteral("conf_ivr_flow"), QStringLiteral("conf_system")};
const QStringList kLinesTables = {QStringLiteral("conf_line"), QStringLiteral("conf_sip_account"),
                                  QStringLiteral("conf_trunk_item"), QStringLiteral("conf_trunk_match")};

struct Window : MainWindowHost
{
    /// The value of field `field` of the first record of `grid`.
    QString GridValue(const char* grid, int field) const
    {
        // An empty grid gives "<no record>" instead of a dereference, so a QCOMPARE fails with a
        // readable value rather than crashing.
        auto* control = Find<CPropertyGridCtrl>(grid);
        return control->GetPropertyCount() > 0 ? control->GetProperty(0)->GetSubItem(field)->GetValue()
                                               : QStringLiteral("<no record>");
    }
};

/// What the viewer of the changes showed, and how it ended.
struct Viewer
{
    QString title;
    QString heading;
    QString changes;
    QString warning;
    // Stays false if AnswerViewer gave up before reading the list.
    bool readOnly = false;
    // Stays empty when the focus never entered the viewer within two seconds.
    QString firstFocus;
    QString pressed; // the control that had the focus when the key went
    bool closed = false;
    // -1 means AnswerViewer never found the viewer's controls. Otherwise it holds QDialog's
    // result: 1 for accepted, 0 for rejected.
    int result = -1;
};

QString FocusName()
{
    // Empty when no widget has the focus, for example while no window of the application is
    // active, so comparisons fail instead of dereferencing null.
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

/// Notes what the viewer `modal` shows, then answers it `how`: "Escape", "Return" or
/// "Enter" where the focus is, "Return in the list", "Return on <button>" after moving the
/// focus there by Tab, or "click <button>". A viewer the answer does not close is closed
/// here, so the test goes on to fail instead of waiting.
void AnswerViewer(QWidget* modal, const QString& how, Viewer& seen)
{
    auto* dialog = qobject_cast<QDialog*>(modal);
    auto* list = modal->findChild<QTextEdit*>(QStringLiteral("editChanges"));
    auto* warning = modal->findChild<QLabel*>(QStringLiteral("labelWarning"));
    auto* heading = modal->findChild<QLabel*>(QStringLiteral("labelCompared"));
    // A modal without the viewer's controls, such as an unexpected dialog, is closed unanswered.
    // The test then fails on the Viewer's empty fields.
    if (!dialog || !list || !heading) {
        modal->close();
        return;
    }
    seen.title = modal->windowTitle();
    seen.heading = heading->text();
    seen.changes = list->toPlainText();
    // A missing warning label reads as an empty warning.
    seen.warning = warning ? warning->text() : QString();
    seen.readOnly = list->isReadOnly();
    // Keys are sent only once the viewer is active, because they would otherwise go to another
    // window. If it never becomes active, firstFocus and pressed stay empty.
    if (QTest::qWaitForWindowActive(modal)) {
        // The focus arrives with the activation, at times a moment after it.
        if (QTest::qWaitFor([modal] { return modal->isAncestorOf(QApplication::focusWidget()); }, 2000))
            seen.firstFocus = FocusName();
        // section(' ', 2) is the third word: "Return on btnOk" gives "btnOk". The other forms of
        // how do not use it.
        const QString button = how.section(QLatin1Char(' '), 2);
        if (how == QLatin1String("Escape") || how == QLatin1String("Return") ||
            how == QLatin1String("Enter")) {
            seen.pressed = FocusName();
            // Escape, Return and the keypad Enter go to whatever control has the focus, which is
            // why pressed records that control first.
            QTest::keyClick(QApplication::focusWidget(), how == QLatin1String("Escape")   ? Qt::Key_Escape
                                                         : how == QLatin1String("Return") ? Qt::Key_Return
                                                                                          : Qt::Key_Enter);
        } else if (how == QLatin1String("Return in the list")) {
            list->setFocus(Qt::OtherFocusReason);
            seen.pressed = FocusName();
            QTest::keyClick(list, Qt::Key_Return);
        } else if (how.startsWith(QLatin1String("Return on "))) {
            // At most four Tabs. The viewer's tab rounds have at most three stops, so four are
            // enough to reach any button. If the button is never reached, Return goes wherever the
            // focus ended, and pressed shows that control.
            for (int step = 0; step < 4 && FocusName() != button; ++step)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen.pressed = FocusName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else if (how.startsWith(QLatin1String("click "))) {
            // mid(6) drops "click ", leaving the object name of the button.
            seen.pressed = how.mid(6);
            QTest::mouseClick(modal->findChild<QWidget*>(how.mid(6)), Qt::LeftButton);
        } else if (how.startsWith(QLatin1String("Alt+"))) {
            // The mnemonic presses its button a moment later, as a click looks.
            QTest::keyClick(modal, Qt::Key(how.at(4).unicode()), Qt::AltModifier);
            // The key is the fifth character: "Alt+I" sends I, whose code is Qt::Key_I because
            // Qt's letter keys use the upper-case character codes. QTRY_VERIFY then polls until
            // the delayed click has hidden the viewer.
            QTRY_VERIFY(!modal->isVisible());
        }
    }
    // The outcome is read after the answer. A viewer still visible is rejected, so the command
    // that opened it can return and the test fails on its checks instead of hanging.
    seen.closed = !modal->isVisible();
    seen.result = dialog->result();
    if (!seen.closed)
        dialog->reject();
}

/// The sample configuration on the server (and so in the store), with every text `text`.
bool PutSample(const std::string& text)
{
    CCfgData sample;
    SampleConfig::Fill(sample, text);
    // Returns false when the write fails, which init and the tests check with QVERIFY.
    return SampleConfig::PutOnServer(sample);
}

} // namespace

class TestCfgWindow : public QObject
{
    Q_OBJECT

private:
    // The main window keeps its size and place in the user's settings: a test's own.
    TestSettings m_userSettings;

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestDatabase::Connect()); }

    void init()
    {
        // A new TestSettings for each test, dropped in cleanup. The data source settings are
        // written into it before any Window is made in the test.
        m_settings = std::make_unique<TestSettings>();
        QVERIFY(CDsnSettings::Write({TestDatabase::Dsn(), TestDatabase::User(), TestDatabase::Password()}));
        QVERIFY(m_folder.isValid());
        // Every text of the sample is "base", which is why the expected changes show "base" as the
        // old value.
        QVERIFY(PutSample("base"));
    }

    void cleanup()
    {
        // Stopped here as well, because a failed QVERIFY returns before the test's own Stop.
        ServerLog::Stop();
        // The trigger of importStopsWhereTheDatabaseRefuses is dropped here in case that test
        // failed before its own DROP.
        TestDatabase::Run({"DROP TRIGGER IF EXISTS refuse_account"});
        // A table hidden by a test goes; the tables, loaded whole, start the next test.
        QVERIFY(TestDatabase::DropTables({"hidden_table"}));
        // The configuration tables are made empty again and the store reloaded from them. init
        // then puts the sample back before the next test.
        QVERIFY(ConfigTables::CreateEmpty());
        SampleConfig::LoadStore();
        m_settings.reset();
    }

    void theMenuItems()
    {
        MessageRecorder messages;
        Window window;
        QStringList items;
        // A separator is listed as "-" and each item as its object name followed by its text. This
        // checks the order, the names and the &-mnemonics in one comparison.
        for (const QAction* action : window.Find<QMenu>("menuDatabase")->actions())
            items << (action->isSeparator() ? QStringLiteral("-")
                                            : action->objectName() + QLatin1Char(' ') + action->text());
        QCOMPARE(items,
                 (QStringList{QStringLiteral("actionDbInit 初始化数据库(&I)"),
                              QStringLiteral("actionDsnSetup 数据源设置(&S)"),
                              QStringLiteral("actionReadAgain 重新读取(&R)"), QStringLiteral("-"),
                              QStringLiteral("actionExportCfg 导出配置到文件(&E)..."),
                              QStringLiteral("actionImportCfg 从文件导入配置(&M)..."),
                              QStringLiteral("actionCompareCfg 与文件比较配置(&C)..."), QStringLiteral("-"),
                              QStringLiteral("actionExportSheet 导出表格(&X)..."),
                              QStringLiteral("actionImportSheet 导入表格(&T)..."), QStringLiteral("-"),
                              QStringLiteral("actionRestoreBackup 恢复备份(&B)..."),
                              QStringLiteral("actionHistory 修改历史(&H)..."),
                              QStringLiteral("actionConvertForCluster 转换为事务表（InnoDB）(&L)...")}));
    }

    // The conversion for a cluster names the tables and asks; 否 leaves them, 是 converts them
    // all to InnoDB, changes no row, and says where the backups are.
    void convertingForAClusterAsksFirst()
    {
        IOtlConnection& db = *IOtlConnection::getInstance();
        // Reads conf_line's engine from information_schema. This table is the one checked before
        // and after each step.
        auto engine = [&db] {
            return db.QueryValue(
                "SELECT ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                "AND TABLE_NAME = 'conf_line'");
        };
        QCOMPARE(engine(), std::string("MyISAM"));
        // The row count before the conversion, used to show that the conversion keeps every row.
        const std::string rows = db.QueryValue("SELECT COUNT(*) FROM conf_line");
        MessageRecorder messages;
        Window window;
        // The status line says that a save of MyISAM tables is not all-or-nothing, until they
        // are converted.
        const QString note = QStringLiteral("（MyISAM：保存不是原子的）");
        auto* dataSource = window.Find<QLabel>("labelDataSource");
        QVERIFY2(dataSource->text().endsWith(note), qPrintable(dataSource->text()));
        // The first question is answered No, so the engine must still be MyISAM afterwards.
        messages.QueueAnswer(MsgAnswer::No);
        window.Trigger("actionConvertForCluster");
        QCOMPARE(messages.Messages().size(), std::size_t(1));
        QVERIFY(messages.Messages().front().buttons == MsgButtons::YesNo);
        QVERIFY2(messages.Texts().front().find("conf_line (MyISAM)") != std::string::npos,
                 messages.Texts().front().c_str());
        QCOMPARE(engine(), std::string("MyISAM"));

        messages.Clear();
        messages.QueueAnswer(MsgAnswer::Yes);
        window.Trigger("actionConvertForCluster");
        // After Yes there are two messages: the question and the report, which names InnoDB and
        // the backups.
        QCOMPARE(messages.Texts().size(), std::size_t(2));
        QVERIFY2(messages.Texts().back().rfind("已转换为 InnoDB：", 0) == 0 &&
                     messages.Texts().back().find("backups") != std::string::npos,
                 messages.Texts().back().c_str());
        QCOMPARE(engine(), std::string("InnoDB"));
        QCOMPARE(db.QueryValue("SELECT COUNT(*) FROM conf_line"), rows);
        QVERIFY2(!dataSource->text().contains(note), qPrintable(dataSource->text()));
        // A window opened on the converted tables does not say it either.
        Window another;
        QVERIFY(!another.Find<QLabel>("labelDataSource")->text().contains(note));

        messages.Clear();
        // A third conversion finds nothing to convert and says so in one message without asking.
        window.Trigger("actionConvertForCluster");
        QCOMPARE(messages.Texts().size(), std::size_t(1));
        QVERIFY2(messages.Texts().front().find("都已是 InnoDB") != std::string::npos,
                 messages.Texts().front().c_str());
        // A window still saying MyISAM after a colleague converted the tables learns it when
        // the conversion finds nothing to do.
        CfgLoadReport myIsam;
        // Adopting a report whose transactional flags are all zero makes the document believe the
        // tables are MyISAM, as a window that loaded before the conversion would. The next
        // conversion finds nothing to do and must then drop the note.
        myIsam.transactional.fill(0);
        GetCfgDocument()->Adopt(CCfgData(), myIsam);
        window.Trigger("actionConvertForCluster");
        QVERIFY2(!window.Find<QLabel>("labelDataSource")->text().contains(note),
                 qPrintable(window.Find<QLabel>("labelDataSource")->text()));
    }

    void aCancelledFileChooserDoesNothing_data()
    {
        QTest::addColumn<QString>("action");
        // save tells whether the chooser must be asked in Save mode; only the export saves.
        QTest::addColumn<bool>("save");
        QTest::newRow("export") << "actionExportCfg" << true;
        QTest::newRow("import") << "actionImportCfg" << false;
        QTest::newRow("compare") << "actionCompareCfg" << false;
    }

    void aCancelledFileChooserDoesNothing()
    {
        QFETCH(QString, action);
        QFETCH(bool, save);
        MessageRecorder messages;
        // Nothing is queued, so the chooser's only request is answered with an empty path, which
        // is a cancel.
        ChooserAnswers chooser;
        ModalGuard modals;
        Window window;
        QVERIFY(window.Exposed());
        // The log starts after the window is exposed, so the window's own first load is not
        // counted.
        QVERIFY(ServerLog::Start());
        window.Trigger(action.toLatin1().constData());
        const Texts statements = ServerLog::Statements();
        QVERIFY(ServerLog::Stop());

        QCOMPARE(chooser.Requests().size(), std::size_t(1));
        const CFileChooser::Request& asked = chooser.Requests().front();
        QVERIFY(asked.owner == &window.dialog);
        QVERIFY(asked.mode == (save ? CFileChooser::Mode::Save : CFileChooser::Mode::Open));
        QCOMPARE(asked.filters,
                 (QStringList{QStringLiteral("配置文件 (*.json)"), QStringLiteral("所有文件 (*)")}));
        QCOMPARE(asked.defaultSuffix, QStringLiteral("json"));
        // An export suggests a name that says where and when it was taken.
        if (save) {
            const QString name = QFileInfo(asked.start).fileName();
            // Only the start "<dsn>-" and the end ".json" are checked; the rest of the suggested
            // name is free.
            QVERIFY2(name.startsWith(QString::fromStdString(TestDatabase::Dsn()) + QLatin1Char('-')) &&
                         name.endsWith(QLatin1String(".json")),
                     qPrintable(asked.start));
        }
        // A cancel must be silent: no message, no modal dialog and no statement at all, not even a
        // read.
        QVERIFY(messages.Messages().empty());
        QVERIFY(modals.Opened().isEmpty());
        QVERIFY2(statements.empty(), FirstOf(statements).c_str());
    }

    void exportThroughTheFileDialog()
    {
        // No chooser installed: the platform's file dialog asks.
        MessageRecorder messages;
        Window window;
        QVERIFY(window.Exposed());
        QString title, suggested;
        QStringList filters;
        bool saving = false;
        // With no chooser handler, the real QFileDialog opens. Its title, filters, mode and
        // suggested file are noted, then a name is typed into its fileNameEdit child. A dialog
        // without that child is rejected, and the test fails on the checks below.
        WhenModalOpens([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            saving = dialog->acceptMode() == QFileDialog::AcceptSave;
            suggested = dialog->selectedFiles().value(0);
            // A name typed without its suffix gets it.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) {
                dialog->reject();
                return;
            }
            // Typed as "bench" without ".json". The path expected below shows that the default
            // suffix is added.
            name->setText(m_folder.filePath(QStringLiteral("bench")));
            QTest::keyClick(name, Qt::Key_Return);
        });
        window.Trigger("actionExportCfg");

        QCOMPARE(title, QStringLiteral("导出配置到文件"));
        QCOMPARE(filters, (QStringList{QStringLiteral("配置文件 (*.json)"), QStringLiteral("所有文件 (*)")}));
        QVERIFY(saving);
        QVERIFY2(QFileInfo(suggested).fileName().startsWith(QString::fromStdString(TestDatabase::Dsn())),
                 qPrintable(suggested));
        const QString path = m_folder.filePath(QStringLiteral("bench.json"));
        QCOMPARE(messages.Texts().size(), std::size_t(1));
        QVERIFY2(messages.Texts().front().find(path.toStdString()) != std::string::npos,
                 messages.Texts().front().c_str());
        // The file must equal CfgJson of the store byte for byte.
        QCOMPARE(FileBytes(path), CfgJson(*GetCfgData()));
    }

    void exportWritesWhatTheDatabaseHolds()
    {
        // Hard texts in every setting and record, and the database changed behind the window's back.
        QVERIFY(PutSample("it's \"引号\" 100% \\ D:\\Tarvex\\"));
        MessageRecorder messages;
        ChooserAnswers chooser;
        Window window;
        QVERIFY(window.Exposed());
        // An unsaved page edit, which must not reach the file.
        window.Find<QLineEdit>("editAcdPort")->setText(QStringLiteral("7777"));
        // A change made behind the window's back. The export must read the database afresh, not
        // the copy the window loaded.
        QVERIFY(TestDatabase::Run({"UPDATE conf_system SET value = 'changed since' WHERE name = 'LogPath'"}));

        const QString path = m_folder.filePath(QStringLiteral("site.json"));
        chooser.Queue(path);
        window.Trigger("actionExportCfg");

        QCOMPARE(messages.Texts().size(), std::size_t(1));
        const QString said = QString::fromStdString(messages.Texts().front());
        // The message names the path and the DSN, and says that unsaved changes are not included.
        QVERIFY2(said.startsWith(QStringLiteral("配置已导出到 ") + path) &&
                     said.contains(QString::fromStdString(TestDatabase::Dsn())) &&
                     said.contains(QStringLiteral("尚未保存的修改不在其中")),
                 qPrintable(said));
        QCOMPARE(messages.Messages().front().caption, std::string("提示"));

        CCfgData read;
        std::string error;
        QVERIFY2(CCfgFile::Read(path, read, error), error.c_str());
        QCOMPARE(read.LogPath, std::string("changed since"));
        QCOMPARE(read.AcdPort, std::string("it's \"引号\" 100% \\ D:\\Tarvex\\"));
        // The file is the database's configuration exactly, read afresh.
        const QByteArray exported = FileBytes(path);
        // Reloading the store from the database shows that the file holds exactly what the
        // database held at export time.
        SampleConfig::LoadStore();
        QCOMPARE(exported, CfgJson(*GetCfgData()));
        // The page keeps its unsaved edit.
        QCOMPARE(window.Text("editAcdPort"), QStringLiteral("7777"));
    }

    void exportRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("hideTable");
        QTest::addColumn<QStringList>("said");
        // said lists the pieces that the single failure message must contain.
        QTest::newRow("a table that cannot be read")
            << "unread.json" << true
            << QStringList{QStringLiteral("线路配置"), QStringLiteral("conf_trunk_match")};
        QTest::newRow("a folder that does not exist")
            << "missing/site.json" << false << QStringList{QStringLiteral("missing/site.json")};
    }

    void exportRefused()
    {
        QFETCH(QString, file);
        QFETCH(bool, hideTable);
        QFETCH(QStringList, said);
        MessageRecorder messages;
        ChooserAnswers chooser;
        Window window;
        QVERIFY(window.Exposed());
        if (hideTable)
            QVERIFY(TestDatabase::Run({"RENAME TABLE conf_trunk_match TO hidden_table"}));
        const QString path = m_folder.filePath(file);
        chooser.Queue(path);
        window.Trigger("actionExportCfg");

        QCOMPARE(messages.Texts().size(), std::size_t(1));
        const QString message = QString::fromStdString(messages.Texts().front());
        QVERIFY2(message.startsWith(QStringLiteral("配置导出失败：")), qPrintable(message));
        for (const QString& part : said)
            QVERIFY2(message.contains(part), qPrintable(message + QStringLiteral(" lacks ") + part));
        // A refused export leaves no file behind, not even a partial one.
        QVERIFY(!QFile::exists(path));
    }

    void compareShowsTheChanges_data()
    {
        // how is handed to AnswerViewer, and pressed names the control expected to hold the focus
        // when the key goes. In View mode the list has the focus first, so Escape, Return and
        // Enter all arrive there and close the read-only viewer.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("pressed");
        QTest::newRow("Escape") << "Escape"
                                << "editChanges";
        QTest::newRow("Return in the list") << "Return"
                                            << "editChanges";
        QTest::newRow("keypad Enter in the list") << "Enter"
                                                  << "editChanges";
        QTest::newRow("Return on Close") << "Return on btnClose"
                                         << "btnClose";
        QTest::newRow("click Close") << "click btnClose"
                                     << "btnClose";
    }

    void compareShowsTheChanges()
    {
        QFETCH(QString, how);
        QFETCH(QString, pressed);
        MessageRecorder messages;
        ChooserAnswers chooser;
        Window window;
        QVERIFY(window.Exposed());
        // An unsaved edit that the compare must neither take into account nor lose.
        window.Find<QLineEdit>("editAcdPort")->setText(QStringLiteral("7777"));
        const QString path = m_folder.filePath(QStringLiteral("changed.json"));
        // The loaded configuration with one middleware edit and one lines edit, so the device
        // group is reported as unchanged.
        QVERIFY(WriteBytes(
            path, EditedCfgJson(*GetCfgData(), {QStringLiteral("middleware/CtiPort=\"9911\""),
                                                QStringLiteral("lines/SipAccounts/0/account=\"other\"")})));
        chooser.Queue(path);
        QVERIFY(ServerLog::Start());
        Viewer seen;
        WhenModalOpens([&](QWidget* modal) { AnswerViewer(modal, how, seen); });
        window.Trigger("actionCompareCfg");
        const Texts writes = ServerLog::Writes(ServerLog::Statements());
        QVERIFY(ServerLog::Stop());

        QCOMPARE(seen.title, QStringLiteral("配置比较"));
        QCOMPARE(seen.heading, QStringLiteral("数据源 %1 中的配置 -> 文件 %2 中的配置：")
                                   .arg(QString::fromStdString(TestDatabase::Dsn()), path));
        // The old values are "base" from the sample. The edit at lines/SipAccounts/0 is listed as
        // SIP账户 1.
        QCOMPARE(seen.changes, QStringLiteral("中间件配置：\n"
                                              "  CTI端口：\"base\" -> \"9911\"\n"
                                              "设备配置：无变化\n"
                                              "线路配置：\n"
                                              "  SIP账户 1：账户 \"base\" -> \"other\"\n"));
        QVERIFY(seen.readOnly);
        QVERIFY(seen.warning.isEmpty());
        // The list has the focus first, so the arrow keys scroll it.
        QCOMPARE(seen.firstFocus, QStringLiteral("editChanges"));
        QCOMPARE(seen.pressed, pressed);
        QVERIFY(seen.closed);
        // Only looked at: nothing written, nothing said, the pages as they were.
        QVERIFY2(writes.empty(), FirstOf(writes).c_str());
        QVERIFY(messages.Messages().empty());
        QCOMPARE(window.Text("editAcdPort"), QStringLiteral("7777"));
    }

    void theViewerTabOrder_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("key");
        // order starts with the control focused first and ends back on it. The viewer's round is
        // the list and Close. The import question starts on Cancel, and Tab and Backtab go round
        // it in opposite directions.
        QTest::addColumn<QStringList>("order");
        const QString list = QStringLiteral("editChanges");
        const QString close = QStringLiteral("btnClose");
        const QString ok = QStringLiteral("btnOk");
        const QString cancel = QStringLiteral("btnCancel");
        QTest::newRow("viewer, Tab") << false << int(Qt::Key_Tab) << QStringList{list, close, list};
        QTest::newRow("viewer, Backtab") << false << int(Qt::Key_Backtab) << QStringList{list, close, list};
        QTest::newRow("import, Tab") << true << int(Qt::Key_Tab) << QStringList{cancel, list, ok, cancel};
        QTest::newRow("import, Backtab")
            << true << int(Qt::Key_Backtab) << QStringList{cancel, ok, list, cancel};
    }

    void theViewerTabOrder()
    {
        QFETCH(bool, confirm);
        QFETCH(int, key);
        QFETCH(QStringList, order);
        CDialogCfgChanges viewer(
            confirm ? CDialogCfgChanges::Mode::ConfirmImport : CDialogCfgChanges::Mode::View,
            QStringLiteral("heading"), QStringLiteral("line 1\nline 2\n"), QStringLiteral("warning"));
        viewer.show();
        QVERIFY(QTest::qWaitForWindowActive(&viewer));
        QVERIFY(QTest::qWaitFor([&viewer] { return viewer.isAncestorOf(QApplication::focusWidget()); }));
        // The expected list includes the starting control, so the key is pressed one time fewer
        // than its length. For example, "viewer, Tab" presses Tab twice: list, close, list.
        QCOMPARE(WalkFocus(&viewer, Qt::Key(key), int(order.size()) - 1), order);
    }

    // A long change wraps inside the viewer, under its own text: nothing runs past the edge
    // and the indentation still shows where it belongs.
    void aLongChangeWrapsUnderItsText()
    {
        // 240 letters of values make the line far longer than the viewer is wide.
        const QString longChange = QStringLiteral("分机 8001：接入密码：“%1” -> “%2”")
                                       .arg(QString(120, QLatin1Char('a')), QString(120, QLatin1Char('b')));
        CDialogCfgChanges viewer(CDialogCfgChanges::Mode::View, QStringLiteral("heading"),
                                 QStringLiteral("线路配置：\n  ") + longChange, QString());
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        auto* edit = viewer.findChild<QTextEdit*>(QStringLiteral("editChanges"));
        // A horizontal scroll maximum of 0 means no line runs past the edge.
        QCOMPARE(edit->horizontalScrollBar()->maximum(), 0);
        // Block 1 is the indented change; block 0 is the group heading.
        const QTextBlock block = edit->document()->findBlockByNumber(1);
        QVERIFY(block.layout()->lineCount() > 1);
        const qreal indent = edit->fontMetrics().horizontalAdvance(QStringLiteral("  "));
        // lineAt(1) is the first wrapped continuation. An x equal to the width of two spaces means
        // it wraps under the text, not at the margin.
        QCOMPARE(block.layout()->lineAt(1).x(), indent);
    }

    // Every button of the viewer and of the other dialogs of the database menu has a
    // mnemonic, and each works from the keyboard.
    void mnemonicsOfTheDialogs()
    {
        // All three modes are checked, because each shows its own set of buttons.
        for (const auto mode : {CDialogCfgChanges::Mode::ConfirmImport,
                                CDialogCfgChanges::Mode::ConfirmOverwrite, CDialogCfgChanges::Mode::View}) {
            CDialogCfgChanges viewer(mode, QStringLiteral("heading"), QStringLiteral("line 1\n"),
                                     QStringLiteral("warning"));
            viewer.show();
            QVERIFY(QTest::qWaitForWindowActive(&viewer));
            // Both helpers return the names of the offending controls, which are joined into the
            // failure message.
            const QStringList dead = DeadMnemonics(&viewer) + UnmarkedButtons(&viewer);
            QVERIFY2(dead.isEmpty(), qPrintable(dead.join(QLatin1Char(' '))));
        }
        // Each dialog is made by a factory inside the loop, so it is destroyed before the next one
        // is shown.
        for (const auto& open : std::vector<std::function<std::unique_ptr<QDialog>()>>{
                 [] { return std::make_unique<CDialogCsvList>(CDialogCsvList::Purpose::Import); },
                 [] {
                     CCfgBackups::Entry entry;
                     // An entry whose path need not exist; only the dialog's buttons are looked
                     // at.
                     entry.path = QStringLiteral("/nowhere.backup.json");
                     return std::make_unique<CDialogBackups>(std::vector<CCfgBackups::Entry>{entry});
                 }}) {
            const std::unique_ptr<QDialog> dialog = open();
            dialog->show();
            QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
            const QStringList dead = DeadMnemonics(dialog.get()) + UnmarkedButtons(dialog.get());
            QVERIFY2(dead.isEmpty(), qPrintable(dead.join(QLatin1Char(' '))));
        }
    }

    void compareNotices_data()
    {
        // Built when the data function runs. compareNotices writes site.json in the same m_folder,
        // so the message must name this path.
        const QString kPath = m_folder.filePath(QStringLiteral("site.json"));
        QTest::addColumn<QByteArray>("json"); // empty: the database's own configuration
        QTest::addColumn<bool>("hideTable");
        QTest::addColumn<QStringList>("said");
        // An empty json writes the database's own configuration, so "no differences" is reported
        // in a message instead of the viewer.
        QTest::newRow("no differences")
            << QByteArray() << false << QStringList{QStringLiteral("没有差异"), kPath};
        // Cut off after its first key, so it cannot parse as JSON.
        QTest::newRow("not JSON") << QByteArray("{ \"format\": ") << false
                                  << QStringList{QStringLiteral("配置比较失败"),
                                                 QStringLiteral("不是有效的 JSON")};
        QTest::newRow("a table that cannot be read")
            << QByteArray() << true
            << QStringList{QStringLiteral("配置比较失败"), QStringLiteral("conf_trunk_match")};
    }

    void compareNotices()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, hideTable);
        QFETCH(QStringList, said);
        MessageRecorder messages;
        ChooserAnswers chooser;
        ModalGuard modals;
        Window window;
        QVERIFY(window.Exposed());
        const QString path = m_folder.filePath(QStringLiteral("site.json"));
        QVERIFY(WriteBytes(path, json.isEmpty() ? CfgJson(*GetCfgData()) : json));
        if (hideTable)
            QVERIFY(TestDatabase::Run({"RENAME TABLE conf_trunk_match TO hidden_table"}));
        chooser.Queue(path);
        window.Trigger("actionCompareCfg");

        QCOMPARE(messages.Texts().size(), std::size_t(1));
        const QString message = QString::fromStdString(messages.Texts().front());
        for (const QString& part : said)
            QVERIFY2(message.contains(part), qPrintable(message + QStringLiteral(" lacks ") + part));
        // Each of these outcomes is a single message; the viewer must not open.
        QVERIFY(modals.Opened().isEmpty());
    }

    void importAsksThenWritesTheChangedGroups_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("imports");
        // group is the page on show before the import (1 middleware, 2 device, 3 lines), and it
        // must still be on show afterwards. imports says whether the answer accepts. pressed is
        // the control that holds the focus when the answer is given.
        QTest::addColumn<QString>("pressed");
        QTest::newRow("Return on Import, middleware on show") << "Return on btnOk" << 1 << true << "btnOk";
        QTest::newRow("click Import, device on show") << "click btnOk" << 2 << true << "btnOk";
        QTest::newRow("Return on Import, lines on show") << "Return on btnOk" << 3 << true << "btnOk";
        // A plain Return presses whatever has the focus first, which is Cancel, so nothing is
        // imported.
        QTest::newRow("Return on Cancel") << "Return" << 1 << false << "btnCancel";
        QTest::newRow("Return in the list") << "Return in the list" << 1 << false << "editChanges";
        QTest::newRow("Escape") << "Escape" << 3 << false << "btnCancel";
        QTest::newRow("click Cancel") << "click btnCancel" << 2 << false << "btnCancel";
    }

    void importAsksThenWritesTheChangedGroups()
    {
        QFETCH(QString, how);
        QFETCH(int, group);
        QFETCH(bool, imports);
        QFETCH(QString, pressed);
        MessageRecorder messages;
        ChooserAnswers chooser;
        Window window;
        QVERIFY(window.Exposed());
        // Maps 1, 2 and 3 to the buttons of the middleware, device and lines groups.
        window.Click(group == 1 ? "btnSys" : group == 2 ? "btnDev" : "btnLine");
        // Unsaved edits: dropped on the pages of the groups the import writes, kept on the others.
        window.Find<QLineEdit>("editAcdPort")->setText(QStringLiteral("7777"));
        window.Find<QLineEdit>("editFsEslPort")->setText(QStringLiteral("6666"));
        // The middleware (the device type among it) and a SIP account change; the device group does not.
        const QString path = m_folder.filePath(QStringLiteral("changed.json"));
        QVERIFY(
            WriteBytes(path, EditedCfgJson(*GetCfgData(),
                                           {QStringLiteral("middleware/CtiPort=\"9911\""),
                                            QStringLiteral("middleware/DevType=1"),
                                            QStringLiteral("lines/SipAccounts/0/account=\"imported\"")})));
        chooser.Queue(path);
        QVERIFY(ServerLog::Start());
        Viewer seen;
        WhenModalOpens([&](QWidget* modal) { AnswerViewer(modal, how, seen); });
        window.Trigger("actionImportCfg");
        const Texts statements = ServerLog::Statements();
        QVERIFY(ServerLog::Stop());

        QCOMPARE(seen.title, QStringLiteral("确认导入配置"));
        // A device type change is shown with its number and name on both sides.
        QVERIFY2(seen.changes.contains(QStringLiteral(
                     "  CTI端口：\"base\" -> \"9911\"\n  设备类型：2（FreeSWITCH） -> 1（eHangCom）\n")) &&
                     seen.changes.contains(QStringLiteral("设备配置：无变化")) &&
                     seen.changes.contains(QStringLiteral("SIP账户 1：账户 \"base\" -> \"imported\"")),
                 qPrintable(seen.changes));
        QVERIFY(seen.readOnly);
        // The warning lists the groups to be written and the DSN, and says that unsaved changes
        // will be dropped.
        QVERIFY2(seen.warning.contains(QStringLiteral("中间件配置、线路配置")) &&
                     seen.warning.contains(QString::fromStdString(TestDatabase::Dsn())) &&
                     seen.warning.contains(QStringLiteral("尚未保存的修改将被丢弃")),
                 qPrintable(seen.warning));
        // Cancel has the focus first: a stray Enter writes nothing.
        QCOMPARE(seen.firstFocus, QStringLiteral("btnCancel"));
        QCOMPARE(seen.pressed, pressed);
        QVERIFY(seen.closed);
        QCOMPARE(seen.result, int(imports ? QDialog::Accepted : QDialog::Rejected));
        // The group on show is unchanged whether the import was accepted or refused.
        QCOMPARE(window.dialog.CurrentGroup(), group);

        if (!imports) {
            const Texts writes = ServerLog::Writes(statements);
            QVERIFY2(writes.empty(), FirstOf(writes).c_str());
            QVERIFY(messages.Messages().empty());
            QCOMPARE(window.Text("editAcdPort"), QStringLiteral("7777"));
            QCOMPARE(window.Text("editFsEslPort"), QStringLiteral("6666"));
            return;
        }
        // Only the middleware and lines tables and the history are written. The device tables are
        // not, because that group did not change.
        QCOMPARE(ServerLog::TablesWritten(statements), Tables(kMiddlewareTables + kLinesTables));
        QCOMPARE(messages.Texts(),
                 Texts{"配置已导入，已写入数据源 " + TestDatabase::Dsn() + "：中间件配置、线路配置。"});
        // The pages of the groups written show the new configuration; the device group was not
        // written, and its page keeps its edit, still unsaved. The group on show stays, its
        // device page chosen by the new device type.
        QCOMPARE(window.Text("editCtiPort"), QStringLiteral("9911"));
        // editAcdPort is back to "base" because its page was reloaded from the written group.
        // editFsEslPort keeps "6666" because its group was not written.
        QCOMPARE(window.Text("editAcdPort"), QStringLiteral("base"));
        QCOMPARE(window.Text("editFsEslPort"), QStringLiteral("6666"));
        QVERIFY(window.Button("btnDev")->IsMarked());
        QVERIFY(!window.Button("btnSys")->IsMarked());
        QCOMPARE(window.GridValue("gridSipAccount", 0), QStringLiteral("imported"));
        // Five pages exist and only the one for the group on show is visible. For group 2 that is
        // CDialogCfgEhang, chosen by the imported DevType 1. shown[0] is empty because groups
        // count from 1.
        QCOMPARE(window.dialog.findChildren<CCfgDialog*>().size(), 5);
        const char* const shown[] = {"", "CDialogCfgSys", "CDialogCfgEhang", "CDialogCfgLine"};
        for (const char* page :
             {"CDialogCfgSys", "CDialogCfgEhang", "CDialogCfgIpo", "CDialogCfgFs", "CDialogCfgLine"})
            QCOMPARE(window.Find(page)->isVisible(), qstrcmp(page, shown[group]) == 0);
        // The database holds the file.
        CCfgData read;
        std::string error;
        QVERIFY2(CCfgFile::Read(path, read, error), error.c_str());
        SampleConfig::LoadStore();
        // An empty comparison of the reloaded store with the file means the database now holds
        // every value of the file.
        QVERIFY2(CCfgChanges::Compare(*GetCfgData(), read).IsEmpty(),
                 CCfgChanges::Compare(*GetCfgData(), read).ToText().c_str());
    }

    // A list to a CSV file and back by keyboard: the list chosen in the dialog with the arrow
    // keys, Enter for the file, and for an import the mode and the question, whose default
    // is Cancel.
    void sheetsByKeyboard_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("imports");
        QTest::newRow("Return on Import") << "Return on btnOk" << true;
        QTest::newRow("Alt+I") << "Alt+I" << true;
        QTest::newRow("Escape") << "Escape" << false;
    }
    void sheetsByKeyboard()
    {
        QFETCH(QString, how);
        QFETCH(bool, imports);
        // Trunk item 7 names account 2, which the replacing file drops.
        QVERIFY(TestDatabase::Run({"INSERT INTO conf_trunk_item VALUES (7, -1, -1, -1, 2)"}));
        MessageRecorder messages;
        ChooserAnswers chooser;
        Window window;
        QVERIFY(window.Exposed());
        window.Click("btnLine");
        QString listFocus;
        // Waits until the dialog is active and holds the focus, then Down moves to the next list,
        // the SIP accounts by the checks below. With replace, Tab and Down also change the mode.
        // Return then presses the default button. If the focus never arrives, nothing is pressed
        // and listFocus stays empty.
        const auto chooseAccounts = [&listFocus](QWidget* modal, bool replace) {
            if (!QTest::qWaitForWindowActive(modal) ||
                !QTest::qWaitFor([modal] { return modal->isAncestorOf(QApplication::focusWidget()); }, 2000))
                return;
            listFocus = FocusName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            if (replace) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };

        const QString exported = m_folder.filePath(QStringLiteral("accounts.csv"));
        chooser.Queue(exported);
        WhenModalOpens([&](QWidget* modal) { chooseAccounts(modal, false); });
        window.Trigger("actionExportSheet");
        QCOMPARE(listFocus, QStringLiteral("comboList"));
        QCOMPARE(chooser.Requests().size(), std::size_t(1));
        const CFileChooser::Request& asked = chooser.Requests().front();
        QVERIFY(asked.mode == CFileChooser::Mode::Save);
        QCOMPARE(asked.filters,
                 (QStringList{QStringLiteral("CSV 表格 (*.csv)"), QStringLiteral("所有文件 (*)")}));
        QVERIFY2(QFileInfo(asked.start).fileName().contains(QStringLiteral("-SIP账户-")),
                 qPrintable(asked.start));
        QCOMPARE(FileBytes(exported), CCsvSheet::Export(*GetCfgData(), CsvList::SipAccounts));
        QCOMPARE(messages.Texts().size(), std::size_t(1));
        QVERIFY2(messages.Texts().front().rfind("SIP账户已导出到 ", 0) == 0,
                 messages.Texts().front().c_str());

        // The file replaces the accounts: account 1 changed, account 2 gone, account 5 new.
        messages.Clear();
        const QString path = m_folder.filePath(QStringLiteral("new accounts.csv"));
        // Account 1 changes, 5 is new and 2 is absent. Replacing the whole table removes account
        // 2.
        QVERIFY(WriteBytes(path, "ID,账户\n1,imported\n5,new\n"));
        chooser.Queue(path);
        QVERIFY(ServerLog::Start());
        Viewer seen;
        // The outer callback answers the sheet dialog. It registers the viewer's answer before its
        // Return, because the viewer opens while that Return is still being handled.
        WhenModalOpens([&](QWidget* modal) {
            WhenModalOpens([&](QWidget* viewer) { AnswerViewer(viewer, how, seen); });
            chooseAccounts(modal, true);
        });
        window.Trigger("actionImportSheet");
        const Texts statements = ServerLog::Statements();
        QVERIFY(ServerLog::Stop());
        QCOMPARE(chooser.Requests().back().filters.front(), QStringLiteral("CSV 表格 (*.csv)"));
        QCOMPARE(seen.title, QStringLiteral("确认导入配置"));
        QCOMPARE(seen.firstFocus, QStringLiteral("btnCancel"));
        QVERIFY2(seen.warning.startsWith(
                     QStringLiteral("已按 UTF-8 读取文件中的 2 条SIP账户记录（替换整个表）。")),
                 qPrintable(seen.warning));
        // Problems in the warning are separated by "\r\n". The trunk item inserted above must be
        // reported as naming the missing account 2.
        QVERIFY2(seen.warning.contains(QStringLiteral("导入后的线路配置有 ")) &&
                     seen.warning.contains(QStringLiteral("\r\n中继项 7：SIP账户 2 不存在\r\n")),
                 qPrintable(seen.warning));
        QVERIFY2(seen.changes.contains(QStringLiteral("SIP账户 1：账户 \"base\" -> \"imported\"")) &&
                     seen.changes.contains(QStringLiteral("SIP账户 2：")) &&
                     seen.changes.contains(QStringLiteral("SIP账户 5：")),
                 qPrintable(seen.changes));
        if (!imports) {
            const Texts writes = ServerLog::Writes(statements);
            QVERIFY2(writes.empty(), FirstOf(writes).c_str());
            QVERIFY(messages.Messages().empty());
            return;
        }
        QCOMPARE(ServerLog::TablesWritten(statements), Tables(kLinesTables));
        QCOMPARE(messages.Texts(),
                 Texts{"SIP账户表格已导入，已写入数据源 " + TestDatabase::Dsn() + "：线路配置。"});
        // The new account takes the values one added on the page gets.
        const Texts accounts = TestDatabase::Rows(
            "SELECT id, account, proxy_port, reg, reg_interval FROM conf_sip_account ORDER BY id", 5);
        // Rows are joined with "|". Account 5 gets a new account's values (port 5060, reg true,
        // interval 1800), while account 1 keeps its 5061 and 60.
        QCOMPARE(accounts, (Texts{"1|imported|5061|true|60", "5|new|5060|true|1800"}));
        QCOMPARE(window.GridValue("gridSipAccount", 0), QStringLiteral("imported"));
    }

    void theSheetDialogByKeyboard_data()
    {
        QTest::addColumn<int>("purpose");
        QTest::newRow("export") << int(CDialogCsvList::Purpose::Export);
        QTest::newRow("import") << int(CDialogCsvList::Purpose::Import);
    }
    void theSheetDialogByKeyboard()
    {
        QFETCH(int, purpose);
        CDialogCsvList dialog{CDialogCsvList::Purpose(purpose)};
        // One list is the order Tab visits and the other is the order by position on screen. Equal
        // lists mean Tab follows the layout.
        const auto [walked, onScreen] = TabRoundAndScreenOrder(dialog);
        QCOMPARE(walked, onScreen);
        QCOMPARE(onScreen.front(), QStringLiteral("comboList"));
        // Choosing a file is the default button, so Return in the dialog presses it.
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("btnChooseFile"))->isDefault(), true);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // The history by keyboard: Tab follows the screen, Enter on the list leaves without
    // writing (关闭 is the default), Escape leaves; an entry's changes follow the current row.
    void theHistoryByKeyboard()
    {
        CCfgHistory::Entry older;
        older.id = 4;
        older.group = "lines";
        older.account = "me@%";
        older.summary = "分机 8002：接入密码已更改";
        // newer copies older, then differs in id, group, account and note. Only older's account
        // matches source.account, so only older counts as one's own.
        CCfgHistory::Entry newer = older;
        newer.id = 5;
        newer.group = "middleware";
        newer.account = "colleague@%";
        newer.note = "theirs";
        std::vector<std::pair<long long, std::string>> notes;
        CDialogHistory::Source source;
        // Returns "entry <id>", so the text shown tells which row is current.
        source.changesOf = [](long long id) { return "entry " + std::to_string(id); };
        source.saveNote = [&notes](long long id, const std::string& note) {
            notes.emplace_back(id, note);
            // Records the call and returns an empty text, which the dialog takes as success: the
            // note then appears in the table.
            return std::string();
        };
        source.account = "me@%";
        // The entries are passed newest first, so row 0 is id 5.
        CDialogHistory dialog({newer, older}, source);
        const auto [walked, onScreen] = TabRoundAndScreenOrder(dialog);
        QCOMPARE(walked, onScreen);
        auto* changes = dialog.findChild<QPlainTextEdit*>(QStringLiteral("editHistoryChanges"));
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("tableHistory"));
        table->setFocus();
        QCOMPARE(changes->toPlainText(), QStringLiteral("entry 5"));
        // A colleague's entry shows its note and takes none; one's own takes one.
        auto* note = dialog.findChild<QLineEdit*>(QStringLiteral("editHistoryNote"));
        auto* saveNote = dialog.findChild<QPushButton*>(QStringLiteral("btnSaveNote"));
        QCOMPARE(note->text(), QStringLiteral("theirs"));
        QVERIFY(note->isReadOnly() && !saveNote->isEnabled());
        QTest::keyClick(table, Qt::Key_Down);
        QCOMPARE(changes->toPlainText(), QStringLiteral("entry 4"));
        QVERIFY(!note->isReadOnly() && saveNote->isEnabled());
        QTest::keyClicks(note, QStringLiteral("spare trunk"));
        // Return in the note saves it and leaves the dialog open.
        QTest::keyClick(note, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(notes, (std::vector<std::pair<long long, std::string>>{{4, "spare trunk"}}));
        // The note shows in the last column of row 1, which is older's row.
        QCOMPARE(table->item(1, table->columnCount() - 1)->text(), QStringLiteral("spare trunk"));
        table->setFocus();
        auto* group = dialog.findChild<QComboBox*>(QStringLiteral("comboHistoryGroup"));
        // Narrowing to the middleware group leaves id 5 as the chosen entry.
        group->setCurrentIndex(group->findData(QStringLiteral("middleware")));
        QCOMPARE(dialog.ChosenId(), 5);
        // Return on the table leaves the dialog as Rejected, without restoring anything.
        QTest::keyClick(table, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // A sheet with problems is refused with all of them, before the database is read.
    void aSheetWithProblemsIsRefused()
    {
        MessageRecorder messages;
        ChooserAnswers chooser;
        Window window;
        QVERIFY(window.Exposed());
        const QString path = m_folder.filePath(QStringLiteral("bad.csv"));
        // Row 3 has a non-integer and row 4 repeats 8001 from row 2. Rows count the header as row
        // 1, so the message names rows 3 and 4.
        QVERIFY(WriteBytes(path, "分机号,接入密码\n8001,a\nx,b\n8001,c\n"));
        chooser.Queue(path);
        // Only the file button is pressed, so the dialog's first list is kept and the file is
        // asked for at once.
        WhenModalOpens([](QWidget* modal) { ClickButton(modal, "btnChooseFile"); });
        QVERIFY(ServerLog::Start());
        window.Trigger("actionImportSheet");
        const Texts statements = ServerLog::Statements();
        QVERIFY(ServerLog::Stop());
        // Not a single statement: the sheet is refused before the database is read at all.
        QVERIFY2(statements.empty(), FirstOf(statements).c_str());
        QCOMPARE(messages.Texts(), Texts{"表格导入失败：文件 " + path.toStdString() +
                                         "（UTF-8）中有 2 处问题，未写入任何内容：\r\n"
                                         "第 3 行“分机号”列：“x”不是 -2147483648 到 2147483647 之间的整数\r\n"
                                         "第 4 行：分机号与第 2 行相同"});
        QCOMPARE(int(messages.Messages().front().icon), int(MsgIcon::Exclamation));
    }

    // 修改历史 lists the writes newest first with who and what; a text narrows the list; an
    // entry's 恢复到修改前 goes through the import's question and writes that version back,
    // itself an entry of the history.
    void theHistoryListsWritesAndRestoresOne()
    {
        // Dropping the history table first leaves only this test's entries in it.
        QVERIFY(TestDatabase::Run({"DROP TABLE IF EXISTS tarvex_history"}));
        MessageRecorder messages;
        ChooserAnswers chooser;
        Window window;
        QVERIFY(window.Exposed());
        QByteArray edited = CfgJson(*GetCfgData());
        QVERIFY(edited.contains("\"CtiAddr\": \"base\""));
        // The edited copy differs from the database only in CtiAddr, so the import writes just the
        // middleware group.
        edited.replace("\"CtiAddr\": \"base\"", "\"CtiAddr\": \"10.7.7.7\"");
        const QString path = m_folder.filePath(QStringLiteral("edited.json"));
        QVERIFY(WriteBytes(path, edited));
        chooser.Queue(path);
        Viewer imported;
        WhenModalOpens([&](QWidget* modal) { AnswerViewer(modal, QStringLiteral("click btnOk"), imported); });
        window.Trigger("actionImportCfg");
        QCOMPARE(TestDatabase::Rows("SELECT value FROM conf_system WHERE name = 'CtiAddr'", 1),
                 Texts{"10.7.7.7"});

        QStringList newest;
        QString changes;
        int shownWhenNarrowed = -1;
        Viewer restored;
        WhenModalOpens([&](QWidget* history) {
            auto* table = history->findChild<QTableWidget*>(QStringLiteral("tableHistory"));
            auto* filter = history->findChild<QLineEdit*>(QStringLiteral("editHistoryFilter"));
            if (!table || !filter || table->rowCount() == 0) {
                history->close();
                return;
            }
            // Row 0 is the newest entry, the import just made.
            for (int column = 0; column < table->columnCount(); ++column)
                newest << table->item(0, column)->text();
            changes =
                history->findChild<QPlainTextEdit*>(QStringLiteral("editHistoryChanges"))->toPlainText();
            // A text that no entry contains must hide every row.
            QTest::keyClicks(filter, QStringLiteral("nobody-writes-this"));
            shownWhenNarrowed = 0;
            for (int row = 0; row < table->rowCount(); ++row)
                shownWhenNarrowed += table->isRowHidden(row) ? 0 : 1;
            filter->clear();
            // The newest entry is this account's own: it takes a note.
            auto* note = history->findChild<QLineEdit*>(QStringLiteral("editHistoryNote"));
            note->setText(QStringLiteral("改回原地址"));
            history->findChild<QPushButton*>(QStringLiteral("btnSaveNote"))->click();
            // Registered before the click, because the viewer opens inside it.
            WhenModalOpens(
                [&](QWidget* viewer) { AnswerViewer(viewer, QStringLiteral("click btnOk"), restored); });
            history->findChild<QPushButton*>(QStringLiteral("btnRestoreBefore"))->click();
            // A restore that did not take leaves the dialog open: closed, so that the test
            // fails instead of waiting.
            if (history->isVisible())
                history->close();
        });
        window.Trigger("actionHistory");
        // Seven columns. Column 1 holds the database user as user@host, and columns 3 and 4 hold
        // the group and the kind of write.
        QCOMPARE(newest.size(), 7);
        QVERIFY2(newest.at(1).startsWith(QString::fromStdString(TestDatabase::User()) + QLatin1Char('@')),
                 qPrintable(newest.join(QLatin1Char('|'))));
        QCOMPARE(newest.mid(3, 2), (QStringList{QStringLiteral("中间件配置"), QStringLiteral("导入")}));
        QVERIFY2(changes.contains(QStringLiteral("10.7.7.7")), qPrintable(changes));
        QCOMPARE(shownWhenNarrowed, 0);
        QVERIFY2(restored.changes.contains(QStringLiteral("\"10.7.7.7\" -> \"base\"")),
                 qPrintable(restored.changes));
        QCOMPARE(TestDatabase::Rows("SELECT value FROM conf_system WHERE name = 'CtiAddr'", 1),
                 Texts{"base"});
        // The restore is itself recorded, as the newest entry.
        QCOMPARE(TestDatabase::Rows("SELECT kind FROM tarvex_history ORDER BY id DESC LIMIT 1", 1),
                 Texts{"恢复备份"});
        const Texts noted =
            TestDatabase::Rows("SELECT id, note FROM tarvex_history WHERE note IS NOT NULL", 2);
        QCOMPARE(noted.size(), std::size_t(1));
        QVERIFY2(QString::fromStdString(noted.front()).endsWith(QStringLiteral("|改回原地址")),
                 noted.front().c_str());
        // Another's entry takes no note, whatever asks.
        const std::string id = noted.front().substr(0, noted.front().find('|'));
        // The entry's owner is changed in the database, so SetNote must now refuse it.
        QVERIFY(TestDatabase::Run({"UPDATE tarvex_history SET db_user = 'colleague@%' WHERE id = " + id}));
        std::string refusal;
        QVERIFY(!CCfgHistory::SetNote(*IOtlConnection::getInstance(), std::stoll(id), "mine now", refusal));
        QVERIFY2(refusal.find("不是本账户写入的") != std::string::npos, refusal.c_str());

        // With 不记录修改历史 chosen for the data source, a write leaves no entry.
        QVERIFY(CDsnSettings::SetKeepsHistory(TestDatabase::Dsn(), false));
        const Texts entries = TestDatabase::Rows("SELECT COUNT(*) FROM tarvex_history", 1);
        chooser.Queue(path);
        WhenModalOpens([&](QWidget* modal) { AnswerViewer(modal, QStringLiteral("click btnOk"), imported); });
        window.Trigger("actionImportCfg");
        QCOMPARE(TestDatabase::Rows("SELECT value FROM conf_system WHERE name = 'CtiAddr'", 1),
                 Texts{"10.7.7.7"});
        QCOMPARE(TestDatabase::Rows("SELECT COUNT(*) FROM tarvex_history", 1), entries);
    }

    void theComparisonIsWithTheDatabaseAsItIsNow()
    {
        // The file is what the window loaded; since then someone else changed the database.
        const QByteArray loaded = CfgJson(*GetCfgData());
        MessageRecorder messages;
        ChooserAnswers chooser;
        Window window;
        QVERIFY(window.Exposed());
        // A change made after the window loaded. The file still holds "base".
        QVERIFY(TestDatabase::Run({"UPDATE conf_system SET value = 'other' WHERE name = 'CtiAddr'"}));
        const QString path = m_folder.filePath(QStringLiteral("loaded.json"));
        QVERIFY(WriteBytes(path, loaded));

        chooser.Queue(path);
        Viewer compared;
        WhenModalOpens([&](QWidget* modal) { AnswerViewer(modal, QStringLiteral("Escape"), compared); });
        window.Trigger("actionCompareCfg");
        // "other" -> "base" shows that the comparison reads the database as it is now, not the
        // "base" the window loaded.
        QVERIFY2(
            compared.changes.startsWith(QStringLiteral("中间件配置：\n  CTI地址：\"other\" -> \"base\"\n")),
            qPrintable(compared.changes));

        chooser.Queue(path);
        QVERIFY(ServerLog::Start());
        Viewer asked;
        WhenModalOpens([&](QWidget* modal) { AnswerViewer(modal, QStringLiteral("click btnOk"), asked); });
        window.Trigger("actionImportCfg");
        const Texts statements = ServerLog::Statements();
        QVERIFY(ServerLog::Stop());
        // Only the middleware tables and the history are written; no other group differs.
        QCOMPARE(ServerLog::TablesWritten(statements), Tables(kMiddlewareTables));
        QCOMPARE(TestDatabase::Rows("SELECT value FROM conf_system WHERE name = 'CtiAddr'", 1),
                 Texts{"base"});
        QCOMPARE(messages.Texts(),
                 Texts{"配置已导入，已写入数据源 " + TestDatabase::Dsn() + "：中间件配置。"});

        // Imported again: nothing differs, nothing is written.
        chooser.Queue(path);
        messages.Clear();
        QVERIFY(ServerLog::Start());
        {
            ModalGuard modals;
            window.Trigger("actionImportCfg");
            QVERIFY(modals.Opened().isEmpty());
        }
        const Texts writes = ServerLog::Writes(ServerLog::Statements());
        QVERIFY(ServerLog::Stop());
        QVERIFY2(writes.empty(), FirstOf(writes).c_str());
        QCOMPARE(messages.Texts().size(), std::size_t(1));
        QVERIFY2(QString::fromStdString(messages.Texts().front())
                     .endsWith(QStringLiteral("没有差异，未写入任何内容。")),
                 messages.Texts().front().c_str());
    }

    void importRefused_data()
    {
        QTest::addColumn<QByteArray>("json"); // empty: the file of `edits`
        QTest::addColumn<QString>("editPath");
        QTest::addColumn<QString>("editValue"); // JSON
        QTest::addColumn<bool>("hideTable");
        QTest::addColumn<QStringList>("said");
        const QString none;
        // The file is cut off inside the "format" array, so it cannot parse.
        QTest::newRow("not JSON") << QByteArray("{\n  \"format\": [\n") << none << none << false
                                  << QStringList{QStringLiteral("不是有效的 JSON")};
        QTest::newRow("unknown version") << QByteArray() << "version"
                                         << "2" << false << QStringList{QStringLiteral("版本 2 不受支持")};
        // 50 letters against a limit the message gives as 49 bytes. The path in the message uses
        // dots and brackets instead of slashes.
        QTest::newRow("a SIP account too long for its field")
            << QByteArray() << "lines/SipAccounts/1/account"
            << QStringLiteral("\"%1\"").arg(QString(50, QLatin1Char('a'))) << false
            << QStringList{QStringLiteral("lines.SipAccounts[1].account"), QStringLiteral("49 个字节")};
        // 301 characters against a 300-character column.
        QTest::newRow("a setting too long for its column")
            << QByteArray() << "middleware/CtiAddr"
            << QStringLiteral("\"%1\"").arg(QString(301, QLatin1Char('x'))) << false
            << QStringList{QStringLiteral("设置 CtiAddr 的值"), QStringLiteral("300")};
        // The edit itself is valid. The refusal comes from the unreadable table, before any
        // question is asked.
        QTest::newRow("a table that cannot be read")
            << QByteArray() << "middleware/CtiAddr"
            << "\"new\"" << true
            << QStringList{QStringLiteral("线路配置"), QStringLiteral("conf_trunk_match")};
    }

    void importRefused()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, editPath);
        QFETCH(QString, editValue);
        QFETCH(bool, hideTable);
        QFETCH(QStringList, said);
        MessageRecorder messages;
        ChooserAnswers chooser;
        ModalGuard modals;
        Window window;
        QVERIFY(window.Exposed());
        window.Find<QLineEdit>("editAcdPort")->setText(QStringLiteral("7777"));
        const QString path = m_folder.filePath(QStringLiteral("refused.json"));
        QVERIFY(WriteBytes(path, json.isEmpty()
                                     ? EditedCfgJson(*GetCfgData(), {editPath + QLatin1Char('=') + editValue})
                                     : json));
        if (hideTable)
            QVERIFY(TestDatabase::Run({"RENAME TABLE conf_trunk_match TO hidden_table"}));
        chooser.Queue(path);
        QVERIFY(ServerLog::Start());
        window.Trigger("actionImportCfg");
        const Texts writes = ServerLog::Writes(ServerLog::Statements());
        QVERIFY(ServerLog::Stop());

        QCOMPARE(messages.Texts().size(), std::size_t(1));
        const QString message = QString::fromStdString(messages.Texts().front());
        QVERIFY2(message.startsWith(QStringLiteral("配置导入失败：")) &&
                     message.contains(QStringLiteral("未写入任何内容")),
                 qPrintable(message));
        for (const QString& part : said)
            QVERIFY2(message.contains(part), qPrintable(message + QStringLiteral(" lacks ") + part));
        // Refused before the question; nothing written, the pages as they were.
        QVERIFY(modals.Opened().isEmpty());
        QVERIFY2(writes.empty(), FirstOf(writes).c_str());
        QCOMPARE(window.Text("editAcdPort"), QStringLiteral("7777"));
    }

    // 数据库 → 恢复备份... lists the backups newest first; the one chosen goes through the
    // import: its differences shown, 取消 the default, written on 导入.
    void restoreABackupFromTheMenu()
    {
        MessageRecorder messages;
        // Saving "/wrong" through the store leaves a backup in which LogPath is still "base", and
        // that backup is listed first.
        GetCfgData()->LogPath = "/wrong";
        QVERIFY(GetCfgDb()->SaveSysCfg());
        Window window;
        QVERIFY(window.Exposed());
        QCOMPARE(window.Text("editLogPath"), QStringLiteral("/wrong"));

        QStringList listed;
        Viewer asked;
        WhenModalOpens([&](QWidget* backups) {
            auto* table = backups->findChild<QTableWidget*>(QStringLiteral("tableBackups"));
            // A failed QVERIFY returns from this callback only, and the checks after the Trigger
            // then fail.
            QVERIFY(table && QTest::qWaitForWindowActive(backups));
            for (int column = 0; column < table->columnCount(); ++column)
                listed << table->item(0, column)->text();
            // The focus arrives with the activation, at times a moment after it.
            QVERIFY(QTest::qWaitFor([table] { return QApplication::focusWidget() == table; }, 2000));
            WhenModalOpens([&](QWidget* viewer) { AnswerViewer(viewer, QStringLiteral("Alt+I"), asked); });
            // One Tab from the list reaches the restore button.
            QTest::keyClick(table, Qt::Key_Tab);
            QCOMPARE(FocusName(), QStringLiteral("btnRestore"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        window.Trigger("actionRestoreBackup");
        QCOMPARE(listed.value(1), QString::fromStdString(TestDatabase::Dsn()));
        QCOMPARE(listed.value(2), QStringLiteral("中间件配置"));
        QCOMPARE(asked.firstFocus, QStringLiteral("btnCancel"));
        QVERIFY2(asked.changes.contains(QStringLiteral("日志路径：\"/wrong\" -> \"base\"")),
                 qPrintable(asked.changes));
        QCOMPARE(messages.Texts().size(), std::size_t(1));
        QVERIFY2(QString::fromStdString(messages.Texts().front()).startsWith(QStringLiteral("配置已导入")),
                 messages.Texts().front().c_str());
        QCOMPARE(TestDatabase::Rows("SELECT value FROM conf_system WHERE name = 'LogPath'", 1),
                 Texts{"base"});
        QCOMPARE(window.Text("editLogPath"), QStringLiteral("base"));
    }

    void importStopsWhereTheDatabaseRefuses()
    {
        MessageRecorder messages;
        ChooserAnswers chooser;
        Window window;
        QVERIFY(window.Exposed());
        const QString path = m_folder.filePath(QStringLiteral("changed.json"));
        QVERIFY(WriteBytes(
            path, EditedCfgJson(*GetCfgData(), {QStringLiteral("middleware/LogPath=\"/var/log/new\""),
                                                QStringLiteral("lines/SipAccounts/0/account=\"refused\"")})));
        // A trigger refuses the insert of account "refused". Middleware is written first and stays
        // written.
        QVERIFY(TestDatabase::RefuseInserts("conf_sip_account", "refuse_account", "NEW.account = 'refused'",
                                            "account refused here"));
        chooser.Queue(path);
        Viewer asked;
        WhenModalOpens([&](QWidget* modal) { AnswerViewer(modal, QStringLiteral("click btnOk"), asked); });
        window.Trigger("actionImportCfg");

        QCOMPARE(messages.Texts().size(), std::size_t(1));
        const QString message = QString::fromStdString(messages.Texts().front());
        QVERIFY2(message.startsWith(QStringLiteral("配置导入失败：线路配置写入失败")) &&
                     message.contains(QStringLiteral("account refused here")) &&
                     message.contains(QStringLiteral("此前已写入：中间件配置")),
                 qPrintable(message));
        QCOMPARE(TestDatabase::Rows("SELECT value FROM conf_system WHERE name = 'LogPath'", 1),
                 Texts{"/var/log/new"});
        // As after a failed Save, the pages show what the file gave, so Save writes it once the
        // database takes it.
        QCOMPARE(window.Text("editLogPath"), QStringLiteral("/var/log/new"));
        QCOMPARE(window.GridValue("gridSipAccount", 0), QStringLiteral("refused"));
        // Without the trigger, Save now succeeds with the values the import left on the pages.
        QVERIFY(TestDatabase::Run({"DROP TRIGGER refuse_account"}));
        window.Click("btnLine");
        messages.Clear();
        window.Click("btnSave");
        QCOMPARE(messages.TextsPastProblems(), Texts{"线路配置信息保存成功"});
        QCOMPARE(TestDatabase::Rows("SELECT account FROM conf_sip_account WHERE id = 1", 1),
                 Texts{"refused"});
    }

private:
    // Created in init and reset in cleanup.
    std::unique_ptr<TestSettings> m_settings;
    // One temporary folder for the whole run; file names are reused across tests, and each test
    // overwrites what it writes.
    QTemporaryDir m_folder;
};

QTEST_MAIN(TestCfgWindow)
#include "tst_cfgwindow.moc"
