#include "console/ui/ConsoleTray.h"

namespace korvane::console {
namespace {

QIcon picture(const char* name) {
    return QIcon(QString(":/console/pictures/%1.svg").arg(name));
}

} // namespace

ConsoleTray::ConsoleTray()
    : ImageList1{picture("start"), picture("restore"),  picture("exit"),
                 picture("help"),  picture("database"), picture("schedule")}
    , m_menu(std::make_unique<QMenu>())
    , m_icon(std::make_unique<QSystemTrayIcon>(consoleIcon()))
    , Help1(entry("Help1", "Help", 3))
    , Db1(entry("Db1", "Db", 4))
    , BKPRestore1(entry("BKPRestore1", "BKP-Restore", 1))
    , start1(entry("start1", "Start", 0))
    , iesire1(entry("iesire1", "Iesire", 2)) {
    m_menu->setObjectName("PopupMenu1");
    m_icon->setObjectName("dsTrayIcon1");
    m_icon->setToolTip(kHint);
    m_icon->setContextMenu(m_menu.get());
    ensureShown();
}

QAction* ConsoleTray::entry(const char* name, const QString& caption, int pictureIndex) {
    QAction* action = m_menu->addAction(ImageList1.at(pictureIndex), caption);
    action->setObjectName(name);
    return action;
}

QIcon ConsoleTray::consoleIcon() {
    return picture("console");
}

bool ConsoleTray::notificationAreaPresent() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void ConsoleTray::ensureShown() {
    // Without a notification area the icon would go nowhere; the window is minimised instead.
    if (notificationAreaPresent() && !m_icon->isVisible())
        m_icon->show();
}

void ConsoleTray::remove() {
    m_icon->hide();
}

} // namespace korvane::console
