#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace kelvane::toolchain {

// The "Options" page of the compiler options: tool paths, build address, batch load file, the
// build switches and the cross compiler. Only the cross compiler is stored between runs (in a
// settings file of its own); everything else starts at these values. A view: the commands read
// its values and set them through the functions below.
class OptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit OptionsPage(QWidget* parent = nullptr);

    // "Batch Load Filename ": the file Run names to the console program.
    QString batchLoadFile() const;
    // "Build address", as typed.
    QString buildAddress() const;
    // "Cross compiler (CC)": empty to use the one found; at most crossCompilerMaxLength() characters.
    QString crossCompiler() const;
    void setCrossCompiler(const QString& command);
    int crossCompilerMaxLength() const;
    bool pauseAfterCompile() const;
    bool mapFile() const;
    bool debug() const;
    void setDebug(bool on);
    bool strip() const;
    void setStrip(bool on);

signals:
    // The user, or a rule, switched "Debug Information" or "Strip Info".
    void debugToggled(bool on);
    void stripToggled(bool on);

private:
    QLineEdit* Edit4 = nullptr;      // "PSX directory path"
    QLineEdit* Edit5 = nullptr;      // "GNU directory path"
    QLineEdit* Edit3 = nullptr;      // "Batch Load Filename "
    QLineEdit* Edit1 = nullptr;      // "Build address"
    QLineEdit* EditCC = nullptr;     // "Cross compiler (CC)": empty to use the one found
    QCheckBox* CheckBox13 = nullptr; // "Pause after compile"
    QCheckBox* CheckBox9 = nullptr;  // "Delete OBJ Files"
    QCheckBox* CheckBox5 = nullptr;  // "Create Mapfile"
    QCheckBox* CheckBox7 = nullptr;  // "Debug Information"
    QCheckBox* CheckBox8 = nullptr;  // "Strip Info"
};

} // namespace kelvane::toolchain
