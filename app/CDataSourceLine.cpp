#include "app/CDataSourceLine.h"

#include "config/document/CfgLoadReport.h"
#include "db/CDsnSettings.h"
#include "db/ServerRole.h"

CDataSourceLine::CDataSourceLine(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("labelDataSource"));
    setTextFormat(Qt::PlainText);
}

void CDataSourceLine::Show(const ServerRole& role, const CfgLoadReport& loaded)
{
    DsnValues values;
    CDsnSettings::Read(values);
    const QString dsn = QString::fromStdString(values.dsn);
    // Where the server is a replica or a node of a cluster, the line says so; so does a save
    // that cannot be one transaction.
    const QString engine =
        loaded.SomeNotTransactional() ? QStringLiteral("（MyISAM：保存不是原子的）") : QString();
    setText(QStringLiteral("数据源：") + dsn + QString::fromStdString(role.Note()) + engine);
    setToolTip(
        QStringLiteral("保存将写入数据源 %1（用户 %2）").arg(dsn, QString::fromStdString(values.user)));
}
