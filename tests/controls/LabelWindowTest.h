// The window of the caption tests: the main window's labelled edit and combo box beside a plain field.
#pragma once

#include "KeloComboBox.h"
#include "KeloEditLabel.h"
#include "ShownWindowTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace kelo::testing {

/// A shown, active window holding the two labelled controls of the main window and a plain field that
/// has the focus first.
class LabelWindowTest : public relogio::testing::ShownWindowTest {
protected:
    void SetUp() override {
        window.setGeometry(100, 100, 640, 420);
        other = new QLineEdit(&window);
        other->setObjectName(QStringLiteral("other"));
        other->setGeometry(20, 360, 150, 24);
        edit = new TKeloEditLabel(&window);
        combo = new TKeloComboBox(&window);
        ASSERT_NO_FATAL_FAILURE(showWindow());
        ASSERT_TRUE(other->hasFocus());
    }

public:
    QLineEdit* other = nullptr;
    TKeloEditLabel* edit = nullptr;
    TKeloComboBox* combo = nullptr;
};

/// One of the two labelled controls, seen through what they have in common.
struct Labelled {
    const char* name;
    std::function<QWidget*(LabelWindowTest&)> control;
    std::function<TCaptionLabel*(LabelWindowTest&)> caption;
};

class EachLabelledControl : public LabelWindowTest, public ::testing::WithParamInterface<Labelled> {
protected:
    QWidget* control() { return GetParam().control(*this); }
    TCaptionLabel* caption() { return GetParam().caption(*this); }
    QLabel* label() { return caption()->LabelCaption(); }
};

inline void PrintTo(const Labelled& labelled, std::ostream* out) {
    *out << labelled.name;
}

} // namespace kelo::testing
