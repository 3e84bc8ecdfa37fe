#include "platform/qt/ErrorGuard.h"

#include "platform/qt/MessageBoxes.h"

#include <exception>

namespace korvane {

void runGuarded(QWidget* window, const QString& title, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        MessageBoxes::error(window, title, QString::fromStdString(error.what()));
    }
}

} // namespace korvane
