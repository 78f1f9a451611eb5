#pragma once

#include <QString>
#include <functional>

class QMainWindow;

namespace kelvane::target {
class Tf_comm;

class SIOConsPage;

// What the commands of the SIOCons page work on.
struct TargetControls {
    SIOConsPage* page;
    kelvane::target::Tf_comm* comm;
    QMainWindow* window;
    // Makes dir the working directory, exactly as choosing it on the "Working Dir" page does.
    std::function<void(const QString&)> setWorkingDirectory;
};

} // namespace kelvane::target
