#pragma once

#include "app/CKeptEdits.h"
#include "controls/UserMessage.h"

#include <QObject>
#include <functional>

class CCfgDocument;
class CCfgFileCommands;
class CGroupPages;
class CSaveCommands;
class CUnsavedGroups;
class IOtlConnection;
class QMenuBar;
class QWidget;

/// The database menu of the main window and its commands: the database's set-up, the data
/// source, reading the configuration again, the configuration files and spreadsheets, backups
/// and the conversion. What writes goes through the window's save commands, so that a close
/// asked for meanwhile waits; the pages of the groups a write does not touch keep their edits.
class CDatabaseMenu : public QObject
{
    Q_OBJECT

public:
    /// The menu goes on `menuBar`; its dialogs and questions show over `window`; it reads and
    /// writes `document` through `db`, and writes through `saves`.
    CDatabaseMenu(QMenuBar* menuBar, QWidget* window, CCfgDocument& document, IOtlConnection& db,
                  const CGroupPages& pages, CUnsavedGroups& unsaved, CSaveCommands& saves);

Q_SIGNALS:
    /// The document's store took new content: the pages are to show it afresh.
    void PagesStale();
    /// The data source, or what the status line says of it, may have changed.
    void DataSourceChanged();

private:
    void OnDbInit();
    void OnDsnSetup();
    /// Reads the database again, asking first whether unsaved edits stay on their pages.
    void OnReadAgain();
    /// Reads the database into the document and has every page show it; with `edits` Keep, a
    /// page's unsaved edits stay on it, unsaved against what was read.
    void ReadDatabase(MsgAnswer edits);
    /// Runs an import or a restore, `import`, as a write: the unsaved edits of every page are
    /// taken first, so that the pages of the groups it does not write keep theirs.
    void Importing(const std::function<void()>& import);

    QWidget* m_window;
    CCfgDocument& m_document;
    IOtlConnection& m_db;
    const CGroupPages& m_pages;
    CUnsavedGroups& m_unsaved;
    CSaveCommands& m_saves;
    CCfgFileCommands* m_files;
    CKeptEdits m_editsAroundImport;
};
