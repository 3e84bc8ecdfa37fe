#pragma once

#include <QAction>
#include <QIcon>
#include <QList>
#include <QMenu>
#include <QSystemTrayIcon>

#include <memory>

namespace korvane::console {

// The console's notification-area icon and its menu. The icon stands in the notification area
// from the window's creation until its end; the right button opens the menu, the left button and
// a double click do nothing.
class ConsoleTray {
public:
    static constexpr const char* kHint = "Halvet Console";

    ConsoleTray();

    static QIcon consoleIcon();
    // Whether the desktop has a notification area to hide the window in.
    static bool notificationAreaPresent();

    // Back in the notification area, should it have gone.
    void ensureShown();
    void remove();

    QSystemTrayIcon& dsTrayIcon1() { return *m_icon; }
    QMenu& PopupMenu1() { return *m_menu; }
    // Six pictures, of which the menu shows the first five.
    const QList<QIcon> ImageList1;

private:
    QAction* entry(const char* name, const QString& caption, int picture);

    std::unique_ptr<QMenu> m_menu; // outlives the icon that shows it
    std::unique_ptr<QSystemTrayIcon> m_icon;

public:
    // Owned by the menu.
    QAction* const Help1;
    QAction* const Db1;
    QAction* const BKPRestore1;
    QAction* const start1;
    QAction* const iesire1;
};

} // namespace korvane::console
