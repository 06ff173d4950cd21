// The window without a database: a start without config.ini, and the key preview.
#include "Principal.h"
#include "ButtonKelo.h"
#include "Connection.h"
#include "KeloBase.h"
#include "KeloComboBox.h"
#include "KeloEditLabel.h"
#include "RecordingDialogs.h"
#include "TestHost.h"
#include "RowPrinter.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace relogio;
using namespace relogio::app;

namespace {

// Each test gets a fresh temporary folder and an emulated host whose program file lies inside it,
// so no config.ini is ever found there. The window is built in SetUp, and dialogs collects the
// message boxes that the tests read.
class PrincipalWithoutDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The program file sits directly in the temporary folder, so the missing config.ini is
        // looked for in that same folder, as the first test's expected text shows.
        host = std::make_unique<platform::Host>(relogio::testing::emulatedHostWithProgramFile(
            QDir(folder.path()).filePath("host").toStdString(),
            QDir(folder.path()).filePath("relogio.exe").toStdString()));
        // The host is registered globally before the window is built and cleared again in
        // TearDown, so no later test sees a host that has been freed.
        services::setHost(host.get());
        window = std::make_unique<TFPrincipal>(*host);
    }
    void TearDown() override {
        // TearDown undoes SetUp in reverse order: first the window, then the shared database
        // connection, and last the global host.
        window.reset();
        services::releaseDatabaseConnectionForTests();
        services::setHost(nullptr);
    }

    QTemporaryDir folder;
    relogio::testing::RecordingDialogs dialogs;
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<TFPrincipal> window;
};

TEST_F(PrincipalWithoutDatabase, AMissingConfigFileGivesOneErrorBoxAndTheDesignLook) {
    // The window's construction is the only thing that ran, so exactly one box means the missing
    // file was reported once, and not again later.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The path is the folder in native separators, plus one separator, plus the file name. For a
    // folder /tmp/x this gives "/tmp/x/config.ini".
    EXPECT_EQ(dialogs.messages[0].text,
              QString::fromUtf8("Arquivo de inicialização não encontrado. Verifique!!! ") +
                  QDir::toNativeSeparators(folder.path()) + QDir::separator() + "config.ini");
    EXPECT_EQ(dialogs.messages[0].caption, applicationTitle());
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);

    EXPECT_EQ(window->windowTitle(), "Principal");
    EXPECT_EQ(window->btAjustaHorario->text(), QString::fromUtf8("Ajusta horário do banco de dados"));
    // Without a database all four panels still show. The clock timer stays stopped, the zone list
    // stays empty and no computer name is set.
    for (QFrame* panel : {window->pnMensagem, window->pnFusoHorario, window->pnHorarios, window->pnBotao})
        EXPECT_FALSE(panel->isHidden()) << panel->objectName().toStdString();
    EXPECT_FALSE(window->tiHora->isActive());
    EXPECT_EQ(window->cbFusoHorario->count(), 0);
    EXPECT_EQ(window->lbHorarioMicro->text(), QString::fromUtf8("Horário do micro:"));
    EXPECT_EQ(window->lbHorarioBanco->text(), QString::fromUtf8("Horário do banco de dados:"));
    EXPECT_EQ(window->computador(), "");
    EXPECT_EQ(window->size(), QSize(476, 337));
}

