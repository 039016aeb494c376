#pragma once

#include "db/IOtlConnection.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QWidget;

/// While it lives, database work runs with the busy cursor and `window` takes no input; past
/// a moment a small window says what is going on and which batch of statements the server is
/// at. A call that waits for the server runs on a thread of its own while this one keeps the
/// user interface painted and answering the close box, so a save held by a colleague's lock
/// never looks hung.
class CBusyScope
{
public:
    CBusyScope(QWidget* window, const QString& text);
    ~CBusyScope();
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

    /// Runs `work` on a thread of its own while this thread keeps the user interface alive,
    /// and returns when it is done. For one long blocking call (logging in), during which no
    /// round trip would give the interface a turn; `work` must touch nothing of the interface.
    void RunInBackground(const std::function<void()>& work);

    /// Asks the user something in the middle of the work: meanwhile the window takes input as
    /// usual, without the busy cursor and window. Returns what `question` returns.
    bool Ask(const std::function<bool()>& question);

    /// How long work must take before the busy window shows.
    static constexpr int kShowAfterMs = 400;

private:
    /// Runs `work` on a thread of its own; past `quietMs` this thread keeps the user
    /// interface alive until the work is done.
    void RunOffThread(const std::function<void()>& work, int quietMs);
    void OnRoundTrip();
    void ShowBusyWindow();
    QString BusyText() const;

    QPointer<QWidget> m_window;
    bool m_wasEnabled;
    QString m_text;
    QElapsedTimer m_clock;
    qint64 m_lastPaintMs = 0;
    std::unique_ptr<QWidget> m_busyWindow;
    QLabel* m_label = nullptr;
    /// Round trips since the work began, each a batch of statements or a read.
    int m_roundTrips = 0;
    IOtlConnection::RoundTripHook m_previousHook;
    IOtlConnection::WaitRunner m_previousRunner;
};
