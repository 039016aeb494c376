/*
 * The main window builds the helpers that own the group pages, the unsaved marks, saving, the
 * database menu and the edit commands. It then lays out a form of banner, group tiles, page frame,
 * Save and Exit and a data-source line, placed in dialog units from the window's font. Resizing
 * gives everything beyond the form's least size to the page frame and moves the bottom row by the
 * same amount. Show switches the visible group through CGroupPages and keeps the tiles, the
 * no-device label and the find bar in step. RebuildPages recreates every page and shows the group
 * that was on show again. Every way of closing asks CSaveCommands first.
 */
#include "app/CTarvexDlg.h"

#include "app/CDataSourceLine.h"
#include "app/CDatabaseMenu.h"
#include "app/CDeviceHint.h"
#include "app/CGroupPages.h"
#include "app/CGroupTiles.h"
#include "app/CPageEditCommands.h"
#include "app/CPageFinder.h"
#include "app/CSaveCommands.h"
#include "app/CUnsavedGroups.h"
#include "app/WindowPlace.h"
#include "config/catalogue/CfgGroups.h"
#include "config/document/CCfgDocument.h"
#include "controls/CDialogUnits.h"
#include "controls/CFindBar.h"
#include "db/IOtlConnection.h"
#include "dialogs/CAboutDlg.h"
#include "dialogs/CGuideDlg.h"
#include "pages/CDialogCfgSys.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The button is a child of `parent`, so it goes when its parent goes. Its place is absolute,
// because resizeEvent moves each child of the form itself.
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
    // The flags name no maximize or context-help button, so the title bar offers only minimize and
    // close.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    // Made before the form and what it holds, so that it goes before them: nothing works on
    // a page while the pages go.
    m_pages = new CGroupPages(m_document, this);
    // Each helper takes references to those made before it: pages, then unsaved marks, then saves,
    // then the database menu. This order cannot change.
    m_unsaved = new CUnsavedGroups(this, m_document, *m_pages);
    m_saves = new CSaveCommands(this, m_document, m_db, *m_pages, *m_unsaved);
    auto* database = new CDatabaseMenu(menuBar, this, m_document, m_db, *m_pages, *m_unsaved, *m_saves);
    m_editCommands = new CPageEditCommands(this, menuBar, m_document, *m_pages);
    QMenu* help = menuBar->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("menuHelp"));
    QAction* guide = help->addAction(QStringLiteral("使用说明(&G)"));
    guide->setObjectName(QStringLiteral("actionGuide"));
    guide->setShortcut(QKeySequence::HelpContents);
    QAction* about = help->addAction(QStringLiteral("关于Tarvex(&A)"));
    about->setObjectName(QStringLiteral("actionAbout"));

    m_form = new QWidget(this);
    QWidget* form = m_form;
    // findChild looks up Select All by its object name in the edit menu. If no action has that
    // name, a null pointer is passed on.
    m_finder = new CPageFinder(form, m_editCommands->Menu(),
                               m_editCommands->Menu()->findChild<QAction*>(QStringLiteral("actionSelectAll")),
                               *m_pages);
    // Showing or hiding the find bar takes a strip from the page area or gives it back, so the
    // pages are placed again.
    connect(m_finder, &CPageFinder::BarToggled, this, &CTarvexDlg::LayOutPages);
    form->setObjectName(QStringLiteral("form"));
    // The template's numbers are dialog units, turned into pixels by this window's font.
    const CDialogUnits units(font());
    // The template's size is the least: the window grows from there, never shrinks below.
    m_formBase = units.Size(299, 274);
    form->setMinimumSize(m_formBase);
    // The window's layout holds only the menu bar and the form. Everything inside the form is
    // placed by hand.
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
    // The label sits 4 pixels inside the frame on each side, the same inset PageArea gives the
    // pages.
    m_labelNoDevice->setGeometry(m_frame->geometry().adjusted(4, 4, -4, -4));
    m_labelNoDevice->hide();
    m_deviceHint = new CDeviceHint(form);

    // The bottom row shares y = 254 units: the data source spans 2 to 216, Save 219 to 257, Exit
    // 260 to 298.
    m_saveBase = units.Rect(219, 254, 38, 14);
    m_exitBase = units.Rect(260, 254, 38, 14);
    m_dataSourceBase = units.Rect(2, 254, 214, 14);
    m_btnSave = NewButton(form, QStringLiteral("保存(&S)"), QStringLiteral("btnSave"), m_saveBase);
    m_btnExit = NewButton(form, QStringLiteral("退出(&X)"), QStringLiteral("btnExit"), m_exitBase);
    // Where Save writes, always in sight; the window's title stays the program's name.
    m_dataSource = new CDataSourceLine(form);
    m_dataSource->setGeometry(m_dataSourceBase);
    ShowDataSource();

    // This is connected before CreatePages starts watching pages, so no change of marks is missed.
    connect(m_unsaved, &CUnsavedGroups::Changed, this, &CTarvexDlg::ShowUnsavedMarks);
    // The pages are created before the size hint is taken. A kept geometry is restored after the
    // default size is set, so it wins over that size. On a first start the window keeps the size
    // hint.
    CreatePages();
    setMinimumSize(sizeHint());
    resize(sizeHint());
    WindowPlace::Restore(this);
    // Pages are shown only after the geometry is restored, so the first page opens in the final
    // frame.
    InitPages();
    connect(m_editCommands, &CPageEditCommands::PageChanged, m_unsaved, &CUnsavedGroups::Refresh);
    // What an undo or a paste shows is filtered as the find bar asks.
    connect(m_editCommands, &CPageEditCommands::PageChanged, m_finder, &CPageFinder::PageSwitched);
    connect(m_tiles, &CGroupTiles::Chosen, this, [this](CfgGroup group) { Show(group); });
    connect(m_btnSave, &QPushButton::clicked, m_saves, &CSaveCommands::SaveShown);
    connect(m_btnExit, &QPushButton::clicked, this, &CTarvexDlg::OnExit);
    // After a save, the saved DevType may now match the type chosen on the middleware page, or
    // differ from it.
    connect(m_saves, &CSaveCommands::SaveEnded, this, &CTarvexDlg::ShowDeviceHint);
    connect(database, &CDatabaseMenu::PagesStale, this, &CTarvexDlg::RebuildPages);
    connect(database, &CDatabaseMenu::DataSourceChanged, this, &CTarvexDlg::ShowDataSource);
    connect(guide, &QAction::triggered, this, &CTarvexDlg::OnGuide);
    connect(about, &QAction::triggered, this, &CTarvexDlg::OnAbout);

    // This comes last, once the window is fully built. It uses the same name InitInstance passes
    // to ActivateRunning.
    m_marker.Mark(QString::fromStdString(ApplicationName()), this);
}

