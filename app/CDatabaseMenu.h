#pragma once

#include <QObject>

class QMenuBar;

/// The database menu of the main window: the database's set-up, the data source, reading the
/// configuration again, the configuration files and spreadsheets, backups and the conversion.
/// Each item tells the window through a signal of its own.
class CDatabaseMenu : public QObject
{
    Q_OBJECT

public:
    CDatabaseMenu(QMenuBar* menuBar, QObject* parent);

Q_SIGNALS:
    void DbInit();
    void DsnSetup();
    void ReadAgain();
    void ExportCfg();
    void ImportCfg();
    void CompareCfg();
    void ExportSheet();
    void ImportSheet();
    void RestoreBackup();
    void ConvertForCluster();
};
