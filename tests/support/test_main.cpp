// The unit tests' main: a QCoreApplication around GoogleTest.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "SanitizerOptions.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
