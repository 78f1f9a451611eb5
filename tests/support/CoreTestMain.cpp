#include <QCoreApplication>
#include <gtest/gtest.h>

// The main of the tests of code that holds no widget: proof that it runs in a console program.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
