#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace kelvane::toolchain {

// The "Options" page of the compiler options: tool paths, build address, batch load file, the
// build switches and the cross compiler. Only the cross compiler is stored between runs (in a
// settings file of its own); everything else starts at these values.
class OptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit OptionsPage(QWidget* parent = nullptr);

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
