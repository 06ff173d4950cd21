// The program's real message boxes and bring-to-front, on offscreen windows.
#include "WidgetDialogs.h"
#include "Connection.h"
#include "ErrorOf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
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

// The audit's case: a megabyte of Host in config.ini, its connect error shown in the real box. The box
// comes at once and fits a screen, with its OK button on it.
TEST_F(WidgetDialogsTest, AMegabyteHostGivesABoxOfOrdinarySizeAtOnce) {
    QTemporaryDir folder;
    const QString config = QDir(folder.path()).filePath(QStringLiteral("config.ini"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Comunicacao]\r\nHost=" + QByteArray(1'000'000, 'h') + "\r\nPorta=1\r\n");
    file.close();
    const auto started = std::chrono::steady_clock::now();
    const std::optional<QString> error = relogio::testing::errorOf([&] {
        services::connectDatabase(config, "control", "127.0.0.1", 5432, "postgres", QString(), false);
    });
    ASSERT_TRUE(error);

    showPrincipal();
    QSize size;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            size = box->frameGeometry().size();
            box->accept();
        }
    });
    closer.start(10);
    dialogs.showMessage("relogio", *error, MessageIcon::Error);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_GT(size.width(), 0);
    EXPECT_LE(size.width(), 800);
    EXPECT_LE(size.height(), 400);
}

} // namespace
