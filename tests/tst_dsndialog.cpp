// The data source dialog: stored settings, OK, Test, Cancel and the keyboard, against the
// private test server.
#include "db/CDsnSettings.h"
#include "db/CKeyring.h"
#include "db/COdbcDataSources.h"
#include "db/IOtlConnection.h"
#include "dialogs/CDialogDsn.h"
#include "dialogs/CDialogNewDsn.h"
#include "support/FocusChain.h"
#include "support/MessageRecorder.h"
#include "support/Mnemonics.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "support/TestSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeView>
#include <memory>

namespace {

// findChild searches the whole widget tree below the dialog, so fields inside layouts or group
// boxes are found too. It returns nullptr when no child has that object name.
QLineEdit* Field(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
}

// setText emits textChanged but not textEdited, so only handlers tied to textChanged react.
// noHistoryIsRememberedPerDataSource depends on the DSN field reacting this way.
void Fill(QWidget* dialog, const std::string& dsn, const std::string& user, const std::string& password)
{
    Field(dialog, "editDsn")->setText(QString::fromStdString(dsn));
    Field(dialog, "editUser")->setText(QString::fromStdString(user));
    Field(dialog, "editPass")->setText(QString::fromStdString(password));
}

// A fresh QSettings on the file for each call, so the result is what is on disk now, not state
// held by a dialog. A missing file, or a missing group, yields an empty list.
// okStoresAnEmptyPasswordAsAValue compares the list against DSN, PASS, USER in that order.
QStringList StoredKeys()
{
    QSettings settings(QString::fromStdString(CDsnSettings::FileName()), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Database"));
    return settings.childKeys();
}

// A missing key gives an invalid QVariant whose toString is empty, so this cannot tell a missing
// key from an empty value. The empty-password test therefore also checks StoredKeys.
QString Stored(const char* key)
{
    QSettings settings(QString::fromStdString(CDsnSettings::FileName()), QSettings::IniFormat);
    return settings.value(QStringLiteral("Database/") + QString::fromLatin1(key)).toString();
}

// True only when the owner may read the settings file and no group or other permission bit of any
// kind is set. A missing file has no permission bits, so the result is false.
bool OnlyOwnerCanRead()
{
    // Every group and other bit, so a file that is only group-executable also fails the check.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions permissions =
        QFile::permissions(QString::fromStdString(CDsnSettings::FileName()));
    return (permissions & QFile::ReadOwner) && !(permissions & others);
}

// Reads the raw bytes because childKeys returns the same empty list for an empty group as for an
// absent one; only the header text tells them apart. It is false when the file cannot be opened.
bool FileHasGroup()
{
    QFile file(QString::fromStdString(CDsnSettings::FileName()));
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("[Database]");
}

} // namespace

// QtTest runs each private slot as a test, with init before and cleanup after each one (once per
// data row for the _data tests). The shared connection from initTestCase stays open throughout,
// and several tests reconnect it at their end.
class TestDsnDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSettings> m_settings;
    // Holds the private copy of the user's odbc.ini. QTemporaryDir removes the folder when the
    // test object is destroyed.
    QTemporaryDir m_odbcFolder;
    // Path of that copy; aNewDataSourceByKeyboard compares its bytes before and after the new-DSN
    // dialog writes to it.
    QString m_odbcIni;

private Q_SLOTS:
    void initTestCase()
    {
        // The user's data sources: a copy of the test server's, which 新建... may add to. Set
        // before any call of unixODBC, which keeps the first user file it is given.
        QVERIFY(m_odbcFolder.isValid());
        // The copy is created under the temporary folder, so a data source created or removed by a
        // test never reaches the file named in the environment.
        m_odbcIni = m_odbcFolder.filePath(QStringLiteral("odbc.ini"));
        // QFile::copy fails if the source is unset or missing, or if the target already exists.
        // QVERIFY in initTestCase then stops the whole run.
        QVERIFY(QFile::copy(qEnvironmentVariable("ODBCINI"), m_odbcIni));
        // Repoints ODBCINI at the copy only after copying, because the copy needs the old value as
        // its source.
        qputenv("ODBCINI", m_odbcIni.toLocal8Bit());
        // Opens the test server connection that later tests query through
        // IOtlConnection::getInstance and expect to survive Test, Cancel and failures.
        QVERIFY(TestDatabase::Connect());
    }
    // Each test function, and each data row, gets its own TestSettings, released in cleanup before
    // the next init. firstRunCreatesTheEmptyGroupEvenWhenCancelled checks that the settings file
    // does not exist under it.
    void init() { m_settings = std::make_unique<TestSettings>(); }
    void cleanup() { m_settings.reset(); }

