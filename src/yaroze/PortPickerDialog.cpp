/*
 * A device chooser whose rows come from two lists. m_shown is fetched from the lister at start and
 * again every second by relist. m_offered is added through offer and survives every rebuild.
 * showRows rebuilds the rows and records each row's path in m_rowPaths, so pathAt can map a row
 * back to its path. It also keeps whatever is typed in the path field. Choosing a row copies its
 * path into the field, activating a row accepts, and device() returns the field trimmed.
 */
#include "yaroze/PortPickerDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvane::yaroze {

PortPickerDialog::PortPickerDialog(int comPort, const QString& current, Lister lister, QWidget* parent)
    : QDialog(parent), m_lister(std::move(lister)), m_current(current) {
    setObjectName(QStringLiteral("PortPicker"));
    setWindowTitle(tr("Choose Device for COMM %1").arg(comPort));
    auto* layout = new QVBoxLayout(this);
    auto* listLabel = new QLabel(tr("&Serial devices on this computer:"), this);
    devices = new QListWidget(this);
    devices->setObjectName(QStringLiteral("deviceList"));
    devices->setAccessibleName(tr("Serial devices on this computer"));
    listLabel->setBuddy(devices);
    auto* pathLabel = new QLabel(tr("&Device path (or socket://host:port):"), this);
    path = new QLineEdit(current, this);
    path->setObjectName(QStringLiteral("devicePath"));
    path->setAccessibleName(tr("Device path"));
    pathLabel->setBuddy(path);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Use This Device"));
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(tr("Use This Device"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(tr("Cancel"));
    layout->addWidget(listLabel);
    layout->addWidget(devices, 1);
    layout->addWidget(pathLabel);
    layout->addWidget(path);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A row chosen fills the path; Enter or a double click on a row takes it at once.
    connect(devices, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!pathAt(row).isEmpty()) path->setText(pathAt(row));
    });
    connect(devices, &QListWidget::itemActivated, this, [this] { accept(); });
    // Without a lister the list stays empty, and only the notice row is shown.
    m_shown = m_lister ? m_lister() : QList<kelvane::link::PortChoice>();
    showRows(current);
    path->setText(current);
    // The device in use stays offered until the user picks a row or types another.
    path->setFocus();
    path->selectAll();
    m_look.setInterval(1000);
    connect(&m_look, &QTimer::timeout, this, &PortPickerDialog::relist);
    m_look.start();
    resize(560, 320);
}

QString PortPickerDialog::device() const {
    return path->text().trimmed();
}

QString PortPickerDialog::pathAt(int row) const {
    return row >= 0 && row < m_rowPaths.size() ? m_rowPaths[row] : QString();
}

void PortPickerDialog::relist() {
    const QList<kelvane::link::PortChoice> now = m_lister ? m_lister() : QList<kelvane::link::PortChoice>();
    // Rows are rebuilt only when the count, a path or a text differs. An unchanged poll therefore
    // leaves the list and its selection untouched.
    bool same = now.size() == m_shown.size();
    for (int i = 0; same && i < now.size(); ++i)
        same = now[i].path == m_shown[i].path && now[i].text == m_shown[i].text;
    if (same) return;
    m_shown = now;
    // Passing the selected row's path keeps that device selected after the rebuild, as long as it
    // is still listed.
    showRows(pathAt(devices->currentRow()));
}

void PortPickerDialog::offer(const kelvane::link::PortChoice& choice) {
    m_offered.append(choice);
    const QString selected = pathAt(devices->currentRow());
    // With no row selected, an offered choice for the device in use becomes the selection.
    // Otherwise the current selection is kept.
    showRows(selected.isEmpty() && choice.path == m_current ? choice.path : selected);
}

void PortPickerDialog::showRows(const QString& selected) {
    // The field's text is saved here and put back at the end, so rebuilding never changes what was
    // typed. path is checked for null before use.
    const QString typed = path ? path->text() : QString();
    // Blocking the list's signals stops clear and setCurrentItem from firing currentRowChanged,
    // which would overwrite the path field.
    const QSignalBlocker quiet(devices);
    devices->clear();
    m_rowPaths.clear();
    const auto add = [this, &selected](const kelvane::link::PortChoice& choice) {
        auto* item = new QListWidgetItem(choice.text, devices);
        item->setData(Qt::AccessibleTextRole, choice.text);
        m_rowPaths << choice.path;
        if (choice.path == selected) devices->setCurrentItem(item);
    };
    for (const kelvane::link::PortChoice& choice : m_shown)
        add(choice);
    if (m_shown.isEmpty()) {
        auto* item = new QListWidgetItem(
            tr("No serial device found: plug the adapter in, or type a path below."), devices);
        // The notice cannot be selected. Its empty entry in m_rowPaths keeps rows and paths in
        // step for pathAt.
        item->setFlags(Qt::NoItemFlags);
        m_rowPaths << QString();
    }
    // Offered choices always come last, after the system's devices or the notice.
    for (const kelvane::link::PortChoice& choice : m_offered)
        add(choice);
    if (path) path->setText(typed);
}

} // namespace kelvane::yaroze
