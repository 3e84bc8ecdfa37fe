#pragma once

#include <QWidget>

namespace korvane::testing {

// A window's control by its object name. A missing one ends the run: every later step would
// fail for that reason alone.
template <typename Control = QWidget>
Control* control(QWidget& window, const char* name) {
    auto* found = window.findChild<Control*>(name);
    if (!found)
        qFatal("no control named %s", name);
    return found;
}

} // namespace korvane::testing