TEST_F(PrincipalWithoutDatabase, TheDesignMatchesTheTable) {
    EXPECT_EQ(window->font().pixelSize(), 13);
    EXPECT_EQ(window->tiHora->interval(), 1000);
    EXPECT_EQ(window->pnMensagem->height(), 97);
    EXPECT_EQ(window->pnFusoHorario->height(), 78);
    EXPECT_EQ(window->pnBotao->height(), 58);
    EXPECT_EQ(window->pnHorarios->height(), 104);
    EXPECT_EQ(window->lbHorarioMicro->font().pixelSize(), 16);
    EXPECT_EQ(window->edHora->MaxLength(), 8);

    // Every control and caption shows whole inside its panel, none covering another.
    for (QFrame* panel : {window->pnMensagem, window->pnFusoHorario, window->pnHorarios, window->pnBotao}) {
        SCOPED_TRACE(panel->objectName().toStdString());
        // Only direct children are compared, so the inner parts of a compound control are not
        // tested against each other.
        const QList<QWidget*> parts = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        ASSERT_FALSE(parts.isEmpty());
        for (QWidget* part : parts) {
            EXPECT_TRUE(panel->rect().contains(part->geometry())) << part->objectName().toStdString();
            for (QWidget* another : parts) {
                // Hidden widgets are still checked for fitting inside the panel, but not for
                // overlapping the others.
                if (another != part && !part->isHidden() && !another->isHidden()) {
                    EXPECT_FALSE(part->geometry().intersects(another->geometry()))
                        << part->objectName().toStdString() << " / " << another->objectName().toStdString();
                }
            }
        }
    }
    // The time field shows a whole time and the clock lines a whole reading.
    const QString time = QStringLiteral("23:59:59");
    // "23:59:59" is used as the time to measure, so the field and each clock line must fit that
    // reading.
    EXPECT_LE(window->edHora->fontMetrics().horizontalAdvance(time), window->edHora->width());
    for (QLabel* clock : {window->lbHorarioMicro, window->lbHorarioBanco}) {
        // The reading is the caption, a blank and the time, for example "Horário do micro:
        // 23:59:59", measured in the label's own font.
        const QString reading = clock->text() + u' ' + time;
        EXPECT_LE(clock->fontMetrics().horizontalAdvance(reading), clock->width()) << clock->text().toStdString();
    }
    // The zone list takes the panel's width less its margins.
    EXPECT_EQ(window->cbFusoHorario->width(), window->pnFusoHorario->width() - 20);
    EXPECT_EQ(window->edHora->CaptionLabel()->LabelCaption()->text(), "Nova hora do computador:");
    EXPECT_EQ(window->cbFusoHorario->CaptionLabel()->LabelCaption()->text(),
              QString::fromUtf8("Selecione o novo fuso horário do computador"));
    EXPECT_TRUE(window->lbMensagem->font().bold());

    const QString warning = window->lbMensagem->text();
    const QString first = QString::fromUtf8(
        "AO EXECUTAR ESTE COMANDO, TODAS AS CONEXÕES ATIVAS DO BANCO DE DADOS SERÃO ENCERRADAS.");
    const QString second = QString::fromUtf8("ANTES DE EXECUTAR CERTIFIQUE-SE QUE A HORA E O FUSO HORÁRIO DO "
                                             "SISTEMA OPERACIONAL ESTEJAM CORRETOS");
    // The two sentences are joined by exactly 168 blanks, with no line break, so the label text
    // must match character for character.
    EXPECT_EQ(warning, first + QString(168, u' ') + second);

    // Tab order: the zone list, the time field, the button.
    const auto nextTabStop = [](QWidget* widget) {
        // The walk skips widgets that take no Tab focus. It stops when it comes back to the start,
        // so a chain with no other tab stop cannot loop forever.
        QWidget* next = widget->nextInFocusChain();
        while (next && next != widget && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        return next;
    };
    EXPECT_EQ(nextTabStop(window->cbFusoHorario), window->edHora);
    EXPECT_EQ(nextTabStop(window->edHora), window->btAjustaHorario);
}

// label names the test case, from and to are object names found with findChild, and key is the key
// clicked on from.
struct NavigationCase {
    const char* label;
    const char* from;
    Qt::Key key;
    const char* to;
};

// Failure output shows the case as from, the key's text and to. The label is left out because it
// is already the test name.
void PrintTo(const NavigationCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.from, QKeySequence(c.key).toString(), c.to);
}

// Each key case inherits the fixture, so it runs against a freshly built window.
class KeyPreview : public PrincipalWithoutDatabase, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(KeyPreview, HandsEveryKeyToTheNavigation) {
    window->show();
    // Focus and key clicks only take effect once the window is shown and active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* from = window->findChild<QWidget*>(GetParam().from);
    ASSERT_NE(from, nullptr);
    from->setFocus();
    QTest::keyClick(from, GetParam().key);
    // Pending events are processed first, so that any focus move the key caused has happened
    // before the focus widget is read.
    QApplication::processEvents();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName().toStdString(), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyPreview,
    ::testing::Values(NavigationCase{"enterInTimeField", "edHora", Qt::Key_Return, "btAjustaHorario"},
                      NavigationCase{"downInTimeField", "edHora", Qt::Key_Down, "btAjustaHorario"},
                      NavigationCase{"upInTimeField", "edHora", Qt::Key_Up, "cbFusoHorario"},
                      NavigationCase{"enterInZoneList", "cbFusoHorario", Qt::Key_Return, "edHora"},
                      NavigationCase{"escapeIsLeftAlone", "edHora", Qt::Key_Escape, "edHora"}),
    [](const auto& info) { return std::string(info.param.label); });

// The key preview's handler takes the key by reference: a key the control's key-down event changes on
// the way reaches the control as the new key.
TEST_F(PrincipalWithoutDatabase, AKeyChangedInThePreviewReachesTheControlAsTheNewKey) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The hook gets the key by reference and turns Return into Escape before the control sees it.
    kelo::setKeyDownEvent(window->edHora, [](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return)
            key = Qt::Key_Escape;
    });
    // Records the key code of every key press that reaches edHora. Returning false lets each event
    // go on to the control.
    struct Recorder : QObject {
        QList<int> keys;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress)
                keys << static_cast<QKeyEvent*>(event)->key();
            return false;
        }
    } recorder;
    window->edHora->installEventFilter(&recorder);
    window->edHora->setFocus();
    QTest::keyClick(window->edHora, Qt::Key_Return);
    QApplication::processEvents();
    // Only Escape is recorded, so the original Return never reached the control.
    EXPECT_EQ(recorder.keys, QList<int>{Qt::Key_Escape});
    EXPECT_EQ(QApplication::focusWidget(), window->edHora) << "Escape moves nothing";
    // The filter is removed while the local recorder still exists, because the window lives on
    // until TearDown.
    window->edHora->removeEventFilter(&recorder);
}

} // namespace
