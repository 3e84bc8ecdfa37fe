#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace korvane::restore {

// Keeps the operator's clicks and keys from the controls of a window while work runs in it: the
// window still repaints and moves, but starts nothing. One control may stay open (its Close
// button, whose closing the window defers itself).
class InputGuard : public QObject {
public:
    InputGuard(QWidget* window, std::function<bool()> blocking);
    void exempt(QWidget* control) { m_exempt = control; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_exempt;
    std::function<bool()> m_blocking;
};

} // namespace korvane::restore
