#include "app/CTarvexDlg.h"

#include "app/CCfgFileCommands.h"
#include "app/CDataSourceLine.h"
#include "app/CDatabaseMenu.h"
#include "app/CDeviceHint.h"
#include "app/CGroupTiles.h"
#include "app/CPageEditCommands.h"
#include "app/CPageFinder.h"
#include "app/CUnsavedGroups.h"
#include "app/GroupSave.h"
#include "app/WindowPlace.h"
#include "config/catalogue/CfgGroups.h"
#include "config/data/CCfgData.h"
#include "config/database/CCfgLoader.h"
#include "config/database/CfgLoadAdvice.h"
#include "config/document/CCfgDocument.h"
#include "controls/CDialogUnits.h"
#include "controls/CFindBar.h"
#include "controls/UserMessage.h"
#include "db/IOtlConnection.h"
#include "dialogs/CAboutDlg.h"
#include "dialogs/CDialogDbInit.h"
#include "dialogs/CDialogDsn.h"
#include "dialogs/CDialogProgress.h"
#include "dialogs/CGuideDlg.h"
#include "pages/CDialogCfgEhang.h"
#include "pages/CDialogCfgFs.h"
#include "pages/CDialogCfgIpo.h"
#include "pages/CDialogCfgLine.h"
#include "pages/CDialogCfgSys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <utility>

namespace {

QPushButton* NewButton(QWidget* parent, const QString& text, const QString& objectName, const QRect& place)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setGeometry(place);
    return button;
}

} // namespace

