// How the program ends once its command is done.
#include "ProgramEnd.h"

#include <QCoreApplication>

namespace relogio::app {
namespace {

std::function<void(int)>& processEnd() {
    static std::function<void(int)> end = [](int code) { QCoreApplication::exit(code); };
    return end;
}

} // namespace

void endProcess(int code) {
    processEnd()(code);
}

void setProcessEnd(std::function<void(int)> end) {
    processEnd() = end ? std::move(end) : [](int code) { QCoreApplication::exit(code); };
}

} // namespace relogio::app
