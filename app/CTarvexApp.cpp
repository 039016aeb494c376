#include "app/CTarvexApp.h"

#include "app/CSingleInstance.h"
#include "app/CTarvexDlg.h"
#include "config/database/CCfgDb.h"
#include "config/database/CfgLoadAdvice.h"
#include "config/document/CCfgDocument.h"
#include "controls/UserMessage.h"
#include "db/IOtlConnection.h"
#include "dialogs/CDialogDsn.h"
#include "dialogs/CDialogProgress.h"

#include <QTimer>

bool CTarvexApp::InitInstance()
{
    if (CSingleInstance::ActivateRunning(QString::fromStdString(ApplicationName())))
        return false;

    CDialogDsn dsnDialog;
    if (dsnDialog.DoModal() != QDialog::Accepted) {
        AfxMessageBox("数据源设置失败！", MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }

    {
        // A load that stopped at a failing table still leads to the main window.
        CDialogProgress progress;
        GetCfgDb()->LoadCfg(progress);
    }

    // The connection the data source dialog opened: the window reads and writes through it.
    IOtlConnection& db = *IOtlConnection::getInstance();
    CTarvexDlg mainWindow(*GetCfgDocument(), db);
    // Empty pages need a word on why: no tables yet, or a group that could not be read.
    const std::string advice = CfgLoadAdvice(db, GetCfgDocument()->LoadReport());
    if (!advice.empty()) {
        QTimer::singleShot(0, &mainWindow, [&mainWindow, advice] {
            ShowMessage(&mainWindow, advice, kApplicationTitle, MsgButtons::Ok, MsgIcon::Exclamation);
        });
    }
    mainWindow.exec();
    return false;
}
