// The data-aware edit's focus colours and their defaults.
#include "EditKeloSetFocus.h"

#include <QWidget>

namespace kelo {

TEditKeloSetFocus::TEditKeloSetFocus(QWidget* control) : QObject(control) {
    setObjectName(QStringLiteral("ColorFocus"));
    setColor(relogio::clMoneyGreen);
    setColorFont(relogio::clBlack);
}

} // namespace kelo