CTarvexDlg::CTarvexDlg(CCfgDocument& document, IOtlConnection& db, QWidget* parent)
    : QDialog(parent), m_document(document), m_db(db)
{
    setObjectName(QStringLiteral("CTarvexDlg"));
    setWindowTitle(QStringLiteral("Tarvex"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    auto* database = new CDatabaseMenu(menuBar, this);
    m_editCommands = new CPageEditCommands(
        this, menuBar, m_document, [this](CfgGroup group) { return PageOf(group); },
        [this](CfgGroup& group) {
            if (m_nCurGroup < 1)
                return false;
            group = static_cast<CfgGroup>(m_nCurGroup - 1);
            return true;
        });
    QMenu* help = menuBar->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("menuHelp"));
    QAction* guide = help->addAction(QStringLiteral("使用说明(&G)"));
    guide->setObjectName(QStringLiteral("actionGuide"));
    guide->setShortcut(QKeySequence::HelpContents);
    QAction* about = help->addAction(QStringLiteral("关于Tarvex(&A)"));
    about->setObjectName(QStringLiteral("actionAbout"));

    m_form = new QWidget(this);
    QWidget* form = m_form;
    m_finder = new CPageFinder(form, m_editCommands->Menu(),
                               m_editCommands->Menu()->findChild<QAction*>(QStringLiteral("actionSelectAll")),
                               [this]() -> CCfgDialog* {
                                   if (m_nCurGroup < 1)
                                       return nullptr;
                                   return PageOf(static_cast<CfgGroup>(m_nCurGroup - 1));
                               });
    connect(m_finder, &CPageFinder::BarToggled, this, &CTarvexDlg::LayOutPages);
    form->setObjectName(QStringLiteral("form"));
    const CDialogUnits units(font());
    // The template's size is the least: the window grows from there, never shrinks below.
    m_formBase = units.Size(299, 274);
    form->setMinimumSize(m_formBase);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menuBar);
    layout->addWidget(form);

    // The banner shows its bitmap at the bitmap's own size, behind the group buttons.
    m_banner = new QLabel(form);
    m_banner->setObjectName(QStringLiteral("banner"));
    const QPixmap banner(QStringLiteral(":/images/banner.png"));
    m_banner->setPixmap(banner);
    m_banner->setGeometry(QRect(QPoint(0, 0), banner.size()));

    m_tiles = new CGroupTiles(form, units);

    m_frame = new QFrame(form);
    m_frame->setObjectName(QStringLiteral("frameGroup"));
    m_frame->setFrameStyle(QFrame::Box | QFrame::Raised);
    m_frame->setLineWidth(1);
    m_frame->setMidLineWidth(1);
    m_frameBase = units.Rect(0, 17, 298, 230);
    m_frame->setGeometry(m_frameBase);

    m_labelNoDevice = new QLabel(form);
    m_labelNoDevice->setObjectName(QStringLiteral("labelNoDevice"));
    m_labelNoDevice->setAlignment(Qt::AlignCenter);
    m_labelNoDevice->setWordWrap(true);
    m_labelNoDevice->setGeometry(m_frame->geometry().adjusted(4, 4, -4, -4));
    m_labelNoDevice->hide();
    m_deviceHint = new CDeviceHint(form);

    m_saveBase = units.Rect(219, 254, 38, 14);
    m_exitBase = units.Rect(260, 254, 38, 14);
    m_dataSourceBase = units.Rect(2, 254, 214, 14);
    m_btnSave = NewButton(form, QStringLiteral("保存(&S)"), QStringLiteral("btnSave"), m_saveBase);
    m_btnExit = NewButton(form, QStringLiteral("退出(&X)"), QStringLiteral("btnExit"), m_exitBase);
    // Where Save writes, always in sight; the window's title stays the program's name.
    m_dataSource = new CDataSourceLine(form);
    m_dataSource->setGeometry(m_dataSourceBase);
    ShowDataSource();

    m_unsaved = new CUnsavedGroups(this, m_document, [this](CfgGroup group) { return PageOf(group); });
    connect(m_unsaved, &CUnsavedGroups::Changed, this, &CTarvexDlg::ShowUnsavedMarks);
    CreatePages();
    setMinimumSize(sizeHint());
    resize(sizeHint());
    WindowPlace::Restore(this);
    InitPages();
    connect(m_editCommands, &CPageEditCommands::PageChanged, m_unsaved, &CUnsavedGroups::Refresh);
    // What an undo or a paste shows is filtered as the find bar asks.
    connect(m_editCommands, &CPageEditCommands::PageChanged, m_finder, &CPageFinder::PageSwitched);
    m_cfgFiles = new CCfgFileCommands(this, m_document, m_db, [this](const std::vector<CfgGroup>& replaced) {
        // The pages of the groups not written keep their unsaved edits.
        m_editsAroundImport.PutBack(m_document, replaced);
        RebuildPages();
        m_unsaved->Refresh();
    });

    connect(m_tiles, &CGroupTiles::Chosen, this, &CTarvexDlg::ShowGroup);
    connect(m_btnSave, &QPushButton::clicked, this, &CTarvexDlg::OnSave);
    connect(m_btnExit, &QPushButton::clicked, this, &CTarvexDlg::OnExit);
    connect(database, &CDatabaseMenu::DbInit, this, &CTarvexDlg::OnDbInit);
    connect(database, &CDatabaseMenu::DsnSetup, this, &CTarvexDlg::OnDsnSetup);
    connect(database, &CDatabaseMenu::ReadAgain, this, &CTarvexDlg::OnReadAgain);
    connect(database, &CDatabaseMenu::ExportCfg, m_cfgFiles, &CCfgFileCommands::OnExportCfg);
    connect(database, &CDatabaseMenu::ImportCfg, this, [this] {
        Writing([this] {
            TakeEditsAroundImport();
            m_cfgFiles->OnImportCfg();
        });
    });
    connect(database, &CDatabaseMenu::CompareCfg, m_cfgFiles, &CCfgFileCommands::OnCompareCfg);
    connect(database, &CDatabaseMenu::RestoreBackup, this, [this] {
        Writing([this] {
            TakeEditsAroundImport();
            m_cfgFiles->OnRestoreBackup();
        });
    });
    connect(database, &CDatabaseMenu::ExportSheet, m_cfgFiles, &CCfgFileCommands::OnExportSheet);
    connect(database, &CDatabaseMenu::ImportSheet, this, [this] {
        Writing([this] {
            TakeEditsAroundImport();
            m_cfgFiles->OnImportSheet();
        });
    });
    connect(database, &CDatabaseMenu::ConvertForCluster, this, [this] {
        Writing([this] {
            m_cfgFiles->OnConvertForCluster();
            ShowDataSource();
        });
    });
    connect(guide, &QAction::triggered, this, &CTarvexDlg::OnGuide);
    connect(about, &QAction::triggered, this, &CTarvexDlg::OnAbout);

    m_marker.Mark(QString::fromStdString(ApplicationName()), this);
}

void CTarvexDlg::done(int result)
{
    WindowPlace::Keep(this);
    QDialog::done(result);
}

void CTarvexDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!m_frame)
        return;
    // What the window has beyond its least size goes to the page frame; the commands stay
    // at the bottom right, the data source at the bottom left.
    const int wider = std::max(0, m_form->width() - m_formBase.width());
    const int taller = std::max(0, m_form->height() - m_formBase.height());
    m_frame->setGeometry(m_frameBase.adjusted(0, 0, wider, taller));
    m_labelNoDevice->setGeometry(m_frame->geometry().adjusted(4, 4, -4, -4));
    const int hintLeft = m_tiles->Right() + 8;
    m_deviceHint->setGeometry(hintLeft, 0, m_form->width() - hintLeft - 4, m_frame->y());
    m_btnSave->setGeometry(m_saveBase.translated(wider, taller));
    m_btnExit->setGeometry(m_exitBase.translated(wider, taller));
    m_dataSource->setGeometry(m_dataSourceBase.translated(0, taller).adjusted(0, 0, wider, 0));
    LayOutPages();
}

QRect CTarvexDlg::PageArea() const
{
    QRect area = m_frame->geometry().adjusted(4, 4, -4, -4);
    if (!m_finder->Bar()->isHidden())
        area.setBottom(area.bottom() - m_finder->Bar()->sizeHint().height());
    return area;
}

void CTarvexDlg::LayOutPages()
{
    if (!m_frame)
        return;
    const QRect area = PageArea();
    // The find bar sits under the page, inside the frame.
    const QRect inside = m_frame->geometry().adjusted(4, 4, -4, -4);
    m_finder->Bar()->setGeometry(inside.left(), area.bottom() + 1, inside.width(),
                                 inside.bottom() - area.bottom());
    const int taller = std::max(0, m_form->height() - m_formBase.height());
    for (CCfgDialog* page : Pages()) {
        if (page) {
            page->SetExtraHeight(taller - (inside.height() - area.height()));
            page->setGeometry(area);
        }
    }
}

void CTarvexDlg::InitPages()
{
    m_tiles->Init();
    ShowGroup(1);
}

CCfgDialog* CTarvexDlg::PageOf(CfgGroup group) const
{
    switch (group) {
    case CfgGroup::System:
        return m_pageSys;
    case CfgGroup::Device:
        // The page on show while in the group; else the one entering it would show.
        return m_pageDevShown ? m_pageDevShown : SelectedDevicePage();
    case CfgGroup::Lines:
        return m_pageLine;
    }
    return nullptr;
}

void CTarvexDlg::ShowUnsavedMarks()
{
    for (CfgGroup group : kCfgGroups)
        m_tiles->Mark(group, m_unsaved->IsUnsaved(group));
}

void CTarvexDlg::CreatePages()
{
    // Every page fills itself from the store once, here; all three device pages are made,
    // whichever device kind is in use, so the others keep their loaded values for Save.
    m_pageSys = new CDialogCfgSys(m_document.Store(), m_form);
    m_pageEhang = new CDialogCfgEhang(m_document.Store(), m_form);
    m_pageIpo = new CDialogCfgIpo(m_document.Store(), m_form);
    m_pageFs = new CDialogCfgFs(m_document.Store(), m_form);
    m_devPages = {m_pageIpo, m_pageEhang, m_pageFs};
    connect(m_pageSys, &CDialogCfgSys::DeviceTypeChosen, this, &CTarvexDlg::ShowDeviceHint);
    m_pageLine = new CDialogCfgLine(m_document.Store(), m_form);

    const QRect area = PageArea();
    for (CCfgDialog* page : Pages()) {
        PlacePage(page, area);
        page->StartHistory();
        m_unsaved->Watch(page);
    }
}

std::array<CCfgDialog*, 5> CTarvexDlg::Pages() const
{
    return {m_pageSys, m_pageEhang, m_pageIpo, m_pageFs, m_pageLine};
}

void CTarvexDlg::RebuildPages()
{
    const int group = m_nCurGroup;
    ShowGroup(0);
    m_pageDevShown = nullptr;
    for (CCfgDialog* page : Pages())
        delete page;
    CreatePages();
    ShowGroup(group);
    ShowDeviceHint();
}

void CTarvexDlg::PlacePage(CCfgDialog* page, const QRect& area)
{
    if (!page)
        return;
    page->hide();
    page->SetExtraHeight(m_frame->height() - m_frameBase.height());
    page->setGeometry(area);
    page->SetBackgroundColor(Qt::white);
}