    void firstRunCreatesTheEmptyGroupEvenWhenCancelled()
    {
        // Precondition: this is a first run, with no settings file on disk yet.
        QVERIFY(!QFile::exists(QString::fromStdString(CDsnSettings::FileName())));
        CDialogDsn dialog;
        QString shown;
        // DoModal blocks in the dialog's own event loop, so the actions must be registered before
        // the call. WhenModalOpens runs them once the modal window appears.
        WhenModalOpens([&shown](QWidget* modal) {
            // Concatenating the three fields lets one comparison prove that every field opened
            // empty.
            shown = Field(modal, "editDsn")->text() + Field(modal, "editUser")->text() +
                    Field(modal, "editPass")->text();
            ClickButton(modal, "btnCancel");
        });
        QCOMPARE(dialog.DoModal(), int(QDialog::Rejected));
        QCOMPARE(shown, QString());
        // Even a cancelled first run leaves the file with a [Database] header; the next check
        // shows that the group holds no keys.
        QVERIFY(FileHasGroup());
        QCOMPARE(StoredKeys(), QStringList());
        QVERIFY(OnlyOwnerCanRead());
    }

    void okConnectsAndStoresTheValues()
    {
        MessageRecorder messages;
        CDialogDsn dialog;
        WhenModalOpens([](QWidget* modal) {
            Fill(modal, TestDatabase::Dsn(), TestDatabase::User(), TestDatabase::Password());
            ClickButton(modal, "btnOk");
        });
        // Closing the connection first means the later SELECT can only succeed if OK itself opened
        // a connection.
        IOtlConnection::getInstance()->Disconnect();
        QCOMPARE(dialog.DoModal(), int(QDialog::Accepted));
        // OK that succeeds is silent: no success message, unlike Test.
        QVERIFY(messages.Messages().empty());
        QCOMPARE(Stored("DSN").toStdString(), TestDatabase::Dsn());
        QCOMPARE(Stored("USER").toStdString(), TestDatabase::User());
        QCOMPARE(Stored("PASS").toStdString(), TestDatabase::Password());
        // The file that now holds the password is still readable only by its owner.
        QVERIFY(OnlyOwnerCanRead());
        // The connection is open on the confirmed settings.
        QCOMPARE(IOtlConnection::getInstance()->QueryValue("SELECT 41 + 1"), std::string("42"));

        // The next run shows what was stored.
        CDialogDsn again;
        QString shown;
        WhenModalOpens([&shown](QWidget* modal) {
            // The slashes keep the field boundaries visible, so a value shown in the wrong field
            // fails the comparison instead of matching by accident.
            shown = Field(modal, "editDsn")->text() + QLatin1Char('/') + Field(modal, "editUser")->text() +
                    QLatin1Char('/') + Field(modal, "editPass")->text();
            ClickButton(modal, "btnCancel");
        });
        // The return value is irrelevant here; only what the dialog displayed on opening is
        // checked.
        again.DoModal();
        QCOMPARE(shown.toStdString(),
                 TestDatabase::Dsn() + "/" + TestDatabase::User() + "/" + TestDatabase::Password());
    }

    void okStoresAnEmptyPasswordAsAValue()
    {
        QVERIFY(TestDatabase::Run(
            {"DROP USER IF EXISTS 'nopass'@'127.0.0.1'", "DROP USER IF EXISTS 'nopass'@'localhost'",
             "CREATE USER 'nopass'@'127.0.0.1'", "CREATE USER 'nopass'@'localhost'",
             "GRANT SELECT ON *.* TO 'nopass'@'127.0.0.1'", "GRANT SELECT ON *.* TO 'nopass'@'localhost'"}));
        MessageRecorder messages;
        CDialogDsn dialog;
        WhenModalOpens([](QWidget* modal) {
            Fill(modal, TestDatabase::Dsn(), "nopass", "");
            ClickButton(modal, "btnOk");
        });
        QCOMPARE(dialog.DoModal(), int(QDialog::Accepted));
        // PASS is listed although it is empty, so an empty password is written as a key with an
        // empty value, not left out.
        QCOMPARE(StoredKeys(),
                 (QStringList{QStringLiteral("DSN"), QStringLiteral("PASS"), QStringLiteral("USER")}));
        QCOMPARE(Stored("PASS"), QString());
        // OK reconnected as nopass; reconnecting with the test account keeps later tests from
        // running under an account limited to SELECT.
        QVERIFY(TestDatabase::Connect());
    }

