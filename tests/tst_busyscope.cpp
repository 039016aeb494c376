// Busy feedback during long database work, on the real connection over a slow link: the
// cursor, the window that takes no input, the busy window, and an interface kept alive.
#include "controls/CBusyScope.h"
#include "db/COdbcConnection.h"
#include "db/IOtlConnection.h"
#include "dialogs/CDialogDbInit.h"
#include "support/CDelayProxy.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

/// What the interface looked like while work ran.
struct Seen
{
    // Starts true, so if Look never ran the check that the window was disabled fails instead of
    // passing by default.
    bool windowEnabled = true;
    // Like busyWindow, starts false, so only a snapshot taken during the work can set it.
    bool busyCursor = false;
    bool busyWindow = false;
    // Counted by a 20 ms QTimer. Ticks only arrive while the event loop runs, so a count above the
    // threshold shows events were processed during the work.
    int timerTicks = 0;
};

// Scans every top-level widget for one named busyWindow that is also visible. A busy window that
// exists but is hidden counts as absent, and nullptr means none was found.
QWidget* BusyWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("busyWindow") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Overwrites all three interface fields of seen with what is true right now. It leaves timerTicks
// alone, so callers can take a snapshot on every tick.
void Look(QWidget& window, Seen& seen)
{
    seen.windowEnabled = window.isEnabled();
    // overrideCursor() returns the top of the override stack, or null when none is set. The null
    // test guards the shape() call, so only an active WaitCursor counts as busy.
    seen.busyCursor =
        QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    seen.busyWindow = BusyWindow() != nullptr;
}

// qEnvironmentVariableIntValue gives 0 when the variable is unset or not an integer. The cast to
// 16 bits wraps larger values modulo 65536.
std::uint16_t ServerPort()
{
    return static_cast<std::uint16_t>(qEnvironmentVariableIntValue("TARVEX_DB_PORT"));
}

// Appends a PORT key naming the proxy's listening port to the test connect string, so a connection
// made with it talks to the server through the delaying proxy.
std::string Through(const CDelayProxy& proxy)
{
    return TestDatabase::ConnectString() + ";PORT=" + std::to_string(proxy.Port());
}

} // namespace

