// The program's real message boxes and bring-to-front, on offscreen windows.
#include "WidgetDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace relogio;
using namespace relogio::app;

namespace {

// What the program sees while another program is the active one: no window of its own is active.
void anotherProgramBecomesActive() {
    // Activations still queued from showing windows come first.
    QCoreApplication::processEvents();
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(nullptr);
    QT_WARNING_POP
    QCoreApplication::processEvents();
}

class WidgetDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        principal.setObjectName("FPrincipal");
        principal.resize(200, 100);
    }

    void showPrincipal() {
        principal.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    }

    QWidget principal;
    WidgetDialogs dialogs;
};

TEST_F(WidgetDialogsTest, BringToFrontActivatesTheMainWindowWhenNoWindowIsActive) {
    showPrincipal();
    // Top-level windows that are not the main one: never shown, and a tool window.
    QWidget neverShown;
    QWidget tool(nullptr, Qt::Tool);
    tool.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
    anotherProgramBecomesActive();
    ASSERT_EQ(QApplication::activeWindow(), nullptr);

    dialogs.bringToFront();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&principal));
    EXPECT_EQ(QApplication::activeWindow(), &principal);
}

TEST_F(WidgetDialogsTest, BringToFrontRestoresAMinimizedMainWindow) {
    principal.showMinimized();
    anotherProgramBecomesActive();
    ASSERT_TRUE(principal.isMinimized());

    dialogs.bringToFront();
    EXPECT_FALSE(principal.isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&principal));
}

TEST_F(WidgetDialogsTest, BringToFrontKeepsTheActiveWindowActive) {
    showPrincipal();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    dialogs.bringToFront();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &other);
}

TEST_F(WidgetDialogsTest, AMessageWithoutAnActiveWindowBelongsToTheMainWindow) {
    showPrincipal();
    anotherProgramBecomesActive();
    QPointer<QWidget> owner;
    QString shown;
    // The box is modal: a timer inside its loop looks at it and closes it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            owner = box->parentWidget();
            shown = box->text();
            box->accept();
        }
    });
    closer.start(10);
    dialogs.showMessage("relogio", "Aviso", MessageIcon::Information);
    EXPECT_EQ(shown, "Aviso");
    EXPECT_EQ(owner, &principal);
}

} // namespace
