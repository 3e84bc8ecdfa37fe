#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace korvane {

// The folder and file pickers, with a seam for window tests.
class FileDialogs {
public:
    struct Request {
        QString title;
        QString startFolder;
    };

    // The chosen folder, or an empty text on cancel.
    static QString existingDirectory(QWidget* parent, const QString& title,
                                     const QString& initialFolder);
    // The chosen file's full path, or an empty text on cancel.
    static QString openFileName(QWidget* parent, const QString& startFolder);

    // Test seam: from now on pickers answer with the queued paths (an empty text is a cancel;
    // cancel when none is queued) and record what they were asked.
    static void scriptForTests();
    static void queueAnswer(const QString& path);
    static const QList<Request>& requests();
    static void clearRequests();

private:
    static QString record(const QString& title, const QString& startFolder);
};

} // namespace korvane