class TestBusyScope : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function. The proxy dies at the end of its test, so the shared
    // connection is reconnected straight to the server to leave it usable for the next test.
    void cleanup() { QVERIFY(TestDatabase::Connect()); }

    void slowRoundTripsKeepTheInterfaceAliveAndTakeNoInput()
    {
        // The second argument is the delay added per round trip in milliseconds. Here 15 queries
        // cost at least 15 × 60 = 900 ms.
        CDelayProxy proxy(ServerPort(), 60);
        std::string error;
        // Points the shared singleton connection at the proxy, so each QueryValue below is a slow
        // round trip.
        QVERIFY2(IOtlConnection::getInstance()->Connect(Through(proxy), error), error.c_str());

        QWidget window;
        auto* edit = new QLineEdit(&window);
        // A layout built with the window as parent installs itself on that window, which is why
        // window.layout() is non-null on the next line.
        new QVBoxLayout(&window);
        window.layout()->addWidget(edit);
        window.show();
        // Waiting for exposure makes sure focus and the key events below reach a window that is
        // really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        edit->setFocus();

        Seen seen;
        QTimer ticker;
        // This lambda only runs if something processes events while the queries block this thread.
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++seen.timerTicks; });
        ticker.start(20);
        // Starts true and is and-ed each trip. After one wrong answer, && also skips the later
        // queries.
        bool answered = true;
        {
            // The scope lives only inside this block. Leaving the block ends the busy state, and
            // the checks after it rely on that.
            CBusyScope busy(&window, QStringLiteral("正在保存配置..."));
            for (int trip = 0; trip < 15; ++trip) {
                answered = answered && IOtlConnection::getInstance()->QueryValue("SELECT 1") == "1";
                // By trip 10, at least 11 × 60 = 660 ms of round trips have passed. The snapshot
                // and the typing happen mid-work.
                if (trip == 10) {
                    Look(window, seen);
                    // Sends the key presses straight to the edit while the scope is active. The
                    // test expects them to be dropped.
                    QTest::keyClicks(edit, QStringLiteral("typed"));
                }
            }
        }
        QVERIFY(answered);
        // Taken from the snapshot at trip 10: disabled window, wait cursor and visible busy
        // window, all during the work.
        QVERIFY(!seen.windowEnabled);
        QVERIFY(seen.busyCursor);
        QVERIFY(seen.busyWindow);
        // Over at least 900 ms a 20 ms timer could tick about 45 times. Requiring more than 5 only
        // shows the loop kept running. The count is printed on failure.
        QVERIFY2(seen.timerTicks > 5, qPrintable(QString::number(seen.timerTicks)));
        // Nothing typed meanwhile arrived, nor arrives later.
        QCoreApplication::processEvents();
        // An empty text after processing pending events shows the keystrokes were neither
        // delivered during the work nor queued until after it.
        QCOMPARE(edit->text(), QString());
        // The scope's end restores the enabled window, removes the override cursor and hides the
        // busy window.
        QVERIFY(window.isEnabled());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(BusyWindow() == nullptr);
    }

    // No proxy is used here: after cleanup the shared connection goes straight to the server, so
    // five queries finish quickly.
    void quickWorkShowsNoBusyWindow()
    {
        QWidget window;
        window.show();
        bool shown = false;
        {
            CBusyScope busy(&window, QStringLiteral("x"));
            for (int trip = 0; trip < 5; ++trip)
                IOtlConnection::getInstance()->QueryValue("SELECT 1");
            // Read inside the block, before the scope's destructor could hide a window that had
            // appeared.
            shown = BusyWindow() != nullptr;
        }
        QVERIFY(!shown);
        // Even without a busy window, the window must be usable again after the scope.
        QVERIFY(window.isEnabled());
    }

    void aSlowLoginRunsInTheBackground()
    {
        // A login over a slow link: a handful of round trips of 150 ms each.
        CDelayProxy proxy(ServerPort(), 150);
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Seen seen;
        QTimer ticker;
        // Each tick counts and takes a new snapshot, so the later checks see the state at the last
        // tick that ran.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            ++seen.timerTicks;
            Look(window, seen);
        });
        ticker.start(20);
        // A fresh connection rather than the singleton, so that the slow part is the login itself.
        COdbcConnection connection;
        bool connected = false;
        std::string error;
        {
            CBusyScope busy(&window, QStringLiteral("正在连接数据库..."));
            // The lambda writes connected and error by reference. The test reads both right after
            // the block, so it expects the scope to return only after the work is done.
            busy.RunInBackground([&] { connected = connection.Connect(Through(proxy), error); });
        }
        QVERIFY2(connected, error.c_str());
        // More than 10 ticks of 20 ms means at least about 200 ms of live event loop while the
        // login ran.
        QVERIFY2(seen.timerTicks > 10, qPrintable(QString::number(seen.timerTicks)));
        QVERIFY(!seen.windowEnabled);
        QVERIFY(seen.busyCursor);
        QVERIFY(seen.busyWindow);
        QVERIFY(window.isEnabled());
        QVERIFY(BusyWindow() == nullptr);
        // Shows the connection made inside the background work is usable afterwards from this
        // thread.
        QCOMPARE(connection.QueryValue("SELECT 5"), std::string("5"));
    }

    // A set-up long enough for the busy window reports once that window is gone: a box
    // under it could not be answered (the recorder fails any message shown under it).
    void theReportOfASlowSetUpComesAfterItsBusyWindow()
    {
        CDelayProxy proxy(ServerPort(), 60);
        std::string error;
        QVERIFY2(IOtlConnection::getInstance()->Connect(Through(proxy), error), error.c_str());
        // Records every message box shown while it exists, so the report at the end of the set-up
        // can be inspected.
        MessageRecorder messages;
        CDialogDbInit dialog(*IOtlConnection::getInstance());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Sets the dialog's inputs by their object names. If a name is wrong, findChild returns
        // null.
        dialog.findChild<QComboBox*>(QStringLiteral("cbDbType"))->setCurrentIndex(1);
        dialog.findChild<QCheckBox*>(QStringLiteral("chkCreateCfg"))->setChecked(true);
        dialog.findChild<QCheckBox*>(QStringLiteral("chkCreateStat"))->setChecked(false);
        QElapsedTimer clock;
        clock.start();
        // The click runs the whole set-up before returning, so the clock measures its full length.
        dialog.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
        // Unless the set-up ran at least twice the show delay, the busy window may never have
        // appeared, and the order checked below would prove nothing.
        QVERIFY2(clock.elapsed() > 2 * CBusyScope::kShowAfterMs, "too quick to show the busy window");
        QVERIFY(!messages.Texts().empty());
        // The last recorded message must be the completion report, so it came after everything
        // else shown during the set-up.
        QVERIFY2(messages.Texts().back().find("数据库表创建完成") != std::string::npos,
                 messages.Texts().back().c_str());
    }
};

// QTEST_MAIN builds a full QApplication, which the widgets, override cursor and top-level window
// list need.
QTEST_MAIN(TestBusyScope)
#include "tst_busyscope.moc"
