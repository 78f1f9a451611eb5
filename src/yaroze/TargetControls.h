#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class QMainWindow;

namespace kelvane::session {
class BatchList;
class LineChoice;
} // namespace kelvane::session

namespace kelvane::yaroze {
class Tf_comm;

class SIOConsPage;

// What the commands of the SIOCons page work on.
struct TargetControls {
    SIOConsPage* page;
    kelvane::yaroze::Tf_comm* comm;
    QMainWindow* window;
    // Makes dir the working directory, exactly as choosing it on the "Working Dir" page does.
    std::function<void(const QString&)> setWorkingDirectory;
    // When the last build failed; a null time when it did not (or there was none).
    std::function<QDateTime()> lastFailedBuild = [] { return QDateTime(); };
    // The batch send list that "Send Files" shows.
    kelvane::session::BatchList* batch = nullptr;
    // The serial line the window has chosen, whose sync delay Set changes.
    kelvane::session::LineChoice* line = nullptr;
};

} // namespace kelvane::yaroze
