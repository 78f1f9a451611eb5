#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

namespace kelvane::common {

// A captioned group of radio buttons addressed by position, like a radio-group control.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    // Position of the checked item, -1 when none.
    int itemIndex() const;
    // Checks the item at index; another index unchecks all.
    void setItemIndex(int index);

signals:
    // The user clicked an item.
    void clicked(int index);

private:
    QButtonGroup* m_group;
};

} // namespace kelvane::common