bool CTarvexDlg::IsDevTypeValid() const
{
    const int devType = m_document.Store().DevType;
    return devType >= 0 && devType < static_cast<int>(m_devPages.size());
}

CCfgDialog* CTarvexDlg::SelectedDevicePage() const
{
    return IsDevTypeValid() ? m_devPages[static_cast<std::size_t>(m_document.Store().DevType)] : nullptr;
}

void CTarvexDlg::ShowGroup(int group)
{
    if (group == m_nCurGroup)
        return;

    switch (m_nCurGroup) {
    case 1:
        m_tiles->Select(1, false);
        m_pageSys->hide();
        break;
    case 2:
        m_tiles->Select(2, false);
        if (m_pageDevShown)
            m_pageDevShown->hide();
        m_labelNoDevice->hide();
        break;
    case 3:
        m_tiles->Select(3, false);
        m_pageLine->hide();
        break;
    default:
        break;
    }

    switch (group) {
    case 1:
        m_tiles->Select(1, true);
        m_pageSys->show();
        break;
    case 2:
        m_tiles->Select(2, true);
        // Which device page is on show is fixed here, for the whole stay in the group.
        m_pageDevShown = SelectedDevicePage();
        if (m_pageDevShown) {
            m_pageDevShown->show();
        } else {
            m_labelNoDevice->setText(
                QStringLiteral("设备类型无效（%1）。请在中间件页选择设备类型并保存，再回到设备页。")
                    .arg(m_document.Store().DevType));
            m_labelNoDevice->show();
        }
        break;
    case 3:
        m_tiles->Select(3, true);
        m_pageLine->show();
        break;
    default:
        break;
    }
    m_nCurGroup = group;
    m_finder->PageSwitched();
}

void CTarvexDlg::OnSave()
{
    // The window is held while it writes, which takes the focus away: the user goes on
    // where they were.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    Writing([this] { SaveGroupPage(m_nCurGroup); });
    if (focused && focused->isVisible() && isAncestorOf(focused))
        focused->setFocus(Qt::OtherFocusReason);
}

void CTarvexDlg::TakeEditsAroundImport()
{
    m_unsaved->Refresh();
    m_editsAroundImport.Take(m_document, m_unsaved->Groups(),
                             [this](CfgGroup group) { return PageOf(group); });
}

void CTarvexDlg::Writing(const std::function<void()>& write)
{
    {
        const QScopedValueRollback<bool> writing(m_writing, true);
        write();
    }
    // A close asked for meanwhile is answered now, from what the write left unsaved.
    if (std::exchange(m_closeWanted, false))
        close();
}

bool CTarvexDlg::SaveGroupPage(int group)
{
    bool saved = false;
    switch (group) {
    case 1:
        m_pageSys->UpdateCfg(m_document.Store());
        saved = SaveGroupAsking(this, m_db, m_document, CfgGroup::System, "中间件配置信息保存成功",
                                "中间件配置信息保存失败, ");
        break;
    case 2:
        // A device type that names no page shows no page, and nothing is written.
        if (!m_pageDevShown) {
            ShowNotice(this, "设备配置信息保存失败, 设备类型无效");
            break;
        }
        m_pageDevShown->UpdateCfg(m_document.Store());
        saved = SaveGroupAsking(this, m_db, m_document, CfgGroup::Device, "设备配置信息保存成功",
                                "设备配置信息保存失败, ");
        break;
    case 3:
        m_pageLine->UpdateCfg(m_document.Store());
        saved = SaveGroupAsking(this, m_db, m_document, CfgGroup::Lines, "线路配置信息保存成功",
                                "线路配置信息保存失败, ");
        break;
    default:
        break;
    }
    if (saved) {
        // What was saved is where undoing stops.
        if (CCfgDialog* page = PageOf(static_cast<CfgGroup>(group - 1)))
            page->StartHistory();
    }
    m_unsaved->Refresh();
    ShowDeviceHint();
    return saved;
}

void CTarvexDlg::ShowDeviceHint()
{
    m_deviceHint->Show(m_pageSys->DeviceType(), m_document.Store().DevType);
}

