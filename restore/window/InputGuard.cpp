#include "restore/window/InputGuard.h"

#include <QApplication>
#include <QEvent>

namespace korvane::restore {
namespace {

bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

InputGuard::InputGuard(QWidget* window, std::function<bool()> blocking)
    : QObject(window)
    , m_window(window)
    , m_blocking(std::move(blocking)) {
    // Controls make children of their own (the line edit of a combo box), so the guard watches
    // the whole application and picks out what lies inside the window.
    qApp->installEventFilter(this);
}

bool InputGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!isInput(event->type()) || !watched->isWidgetType() || !m_window || !m_blocking())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget == m_window || !m_window->isAncestorOf(widget))
        return false;
    return !(m_exempt && (widget == m_exempt || m_exempt->isAncestorOf(widget)));
}

} // namespace korvane::restore
