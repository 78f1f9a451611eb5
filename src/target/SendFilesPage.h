#pragma once

#include <QWidget>

class QComboBox;

namespace kelvane::target {

// The "Send Files" sub-page (TabSheet8): the port and speed lists and the batch send list.
class SendFilesPage : public QWidget {
    Q_OBJECT
public:
    explicit SendFilesPage(QWidget* parent = nullptr);

    QComboBox* ComboBox1 = nullptr; // PC port
    QComboBox* ComboBox2 = nullptr; // PC speed
};

} // namespace kelvane::target
