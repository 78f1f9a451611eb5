/*
 * Builds a dialog with a note naming the file, a labelled address field, and OK and Cancel buttons
 * wired to accept and reject. setAddress fills the field in advance, and address() returns the
 * field's raw text, unchecked, for the caller to judge after the dialog closes.
 */
#include "yaroze/LoadAddressDialog.h"

#include "link/BatchEntry.h"
#include "link/DownloadRules.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kelvane::yaroze {

LoadAddressDialog::LoadAddressDialog(const QString& file, QWidget* parent) : QDialog(parent) {
    using kelvane::link::BatchEntry;
    using kelvane::link::ExeHeader;
    setObjectName(QStringLiteral("LoadAddressDialog"));
    setWindowTitle(tr("Load Address"));
    auto* layout = new QVBoxLayout(this);
    auto* fileLabel = new QLabel(tr("%1 is not an executable: it is sent with dload.").arg(file), this);
    fileLabel->setWordWrap(true);
    // The range shown runs from MemoryStart to the last byte, MemoryStart + MemorySize - 1, both
    // formatted by addressText.
    auto* label =
        new QLabel(tr("&Load address (hexadecimal, %1 to %2):")
                       .arg(BatchEntry::addressText(ExeHeader::MemoryStart),
                            BatchEntry::addressText(ExeHeader::MemoryStart + ExeHeader::MemorySize - 1)),
                   this);
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("address"));
    m_address->setAccessibleName(tr("Load address"));
    // The buddy lets the label's "&L" shortcut move focus to the address field.
    label->setBuddy(m_address);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(fileLabel);
    layout->addWidget(label);
    layout->addWidget(m_address);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString LoadAddressDialog::address() const {
    return m_address->text();
}

void LoadAddressDialog::setAddress(const QString& text) {
    m_address->setText(text);
    // Selecting all lets the first keystroke replace the filled-in address.
    m_address->selectAll();
}

} // namespace kelvane::yaroze