bool CTarvexDlg::ConfirmExit()
{
    m_unsaved->Refresh();
    const std::vector<CfgGroup> unsaved = m_unsaved->Groups();
    if (unsaved.empty())
        return ShowMessage(this, "确定要退出Tarvex吗?", "确认退出", MsgButtons::OkCancel) == MsgAnswer::Ok;
    const MsgAnswer answer = ShowMessage(this, CfgGroupNames(unsaved) + "有尚未保存的修改。退出前保存吗?",
                                         "确认退出", MsgButtons::SaveDiscardCancel, MsgIcon::Question);
    if (answer == MsgAnswer::Discard)
        return true;
    if (answer != MsgAnswer::Save)
        return false;
    // The device group's page is the one the device type selects, whether or not it was shown.
    if (!m_pageDevShown)
        m_pageDevShown = SelectedDevicePage();
    bool saved = true;
    {
        const QScopedValueRollback<bool> writing(m_writing, true);
        for (CfgGroup group : unsaved) {
            saved = SaveGroupPage(static_cast<int>(group) + 1);
            if (!saved)
                break;
        }
    }
    // This is the answer to any close asked for during those saves.
    m_closeWanted = false;
    return saved;
}

void CTarvexDlg::OnExit()
{
    if (ConfirmExit())
        reject();
}

void CTarvexDlg::closeEvent(QCloseEvent* event)
{
    // A write may be waiting on a question of its own: the exit question comes after it, once
    // the outcome is known. Other busy work takes no close. Otherwise the close box and
    // Alt+F4 ask the same question as Exit.
    if (m_writing) {
        m_closeWanted = true;
        event->ignore();
        return;
    }
    if (isEnabled() && ConfirmExit())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void CTarvexDlg::keyPressEvent(QKeyEvent* event)
{
    // Neither key may end the window.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CTarvexDlg::OnGuide()
{
    // One guide, beside the window: asked for again, it comes to the front.
    if (!m_guide)
        m_guide = new CGuideDlg(this);
    m_guide->show();
    m_guide->raise();
    m_guide->activateWindow();
}

void CTarvexDlg::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void CTarvexDlg::OnDbInit()
{
    CDialogDbInit dialog(m_db, this);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    // The pages show the tables as the initialisation left them; what the user had typed and
    // not saved stays on its page, unsaved, to be saved into the new tables.
    ReadDatabase(MsgAnswer::Keep);
}

void CTarvexDlg::OnDsnSetup()
{
    CDialogDsn dialog(this);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    ShowDataSource();
    // The connection may lead to another database now: the pages show what it holds.
    OnReadAgain();
}

void CTarvexDlg::OnReadAgain()
{
    m_unsaved->Refresh();
    const std::vector<CfgGroup> unsaved = m_unsaved->Groups();
    MsgAnswer edits = MsgAnswer::Discard;
    if (!unsaved.empty()) {
        edits = ShowMessage(this,
                            CfgGroupNames(unsaved) +
                                "有尚未保存的修改。\r\n保留修改：读取后它们仍在页面上，尚未保存；放弃修改："
                                "页面显示数据库中现在的内容。",
                            "重新读取", MsgButtons::KeepDiscardCancel, MsgIcon::Question);
        if (edits != MsgAnswer::Keep && edits != MsgAnswer::Discard)
            return;
    }
    ReadDatabase(edits);
}

void CTarvexDlg::ReadDatabase(MsgAnswer edits)
{
    m_unsaved->Refresh();
    CKeptEdits kept;
    if (edits == MsgAnswer::Keep)
        kept.Take(m_document, m_unsaved->Groups(), [this](CfgGroup group) { return PageOf(group); });
    IOtlConnection& db = m_db;
    CCfgData cfg;
    CfgLoadReport report;
    {
        CDialogProgress progress(this);
        CCfgLoader::LoadToDecide(db, progress, cfg, report);
    }
    // The edits go on top of what was read; the reference is what was read, so they stay unsaved.
    m_document.Adopt(cfg, report);
    kept.PutBack(m_document, {});
    RebuildPages();
    m_unsaved->Refresh();
    ShowDataSource();
    const std::string advice = CfgLoadAdvice(db, report);
    if (!advice.empty())
        ShowMessage(this, advice, "重新读取", MsgButtons::Ok, MsgIcon::Exclamation);
}

void CTarvexDlg::ShowDataSource()
{
    m_dataSource->Show(m_db.Role(), m_document.LoadReport());
}
