#pragma once

#include "common/Desk.h"
#include "common/Workspace.h"
#include "yaroze/TargetControls.h"

#include <QObject>
#include <QStringList>
#include <optional>

namespace kelvane::link {
struct BatchPlan;
struct Notice;
} // namespace kelvane::link

namespace kelvane::yaroze {

// The batch send list on "Send Files": its pop-up menu, Load Auto/Batch, Save List, the send
// operations, and the port and speed lists.
class BatchCommands : public QObject {
    Q_OBJECT
public:
    using Controls = TargetControls;

    BatchCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, const Controls& controls,
                  QObject* parent = nullptr);

public slots:
    // Appends a batch line for the chosen file: load@ for an executable, dload@ at an address the
    // user gives for any other file.
    void AddFile2Click();
    // Takes an in-place edit of the line at row when it is a batch line; refuses it, saying why,
    // and keeps the old line otherwise.
    void editLine(int row, const QString& text);
    // Removes the selected lines.
    void RemoveFile1Click();
    // Replaces the list by a ".BSF" file's lines or by the batch lines of a SIOCONS script.
    void AutoBatchFile1Click();
    // Writes the list as a ".BSF" file.
    void SaveFile1Click();
    void SendSelected1Click();
    void SendAll1Click();
    void SendAllandRun1Click();

private:
    enum class Send { Selected, All, AllAndRun };
    void send(Send which);
    QString workingDirectory() const;
    // After a failed build, whether the user agrees to send an executable older than that build.
    bool sendingStaleAgreed(const kelvane::link::BatchPlan& plan);
    // Asks for the load address of the data file at path until one is taken (the batch line) or
    // the user cancels (nothing).
    std::optional<QString> askDataLine(const QString& path, const QString& name);
    void showNotice(const kelvane::link::Notice& notice);
    kelvane::common::FileDialogSetup fileset(int kind, const QString& title, const QString& filter,
                                             const QString& defaultExt = {}) const;

    kelvane::common::Workspace& m_ws;
    kelvane::common::Desk& m_desk;
    Controls m_ui;
};

} // namespace kelvane::yaroze
