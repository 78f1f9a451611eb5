#pragma once

#include <QObject>
#include <QVariant>

#include <optional>

namespace kelvane::yaroze {

// The console commands a button, a menu item or the directory list stands for. Each carries its
// command as the "Tag" property the pages set and ConsoleCommands reads back, as a number: the
// numbers are these, written here only.
enum class ConsoleTag {
    ClearScreen = 0,
    ColorBars = 1,
    DirectoryList = 2,
    Connect = 3,
    ForceDisconnect = 4,
    AddGo = 5,
    SetSync = 6,
    RunGo = 7,
    AudioPlay = 8,
    ShowRegisters = 9,
    DebuggerMode = 10
};

inline constexpr char ConsoleTagProperty[] = "Tag";

inline void setConsoleTag(QObject* object, ConsoleTag tag) {
    object->setProperty(ConsoleTagProperty, int(tag));
}

// The command object stands for; nothing when it carries none (or a number that is no command).
inline std::optional<ConsoleTag> consoleTag(const QObject* object) {
    const QVariant value = object ? object->property(ConsoleTagProperty) : QVariant();
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!value.isValid() || !ok || number < int(ConsoleTag::ClearScreen) ||
        number > int(ConsoleTag::DebuggerMode))
        return std::nullopt;
    return ConsoleTag(number);
}

} // namespace kelvane::yaroze
