#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace korvane {

// Runs a window handler; an error that escapes it is shown in the general error box and the
// program goes on. Qt cannot carry an exception out of a slot, so every handler runs through here.
void runGuarded(QWidget* window, const QString& title, const std::function<void()>& handler);

} // namespace korvane