void CTarvexDlg::done(int result)
{
    // The geometry is kept before the base call ends the dialog.
    WindowPlace::Keep(this);
    QDialog::done(result);
}

void CTarvexDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // m_frame starts null, so a resize that comes while the constructor is still building the form
    // does nothing.
    if (!m_frame)
        return;
    // What the window has beyond its least size goes to the page frame; the commands stay
    // at the bottom right, the data source at the bottom left.
    const int wider = std::max(0, m_form->width() - m_formBase.width());
    const int taller = std::max(0, m_form->height() - m_formBase.height());
    m_frame->setGeometry(m_frameBase.adjusted(0, 0, wider, taller));
    m_labelNoDevice->setGeometry(m_frame->geometry().adjusted(4, 4, -4, -4));
    // The hint runs from 8 pixels right of the tiles to 4 pixels short of the form's right edge,
    // down to the frame's top.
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
    // isHidden reports the bar's own state even before the window is shown, where isVisible would
    // not.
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
    // The bar fills the strip from just under the page area to the frame's inner bottom. While the
    // bar is hidden the strip is 0 pixels high.
    m_finder->Bar()->setGeometry(inside.left(), area.bottom() + 1, inside.width(),
                                 inside.bottom() - area.bottom());
    const int taller = std::max(0, m_form->height() - m_formBase.height());
    for (CCfgDialog* page : m_pages->All()) {
        // Null entries in All() are skipped.
        if (page) {
            // The extra height is the frame's growth less the bar's strip. Example: taller 50 with
            // a 30-pixel bar gives 20. An unresized window with the bar showing gives -30.
            page->SetExtraHeight(taller - (inside.height() - area.height()));
            page->setGeometry(area);
        }
    }
}