    void passwordWithBlanksAtItsEndsConnects()
    {
        // Same pattern as the no-password account, with a password that starts and ends with a
        // blank.
        QVERIFY(TestDatabase::Run(
            {"DROP USER IF EXISTS 'blank'@'127.0.0.1'", "DROP USER IF EXISTS 'blank'@'localhost'",
             "CREATE USER 'blank'@'127.0.0.1' IDENTIFIED BY ' pw '",
             "CREATE USER 'blank'@'localhost' IDENTIFIED BY ' pw '",
             "GRANT ALL ON *.* TO 'blank'@'127.0.0.1'", "GRANT ALL ON *.* TO 'blank'@'localhost'"}));
        MessageRecorder messages;
        CDialogDsn dialog;
        WhenModalOpens([](QWidget* modal) {
            Fill(modal, TestDatabase::Dsn(), "blank", " pw ");
            // Test and then OK in one modal session: Test produces the only message, and OK, being
            // silent on success, adds none.
            ClickButton(modal, "btnTest");
            ClickButton(modal, "btnOk");
        });
        QCOMPARE(dialog.DoModal(), int(QDialog::Accepted));
        QCOMPARE(messages.Texts(), std::vector<std::string>{"数据库连接成功!"});
        // The stored password keeps its blanks, so nothing is trimmed between the field and the
        // file.
        QCOMPARE(Stored("PASS"), QStringLiteral(" pw "));
        // CURRENT_USER() returns user@host, and the host part varies, so only the first six
        // characters ("blank@") are compared.
        QCOMPARE(IOtlConnection::getInstance()->QueryValue("SELECT CURRENT_USER()").substr(0, 6),
                 std::string("blank@"));
        // Back to the test account, because OK left the connection open as blank.
        QVERIFY(TestDatabase::Connect());
    }

    // Rows choose the button (test false means OK) and the prefix its error message must begin
    // with. The two prefixes differ in their colon character, so each button's text is checked
    // separately.
    void failures_data()
    {
        QTest::addColumn<bool>("test");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("OK") << false << QStringLiteral("数据库连接失败:\r\n");
        QTest::newRow("Test") << true << QStringLiteral("数据库连接失败：\r\n");
    }

