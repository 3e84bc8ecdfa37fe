#pragma once

#include "platform/qt/MessageBoxes.h"

#include <QTest>

namespace korvane::testing {

// Message boxes recorded instead of shown; a question no test answered fails the test, as it does
// with the inline host.
inline void scriptMessageBoxes() {
    MessageBoxes::scriptForTests([](const QString& question) {
        QTest::qFail(qPrintable("no answer scripted for the question: " + question), __FILE__,
                     __LINE__);
    });
}

} // namespace korvane::testing
