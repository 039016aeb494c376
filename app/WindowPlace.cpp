/*
 * Keeps the main window's geometry per user in an INI file: Restore reads it at start and Keep
 * writes it when the window ends.
 */
#include "app/WindowPlace.h"

#include <QSettings>
#include <QWidget>

namespace {

QSettings WindowSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tarvex"),
                     QStringLiteral("window"));
}

const QString kGeometryKey = QStringLiteral("MainWindow/Geometry");

} // namespace

namespace WindowPlace {

void Restore(QWidget* window)
{
    const QByteArray geometry = WindowSettings().value(kGeometryKey).toByteArray();
    // A first start finds nothing kept, so the window keeps the size it was given.
    if (!geometry.isEmpty())
        window->restoreGeometry(geometry);
}

void Keep(const QWidget* window)
{
    WindowSettings().setValue(kGeometryKey, window->saveGeometry());
}

} // namespace WindowPlace
