#pragma once

class QWidget;

/// Where the main window's size and position are kept per user, for the next start.
namespace WindowPlace {

/// Gives `window` the size and position it had when it last ended, where one was kept.
void Restore(QWidget* window);
/// Keeps the size and position of `window`.
void Keep(const QWidget* window);

} // namespace WindowPlace
