#include "yaroze/ConsoleTag.h"

#include <QObject>
#include <gtest/gtest.h>

using kelvane::yaroze::ConsoleTag;
using kelvane::yaroze::consoleTag;
using kelvane::yaroze::setConsoleTag;

namespace {

// The numbers the controls carry, as the "Tag" property, and back.
TEST(ConsoleTag, EachCommandCarriesItsNumber) {
    const struct {
        ConsoleTag tag;
        int number;
    } cases[] = {
        {ConsoleTag::ClearScreen, 0},   {ConsoleTag::ColorBars, 1},       {ConsoleTag::DirectoryList, 2},
        {ConsoleTag::Connect, 3},       {ConsoleTag::ForceDisconnect, 4}, {ConsoleTag::AddGo, 5},
        {ConsoleTag::SetSync, 6},       {ConsoleTag::RunGo, 7},           {ConsoleTag::AudioPlay, 8},
        {ConsoleTag::ShowRegisters, 9}, {ConsoleTag::DebuggerMode, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        QObject control;
        setConsoleTag(&control, c.tag);
        EXPECT_EQ(control.property("Tag").toInt(), c.number);
        EXPECT_EQ(consoleTag(&control), c.tag);
    }
}

// A control without a tag, or with a number or text that is no command, runs nothing.
TEST(ConsoleTag, NoCommandWithoutAValidTag) {
    QObject untagged;
    EXPECT_EQ(consoleTag(&untagged), std::nullopt);
    EXPECT_EQ(consoleTag(nullptr), std::nullopt);
    const QVariant values[] = {QVariant(-1), QVariant(11), QVariant(QStringLiteral("go"))};
    for (const QVariant& value : values) {
        QObject control;
        control.setProperty("Tag", value);
        EXPECT_EQ(consoleTag(&control), std::nullopt) << value.toString().toStdString();
    }
}

} // namespace
