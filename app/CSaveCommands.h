#pragma once

#include "config/catalogue/CfgGroup.h"

#include <QObject>
#include <functional>

class CCfgDocument;
class CGroupPages;
class CUnsavedGroups;
class IOtlConnection;
class QWidget;

/// The main window's writes of its pages: Save of the group on show, the saves the exit
/// question offers, and the hold that keeps a close asked for during any write (a save, an
/// import, a conversion) until that write has ended.
class CSaveCommands : public QObject
{
    Q_OBJECT

public:
    /// Saves go from the pages of `pages` through `document` into `db`; their questions and
    /// messages are shown over `window`, which is closed again when a close waited on a write.
    CSaveCommands(QWidget* window, CCfgDocument& document, IOtlConnection& db, CGroupPages& pages,
                  CUnsavedGroups& unsaved);

    /// Saves the group on show; the focus stays where it was.
    void SaveShown();
    /// Runs `write`; a close asked for meanwhile is asked once it has ended.
    void Writing(const std::function<void()>& write);
    /// Whether the window may end: with unsaved groups, after saving them or letting them go;
    /// otherwise after the usual question.
    bool ConfirmExit();
    /// True while a write runs: the close is then kept for the write's end.
    bool HoldClose();

Q_SIGNALS:
    /// A save of a page has ended, written or not.
    void SaveEnded();

private:
    /// Saves `group` from its page; true when written.
    bool SaveGroupPage(CfgGroup group);
    /// Before a save of the lines group with problems: whether the user saves all the same.
    bool ConfirmProblems(CfgGroup group);
    /// Writes `group` of the store, the window held busy meanwhile: a colleague's change since
    /// is shown and asked about, and the outcome is told, `success` or `failure` followed by
    /// why. True when written.
    bool WriteAsking(CfgGroup group, const char* success, const char* failure);

    QWidget* m_window;
    CCfgDocument& m_document;
    IOtlConnection& m_db;
    CGroupPages& m_pages;
    CUnsavedGroups& m_unsaved;
    bool m_writing = false;
    bool m_closeWanted = false;
};
