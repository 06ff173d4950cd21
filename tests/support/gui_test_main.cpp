// The widget tests' main: a QApplication, and no modifier left held between tests.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "SanitizerOptions.h"

namespace {

/// The application takes the modifiers held from the last key or mouse event it saw, so a test whose
/// last event came with Shift (a Shift+click, say) would leave Shift held for the next test of the
/// process, and a click guarded against modifiers would be dropped there. Each test starts with none.
class NoModifierHeld : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        if (QGuiApplication::keyboardModifiers() == Qt::NoModifier)
            return;
        QWidget neutral;
        QTest::keyRelease(&neutral, Qt::Key_Shift);
    }
};

} // namespace

int main(int argc, char** argv) {
    // CTest's test discovery runs the binary without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new NoModifierHeld);
    return RUN_ALL_TESTS();
}
