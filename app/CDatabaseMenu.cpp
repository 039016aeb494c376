#include "app/CDatabaseMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

CDatabaseMenu::CDatabaseMenu(QMenuBar* menuBar, QObject* parent) : QObject(parent)
{
    QMenu* menu = menuBar->addMenu(QStringLiteral("数据库(&D)"));
    menu->setObjectName(QStringLiteral("menuDatabase"));
    const auto add = [this, menu](const QString& text, const char* name, void (CDatabaseMenu::*signal)()) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, signal);
        return action;
    };
    add(QStringLiteral("初始化数据库(&I)"), "actionDbInit", &CDatabaseMenu::DbInit);
    add(QStringLiteral("数据源设置(&S)"), "actionDsnSetup", &CDatabaseMenu::DsnSetup);
    add(QStringLiteral("重新读取(&R)"), "actionReadAgain", &CDatabaseMenu::ReadAgain)
        ->setShortcut(QKeySequence(Qt::Key_F5));
    menu->addSeparator();
    add(QStringLiteral("导出配置到文件(&E)..."), "actionExportCfg", &CDatabaseMenu::ExportCfg);
    add(QStringLiteral("从文件导入配置(&M)..."), "actionImportCfg", &CDatabaseMenu::ImportCfg);
    add(QStringLiteral("与文件比较配置(&C)..."), "actionCompareCfg", &CDatabaseMenu::CompareCfg);
    menu->addSeparator();
    add(QStringLiteral("导出表格(&X)..."), "actionExportSheet", &CDatabaseMenu::ExportSheet);
    add(QStringLiteral("导入表格(&T)..."), "actionImportSheet", &CDatabaseMenu::ImportSheet);
    menu->addSeparator();
    add(QStringLiteral("恢复备份(&B)..."), "actionRestoreBackup", &CDatabaseMenu::RestoreBackup);
    add(QStringLiteral("转换为事务表（InnoDB）(&L)..."), "actionConvertForCluster",
        &CDatabaseMenu::ConvertForCluster);
}