void CTarvexDlg::InitPages()
{
    m_tiles->Init();
    Show(CfgGroup::System);
}

void CTarvexDlg::ShowUnsavedMarks()
{
    // Every tile is set, so a group that became saved loses its mark too.
    for (CfgGroup group : kCfgGroups)
        m_tiles->Mark(group, m_unsaved->IsUnsaved(group));
}

void CTarvexDlg::CreatePages()
{
    // The last argument is how far the frame is taller than its base now, so pages remade after a
    // resize start at the right height.
    m_pages->Create(m_form, PageArea(), m_frame->height() - m_frameBase.height());
    // Pages are new after each rebuild, so the middleware page's signal and each page's watch are
    // connected again.
    connect(m_pages->Middleware(), &CDialogCfgSys::DeviceTypeChosen, this, &CTarvexDlg::ShowDeviceHint);
    for (CCfgDialog* page : m_pages->All())
        m_unsaved->Watch(page);
}

void CTarvexDlg::RebuildPages()
{
    const std::optional<CfgGroup> group = m_pages->Shown();
    // Nothing is shown while the old pages are destroyed. This also deselects the tile, so
    // Show(group) afterwards does not return early on an equal group.
    Show(std::nullopt);
    m_pages->Destroy();
    CreatePages();
    Show(group);
    // The middleware page is new, so its chosen device type is compared again.
    ShowDeviceHint();
}

int CTarvexDlg::CurrentGroup() const
{
    const std::optional<CfgGroup> group = m_pages->Shown();
    // The enum value plus one: a CfgGroup of value 0 gives 1. No group gives 0.
    return group ? static_cast<int>(*group) + 1 : 0;
}

void CTarvexDlg::ShowGroup(int group)
{
    // Only 1 to 3 map to a group, e.g. 2 → CfgGroup value 1. Any other number, such as 0 or 4,
    // asks for no group.
    Show(group >= 1 && group <= 3 ? std::optional<CfgGroup>(static_cast<CfgGroup>(group - 1)) : std::nullopt);
}

void CTarvexDlg::Show(std::optional<CfgGroup> group)
{
    const std::optional<CfgGroup> shown = m_pages->Shown();
    // Asking for the group already shown changes nothing, and the find bar is not told.
    if (group == shown)
        return;
    if (shown)
        m_tiles->Select(*shown, false);
    m_labelNoDevice->hide();
    // False means the group has no page to show. The tile is still selected and the label says
    // why, naming the stored DevType.
    const bool pageShown = m_pages->Show(group);
    if (group) {
        m_tiles->Select(*group, true);
        if (!pageShown) {
            m_labelNoDevice->setText(
                QStringLiteral("设备类型无效（%1）。请在中间件页选择设备类型并保存，再回到设备页。")
                    .arg(m_document.Store().DevType));
            m_labelNoDevice->show();
        }
    }
    // The find bar filters the newly shown page, or learns that none is shown.
    m_finder->PageSwitched();
}

void CTarvexDlg::ShowDeviceHint()
{
    // Passes the type chosen on the middleware page and the type held in the store. CDeviceHint
    // decides what to say.
    m_deviceHint->Show(m_pages->Middleware()->DeviceType(), m_document.Store().DevType);
}

void CTarvexDlg::OnExit()
{
    // Exit ends the window only when ConfirmExit agrees. Otherwise it stays open.
    if (m_saves->ConfirmExit())
        reject();
}

void CTarvexDlg::closeEvent(QCloseEvent* event)
{
    // A write may be waiting on a question of its own: the exit question comes after it, once
    // the outcome is known. Other busy work takes no close. Otherwise the close box and
    // Alt+F4 ask the same question as Exit.
    if (m_saves->HoldClose()) {
        event->ignore();
        return;
    }
    // A disabled window is busy, so the close is ignored without asking.
    if (isEnabled() && m_saves->ConfirmExit())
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
        // QDialog's own handler would reject on Escape and press the default button on Return or
        // Enter. Accepting the event here stops both.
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
    // The About box is modal and is destroyed when it returns.
    CAboutDlg about(this);
    about.exec();
}

void CTarvexDlg::ShowDataSource()
{
    // The line shows the connection's role together with the document's load report.
    m_dataSource->Show(m_db.Role(), m_document.LoadReport());
}
