#pragma once

#include <QStringList>

namespace kelvane::yaroze {

// The seven line speeds of the speed lists, in list order.
inline QStringList speedTexts() {
    return {QStringLiteral("9600"),  QStringLiteral("14400"), QStringLiteral("19200"),
            QStringLiteral("28800"), QStringLiteral("33600"), QStringLiteral("57600"),
            QStringLiteral("115200")};
}

} // namespace kelvane::yaroze
