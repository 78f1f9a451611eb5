#include "OptionsPage.h"

#include <QVBoxLayout>

namespace kelvane::build {

OptionsPage::OptionsPage(QWidget* parent) : QWidget(parent) {
    new QVBoxLayout(this);
}

} // namespace kelvane::build