    // The dialog is shown without DoModal, so ClickButton returns at once and the test can check
    // the dialog's state afterwards.
    void failures()
    {
        QFETCH(bool, test);
        QFETCH(QString, prefix);
        MessageRecorder messages;
        CDialogDsn dialog;
        dialog.show();
        // The unreachable data source makes both buttons fail at connect time, not on missing
        // input.
        Fill(&dialog, TestDatabase::UnreachableDsn(), TestDatabase::User(), TestDatabase::Password());
        ClickButton(&dialog, test ? "btnTest" : "btnOk");
        // After a failed connection, the dialog stays open for either button.
        QVERIFY(dialog.isVisible());
        QCOMPARE(int(messages.Messages().size()), 1);
        const UserMessage& shown = messages.Messages().front();
        const QString text = QString::fromStdString(shown.text);
        // Something must follow the prefix, namely the driver's error text. qPrintable puts the
        // actual text in the failure report.
        QVERIFY2(text.startsWith(prefix) && text.size() > prefix.size(), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Can't connect")), qPrintable(text));
        QCOMPARE(shown.caption, std::string("数据源配置"));
        // A warning with a single OK button, whichever button failed.
        QVERIFY(shown.icon == MsgIcon::Exclamation && shown.buttons == MsgButtons::Ok);
        // Passes when there is no [Database] group at all, or a group with no keys. Either way, a
        // failed OK stored nothing.
        QVERIFY(!FileHasGroup() || StoredKeys().isEmpty());
        // The open connection was not given up.
        QCOMPARE(IOtlConnection::getInstance()->QueryValue("SELECT 7"), std::string("7"));
    }

    void testSucceedsStoresNothingAndKeepsTheConnection()
    {
        // Tested with another account than the open connection's, so a moved connection shows.
        QVERIFY(TestDatabase::Run(
            {"DROP USER IF EXISTS 'probe'@'127.0.0.1'", "DROP USER IF EXISTS 'probe'@'localhost'",
             "CREATE USER 'probe'@'127.0.0.1' IDENTIFIED BY 'probe-pw'",
             "CREATE USER 'probe'@'localhost' IDENTIFIED BY 'probe-pw'",
             "GRANT SELECT ON *.* TO 'probe'@'127.0.0.1'", "GRANT SELECT ON *.* TO 'probe'@'localhost'"}));
        // The account of the open connection, taken before Test, so a later comparison reveals
        // whether Test replaced that connection.
        const std::string openAs = IOtlConnection::getInstance()->QueryValue("SELECT CURRENT_USER()");
        // rfind with start position 0 can only match at the beginning, so this is a prefix test.
        // For a user named u, CURRENT_USER() must start with "u@".
        QVERIFY(openAs.rfind(TestDatabase::User() + "@", 0) == 0);
        MessageRecorder messages;
        CDialogDsn dialog;
        bool stayedOpen = false;
        // isVisible is read between Test and Cancel, proving that a successful Test does not close
        // the dialog.
        WhenModalOpens([&stayedOpen](QWidget* modal) {
            Fill(modal, TestDatabase::Dsn(), "probe", "probe-pw");
            ClickButton(modal, "btnTest");
            stayedOpen = modal->isVisible();
            ClickButton(modal, "btnCancel");
        });
        QCOMPARE(dialog.DoModal(), int(QDialog::Rejected));
        QVERIFY(stayedOpen);
        QCOMPARE(messages.Texts(), std::vector<std::string>{"数据库连接成功!"});
        QCOMPARE(messages.Messages().front().caption, std::string("数据源配置"));
        QVERIFY(messages.Messages().front().icon == MsgIcon::Information);
        // A successful Test writes nothing to the settings file.
        QCOMPARE(StoredKeys(), QStringList());
        // The open connection still belongs to the original account, not to probe: Test connected
        // separately.
        QCOMPARE(IOtlConnection::getInstance()->QueryValue("SELECT CURRENT_USER()"), openAs);
    }

    // With no keyring the password goes to the settings file as typed: the dialog says so
    // under the password, naming the file.
    void saysWhereThePasswordIsKept()
    {
        TestSettings settings;
        CDialogDsn dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* note = dialog.findChild<QLabel*>(QStringLiteral("labelPasswordInClear"));
        // Comparing the two booleans checks both directions: the note exists when no keyring is
        // reachable, and only then.
        QCOMPARE(note != nullptr, !CKeyring::Reachable());
        if (note) {
            QVERIFY(note->isVisible());
            QVERIFY(note->text().contains(QString::fromStdString(CDsnSettings::FileName())));
            // The note's top edge lies at or below the password field's bottom edge, which is how
            // "under the password" is checked.
            QVERIFY(note->geometry().top() >= Field(&dialog, "editPass")->geometry().bottom());
        }
    }

    // Every mnemonic shown reaches its control from the keyboard, in both dialogs.
    void mnemonics()
    {
        CDialogDsn dialog;
        dialog.show();
        // Waits for activation, not just exposure, because the keyboard input that mnemonics
        // depend on reaches only the active window.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Both helpers return names of failing controls. Their sum must be empty, and on failure
        // the names appear in the report.
        QStringList dead = DeadMnemonics(&dialog) + UnmarkedButtons(&dialog);
        QVERIFY2(dead.isEmpty(), qPrintable(dead.join(QLatin1Char(' '))));
        CDialogNewDsn newDsn;
        newDsn.show();
        QVERIFY(QTest::qWaitForWindowActive(&newDsn));
        dead = DeadMnemonics(&newDsn) + UnmarkedButtons(&newDsn);
        QVERIFY2(dead.isEmpty(), qPrintable(dead.join(QLatin1Char(' '))));
    }

    // 不记录修改历史 is remembered for the data source it was chosen with, and shown again
    // whenever that data source is named.
    void noHistoryIsRememberedPerDataSource()
    {
        MessageRecorder messages;
        {
            // The inner scope destroys the accepted dialog before KeepsHistory reads the stored
            // settings.
            CDialogDsn dialog;
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            Fill(&dialog, TestDatabase::Dsn(), TestDatabase::User(), TestDatabase::Password());
            auto* noHistory = dialog.findChild<QCheckBox*>(QStringLiteral("chkNoHistory"));
            QVERIFY(!noHistory->isChecked());
            noHistory->setFocus();
            // Space on the focused check box toggles it the way a user would, not through
            // setChecked.
            QTest::keyClick(noHistory, Qt::Key_Space);
            // Return in a line edit accepts the dialog, which records the check box state for this
            // DSN.
            QTest::keyClick(Field(&dialog, "editUser"), Qt::Key_Return);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QVERIFY(!CDsnSettings::KeepsHistory(TestDatabase::Dsn()));
        // A name never stored with the box ticked keeps history.
        QVERIFY(CDsnSettings::KeepsHistory("another/source"));
        CDialogDsn again;
        // The dialog is never shown: changing the DSN text alone is enough to update the box, in
        // both directions.
        auto* noHistory = again.findChild<QCheckBox*>(QStringLiteral("chkNoHistory"));
        Field(&again, "editDsn")->setText(QStringLiteral("another/source"));
        QVERIFY(!noHistory->isChecked());
        Field(&again, "editDsn")->setText(QString::fromStdString(TestDatabase::Dsn()));
        QVERIFY(noHistory->isChecked());
        QVERIFY(messages.Messages().empty());
    }

    void keyboard()
    {
        MessageRecorder messages;
        CDialogDsn dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Fill(&dialog, TestDatabase::Dsn(), TestDatabase::User(), TestDatabase::Password());
        // The focusable controls in the order keyboard Tab is expected to visit them. Escape on
        // each one must leave the dialog open.
        for (const char* name : {"editDsn", "btnNewDsn", "btnEditDsn", "btnRemoveDsn", "editUser", "editPass",
                                 "chkShowPass", "chkNoHistory", "btnTest", "btnOk", "btnCancel"}) {
            QTest::keyClick(dialog.findChild<QWidget*>(QString::fromLatin1(name)), Qt::Key_Escape);
            QVERIFY(dialog.isVisible());
        }
        QVERIFY(messages.Messages().empty());
        // Return from a line edit acts as OK: it closes, accepts and stores.
        QTest::keyClick(Field(&dialog, "editUser"), Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(Stored("DSN").toStdString(), TestDatabase::Dsn());
    }

    void tabOrderAndEnterOnEachButton_data()
    {
        // tabs is the number of Tab presses from the DSN field. key is pressed on the widget
        // reached, which must be named focused. open says whether the dialog is still shown, and
        // message is the first recorded text (empty if none).
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("message");
        // From editDsn, eight Tabs pass btnNewDsn, btnEditDsn, btnRemoveDsn, editUser, editPass,
        // chkShowPass and chkNoHistory to reach btnTest; nine reach btnOk and ten btnCancel.
        QTest::newRow("Enter on Test") << 8 << int(Qt::Key_Return) << "btnTest" << true << "数据库连接成功!";
        QTest::newRow("Space on Test") << 8 << int(Qt::Key_Space) << "btnTest" << true << "数据库连接成功!";
        QTest::newRow("Enter on OK") << 9 << int(Qt::Key_Return) << "btnOk" << false << "";
        QTest::newRow("Enter on Cancel") << 10 << int(Qt::Key_Return) << "btnCancel" << false << "";
        // Keypad Enter is Qt::Key_Enter, distinct from Return; both must press the focused button.
        QTest::newRow("keypad Enter on Cancel") << 10 << int(Qt::Key_Enter) << "btnCancel" << false << "";
    }

    void tabOrderAndEnterOnEachButton()
    {
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(QString, focused);
        QFETCH(bool, open);
        QFETCH(QString, message);
        // Reconnects so that every row starts as the test account, whatever an earlier row left
        // open.
        QVERIFY(TestDatabase::Connect());
        const std::string openAs = IOtlConnection::getInstance()->QueryValue("SELECT CURRENT_USER()");
        MessageRecorder messages;
        CDialogDsn dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        Fill(&dialog, TestDatabase::Dsn(), TestDatabase::User(), TestDatabase::Password());
        // TabFocusReason makes the start point behave as if reached by Tab.
        Field(&dialog, "editDsn")->setFocus(Qt::TabFocusReason);
        // Each Tab goes to whichever widget holds focus at that moment, so the walk follows the
        // dialog's real tab chain.
        for (int tab = 0; tab < tabs; ++tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(dialog.isVisible(), open);
        QCOMPARE(QString::fromStdString(messages.Texts().empty() ? std::string() : messages.Texts().front()),
                 message);
        // Only OK accepts; Test leaves the dialog open, and Cancel rejects.
        const bool accepted = focused == QLatin1String("btnOk");
        // result() is only checked once the dialog has closed; for Test the dialog is still open.
        if (!open)
            QCOMPARE(dialog.result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
        // Only OK stores the values.
        QCOMPARE(StoredKeys().isEmpty(), !accepted);
        // Whichever button was pressed, the connection's account is unchanged: OK reconnects with
        // the same account, and neither Test nor Cancel moves it.
        QCOMPARE(IOtlConnection::getInstance()->QueryValue("SELECT CURRENT_USER()"), openAs);
    }

    // The data sources unixODBC knows are offered with their drivers; the stored one is
    // chosen, a stored name unixODBC does not know stays as it is, and the arrow keys choose.
    void theDataSourcesOffered()
    {
        const std::string dsn = TestDatabase::Dsn();
        // One stored name is known to unixODBC and one is not, so the two ways the stored name is
        // chosen are both exercised.
        for (const std::string& stored : {dsn + "_gbk", std::string("typed by hand")}) {
            QVERIFY(CDsnSettings::Write({stored, "user", "pw"}));
            CDialogDsn dialog;
            // Loads the stored settings into the dialog without showing it.
            dialog.ReadSettings();
            auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("comboDsn"));
            QStringList offered;
            // Each row is read from model columns 0 and 1 and joined as "name|driver".
            for (int row = 0; row < combo->count(); ++row)
                offered << combo->model()->index(row, 0).data().toString() + QLatin1Char('|') +
                               combo->model()->index(row, 1).data().toString();
            const QString driver = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so（用户）");
            // Only the first four rows are compared; further sources after them are allowed. The
            // full list is printed on failure.
            QVERIFY2(offered.mid(0, 4) ==
                         (QStringList{QString::fromStdString(dsn) + QLatin1Char('|') + driver,
                                      QString::fromStdString(dsn + "_gbk|") + driver,
                                      QString::fromStdString(dsn + "_latin1|") + driver,
                                      QString::fromStdString(dsn + "_unreachable|") + driver}),
                     qPrintable(offered.join(QLatin1Char('\n'))));
            QCOMPARE(Field(&dialog, "editDsn")->text(), QString::fromStdString(stored));
            // The stored name stays in the field in both cases, but the combo selects only a known
            // name. The _gbk source is the second row, so its index is 1; the hand-typed name
            // gives -1.
            QCOMPARE(combo->currentIndex(), stored == dsn + "_gbk" ? 1 : -1);
        }
        CDialogDsn dialog;
        dialog.ReadSettings();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("comboDsn"));
        combo->setCurrentIndex(0);
        // From row 0, the Down key in the DSN field moves the choice to row 1, the _gbk source.
        QTest::keyClick(Field(&dialog, "editDsn"), Qt::Key_Down);
        QCOMPARE(Field(&dialog, "editDsn")->text(), QString::fromStdString(dsn + "_gbk"));

        // Opened, the list shows every name and driver whole, wider than the box if need be.
        combo->showPopup();
        // The popup view must be a QTreeView, which is what lays out the two columns.
        auto* list = qobject_cast<QTreeView*>(combo->view());
        QVERIFY(list);
        // QTRY_VERIFY polls, because the popup becomes visible through the event loop and not
        // within showPopup itself.
        QTRY_VERIFY(list->isVisible());
        for (int row = 0; row < combo->count(); ++row) {
            for (int column = 0; column < 2; ++column) {
                const QString text = combo->model()->index(row, column).data().toString();
                // A cell is whole when its rectangle is wider than the text's advance and ends
                // inside the viewport, so text is neither elided nor cut off at the edge.
                QVERIFY2(list->visualRect(combo->model()->index(row, column)).width() >
                                 list->fontMetrics().horizontalAdvance(text) &&
                             list->visualRect(combo->model()->index(row, column)).right() <
                                 list->viewport()->width(),
                         qPrintable(text));
            }
        }
        combo->hidePopup();
    }

    // 新建... by keyboard: the new data source is written into the user's odbc.ini, chosen in the
    // field, and OK logs in with it. A name already taken is refused and the dialog stays.
    void aNewDataSourceByKeyboard()
    {
        MessageRecorder messages;
        CDialogDsn dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The DSN field starts empty, so it can only be filled by the new data source.
        Fill(&dialog, "", TestDatabase::User(), TestDatabase::Password());
        QString refused;
        QString firstFocus;
        WhenModalOpens([&](QWidget* modal) {
            // If the modal never becomes active with focus inside it within two seconds, the
            // callback gives up; firstFocus then stays empty and the later comparison fails.
            if (!QTest::qWaitForWindowActive(modal) ||
                !QTest::qWaitFor([modal] { return modal->isAncestorOf(QApplication::focusWidget()); }, 2000))
                return;
            firstFocus = QApplication::focusWidget()->objectName();
            // Types into the focused field and then Tabs to the next one, following the modal's
            // tab order.
            const auto type = [](const QString& text) {
                QTest::keyClicks(QApplication::focusWidget(), text);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            };
            // An existing name is typed first to provoke the refusal for a duplicate.
            type(QString::fromStdString(TestDatabase::Dsn()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // the only driver stays chosen
            type(QStringLiteral("127.0.0.1"));
            type(qEnvironmentVariable("TARVEX_DB_PORT"));
            type(qEnvironmentVariable("TARVEX_DB_NAME"));
            // Return submits. The refusal is read from the recorder immediately, while the modal
            // is still open.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            refused =
                QString::fromStdString(messages.Texts().empty() ? std::string() : messages.Texts().front());
            // Renames the source and submits again with Return from the name field.
            auto* name = modal->findChild<QLineEdit*>(QStringLiteral("editName"));
            name->setText(QStringLiteral("made in the dialog"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        Field(&dialog, "editDsn")->setFocus(Qt::TabFocusReason);
        // One Tab from the DSN field reaches btnNewDsn, the first control after it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btnNewDsn"));
        // Snapshot of the copy before it is rewritten, or an empty array if it cannot be read.
        const QByteArray before = [this] {
            QFile file(m_odbcIni);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        // Return on btnNewDsn opens the modal; keyClick returns only after the callback has closed
        // it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(firstFocus, QStringLiteral("editName"));
        // %1 is replaced with the duplicate name, so the message must name the source that was
        // refused.
        QCOMPARE(refused, QStringLiteral("无法创建数据源：已有名为 %1 的数据源，请换一个名称")
                              .arg(QString::fromStdString(TestDatabase::Dsn())));
        QFile ini(m_odbcIni);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray after = ini.readAll();
        // The new section is present, and an existing one is still present, so rewriting the file
        // kept the other sources.
        QVERIFY2(after.contains("[made in the dialog]") && after.contains("[tarvex_test_unreachable]"),
                 after.constData());
        // unixODBC wrote the file anew, without its comments: the file as it was is kept.
        QFile copy(m_odbcIni + QStringLiteral(".bak"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The .bak beside the file must equal the bytes read before the dialog opened.
        QCOMPARE(copy.readAll(), before);
        QCOMPARE(Field(&dialog, "editDsn")->text(), QStringLiteral("made in the dialog"));
        // Back in the dialog (the window manager activates it again; offscreen, the test does),
        // the focus is on the user, next to be filled.
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // qWaitFor polls for up to two seconds, because the focus can land after the activation.
        QVERIFY(QTest::qWaitFor(
            [&dialog] { return QApplication::focusWidget() == Field(&dialog, "editUser"); }, 2000));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Still only the refusal: OK that succeeds adds no message.
        QCOMPARE(messages.Texts().size(), std::size_t(1));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The connection uses the database typed into the new source, proving OK logged in through
        // it.
        QCOMPARE(IOtlConnection::getInstance()->QueryValue("SELECT DATABASE()"),
                 qEnvironmentVariable("TARVEX_DB_NAME").toStdString());
        // Reconnects to the test data source so later tests do not use the new one.
        QVERIFY(TestDatabase::Connect());
    }

    // The password is masked until the user asks to see it, by Space on the box after it.
    void passwordShownOnlyOnRequest()
    {
        CDialogDsn dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        Fill(&dialog, "dsn", "user", "s3cret");
        QLineEdit* password = Field(&dialog, "editPass");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // displayText is what is drawn; in Password mode it must not contain the typed text.
        QVERIFY(!password->displayText().contains(QStringLiteral("s3cret")));
        password->setFocus(Qt::TabFocusReason);
        // A single Tab from the password reaches the show box, the control right after it.
        QTest::keyClick(password, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("chkShowPass"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(password->displayText(), QStringLiteral("s3cret"));
        // Space again hides the password; text() stays the same, so showing and hiding changes
        // only the echo mode.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(password->text(), QStringLiteral("s3cret"));
    }

    void closeBoxCancels()
    {
        CDialogDsn dialog;
        // Closing the window, as the close box does, must behave like Cancel.
        WhenModalOpens([](QWidget* modal) { modal->close(); });
        QCOMPARE(dialog.DoModal(), int(QDialog::Rejected));
        QCOMPARE(StoredKeys(), QStringList());
    }

    // Tab follows the screen: top to bottom, left to right within a row, and round again.
    void tabFollowsTheScreen()
    {
        CDialogDsn dialog;
        // The helper returns the tab walk and the screen order as two lists, bound here by
        // structured binding.
        const auto [walked, onScreen] = TabRoundAndScreenOrder(dialog);
        // More than four entries, so a dialog whose walk found almost nothing cannot pass by
        // trivial equality.
        QVERIFY(onScreen.size() > 4);
        QCOMPARE(walked, onScreen);
        CDialogNewDsn newDsn;
        const auto [newWalked, newOnScreen] = TabRoundAndScreenOrder(newDsn);
        // The list ends with editName again, so the walk must come back round to its start.
        QCOMPARE(
            newOnScreen.join(QLatin1Char(' ')),
            QStringLiteral("editName comboDriver editServer editPort editDatabase btnOk btnCancel editName"));
        QCOMPARE(newWalked, newOnScreen);
        // Escape closes the new-DSN dialog, while keyboard() shows the main dialog staying open on
        // Escape.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!newDsn.isVisible());
    }

    // The drivers of the databases the program serves come first, with what they are for.
    void driversSayWhatTheyAreFor()
    {
        CDialogNewDsn newDsn;
        auto* drivers = newDsn.findChild<QComboBox*>(QStringLiteral("comboDriver"));
        QCOMPARE(drivers->itemText(0), QStringLiteral("MariaDB Unicode（MySQL/MariaDB）"));
        // The item data holds the bare ODBC driver name, separate from the explanatory text that
        // is displayed.
        QCOMPARE(drivers->itemData(0).toString(), QStringLiteral("MariaDB Unicode"));
    }

    // OK or Test without a data source says what is missing instead of naming an empty one.
    void noDataSourceNamed_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("OK") << "btnOk";
        QTest::newRow("Test") << "btnTest";
    }
    void noDataSourceNamed()
    {
        QFETCH(QString, button);
        MessageRecorder messages;
        CDialogDsn dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Empty DSN field with a valid user and password, so the only thing missing is the data
        // source.
        Fill(&dialog, "", TestDatabase::User(), TestDatabase::Password());
        ClickButton(&dialog, qPrintable(button));
        QCOMPARE(messages.Texts(),
                 std::vector<std::string>{"请先选择一个数据源（DSN），或用“新建...”创建一个。"});
        QVERIFY(dialog.isVisible());
        // Besides the message, focus is moved to the DSN chooser so the user can pick a source at
        // once.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("comboDsn"));
    }

    // A mistyped data source of the user's is mended and removed from the dialog; others are not.
    void theUsersDataSourcesAreEditedAndRemoved()
    {
        std::string error;
        // Creates a user data source named wrongdb whose database is also wrongdb; the edit below
        // corrects the database. The error text is printed if creation fails.
        QVERIFY2(COdbcDataSources::AddUser({"wrongdb", "MariaDB Unicode", "127.0.0.1", "", "wrongdb"}, error),
                 error.c_str());
        MessageRecorder messages;
        CDialogDsn dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* edit = dialog.findChild<QPushButton*>(QStringLiteral("btnEditDsn"));
        auto* remove = dialog.findChild<QPushButton*>(QStringLiteral("btnRemoveDsn"));
        // A name absent from the user's ODBC settings makes Edit refuse with a message naming it.
        Field(&dialog, "editDsn")->setText(QStringLiteral("no_such_source"));
        edit->click();
        QCOMPARE(
            messages.Texts(),
            std::vector<std::string>{"无法编辑数据源：本用户的 ODBC 设置中没有名为 no_such_source 的数据源"});
        // Clears the recorded messages so the removal count below starts from zero.
        messages.Clear();
        Field(&dialog, "editDsn")->setText(QStringLiteral("wrongdb"));

        QString shown;
        bool nameFixed = false;
        WhenModalOpens([&](QWidget* modal) {
            // While editing, the name field is read-only, and it opens holding the existing
            // values.
            nameFixed = Field(modal, "editName")->isReadOnly();
            shown =
                Field(modal, "editName")->text() + QLatin1Char(' ') + Field(modal, "editDatabase")->text();
            // The focus arrives with the activation, at times a moment after it.
            QVERIFY(QTest::qWaitForWindowActive(modal));
            QVERIFY(
                QTest::qWaitFor([modal] { return modal->isAncestorOf(QApplication::focusWidget()); }, 2000));
            // With the name fixed, focus starts on the server field, not the name.
            QCOMPARE(QApplication::focusWidget(), Field(modal, "editServer"));
            Field(modal, "editDatabase")->setText(qEnvironmentVariable("TARVEX_DB_NAME"));
            // Return saves the edited source back into the user's odbc.ini.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        edit->click();
        QCOMPARE(shown, QStringLiteral("wrongdb wrongdb"));
        QVERIFY(nameFixed);
        NewDataSource read;
        // Reads the source back from the file, proving the change was written and not only shown.
        QVERIFY(COdbcDataSources::ReadUser("wrongdb", read, error));
        QCOMPARE(read.database, qEnvironmentVariable("TARVEX_DB_NAME").toStdString());

        // 否 keeps it; 是 removes it, and the list no longer offers it.
        messages.QueueAnswer(MsgAnswer::No);
        // The first confirmation is answered No, so wrongdb is still defined. The second click
        // gets the recorder's unqueued answer, which this test expects to remove it.
        remove->click();
        QVERIFY(COdbcDataSources::Defined("wrongdb"));
        remove->click();
        QVERIFY(!COdbcDataSources::Defined("wrongdb"));
        // Two messages, one confirmation per click, the last with Yes and No buttons.
        QCOMPARE(messages.Messages().size(), std::size_t(2));
        QVERIFY(messages.Messages().back().buttons == MsgButtons::YesNo);
        auto* sources = dialog.findChild<QComboBox*>(QStringLiteral("comboDsn"));
        QCOMPARE(sources->findText(QStringLiteral("wrongdb")), -1);
        // After removal, the chooser no longer lists the name and the DSN field is emptied.
        QVERIFY(Field(&dialog, "editDsn")->text().isEmpty());
    }

    // The port box of a new data source stops at the last port.
    void aNewDataSourcePortIsAPort()
    {
        CDialogNewDsn newDsn;
        newDsn.show();
        QVERIFY(QTest::qWaitForWindowExposed(&newDsn));
        QLineEdit* port = Field(&newDsn, "editPort");
        // Typing 65536 key by key: the final 6 is refused because it would pass 65535, leaving
        // 6553.
        QTest::keyClicks(port, QStringLiteral("65536"));
        QCOMPARE(port->text(), QStringLiteral("6553"));
        // The digit not taken is explained, not swallowed.
        QVERIFY2(QToolTip::isVisible() && QToolTip::text().contains(QStringLiteral("65535")),
                 qPrintable(QToolTip::text()));
        port->clear();
        // 65535 itself is taken whole; only values above it are refused.
        QTest::keyClicks(port, QStringLiteral("65535"));
        QCOMPARE(port->text(), QStringLiteral("65535"));
    }
};

// QTEST_MAIN supplies main, which creates the QApplication and runs the slots. The .moc include is
// needed because this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestDsnDialog)
#include "tst_dsndialog.moc"
