#pragma once

#include "app/CSingleInstance.h"
#include "config/catalogue/CfgGroup.h"

#include <QDialog>
#include <array>
#include <optional>

class CDataSourceLine;
class CDeviceHint;
class CGroupPages;
class CGroupTiles;
class CCfgDocument;
class IOtlConnection;
class CUnsavedGroups;
class CSaveCommands;
class CPageEditCommands;
class CPageFinder;
class CCfgDialog;
class CGuideDlg;
class QFrame;
class QLabel;
class QPushButton;

/// The main window: three group buttons over a banner, the page of the group on show inside
/// a frame, Save and Exit, and the database and help menus.
class CTarvexDlg : public QDialog
{
    Q_OBJECT

public:
    /// `document`: what the pages show and the saves write; `db`: where they read and write.
    /// Both outlive the window.
    explicit CTarvexDlg(CCfgDocument& document, IOtlConnection& db, QWidget* parent = nullptr);

    /// Shows group 1 (middleware), 2 (device) or 3 (lines), or 0: none; the group on show
    /// stays as it is.
    void ShowGroup(int group);
    /// The group on show: 0 none yet, 1 middleware, 2 device, 3 lines.
    int CurrentGroup() const;
    CSingleInstance& Marker() { return m_marker; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    /// Keeps the window's size and position for the next start, however the window ends.
    void done(int result) override;

private:
    void InitPages();
    /// Creates the five pages, each filled from the store, hidden in the frame.
    void CreatePages();
    /// Makes every page show the store afresh, unsaved edits dropped, and shows the group
    /// that was on show again (the device page chosen anew by `DevType`).
    void RebuildPages();
    /// The frame's inside, less the find bar's strip at its bottom while the bar shows.
    QRect PageArea() const;
    /// Places the pages, and the find bar under them, in the frame.
    void LayOutPages();

    /// Shows the page of `group`, or none, with its tile selected.
    void Show(std::optional<CfgGroup> group);
    /// Marks the tile of each group whose page has unsaved changes.
    void ShowUnsavedMarks();
    /// Says, beside the tiles, when the device type chosen differs from the saved one.
    void ShowDeviceHint();
    void OnExit();
    /// Shows the user's guide beside the window.
    void OnGuide();
    void OnAbout();
    /// Names the data source that Save writes to, as last confirmed.
    void ShowDataSource();

    CCfgDocument& m_document;
    IOtlConnection& m_db;
    CGroupTiles* m_tiles;
    CGroupPages* m_pages;

    QWidget* m_form;
    // The template's places, at the least size; a larger window moves or widens them.
    QSize m_formBase;
    QRect m_frameBase;
    QRect m_saveBase;
    QRect m_exitBase;
    QRect m_dataSourceBase;
    QLabel* m_banner;
    QFrame* m_frame = nullptr;
    QLabel* m_labelNoDevice;
    CDeviceHint* m_deviceHint;
    CDataSourceLine* m_dataSource;
    QPushButton* m_btnSave;
    QPushButton* m_btnExit;
    CPageEditCommands* m_editCommands;
    CPageFinder* m_finder;
    CUnsavedGroups* m_unsaved;
    CSaveCommands* m_saves;
    CGuideDlg* m_guide = nullptr;
    CSingleInstance m_marker;
};
