/*
 * A Desk backed by real Qt dialogs; its message boxes and its file, colour and font dialogs are
 * all parented to m_parent, which can be replaced after construction.
 */
#pragma once

#include "common/Desk.h"

class QWidget;

namespace kelvane::common {

// The Desk of a person at the screen: real message boxes and dialogs, a terminal for launched commands.
class QtDesk : public Desk {
public:
    explicit QtDesk(QWidget* parent = nullptr) : m_parent(parent) {}
    // Only boxes opened after this call use the new parent, because each box is created on demand
    // from the current m_parent.
    void setParentWindow(QWidget* parent) { m_parent = parent; }

    int showmsg(const QString& text, const QString& title, int icon, int buttons, int sound) override;
    int showmsgWith(const QString& text, const QString& title, int icon, int buttons, int sound,
                    const QString& extra) override;
    void showError(const QString& text) override;
    std::optional<OpenedFile> openFileWithFilter(const FileDialogSetup& setup) override;
    std::optional<QString> saveFile(const FileDialogSetup& setup) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
    void showModal(QDialog& dialog) override;
    void launch(const QString& commandLine, const QString& workDir) override;
    void openUrl(const QUrl& url) override;

private:
    // May be null, in which case the boxes open as top-level windows.
    QWidget* m_parent = nullptr;
};

} // namespace kelvane::common
