#pragma once

#include <QDialog>

class QLineEdit;

namespace kelvane::yaroze {

// Asks where in the console's memory a data file added to the batch send list is loaded: one
// hexadecimal address. Shown through the Desk; what was typed is checked by whoever asked.
class LoadAddressDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoadAddressDialog(const QString& file, QWidget* parent = nullptr);

    QString address() const;
    void setAddress(const QString& text);

private:
    QLineEdit* m_address = nullptr;
};

} // namespace kelvane::yaroze
