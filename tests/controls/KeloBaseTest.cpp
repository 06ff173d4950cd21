// The key-down event any control may carry: it runs before the control's own handling of the key.
#include "KeloBase.h"

#include "DBEditKelo.h"
#include "ShownWindowTest.h"
#include "TestText.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelo;
using relogio::testing::u;

namespace {

/// A shown, active window: two plain fields and the data-aware edit, in that tab order.
class KeyDownTest : public relogio::testing::ShownWindowTest {
protected:
    void SetUp() override {
        window.setGeometry(100, 100, 480, 240);
        first = new QLineEdit(&window);
        first->setGeometry(10, 10, 120, 24);
        plain = new QLineEdit(&window);
        plain->setGeometry(10, 50, 120, 24);
        edit = new TDBEditKelo(&window);
        edit->setGeometry(10, 90, 150, 24);
        ASSERT_NO_FATAL_FAILURE(showWindow());
    }

    QLineEdit* first = nullptr;
    QLineEdit* plain = nullptr;
    TDBEditKelo* edit = nullptr;
};

TEST_F(KeyDownTest, APlainControlsKeyDownEventRunsBeforeItsOwnHandling) {
    EXPECT_FALSE(keyDownEvent(plain));
    setKeyDownEvent(plain, [](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_X)
            key = 0;
        else if (key == Qt::Key_Return)
            key = Qt::Key_Backtab;
    });
    ASSERT_TRUE(keyDownEvent(plain));
    focus(plain);
    QTest::keyClicks(plain, u("axb"));
    EXPECT_EQ(plain->text(), u("ab"));
    QTest::keyClick(plain, Qt::Key_Return);
    EXPECT_TRUE(first->hasFocus());

    setKeyDownEvent(plain, {});
    EXPECT_FALSE(keyDownEvent(plain));
}

TEST_F(KeyDownTest, TheDataAwareEditKeepsItsOwn) {
    setKeyDownEvent(edit, [](QObject*, int&, Qt::KeyboardModifiers) {});
    EXPECT_TRUE(edit->onKeyDown());
    EXPECT_TRUE(keyDownEvent(edit));
}

} // namespace
